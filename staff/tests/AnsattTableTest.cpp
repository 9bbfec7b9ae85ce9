// The employee table against a real StandInServer: the lookups through
// their request forms, the password that never comes back readable and
// makes the employee's own login, the personal number that users without
// the right neither see nor overwrite, the crew-item list of one employee,
// and the clock operations on a fixed clock.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/MyUser.h"
#include "records/shell/UserRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

namespace {

// Runs the staff tables against a live server session and checks what is stored, what is refused
// and what each kind of user gets to see. The fixture binds its tables to one link; a test
// typically writes records as the administrator, acts through AsUser as somebody else, and
// compares what was read or stored afterwards. The current user, the clock, the current activity
// and the tables' record caches are shared state. A test that changes the current user puts it
// back, TearDown resets clock and activity, and cached records are invalidated before a read that
// has to show another user's view.
constexpr double kMinute = 1.0 / 1440.0;

// The tables are members built without a link and are handed to the session in AddTables. The
// helpers below come in two kinds: some write through the tables as a client does, while OwnLogin
// and Periods read by record number straight over the link, so they see what the server holds and
// not a cached copy.
class AnsattTable : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&members_);
    UseTable(dBWork, work_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBAnsattItem, items_);
    UseTable(dBAnsattSert, certs_);
  }
  // Installed once the tables are bound and taken away again in BeforeClose, so the print
  // interface does not outlive the session that uses it.
  void AfterBind() override { InstallPrintDialogs(); }
  void BeforeClose() override { TdbView::SetPrintUi(nullptr); }
  // Clock and activity are global, so a time fixed by one test would otherwise still hold in the
  // next. They are reset before the base class takes the session down.
  void TearDown() override {
    SetClock({});
    CurrentActivity.clear();
    AdminSession::TearDown();
  }

  // A stored employee; its record number.
  std::int32_t AddEmployee(std::int32_t Nr, const std::string& First, const std::string& Last,
                           const std::string& Password = "", std::int32_t Card = 0) {
    auto a = std::make_unique<TAnsattRecord>();
    // The defaults go in first, so that the values set below are the ones that are stored.
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->Password.set(Password);
    a->KortNr = Card;
    // The same for each employee made here, and other tests count on it: 12345 is the number
    // hidden or shown to a user, and the 30 minutes of lunch come back in the period that ClockIn
    // opens.
    a->PersonNr.set("12345");
    a->Avd.set("PAKK");
    a->LunchLengd = 30;
    a->BaseSalary = 200;
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
    // nothing. The write also fills in the record number that is returned.
    EXPECT_TRUE(ansatt_.WriteRecord(a.get())) << First;
    return a->Header.RecNo;
  }

  // A user of the server with this level (and the staff-administration
  // right), password "pw-" + Code.
  void AddUser(const std::string& Code, std::int32_t Level, bool StaffAdmin = false) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    if (StaffAdmin) SetUserAccess(*u, AnsattAdminArea, true);
    // An ASSERT here leaves only this helper; the calling test goes on with its next line.
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  // Whether Code and Password log in; the login's user record when it does.
  bool LogsIn(const std::string& Code, const std::string& Password) {
    std::unique_ptr<TClientSocket> socket;
    // Saved and put back around the login, so that the test goes on as the user it was before,
    // whether the login succeeds or not.
    const TCurrentUser saved = CurrentUser;
    const bool ok = LogIn(socket, Code, Password) != nullptr;
    CurrentUser = saved;
    return ok;
  }

  // The own login of employee Fp (login kind 2); false when there is none.
  bool OwnLogin(std::int32_t Fp, TUserRecord& User) {
    // Looks through record numbers 1 to 20, so a test that creates more user records than that
    // needs a higher limit. Numbers that cannot be read are passed over, and User is written only
    // when a match is found.
    for (std::int32_t fp = 1; fp <= 20; ++fp) {
      TUserRecord u{};
      if (!link_->ReadRecord(users_.TableNo, fp, 0, &u, sizeof u)) continue;
      // Three conditions together: bit 0 of the flags is set, the login is of the employee kind,
      // and it points at this employee. An ordinary user whose code happens to be the same number
      // does not match.
      if ((u.Header.Flags & 1) && u.LoginKind == LoginKindEmployee && u.EmployeeRecNo == Fp) {
        User = u;
        return true;
      }
    }
    return false;
  }

  // The work periods stored for the employee, oldest first.
  std::vector<TWorkRecord> Periods(std::int32_t EmployeeFp) {
    // Ordered by record number, which is what makes element 0 the period written first. The search
    // stops at 20 as in OwnLogin, so periods with higher numbers would be missed.
    std::vector<TWorkRecord> out;
    for (std::int32_t fp = 1; fp <= 20; ++fp) {
      TWorkRecord w{};
      if (!link_->ReadRecord(work_.TableNo, fp, 0, &w, sizeof w)) continue;
      if ((w.Header.Flags & 1) && w.AnsattFp == EmployeeFp) out.push_back(w);
    }
    return out;
  }

  // Times are days with the time of day as the fraction: 06:30 gives 23400 / 86400 = 0.270833
  // added to the day number. The clock then stands still, so two readings within one operation
  // give the same time.
  void FixClock(std::int32_t Day, int Hour, int Minute, int Second = 0) {
    const double at = Day + (Hour * 3600.0 + Minute * 60.0 + Second) / 86400.0;
    SetClock([at] { return at; });
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdbView members_{nullptr, "Medlem", CatalogRecordSize("Medlem")};
  // This name hides the base class's own work_, so the base member can be reached only with its
  // class name in front, as the certificate test does for its PDF path.
  TdBWork work_{nullptr};
  TdBAnsatt ansatt_{nullptr};
  TdBAnsattItem items_{nullptr};
  TdBAnsattSert certs_{nullptr};
};

