// The stand-in's field functions and field lists (table "Felt"), and the
// crop per field of the member table.
//
// Functions (request 55 unless marked; the answer counts only the fields
// the session may read, so a member's login always answers about its own):
//   2001 S1 variety, S2 rootstock, I1 planting year -> I2 the normal crop:
//        the mean expected crop (kg per decare) of the active fields of
//        that variety and rootstock planted within two years of the year
//        that have an expected crop; every grower's fields count (only the
//        mean leaves the server).
//   2002 I1 member fp, I2 from day, I3 to day, S1 main group, S2 variety
//        -> I1 delivered kg per decare per year of the member's fields of
//        the variety: the kg of the member's deliveries of that variety in
//        the period ÷ the years of the period ÷ the fields' active area.
//   2004 (request 59, 120-byte block) I1 member fp (0: all), text
//        "flags|sales org|main|variety|area|years|department" -> element i
//        (i < years, at most 30) the sum of area × expected crop of the
//        fields in production in the year (this year + i) that match. Flags:
//        "K" consumption, "I" industry (neither: every use), "S"
//        conventional, "E" organic (neither: both); a leading digit: the
//        forecast corrections of this year (ProdKorrFunctions.cpp) weight
//        the first year ("2") or every year ("3"). Blank filters match
//        all; sales organisation and area are the grower's.
//   2006 S1 main group, S2 variety, I1 member fp -> I2 1 when the member
//        has such fields and every one is organic.
//   2009 S1 "main|variety|rootstock", S2 kind, I1 member fp (0: all), I2
//        year -> I1 the active area ×100 of the matching fields in
//        production in that year.
//   2011 I1 field fp -> I2 its active area ×10.
//   2012 S1 field fps, each followed by "," -> I1 1 when there is at least
//        one and every one is an organic field. With a member number in I2:
//        S1 main group, S2 variety -> I1 as 2006 for the fields of that
//        member number.
//   2013 I1 member fp, I2 days -> I1 the member's fields, I2 how many were
//        confirmed within the days, S1 and S2 the oldest and newest
//        confirmation days ("dd.mm.yyyy"; empty when none).
//   2014 I1 member fp -> I1 the member's highest field number + 1.
// A field is in production in a year when it was planted in or before the
// year, is valid from a day in or before it and has no removal date or one
// in or after it.
//
// Lists of "Felt" (P1 is the record mask, then L1-L3):
//   1002 views 1 (office) and 2 (a member's own): L1 member fp (0: all), L3
//        the day the list is valid for (0: today); filter "flags|main|
//        variety||sales org|area". Flags: "E" organic only; "K", "I", "N"
//        the uses of this year's crop (consumption, industry, not harvested;
//        none: every use); "L" also the fields removed last year; "X" also
//        fields whose grower is missing. View 101: the field lookups, filter
//        "|main|variety" (blank parts: all), the fields in production on L3
//        (0: today).
//   1006 view 1: the fields of the plot L1.
//   1010 the fertiliser list of the overview: as 1002.
//   1008/101 (P1 last day, L1 first day, L2 member fp; filter main group):
//        the member's varieties of the main group in production in the
//        period, one a line; 1009/101 the same for the main groups.
// List of "Medlem":
//   1020/1001 the crop per field: L1 member fp (0: all), L2 first day, L3
//        last day; filter "flags|sales org|main|variety" (flags "K"/"I"
//        uses, "S"/"E" conventional/organic). One line a field (fp the
//        field's): member number, name, plot, field, main group, variety,
//        planting year, trees, area, kg delivered from the field in the
//        period, kg per decare, kr and kr per decare (0 until settlements
//        are kept). A grower's own login gets its own fields' lines.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/ProdKorrFunctions.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kTable = "Felt";

bool AsField(std::string_view Data, TFeltRecord& F) {
  if (!IsActiveRecord(Data) || Data.size() < sizeof(TFeltRecord)) return false;
  std::memcpy(&F, Data.data(), sizeof F);
  return true;
}

