// The stand-in server's procedures: document groups, their documents (group
// links) and the employees' document links.
//
// Rules:
// * A document group or group link that already exists is changed only by
//   users of level 10 and above; new ones (also one numbered when its form
//   opened, until that form saves it) are not restricted (the record hooks
//   below; the refusal names the table as the client's own check does).
// * An employee has a group procedure while one of the employee's eight
//   document groups (`DocGroups`) holds the document, or, when the employee
//   includes the department's procedures, while a group named as the
//   employee's department does. A procedure is done when the employee has
//   a link of that group and document with a day done.
//
// Functions (AnsattDocLink; request 55):
//   2001 S1 group links "a,b,c" -> the done links of those group documents
//        are to be done again (day done, done by cleared); I1 1
//   2002 I1 group, I2 document -> S1 the e-mail addresses of the employees
//        who have that procedure, "," between them
//   2004 I1 day, I2 1 test run, S1 group links each followed by "," -> S1
//        one line per employee's to-do procedure of those group documents
//        whose title the employee went through after that day; unless a test
//        run, the procedure is marked done as that earlier one was
// Lists: "DocGroupLink" 0/0 (a group's documents; N2 the group),
// "AnsattDocLink" 1004/1001 (the employees of a group document; N2 group,
// N3 document), 1005 (an employee's procedures to do; N2 the employee,
// filter "A|" with the department's groups), 1006 (finished; N2 the
// employee).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/archive/DocGroupRecords.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "records/staff/AnsattRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kGroup = "DocGroup";
constexpr const char* kGroupLink = "DocGroupLink";
constexpr const char* kLink = "AnsattDocLink";
constexpr const char* kAnsatt = "Ansatt";

bool IsActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagActive) != 0;
}

template <class TRec>
TRec As(std::string_view Data) {
  TRec r{};
  std::memcpy(&r, Data.data(), std::min(Data.size(), sizeof r));
  return r;
}

std::string Key(const std::string& Text) { return UpperText(TrimText(Text)); }

