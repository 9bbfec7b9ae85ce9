// The stand-in's server functions and list views of the quotas and the
// production plan:
//
//   "Kvote" list view type 1002: the quotas of a year, filter text sales
//     organisation "|" main group "|" variety (blank parts match all), L1
//     the year (0: all), L3 the producer's record number (0: all).
//   "Kvote" 2001 (query): the quota of a key, main group, variety, year and
//     producer (see products/KvoteRecord.h). A quota matches when its year
//     and producer are the ones asked for and its main group and variety
//     are the same codes (ignoring case and surrounding blanks). The key
//     names who made the quota: "ZADO" matches the quotas the production
//     plan wrote (their information text begins "Generert vha ZADO"), any
//     other key every quota.
//   "Kvote" 2002 (query): the varieties of a producer's fields of a main
//     group that stand in a period.
//   "Kvote" 2003 (buffer): the kg delivered per ISO week of a year.
//   "Kvote" 2004 (buffer): the yearly forecast of a producer's variety: the
//     average of the producer's yearly delivered kg in the four years before
//     the current one (the client's current year, the text's fifth part;
//     years without deliveries counted as well), the same figure for every
//     year asked.
//
// A member's own login sees and writes the quotas of its member only (the
// rights table's row of "Kvote", Rights.cpp), and
// asks the delivery figures of its member or of all producers together.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "deliveries/records/LeveringRecord.h"
#include "fields/records/FeltRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "products/records/KvoteRecord.h"
#include "shell/records/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kTable = "Kvote";
// The information text the production plan gives the quotas it writes.
constexpr const char* kZadoInfo = "Generert vha ZADO";
constexpr int kMaxForecastYears = 10;

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagActive) != 0;
}

bool SameCode(const std::string& A, const std::string& B) {
  return UpperText(TrimText(A)) == UpperText(TrimText(B));
}

// A blank code asked for matches every code.
bool CodeMatches(const std::string& Asked, const std::string& Stored) {
  return TrimText(Asked).empty() || SameCode(Asked, Stored);
}

std::vector<std::string> SplitBar(const std::string& Text, std::size_t Parts) {
  std::vector<std::string> out(1);
  for (char ch : Text) {
    if (ch == '|')
      out.emplace_back();
    else
      out.back() += ch;
  }
  if (out.size() < Parts) out.resize(Parts);
  return out;
}

TKvoteRecord QuotaOf(std::string_view Data) {
  TKvoteRecord r{};
  std::memcpy(&r, Data.data(), std::min(Data.size(), sizeof r));
  return r;
}

// The member a member's own login is tied to; 0 for every other login, -1
// for a member login without a member.
std::int32_t OwnMember(TFunctionContext& c) {
  std::string user;
  if (!c.UserRecord(user) || user.size() < sizeof(TUserRecord)) return 0;
  TUserRecord u;
  std::memcpy(&u, user.data(), sizeof u);
  if (u.LoginKind != LoginKindMember) return 0;
  return u.LoginMemberRecNo > 0 ? u.LoginMemberRecNo : -1;
}

TListPredicate QuotaList(TFunctionContext&, const TListRequest& Request) {
  const std::vector<std::string> parts = SplitBar(Request.Filter, 3);
  const std::int32_t year = Request.L1, producer = Request.L3;
  return [parts, year, producer](std::int32_t, std::string_view Data) {
    if (Data.size() < sizeof(TKvoteRecord)) return false;
    const TKvoteRecord r = QuotaOf(Data);
    if (year > 0 && r.Year != year) return false;
    if (producer > 0 && r.MedlemFp != producer) return false;
    return CodeMatches(parts[0], r.SalgsOrg.get()) && CodeMatches(parts[1], r.Hovedgruppe.get()) &&
           CodeMatches(parts[2], r.Undergruppe.get());
  };
}

std::int32_t FindQuota(TFunctionContext& c, TQueryCall& call) {
  const std::vector<std::string> parts = SplitBar(call.S1, 3);
  const std::string key = UpperText(TrimText(parts[0]));
  const std::int32_t year = call.I1, producer = call.I2;
  const std::int32_t own = OwnMember(c);
  if (own != 0 && own != producer) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  std::int32_t found = 0;
  c.ForEachRecord(c.TableNumber(kTable), [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TKvoteRecord)) return true;
    const TKvoteRecord r = QuotaOf(data);
    if (r.Year != year || r.MedlemFp != producer) return true;
    if (!SameCode(parts[1], r.Hovedgruppe.get()) || !SameCode(parts[2], r.Undergruppe.get()))
      return true;
    if (key == "ZADO" && r.Info.get().rfind(kZadoInfo, 0) != 0) return true;
    found = fp;
    return false;
  });
  call.I2 = found;
  return 1;
}

