// The stand-in server's employee overview: the employee list with its
// filters, the pickers of a grower by status, and combining two employee
// records into one.
//
// Lists:
//   "Ansatt" 1002 (the employee overview): N2 the at-work choice (0 all,
//     1 at work now: an open work period, 2 not at work), N3 the employment
//     type (0 all, else `Forhold`), N4 the status (0 all, else `Status`; a
//     record stored with status 0 counts as active); the filter text
//     "project|department|area": a department or area code, when given,
//     must equal the employee's (without regard to case). The project field
//     ("(Prosjekt:fp=N)") is read but narrows nothing: employees are not
//     tied to projects in this installation.
//   "Ansatt" 1008 (the pickers a grower hired): N2 the grower, N4 the status
//     (0 all).
// Function (request 55):
//   2009 I1 the employee to keep, I2 the other -> I1 the number of records
//        moved to the kept employee: its work periods, certificates,
//        procedure links and crew items. Only users who may administer
//        employees (level 9, or level 6 with the staff-administration
//        right). Refused, and nothing deleted, when either employee is
//        missing, both are the same, or a record could not be moved (held by
//        another user); the client deletes the other employee afterwards.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/WorkRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kTable = "Ansatt";

TAnsattRecord AnsattOf(std::string_view Data) {
  TAnsattRecord a{};
  std::memcpy(&a, Data.data(), std::min(Data.size(), sizeof a));
  return a;
}

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagActive) != 0;
}

// The status a record counts with: one stored as 0 is active.
std::int32_t StatusOf(const TAnsattRecord& a) { return std::max(1, a.Status); }

// The "|"-separated fields of the filter text, at least three.
std::vector<std::string> FilterFields(const std::string& Text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() < 8) {
    const std::size_t end = Text.find('|', start);
    out.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  while (out.size() < 3) out.emplace_back();
  return out;
}

bool SameCode(const std::string& Wanted, const std::string& Stored) {
  return Wanted.empty() || UpperText(TrimText(Stored)) == Wanted;
}

// ---------------------------------------------------------------------------
// Lists

TListPredicate EmployeeOverviewList(TFunctionContext&, const TListRequest& Request) {
  const std::int32_t atWork = Request.L1, type = Request.L2, status = Request.L3;
  const std::vector<std::string> f = FilterFields(Request.Filter);
  const std::string department = UpperText(Utf8Left(TrimText(f[1]), 30));
  const std::string area = UpperText(Utf8Left(TrimText(f[2]), 30));
  return [=](std::int32_t, std::string_view Data) {
    if (Data.size() < sizeof(TAnsattRecord)) return false;
    const TAnsattRecord a = AnsattOf(Data);
    if (atWork == 1 && a.WorkFp <= 0) return false;
    if (atWork == 2 && a.WorkFp > 0) return false;
    if (type > 0 && a.Forhold != type) return false;
    if (status > 0 && StatusOf(a) != status) return false;
    return SameCode(department, a.Avd.get()) && SameCode(area, a.Area.get());
  };
}

TListPredicate PickersOfGrower(TFunctionContext&, const TListRequest& Request) {
  const std::int32_t grower = Request.L1, status = Request.L3;
  return [grower, status](std::int32_t, std::string_view Data) {
    if (grower <= 0 || Data.size() < sizeof(TAnsattRecord)) return false;
    const TAnsattRecord a = AnsattOf(Data);
    return a.HiredByFp == grower && (status <= 0 || StatusOf(a) == status);
  };
}

// ---------------------------------------------------------------------------
// Combining two employees

// One table whose records name an employee by record number at Offset.
struct TEmployeeLink {
  const char* Table;
  std::size_t Offset;
  // Where the employee's number and name are copied into the record (0:
  // the record keeps none).
  std::size_t NumberAt = 0;
  std::size_t NameAt = 0;
  int NameChars = 0;
  bool FamilyFirst = false;
};

// The employee document link names its employee in its first field after
// the record header.
const TEmployeeLink kLinks[] = {
    {"Work", offsetof(TWorkRecord, AnsattFp), offsetof(TWorkRecord, AnsattNr),
     offsetof(TWorkRecord, Navn), 40, true},
    {"AnsattSert", offsetof(TRecordHeader, LinkKey1)},
    {"AnsattDocLink", sizeof(TRecordHeader)},
    {"CrewItem", offsetof(TCrewItemRecord, AnsattFp), 0, offsetof(TCrewItemRecord, AnsattNavn),
     60, false},
};