std::int32_t YearOfDay(double Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

std::int32_t Today() { return static_cast<std::int32_t>(DayNumberToday()); }

// Codes compare without case and surrounding blanks; a blank wanted code
// matches any.
bool CodeMatches(const std::string& Wanted, const std::string& Field) {
  const std::string w = TrimText(Wanted);
  return w.empty() || UpperText(w) == UpperText(TrimText(Field));
}

bool Has(const std::string& Flags, char Letter) {
  return Flags.find(Letter) != std::string::npos;
}

bool InProductionInYear(const TFeltRecord& F, std::int32_t Year) {
  const std::int32_t planted = YearOfDay(F.PlanteDato);
  if (planted > Year) return false;
  if (F.GyldigFra > 0 && YearOfDay(F.GyldigFra) > Year) return false;
  return F.RyddaDato <= 0 || YearOfDay(F.RyddaDato) >= Year;
}

bool InProductionOnDay(const TFeltRecord& F, std::int32_t Day) {
  if (F.PlanteDato > Day || (F.GyldigFra > 0 && F.GyldigFra > Day)) return false;
  return F.RyddaDato <= 0 || F.RyddaDato >= Day;
}

bool InProductionInPeriod(const TFeltRecord& F, std::int32_t First, std::int32_t Last) {
  if (F.PlanteDato > Last || (F.GyldigFra > 0 && F.GyldigFra > Last)) return false;
  return F.RyddaDato <= 0 || F.RyddaDato >= First;
}

// Visits the active fields the session may read.
template <class TVisitField>
void ForEachField(TFunctionContext& C, TVisitField Visit) {
  const std::int32_t table = C.TableNumber(kTable);
  if (table <= 0) return;
  C.ForEachRecord(table, [&](std::int32_t Fp, std::string_view Data) {
    TFeltRecord f;
    if (AsField(Data, f) && C.MayRead(table, Fp, Data)) Visit(Fp, f);
    return true;
  });
}

// The grower of a field, read once per list or function.
class TMembers {
 public:
  explicit TMembers(TFunctionContext& C) : c_(C), table_(C.TableNumber("Medlem")) {}
  // False when the member record is missing or deleted.
  bool Get(std::int32_t Fp, TMedlemRecord& M) {
    auto it = cache_.find(Fp);
    if (it == cache_.end()) {
      std::string data;
      TMedlemRecord m;
      std::memset(static_cast<void*>(&m), 0, sizeof m);
      bool ok = Fp > 0 && table_ > 0 && c_.ReadRecord(table_, Fp, data) && IsActiveRecord(data);
      if (ok) m = RecordAs<TMedlemRecord>(data);
      it = cache_.emplace(Fp, std::make_pair(ok, m)).first;
    }
    M = it->second.second;
    return it->second.first;
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, std::pair<bool, TMedlemRecord>> cache_;
};

// ---- functions ---------------------------------------------------------------

std::int32_t NormalCrop(TFunctionContext& C, TQueryCall& Call) {
  const std::string variety = Call.S1, rootstock = Call.S2;
  const std::int32_t year = Call.I1;
  double sum = 0;
  int n = 0;
  const std::int32_t table = C.TableNumber(kTable);
  C.ForEachRecord(table, [&](std::int32_t, std::string_view Data) {
    TFeltRecord f;
    if (!AsField(Data, f) || f.ForventetAvling <= 0) return true;
    if (!CodeMatches(variety, f.Undergruppe.get()) || !CodeMatches(rootstock, f.Grunnstamme.get()))
      return true;
    if (std::abs(YearOfDay(f.PlanteDato) - year) > 2) return true;
    sum += f.ForventetAvling;
    ++n;
    return true;
  });
  Call.I2 = n > 0 ? static_cast<std::int32_t>(std::lround(sum / n)) : 0;
  return 1;
}

std::int32_t VarietyCrop(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1, from = Call.I2, to = Call.I3;
  const std::string main = Call.S1, sub = Call.S2;
  double area = 0;
  std::set<std::int32_t> fields;
  ForEachField(C, [&](std::int32_t Fp, const TFeltRecord& f) {
    if (f.MedlemFp != member || !CodeMatches(main, f.Hovedgruppe.get()) ||
        !CodeMatches(sub, f.Undergruppe.get()) || !InProductionInPeriod(f, from, to))
      return;
    area += f.Areal;
    fields.insert(Fp);
  });
  double kg = 0;
  const std::int32_t deliveries = C.TableNumber("Levering");
  if (deliveries > 0 && !fields.empty()) {
    C.ForEachRecord(deliveries, [&](std::int32_t Fp, std::string_view Data) {
      if (!IsActiveRecord(Data) || !C.MayRead(deliveries, Fp, Data)) return true;
      const TLeveringRecord l = RecordAs<TLeveringRecord>(Data);
      const std::int32_t day = static_cast<std::int32_t>(std::floor(l.LeveringsDato));
      if (l.MedlemFp != member || day < from || day > to) return true;
      if (!CodeMatches(main, l.Hovedgruppe.get()) || !CodeMatches(sub, l.Undergruppe.get()))
        return true;
      kg += l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
      return true;
    });
  }
  // The period in days as a double: no pair of days overflows it.
  const double days = static_cast<double>(to) - static_cast<double>(from) + 1;
  const double years = std::max(1.0, std::round(days / 365.25));
  Call.I1 = area > 0 ? static_cast<std::int32_t>(std::lround(kg / years / area)) : 0;
  Call.I2 = Call.I3 = 0;
  return 1;
}

std::int32_t YearForecast(TFunctionContext& C, TBufferCall& Call) {
  if (Call.Buffer.size() != static_cast<std::size_t>(FeltForecastBlockSize))
    return Call.Refuse("Wrong buffer size");
  const std::vector<std::string> p = BarFields(Call.Text, 7);
  std::string flags = p[0];
  while (!flags.empty() && flags[0] >= '0' && flags[0] <= '9') flags.erase(0, 1);
  const std::string salesOrg = p[1], main = p[2], sub = p[3], area = p[4];
  std::int32_t years = 0;
  ParseIntText(TrimText(p[5]), years);
  years = std::clamp(years, 0, FeltForecastYears);
  const bool consumption = Has(flags, 'K'), industry = Has(flags, 'I');
  const bool conventional = Has(flags, 'S'), organic = Has(flags, 'E');
  // A grower's own login gets the forecast of its own fields only.
  const std::int32_t member = ListMemberFor(C, Call.I1);
  const std::int32_t thisYear = YearOfDay(Today());
  TMembers members(C);
  std::int32_t block[FeltForecastYears] = {};
  double sums[FeltForecastYears] = {};
  TForecastCorrections corrections(C, p[0], thisYear);
  ForEachField(C, [&](std::int32_t, const TFeltRecord& f) {
    if (member < 0 || (member > 0 && f.MedlemFp != member)) return;
    if (!CodeMatches(main, f.Hovedgruppe.get()) || !CodeMatches(sub, f.Undergruppe.get())) return;
    if ((consumption || industry) &&
        !((consumption && f.AvlingBruk == FeltBruk::Konsum) ||
          (industry && f.AvlingBruk == FeltBruk::Industri)))
      return;
    if ((conventional || organic) &&
        !((organic && f.Okologisk) || (conventional && !f.Okologisk)))
      return;
    if (!TrimText(salesOrg).empty() || !TrimText(area).empty()) {
      TMedlemRecord m;
      if (!members.Get(f.MedlemFp, m) || !CodeMatches(salesOrg, m.SalgsOrg.get()) ||
          !CodeMatches(area, m.Omraade.get()))
        return;
    }
    for (std::int32_t i = 0; i < years; ++i)
      if (InProductionInYear(f, thisYear + i))
        sums[i] += f.Areal * f.ForventetAvling * corrections.Weight(f, i);
  });
  for (std::int32_t i = 0; i < years; ++i) block[i] = static_cast<std::int32_t>(std::lround(sums[i]));
  Call.Buffer.assign(reinterpret_cast<const char*>(block), sizeof block);
  return 1;
}

// 1 when the member (its record number, or its member number when Fp is 0)
// has fields of the main group and variety in production today and every
// one is organic.
std::int32_t MemberKindOrganic(TFunctionContext& C, std::int32_t MemberFp, std::int32_t MemberNr,
                               const std::string& Main, const std::string& Sub) {
  int fields = 0, organic = 0;
  ForEachField(C, [&](std::int32_t, const TFeltRecord& f) {
    if (MemberFp > 0 ? f.MedlemFp != MemberFp : f.MedlemsNr != MemberNr) return;
    if (!CodeMatches(Main, f.Hovedgruppe.get()) || !CodeMatches(Sub, f.Undergruppe.get()) ||
        !InProductionOnDay(f, Today()))
      return;
    ++fields;
    if (f.Okologisk) ++organic;
  });
  return fields > 0 && organic == fields ? 1 : 0;
}

std::int32_t OrganicByVariety(TFunctionContext& C, TQueryCall& Call) {
  Call.I2 = Call.I1 > 0 ? MemberKindOrganic(C, Call.I1, 0, Call.S1, Call.S2) : 0;
  return 1;
}

std::int32_t Organic(TFunctionContext& C, TQueryCall& Call) {
  if (Call.I2 > 0) {
    // The member number's form: the member's fields of a kind.
    Call.I1 = MemberKindOrganic(C, 0, Call.I2, Call.S1, Call.S2);
    return 1;
  }
  // The delivery's fields: "fp,fp,".
  const std::int32_t table = C.TableNumber(kTable);
  std::string text = Call.S1;
  int fields = 0;
  bool all = true;
  while (!text.empty()) {
    const std::string part = TrimText(TakeField(text, U','));
    if (part.empty()) continue;
    std::int32_t fp = 0;
    std::string data;
    TFeltRecord f;
    if (!ParseIntText(part, fp) || fp <= 0 || !C.ReadRecord(table, fp, data) ||
        !C.MayRead(table, fp, data) || !AsField(data, f) || !f.Okologisk)
      all = false;
    ++fields;
  }
  Call.I1 = fields > 0 && all ? 1 : 0;
  return 1;
}

std::int32_t Area(TFunctionContext& C, TQueryCall& Call) {
  const std::vector<std::string> keys = BarFields(Call.S1, 3);
  const std::int32_t member = Call.I1, year = Call.I2;
  double area = 0;
  ForEachField(C, [&](std::int32_t, const TFeltRecord& f) {
    if (member > 0 && f.MedlemFp != member) return;
    if (!CodeMatches(keys[0], f.Hovedgruppe.get()) || !CodeMatches(keys[1], f.Undergruppe.get()) ||
        !CodeMatches(keys[2], f.Grunnstamme.get()) || !InProductionInYear(f, year))
      return;
    area += f.Areal;
  });
  Call.I1 = static_cast<std::int32_t>(std::lround(area * 100));
  Call.I2 = Call.I3 = 0;
  return 1;
}

std::int32_t FieldArea(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t table = C.TableNumber(kTable);
  std::string data;
  TFeltRecord f;
  if (Call.I1 <= 0 || !C.ReadRecord(table, Call.I1, data) || !AsField(data, f) ||
      !C.MayRead(table, Call.I1, data))
    return Call.Refuse(C.Lan("¦Fant ikke feltet¦Field not found¦Fann ikkje feltet¦¦"));
  Call.I2 = static_cast<std::int32_t>(std::lround(f.Areal * 10));
  return 1;
}

std::int32_t PeriodFigures(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t member = Call.I1, days = Call.I2, since = Today() - days;
  std::int32_t count = 0, confirmed = 0, oldest = 0, newest = 0;
  ForEachField(C, [&](std::int32_t, const TFeltRecord& f) {
    if (f.MedlemFp != member || (f.RyddaDato > 0 && f.RyddaDato < Today())) return;
    ++count;
    if (f.BekreftetDato <= 0) return;
    if (f.BekreftetDato >= since) ++confirmed;
    if (oldest == 0 || f.BekreftetDato < oldest) oldest = f.BekreftetDato;
    newest = std::max(newest, f.BekreftetDato);
  });
  Call.I1 = count;
  Call.I2 = confirmed;
  Call.I3 = 0;
  Call.S1 = oldest > 0 ? DateText(true, true, oldest) : std::string();
  Call.S2 = newest > 0 ? DateText(true, true, newest) : std::string();
  Call.S3.clear();
  return 1;
}

std::int32_t NextFieldNumber(TFunctionContext& C, TQueryCall& Call) {
  std::int32_t highest = 0;
  const std::int32_t member = Call.I1;
  ForEachField(C, [&](std::int32_t, const TFeltRecord& f) {
    if (f.MedlemFp == member) highest = std::max(highest, f.FeltNr);
  });
  if (!NumberAfter(highest, Call.I1)) return Call.Refuse(NoFreeNumbers(C));
  Call.I2 = Call.I3 = 0;
  return 1;
}

// ---- lists ---------------------------------------------------------------------

TListPredicate FieldList(TFunctionContext& C, const TListRequest& R) {
  const std::int32_t member = R.L1;
  // L3 a day, or a year (below 10000: the grower analysis asks for the
  // fields of a year): today in the current year, else its last day.
  std::int32_t day = R.L3 > 0 ? R.L3 : Today();
  if (R.L3 > 0 && R.L3 < 10000)
    day = R.L3 == YearOfDay(Today()) ? Today() : EncodeDayNumber(31, 12, R.L3);
  if (R.ViewNo == FeltView::Lookup) {
    const std::vector<std::string> p = BarFields(R.Filter, 3);
    const std::string main = p[1], sub = p[2];
    return [=](std::int32_t, std::string_view Data) {
      TFeltRecord f;
      return AsField(Data, f) && (member <= 0 || f.MedlemFp == member) &&
             CodeMatches(main, f.Hovedgruppe.get()) && CodeMatches(sub, f.Undergruppe.get()) &&
             InProductionOnDay(f, day);
    };
  }
  const std::vector<std::string> p = BarFields(R.Filter, 6);
  const std::string flags = p[0], main = p[1], sub = p[2], salesOrg = p[4], area = p[5];
  const bool organicOnly = Has(flags, 'E'), lastYear = Has(flags, 'L'), anyMember = Has(flags, 'X');
  const bool k = Has(flags, 'K'), i = Has(flags, 'I'), n = Has(flags, 'N');
  // Fields removed before this day are gone; "L" keeps last year's.
  const std::int32_t gone = lastYear ? EncodeDayNumber(1, 1, YearOfDay(day) - 1) : day;
  auto members = std::make_shared<TMembers>(C);
  return [=](std::int32_t, std::string_view Data) {
    TFeltRecord f;
    if (!AsField(Data, f)) return false;
    if (member > 0 && f.MedlemFp != member) return false;
    if (f.PlanteDato > day || (f.RyddaDato > 0 && f.RyddaDato < gone)) return false;
    if (organicOnly && !f.Okologisk) return false;
    if ((k || i || n) && !((k && f.AvlingBruk == FeltBruk::Konsum) ||
                           (i && f.AvlingBruk == FeltBruk::Industri) ||
                           (n && f.AvlingBruk == FeltBruk::IkkeHausta)))
      return false;
    if (!CodeMatches(main, f.Hovedgruppe.get()) || !CodeMatches(sub, f.Undergruppe.get()))
      return false;
    TMedlemRecord m;
    const bool found = members->Get(f.MedlemFp, m);
    if (!found) return anyMember && TrimText(salesOrg).empty() && TrimText(area).empty();
    return CodeMatches(salesOrg, m.SalgsOrg.get()) && CodeMatches(area, m.Omraade.get());
  };
}

TListPredicate PlotFieldList(TFunctionContext&, const TListRequest& R) {
  const std::int32_t plot = R.L1;
  return [=](std::int32_t, std::string_view Data) {
    TFeltRecord f;
    return AsField(Data, f) && plot > 0 && f.TeigFp == plot;
  };
}

// The member's varieties (or main groups) in production in the period.
bool CodesOfMember(TFunctionContext& C, const TListRequest& R, TBuiltList& List, bool Varieties) {
  // A grower's own login lists its own member's codes only.
  const std::int32_t last = R.RecMask, first = R.L1, member = ListMemberFor(C, R.L2);
  List.Columns = {Varieties ? ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Sort¦Variety¦¦")
                            : ViewColumn('S', 0, 30, 'A', 'S', 6, 12,
                                         "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦")};
  std::map<std::string, std::pair<std::string, std::int32_t>> codes;  // upper-case code
  ForEachField(C, [&](std::int32_t Fp, const TFeltRecord& f) {
    if (f.MedlemFp != member || !InProductionInPeriod(f, first, last)) return;
    if (Varieties && !CodeMatches(R.Filter, f.Hovedgruppe.get())) return;
    const std::string code = TrimText(Varieties ? f.Undergruppe.get() : f.Hovedgruppe.get());
    if (code.empty()) return;
    codes.emplace(UpperText(code), std::make_pair(code, Fp));
  });
  for (const auto& [key, value] : codes) {
    TBuiltListLine line;
    line.Cells = {value.first};
    line.Fp = value.second;
    List.Lines.push_back(std::move(line));
  }
  return true;
}

bool VarietyList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  return CodesOfMember(C, R, List, true);
}
bool MainGroupList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  return CodesOfMember(C, R, List, false);
}

