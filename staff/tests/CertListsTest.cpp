// The certificate lists of a real StandInServer asked over the link: who
// sees whose certificates (level 9, the staff right, the user's own linked
// employee), the overview's filters, the chart's columns and the lists by
// position.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/MyUser.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "staff/MyAnsatt.h"
#include "testsupport/AdminSession.h"

namespace {

// The tests fill the three tables directly through Employee, Cert and User, and read them back
// through certs_.RequestList. What comes back therefore depends on the user signed in at the
// moment of the request.
class CertLists : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBAnsatt, employees_);
    UseTable(dBAnsattSert, certs_);
  }

  // Stores one employee and returns the record number, which Cert takes as holder and the list
  // requests take as employee. The check is EXPECT because gtest's ASSERT only works in a function
  // returning void; a failed write is reported, but the test runs on.
  std::int32_t Employee(const char* First, const char* Last, const char* Department,
                        const char* Position = "") {
    auto a = std::make_unique<TAnsattRecord>();
    employees_.InitRecord(a.get());
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->Avd.set(Department);
    a->Stilling.set(Position);
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // From and To are day numbers, and the two flags decide which fields receive them. Planned moves
  // From to PlanlagtDato and leaves GyldigFra at 0; Never sets GyldigTil to 0 whatever To says.
  // Cert(kari, "HMS", today_ + 60, 0, true) thus gives GyldigFra 0, GyldigTil 0 and PlanlagtDato
  // today_ + 60.
  std::int32_t Cert(std::int32_t Holder, const char* Code, std::int32_t From, std::int32_t To,
                    bool Planned = false, bool Never = false) {
    TAnsattSertRecord r{};
    certs_.InitRecord(&r);
    // The link to the holder is the employee's record number; the name set below is only text.
    r.Header.LinkKey1 = Holder;
    r.KursKode.set(Code);
    r.Tittel.set(std::string("Kurs ") + Code);
    std::string holder;
    // The name is read from the employee table, so the employee must be written before the
    // certificate.
    employees_.GetRecordTextByFp(Holder, holder);
    r.Innehaver.set(holder);
    r.GyldigFra = Planned ? 0 : From;
    r.GyldigTil = Never ? 0 : To;
    r.Planlagt = Planned ? 1 : 0;
    r.PlanlagtDato = Planned ? From : 0;
    r.UtgarAldri = Never ? 1 : 0;
    EXPECT_TRUE(certs_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // A staff user of Level linked to employee Linked (0: none), with the
  // staff right (access area 28) when asked.
  void User(const std::string& Code, std::int32_t Level, std::int32_t Linked, bool StaffRight) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    // The access test builds the same "pw-" plus code again to sign in, so the two must change
    // together.
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    u->EmployeeRecNo = Linked;
    // The right is set in the record in memory, so this has to come before the write.
    if (StaffRight) SetUserAccess(*u, SertSeeAllArea, true);
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  // The record numbers of a list's lines, sorted.
  std::vector<std::int32_t> Fps(std::int16_t Type, std::int16_t View, std::int32_t L1,
                                std::int32_t L2, std::int32_t L3, const std::string& Filter) {
    TStrFpList list;
    EXPECT_TRUE(certs_.RequestList(Type, View, 1, L1, L2, L3, Filter, list));
    std::vector<std::int32_t> out;
    // Lines without a positive record number are skipped. Duplicates are kept, so a certificate
    // listed twice fails the comparison.
    for (std::int32_t i = 0; i < list.Count(); ++i)
      if (list.GetFp(i) > 0) out.push_back(list.GetFp(i));
    // Sorting makes the comparisons independent of the order of the list. The expected vectors
    // must then be ascending, which they are when written in the order the certificates were
    // created, as later records get higher numbers.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The filter reads "department|course", and an empty part does not narrow; the default "|"
  // leaves both open.
  std::vector<std::int32_t> Overview(std::int32_t Type, std::int32_t Limit, std::int32_t Employee,
                                     const std::string& Filter = "|") {
    return Fps(AnsattSertView::OverviewType, AnsattSertView::OverviewView, Type, Limit, Employee,
               Filter);
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdBAnsatt employees_{nullptr};
  TdBAnsattSert certs_{nullptr};
  // Read once per test, so the dates a test writes and the dates it expects count from the same
  // day.
  const std::int32_t today_ = TodayDayNumber();
};

using V = std::vector<std::int32_t>;

// Kari and Ola hold one certificate each, so a line too many or too few shows whose it was. The
// user none8 has the level just below nine, no staff right and no linked employee, and must get
// empty lists.
TEST_F(CertLists, OthersCertificatesAreListedOnlyToLevelNineAndTheStaffRight) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t ola = Employee("Ola", "Lie", "LAGER");
  const std::int32_t k1 = Cert(kari, "HMS", today_ - 10, today_ + 174);
  const std::int32_t o1 = Cert(ola, "TRUCK", today_ - 10, today_ + 300);
  User("own5", 5, kari, false);
  User("staff5", 5, 0, true);
  User("boss9", 9, 0, false);
  User("none8", 8, 0, false);

  // Each vector is the expected answer to one request: the whole overview, the overview for Ola,
  // Ola's page, the chart, and the list by position for both employees.
  struct Case {
    const char* code;
    V all, askedOla, page, chart, byPosition;
  };
  // Naming both employees makes own5 ask for Ola outright; the answer must still hold Kari's
  // certificate alone.
  const std::string both = std::to_string(kari) + "," + std::to_string(ola);
  const Case cases[] = {
      {"own5", {k1}, {}, {}, {k1}, {k1}},
      {"staff5", {k1, o1}, {o1}, {o1}, {k1, o1}, {k1, o1}},
      {"boss9", {k1, o1}, {o1}, {o1}, {k1, o1}, {k1, o1}},
      {"none8", {}, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // The lambda runs while the user is signed in, so the requests must stay inside it. The outer
    // check catches a failed sign-in, which would otherwise leave the lists untested.
    ASSERT_TRUE(AsUser(c.code, std::string("pw-") + c.code, [&] {
      EXPECT_EQ(Overview(0, 0, 0), c.all) << c.code;
      EXPECT_EQ(Overview(0, 0, ola), c.askedOla) << c.code;
      EXPECT_EQ(Fps(AnsattSertView::PageType, AnsattSertView::PageView, ola, 0, 0, ""), c.page)
          << c.code;
      EXPECT_EQ(Fps(AnsattSertView::ChartType, AnsattSertView::ChartView, 0, 0, 0, "||"), c.chart)
          << c.code;
      EXPECT_EQ(Fps(AnsattSertView::ByEmployeesType, AnsattSertView::ByPositionView, 0, 0, 0, both),
                c.byPosition)
          << c.code;
      // The plain list of the table keeps to the same.
      EXPECT_EQ(Fps(0, 1, 0, 0, 0, ""), c.all) << c.code;
    })) << c.code;
  }
}

// The four certificates differ in department, course, kind and end date, so that each filter picks
// out its own set.
TEST_F(CertLists, TheOverviewFiltersByDepartmentCourseTypeAndExpiry) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t ola = Employee("Ola", "Lie", "LAGER");
  const std::int32_t hms = Cert(kari, "HMS", today_ - 200, today_ + 20);
  const std::int32_t truck = Cert(kari, "TRUCK", today_ - 10, today_ + 400);
  const std::int32_t planned = Cert(kari, "HMS", today_ + 60, 0, true);
  const std::int32_t never = Cert(ola, "HMS", today_ - 10, 0, false, true);
  // type is 0 for all, 1 for finished and 2 for planned; limit is the latest expiry day wanted,
  // and 0 sets no limit.
  struct Case {
    const char* what;
    std::int32_t type, limit, employee;
    std::string filter;
    V lines;
  };
  // With the limit today_ + 30, hms (ends today_ + 20) is in and truck (today_ + 400) is out. The
  // planned and the never expiring one store 0 as end, which is below the limit as a number but
  // must not count as expiring. "PAKK|hms" finds "HMS", so case does not matter, and an unknown
  // employee gives an empty list, not everyone.
  const Case cases[] = {
      {"all", 0, 0, 0, "|", {hms, truck, planned, never}},
      {"finished", 1, 0, 0, "|", {hms, truck, never}},
      {"planned", 2, 0, 0, "|", {planned}},
      {"a type out of range counts as all", 7, 0, 0, "|", {hms, truck, planned, never}},
      {"expiring within a month", 0, today_ + 30, 0, "|", {hms}},
      {"department", 0, 0, 0, "LAGER|", {never}},
      {"course", 0, 0, 0, "|HMS", {hms, planned, never}},
      {"department and course", 0, 0, 0, "PAKK|hms", {hms, planned}},
      {"one employee", 0, 0, ola, "|", {never}},
      {"nobody", 0, 0, 999999999, "|", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Overview(c.type, c.limit, c.employee, c.filter), c.lines) << c.what;
}

TEST_F(CertLists, TheChartLinesCarryTheDaysTheKindAndTheHolder) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t valid = Cert(kari, "HMS", today_ - 10, today_ + 174);
  const std::int32_t planned = Cert(kari, "TRUCK", today_ + 60, 0, true);
  const std::int32_t never = Cert(kari, "KRAN", today_ - 5, 0, false, true);
  const std::int32_t expired = Cert(kari, "GAMMEL", today_ - 400, today_ - 30);
  TStrFpList list;
  ASSERT_TRUE(certs_.RequestList(AnsattSertView::ChartType, AnsattSertView::ChartView, 1, kari, 0,
                                 0, "||", list));
  // kind is "G" for a certificate with a validity period, also when it has expired, "P" for a
  // planned one and "N" for one that never expires. For "P" the from column carries PlanlagtDato,
  // and for "P" and "N" the to column is 0.
  struct Want {
    std::int32_t fp;
    std::string code, kind;
    std::int32_t from, to;
  };
  const Want wants[] = {{valid, "HMS", "G", today_ - 10, today_ + 174},
                        {planned, "TRUCK", "P", today_ + 60, 0},
                        {never, "KRAN", "N", today_ - 5, 0},
                        {expired, "GAMMEL", "G", today_ - 400, today_ - 30}};
  ASSERT_EQ(list.Count(), 4);
  for (const Want& w : wants) {
    // Lines are found by record number, since their order is not part of the test. A missing one
    // leaves row at -1, and the ASSERT stops before that is used as an index.
    std::int32_t row = -1;
    for (std::int32_t i = 0; i < list.Count(); ++i)
      if (list.GetFp(i) == w.fp) row = i;
    ASSERT_GE(row, 0) << w.code;
    // The row text is last name, first name and the title, which Cert builds as "Kurs " plus the
    // code.
    EXPECT_EQ(list.SubString(row, AnsattSertView::ChartColRowText), "Dale Kari: Kurs " + w.code);
    EXPECT_EQ(list.SubString(row, AnsattSertView::ChartColCode), w.code);
    EXPECT_EQ(list.SubString(row, AnsattSertView::ChartColGroup), "PAKK");
    EXPECT_EQ(list.GetDigitsInt(row, AnsattSertView::ChartColFrom), w.from) << w.code;
    EXPECT_EQ(list.GetDigitsInt(row, AnsattSertView::ChartColTo), w.to) << w.code;
    EXPECT_EQ(list.SubString(row, AnsattSertView::ChartColKind), w.kind);
    EXPECT_EQ(list.GetDigitsInt(row, AnsattSertView::ChartColHolder), kari);
  }
  // "Active" leaves the expired certificate out; a course and a department
  // narrow the lines.
  EXPECT_EQ(Fps(AnsattSertView::ChartType, AnsattSertView::ChartView, kari, 1, 0, "||"),
            (V{valid, planned, never}));
  // The chart's filter has three parts, with the department second and the course third. Kari is
  // in "PAKK", so "|LAGER|" must give nothing.
  EXPECT_EQ(Fps(AnsattSertView::ChartType, AnsattSertView::ChartView, 0, 0, 0, "||KRAN"), V{never});
  EXPECT_EQ(Fps(AnsattSertView::ChartType, AnsattSertView::ChartView, 0, 0, 0, "|LAGER|"), V{});
}

TEST_F(CertLists, TheListsByPositionNameThePositionOfEachHolder) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK", "Truckfører");
  const std::int32_t ola = Employee("Ola", "Lie", "LAGER", "Lagersjef");
  const std::int32_t per = Employee("Per", "Berg", "PAKK", "Pakker");
  const std::int32_t k = Cert(kari, "HMS", today_ - 10, today_ + 174);
  const std::int32_t o = Cert(ola, "TRUCK", today_ - 10, today_ + 300);
  const std::int32_t p = Cert(per, "HMS", today_ + 30, 0, true);
  // The department goes in the filter. Per's planned certificate is listed beside Kari's valid
  // one, and Ola's is left out.
  EXPECT_EQ(Fps(AnsattSertView::ByDepartmentType, AnsattSertView::ByPositionView, 0, 0, 0, "PAKK"),
            (V{k, p}));
  // The employee list may have a space after a comma, and an entry that is no number, here "x", is
  // passed over without spoiling the rest.
  EXPECT_EQ(Fps(AnsattSertView::ByEmployeesType, AnsattSertView::ByPositionView, 0, 0, 0,
                std::to_string(ola) + ", " + std::to_string(per) + ",x"),
            (V{o, p}));
  TStrFpList list;
  ASSERT_TRUE(certs_.RequestList(AnsattSertView::ByEmployeesType, AnsattSertView::ByPositionView,
                                 1, 0, 0, 0, std::to_string(kari), list));
  ASSERT_EQ(list.Count(), 1);
  // Column 0 is the position, 1 the holder with the first name first, unlike the chart's row text,
  // and 2 the course code.
  EXPECT_EQ(list.SubString(0, 0), "Truckfører");
  EXPECT_EQ(list.SubString(0, 1), "Kari Dale");
  EXPECT_EQ(list.SubString(0, 2), "HMS");
}

}  // namespace
