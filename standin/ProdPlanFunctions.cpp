// The stand-in's answers to the production plan to the buyer and to the
// delivered-kg graph, which share the summing of kg per ISO week:
//
//   "Levering" list view type 1018 (view 1001): one year's delivered kg per
//     ISO week of a producer (or of every producer together), one line a
//     week; in the plan's parameter order (records/products/
//     ZadoProdPlanLists.h: L3 1) or the graph's (L3 0), with its
//     type letters, private deliveries and press fruit
//     (records/deliveries/LeveringKgGrafLists.h).
//   "Levering" 1020 (view 1001): the kg in store at the end of each week;
//   "Sortering" 1010 (view 1001): graded and class 1-2 kg per week.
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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/deliveries/LevPrivatRecord.h"
#include "records/deliveries/LeveringKgGrafLists.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "foundation/lib/MyMath.h"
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
#include "standin/TableIndexes.h"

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

// ---- the week summing of every week list ------------------------------------
//
// The production plan's weeks and the delivered-kg graph's lists (delivered,
// graded, in store) all sum kg per ISO week of one year: one line a week,
// weeks 1-53, the kg in whole numbers. A grower's own login asking every
// producer's sums sees a week only where at least two producers besides its
// own member are in it.

// The ISO year and week of a date.
void ProdPlanIsoWeek(double Date, int& Year, int& Week) {
  Week = WeekNumberOf(Date);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Date, y, m, d);
  Year = y;
  if (m == 1 && Week >= 52) Year = y - 1;
  if (m == 12 && Week == 1) Year = y + 1;
}

// The days an ISO year may hold (a few days either side of the calendar
// year), for the index lookups; the week test decides each record.
TIndexRange IsoYearDays(std::int32_t Year) {
  return TIndexRange::Between(EncodeDateValue(Year - 1, 12, 28), EncodeDateValue(Year + 1, 1, 5));
}

class TWeekSums {
 public:
  // Own: the grower's own member of the login (0: an office login);
  // EveryProducer: the sums of every producer are asked.
  TWeekSums(int Year, std::size_t Columns, std::int32_t Own, bool EveryProducer)
      : year_(Year),
        kg_(Columns, std::vector<double>(ZadoPlanView::Weeks, 0.0)),
        countOthers_(Own > 0 && EveryProducer),
        own_(Own),
        others_(countOthers_ ? ZadoPlanView::Weeks : 0) {}

  // Kg in Column of the week of Date (nothing when the date lies in another
  // ISO year), delivered by Producer.
  void AddOnDate(double Date, std::int32_t Producer, std::size_t Column, double Kg) {
    if (Date <= 0) return;
    int y = 0, w = 0;
    ProdPlanIsoWeek(Date, y, w);
    if (y == year_) AddInWeek(w, Producer, Column, Kg);
  }
  void AddInWeek(int Week, std::int32_t Producer, std::size_t Column, double Kg) {
    if (Week < 1 || Week > ZadoPlanView::Weeks || Column >= kg_.size()) return;
    kg_[Column][static_cast<std::size_t>(Week - 1)] += Kg;
    if (countOthers_ && Producer != own_ && Producer > 0)
      others_[static_cast<std::size_t>(Week - 1)].insert(Producer);
  }
  // Whether a week reaches the login (the two-other-producers rule).
  bool Shown(int Week) const {
    return !countOthers_ ||
           others_[static_cast<std::size_t>(Week - 1)].size() >= kPlanOtherProducersPerWeek;
  }
  double Kg(std::size_t Column, int Week) const {
    return Shown(Week) ? kg_[Column][static_cast<std::size_t>(Week - 1)] : 0.0;
  }
  // The lines of weeks First .. First + Count - 1 (all 53 by default).
  void PutLines(TBuiltList& List, int First = 1, int Count = ZadoPlanView::Weeks) const {
    for (int w = First; w < First + Count && w <= ZadoPlanView::Weeks; ++w) {
      TBuiltListLine line;
      for (std::size_t c = 0; c < kg_.size(); ++c)
        line.Cells.push_back(std::to_string(std::llround(Kg(c, w))));
      line.Fp = w;
      List.Lines.push_back(std::move(line));
    }
  }

