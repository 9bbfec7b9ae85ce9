// The stand-in's picking-stop functions of the spraying journal (table
// "SPROYT", request 55). A treatment stops picking until its date plus its
// picking delay (the days at offset 1006); the picking-stop day of a set of
// treatments is the latest such day, 0 when no treatment counts.
//
//   2001 I1 member fp, I2 first day, I3 last day, S1 main group, S2 variety
//        -> I3 the picking-stop day of the member's treatments dated in the
//        period of that main group (blank: any). With a variety, a
//        treatment counts when it is linked to no field or to at least one
//        field of that variety.
//   2003 I1 first day, I2 last day, S1 field fps joined by "," -> I1 the
//        picking-stop day of the treatments dated in the period that are
//        linked to one of the fields.
//   2002 I1 member fp, I2 first day, I3 last day -> I1 the member's
//        treatments dated in the period.
//   2005 (request 59) I1 the treatment -> six floats: kg of nitrogen as NO3,
//        as NH4, in all, phosphorus, potassium and calcium: each product's
//        amount (in kg or litres: the amount over the divisor) times the
//        register's content in percent.
//   2006 I1 the treatment -> I1 litres per day (each linked field's drip
//        rate x row metres x minutes per day / 60), I2 litres per hour at
//        most (drip rate x row metres of all linked fields).
// Only the treatments (and fields) the session may read count, so a
// member's login answers about its own.
//
// The links of table "SproytLink" (request 55):
//   2001 I1 the treatment -> S1 the linked fields, comma-separated.
//   2002 I1 the treatment, I2 the day, S1 the fields each followed by ","
//        -> exactly these fields linked; S1 "area|stripe area|row
//        length|trees|minutes" of the linked fields.
//   2003 I1 the new treatment, I2 the one copied: the copy gets the links
//        (and minutes) of the original that it does not have yet.
//   2004 I1 the treatment: its links removed (its year changed).
//   2005 I1 member fp, I2 the treatment, I3 the day, S1 main group -> the
//        member's fields of that main group in production on the day are
//        the treatment's links; I1 area x 100, I2 row length x 100, I3
//        trees, S1 the number of fields, S2 the stripe area.
//   2006 I1 1 to remove, 0 to count: links whose treatment or field is
//        missing or deleted; S1 the report. Administrators only.
// A field's row length is its trees x plant distance, its stripe area the
// row length x the strip width / 1000 (decares).
//
// Rights beyond the rights table: a member's login changes the links of
// its own treatments only; a treatment dated 90 or more days back takes,
// from users below level 10, only writes that change nothing but its note
// and its effect, no delete and no change of its links.
// A treatment's fields are its "SproytLink" records: the link's first header
// key is the treatment, its second the field.

#include <algorithm>
#include <cstring>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/fields/MiddelRecord.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