std::string Number(double Value, int Decimals) {
  const double scale = std::pow(10.0, Decimals);
  const double v = std::round(Value * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, v);
  return buf;
}

// The crop per field of a year.
bool CropPerField(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  // A grower's own login: its own fields only, whatever member it names.
  const std::int32_t member = ListMemberFor(C, R.L1), first = R.L2, last = R.L3 > 0 ? R.L3 : R.L2;
  const std::vector<std::string> p = BarFields(R.Filter, 4);
  const std::string flags = p[0], salesOrg = p[1], main = p[2], sub = p[3];
  const bool k = Has(flags, 'K'), i = Has(flags, 'I');
  const bool conventional = Has(flags, 'S'), organic = Has(flags, 'E');
  List.Columns = {
      ViewColumn('L', 0, 4, 'J', 'S', 4, 7, "¦Nr¦No¦¦"),
      ViewColumn('S', 0, 60, 'A', 'S', 10, 22, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', 0, 40, 'A', 'S', 8, 14, "¦Teig¦Plot¦¦"),
      ViewColumn('S', 0, 20, 'A', 'S', 8, 14, "¦Felt¦Field¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 10, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 4, 10, "¦Sort¦Variety¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 6, "¦Planteår¦Planted¦Planteår¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 7, "¦Antall¦Trees¦Antal¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 8, "¦Areal¦Area¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 9, "Kg"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 8, "¦Kg/Da¦Kg/Da¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 9, "Kr"),
      ViewColumn('F', 0, 8, 'J', 'S', 4, 8, "¦Kr/Da¦Kr/Da¦¦"),
  };
  // The kg of each field: a delivery's kg shared among the fields it names
  // by their crates (evenly when none are given).
  std::map<std::int32_t, double> kg;
  const std::int32_t deliveries = C.TableNumber("Levering");
  if (deliveries > 0) {
    C.ForEachRecord(deliveries, [&](std::int32_t Fp, std::string_view Data) {
      if (!IsActiveRecord(Data) || !C.MayRead(deliveries, Fp, Data)) return true;
      const TLeveringRecord l = RecordAs<TLeveringRecord>(Data);
      const std::int32_t day = static_cast<std::int32_t>(std::floor(l.LeveringsDato));
      if (day < first || day > last) return true;
      double crates = 0;
      int named = 0;
      for (const auto& r : l.FeltRad)
        if (r.FeltFp > 0) {
          crates += r.Kasser;
          ++named;
        }
      for (const auto& r : l.FeltRad)
        if (r.FeltFp > 0)
          kg[r.FeltFp] += (l.KgVegd > 0 ? l.KgVegd : l.KgEstimert) *
                          (crates > 0 ? r.Kasser / crates : 1.0 / named);
      return true;
    });
  }
  TMembers members(C);
  ForEachField(C, [&](std::int32_t Fp, const TFeltRecord& f) {
    if (member != 0 && f.MedlemFp != member) return;
    if (!InProductionInPeriod(f, first, last)) return;
    if (!CodeMatches(main, f.Hovedgruppe.get()) || !CodeMatches(sub, f.Undergruppe.get())) return;
    if ((k || i) && !((k && f.AvlingBruk == FeltBruk::Konsum) ||
                      (i && f.AvlingBruk == FeltBruk::Industri)))
      return;
    if ((conventional || organic) && !((organic && f.Okologisk) || (conventional && !f.Okologisk)))
      return;
    TMedlemRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    const bool found = members.Get(f.MedlemFp, m);
    if (!TrimText(salesOrg).empty() && (!found || !CodeMatches(salesOrg, m.SalgsOrg.get()))) return;
    const double fieldKg = kg.count(Fp) ? kg[Fp] : 0.0;
    TBuiltListLine line;
    line.Fp = Fp;
    line.Cells = {std::to_string(found ? m.MedlemsNr : f.MedlemsNr),
                  found ? TrimText(m.EtterNavn.get() + " " + m.ForNavn.get()) : std::string(),
                  f.TeigNavn.get(),
                  f.FeltNavn.get(),
                  f.Hovedgruppe.get(),
                  f.Undergruppe.get(),
                  std::to_string(YearOfDay(f.PlanteDato)),
                  std::to_string(f.AntallTre),
                  Number(f.Areal, 2),
                  Number(fieldKg, 0),
                  Number(f.Areal > 0 ? fieldKg / f.Areal : 0.0, 0),
                  Number(0, 0),
                  Number(0, 0)};
    List.Lines.push_back(std::move(line));
  });
  return true;
}

}  // namespace