 private:
  int year_;
  std::vector<std::vector<double>> kg_;
  bool countOthers_;
  std::int32_t own_;
  std::vector<std::set<std::int32_t>> others_;
};

// The producer a week list keeps to (0: every producer) for the login; -1
// when the login may see no producer's lines (another grower's asked, or a
// login that owns no member's lines).
std::int32_t WeekListProducer(TFunctionContext& c, std::int32_t Asked, std::int32_t& Own) {
  // 0 for an office login (any producer); a grower's own member; -1 for a
  // login that owns no member's lines.
  Own = ListOwnMember(c);
  if (Own < 0 || (Own > 0 && Asked > 0 && Asked != Own)) return -1;
  return std::max(Asked, 0);
}

// Visits the active records of a table: those of one producer through its
// member index, else those of the year through its date index.
void ForEachOfYear(TFunctionContext& c, std::int32_t Table, std::int32_t Producer,
                   const TIndexedField& MemberField, const TIndexedField& DayField,
                   std::int32_t Year, const TFunctionContext::TVisit& Visit) {
  if (Table <= 0) return;
  const TFunctionContext::TVisit active = [&](std::int32_t fp, std::string_view data) {
    if (data.empty() || (static_cast<std::uint8_t>(data[0]) & kFlagActive) == 0) return true;
    return Visit(fp, data);
  };
  if (Producer > 0)
    c.ForEachRecordWhere(Table, MemberField, TIndexRange::Equal(Producer), active);
  else
    c.ForEachRecordWhere(Table, DayField, IsoYearDays(Year), active);
}

bool ProdPlanCodeIs(const std::string& Asked, const std::string& Stored) {
  return CodeKey(Asked) == CodeKey(Stored);
}

double DeliveredKg(const TLeveringRecord& l) { return l.KgVegd > 0 ? l.KgVegd : l.KgEstimert; }

// "Levering" 1018 for the production plan (record mask 0): the weeks of one
// year of a producer (L2) or of every producer.
bool ProdPlanDeliveryWeeks(TFunctionContext& c, const TListRequest& R, TBuiltList& List) {
  const std::vector<std::string> p = BarFields(R.Filter, 5);
  const std::string kind = TrimText(p[0]);
  const bool organic = kind == "Ø" || CodeKey(kind) == "E";
  const std::string salesOrg = p[1], main = p[2], variety = p[3];
  const std::int32_t year = R.L1;
  List.Columns = {ViewColumn('L', 0, 4, 'J', 'S', 8, 10, "¦Kg¦Kg¦¦")};
  std::int32_t own = 0;
  const std::int32_t producer = WeekListProducer(c, R.L2, own);
  if (producer < 0) return true;
  TWeekSums sums(year, 1, own, producer == 0);
  const std::int32_t table = c.TableNumber("Levering");
  if (!CodeKey(main).empty() && !CodeKey(variety).empty()) {
    ForEachOfYear(c, table, producer, table_index::DeliveryMember, table_index::DeliveryDate, year,
                  [&](std::int32_t, std::string_view Data) {
      if (Data.size() < sizeof(TLeveringRecord)) return true;
      TLeveringRecord l;
      std::memcpy(&l, Data.data(), sizeof l);
      if (producer > 0 && l.MedlemFp != producer) return true;
      if ((l.Okologisk != 0) != organic) return true;
      if (!CodeKey(salesOrg).empty() && !ProdPlanCodeIs(salesOrg, l.SalgsOrg.get())) return true;
      if (!ProdPlanCodeIs(main, l.Hovedgruppe.get()) || !ProdPlanCodeIs(variety, l.Undergruppe.get()))
        return true;
      sums.AddOnDate(l.LeveringsDato, l.MedlemFp, 0, DeliveredKg(l));
      return true;
    });
  }
  sums.PutLines(List);
  return true;
}

// ---- the delivered-kg graph's lists --------------------------------------------

// The graph's filter: type letters, sales organisation, main group, sub
// group and system id.
struct TGraphFilter {
  bool Organic = false, Conventional = false, Private = false, Press = false;
  std::string SalesOrg, Main, Sub;
  std::int32_t System = 0;
};

