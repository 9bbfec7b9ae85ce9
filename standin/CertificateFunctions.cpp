// The stand-in server's lists of the employees' certificates (table
// "AnsattSert"; the header's first link key names the holder).
//
// Who sees whose certificates: users of level 9 and above and users with
// the staff-administration or staff-overview right (access area 28) list
// every employee's certificates; any other office user lists only those of
// the employee linked to his user record (none without one); an employee's
// own login lists its own (the rights table's rule). Every list of the
// table keeps to that.
//
// Lists:
//   view type 0: the plain lists; view 1003 one employee's certificates
//       (L1 the employee) for the certificate page
//   view type 1003 (view 1004): the overview; filter "department|course
//       code", L1 the type choice (0 all, 1 finished, 2 planned), L2 an
//       expiry limit (day number, 0 none), L3 an employee (0 all)
//   view type 1007 / view 1001: the chart's lines; L1 an employee (0 all),
//       L2 the status (0 all, 1 active: not expired), filter
//       "|department|course code"; columns: 0 the row text, 1 the title,
//       2 the course code, 3 the group text (the holder's department),
//       4 the from-day (the planned day of a planned course), 5 the to-day,
//       6 the kind letter ("N" never expires, "P" planned, "G" other),
//       7 the holder's record number
//   view types 1009 (filter: employees' record numbers, comma-separated)
//       and 1010 (filter: a department), view 1007: certificates by the
//       holders' positions

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "records/ui/ListViews.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kSert = "AnsattSert";
constexpr const char* kAnsatt = "Ansatt";

bool SertAt(std::string_view Data, TAnsattSertRecord& R) {
  if (Data.size() < sizeof R) return false;
  std::memcpy(&R, Data.data(), sizeof R);
  return true;
}

bool IsActive(const TAnsattSertRecord& R) { return (R.Header.Flags & kFlagActive) != 0; }

// The employee whose certificates alone the session may list: 0 for every
// employee, -1 for none.
std::int32_t CertificateReach(TFunctionContext& c) {
  const TLoginRights& r = c.Rights();
  if (!r.Office()) return r.Employee > 0 ? r.Employee : -1;
  if (MaySeeAllCertificates(r.Level, r.HasArea(SertSeeAllArea))) return 0;
  std::string bytes;
  if (!c.UserRecord(bytes) || bytes.size() < sizeof(TUserRecord)) return -1;
  auto user = std::make_unique<TUserRecord>();
  std::memcpy(user.get(), bytes.data(), sizeof(TUserRecord));
  return user->EmployeeRecNo > 0 ? user->EmployeeRecNo : -1;
}

bool WithinReach(std::int32_t Reach, std::int32_t Holder) {
  return Reach == 0 || (Reach > 0 && Holder == Reach);
}

// The employees' records looked up while one list is built.
class TEmployees {
 public:
  explicit TEmployees(TFunctionContext& c) : c_(c), table_(c.TableNumber(kAnsatt)) {}
  const TAnsattRecord* Find(std::int32_t Fp) {
    if (Fp <= 0 || table_ <= 0) return nullptr;
    auto it = seen_.find(Fp);
    if (it == seen_.end()) {
      std::unique_ptr<TAnsattRecord> a;
      std::string bytes;
      if (c_.ReadRecord(table_, Fp, bytes) && bytes.size() >= sizeof(TAnsattRecord)) {
        a = std::make_unique<TAnsattRecord>();
        std::memcpy(a.get(), bytes.data(), sizeof(TAnsattRecord));
      }
      it = seen_.emplace(Fp, std::move(a)).first;
    }
    return it->second.get();
  }
  std::string Department(std::int32_t Fp) {
    const TAnsattRecord* a = Find(Fp);
    return a ? TrimText(a->Avd.get()) : std::string();
  }

 private:
  TFunctionContext& c_;
  std::int32_t table_;
  std::map<std::int32_t, std::unique_ptr<TAnsattRecord>> seen_;
};

// Whether a code field matches a chosen code (blank: any).
bool CodeMatches(const std::string& Chosen, const std::string& Value) {
  return Chosen.empty() || CodeKey(Chosen) == CodeKey(Value);
}