void RegisterFieldFunctions() {
  RegisterQueryFunction(kTable, FeltFn::NormalCrop, NormalCrop);
  RegisterQueryFunction(kTable, FeltFn::VarietyCrop, VarietyCrop);
  RegisterBufferFunction(kTable, FeltFn::YearForecast, YearForecast);
  RegisterQueryFunction(kTable, FeltFn::OrganicByVariety, OrganicByVariety);
  RegisterQueryFunction(kTable, FeltFn::Area, Area);
  RegisterQueryFunction(kTable, FeltFn::FieldArea, FieldArea);
  RegisterQueryFunction(kTable, FeltFn::Organic, Organic);
  RegisterQueryFunction(kTable, FeltFn::PeriodFigures, PeriodFigures);
  RegisterQueryFunction(kTable, FeltFn::NextFeltNr, NextFieldNumber);
  RegisterListFilter(kTable, FeltView::ListType, FieldList);
  RegisterListFilter(kTable, FeltView::FertiliserType, FieldList);
  RegisterListFilter(kTable, FeltView::PlotType, PlotFieldList);
  RegisterListBuilder(kTable, FeltView::VarietiesType, VarietyList, TListReach::OwnRecords);
  RegisterListBuilder(kTable, FeltView::MainGroupsType, MainGroupList, TListReach::OwnRecords);
  RegisterListBuilder("Medlem", FeltView::CropPerFieldType, CropPerField, TListReach::OwnRecords);
}