std::int32_t PlanVarieties(TFunctionContext& c, TQueryCall& call) {
  const std::string mainGroup = TrimText(call.S1);
  const std::int32_t producer = call.I1, first = call.I2, last = call.I3;
  const std::int32_t own = OwnMember(c);
  if (own != 0 && own != producer) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  std::vector<std::string> varieties;
  std::set<std::string> seen;
  c.ForEachRecord(c.TableNumber("Felt"), [&](std::int32_t, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TFeltRecord)) return true;
    TFeltRecord f;
    std::memcpy(&f, data.data(), sizeof f);
    if (f.MedlemFp != producer || !SameCode(mainGroup, f.Hovedgruppe.get())) return true;
    // Planted by the end of the period, not removed before its start.
    if (last > 0 && f.PlanteDato > last) return true;
    if (first > 0 && f.RyddaDato > 0 && f.RyddaDato < first) return true;
    const std::string variety = TrimText(f.Undergruppe.get());
    if (variety.empty() || !seen.insert(UpperText(variety)).second) return true;
    varieties.push_back(variety);
    return true;
  });
  std::sort(varieties.begin(), varieties.end());
  call.S1.clear();
  for (const std::string& v : varieties) call.S1 += (call.S1.empty() ? "" : "|") + v;
  call.I1 = static_cast<std::int32_t>(varieties.size());
  call.I2 = call.I3 = 0;
  return 1;
}

// What the delivery figures are asked for: text kind letter "|" sales
// organisation "|" main group "|" variety.
struct TCurveFilter {
  bool Organic = false;
  std::string SalesOrg, MainGroup, Variety;
};

TCurveFilter CurveFilterOf(const std::string& Text) {
  const std::vector<std::string> parts = SplitBar(Text, 4);
  TCurveFilter f;
  // "Ø" (organic) or "K" (conventional).
  f.Organic = TrimText(parts[0]) == "Ø" || UpperText(TrimText(parts[0])) == "E";
  f.SalesOrg = TrimText(parts[1]);
  f.MainGroup = TrimText(parts[2]);
  f.Variety = TrimText(parts[3]);
  return f;
}

// Visits the deliveries of the filter (producer 0: every producer's) with
// their kg: weighed, else estimated.
template <class TVisit>
void ForEachPlanDelivery(TFunctionContext& c, const TCurveFilter& Filter, std::int32_t Producer,
                         TVisit Visit) {
  c.ForEachRecord(c.TableNumber("Levering"), [&](std::int32_t, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TLeveringRecord)) return true;
    TLeveringRecord l;
    std::memcpy(&l, data.data(), sizeof l);
    if (Producer > 0 && l.MedlemFp != Producer) return true;
    if ((l.Okologisk != 0) != Filter.Organic) return true;
    if (!CodeMatches(Filter.SalesOrg, l.SalgsOrg.get())) return true;
    if (!SameCode(Filter.MainGroup, l.Hovedgruppe.get()) ||
        !SameCode(Filter.Variety, l.Undergruppe.get()))
      return true;
    if (l.LeveringsDato <= 0) return true;
    Visit(l, l.KgVegd > 0 ? l.KgVegd : l.KgEstimert);
    return true;
  });
}

// The ISO year and week of a date.
void IsoYearWeek(double Date, int& Year, int& Week) {
  Week = WeekNumberOf(Date);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Date, y, m, d);
  Year = y;
  if (m == 1 && Week >= 52) Year = y - 1;
  if (m == 12 && Week == 1) Year = y + 1;
}

bool MayAskProducer(TFunctionContext& c, std::int32_t Producer) {
  const std::int32_t own = OwnMember(c);
  return own == 0 || Producer == 0 || Producer == own;
}