// A named namespace: the stand-in builds in unity batches, where the
// helpers of other function files share the unnamed one.
namespace spray_functions {

bool AsTreatment(std::string_view Data, TSproytRecord& S) {
  if (!IsActiveRecord(Data) || Data.size() < sizeof(TSproytRecord)) return false;
  std::memcpy(&S, Data.data(), sizeof S);
  return true;
}

bool CodeMatches(const std::string& Wanted, const std::string& Have) {
  const std::string w = TrimText(Wanted);
  return w.empty() || UpperText(w) == UpperText(TrimText(Have));
}

std::int32_t StopDay(const TSproytRecord& S) { return S.Dato + std::max<std::int32_t>(S.HenteFrist, 0); }

// The fields each treatment is linked to (a treatment without links has no
// entry).
struct TLinks {
  std::multimap<std::int32_t, std::int32_t> FieldsOfTreatment;  // treatment -> field
};

TLinks ReadLinks(TFunctionContext& C) {
  TLinks l;
  const std::int32_t links = C.TableNumber("SproytLink");
  if (links <= 0) return l;
  C.ForEachRecord(links, [&](std::int32_t, std::string_view Link) {
    if (!IsActiveRecord(Link)) return true;
    const TStandInRecordHeader h = ReadRecordHeader(Link);
    if (h.LinkKey1 > 0 && h.LinkKey2 > 0) l.FieldsOfTreatment.emplace(h.LinkKey1, h.LinkKey2);
    return true;
  });
  return l;
}

// Visits the active treatments the session may read that are dated within
// the period.
template <class TVisit>
void ForEachTreatment(TFunctionContext& C, std::int32_t First, std::int32_t Last, TVisit Visit) {
  const std::int32_t table = C.TableNumber("SPROYT");
  if (table <= 0) return;
  C.ForEachRecord(table, [&](std::int32_t Fp, std::string_view Data) {
    TSproytRecord s;
    if (AsTreatment(Data, s) && s.Dato >= First && s.Dato <= Last && C.MayRead(table, Fp, Data))
      Visit(Fp, s);
    return true;
  });
}

std::int32_t HentefristByGroup(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1, first = Call.I2, last = Call.I3;
  const std::string main = Call.S1, sub = TrimText(Call.S2);
  std::int32_t stop = 0;
  if (member > 0) {
    const TLinks links = sub.empty() ? TLinks{} : ReadLinks(C);
    const std::int32_t fields = C.TableNumber("Felt");
    ForEachTreatment(C, first, last, [&](std::int32_t Fp, const TSproytRecord& s) {
      if (s.MedlemFp != member || !CodeMatches(main, s.Hovedgruppe.get())) return;
      if (!sub.empty()) {
        auto [from, to] = links.FieldsOfTreatment.equal_range(Fp);
        bool counts = from == to;  // linked to no field: the whole main group
        for (auto it = from; it != to && !counts; ++it) {
          std::string data;
          TFeltRecord f;
          if (fields > 0 && C.ReadRecord(fields, it->second, data) && IsActiveRecord(data) &&
              data.size() >= sizeof f) {
            std::memcpy(&f, data.data(), sizeof f);
            counts = CodeMatches(sub, f.Undergruppe.get());
          }
        }
        if (!counts) return;
      }
      stop = std::max(stop, StopDay(s));
    });
  }
  Call.I3 = stop;
  return 1;
}

std::int32_t HentefristByFields(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t first = Call.I1, last = Call.I2;
  std::set<std::int32_t> wanted;
  std::string text = Call.S1;
  while (!text.empty()) {
    std::int32_t fp = 0;
    if (ParseIntText(TrimText(TakeField(text, U',')), fp) && fp > 0) wanted.insert(fp);
  }
  std::int32_t stop = 0;
  if (!wanted.empty()) {
    const TLinks links = ReadLinks(C);
    ForEachTreatment(C, first, last, [&](std::int32_t Fp, const TSproytRecord& s) {
      auto [from, to] = links.FieldsOfTreatment.equal_range(Fp);
      for (auto it = from; it != to; ++it)
        if (wanted.count(it->second)) {
          stop = std::max(stop, StopDay(s));
          return;
        }
    });
  }
  Call.I1 = stop;
  Call.I2 = Call.I3 = 0;
  return 1;
}

// ---- counts, fertiliser and water ---------------------------------------------

std::int32_t CountOfMember(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1, first = Call.I2, last = Call.I3;
  std::int32_t count = 0;
  if (member > 0)
    ForEachTreatment(C, first, last, [&](std::int32_t, const TSproytRecord& s) {
      if (s.MedlemFp == member) ++count;
    });
  Call.I1 = count;
  Call.I2 = Call.I3 = 0;
  return 1;
}

// A treatment the session may read; false when it is missing, deleted or
// not the session's.
bool ReadableTreatment(TFunctionContext& C, std::int32_t Fp, TSproytRecord& S) {
  const std::int32_t table = C.TableNumber("SPROYT");
  std::string data;
  return table > 0 && Fp > 0 && C.ReadRecord(table, Fp, data) && AsTreatment(data, S) &&
         C.MayRead(table, Fp, data);
}

bool ActiveField(TFunctionContext& C, std::int32_t Fp, TFeltRecord& F) {
  const std::int32_t table = C.TableNumber("Felt");
  std::string data;
  if (table <= 0 || Fp <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof F)
    return false;
  std::memcpy(static_cast<void*>(&F), data.data(), sizeof F);
  return true;
}

double RowMetres(const TFeltRecord& F) { return std::max(0, F.AntallTre) * std::max(0.0, F.TreAvstand); }
double StripeArea(const TFeltRecord& F) { return RowMetres(F) * std::max(0.0, F.VegFriBredde) / 1000.0; }

std::int32_t FertilizerContent(TFunctionContext& C, TBufferCall& Call) {

  if (Call.Buffer.size() < 6 * sizeof(float)) return Call.Refuse("the buffer is too small");
  TSproytRecord s;
  if (!ReadableTreatment(C, Call.I1, s)) return Call.Refuse("no such treatment");
  const std::int32_t products = C.TableNumber("Middel");
  const double divisor = s.MengdeDivisor >= 1 ? s.MengdeDivisor : 1;
  double kg[6] = {};
  for (const TSproytMiddel& m : s.Middel) {
    if (m.MiddelFp <= 0 || !(m.Mengde > 0)) continue;
    std::string data;
    if (products <= 0 || !C.ReadRecord(products, m.MiddelFp, data) || !IsActiveRecord(data) ||
        data.size() < sizeof(TMiddelRecord))
      continue;
    auto product = std::make_unique<TMiddelRecord>();
    std::memcpy(static_cast<void*>(product.get()), data.data(), sizeof *product);
    for (int k = 0; k < 6; ++k) kg[k] += m.Mengde / divisor * product->Gjodsel[k] / 100.0;
  }
  std::fill(Call.Buffer.begin(), Call.Buffer.end(), '\0');
  for (int k = 0; k < 6; ++k) {
    const float v = static_cast<float>(kg[k]);
    std::memcpy(Call.Buffer.data() + k * sizeof v, &v, sizeof v);
  }
  Call.I2 = 0;
  Call.Text.clear();
  return 1;
}

// The links of a treatment: link record number and field, in link order.
struct TTreatmentLink {
  std::int32_t LinkFp = 0;
  std::int32_t FieldFp = 0;
  std::int32_t Minutes = 0;
};

std::vector<TTreatmentLink> LinksOf(TFunctionContext& C, std::int32_t Treatment) {
  std::vector<TTreatmentLink> out;
  const std::int32_t links = C.TableNumber("SproytLink");
  if (links <= 0 || Treatment <= 0) return out;
  C.ForEachRecord(links, [&](std::int32_t Fp, std::string_view Link) {
    if (!IsActiveRecord(Link) || Link.size() < sizeof(TSproytLinkRecord)) return true;
    TSproytLinkRecord l;
    std::memcpy(static_cast<void*>(&l), Link.data(), sizeof l);
    if (l.Header.LinkKey1 == Treatment && l.Header.LinkKey2 > 0)
      out.push_back({Fp, l.Header.LinkKey2, l.Minutter});
    return true;
  });
  return out;
}

std::int32_t FertigationWater(TFunctionContext& C, TQueryCall& Call) {
  TSproytRecord s;
  if (!ReadableTreatment(C, Call.I1, s)) return Call.Refuse("no such treatment");
  double perDay = 0, perHour = 0;
  for (const TTreatmentLink& l : LinksOf(C, Call.I1)) {
    TFeltRecord f;
    if (!ActiveField(C, l.FieldFp, f)) continue;
    const double hour = std::max(0.0, f.Dryppvanning) * RowMetres(f);
    perHour += hour;
    perDay += hour * std::max(0, l.Minutes) / 60.0;
  }
  Call.I1 = static_cast<std::int32_t>(std::lround(perDay));
  Call.I2 = static_cast<std::int32_t>(std::lround(perHour));
  Call.I3 = 0;
  return 1;
}

// ---- the links -----------------------------------------------------------------

// Users from this level on change old treatments freely.
constexpr std::int32_t kOldTreatmentLevel = UserLevelAdmin;
constexpr std::int32_t kOldTreatmentDays = 90;

bool OldForSession(TFunctionContext& C, std::int32_t Day) {
  return C.UserLevel() < kOldTreatmentLevel && Day > 0 &&
         Day <= TodayDayNumber() - kOldTreatmentDays;
}

const char* const kOldTreatmentText =
    "¦Behandlingen er 90 dager eller eldre: bare anmerkning og effekt kan endres¦"
    "The treatment is 90 days old or more: only the note and the effect can be changed¦"
    "Behandlinga er 90 dagar eller eldre: berre anmerkning og effekt kan endrast¦¦";

// Whether the session may change the links of a treatment: it may read it,
// a member's login owns it, and it is not too old. Empty: yes; else the
// refusal.
std::string LinkChangeRefusal(TFunctionContext& C, std::int32_t Treatment, TSproytRecord& S) {
  if (!ReadableTreatment(C, Treatment, S)) return "no such treatment";
  if (IsOwnMemberLogin(C) && (C.Rights().Member <= 0 || S.MedlemFp != C.Rights().Member))
    return "another member's treatment";
  if (OldForSession(C, S.Dato)) return C.Lan(kOldTreatmentText);
  return {};
}

std::int32_t AddLink(TFunctionContext& C, std::int32_t Treatment, std::int32_t Field,
                     std::int32_t Minutes) {
  const std::int32_t links = C.TableNumber("SproytLink");
  std::string rec(sizeof(TSproytLinkRecord), '\0');
  TSproytLinkRecord l;
  std::memset(static_cast<void*>(&l), 0, sizeof l);
  l.Header.Flags = kFlagActive;
  l.Header.LinkKey1 = Treatment;
  l.Header.LinkKey2 = Field;
  l.Header.ChangeDate = TodayDayNumber();
  l.Minutter = Minutes;
  std::memcpy(rec.data(), &l, sizeof l);
  return links > 0 ? C.StoreRecord(links, 0, rec) : 0;
}

// The numbers of a text "12,40,7," (blanks and empty entries skipped).
std::vector<std::int32_t> FieldNumbers(std::string Text) {
  std::vector<std::int32_t> out;
  while (!Text.empty()) {
    std::int32_t fp = 0;
    if (ParseIntText(TrimText(TakeField(Text, U',')), fp) && fp > 0 &&
        std::find(out.begin(), out.end(), fp) == out.end())
      out.push_back(fp);
  }
  return out;
}

struct TFieldSums {
  double Area = 0, Stripe = 0, Row = 0;
  std::int32_t Trees = 0, Minutes = 0, Fields = 0;
};

TFieldSums SumsOf(TFunctionContext& C, std::int32_t Treatment) {
  TFieldSums sums;
  for (const TTreatmentLink& l : LinksOf(C, Treatment)) {
    TFeltRecord f;
    if (!ActiveField(C, l.FieldFp, f)) continue;
    sums.Area += f.Areal;
    sums.Stripe += StripeArea(f);
    sums.Row += RowMetres(f);
    sums.Trees += std::max(0, f.AntallTre);
    sums.Minutes += std::max(0, l.Minutes);
    ++sums.Fields;
  }
  return sums;
}

// Links exactly the given fields (those the session may read and that are
// active): links of other fields are removed, missing ones added. False
// when a link could not be stored or removed.
bool LinkExactly(TFunctionContext& C, std::int32_t Treatment, const std::vector<std::int32_t>& Fields) {
  const std::int32_t links = C.TableNumber("SproytLink");
  const std::int32_t fieldTable = C.TableNumber("Felt");
  std::set<std::int32_t> wanted;
  for (std::int32_t fp : Fields) {
    TFeltRecord f;
    if (ActiveField(C, fp, f) && C.MayRead(fieldTable, fp)) wanted.insert(fp);
  }
  bool ok = true;
  std::set<std::int32_t> have;
  for (const TTreatmentLink& l : LinksOf(C, Treatment)) {
    if (!wanted.count(l.FieldFp) || have.count(l.FieldFp))
      ok = C.DeleteRecord(links, l.LinkFp) && ok;
    else
      have.insert(l.FieldFp);
  }
  for (std::int32_t fp : Fields)
    if (wanted.count(fp) && !have.count(fp)) {
      ok = AddLink(C, Treatment, fp, 0) > 0 && ok;
      have.insert(fp);
    }
  return ok;
}

std::int32_t FieldsOf(TFunctionContext& C, TQueryCall& Call) {
  TSproytRecord s;
  if (!ReadableTreatment(C, Call.I1, s)) return Call.Refuse("no such treatment");
  std::string text;
  for (const TTreatmentLink& l : LinksOf(C, Call.I1)) {
    if (!text.empty()) text += ",";
    text += std::to_string(l.FieldFp);
  }
  Call.S1 = text;
  Call.S2.clear();
  Call.S3.clear();
  return 1;
}

std::int32_t SetLinks(TFunctionContext& C, TQueryCall& Call) {
  TSproytRecord s;
  if (std::string no = LinkChangeRefusal(C, Call.I1, s); !no.empty()) return Call.Refuse(no);
  if (!LinkExactly(C, Call.I1, FieldNumbers(Call.S1)))
    return Call.Refuse("the links could not all be stored");
  const TFieldSums sums = SumsOf(C, Call.I1);
  Call.S1 = FloatText(2, sums.Area) + "|" + FloatText(3, sums.Stripe) + "|" +
            FloatText(1, sums.Row) + "|" + std::to_string(sums.Trees) + "|" +
            std::to_string(sums.Minutes);
  Call.S2.clear();
  Call.S3.clear();
  return 1;
}

std::int32_t CopyLinks(TFunctionContext& C, TQueryCall& Call) {
  TSproytRecord copy, original;
  if (std::string no = LinkChangeRefusal(C, Call.I1, copy); !no.empty()) return Call.Refuse(no);
  if (!ReadableTreatment(C, Call.I2, original)) return Call.Refuse("no such treatment");
  std::set<std::int32_t> have;
  for (const TTreatmentLink& l : LinksOf(C, Call.I1)) have.insert(l.FieldFp);
  std::int32_t added = 0;
  for (const TTreatmentLink& l : LinksOf(C, Call.I2)) {
    if (have.count(l.FieldFp)) continue;
    if (AddLink(C, Call.I1, l.FieldFp, l.Minutes) > 0) ++added;
    have.insert(l.FieldFp);
  }
  Call.I1 = added;
  Call.I2 = Call.I3 = 0;
  return 1;
}

std::int32_t RemoveForYearChange(TFunctionContext& C, TQueryCall& Call) {
  TSproytRecord s;
  if (std::string no = LinkChangeRefusal(C, Call.I1, s); !no.empty()) return Call.Refuse(no);
  const std::int32_t links = C.TableNumber("SproytLink");
  std::int32_t removed = 0;
  for (const TTreatmentLink& l : LinksOf(C, Call.I1))
    if (C.DeleteRecord(links, l.LinkFp)) ++removed;
  Call.I1 = removed;
  Call.I2 = Call.I3 = 0;
  return 1;
}

bool InProductionOn(const TFeltRecord& F, std::int32_t Day) {
  return F.PlanteDato <= Day && (F.RyddaDato <= 0 || F.RyddaDato >= Day);
}

std::int32_t LinkGroupFields(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1, treatment = Call.I2, day = Call.I3;
  const std::string main = TrimText(Call.S1);
  TSproytRecord s;
  if (std::string no = LinkChangeRefusal(C, treatment, s); !no.empty()) return Call.Refuse(no);
  if (member <= 0 || main.empty()) return Call.Refuse("no grower or main group");
  std::vector<std::int32_t> fields;
  const std::int32_t fieldTable = C.TableNumber("Felt");
  C.ForEachRecord(fieldTable, [&](std::int32_t Fp, std::string_view Data) {
    TFeltRecord f;
    if (!IsActiveRecord(Data) || Data.size() < sizeof f) return true;
    std::memcpy(static_cast<void*>(&f), Data.data(), sizeof f);
    if (f.MedlemFp == member && CodeMatches(main, f.Hovedgruppe.get()) && InProductionOn(f, day))
      fields.push_back(Fp);
    return true;
  });
  if (!LinkExactly(C, treatment, fields)) return Call.Refuse("the links could not all be stored");
  const TFieldSums sums = SumsOf(C, treatment);
  Call.I1 = static_cast<std::int32_t>(std::lround(sums.Area * 100));
  Call.I2 = static_cast<std::int32_t>(std::lround(sums.Row * 100));
  Call.I3 = sums.Trees;
  Call.S1 = std::to_string(sums.Fields);
  Call.S2 = FloatText(3, sums.Stripe);
  Call.S3.clear();
  return 1;
}

std::int32_t CleanLinks(TFunctionContext& C, TQueryCall& Call) {
  if (C.UserLevel() < UserLevelAdmin) return Call.Refuse(C.Denied(UserLevelAdmin));
  const bool remove = Call.I1 == 1;
  const std::int32_t links = C.TableNumber("SproytLink");
  const std::int32_t treatments = C.TableNumber("SPROYT");
  const std::int32_t fields = C.TableNumber("Felt");
  auto present = [&](std::int32_t Table, std::int32_t Fp) {
    std::string data;
    return Table > 0 && Fp > 0 && C.ReadRecord(Table, Fp, data) && IsActiveRecord(data);
  };
  std::vector<std::int32_t> broken;
  std::int32_t checked = 0;
  C.ForEachRecord(links, [&](std::int32_t Fp, std::string_view Link) {
    if (!IsActiveRecord(Link)) return true;
    ++checked;
    const TStandInRecordHeader h = ReadRecordHeader(Link);
    if (!present(treatments, h.LinkKey1) || !present(fields, h.LinkKey2)) broken.push_back(Fp);
    return true;
  });
  std::int32_t removed = 0;
  if (remove)
    for (std::int32_t fp : broken)
      if (C.DeleteRecord(links, fp)) ++removed;
  Call.S1 = C.Lan("¦Sprøytelinker kontrollert: ¦Spraying links checked: ¦Sprøytelinkar kontrollerte: ¦¦") +
            std::to_string(checked) + "\r\n" +
            C.Lan("¦Linker til manglende poster: ¦Links to missing records: ¦Linkar til manglande postar: ¦¦") +
            std::to_string(broken.size()) + "\r\n" +
            C.Lan("¦Fjernet: ¦Removed: ¦Fjerna: ¦¦") + std::to_string(removed);
  Call.I1 = static_cast<std::int32_t>(broken.size());
  Call.I2 = removed;
  Call.I3 = checked;
  C.Log(C.UserCode() + " checked the spraying links: " + std::to_string(broken.size()) +
        " broken, " + std::to_string(removed) + " removed");
  return 1;
}

// ---- rights on records ------------------------------------------------------------

// What a write may change in a treatment dated 90 or more days back: the
// note and the effect.
bool OnlyNoteAndEffectDiffer(const std::string& Stored, const std::string& Sent) {
  if (Stored.size() < sizeof(TSproytRecord) || Sent.size() < sizeof(TSproytRecord)) return false;
  const std::size_t noteFrom = offsetof(TSproytRecord, Anmerk);
  const std::size_t noteTo = noteFrom + sizeof(TSproytRecord::Anmerk);
  const std::size_t effect = offsetof(TSproytRecord, Effekt);
  for (std::size_t i = sizeof(TRecordHeader); i < sizeof(TSproytRecord); ++i) {
    if ((i >= noteFrom && i < noteTo) || i == effect) continue;
    if (Stored[i] != Sent[i]) return false;
  }
  return true;
}

std::int32_t TreatmentDay(std::string_view Record) {
  std::int32_t day = 0;
  if (Record.size() >= offsetof(TSproytRecord, Dato) + sizeof day)
    std::memcpy(&day, Record.data() + offsetof(TSproytRecord, Dato), sizeof day);
  return day;
}

std::string AllowTreatment(TFunctionContext& C, TRecordAccess Access, std::int32_t,
                           std::string_view Record) {
  if (Access == TRecordAccess::Delete && OldForSession(C, TreatmentDay(Record)))
    return C.Lan(kOldTreatmentText);
  return {};
}

std::string TreatmentBeforeStore(TFunctionContext& C, std::int32_t Fp, std::string& Record) {
  if (C.UserLevel() >= kOldTreatmentLevel) return {};
  std::string stored;
  const bool existing = Fp > 0 && C.ReadRecord(C.TableNumber("SPROYT"), Fp, stored) &&
                        IsActiveRecord(stored);
  const bool old = OldForSession(C, TreatmentDay(Record)) ||
                   (existing && OldForSession(C, TreatmentDay(stored)));
  if (!old) return {};
  if (!existing || !OnlyNoteAndEffectDiffer(stored, Record)) return C.Lan(kOldTreatmentText);
  return {};
}

// A link is reached through its treatment: a member's login reaches the
// links of its own treatments; links of old treatments are not changed.
std::string AllowLink(TFunctionContext& C, TRecordAccess Access, std::int32_t,
                      std::string_view Record) {
  const std::int32_t treatment = ReadRecordHeader(Record).LinkKey1;
  const std::int32_t table = C.TableNumber("SPROYT");
  std::string data;
  TSproytRecord s;
  const bool found = table > 0 && treatment > 0 && C.ReadRecord(table, treatment, data) &&
                     AsTreatment(data, s);
  if (IsOwnMemberLogin(C) &&
      (!found || C.Rights().Member <= 0 || s.MedlemFp != C.Rights().Member))
    return "a link of another member's treatment";
  if (Access != TRecordAccess::Read && found && OldForSession(C, s.Dato))
    return C.Lan(kOldTreatmentText);
  return {};
}

std::string LinkBeforeStore(TFunctionContext& C, std::int32_t, std::string& Record) {
  // The treatment a link is written for (a new link, or a link moved to
  // another treatment) must be the session's too.
  return AllowLink(C, TRecordAccess::Write, 0, Record);
}

}  // namespace spray_functions