// Both employees share a last name, so a name lookup has to compare the first name too. It ignores
// case: "ola" and "NORDMANN" find Ola Nordmann.
TEST_F(AnsattTable, TheLookupsAnswerByNumberNameAndCard) {
  const std::int32_t kari = AddEmployee(12, "Kari", "Nordmann", "", 4711);
  const std::int32_t ola = AddEmployee(30, "Ola", "Nordmann");
  std::int32_t fp = -1, nr = -1;
  EXPECT_TRUE(ansatt_.FindByEmployeeNo(12, fp));
  EXPECT_EQ(fp, kari);
  EXPECT_FALSE(ansatt_.FindByEmployeeNo(99, fp));
  // A miss sets the record number to 0; the number found just before does not stay in it.
  EXPECT_EQ(fp, 0);
  // One above the highest number in use: 12 and 30 give 31, and the gap between them is not
  // filled.
  EXPECT_EQ(ansatt_.NextEmployeeNo(), 31);
  // Another employee of that name; the employee itself does not count.
  EXPECT_TRUE(ansatt_.FindByName("ola", "NORDMANN", 0, fp));
  EXPECT_EQ(fp, ola);
  // The third argument is the record to leave out. With Ola's own record left out nobody else has
  // the name, so an employee can be saved without colliding with itself.
  EXPECT_FALSE(ansatt_.FindByName("Ola", "Nordmann", ola, fp));
  EXPECT_TRUE(ansatt_.FindByCardNo(4711, nr, fp));
  EXPECT_EQ(nr, 12);
  EXPECT_EQ(fp, kari);
  EXPECT_FALSE(ansatt_.FindByCardNo(4712, nr, fp));
  TAnsattRecord r{};
  EXPECT_TRUE(ansatt_.ReadByEmployeeNo(30, false, r));
  EXPECT_EQ(r.ForNavn.get(), "Ola");
  // Blank names, employee number 0 and a blank password ask nothing.
  link_->LastRequest = 0;
  EXPECT_FALSE(ansatt_.FindByName(" ", "", 0, fp));
  EXPECT_FALSE(ansatt_.PasswordIsUnique(0, 0, "abc"));
  EXPECT_FALSE(ansatt_.PasswordIsUnique(0, 12, " "));
  // LastRequest was set to 0 before the three calls, and a request would have left its own number
  // there.
  EXPECT_EQ(link_->LastRequest, 0);
}

// A picker's number has to be unique only among the pickers of the same grower, so number 5 under
// grower 100 leaves 5 free under grower 200.
TEST_F(AnsattTable, APickerNumberIsCheckedUnderItsHiringGrower) {
  auto picker = [&](std::int32_t Nr, std::int32_t Grower) {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->HiredByFp = Grower;
    EXPECT_TRUE(ansatt_.WriteRecord(a.get()));
    return a->Header.RecNo;
  };
  const std::int32_t first = picker(5, 100);
  picker(6, 200);
  // Number 5 exists under 100 and number 6 under 200. A new picker (own record 0) finds 5 taken
  // under 100, while the holder of 5 does not count against itself, as the second case shows.
  const struct {
    std::int32_t nr, own, grower;
    bool used;
  } cases[] = {{5, 0, 100, true}, {5, first, 100, false}, {5, 0, 200, false}, {6, 0, 200, true},
               {7, 0, 100, false}};
  for (const auto& c : cases)
    EXPECT_EQ(ansatt_.PickerNoUsed(c.nr, c.own, c.grower), c.used) << c.nr << "/" << c.grower;
}

TEST_F(AnsattTable, ThePasswordNeverComesBackAndMakesTheEmployeesOwnLogin) {
  const std::int32_t fp = AddEmployee(1012, "Kari", "Nordmann", "Kari-Pw-1");
  // Neither the reply nor a later read holds it.
  TAnsattRecord r = Stored<TAnsattRecord>(ansatt_, fp);
  EXPECT_TRUE(r.Password.raw().empty());
  ASSERT_TRUE(ansatt_.GetRecord(fp, &r));
  EXPECT_TRUE(r.Password.raw().empty());
  // Since the field comes back blank either way, PasswordIsSet is how a client learns whether
  // there is a password.
  bool set = false;
  ASSERT_TRUE(ansatt_.PasswordIsSet(fp, set));
  EXPECT_TRUE(set);
  // The employee logs in with the employee number, as an employee login.
  TUserRecord login{};
  ASSERT_TRUE(OwnLogin(fp, login));
  // The login code is the employee number written as text.
  EXPECT_EQ(login.Code.get(), "1012");
  EXPECT_TRUE(LogsIn("1012", "Kari-Pw-1"));
  EXPECT_FALSE(LogsIn("1012", "wrong"));
  // Saved again with the field blank, the password stays.
  ASSERT_TRUE(ansatt_.ReadAndLock(fp, &r));
  // The record just read has a blank password, so this save sends a blank one. A blank therefore
  // has to mean "unchanged"; otherwise correcting a phone number would close the employee's login.
  r.Mobil.set("99887766");
  ASSERT_TRUE(ansatt_.WriteRecord(&r));
  EXPECT_TRUE(LogsIn("1012", "Kari-Pw-1"));
  // A new password replaces it.
  ASSERT_TRUE(ansatt_.ReadAndLock(fp, &r));
  r.Password.set("Ny-Pw-22");
  ASSERT_TRUE(ansatt_.WriteRecord(&r));
  // The old password has to fail as well as the new one work, or the employee would have two.
  EXPECT_FALSE(LogsIn("1012", "Kari-Pw-1"));
  EXPECT_TRUE(LogsIn("1012", "Ny-Pw-22"));
  // Only the removal clears it, and closes the login.
  ASSERT_TRUE(ansatt_.RemovePassword(fp));
  ASSERT_TRUE(ansatt_.PasswordIsSet(fp, set));
  EXPECT_FALSE(set);
  EXPECT_FALSE(LogsIn("1012", "Ny-Pw-22"));
  // The login record itself no longer counts as one, so it is not just the password that stops
  // matching.
  EXPECT_FALSE(OwnLogin(fp, login));
}

