// The stand-in's answers to the production plan to the buyer:
//
//   "Levering" list view type 1018 (view 1001): one year's delivered kg per
//     ISO week of a producer (or of every producer together), one line a
//     week (records/products/ZadoProdPlanLists.h).
//   "Kvote" 2005: the packing-house name; 2006: the plan-service password;
//     2007: a new plan-service password.
//
// The field lists the plan asks (varieties and main groups of a member's
// fields) and the field forecast are the field functions' (FieldFunctions).
//
// The plan-service password is a server-side system setting (the value
// "ZadoPlanPassword"). It goes only to the logins that send a plan: staff,
// and a member's own login asking for its own member. It is never written
// to the log.
//
// The weekly list is worked out for a grower's own login as well, since the
// grower builds its own plan: it gets the weeks of its own member with the
// office's columns; a request naming another member gets no line. The curve
// of every producer together (the plan's fallback for a grower with little
// history of its own) reaches a grower's login only as sums: a week shows
// its kg only when at least two producers besides the grower's own member
// delivered in it, so that no other grower's week can be worked out from
// it by taking away one's own deliveries.

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/products/ZadoProdPlanLists.h"
#include "records/shell/MyUser.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/Passwords.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kPlanPasswordValue = "ZadoPlanPassword";
// Access area "System oppsett".
constexpr int kPlanSetupArea = 43;

bool ProdPlanSessionUser(TFunctionContext& c, TUserRecord& u) {
  std::string rec;
  if (!c.UserRecord(rec) || rec.size() < sizeof u) return false;
  std::memcpy(&u, rec.data(), sizeof u);
  return true;
}

// How many producers besides a grower's own member must have delivered in
// a week before the week's sum of every producer reaches the grower's login.
constexpr std::size_t kPlanOtherProducersPerWeek = 2;

// The ISO year and week of a date.
void ProdPlanIsoWeek(double Date, int& Year, int& Week) {
  Week = WeekNumberOf(Date);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Date, y, m, d);
  Year = y;
  if (m == 1 && Week >= 52) Year = y - 1;
  if (m == 12 && Week == 1) Year = y + 1;
}

bool ProdPlanCodeIs(const std::string& Asked, const std::string& Stored) {
  return CodeKey(Asked) == CodeKey(Stored);
}