std::string DayText(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

std::string EmployeeName(const TAnsattRecord& a) {
  return TrimText(a.ForNavn.get() + " " + a.EtterNavn.get());
}

// Record numbers of a text "a,b,c" (or "a,b,c,"); at most the request's
// bound, each above 0.
std::vector<std::int32_t> FpList(TFunctionContext& c, const std::string& Text) {
  std::vector<std::int32_t> out;
  std::string rest = Text;
  while (!rest.empty() && static_cast<std::int32_t>(out.size()) < c.MaxRequestRecords()) {
    const std::size_t comma = rest.find(',');
    const std::string part = TrimText(rest.substr(0, comma));
    rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    std::int32_t fp = 0;
    if (ParseIntText(part, fp) && fp > 0) out.push_back(fp);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Existing groups and group links change only from level 10

TRecordHooks ChangeLevelHooks(const char* Table) {
  TRecordHooks hooks;
  const std::string refusal = std::string("¦Du kan ikke endre ") + Table +
                              "¦You can not change message¦Du kan ikkje endra " + Table + "¦¦";
  hooks.BeforeStore = [refusal](TFunctionContext& c, std::int32_t Fp,
                                std::string& Record) -> std::string {
    // A record numbered when its form opened stays new until that form
    // saves it (the edit's new flag).
    const bool stillNew =
        !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagNew) != 0;
    if (Fp <= 0 || stillNew || c.UserLevel() >= DocGroupChangeLevel) return {};
    return c.Lan(refusal);
  };
  return hooks;
}

// ---------------------------------------------------------------------------
// Who has which procedure

struct TGroupDoc {
  std::int32_t LinkFp = 0;
  std::int32_t GroupFp = 0;
  std::int32_t DocFp = 0;
  std::string Title;
  std::int32_t Day = 0;
  std::string GroupName;
};

// The group links of a group.
std::vector<TGroupDoc> DocsOfGroup(TFunctionContext& c, std::int32_t Group,
                                   const std::string& GroupName) {
  std::vector<TGroupDoc> out;
  if (Group <= 0) return out;
  c.ForEachRecordWhere(c.TableNumber(kGroupLink), table_index::GroupLinkGroup,
                       TIndexRange::Equal(Group), [&](std::int32_t fp, std::string_view data) {
                         if (!IsActive(data)) return true;
                         const auto l = As<TDocGroupLinkRecord>(data);
                         if (l.GroupFp != Group) return true;
                         out.push_back({fp, l.GroupFp, l.DocFp, l.Tittel.get(), l.Dag, GroupName});
                         return true;
                       });
  return out;
}

std::string GroupName(TFunctionContext& c, std::int32_t Group) {
  std::string data;
  if (Group <= 0 || !c.ReadRecord(c.TableNumber(kGroup), Group, data) || !IsActive(data))
    return {};
  return As<TDocGroupRecord>(data).Navn.get();
}

// The groups of an employee: its eight, and with Department the groups
// named as its department.
std::vector<std::pair<std::int32_t, std::string>> GroupsOf(TFunctionContext& c,
                                                           const TAnsattRecord& a,
                                                           bool Department) {
  std::vector<std::pair<std::int32_t, std::string>> out;
  std::set<std::int32_t> seen;
  for (const TAnsattDocGroup& g : a.DocGroups) {
    if (g.Fp <= 0 || !seen.insert(g.Fp).second) continue;
    const std::string name = GroupName(c, g.Fp);
    out.emplace_back(g.Fp, name.empty() ? g.Name.get() : name);
  }
  const std::string avd = Key(a.Avd.get());
  if (Department && !avd.empty()) {
    c.ForEachRecord(c.TableNumber(kGroup), [&](std::int32_t fp, std::string_view data) {
      if (!IsActive(data)) return true;
      const auto g = As<TDocGroupRecord>(data);
      if (Key(g.Navn.get()) == avd && seen.insert(fp).second) out.emplace_back(fp, g.Navn.get());
      return true;
    });
  }
  return out;
}

// The links of an employee.
std::vector<std::pair<std::int32_t, TAnsattDocLinkRecord>> LinksOf(TFunctionContext& c,
                                                                   std::int32_t Employee) {
  std::vector<std::pair<std::int32_t, TAnsattDocLinkRecord>> out;
  if (Employee <= 0) return out;
  c.ForEachRecordWhere(c.TableNumber(kLink), table_index::ProcedureEmployee,
                       TIndexRange::Equal(Employee), [&](std::int32_t fp, std::string_view data) {
                         if (!IsActive(data)) return true;
                         const auto l = As<TAnsattDocLinkRecord>(data);
                         if (l.AnsattFp == Employee) out.emplace_back(fp, l);
                         return true;
                       });
  return out;
}

bool ReadEmployee(TFunctionContext& c, std::int32_t Fp, TAnsattRecord& a) {
  std::string data;
  if (Fp <= 0 || !c.ReadRecord(c.TableNumber(kAnsatt), Fp, data) || !IsActive(data)) return false;
  if (!c.MayRead(c.TableNumber(kAnsatt), Fp, data)) return false;
  a = As<TAnsattRecord>(data);
  return true;
}

// Whether one of the employee's groups (its eight, or its department's
// when it includes them) is Group.
bool HasGroup(TFunctionContext& c, const TAnsattRecord& a, std::int32_t Group) {
  for (const auto& g : GroupsOf(c, a, a.IncludeAvdProsedyrer != 0))
    if (g.first == Group) return true;
  return false;
}

// The employees who have the procedure (Group, Doc): a group of theirs, or
// a link of that group and document.
std::vector<std::pair<std::int32_t, TAnsattRecord>> EmployeesWith(TFunctionContext& c,
                                                                  std::int32_t Group,
                                                                  std::int32_t Doc) {
  std::set<std::int32_t> linked;
  if (Group > 0)
    c.ForEachRecordWhere(c.TableNumber(kLink), table_index::ProcedureGroup,
                         TIndexRange::Equal(Group), [&](std::int32_t, std::string_view data) {
                           if (!IsActive(data)) return true;
                           const auto l = As<TAnsattDocLinkRecord>(data);
                           if (l.GroupFp == Group && l.DocFp == Doc) linked.insert(l.AnsattFp);
                           return true;
                         });
  std::vector<std::pair<std::int32_t, TAnsattRecord>> out;
  const std::int32_t table = c.TableNumber(kAnsatt);
  c.ForEachRecordPausing(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActive(data) || data.size() < sizeof(TAnsattRecord)) return true;
    const auto a = As<TAnsattRecord>(data);
    if (!linked.count(fp) && !HasGroup(c, a, Group)) return true;
    if (c.MayRead(table, fp, data)) out.emplace_back(fp, a);
    return true;
  });
  return out;
}