std::int32_t DeliveryCurve(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != KvoteWeeks * sizeof(std::int32_t))
    return call.Refuse(c.Lan("¦Ugyldig forespørsel¦Invalid request¦¦"));
  if (!MayAskProducer(c, call.I2)) return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  const TCurveFilter filter = CurveFilterOf(call.Text);
  double kg[KvoteWeeks] = {};
  ForEachPlanDelivery(c, filter, call.I2, [&](const TLeveringRecord& l, double Kg) {
    int year = 0, week = 0;
    IsoYearWeek(l.LeveringsDato, year, week);
    if (year == call.I1 && week >= 1 && week <= KvoteWeeks) kg[week - 1] += Kg;
  });
  std::int32_t out[KvoteWeeks];
  for (int w = 0; w < KvoteWeeks; ++w) out[w] = static_cast<std::int32_t>(std::llround(kg[w]));
  std::memcpy(call.Buffer.data(), out, sizeof out);
  return 1;
}

std::int32_t YearForecast(TFunctionContext& c, TBufferCall& call) {
  const std::int32_t years = call.I2;
  if (years < 1 || years > kMaxForecastYears ||
      call.Buffer.size() != static_cast<std::size_t>(years) * sizeof(std::int32_t))
    return call.Refuse(c.Lan("¦Ugyldig forespørsel¦Invalid request¦¦"));
  if (call.I1 <= 0 || !MayAskProducer(c, call.I1))
    return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦¦"));
  const TCurveFilter filter = CurveFilterOf(call.Text);
  int thisYear = 0, m = 0, d = 0;
  DecodeDateValue(NowDateTime(), thisYear, m, d);
  std::int32_t asked = 0;
  const std::vector<std::string> parts = SplitBar(call.Text, 5);
  if (ParseIntText(TrimText(parts[4]), asked) && asked > 1900 && asked < 3000) thisYear = asked;
  double total = 0;
  ForEachPlanDelivery(c, filter, call.I1, [&](const TLeveringRecord& l, double Kg) {
    int y = 0, mm = 0, dd = 0;
    DecodeDateValue(l.LeveringsDato, y, mm, dd);
    if (y >= thisYear - 4 && y <= thisYear - 1) total += Kg;
  });
  const auto figure = static_cast<std::int32_t>(std::llround(total / 4.0));
  std::vector<std::int32_t> out(static_cast<std::size_t>(years), figure);
  std::memcpy(call.Buffer.data(), out.data(), call.Buffer.size());
  return 1;
}

}  // namespace

void RegisterQuotaFunctions() {
  RegisterListFilter(kTable, KvoteView::OverviewType, QuotaList);
  RegisterQueryFunction(kTable, KvoteFn::FindQuota, FindQuota);
  RegisterQueryFunction(kTable, KvoteFn::PlanVarieties, PlanVarieties);
  RegisterBufferFunction(kTable, KvoteFn::DeliveryCurve, DeliveryCurve);
  RegisterBufferFunction(kTable, KvoteFn::YearForecast, YearForecast);
}

void AddQuotaViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kTable);
  if (!t) return;
  using R = TKvoteRecord;
  auto text = [](std::size_t Offset, int Bytes, int Width, const char* Title) {
    return ViewColumn('S', static_cast<std::int32_t>(Offset), Bytes, 'A', 'S', 4, Width, Title);
  };
  auto number = [](std::size_t Offset, int Width, const char* Title) {
    return ViewColumn('L', static_cast<std::int32_t>(Offset), 4, 'J', 'S', 3, Width, Title);
  };
  TViewDef quotas = StandardView({
      number(offsetof(R, Year), 5, "¦År¦Year¦År¦¦"),
      number(offsetof(R, MedlemsNr), 6, "¦Nr¦No¦Nr¦¦"),
      text(offsetof(R, Navn), 60, 24, "¦Produsent¦Producer¦Produsent¦¦"),
      text(offsetof(R, SalgsOrg), 30, 8, "¦Salgs.Org¦Sales org.¦Salgs.Org¦¦"),
      text(offsetof(R, Hovedgruppe), 30, 10, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      text(offsetof(R, Undergruppe), 30, 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
      number(offsetof(R, Volum), 9, "¦Volum¦Volume¦¦"),
      text(offsetof(R, Info), 100, 30, "Info"),
  });
  quotas.Name = "¦Kvoter¦Quotas¦Kvoter¦¦";
  t->Views = {quotas};
}