TGraphFilter GraphFilterOf(const std::string& Text, bool WithType) {
  const std::vector<std::string> p = BarFields(Text, WithType ? 5 : 4);
  std::size_t i = 0;
  TGraphFilter f;
  if (WithType) {
    const std::string letters = p[i++];
    f.Organic = letters.find("Ø") != std::string::npos || letters.find("ø") != std::string::npos;
    f.Conventional = letters.find_first_of("Kk") != std::string::npos;
    f.Private = letters.find_first_of("Pp") != std::string::npos;
    f.Press = letters.find_first_of("Xx") != std::string::npos;
    // "A" (or both kinds): every delivery.
    if (letters.find_first_of("Aa") != std::string::npos || (f.Organic && f.Conventional))
      f.Organic = f.Conventional = false;
  }
  f.SalesOrg = CodeKey(p[i]);
  f.Main = CodeKey(p[i + 1]);
  f.Sub = CodeKey(p[i + 2]);
  if (!ParseIntText(TrimText(p[i + 3]), f.System)) f.System = 0;
  return f;
}

bool GraphKindMatches(const TGraphFilter& f, bool Organic) {
  if (f.Organic) return Organic;
  if (f.Conventional) return !Organic;
  return true;
}

bool GraphCodeMatches(const std::string& Wanted, const std::string& Have) {
  return Wanted.empty() || Wanted == CodeKey(Have);
}

bool GraphSystemMatches(const TGraphFilter& f, std::string_view Data) {
  if (f.System <= 0 || Data.size() < sizeof(TRecordHeader)) return true;
  TRecordHeader h;
  std::memcpy(&h, Data.data(), sizeof h);
  return h.SysId == f.System || h.SysId == 0;
}

// Press fruit: a delivery classified as press, a private delivery of the
// press class.
bool IsPressDelivery(const TLeveringRecord& l) {
  return CodeKey(l.Klassifisering.get()).find("PRESS") != std::string::npos;
}

