/*
 * Turns the overview's filter into one text and back, formats the class sums as label texts, and
 * merges several sortings of one grower into a single record. A filter written by
 * SortOverviewFilterText is read back by ParseSortOverviewFilter, so the order of the parts must
 * stay the same in both. Combining runs in two stages: Add gathers the sortings one by one in a
 * zeroed record, and ApplyTo then writes the result into the sorting that is kept.
 */
#include "sorting/overview/SorteringOversiktCalc.h"

#include <cmath>
#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/sorting/SorteringCalc.h"

// A GLN of 0 is written as an empty last part. With only Organic set and the sales organisation
// "X" the result is "E|X||||".
std::string SortOverviewFilterText(const TSortOverviewFilter& F) {
  std::string flags;
  if (F.Organic) flags = "E";
  if (F.DeliverySalesOrg) flags += ",LevSalgsOrg";
  return flags + "|" + Utf8Left(TrimText(F.SalesOrg), 30) + "|" + Utf8Left(TrimText(F.MainGroup), 30) +
         "|" + Utf8Left(TrimText(F.SubGroup), 30) + "|" + Utf8Left(TrimText(F.Machine), 30) + "|" +
         (F.Gln != 0 ? std::to_string(F.Gln) : std::string());
}

TSortOverviewFilter ParseSortOverviewFilter(const std::string& Text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  // Empty parts are kept, because the position alone tells what a part means.
  while (true) {
    const std::size_t bar = Text.find('|', at);
    parts.push_back(Text.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  // A text with fewer parts than expected is accepted; the absent ones read as empty.
  auto part = [&](std::size_t I) { return I < parts.size() ? TrimText(parts[I]) : std::string(); };
  TSortOverviewFilter f;
  const std::string flags = UpperText(part(0));
  f.DeliverySalesOrg = flags.find("LEVSALGSORG") != std::string::npos;
  // An E counts only when it stands alone between commas, so the one inside LEVSALGSORG does not
  // switch organic on.
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == 'E' && (i == 0 || flags[i - 1] == ',') &&
        (i + 1 == flags.size() || flags[i + 1] == ','))
      f.Organic = true;
  f.SalesOrg = part(1);
  f.MainGroup = part(2);
  f.SubGroup = part(3);
  f.Machine = part(4);
  std::int64_t gln = 0;
  if (ParseInt64Text(part(5), gln)) f.Gln = gln;
  return f;
}

TSortOverviewSumTexts SortOverviewSumTexts(const TSortOverviewSums& S) {
  // The three classes are the base, not Sortert or Tot: 60, 30 and 10 kg give 60, 30 and 10
  // percent. A base of 0 gives 0 percent instead of a division by zero.
  const double base = S.Kl1 + S.Kl2 + S.Utkast;
  auto kg = [](double V) { return FloatGroupedText(0, V) + " kg"; };
  auto pct = [&](double V) { return FloatText(1, base != 0 ? V * 100 / base : 0) + " %"; };
  TSortOverviewSumTexts t;
  t.Std1 = kg(S.Kl1) + "  " + pct(S.Kl1);
  t.Std2 = kg(S.Kl2) + "  " + pct(S.Kl2);
  t.Utkast = kg(S.Utkast) + "  " + pct(S.Utkast);
  t.Sortert = kg(S.Sortert);
  // A total within 2 kg of the sorted kg is not shown: 1001.5 against 1000 adds nothing, 1003
  // does.
  if (S.Tot > 1 && std::fabs(S.Tot - S.Sortert) > 2)
    t.Sortert += "  (" + FloatGroupedText(0, S.Tot) + " kg ¦inkl. overvekt¦kg tot¦¦" + ")";
  return t;
}

// The zeroed bytes make all entries start out free; collected_ points into storage_, which must
// therefore keep its size.
TSortingCombiner::TSortingCombiner() : storage_(sizeof(TSorteringRecord), 0) {
  collected_ = reinterpret_cast<TSorteringRecord*>(storage_.data());
}

TSortingCombiner::TAdd TSortingCombiner::Add(const TSorteringRecord& S) {
  TSorteringRecord& c = *collected_;
  if (count_ > 0 && S.MedlemFp != c.MedlemFp) return TAdd::OtherMember;
  if (count_ == 0) c.MedlemFp = S.MedlemFp;
  // The delivery entries: the same delivery adds up, a new one takes the
  // first free entry.
  auto freeEntry = [](const TSorteringLevering& E) {
    // All four values must be zero before an entry counts as free.
    return E.LeveringFp == 0 && E.LeveringNr == 0 && E.Kassar == 0 && E.Kg == 0;
  };
  for (int i = 0; i < SorteringLevRader; ++i) {
    const TSorteringLevering& e = S.Levering[i];
    // An entry with neither record nor number is passed over, even if it has crates or kg.
    if (e.LeveringFp == 0 && e.LeveringNr == 0) continue;
    int slot = -1;
    for (int j = 0; j < SorteringLevRader && slot < 0; ++j) {
      const TSorteringLevering& f = c.Levering[j];
      // The record number decides when there is one; the delivery number is compared only for
      // entries without a record.
      if (!freeEntry(f) && f.LeveringFp == e.LeveringFp &&
          (e.LeveringFp != 0 || f.LeveringNr == e.LeveringNr))
        slot = j;
    }
    for (int j = 0; j < SorteringLevRader && slot < 0; ++j)
      if (freeEntry(c.Levering[j])) slot = j;
    if (slot < 0) return TAdd::TooManyDeliveries;
    c.Levering[slot].LeveringFp = e.LeveringFp;
    c.Levering[slot].LeveringNr = e.LeveringNr;
    c.Levering[slot].Kassar += e.Kassar;
    c.Levering[slot].Kg += e.Kg;
  }
  c.KassarInnveid = static_cast<std::uint16_t>(c.KassarInnveid + S.KassarInnveid);
  c.KgInnveid += S.KgInnveid;
  c.KgOvervekt += S.KgOvervekt;
  // The exits: the same price group adds up, a new one takes the first
  // free exit.
  for (const TSorteringUtgang& u : S.Utgang) {
    if (u.PrisGruppe <= 0) continue;
    int slot = -1;
    for (int j = 0; j < SorteringUtganger && slot < 0; ++j)
      if (c.Utgang[j].PrisGruppe == u.PrisGruppe) slot = j;
    for (int j = 0; j < SorteringUtganger && slot < 0; ++j)
      if (c.Utgang[j].PrisGruppe == 0) slot = j;
    if (slot < 0) return TAdd::TooManyPriceGroups;
    TSorteringUtgang& d = c.Utgang[slot];
    if (d.PrisGruppe == 0) {
      // Name and class come from the first sorting that brings the price group; later ones add
      // only count and kg.
      d.PrisGruppe = u.PrisGruppe;
      d.PrisGruppeNavn = u.PrisGruppeNavn;
      d.Klasse = u.Klasse;
    }
    d.Antall = static_cast<std::int16_t>(d.Antall + u.Antall);
    d.Kg += u.Kg;
  }
  // One machine run while the first delivery, crates and kg agree.
  if (count_ == 0) {
    // The first sorting is the yardstick for the rest. Against 500 kg, 500.5 is still the same run
    // and 501 is not, and once broken the run stays broken.
    batchLevNr_ = S.Levering[0].LeveringNr;
    batchCrates_ = S.KassarInnveid;
    batchKg_ = S.KgInnveid;
  } else if (S.Levering[0].LeveringNr != batchLevNr_ || S.KassarInnveid != batchCrates_ ||
             std::fabs(S.KgInnveid - batchKg_) > 0.9) {
    oneBatch_ = false;
  }
  const std::int32_t fp = S.Header.RecNo;
  if (count_ == 0) {
    firstFp_ = lastFp_ = fp;
    firstStart_ = lastStart_ = S.StartTid;
  } else {
    // Strict comparisons let the sorting added first win when start times are equal.
    if (S.StartTid < firstStart_) {
      firstFp_ = fp;
      firstStart_ = S.StartTid;
    }
    if (S.StartTid > lastStart_) {
      lastFp_ = fp;
      lastStart_ = S.StartTid;
    }
  }
  ++count_;
  return TAdd::Ok;
}

void TSortingCombiner::ApplyTo(TSorteringRecord& Kept) const {
  const TSorteringRecord& c = *collected_;
  Kept.StartTid = firstStart_;
  // Whole blocks are copied, free entries included, so nothing of the kept sorting's own entries
  // remains beside the combined ones.
  std::memcpy(&Kept.Levering, &c.Levering, sizeof Kept.Levering);
  std::memcpy(&Kept.Utgang, &c.Utgang, sizeof Kept.Utgang);
  Kept.KgOvervekt = c.KgOvervekt;
  // In one run the sortings repeat the same weighing: two of 400 kg stay 400, while separate runs
  // become 800.
  if (!oneBatch_) {
    Kept.KassarInnveid = c.KassarInnveid;
    Kept.KgInnveid = c.KgInnveid;
  }
  CalcSorteringSums(Kept);
}