TEST_F(AnsattTable, DeletingAnEmployeeClosesItsLogin) {
  const std::int32_t fp = AddEmployee(2020, "Siri", "Slutt", "Siri-Pw-9");
  // Checked before the deletion, so that the refusal afterwards is known to come from the deletion
  // and not from a login that never worked.
  ASSERT_TRUE(LogsIn("2020", "Siri-Pw-9"));
  ASSERT_TRUE(ansatt_.DeleteRecord(fp, 0, 0, 0, ""));
  EXPECT_FALSE(LogsIn("2020", "Siri-Pw-9"));
  TUserRecord login{};
  EXPECT_FALSE(OwnLogin(fp, login));
}

// Code 3030 already belongs to an ordinary user, so an employee with that number cannot be given a
// login. The write as a whole is refused, and the user's own password goes on working.
TEST_F(AnsattTable, ALoginCodeOfAnotherUserRefusesThePassword) {
  AddUser("3030", 3);
  auto a = std::make_unique<TAnsattRecord>();
  ansatt_.InitRecord(a.get());
  a->AnsattNr = 3030;
  a->Password.set("Pw-3030");
  EXPECT_FALSE(ansatt_.WriteRecord(a.get()));
  EXPECT_TRUE(LogsIn("3030", "pw-3030"));
  // The two passwords differ only in the first letter, "pw" and "Pw", so this also shows that the
  // case of a password counts.
  EXPECT_FALSE(LogsIn("3030", "Pw-3030"));
}

TEST_F(AnsattTable, PasswordUniquenessComparesWithTheOtherEmployeesOfTheNumber) {
  const std::int32_t a = AddEmployee(7, "Per", "A");
  // Pickers of two growers may share a number; each gets its own password.
  auto b = std::make_unique<TAnsattRecord>();
  ansatt_.InitRecord(b.get());
  b->AnsattNr = 7;
  b->HiredByFp = 9;
  ASSERT_TRUE(ansatt_.WriteRecord(b.get()));
  TAnsattRecord r{};
  ASSERT_TRUE(ansatt_.ReadAndLock(a, &r));
  r.Password.set("felles");
  // The login code 7 is then the first employee's.
  ASSERT_TRUE(ansatt_.WriteRecord(&r));
  // The first argument is the employee being edited and is left out of the comparison. Employee a
  // holds "felles", so b may not take it, while a may keep it in the last check.
  EXPECT_FALSE(ansatt_.PasswordIsUnique(b->Header.RecNo, 7, "felles"));
  EXPECT_TRUE(ansatt_.PasswordIsUnique(b->Header.RecNo, 7, "annet"));
  EXPECT_TRUE(ansatt_.PasswordIsUnique(a, 7, "felles"));
}