// "Levering" 1018: the weeks of one year.
bool ProdPlanDeliveryWeeks(TFunctionContext& c, const TListRequest& R, TBuiltList& List) {
  const std::vector<std::string> p = BarFields(R.Filter, 5);
  const std::string kind = TrimText(p[0]);
  const bool organic = kind == "Ø" || CodeKey(kind) == "E";
  const std::string salesOrg = p[1], main = p[2], variety = p[3];
  const std::int32_t year = R.L1, producer = R.L2;
  List.Columns = {ViewColumn('L', 0, 4, 'J', 'S', 8, 10, "¦Kg¦Kg¦¦")};
  // 0 for an office login (any producer); a grower's own member; -1 for a
  // login that owns no member's lines.
  const std::int32_t own = ListOwnMember(c);
  if (own < 0 || (own > 0 && producer > 0 && producer != own)) return true;
  const bool everyProducer = producer <= 0;
  double kg[ZadoPlanView::Weeks] = {};
  // The producers of each week other than the grower's own (a grower's
  // login asking every producer's sums).
  const bool countOthers = own > 0 && everyProducer;
  std::vector<std::set<std::int32_t>> others(countOthers ? ZadoPlanView::Weeks : 0);
  const std::int32_t table = c.TableNumber("Levering");
  if (table > 0 && !CodeKey(main).empty() && !CodeKey(variety).empty()) {
    c.ForEachRecord(table, [&](std::int32_t, std::string_view Data) {
      if (Data.size() < sizeof(TLeveringRecord) ||
          (static_cast<std::uint8_t>(Data[0]) & kFlagActive) == 0)
        return true;
      TLeveringRecord l;
      std::memcpy(&l, Data.data(), sizeof l);
      if (!everyProducer && l.MedlemFp != producer) return true;
      if ((l.Okologisk != 0) != organic || l.LeveringsDato <= 0) return true;
      if (!CodeKey(salesOrg).empty() && !ProdPlanCodeIs(salesOrg, l.SalgsOrg.get())) return true;
      if (!ProdPlanCodeIs(main, l.Hovedgruppe.get()) || !ProdPlanCodeIs(variety, l.Undergruppe.get()))
        return true;
      int y = 0, w = 0;
      ProdPlanIsoWeek(l.LeveringsDato, y, w);
      if (y != year || w < 1 || w > ZadoPlanView::Weeks) return true;
      kg[w - 1] += l.KgVegd > 0 ? l.KgVegd : l.KgEstimert;
      if (countOthers && l.MedlemFp != own) others[w - 1].insert(l.MedlemFp);
      return true;
    });
  }
  for (int w = 0; w < ZadoPlanView::Weeks; ++w) {
    if (countOthers && others[w].size() < kPlanOtherProducersPerWeek) kg[w] = 0;
    TBuiltListLine line;
    line.Cells = {std::to_string(std::llround(kg[w]))};
    line.Fp = w + 1;
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The system settings record as stored; all zero when there is none.
TSystemConfigRecord ProdPlanStoredSettings(TFunctionContext& c) {
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  std::string bytes;
  if (BytesOfHex(c.Value("SystemConfig", ""), bytes) && bytes.size() == sizeof r)
    std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

std::int32_t ProdPlanPackingHouse(TFunctionContext& c, TQueryCall& call) {
  const TSystemConfigRecord r = ProdPlanStoredSettings(c);
  call.I1 = call.I2 = call.I3 = 0;
  call.S1 = TrimText(r.Name.get());
  call.S2.clear();
  call.S3.clear();
  return 1;
}

std::int32_t ProdPlanGivePassword(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t member = call.I1;
  TUserRecord u;
  const bool known = ProdPlanSessionUser(c, u);
  const bool staff = known && IsStaffUser(u);
  const bool ownPlan = known && u.LoginKind == LoginKindMember && u.LoginMemberRecNo > 0 &&
                       member == u.LoginMemberRecNo;
  if (!staff && !ownPlan) {
    c.Log("production plan: password refused to " + c.UserCode() + " for member " +
          std::to_string(member));
    return call.Refuse(c.Lan("¦Ingen tilgang¦No access¦Ingen tilgang¦¦"));
  }
  call.S1 = c.Value(kPlanPasswordValue, "");
  call.S2.clear();
  call.S3.clear();
  call.I1 = 1;
  call.I2 = call.I3 = 0;
  return 1;
}

std::int32_t ProdPlanStorePassword(TFunctionContext& c, TQueryCall& call) {
  TUserRecord u;
  if (!ProdPlanSessionUser(c, u) || !IsStaffUser(u) || !c.Rights().HasArea(kPlanSetupArea))
    return call.Refuse(c.Denied(UserLevelAdmin));
  if (!c.PutValue(kPlanPasswordValue, call.S1))
    return call.Refuse(c.Lan("¦Systemoppsettet ble ikke lagret¦The system settings were not "
                             "stored¦Systemoppsettet vart ikkje lagra¦¦"));
  c.Log("production plan: the plan-service password was changed by " + c.UserCode());
  call.S1.clear();
  call.S2.clear();
  call.S3.clear();
  call.I1 = 1;
  call.I2 = call.I3 = 0;
  return 1;
}

}  // namespace

void RegisterProdPlanFunctions() {
  // A grower's own login builds its own plan: the list keeps to its member.
  RegisterListBuilder("Levering", ZadoPlanView::DeliveryWeeksType, ProdPlanDeliveryWeeks,
                      TListReach::OwnRecords);
  RegisterQueryFunction("Kvote", ZadoPlanFn::PackingHouse, ProdPlanPackingHouse);
  RegisterQueryFunction("Kvote", ZadoPlanFn::PlanPassword, ProdPlanGivePassword);
  RegisterQueryFunction("Kvote", ZadoPlanFn::StorePlanPassword, ProdPlanStorePassword);
}