// The members' sales organisations, read once per request.
class TMemberSalesOrgs {
 public:
  explicit TMemberSalesOrgs(TFunctionContext& c) : c_(c), table_(c.TableNumber("Medlem")) {}
  std::string Of(std::int32_t Member) {
    auto found = seen_.find(Member);
    if (found != seen_.end()) return found->second;
    std::string org, data;
    if (table_ > 0 && Member > 0 && c_.ReadRecord(table_, Member, data) &&
        data.size() >= sizeof(TMedlemRecord)) {
      TMedlemRecord m;
      std::memcpy(&m, data.data(), sizeof m);
      org = CodeKey(m.SalgsOrg.get());
    }
    return seen_.emplace(Member, org).first->second;
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, std::string> seen_;
};

// "Levering" 1018 for the graph (record mask above 0): the delivered kg of
// the weeks of year L2 of member L1 (0: every member), with the private
// deliveries for "P".
bool GraphDeliveryWeeks(TFunctionContext& c, const TListRequest& R, TBuiltList& List) {
  const TGraphFilter f = GraphFilterOf(R.Filter, true);
  const std::int32_t year = R.L2;
  List.Columns = {ViewColumn('L', 0, 4, 'J', 'S', 8, 10, "¦Kg¦Kg¦¦")};
  std::int32_t own = 0;
  const std::int32_t producer = WeekListProducer(c, R.L1, own);
  if (producer < 0) return true;
  TWeekSums sums(year, 1, own, producer == 0);
  ForEachOfYear(c, c.TableNumber("Levering"), producer, table_index::DeliveryMember,
                table_index::DeliveryDate, year, [&](std::int32_t, std::string_view Data) {
    if (Data.size() < sizeof(TLeveringRecord) || !GraphSystemMatches(f, Data)) return true;
    TLeveringRecord l;
    std::memcpy(&l, Data.data(), sizeof l);
    if ((producer > 0 && l.MedlemFp != producer) || l.Vraket) return true;
    if (!GraphKindMatches(f, l.Okologisk != 0) || (!f.Press && IsPressDelivery(l))) return true;
    if (!GraphCodeMatches(f.SalesOrg, l.SalgsOrg.get()) ||
        !GraphCodeMatches(f.Main, l.Hovedgruppe.get()) ||
        !GraphCodeMatches(f.Sub, l.Undergruppe.get()))
      return true;
    sums.AddOnDate(l.LeveringsDato, l.MedlemFp, 0, DeliveredKg(l));
    return true;
  });
  if (f.Private) {
    TMemberSalesOrgs orgs(c);
    ForEachOfYear(c, c.TableNumber("LevPrivat"), producer, table_index::PrivateDeliveryMember,
                  table_index::PrivateDeliveryDate, year, [&](std::int32_t, std::string_view Data) {
      if (Data.size() < sizeof(TLevPrivatRecord) || !GraphSystemMatches(f, Data)) return true;
      TLevPrivatRecord p;
      std::memcpy(&p, Data.data(), sizeof p);
      if (producer > 0 && p.MedlemFp != producer) return true;
      if (!GraphKindMatches(f, p.Okologisk != 0)) return true;
      if (!f.Press && p.Klasse == LevPrivatClass::Press) return true;
      if (!GraphCodeMatches(f.Main, p.Hovedgruppe.get()) ||
          !GraphCodeMatches(f.Sub, p.Undergruppe.get()))
        return true;
      // A private delivery belongs to its member's sales organisation.
      if (!f.SalesOrg.empty() && orgs.Of(p.MedlemFp) != f.SalesOrg) return true;
      sums.AddOnDate(p.Dato, p.MedlemFp, 0, p.Kg);
      return true;
    });
  }
  sums.PutLines(List);
  return true;
}

// "Levering" 1018 in its two parameter orders: the production plan's
// (record mask 0, year, producer, 1) and the graph's (1, member, year, 0).
// The server reads a record mask of 0 as 1, so the last parameter tells
// them apart.
bool DeliveryWeeks(TFunctionContext& c, const TListRequest& R, TBuiltList& List) {
  return R.L3 == 1 ? ProdPlanDeliveryWeeks(c, R, List) : GraphDeliveryWeeks(c, R, List);
}

// "Sortering" 1010: the graded kg (column 0) and the class 1-2 kg (column
// 1) of the weeks of year L2 of member L1 (0: every member). Sortings carry
// no ecological mark: the type letters do not narrow them.
bool GraphSortingWeeks(TFunctionContext& c, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != LeveringKgGrafView::SortingWeeksNo) return false;
  const TGraphFilter f = GraphFilterOf(R.Filter, true);
  const std::int32_t year = R.L2;
  List.Columns = {ViewColumn('L', 0, 4, 'J', 'S', 8, 10, "¦Sortert¦Sorted¦¦"),
                  ViewColumn('L', 0, 4, 'J', 'S', 8, 10, "¦Kl1-Kl2¦Cl1-Cl2¦¦")};
  std::int32_t own = 0;
  const std::int32_t producer = WeekListProducer(c, R.L1, own);
  if (producer < 0) return true;
  TWeekSums sums(year, 2, own, producer == 0);
  const std::int32_t table = c.TableNumber("Sortering");
  const TFunctionContext::TVisit visit = [&](std::int32_t, std::string_view Data) {
    if (Data.size() < sizeof(TSorteringRecord) || !IsActiveRecord(Data) ||
        !GraphSystemMatches(f, Data))
      return true;
    auto s = std::make_unique<TSorteringRecord>();
    std::memcpy(static_cast<void*>(s.get()), Data.data(), sizeof *s);
    if (producer > 0 && s->MedlemFp != producer) return true;
    if (!GraphCodeMatches(f.SalesOrg, s->SalgsOrg.get()) ||
        !GraphCodeMatches(f.Main, s->Hovedgruppe.get()) ||
        !GraphCodeMatches(f.Sub, s->Undergruppe.get()))
      return true;
    sums.AddOnDate(s->Dato, s->MedlemFp, 0, s->KgSortert);
    sums.AddOnDate(s->Dato, s->MedlemFp, 1, s->KgKlasse1 + s->KgKlasse2);
    return true;
  };
  if (table > 0) {
    if (producer > 0)
      c.ForEachRecordWhere(table, table_index::SortingMember, TIndexRange::Equal(producer), visit);
    else
      c.ForEachRecordWhere(table, table_index::SortingDay, IsoYearDays(year), visit);
  }
  sums.PutLines(List);
  return true;
}