// The level-5 user without the right may not set a password, remove one or even ask whether one is
// set. The level-6 user with the right may do all three.
TEST_F(AnsattTable, OnlyAdministratorsOfEmployeesSetOrRemovePasswords) {
  const std::int32_t fp = AddEmployee(40, "Lise", "Lund");
  AddUser("clerk5", 5);
  AddUser("staff6", 6, true);
  const struct {
    const char* code;
    bool may;
  } cases[] = {{"clerk5", false}, {"staff6", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The results are kept outside the lambda because an ASSERT inside it leaves only the lambda;
    // they start as false, so a step that was not reached counts as refused.
    bool written = false, removed = false, known = false, set = false;
    ASSERT_TRUE(AsUser(c.code, std::string("pw-") + c.code, [&] {
      TAnsattRecord r{};
      ASSERT_TRUE(ansatt_.ReadAndLock(fp, &r));
      r.Password.set("Lise-Pw-3");
      written = ansatt_.WriteRecord(&r);
      // A refused write leaves the employee locked. Without the release the next user in the loop
      // could not lock the same record.
      if (!written) ansatt_.UnlockRecord(&r);
      known = ansatt_.PasswordIsSet(fp, set);
      removed = ansatt_.RemovePassword(fp);
    }));
    EXPECT_EQ(written, c.may);
    EXPECT_EQ(known, c.may);
    EXPECT_EQ(removed, c.may);
  }
}

// Two users of the same level differ only in the staff-administration right, so what they see
// differs by the right alone.
TEST_F(AnsattTable, APersonalNumberIsBlankBelowTheRightAndKeptOnSave) {
  const std::int32_t fp = AddEmployee(50, "Nils", "Berg");
  // Employees are written from level 6; without the staff-administration
  // right the personal number stays hidden.
  AddUser("clerk6", 6);
  AddUser("staff6", 6, true);
  std::string seen5, seen6;
  ASSERT_TRUE(AsUser("clerk6", "pw-clerk6", [&] {
    TAnsattRecord r{};
    // The administrator's copy, with the number readable, may still be in the cache; dropping it
    // makes the read show what the server gives this user.
    ansatt_.Cache.Invalidate(fp);
    ASSERT_TRUE(ansatt_.ReadAndLock(fp, &r));
    seen5 = r.PersonNr.get();
    r.Mobil.set("12121212");
    // The record goes back with a blank personal number. The server has to keep the stored 12345
    // and still take the new phone number, and both are checked below.
    ASSERT_TRUE(ansatt_.WriteRecord(&r));
    // The reply of the write has it blank as well.
    EXPECT_EQ(r.PersonNr.get(), "");
  }));
  EXPECT_EQ(seen5, "");
  TAnsattRecord stored = Stored<TAnsattRecord>(ansatt_, fp);
  EXPECT_EQ(stored.PersonNr.get(), "12345");
  EXPECT_EQ(stored.Mobil.get(), "12121212");
  ASSERT_TRUE(AsUser("staff6", "pw-staff6", [&] {
    TAnsattRecord r{};
    ansatt_.Cache.Invalidate(fp);
    ASSERT_TRUE(ansatt_.ReadAndLock(fp, &r));
    seen6 = r.PersonNr.get();
    // With the right, the number sent does replace the stored one, so keeping the old value
    // applies only to users who could not see it.
    r.PersonNr.set("54321");
    ASSERT_TRUE(ansatt_.WriteRecord(&r));
  }));
  EXPECT_EQ(seen6, "12345");
  EXPECT_EQ(Stored<TAnsattRecord>(ansatt_, fp).PersonNr.get(), "54321");
}

// Both answers are worked out on the client from CurrentUser, so setting its two fields is enough
// and no login is needed.
TEST_F(AnsattTable, MayAdministerFollowsLevelAndTheStaffAdministrationRight) {
  const TCurrentUser saved = CurrentUser;
  // Administering takes level 9, or the right together with level 6: 8 without it and 5 with it
  // both fail. Seeing the personal number is wider: level 8 is enough, and so is the right at
  // level 5.
  const struct {
    std::int32_t level;
    bool right, may, seesPersonNr;
  } cases[] = {{11, false, true, true}, {9, false, true, true}, {8, false, false, true},
               {6, true, true, true},   {6, false, false, false}, {5, true, false, true}};
  for (const auto& c : cases) {
    CurrentUser.Level = c.level;
    CurrentUser.AccessArea28 = c.right;
    EXPECT_EQ(TdBAnsatt::MayAdminister(), c.may) << c.level << c.right;
    EXPECT_EQ(TdBAnsatt::MaySeePersonNr(), c.seesPersonNr) << c.level << c.right;
  }
  // The loop uses only EXPECT, which does not leave the test on a failure, so this line is reached
  // and the administrator is back for the closing of the session.
  CurrentUser = saved;
}

TEST_F(AnsattTable, TheCrewItemListHoldsOneEmployeesItems) {
  const std::int32_t kari = AddEmployee(12, "Kari", "Nordmann");
  const std::int32_t ola = AddEmployee(13, "Ola", "Hansen");
  auto item = [&](std::int32_t Employee, const std::string& What) {
    TCrewItemRecord r{};
    items_.InitRecord(&r);
    // InitRecord dates a new item today, so an item handed out without a date of its own gets the
    // current day.
    EXPECT_EQ(r.Dato, TodayDayNumber());
    r.AnsattFp = Employee;
    r.Antall = 1;
    r.Artikkel.set(What);
    EXPECT_TRUE(items_.WriteRecord(&r));
  };
  // Ola's item is stored between Kari's two, so a list that took a run of neighbouring records
  // instead of going by employee would show it.
  item(kari, "Regnjakke");
  item(ola, "Hansker");
  item(kari, "Vernesko");
  TStrFpList list;
  ASSERT_TRUE(items_.RequestList(CrewItemView::ForEmployee, 0, 1, kari, 0, 0, "", list, false));
  std::string all;
  // The lines are joined into one text, so the checks look for the articles without depending on
  // their order or columns.
  for (std::int32_t i = 0; i < list.Count(); ++i) all += std::string(list.LineTextView(i)) + "\n";
  EXPECT_NE(all.find("Regnjakke"), std::string::npos) << all;
  EXPECT_NE(all.find("Vernesko"), std::string::npos) << all;
  EXPECT_EQ(all.find("Hansker"), std::string::npos) << all;
}

// Times are fractions of a day, so 600 minutes is 10:00. The tolerance of 1e-9 days is under a
// tenth of a millisecond, far less than the minute being checked.
TEST_F(AnsattTable, RoundingToTheMinute) {
  double floor = 0, ceil = 0;
  const double t = 10 * 60 * kMinute + 20.0 / 86400.0;  // 10:00:20
  EXPECT_NEAR(TdBAnsatt::RoundToMinute(t), 600 * kMinute, 1e-9);
  TdBAnsatt::FloorCeilMinute(t, floor, ceil);
  EXPECT_NEAR(floor, 600 * kMinute, 1e-9);
  EXPECT_NEAR(ceil, 601 * kMinute, 1e-9);
  const double u = 10 * 60 * kMinute + 40.0 / 86400.0;  // 10:00:40 rounds up
  // The nearest minute to 10:00:40 is 10:01, yet the floor has to stay 10:00. Floor and ceiling
  // must therefore come from the time itself and not from a rounded one.
  TdBAnsatt::FloorCeilMinute(u, floor, ceil);
  EXPECT_NEAR(floor, 600 * kMinute, 1e-9);
  EXPECT_NEAR(ceil, 601 * kMinute, 1e-9);
}

// With a fixed start at 07:00 and a limit of 15 minutes, an arrival at 06:50 is 10 minutes early
// and counts from 07:00. At 06:30 it is 30 minutes early and counts from 06:30, and at 07:05 from
// the actual minute.
TEST_F(AnsattTable, ClockInOpensAPeriodAndCountsFromAFixedStartJustAhead) {
  const std::int32_t day = TodayDayNumber();
  const struct {
    const char* name;
    int hour, minute;
    double startHours;  // expected start, hours
  } cases[] = {{"inside the window", 6, 50, 7.0},
               {"before the window", 6, 30, 6.5},
               {"after the start", 7, 5, 7.0 + 5.0 / 60}};
  std::int32_t nr = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own employee, because one who is already clocked in would get a change of
    // activity instead of a first period. The name of the case serves as the last name.
    const std::int32_t fp = AddEmployee(++nr, "Kari", c.name);
    TAnsattRecord r{};
    ASSERT_TRUE(ansatt_.ReadAndLock(fp, &r));
    r.StartTime = 7.0 / 24;
    r.StartLimitMin = 15;
    ASSERT_TRUE(ansatt_.WriteRecord(&r));
    FixClock(day, c.hour, c.minute, 10);
    // Differs from the activity given to ClockIn, so the check below shows that the argument is
    // the one stored.
    CurrentActivity = "PLUKK";
    // Starts as the opposite of the expected answer, so ClockIn has to set it.
    bool wasIn = true;
    TAnsattRecord e{};
    ASSERT_TRUE(ansatt_.ClockIn(fp, "PAKKING", wasIn, e));
    EXPECT_FALSE(wasIn);
    const auto periods = Periods(fp);
    ASSERT_EQ(periods.size(), 1u);
    const TWorkRecord& w = periods[0];
    EXPECT_EQ(w.Dato, day);
    // The counted start is on a whole minute, without the 10 seconds of the clock, while CardIn
    // next to it keeps the exact time of arrival, seconds included.
    EXPECT_NEAR(w.StartTid * 24, c.startHours, 1e-6);
    EXPECT_NEAR(w.CardIn * 24, c.hour + c.minute / 60.0 + 10 / 3600.0, 1e-6);
    // An end of 0 marks the period as still open.
    EXPECT_EQ(w.SluttTid, 0);
    EXPECT_EQ(w.Activity.get(), "PAKKING");
    EXPECT_EQ(w.WorkType, WorkTypeArbeid);
    EXPECT_EQ(w.Navn.get(), std::string(c.name) + " Kari");
    EXPECT_EQ(w.Lunch1Lengd, 30);
    // Lunch is placed four hours after the counted start and not after the arrival: 06:50 counts
    // from 07:00, so lunch is at 11:00.
    EXPECT_NEAR(w.Lunch1Start * 24, c.startHours + 4, 1e-6);
    // The employee's lock is released.
    TAnsattRecord again{};
    EXPECT_TRUE(ansatt_.ReadAndCheckLock(fp, &again));
    ansatt_.UnlockRecord(&again);
  }
}

