// The stand-in's forecast corrections (table "ProdKorr") and the corrected
// forecast of the fields.
//
// A correction weights the forecast of one year for one area (the growers'
// area, category "MG"), fruit kind and variety: +10 means 10 % more kg,
// -100 none at all. Areas and groups compare trimmed, without case and by
// their first 12 characters (what the client sends).
//
// Functions of "ProdKorr" (request 55):
//   2001 I1 year, I2 correction in percent, I3 the day the line showed,
//        S1 area, S2 fruit kind, S3 variety: stores the correction, stamped
//        today (replacing the one of the same year, area and groups) -> I1
//        its record number. Refused for a
//        year outside 2000-2200, a correction outside -100 … 1000 or a
//        blank area or fruit kind. The rights table lets only office users
//        of level 4 with the access area "Korrigering Prognose" run it.
// Lists:
//   "ProdKorr" 1002 (L3 the year; filter "area|fruit kind", blank: all):
//        one line per area, fruit kind and variety with fields in
//        production that year or a stored correction: year, area, fruit
//        kind, variety, forecast kg, correction in percent (editable),
//        the day it was stored. The line's record number is the stored
//        correction's (0 when none is stored).
//   "Felt" 1004 (L3 the year; filter "sales organisation|fruit kind"):
//        the corrected forecast, one line per area and variety: area,
//        fruit kind, variety, fields, decares, forecast kg, correction in
//        percent, corrected kg, corrected kg per decare.
// Both count only the fields the session may read: a grower's own login
// sees its own fields' figures.

#include "standin/ProdKorrFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/ProdKorrRecord.h"
#include "records/members/MedlemRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kTable = "ProdKorr";
constexpr const char* kFields = "Felt";
constexpr std::int32_t kFirstYear = 2000;
constexpr std::int32_t kLastYear = 2200;

// An area or group as corrections compare it.
std::string Key(const std::string& Code) { return Utf8Left(CodeKey(Code), ProdKorrKeyChars); }

std::string KeyOf(const std::string& Area, const std::string& Main, const std::string& Sub) {
  return Key(Area) + "|" + Key(Main) + "|" + Key(Sub);
}

std::int32_t YearOfDay(double Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

bool InProductionInYear(const TFeltRecord& F, std::int32_t Year) {
  if (YearOfDay(F.PlanteDato) > Year) return false;
  if (F.GyldigFra > 0 && YearOfDay(F.GyldigFra) > Year) return false;
  return F.RyddaDato <= 0 || YearOfDay(F.RyddaDato) >= Year;
}

// A blank wanted code matches any.
bool Matches(const std::string& Wanted, const std::string& Value) {
  const std::string w = Key(Wanted);
  return w.empty() || w == Key(Value);
}

std::string Whole(double Value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::round(Value));
  return buf;
}

std::string Decimals2(double Value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", std::round(Value * 100) / 100);
  return buf;
}