// The spraying lists (SprayListFunctions.cpp).
void RegisterSprayLists();

void RegisterSprayFunctions() {
  using namespace spray_functions;
  RegisterQueryFunction("SPROYT", SproytFn::HentefristByGroup, HentefristByGroup);
  RegisterQueryFunction("SPROYT", SproytFn::HentefristByFields, HentefristByFields);
  RegisterQueryFunction("SPROYT", SproytFn::CountOfMember, CountOfMember);
  RegisterBufferFunction("SPROYT", SproytFn::FertilizerContent, FertilizerContent);
  RegisterQueryFunction("SPROYT", SproytFn::FertigationWater, FertigationWater);
  RegisterQueryFunction("SproytLink", SproytLinkFn::FieldsOf, FieldsOf);
  RegisterQueryFunction("SproytLink", SproytLinkFn::SetLinks, SetLinks);
  RegisterQueryFunction("SproytLink", SproytLinkFn::CopyLinks, CopyLinks);
  RegisterQueryFunction("SproytLink", SproytLinkFn::RemoveForYearChange, RemoveForYearChange);
  RegisterQueryFunction("SproytLink", SproytLinkFn::LinkGroupFields, LinkGroupFields);
  RegisterQueryFunction("SproytLink", SproytLinkFn::CleanLinks, CleanLinks);
  TRecordHooks treatments;
  treatments.Allow = AllowTreatment;
  treatments.BeforeStore = TreatmentBeforeStore;
  AddRecordHooks("SPROYT", std::move(treatments));
  TRecordHooks links;
  links.Allow = AllowLink;
  links.BeforeStore = LinkBeforeStore;
  AddRecordHooks("SproytLink", std::move(links));
  RegisterSprayLists();
}