// ---- the views ---------------------------------------------------------------

void AddFieldViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kTable);
  if (!t) return;
  const auto col = [](char Source, std::int32_t Offset, std::int32_t Bytes, char Type, int Min,
                      int Width, const char* Title) {
    return ViewColumn(Source, Offset, Bytes, Type, 'S', Min, Width, Title);
  };
  const TViewField nr = col('L', offsetof(TFeltRecord, FeltNr), 4, 'J', 3, 5, "¦Nr¦No¦¦");
  const TViewField member =
      col('L', offsetof(TFeltRecord, MedlemsNr), 4, 'J', 4, 7, "¦Medlem¦Member¦¦");
  const TViewField plot = col('S', offsetof(TFeltRecord, TeigNavn), 40, 'A', 8, 16, "¦Teig¦Plot¦¦");
  const TViewField name =
      col('S', offsetof(TFeltRecord, FeltNavn), 20, 'A', 8, 14, "¦Felt¦Field¦¦");
  const TViewField main = col('S', offsetof(TFeltRecord, Hovedgruppe), 30, 'A', 4, 10,
                              "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦");
  const TViewField sub =
      col('S', offsetof(TFeltRecord, Undergruppe), 30, 'A', 4, 10, "¦Sort¦Variety¦¦");
  const TViewField stem =
      col('S', offsetof(TFeltRecord, Grunnstamme), 30, 'A', 4, 8, "¦Stamme¦Rootstock¦¦");
  const TViewField planted =
      col('N', offsetof(TFeltRecord, PlanteDato), 4, 'D', 8, 10, "¦Plantet¦Planted¦Planta¦¦");
  const TViewField removed =
      col('N', offsetof(TFeltRecord, RyddaDato), 4, 'D', 8, 10, "¦Rydda¦Removed¦¦");
  const TViewField trees =
      col('L', offsetof(TFeltRecord, AntallTre), 4, 'J', 4, 7, "¦Antall¦Trees¦Antal¦¦");
  const TViewField area = col('F', offsetof(TFeltRecord, Areal), 8, 'J', 4, 8, "¦Areal¦Area¦¦");
  const TViewField organic =
      col('B', offsetof(TFeltRecord, Okologisk), 1, 'I', 3, 4, "¦Øko¦Eco¦¦");
  const TViewField crop = col('L', offsetof(TFeltRecord, ForventetAvling), 4, 'J', 4, 7,
                              "¦Kg/Da¦Kg/Da¦¦");
  const TViewField confirmed = col('N', offsetof(TFeltRecord, BekreftetDato), 4, 'D', 8, 10,
                                   "¦Bekreftet¦Confirmed¦Bekrefta¦¦");
  TViewDef office = StandardView(
      {member, nr, plot, name, main, sub, stem, planted, removed, trees, area, organic, crop,
       confirmed});
  office.Name = "¦Felt¦Fields¦¦";
  TViewDef own = StandardView(
      {nr, plot, name, main, sub, stem, planted, removed, trees, area, organic, crop, confirmed});
  own.Name = "¦Mine felt¦My fields¦¦";
  TViewDef lookup = StandardView({name, plot, sub, planted, area}, false);
  lookup.Number = FeltView::Lookup;
  // View 11: the grower analysis's pick list of a producer's fields (its
  // first, fourth and seventh cells: field, variety, field number).
  TViewDef pick = StandardView({name, plot, main, sub, planted, area, nr});
  pick.Number = 11;
  pick.Name = "¦Velg felt¦Choose fields¦Vel felt¦¦";
  t->Views = {std::move(office), std::move(own), std::move(lookup), std::move(pick)};
}