// The growers' area and sales organisation, each member read once.
class TGrowers {
 public:
  explicit TGrowers(TFunctionContext& C) : c_(C), table_(C.TableNumber("Medlem")) {}
  // False when the member is missing or deleted.
  bool Get(std::int32_t Fp, std::string& Area, std::string& SalesOrg) {
    auto it = cache_.find(Fp);
    if (it == cache_.end()) {
      std::string data;
      std::tuple<bool, std::string, std::string> v{false, {}, {}};
      if (Fp > 0 && table_ > 0 && c_.ReadRecord(table_, Fp, data) && IsActiveRecord(data)) {
        const TMedlemRecord m = RecordAs<TMedlemRecord>(data);
        v = {true, m.Omraade.get(), m.SalgsOrg.get()};
      }
      it = cache_.emplace(Fp, v).first;
    }
    Area = std::get<1>(it->second);
    SalesOrg = std::get<2>(it->second);
    return std::get<0>(it->second);
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, std::tuple<bool, std::string, std::string>> cache_;
};

// The stored corrections of a year: by key, the record number and record.
std::map<std::string, std::pair<std::int32_t, TProdKorrRecord>> CorrectionsOf(
    TFunctionContext& C, std::int32_t Year) {
  std::map<std::string, std::pair<std::int32_t, TProdKorrRecord>> out;
  const std::int32_t table = C.TableNumber(kTable);
  if (table <= 0) return out;
  C.ForEachRecordWhere(table, table_index::CorrectionYear, TIndexRange::Equal(Year),
                       [&](std::int32_t Fp, std::string_view Data) {
                         if (!IsActiveRecord(Data)) return true;
                         const TProdKorrRecord r = RecordAs<TProdKorrRecord>(Data);
                         if (r.Aar != Year) return true;
                         out[KeyOf(r.Omraade.get(), r.Hovedgruppe.get(), r.Undergruppe.get())] = {
                             Fp, r};
                         return true;
                       });
  return out;
}

// The forecast of one area, fruit kind and variety in a year.
struct TForecastLine {
  std::string Area, Main, Sub;  // as the first field or correction names them
  std::int32_t Fields = 0;
  double Decares = 0;
  double Kg = 0;
};

// The fields the session may read in production in Year whose grower's
// sales organisation and area and whose fruit kind match, summed by area,
// fruit kind and variety.
std::map<std::string, TForecastLine> ForecastOf(TFunctionContext& C, std::int32_t Year,
                                                const std::string& SalesOrg,
                                                const std::string& Area,
                                                const std::string& Main) {
  std::map<std::string, TForecastLine> out;
  const std::int32_t table = C.TableNumber(kFields);
  if (table <= 0) return out;
  TGrowers growers(C);
  C.ForEachRecord(table, [&](std::int32_t Fp, std::string_view Data) {
    if (!IsActiveRecord(Data) || Data.size() < sizeof(TFeltRecord) || !C.MayRead(table, Fp, Data))
      return true;
    const TFeltRecord f = RecordAs<TFeltRecord>(Data);
    if (!InProductionInYear(f, Year) || !Matches(Main, f.Hovedgruppe.get())) return true;
    std::string area, salesOrg;
    growers.Get(f.MedlemFp, area, salesOrg);
    if (!Matches(Area, area) || !Matches(SalesOrg, salesOrg)) return true;
    const std::string key = KeyOf(area, f.Hovedgruppe.get(), f.Undergruppe.get());
    TForecastLine& line = out[key];
    if (line.Fields == 0) {
      line.Area = TrimText(area);
      line.Main = TrimText(f.Hovedgruppe.get());
      line.Sub = TrimText(f.Undergruppe.get());
    }
    ++line.Fields;
    line.Decares += f.Areal;
    line.Kg += f.Areal * f.ForventetAvling;
    return true;
  });
  return out;
}

// ---- function 2001 ----------------------------------------------------------

std::int32_t StoreCorrection(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t year = Call.I1, percent = Call.I2;
  const std::string area = Key(Call.S1), main = Key(Call.S2), sub = Key(Call.S3);
  if (year < kFirstYear || year > kLastYear)
    return Call.Refuse(C.Lan("¦Ugyldig år¦Invalid year¦Ugyldig år¦¦"));
  if (percent < ProdKorrMinPercent || percent > ProdKorrMaxPercent)
    return Call.Refuse(C.Lan("¦Korreksjonen må være mellom -100 og 1000 prosent¦"
                             "The correction must be between -100 and 1000 percent¦"
                             "Korreksjonen må vere mellom -100 og 1000 prosent¦¦"));
  if (area.empty() || main.empty())
    return Call.Refuse(C.Lan("¦Område og fruktgruppe må fylles ut¦Area and fruit group are needed¦"
                             "Område og fruktgruppe må fyllast ut¦¦"));
  const std::int32_t table = C.TableNumber(kTable);
  if (table <= 0) return Call.Refuse("No table ProdKorr");
  const auto stored = CorrectionsOf(C, year);
  const auto it = stored.find(KeyOf(area, main, sub));
  TProdKorrRecord r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  std::int32_t fp = 0;
  if (it != stored.end()) {
    fp = it->second.first;
    r = it->second.second;
  }
  r.Header.Flags = kFlagActive;
  r.Header.ChangeDate = TodayDayNumber();
  r.Header.ChangedBy.set(Utf8Left(C.UserName(), 16));
  r.Aar = year;
  r.Omraade.set(area);
  r.Hovedgruppe.set(main);
  r.Undergruppe.set(sub);
  r.Korreksjon = percent;
  // Stamped today, as the client's date cell shows it after a store (I3,
  // the day the line showed before, is not kept).
  r.Dato = static_cast<std::int32_t>(TodayDayNumber());
  const std::int32_t saved = C.StoreRecord(table, fp, RecordBytes(r));
  if (saved <= 0)
    return Call.Refuse(C.Lan("¦Korreksjonen ble ikke lagret¦The correction was not saved¦"
                             "Korreksjonen vart ikkje lagra¦¦"));
  Call.I1 = saved;
  Call.I2 = Call.I3 = 0;
  Call.S1.clear();
  Call.S2.clear();
  Call.S3.clear();
  return 1;
}

// ---- lists --------------------------------------------------------------------

std::int32_t ListYear(const TListRequest& R) {
  return R.L3 >= kFirstYear && R.L3 <= kLastYear ? R.L3 : YearOfDay(TodayDayNumber());
}

bool CorrectionList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  const std::int32_t year = ListYear(R);
  const std::vector<std::string> p = BarFields(R.Filter, 2);
  const std::string area = p[0], main = p[1];
  TViewField percent =
      ViewColumn('L', 0, 4, 'I', 'S', 4, 8, "¦Korreksjon %¦Correction %¦Korreksjon %¦¦");
  percent.Editable = true;
  List.Columns = {
      ViewColumn('L', 0, 4, 'J', 'S', 4, 5, "¦År¦Year¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Område¦Area¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Undergruppe¦Sub Group¦¦"),
      ViewColumn('F', 0, 8, 'I', 'S', 6, 10, "¦Prognose kg¦Forecast kg¦¦"),
      percent,
      ViewColumn('N', 0, 4, 'D', 'F', 10, 10, "¦Dato¦Date¦¦"),
  };
  std::map<std::string, TForecastLine> lines = ForecastOf(C, year, "", area, main);
  const auto stored = CorrectionsOf(C, year);
  for (const auto& [key, s] : stored) {
    const TProdKorrRecord& r = s.second;
    if (!Matches(area, r.Omraade.get()) || !Matches(main, r.Hovedgruppe.get())) continue;
    TForecastLine& line = lines[key];
    if (line.Fields == 0 && line.Area.empty()) {
      line.Area = r.Omraade.get();
      line.Main = r.Hovedgruppe.get();
      line.Sub = r.Undergruppe.get();
    }
  }
  for (const auto& [key, line] : lines) {
    const auto s = stored.find(key);
    TBuiltListLine out;
    out.Fp = s == stored.end() ? 0 : s->second.first;
    const std::int32_t korr = s == stored.end() ? 0 : s->second.second.Korreksjon;
    const std::int32_t day = s == stored.end() ? 0 : s->second.second.Dato;
    out.Cells = {std::to_string(year), line.Area, line.Main, line.Sub, Whole(line.Kg),
                 std::to_string(korr), day > 0 ? DateText(true, true, day) : std::string()};
    List.Lines.push_back(std::move(out));
  }
  return true;
}