// "Levering" 1020: the kg in store at the end of each week asked (year L1,
// weeks L2 .. L2 + L3 - 1): the deliveries received by then and not yet
// taken out. A grower's login gets every producer's sums under the
// two-other-producers rule.
bool GraphStoreWeeks(TFunctionContext& c, const TListRequest& R, TBuiltList& List) {
  if (R.ViewNo != LeveringKgGrafView::StoresNo) return false;
  const TGraphFilter f = GraphFilterOf(R.Filter, false);
  const std::int32_t year = R.L1;
  const int first = std::clamp(R.L2, 1, ZadoPlanView::Weeks);
  const int count = std::clamp(R.L3, 0, ZadoPlanView::Weeks - first + 1);
  List.Columns = {ViewColumn('L', 0, 4, 'J', 'S', 8, 10, "¦Lager¦Stores¦¦")};
  std::int32_t own = 0;
  if (WeekListProducer(c, 0, own) < 0 || R.L2 < 1 || R.L2 > ZadoPlanView::Weeks || count <= 0 ||
      year < 1900 || year > 9999)
    return true;
  TWeekSums sums(year, 1, own, true);
  // The Sunday ending each week asked: the Monday of week 1 and whole weeks on.
  const double jan4 = EncodeDateValue(year, 1, 4);
  const double monday1 = jan4 - ((static_cast<std::int64_t>(jan4) + 5) % 7);
  const double lastEnd = monday1 + 7.0 * (first + count - 1);
  const std::int32_t table = c.TableNumber("Levering");
  if (table > 0) {
    // Received by the end of the last week asked (the delivery date comes
    // no later than the date into store).
    c.ForEachRecordWhere(
        table, table_index::DeliveryDate,
        TIndexRange::Between(-std::numeric_limits<double>::infinity(), lastEnd),
        [&](std::int32_t, std::string_view Data) {
          if (Data.size() < sizeof(TLeveringRecord) || !IsActiveRecord(Data) ||
              !GraphSystemMatches(f, Data))
            return true;
          TLeveringRecord l;
          std::memcpy(&l, Data.data(), sizeof l);
          if (l.DatoInn < 100 || l.Vraket) return true;
          if (!GraphCodeMatches(f.SalesOrg, l.SalgsOrg.get()) ||
              !GraphCodeMatches(f.Main, l.Hovedgruppe.get()) ||
              !GraphCodeMatches(f.Sub, l.Undergruppe.get()))
            return true;
          for (int w = first; w < first + count; ++w) {
            const double end = monday1 + 7.0 * w;  // the next Monday, 0:00
            if (l.DatoInn < end && (l.DatoUt <= 0 || l.DatoUt >= end))
              sums.AddInWeek(w, l.MedlemFp, 0, DeliveredKg(l));
          }
          return true;
        });
  }
  sums.PutLines(List, first, count);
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
  RegisterListBuilder("Levering", ZadoPlanView::DeliveryWeeksType, DeliveryWeeks,
                      TListReach::OwnRecords);
  // The delivered-kg graph's lists: a grower's own login gets its own
  // member's lines and every producer's sums under the same rule.
  RegisterListBuilder("Levering", LeveringKgGrafView::StoresType, GraphStoreWeeks,
                      TListReach::OwnRecords);
  RegisterListBuilder("Sortering", LeveringKgGrafView::SortingWeeksType, GraphSortingWeeks,
                      TListReach::OwnRecords);
  RegisterQueryFunction("Kvote", ZadoPlanFn::PackingHouse, ProdPlanPackingHouse);
  RegisterQueryFunction("Kvote", ZadoPlanFn::PlanPassword, ProdPlanGivePassword);
  RegisterQueryFunction("Kvote", ZadoPlanFn::StorePlanPassword, ProdPlanStorePassword);
}