// The plain lists (view type 0) and the certificate page (view 1003).
TListPredicate PlainList(TFunctionContext& c, const TListRequest& Request) {
  const std::int32_t reach = CertificateReach(c);
  const bool page = Request.ViewNo == AnsattSertView::PageView;
  const std::int32_t employee = Request.L1;
  if (page && employee > 0)
    Request.Narrow(table_index::CertificateHolder, TIndexRange::Equal(employee));
  return [=](std::int32_t, std::string_view Data) {
    TAnsattSertRecord r;
    if (!SertAt(Data, r)) return false;
    if (!WithinReach(reach, r.Header.LinkKey1)) return false;
    return !page || (employee > 0 && r.Header.LinkKey1 == employee);
  };
}

// The overview's list (view type 1003).
TListPredicate OverviewList(TFunctionContext& c, const TListRequest& Request) {
  const std::int32_t reach = CertificateReach(c);
  const std::vector<std::string> filter = BarFields(Request.Filter, 2);
  const std::string department = TrimText(filter[0]);
  const std::string course = TrimText(filter[1]);
  const std::int32_t type =
      Request.L1 >= SertTypeAll && Request.L1 <= SertTypePlanned ? Request.L1 : SertTypeAll;
  const std::int32_t limit = std::max(0, Request.L2);
  const std::int32_t employee = Request.L3;
  if (employee > 0) Request.Narrow(table_index::CertificateHolder, TIndexRange::Equal(employee));
  auto employees = std::make_shared<TEmployees>(c);
  return [=](std::int32_t, std::string_view Data) {
    TAnsattSertRecord r;
    if (!SertAt(Data, r)) return false;
    const std::int32_t holder = r.Header.LinkKey1;
    if (!WithinReach(reach, holder)) return false;
    if (employee > 0 && holder != employee) return false;
    if (!SertMatchesChoice(r, type, limit)) return false;
    if (!CodeMatches(course, r.KursKode.get())) return false;
    return department.empty() || CodeKey(employees->Department(holder)) == CodeKey(department);
  };
}

// The columns of the chart's lines.
std::vector<TViewField> ChartColumns() {
  auto text = [](int Width, const char* Title) {
    return ViewColumn('S', 0, 60, 'A', 'S', 4, Width, Title);
  };
  auto number = [](const char* Title) { return ViewColumn('S', 0, 12, 'J', 'S', 4, 8, Title); };
  return {text(30, "¦Sertifikat¦Certificate¦Sertifikat¦¦"),
          text(20, "¦Tittel¦Title¦Tittel¦¦"),
          text(10, "¦Kode¦Code¦Kode¦¦"),
          text(10, "¦Gruppe¦Group¦Gruppe¦¦"),
          number("¦Fra¦From¦Frå¦¦"),
          number("¦Til¦To¦Til¦¦"),
          text(3, "¦Type¦Kind¦Type¦¦"),
          number("¦Ansatt¦Employee¦Tilsett¦¦")};
}

