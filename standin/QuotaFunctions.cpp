// The stand-in's server functions and list views of the quotas (what the
// production plan asks is in ProdPlanFunctions.cpp):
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
//
// A member's own login sees and writes the quotas of its member only (the
// rights table's row of "Kvote", Rights.cpp).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/products/KvoteRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kTable = "Kvote";
// The information text the production plan gives the quotas it writes.
constexpr const char* kZadoInfo = "Generert vha ZADO";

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

std::vector<std::string> SplitBar(const std::string& Text, std::size_t Parts) { return SeparatedFields(Text, '|', Parts); }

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

}  // namespace

void RegisterQuotaFunctions() {
  RegisterListFilter(kTable, KvoteView::OverviewType, QuotaList);
  RegisterQueryFunction(kTable, KvoteFn::FindQuota, FindQuota);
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