bool CorrectedForecastList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  const std::int32_t year = ListYear(R);
  const std::vector<std::string> p = BarFields(R.Filter, 2);
  const std::string salesOrg = p[0], main = p[1];
  List.Columns = {
      ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Område¦Area¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"),
      ViewColumn('S', 0, 30, 'A', 'S', 6, 12, "¦Sort¦Variety¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 6, "¦Felt¦Fields¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 5, 8, "¦Dekar¦Decares¦Dekar¦¦"),
      ViewColumn('F', 0, 8, 'I', 'S', 6, 10, "¦Prognose kg¦Forecast kg¦¦"),
      ViewColumn('L', 0, 4, 'J', 'S', 4, 8, "¦Korreksjon %¦Correction %¦Korreksjon %¦¦"),
      ViewColumn('F', 0, 8, 'I', 'S', 6, 10, "¦Korrigert kg¦Corrected kg¦¦"),
      ViewColumn('F', 0, 8, 'J', 'S', 5, 8, "¦Kg/Da¦Kg/Da¦¦"),
  };
  const std::map<std::string, TForecastLine> lines = ForecastOf(C, year, salesOrg, "", main);
  const auto stored = CorrectionsOf(C, year);
  for (const auto& [key, line] : lines) {
    const auto s = stored.find(key);
    const std::int32_t korr = s == stored.end() ? 0 : s->second.second.Korreksjon;
    const double corrected = line.Kg * (1.0 + korr / 100.0);
    TBuiltListLine out;
    out.Cells = {line.Area,
                 line.Main,
                 line.Sub,
                 std::to_string(line.Fields),
                 Decimals2(line.Decares),
                 Whole(line.Kg),
                 std::to_string(korr),
                 Whole(corrected),
                 Whole(line.Decares > 0 ? corrected / line.Decares : 0.0)};
    List.Lines.push_back(std::move(out));
  }
  return true;
}

}  // namespace

// ---- the forecast's corrections ------------------------------------------------

TForecastCorrections::TForecastCorrections(TFunctionContext& C, const std::string& Flags,
                                           std::int32_t FirstYear)
    : c_(C) {
  const char digit = Flags.empty() ? '1' : Flags[0];
  if (digit != '2' && digit != '3') return;
  active_ = true;
  firstYearOnly_ = digit == '2';
  for (const auto& [key, s] : CorrectionsOf(C, FirstYear)) percent_[key] = s.second.Korreksjon;
  if (percent_.empty()) active_ = false;
}

double TForecastCorrections::Weight(const TFeltRecord& F, std::int32_t Element) {
  if (!active_ || (firstYearOnly_ && Element != 0)) return 1.0;
  auto a = areas_.find(F.MedlemFp);
  if (a == areas_.end()) {
    std::string area;
    const std::int32_t table = c_.TableNumber("Medlem");
    std::string data;
    if (F.MedlemFp > 0 && table > 0 && c_.ReadRecord(table, F.MedlemFp, data) &&
        IsActiveRecord(data))
      area = RecordAs<TMedlemRecord>(data).Omraade.get();
    a = areas_.emplace(F.MedlemFp, area).first;
  }
  const auto p = percent_.find(KeyOf(a->second, F.Hovedgruppe.get(), F.Undergruppe.get()));
  return p == percent_.end() ? 1.0 : 1.0 + p->second / 100.0;
}

void RegisterProdKorrFunctions() {
  RegisterQueryFunction(kTable, ProdKorrFn::Store, StoreCorrection);
  RegisterListBuilder(kTable, ProdKorrView::ListType, CorrectionList, TListReach::OwnRecords);
  RegisterListBuilder(kFields, ProdKorrView::ForecastType, CorrectedForecastList,
                      TListReach::OwnRecords);
}