// The chart's lines (view type 1007).
bool ChartList(TFunctionContext& c, const TListRequest& Request, TBuiltList& List) {
  if (Request.ViewNo != AnsattSertView::ChartView) return false;
  List.Columns = ChartColumns();
  const std::int32_t reach = CertificateReach(c);
  if (reach < 0) return true;
  const std::int32_t employee = reach > 0 ? reach : std::max(0, Request.L1);
  const bool activeOnly = Request.L2 == 1;
  const std::vector<std::string> filter = BarFields(Request.Filter, 3);
  const std::string department = TrimText(filter[1]);
  const std::string course = TrimText(filter[2]);
  const std::int32_t today = TodayDayNumber();
  TEmployees employees(c);
  const std::int32_t table = c.TableNumber(kSert);
  auto visit = [&](std::int32_t Fp, std::string_view Data) {
    TAnsattSertRecord r;
    if (!SertAt(Data, r) || !IsActive(r)) return true;
    const std::int32_t holder = r.Header.LinkKey1;
    if (employee > 0 && holder != employee) return true;
    if (!WithinReach(reach, holder)) return true;
    if (!CodeMatches(course, r.KursKode.get())) return true;
    const std::string avd = employees.Department(holder);
    if (!department.empty() && CodeKey(avd) != CodeKey(department)) return true;
    char kind = AnsattSertView::ChartKindValid;
    if (r.UtgarAldri != 0)
      kind = AnsattSertView::ChartKindNever;
    else if (r.Planlagt != 0)
      kind = AnsattSertView::ChartKindPlanned;
    const std::int32_t from = kind == AnsattSertView::ChartKindPlanned ? r.PlanlagtDato : r.GyldigFra;
    const std::int32_t to = r.GyldigTil;
    if (activeOnly && kind == AnsattSertView::ChartKindValid && to > 0 && to < today) return true;
    std::string title = TrimText(r.Tittel.get());
    if (title.empty()) title = TrimText(r.KursKode.get());
    std::string holderText = TrimText(r.Innehaver.get());
    TBuiltListLine line;
    line.Fp = Fp;
    line.Cells = {holderText.empty() ? title : holderText + ": " + title,
                  title,
                  TrimText(r.KursKode.get()),
                  avd,
                  std::to_string(from),
                  std::to_string(to),
                  std::string(1, kind),
                  std::to_string(holder)};
    List.Lines.push_back(std::move(line));
    return static_cast<std::int32_t>(List.Lines.size()) < c.MaxRequestRecords();
  };
  if (employee > 0)
    c.ForEachRecordWherePausing(table, table_index::CertificateHolder,
                                TIndexRange::Equal(employee), visit);
  else
    c.ForEachRecordPausing(table, visit);
  return true;
}

// The columns of the certificates by position.
std::vector<TViewField> PositionColumns() {
  auto text = [](int Width, const char* Title) {
    return ViewColumn('S', 0, 60, 'A', 'S', 4, Width, Title);
  };
  return {text(20, "¦Stilling¦Position¦Stilling¦¦"),
          text(24, "¦Navn¦Name¦Namn¦¦"),
          text(10, "¦Kode¦Code¦Kode¦¦"),
          text(24, "¦Sertifikat/Kurs¦Certificate/Course¦Sertifikat/Kurs¦¦"),
          ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Gyldig fra¦Valid from¦Gyldig frå¦¦"),
          ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Gyldig til¦Valid to¦Gyldig til¦¦"),
          ViewColumn('S', 0, 10, 'D', 'F', 10, 10, "¦Planlagt¦Planned¦Planlagt¦¦")};
}

std::string DayCell(std::int32_t Day) {
  return Day > 100 ? DateText(true, true, static_cast<double>(Day)) : std::string();
}

// The record numbers of a comma-separated text (at most Max of them).
std::set<std::int32_t> FpsOf(const std::string& Text, std::size_t Max) {
  std::set<std::int32_t> out;
  std::size_t start = 0;
  while (start <= Text.size() && out.size() < Max) {
    const std::size_t end = std::min(Text.find(',', start), Text.size());
    std::int32_t fp = 0;
    if (ParseIntText(TrimText(Text.substr(start, end - start)), fp) && fp > 0) out.insert(fp);
    start = end + 1;
  }
  return out;
}