// ClockIn has to get the employee's lock before it stores a period, or a refusal would leave a
// period that the employee record does not point to.
TEST_F(AnsattTable, ClockInOfAnEmployeeLockedElsewhereFailsAndWritesNothing) {
  const std::int32_t fp = AddEmployee(200, "Kari", "Låst");
  std::unique_ptr<TClientSocket> socket;
  auto second = SecondLink(socket);
  ASSERT_TRUE(second);
  TAnsattRecord held{};
  // Read with 1 where the unlocked reads above pass 0, so the second link holds the employee. Both
  // that link and its socket have to live until ClockIn has been tried.
  ASSERT_TRUE(second->ReadRecord(ansatt_.TableNo, fp, 1, &held, sizeof held));
  bool wasIn = true;
  TAnsattRecord e{};
  EXPECT_FALSE(ansatt_.ClockIn(fp, "PAKKING", wasIn, e));
  EXPECT_TRUE(Periods(fp).empty());
}

// There is no open period to close, so ClockOut makes one that starts and ends at the same minute.
// The visit is on record, with a note that says why it has no hours.
TEST_F(AnsattTable, ClockOutWithoutCheckInStoresNoHoursWithTheNote) {
  const std::int32_t day = TodayDayNumber();
  const std::int32_t fp = AddEmployee(300, "Per", "Ut");
  FixClock(day, 15, 30, 20);
  TAnsattRecord e{};
  TWorkRecord w{};
  ASSERT_TRUE(ansatt_.ClockOut(fp, e, w));
  const auto periods = Periods(fp);
  ASSERT_EQ(periods.size(), 1u);
  const TWorkRecord& p = periods[0];
  EXPECT_EQ(p.Dato, day);
  EXPECT_EQ(p.DatoSlutt, day);
  EXPECT_NEAR(p.StartTid, p.SluttTid, 1e-9);
  // 15:30:20 is stored as 15.5 hours; the seconds are dropped.
  EXPECT_NEAR(p.SluttTid * 24, 15.5, 1e-6);
  EXPECT_NEAR(p.TimerDag + p.TimerKveld + p.TimerNatt, 0.0, 1e-6);
  EXPECT_EQ(p.Note.get(), "Check-In not found, not checked in today or yesterday");
}