// The employee's link of (Group, Doc); 0 when none.
std::int32_t LinkOf(const std::vector<std::pair<std::int32_t, TAnsattDocLinkRecord>>& Links,
                    std::int32_t Group, std::int32_t Doc, TAnsattDocLinkRecord* Found = nullptr) {
  for (const auto& [fp, l] : Links)
    if (l.GroupFp == Group && l.DocFp == Doc) {
      if (Found) *Found = l;
      return fp;
    }
  return 0;
}

// ---------------------------------------------------------------------------
// Functions

std::int32_t Redo(TFunctionContext& c, TQueryCall& call) {
  const std::vector<std::int32_t> links = FpList(c, call.S1);
  call.S1.clear();
  const std::int32_t table = c.TableNumber(kLink);
  std::int32_t changed = 0;
  for (const std::int32_t linkFp : links) {
    std::string data;
    if (!c.ReadRecord(c.TableNumber(kGroupLink), linkFp, data) || !IsActive(data)) continue;
    const auto gl = As<TDocGroupLinkRecord>(data);
    std::vector<std::pair<std::int32_t, std::string>> done;
    c.ForEachRecordWhere(table, table_index::ProcedureGroup, TIndexRange::Equal(gl.GroupFp),
                         [&](std::int32_t fp, std::string_view rec) {
                           if (!IsActive(rec)) return true;
                           const auto l = As<TAnsattDocLinkRecord>(rec);
                           if (l.GroupFp == gl.GroupFp && l.DocFp == gl.DocFp && l.UtfortDag > 0)
                             done.emplace_back(fp, std::string(rec));
                           return true;
                         });
    for (auto& [fp, rec] : done) {
      auto l = As<TAnsattDocLinkRecord>(rec);
      l.UtfortDag = 0;
      l.UtfortAv.set("");
      std::memcpy(rec.data(), &l, sizeof l);
      if (c.StoreRecord(table, fp, rec) > 0) ++changed;
    }
  }
  c.Log(c.UserCode() + " set " + std::to_string(changed) + " procedures to be done again");
  call.I1 = 1;
  return 1;
}

std::int32_t Emails(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t group = call.I1, doc = call.I2;
  call.S1.clear();
  std::vector<std::string> seen;
  for (const auto& [fp, a] : EmployeesWith(c, group, doc)) {
    std::string mail = TrimText(a.EMailFirma.get());
    if (mail.empty()) mail = TrimText(a.Email.get());
    if (mail.empty() || std::find(seen.begin(), seen.end(), Key(mail)) != seen.end()) continue;
    seen.push_back(Key(mail));
    if (!call.S1.empty()) call.S1 += ",";
    call.S1 += mail;
  }
  return 1;
}