std::int32_t IntAt(std::string_view Data, std::size_t Offset) {
  std::int32_t v = 0;
  if (Data.size() >= Offset + sizeof v) std::memcpy(&v, Data.data() + Offset, sizeof v);
  return v;
}

void PutInt(std::string& Data, std::size_t Offset, std::int32_t Value) {
  if (Data.size() >= Offset + sizeof Value) std::memcpy(Data.data() + Offset, &Value, sizeof Value);
}

// A short string of the record (a length byte and Chars characters).
template <int N>
void PutName(std::string& Data, std::size_t Offset, const std::string& Text) {
  ShortStr<N> s;
  s.set(Text);
  if (Data.size() >= Offset + sizeof s) std::memcpy(Data.data() + Offset, &s, sizeof s);
}

std::int32_t Combine(TFunctionContext& c, TQueryCall& call) {
  const TLoginRights& r = c.Rights();
  if (!r.Office() || !MayAdministerEmployees(r.Level, r.HasArea(AnsattAdminArea)))
    return call.Refuse(c.Denied(AnsattAdminLevel));
  const std::int32_t keep = call.I1, other = call.I2;
  const std::int32_t employees = c.TableNumber(kTable);
  std::string kept, gone;
  if (keep <= 0 || other <= 0 || keep == other || !c.ReadRecord(employees, keep, kept) ||
      !IsActive(kept) || !c.ReadRecord(employees, other, gone) || !IsActive(gone))
    return call.Refuse(
        c.Lan("¦Velg to forskjellige ansatte¦Choose two different employees¦Vel to ulike tilsette¦¦"));
  const TAnsattRecord k = AnsattOf(kept);
  std::int32_t moved = 0, failed = 0;
  for (const TEmployeeLink& link : kLinks) {
    const std::int32_t table = c.TableNumber(link.Table);
    if (table <= 0) continue;
    std::vector<std::pair<std::int32_t, std::string>> found;
    auto collect = [&](std::int32_t fp, std::string_view data) {
      if (IntAt(data, link.Offset) == other) found.emplace_back(fp, std::string(data));
      return true;
    };
    if (std::string(link.Table) == "Work")
      c.ForEachRecordWhere(table, table_index::WorkEmployee, TIndexRange::Equal(other), collect);
    else
      c.ForEachRecord(table, collect);
    for (auto& [fp, data] : found) {
      PutInt(data, link.Offset, keep);
      if (link.NumberAt > 0) PutInt(data, link.NumberAt, k.AnsattNr);
      if (link.NameAt > 0) {
        const std::string name =
            link.FamilyFirst ? TrimText(k.EtterNavn.get() + " " + k.ForNavn.get())
                             : TrimText(k.ForNavn.get() + " " + k.EtterNavn.get());
        if (link.NameChars == 40)
          PutName<40>(data, link.NameAt, name);
        else
          PutName<60>(data, link.NameAt, name);
      }
      if (c.StoreRecord(table, fp, data) > 0)
        ++moved;
      else
        ++failed;
    }
  }
  c.Log(c.UserCode() + " combined employee " + std::to_string(other) + " into " +
        std::to_string(keep) + ": " + std::to_string(moved) + " records moved, " +
        std::to_string(failed) + " not");
  if (failed > 0)
    return call.Refuse(std::to_string(failed) +
                       c.Lan(" ¦poster kunne ikke flyttes (i bruk); den andre ansatte beholdes"
                             "¦records could not be moved (in use); the other employee is kept"
                             "¦postar kunne ikkje flyttast (i bruk); den andre tilsette vert "
                             "halden¦¦"));
  call.I1 = moved;
  call.I2 = call.I3 = 0;
  return 1;
}

}  // namespace

void RegisterEmployeeOverviewFunctions() {
  RegisterListFilter(kTable, AnsattView::List, EmployeeOverviewList);
  RegisterListFilter(kTable, HentingView::PickersOfGrower, PickersOfGrower);
  RegisterQueryFunction(kTable, AnsattFn::Combine, Combine);
}