// The certificates of the employees named in the filter (view type 1009) or
// of a department's employees (view type 1010), by position.
bool PositionList(TFunctionContext& c, const TListRequest& Request, TBuiltList& List) {
  if (Request.ViewNo != AnsattSertView::ByPositionView) return false;
  List.Columns = PositionColumns();
  const std::int32_t reach = CertificateReach(c);
  if (reach < 0) return true;
  const bool byEmployees = Request.ViewType == AnsattSertView::ByEmployeesType;
  const std::string department = TrimText(Request.Filter);
  if (!byEmployees && department.empty()) return true;
  TEmployees employees(c);
  const std::int32_t table = c.TableNumber(kSert);
  auto visit = [&](std::int32_t Fp, std::string_view Data) {
    TAnsattSertRecord r;
    if (!SertAt(Data, r) || !IsActive(r)) return true;
    const std::int32_t holder = r.Header.LinkKey1;
    if (!WithinReach(reach, holder)) return true;
    const TAnsattRecord* a = employees.Find(holder);
    if (!byEmployees && (!a || CodeKey(a->Avd.get()) != CodeKey(department))) return true;
    TBuiltListLine line;
    line.Fp = Fp;
    line.Tag = holder;
    line.Cells = {a ? TrimText(a->Stilling.get()) : std::string(),
                  a ? TrimText(a->ForNavn.get()) + " " + TrimText(a->EtterNavn.get())
                    : TrimText(r.Innehaver.get()),
                  TrimText(r.KursKode.get()),
                  TrimText(r.Tittel.get()),
                  DayCell(r.GyldigFra),
                  r.UtgarAldri ? std::string() : DayCell(r.GyldigTil),
                  r.Planlagt ? DayCell(r.PlanlagtDato) : std::string()};
    List.Lines.push_back(std::move(line));
    return static_cast<std::int32_t>(List.Lines.size()) < c.MaxRequestRecords();
  };
  if (byEmployees) {
    for (std::int32_t holder : FpsOf(Request.Filter, 1000))
      c.ForEachRecordWherePausing(table, table_index::CertificateHolder,
                                  TIndexRange::Equal(holder), visit);
  } else {
    c.ForEachRecordPausing(table, visit);
  }
  return true;
}

}  // namespace

void RegisterCertificateFunctions() {
  RegisterListFilter(kSert, AnsattSertView::PageType, PlainList);
  RegisterListFilter(kSert, AnsattSertView::OverviewType, OverviewList);
  RegisterListBuilder(kSert, AnsattSertView::ChartType, ChartList, TListReach::OwnRecords);
  RegisterListBuilder(kSert, AnsattSertView::ByEmployeesType, PositionList);
  RegisterListBuilder(kSert, AnsattSertView::ByDepartmentType, PositionList);
}

void AddCertificateViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kSert);
  if (!t) return;
  using R = TAnsattSertRecord;
  auto text = [](std::size_t Offset, int Bytes, int Width, const char* Title) {
    return ViewColumn('S', static_cast<std::int32_t>(Offset), Bytes, 'A', 'S', 4, Width, Title);
  };
  auto day = [](std::size_t Offset, const char* Title) {
    return ViewColumn('N', static_cast<std::int32_t>(Offset), 4, 'D', 'F', 10, 10, Title);
  };
  TViewDef page = StandardView({
      text(offsetof(R, Tittel), 40, 30, "¦Sertifikat/Kurs¦Certificate/Course¦¦"),
      text(offsetof(R, KursKode), 30, 10, "¦Kode¦Code¦¦"),
      day(offsetof(R, GyldigFra), "¦Gyldig fra¦Valid from¦¦"),
      day(offsetof(R, GyldigTil), "¦Gyldig til¦Valid to¦¦"),
      day(offsetof(R, PlanlagtDato), "¦Planlagt¦Planned¦¦"),
  });
  page.Number = AnsattSertView::PageView;
  TViewDef overview = StandardView({
      text(offsetof(R, Innehaver), 60, 24, "¦Innehaver¦Holder¦Innehavar¦¦"),
      text(offsetof(R, KursKode), 30, 10, "¦Kurs¦Course¦Kurs¦¦"),
      text(offsetof(R, Tittel), 40, 24, "¦Navn¦Name¦Namn¦¦"),
      day(offsetof(R, GyldigFra), "¦Gyldig fra¦Valid from¦Gyldig frå¦¦"),
      day(offsetof(R, GyldigTil), "¦Gyldig til¦Valid to¦Gyldig til¦¦"),
      day(offsetof(R, PlanlagtDato), "¦Planlagt¦Planned¦Planlagt¦¦"),
      text(offsetof(R, StcwRef), 40, 12, "STCW Ref"),
      text(offsetof(R, Anmerk), 255, 20, "¦Anmerk¦Note¦Anmerk¦¦"),
  });
  overview.Number = AnsattSertView::OverviewView;
  overview.Name = "¦Sertifikater og kurs¦Certificates and courses¦¦";
  t->Views.push_back(page);
  t->Views.push_back(overview);
}