TEST_F(AnsattTable, ThePrintoutShowsThePersonalNumberOnlyToThoseWhoMaySeeIt) {
  // This record is never written to the server. It goes to the print with the personal number
  // readable in it, so hiding the number is the work of the print code here and not of the server.
  auto a = std::make_unique<TAnsattRecord>();
  ansatt_.InitRecord(a.get());
  a->AnsattNr = 4711;
  a->ForNavn.set("Kari");
  a->EtterNavn.set("Nordmann");
  a->PNr.set("010190");
  a->PersonNr.set("55555");
  a->Stilling.set("SJAFOR");
  a->Status = 0;
  a->Forhold = 2;
  a->BaseSalary = 187.5;
  a->NextOfKinName.set("Ola Nordmann");
  a->NextOfKinRelation = 1;
  a->Anmerk.set("Truckførerbevis");
  const TCurrentUser saved = CurrentUser;
  // The same rule as for MaySeePersonNr: a high level or the right shows the number, and level 5
  // without the right hides it.
  const struct {
    std::int32_t level;
    bool right, shown;
  } cases[] = {{11, false, true}, {5, false, false}, {6, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    CurrentUser.Level = c.level;
    CurrentUser.AccessArea28 = c.right;
    std::string file = "Ansatt";
    ASSERT_TRUE(ansatt_.PrintRecordToPdf(nullptr, "Ansatt", file, a.get(), false));
    const std::string text = pdftest::PdfText(file);
    // These have to appear for each of the users, the birth-date part 010190 included; only the
    // personal number depends on who prints.
    for (const char* want : {"4711", "Kari", "Nordmann", "010190", "SJAFOR", "Ola Nordmann",
                             "Truckførerbevis"})
      EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_EQ(text.find("55555") != std::string::npos, c.shown) << text;
  }
  CurrentUser = saved;
}

// An open period of the employee from Day at Hour, as the employee's open
// period (WorkFp); its record number.
std::int32_t OpenPeriod(TdBWork& Work, TdBAnsatt& Ansatt, std::int32_t EmployeeFp,
                        std::int32_t Day, double Hour, const std::string& Activity) {
  TAnsattRecord e{};
  EXPECT_TRUE(Ansatt.GetRecord(EmployeeFp, &e));
  TWorkRecord w{};
  Work.InitRecord(&w);
  TdBAnsatt::InitWorkFromEmployee(e, w);
  w.WorkType = WorkTypeArbeid;
  w.Dato = Day;
  w.StartTid = w.CardIn = Hour / 24;
  w.Activity.set(Activity);
  // The period is written first because the employee has to be given its record number, which
  // exists only after the write.
  EXPECT_TRUE(Work.WriteRecord(&w));
  // Read again, this time with the lock, since the employee is about to be written. Without WorkFp
  // pointing at the period, the clock operations would not find it as the open one.
  EXPECT_TRUE(Ansatt.ReadAndLock(EmployeeFp, &e));
  e.WorkFp = w.Header.RecNo;
  EXPECT_TRUE(Ansatt.WriteRecord(&e));
  return w.Header.RecNo;
}

// For an employee already at work, ClockIn closes the running period and opens a new one, and says
// so through wasIn.
TEST_F(AnsattTable, ClockInAtWorkChangesTheActivityAtTheMinutesAroundNow) {
  const std::int32_t day = TodayDayNumber();
  // The clock stands at 10:00 before the period is made, so that the
  // period's lunch (placed from the clock) does not fall inside it.
  FixClock(day, 10, 0, 20);
  const std::int32_t fp = AddEmployee(400, "Kari", "Bytter");
  const std::int32_t first = OpenPeriod(work_, ansatt_, fp, day, 8, "PLUKK");
  bool wasIn = false;
  TAnsattRecord e{};
  ASSERT_TRUE(ansatt_.ClockIn(fp, "PAKKING", wasIn, e));
  EXPECT_TRUE(wasIn);
  const auto periods = Periods(fp);
  ASSERT_EQ(periods.size(), 2u);
  const TWorkRecord& closed = periods[0];
  EXPECT_EQ(closed.Header.RecNo, first);
  EXPECT_EQ(closed.DatoSlutt, day);
  // At 10:00:20 the old period ends at minute 600 and the new one starts at minute 601, the whole
  // minutes on either side of now, so the two never overlap.
  EXPECT_NEAR(closed.SluttTid * 1440, 600, 1e-6);
  // From 08:00 to 10:00 is 2 hours, spread over the day, evening and night fields; the sum is
  // checked so that the split between them does not matter.
  EXPECT_NEAR(closed.TimerDag + closed.TimerKveld + closed.TimerNatt, 2.0, 1e-4);
  EXPECT_EQ(closed.Activity.get(), "PLUKK");
  const TWorkRecord& opened = periods[1];
  EXPECT_EQ(opened.Dato, day);
  EXPECT_NEAR(opened.StartTid * 1440, 601, 1e-6);
  // Both end fields are 0 in the new period, which leaves it open for the next clock operation.
  EXPECT_EQ(opened.SluttTid, 0);
  EXPECT_EQ(opened.DatoSlutt, 0);
  EXPECT_EQ(opened.Activity.get(), "PAKKING");
  // The employee's lock is released.
  TAnsattRecord again{};
  EXPECT_TRUE(ansatt_.ReadAndCheckLock(fp, &again));
  ansatt_.UnlockRecord(&again);
}

// A period belongs to one day, so 22:00 yesterday to 06:30 today is stored as two: the old record
// is closed just before midnight and a second one covers the morning.
TEST_F(AnsattTable, ClockOutOfAPeriodBegunYesterdayIsSplitAtMidnight) {
  const std::int32_t day = TodayDayNumber();
  const std::int32_t fp = AddEmployee(500, "Nils", "Natt");
  OpenPeriod(work_, ansatt_, fp, day - 1, 22, "VAKT");
  FixClock(day, 6, 30);
  TAnsattRecord e{};
  TWorkRecord w{};
  ASSERT_TRUE(ansatt_.ClockOut(fp, e, w));
  const auto periods = Periods(fp);
  ASSERT_EQ(periods.size(), 2u);
  const TWorkRecord& evening = periods[0];
  EXPECT_EQ(evening.Dato, day - 1);
  EXPECT_EQ(evening.DatoSlutt, day - 1);
  // 0.999999 of a day is about a tenth of a second before midnight, so the end still falls on the
  // period's own day.
  EXPECT_NEAR(evening.SluttTid, 0.999999, 1e-9);
  EXPECT_NE(evening.Note.get().find("Auto check out before midnight"), std::string::npos)
      << evening.Note.get();
  const TWorkRecord& morning = periods[1];
  EXPECT_EQ(morning.Dato, day);
  EXPECT_EQ(morning.DatoSlutt, day);
  // 0.00001 of a day is just under a second after midnight. The morning therefore starts close to
  // 0 but not at it.
  EXPECT_NEAR(morning.StartTid, 0.00001, 1e-9);
  EXPECT_NEAR(morning.SluttTid * 24, 6.5, 1e-6);
  EXPECT_NE(morning.Note.get().find("Auto continue after midnight"), std::string::npos)
      << morning.Note.get();
  // The activity is carried over from the evening, since the employee never chose a new one.
  EXPECT_EQ(morning.Activity.get(), "VAKT");
}

TEST_F(AnsattTable, TheCertificatePageGivesEachEmployeeAPageOfItsOwn) {
  const std::int32_t kari = AddEmployee(1, "Kari", "Nordmann");
  const std::int32_t ola = AddEmployee(2, "Ola", "Hansen");
  const std::int32_t per = AddEmployee(3, "Per", "Berg");
  auto certificate = [&](std::int32_t Holder, const std::string& Title) {
    TAnsattSertRecord c{};
    certs_.InitRecord(&c);
    // The link key ties a certificate to its holder; the page of an employee is filled by it.
    c.Header.LinkKey1 = Holder;
    c.Tittel.set(Title);
    c.GyldigFra = TodayDayNumber();
    EXPECT_TRUE(certs_.WriteRecord(&c));
  };
  // Kari's two certificates are stored on either side of Ola's, and Per has none, so the pages
  // show both the selection by holder and an employee without certificates.
  certificate(kari, "Truckfører");
  certificate(ola, "Førstehjelp");
  certificate(kari, "Arbeid i høyden");
  std::string caption;
  ansatt_.CompactPrintCaption(0, caption);
  EXPECT_EQ(caption, "¦Sertifikater på en side¦Certificates on one page¦Sertifikater på ei side¦¦");
  const std::string pdf = testsupport::AdminSession::work_.file("Sertifikater.pdf");
  // The overview's print object, written to a PDF file.
  auto* print = new TTablePrint(nullptr);
  print->Title = "Sertifikater";
  print->Document->Title = "Sertifikater";
  std::string full;
  print->SetPdfFileName(pdf, full);
  // Output channel and file name are set before StartDoc, so that the document goes to the PDF
  // file from its first page.
  print->Document->OutputChannel = TAllBoxOutput::Pdf;
  ASSERT_TRUE(print->StartDoc());
  double y = print->PrintHeader();
  for (std::int32_t fp : {kari, ola, per}) {
    // Each call gets the y that the one before returned. The 999 handed on makes the next employee
    // begin on a new page, which gives three pages for three employees.
    y = ansatt_.PrintRecordCompact(nullptr, print, fp, 0, y);
    EXPECT_EQ(y, 999);
  }
  ASSERT_TRUE(print->FinishDoc());
  // The test made the print object and owns it. The file is read only after FinishDoc and this
  // release.
  delete print;
  ASSERT_EQ(full, pdf);
  ASSERT_EQ(pdftest::PdfPages(pdf), 3);
  const std::string first = pdftest::PdfText(pdf, 1);
  EXPECT_TRUE(pdftest::Has(first, "Kari")) << first;
  EXPECT_TRUE(pdftest::Has(first, "Sertifikater/Kurs")) << first;
  EXPECT_TRUE(pdftest::Has(first, "Truckfører")) << first;
  EXPECT_TRUE(pdftest::Has(first, "Arbeid i høyden")) << first;
  EXPECT_FALSE(pdftest::Has(first, "Førstehjelp")) << first;
  const std::string second = pdftest::PdfText(pdf, 2);
  EXPECT_TRUE(pdftest::Has(second, "Ola")) << second;
  EXPECT_TRUE(pdftest::Has(second, "Førstehjelp")) << second;
  // Per has no certificate but still gets a page with the name on it.
  const std::string third = pdftest::PdfText(pdf, 3);
  EXPECT_TRUE(pdftest::Has(third, "Per")) << third;
}

TEST_F(AnsattTable, CrewItemsAreHandedOutFromLevel7AndAnEmployeeReadsOnlyItsOwn) {
  const std::int32_t kari = AddEmployee(12, "Kari", "Nordmann", "Kari-Pw-1");
  const std::int32_t ola = AddEmployee(13, "Ola", "Hansen");
  AddUser("clerk6", 6);
  AddUser("store7", 7);
  // Gives the new record number, or 0 when the server refuses the write.
  auto hand = [&](std::int32_t Employee, const std::string& What) {
    TCrewItemRecord r{};
    items_.InitRecord(&r);
    r.AnsattFp = Employee;
    r.Antall = 1;
    r.Artikkel.set(What);
    const bool ok = items_.WriteRecord(&r);
    return ok ? r.Header.RecNo : 0;
  };
  // They start at -1, so the 0 checked below can only come from a write that was tried and
  // refused.
  std::int32_t by6 = -1, by7 = -1;
  ASSERT_TRUE(AsUser("clerk6", "pw-clerk6", [&] { by6 = hand(kari, "Hjelm"); }));
  ASSERT_TRUE(AsUser("store7", "pw-store7", [&] { by7 = hand(kari, "Vernesko"); }));
  EXPECT_EQ(by6, 0);
  EXPECT_GT(by7, 0);
  // Handed out by the administrator, since it is Kari's login that has to be kept away from it.
  const std::int32_t olas = hand(ola, "Hansker");
  ASSERT_GT(olas, 0);
  // The employee's own login reads its own items and not another's, and
  // its own employee record with its personal number.
  TCrewItemRecord own{}, other{};
  TAnsattRecord self{}, colleague{};
  bool readOwn = false, readOther = true, readSelf = false, readColleague = true;
  ASSERT_TRUE(AsUser("12", "Kari-Pw-1", [&] {
    // Through the server, not the records this client already holds.
    for (std::int32_t fp : {by7, olas}) items_.Cache.Invalidate(fp);
    for (std::int32_t fp : {kari, ola}) ansatt_.Cache.Invalidate(fp);
    readOwn = items_.GetRecord(by7, &own);
    readOther = items_.GetRecord(olas, &other);
    readSelf = ansatt_.GetRecord(kari, &self);
    readColleague = ansatt_.GetRecord(ola, &colleague);
  }));
  EXPECT_TRUE(readOwn);
  EXPECT_EQ(own.Artikkel.get(), "Vernesko");
  EXPECT_FALSE(readOther);
  EXPECT_TRUE(readSelf);
  // An employee login has no staff-administration right, yet it sees its own personal number; the
  // rule for other users hides the numbers of others.
  EXPECT_EQ(self.PersonNr.get(), "12345");
  EXPECT_FALSE(readColleague);
  // The cache was filled while Kari's login was active. These copies are dropped so that a later
  // read by the administrator asks the server again.
  for (std::int32_t fp : {by7, olas}) items_.Cache.Invalidate(fp);
  for (std::int32_t fp : {kari, ola}) ansatt_.Cache.Invalidate(fp);
}

TEST_F(AnsattTable, TheEmployeeListIsHeadedByTheNumber) {
  AddEmployee(12, "Kari", "Nordmann");
  TStrFpList list;
  ASSERT_TRUE(ansatt_.RequestList(AnsattView::List, 0, 1, 0, 0, 0, "", list, false));
  EXPECT_EQ(list.Count(), 1);
  std::string header;
  ansatt_.GetViewHeader(0, header);
  // Only the heading of the number column is looked for, so other columns can change without
  // touching this test.
  EXPECT_NE(header.find("¦Nr¦No¦¦"), std::string::npos) << header;
}

TEST_F(AnsattTable, AProducersLoginReachesThePeriodsOfThePickersItHires) {
  // A member of the producer type (only producers approve work).
  auto member = std::make_unique<TMedlemRecord>();
  members_.InitRecord(member.get());
  member->MedlemType.set("PRODUSENT");
  ASSERT_TRUE(members_.WriteRecord(member.get()));
  const std::int32_t grower = member->Header.RecNo;
  {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set("grower");
    u->Password.set("pw-grower");
    u->Level = 5;
    // Kind and member record number together tie the login to the grower; the server compares that
    // member with HiredByFp of the employee behind a period.
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = grower;
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }
  const std::int32_t picker = AddEmployee(20, "Pia", "Plukk");
  const std::int32_t other = AddEmployee(21, "Otto", "Annen");
  // Changes only the hiring grower. The cached copy is dropped first, and the record is locked
  // before it is written.
  auto hire = [&](std::int32_t Fp, std::int32_t By) {
    ansatt_.Cache.Invalidate(Fp);
    TAnsattRecord a = Stored<TAnsattRecord>(ansatt_, Fp);
    ASSERT_TRUE(ansatt_.ReadAndLock(Fp, &a));
    a.HiredByFp = By;
    ASSERT_TRUE(ansatt_.WriteRecord(&a));
  };
  hire(picker, grower);
  auto period = [&](std::int32_t EmployeeFp) {
    TWorkRecord w{};
    work_.InitRecord(&w);
    w.AnsattFp = EmployeeFp;
    w.Dato = 46000;
    w.StartTid = 8.0 / 24;
    w.SluttTid = 12.0 / 24;
    EXPECT_TRUE(work_.WriteRecord(&w));
    return w.Header.RecNo;
  };
  const std::int32_t pickers = period(picker), others = period(other);

  // Each flag starts as the opposite of what the first round expects, so a step that was not
  // reached in that round fails its check.
  struct TReach {
    bool ReadPicker = false, ReadOther = true, ApprovedPicker = false, ApprovedOther = true;
    bool ReadPickerRecord = false, ReadOtherRecord = true;
  } r;
  auto asGrower = [&](TReach& Out) {
    ASSERT_TRUE(AsUser("grower", "pw-grower", [&] {
      for (std::int32_t fp : {pickers, others}) work_.Cache.Invalidate(fp);
      for (std::int32_t fp : {picker, other}) ansatt_.Cache.Invalidate(fp);
      TWorkRecord w{};
      Out.ReadPicker = work_.GetRecord(pickers, &w);
      TWorkRecord o{};
      Out.ReadOther = work_.GetRecord(others, &o);
      // Approving takes both reading with the lock and writing. Either can be refused, and after a
      // refused write the lock is released so that it does not block later rounds.
      auto approve = [&](std::int32_t Fp) {
        TWorkRecord x{};
        if (!work_.ReadAndLock(Fp, &x)) return false;
        x.Approved = 1;
        x.ApprovedBy.set("Grower");
        const bool ok = work_.WriteRecord(&x);
        if (!ok) work_.UnlockRecord(&x);
        return ok;
      };
      Out.ApprovedPicker = approve(pickers);
      Out.ApprovedOther = approve(others);
      TAnsattRecord a{};
      Out.ReadPickerRecord = ansatt_.GetRecord(picker, &a);
      Out.ReadOtherRecord = ansatt_.GetRecord(other, &a);
    }));
  };
  asGrower(r);
  EXPECT_TRUE(r.ReadPicker);
  EXPECT_FALSE(r.ReadOther) << "an employee the grower does not hire";
  EXPECT_TRUE(r.ApprovedPicker);
  EXPECT_FALSE(r.ApprovedOther);
  EXPECT_TRUE(r.ReadPickerRecord);
  EXPECT_FALSE(r.ReadOtherRecord);
  // Dropped from the cache first, so that the approval is read from the server and not from the
  // copy the grower's session left behind.
  work_.Cache.Invalidate(pickers);
  EXPECT_EQ(Stored<TWorkRecord>(work_, pickers).Approved, 1);
  work_.Cache.Invalidate(others);
  // A refused approval must leave nothing behind in the stored period either.
  EXPECT_EQ(Stored<TWorkRecord>(work_, others).Approved, 0);

  // Hired later, the other employee's periods follow at the next request.
  hire(other, grower);
  // The period was stored before the employee was hired by the grower. That it can be reached now
  // shows that access follows the employee's present HiredByFp and is not fixed when the period is
  // written.
  TReach later;
  asGrower(later);
  EXPECT_TRUE(later.ReadOther);
  EXPECT_TRUE(later.ApprovedOther);
  for (std::int32_t fp : {pickers, others}) work_.Cache.Invalidate(fp);
  for (std::int32_t fp : {picker, other}) ansatt_.Cache.Invalidate(fp);
}

}  // namespace