std::int32_t CheckToDo(TFunctionContext& c, TQueryCall& call) {
  const std::int32_t after = call.I1;
  const bool test = call.I2 == 1;
  const std::vector<std::int32_t> links = FpList(c, call.S1);
  call.S1.clear();
  const std::int32_t linkTable = c.TableNumber(kLink);
  std::vector<std::string> lines;
  std::int32_t marked = 0;
  for (const std::int32_t linkFp : links) {
    std::string data;
    if (!c.ReadRecord(c.TableNumber(kGroupLink), linkFp, data) || !IsActive(data)) continue;
    const auto gl = As<TDocGroupLinkRecord>(data);
    const std::string title = Key(gl.Tittel.get());
    if (title.empty()) continue;
    for (const auto& [employee, a] : EmployeesWith(c, gl.GroupFp, gl.DocFp)) {
      const auto own = LinksOf(c, employee);
      TAnsattDocLinkRecord current{};
      const std::int32_t currentFp = LinkOf(own, gl.GroupFp, gl.DocFp, &current);
      if (currentFp > 0 && current.UtfortDag > 0) continue;  // done already
      // A procedure of the same title gone through after the day.
      const TAnsattDocLinkRecord* earlier = nullptr;
      for (const auto& [fp, l] : own)
        if (fp != currentFp && l.UtfortDag > after && Key(l.Tittel.get()) == title &&
            (!earlier || l.UtfortDag > earlier->UtfortDag))
          earlier = &l;
      if (!earlier) continue;
      lines.push_back(std::to_string(a.AnsattNr) + " " + EmployeeName(a) + ": " +
                      gl.Tittel.get() + " " + c.Lan("¦utført¦done¦utført¦¦") + " " +
                      DayText(earlier->UtfortDag));
      if (test) continue;
      TAnsattDocLinkRecord l = currentFp > 0 ? current : TAnsattDocLinkRecord{};
      if (currentFp <= 0) {
        l.Header.Flags = kFlagActive;
        l.AnsattFp = employee;
        l.DocFp = gl.DocFp;
        l.Tittel = gl.Tittel;
        l.GroupFp = gl.GroupFp;
        l.Dag = gl.Dag;
        l.GruppeTekst.set(Utf8Left(GroupName(c, gl.GroupFp), 40));
      }
      l.UtfortDag = earlier->UtfortDag;
      l.UtfortAv = earlier->UtfortAv;
      l.Kommentar.set(Utf8Left(c.Lan("¦Utført tidligere med samme tittel¦Done before with the "
                                     "same title¦Utført tidlegare med same tittel¦¦"),
                               40));
      std::string rec(reinterpret_cast<const char*>(&l), sizeof l);
      rec.resize(static_cast<std::size_t>(c.TableRecordSize(linkTable)), '\0');
      if (c.StoreRecord(linkTable, currentFp, rec) > 0) ++marked;
    }
  }
  if (!test && marked > 0)
    c.Log(c.UserCode() + " marked " + std::to_string(marked) + " procedures done by title");
  for (const std::string& line : lines) {
    if (!call.S1.empty()) call.S1 += "\r\n";
    call.S1 += line;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

// "DocGroupLink" view type 0: the documents of the group in N2 (every link
// when N2 is 0 or less).
TListPredicate GroupDocsList(TFunctionContext&, const TListRequest& Request) {
  const std::int32_t group = Request.L1;
  if (group > 0) Request.Narrow(table_index::GroupLinkGroup, TIndexRange::Equal(group));
  return [group](std::int32_t, std::string_view Data) {
    if (group <= 0) return true;
    return As<TDocGroupLinkRecord>(Data).GroupFp == group;
  };
}

TViewField Text(int Bytes, int Width, const char* Title) {
  return ViewColumn('S', 0, Bytes, 'A', 'S', 4, Width, Title);
}
TViewField Day(const char* Title) { return ViewColumn('N', 0, 4, 'D', 'F', 10, 10, Title); }

bool UsageList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const std::int32_t group = r.L1, doc = r.L2;
  List.Columns = {
      ViewColumn('L', 0, 4, 'J', 'S', 3, 6, "¦Nr¦No¦¦"),
      Text(80, 24, "¦Navn¦Name¦Namn¦¦"),
      Text(30, 10, "¦Avdeling¦Department¦¦"),
      Day("¦Gjennomgått¦Done¦Gjennomgått¦¦"),
      Text(40, 14, "¦Utført av¦Done by¦¦"),
  };
  for (const auto& [fp, a] : EmployeesWith(c, group, doc)) {
    TAnsattDocLinkRecord l{};
    LinkOf(LinksOf(c, fp), group, doc, &l);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(a.AnsattNr), EmployeeName(a), a.Avd.get(), DayText(l.UtfortDag),
                  l.UtfortDag > 0 ? l.UtfortAv.get() : std::string()};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

bool ToDoList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {
      Text(60, 30, "¦Tittel¦Title¦¦"),
      Day("¦Dato¦Date¦¦"),
      Text(40, 16, "¦Gruppe¦Group¦¦"),
  };
  TAnsattRecord a{};
  if (!ReadEmployee(c, r.L1, a)) return true;
  const bool department = !r.Filter.empty() && (r.Filter[0] == 'A' || r.Filter[0] == 'a');
  const auto links = LinksOf(c, r.L1);
  for (const auto& [group, name] : GroupsOf(c, a, department))
    for (const TGroupDoc& d : DocsOfGroup(c, group, name)) {
      if (LinkOf(links, d.GroupFp, d.DocFp) > 0) continue;  // done, or an open link below
      TBuiltListLine line;
      line.Fp = d.LinkFp;
      line.Cells = {d.Title, DayText(d.Day), d.GroupName};
      List.Lines.push_back(std::move(line));
    }
  for (const auto& [fp, l] : links) {
    if (l.UtfortDag > 0) continue;
    TBuiltListLine line;
    line.Fp = 0;
    line.Tag = fp;
    line.Cells = {l.Tittel.get(), DayText(l.Dag), c.Lan(l.GruppeTekst.get())};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

bool DoneList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {
      Text(60, 30, "¦Tittel¦Title¦¦"),
      Day("¦Gjennomgått¦Done¦Gjennomgått¦¦"),
      Text(40, 14, "¦Utført av¦Done by¦¦"),
      Text(40, 20, "¦Kommentar¦Comment¦¦"),
      Text(40, 16, "¦Gruppe¦Group¦¦"),
  };
  TAnsattRecord a{};
  if (!ReadEmployee(c, r.L1, a)) return true;
  for (const auto& [fp, l] : LinksOf(c, r.L1)) {
    if (l.UtfortDag <= 0) continue;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {l.Tittel.get(), DayText(l.UtfortDag), l.UtfortAv.get(), l.Kommentar.get(),
                  c.Lan(l.GruppeTekst.get())};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

void RegisterProcedureFunctions() {
  AddRecordHooks(kGroup, ChangeLevelHooks(kGroup));
  AddRecordHooks(kGroupLink, ChangeLevelHooks(kGroupLink));
  RegisterQueryFunction(kLink, AnsattDocLinkFn::Redo, Redo);
  RegisterQueryFunction(kLink, AnsattDocLinkFn::Emails, Emails);
  RegisterQueryFunction(kLink, AnsattDocLinkFn::CheckToDo, CheckToDo);
  RegisterListFilter(kGroupLink, DocGroupLinkView::GroupDocsType, GroupDocsList);
  RegisterListBuilder(kLink, AnsattDocLinkView::UsageType, UsageList);
  RegisterListBuilder(kLink, AnsattDocLinkView::ToDoType, ToDoList);
  RegisterListBuilder(kLink, AnsattDocLinkView::DoneType, DoneList);
}

void AddProcedureViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* t = CatalogTable(Catalog, kGroup)) {
    using R = TDocGroupRecord;
    TViewDef v = StandardView({
        ViewColumn('S', offsetof(R, Navn), 40, 'A', 'S', 10, 30, "¦Navn¦Name¦Namn¦¦"),
        ViewColumn('S', offsetof(R, RegistrertAv), 40, 'A', 'S', 6, 16,
                   "¦Registrert av¦Registered by¦¦"),
        ViewColumn('N', offsetof(R, RegistrertDag), 4, 'D', 'F', 10, 10,
                   "¦Registrert¦Registered¦¦"),
    });
    v.Name = "¦Dokumentgrupper¦Document Groups¦Dokumentgrupper¦¦";
    t->Views = {v};
  }
  if (TTableDef* t = CatalogTable(Catalog, kGroupLink)) {
    using R = TDocGroupLinkRecord;
    TViewDef v = StandardView({
        ViewColumn('S', offsetof(R, Tittel), 60, 'A', 'S', 10, 36, "¦Tittel¦Title¦¦"),
        ViewColumn('L', offsetof(R, DocFp), 4, 'J', 'S', 4, 7, "¦Dok.nr¦Doc.no¦¦"),
        ViewColumn('N', offsetof(R, Dag), 4, 'D', 'F', 10, 10, "¦Lagt til¦Added¦¦"),
    });
    v.Name = "¦Dokumenter¦Documents¦Dokument¦¦";
    t->Views = {v};
  }
  if (TTableDef* t = CatalogTable(Catalog, kLink)) {
    using R = TAnsattDocLinkRecord;
    TViewDef v = StandardView({
        ViewColumn('S', offsetof(R, Tittel), 60, 'A', 'S', 10, 30, "¦Tittel¦Title¦¦"),
        ViewColumn('L', offsetof(R, AnsattFp), 4, 'J', 'S', 4, 7, "¦Ansatt¦Employee¦¦"),
        ViewColumn('N', offsetof(R, Dag), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦¦"),
        ViewColumn('N', offsetof(R, UtfortDag), 4, 'D', 'F', 10, 10,
                   "¦Gjennomgått¦Done¦Gjennomgått¦¦"),
        ViewColumn('S', offsetof(R, UtfortAv), 40, 'A', 'S', 6, 14, "¦Utført av¦Done by¦¦"),
    });
    t->Views = {v};
  }
}
