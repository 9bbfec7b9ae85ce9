/*
 * Fills a sorting record from a delivery and derives its delivery totals, class sums, class shares
 * and settled state. The functions work directly on the record passed in; the current user is read
 * only when a sorting is started. Class sums and shares both begin with the same grouping of the
 * exits. Where the exits hold no kg, the shares need the stored sums, which CalcSorteringSums
 * would already have overwritten with zeros.
 */
#include "records/sorting/SorteringCalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"

void InitSorteringFromLevering(const TLeveringRecord& Levering, TSorteringRecord& Sortering) {
  // Clears all 20 entries, not just the five in use. Fields not assigned in this function, such as
  // the exits, keep their earlier contents.
  std::memset(&Sortering.Levering, 0, sizeof Sortering.Levering);
  const std::int32_t kasser = RoundUpInt(Levering.AntKasser);
  // A weighed figure of 0 or less counts as not weighed: 0 weighed and 480 estimated gives 480.
  const double kg = Levering.KgVegd > 0 ? Levering.KgVegd : Levering.KgEstimert;
  TSorteringLevering& first = Sortering.Levering[0];
  first.LeveringFp = Levering.Header.RecNo;
  first.LeveringNr = Levering.LeveringNr;
  // The entry keeps the full count, while KassarInnveid stops at 65535, so 70000 crates give two
  // different figures.
  first.Kassar = kasser;
  first.Kg = kg;

  Sortering.MedlemsNr = Levering.MedlemNr;
  Sortering.MedlemFp = Levering.MedlemFp;
  Sortering.MedlemNavn.set(Levering.ProdusentNavn.get());
  Sortering.KgPrKasse = Levering.KgPrKasse;
  Sortering.Hovedgruppe.set(Levering.Hovedgruppe.get());
  Sortering.Undergruppe.set(Levering.Undergruppe.get());
  Sortering.SalgsOrg.set(Levering.SalgsOrg.get());
  // The crates weighed in are a 16-bit field.
  Sortering.KassarInnveid = static_cast<std::uint16_t>(std::clamp(kasser, 0, 65535));
  Sortering.KgInnveid = kg;
  Sortering.RegistrertAv.set(CurrentUser.Name.get());
  Sortering.Godkjent = 0;
}

std::string SorteringLevNrList(const TSorteringRecord& Sortering) {
  std::string list;
  for (int i = 0; i < SorteringLevRader; ++i) {
    const TSorteringLevering& e = Sortering.Levering[i];
    // Skips rather than stops, since a free entry may precede one in use: entries 1 and 3 holding
    // 12 and 15 give "12,15".
    if (e.LeveringFp <= 0) continue;
    if (!list.empty()) list += ',';
    list += IntText(e.LeveringNr);
  }
  return list;
}

std::int32_t SorteringLevCount(const TSorteringRecord& Sortering) {
  std::int32_t n = 0;
  for (int i = 0; i < SorteringLevRader; ++i)
    if (Sortering.Levering[i].LeveringFp > 0) ++n;
  return n;
}

std::int32_t SorteringLevKasser(const TSorteringRecord& Sortering, std::int32_t Entry) {
  // Entry counts from 1. Entries 6-20 exist in the block but also give 0.
  if (Entry < 1 || Entry > SorteringLevRader) return 0;
  return Sortering.Levering[Entry - 1].Kassar;
}

std::int32_t SorteringKasserTotal(const TSorteringRecord& Sortering) {
  std::int32_t sum = 0;
  // Adds crates whether or not the entry has a record number, unlike the kg total.
  for (int i = 0; i < SorteringLevRader; ++i) sum += Sortering.Levering[i].Kassar;
  return sum;
}

double SorteringKgInnTotal(const TSorteringRecord& Sortering) {
  double sum = 0;
  for (int i = 0; i < SorteringLevRader; ++i)
    if (Sortering.Levering[i].LeveringFp > 0) sum += Sortering.Levering[i].Kg;
  return sum;
}

namespace {

// The exits' kg by class: class 1, class 2 and the rest.
struct TClassKg {
  double Klasse1 = 0, Klasse2 = 0, Rest = 0;
  double Total() const { return Klasse1 + Klasse2 + Rest; }
};

TClassKg ExitKgByClass(const TSorteringRecord& Sortering) {
  TClassKg k;
  for (const TSorteringUtgang& u : Sortering.Utgang) {
    if (IsKlasse1(u.Klasse))
      k.Klasse1 += u.Kg;
    else if (IsKlasse2(u.Klasse))
      k.Klasse2 += u.Kg;
    else
      k.Rest += u.Kg;
  }
  return k;
}

}  // namespace

void CalcSorteringSums(TSorteringRecord& Sortering) {
  const TClassKg k = ExitKgByClass(Sortering);
  Sortering.KgKlasse1 = k.Klasse1;
  Sortering.KgKlasse2 = k.Klasse2;
  Sortering.KgUtkast = k.Rest;
  // KgOvervekt is input and must be set first: overweight 10 and classes 60, 30 and 5 give 105.
  Sortering.KgSortert = Sortering.KgOvervekt + k.Total();
}

void CalcSorteringShares(TSorteringRecord& Sortering) {
  TClassKg k = ExitKgByClass(Sortering);
  // A sorting kept as sums only (no exit holds kg) is shared by its sums.
  if (std::fabs(k.Total()) < 0.01)
    k = {Sortering.KgKlasse1, Sortering.KgKlasse2, Sortering.KgUtkast};
  // The divisor leaves out the overweight: 60 of 95 kg is about 63.2 percent.
  Sortering.ProsentKlasse1 = PercentOf(k.Klasse1, k.Total());
  Sortering.ProsentKlasse2 = PercentOf(k.Klasse2, k.Total());
  Sortering.ProsentUtkast = PercentOf(k.Rest, k.Total());
}

bool SorteringIsSettled(const TSorteringRecord& Sortering) {
  return Sortering.AvrekningBetaling > 0;
}

bool SorteringMayChange(const TSorteringRecord& Sortering, std::int32_t UserLevel) {
  return UserLevel >= SorteringSettledEditLevel || !SorteringIsSettled(Sortering);
}

bool SetSorteringGroups(TSorteringRecord& Sortering, const std::string& MainGroup,
                        const std::string& SubGroup) {
  const std::string main = Utf8Left(MainGroup, 30);
  const std::string sub = Utf8Left(SubGroup, 30);
  // Compares the shortened texts before storing them, so a difference beyond character 30 is no
  // change.
  const bool changed = Sortering.Hovedgruppe.get() != main || Sortering.Undergruppe.get() != sub;
  Sortering.Hovedgruppe.set(main);
  Sortering.Undergruppe.set(sub);
  return changed;
}

double SorteringPakkaKg(const TSorteringRecord& Sortering) {
  // Uses the stored total, so run CalcSorteringSums after changing exits or overweight: 105 less
  // 10 gives 95.
  return Sortering.KgSortert - Sortering.KgOvervekt;
}
