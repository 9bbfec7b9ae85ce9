// The stand-in server's user functions over loopback: the packing-house
// lookups on the user table, the logins per day and the server's user-log
// text (with their level checks), and the user log's writer against a real
// database file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "standin/Store.h"
#include "standin/UserLog.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/TestSupport.h"

namespace {

// Moves on by one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa". An empty part would match at each position and once at the end, giving 3 for "ab".
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using TQuery = TStandInTestClient::TQuery;

// A sub-packer user: packing-house id, GLN and the name of its address.
std::string SubPacker(const std::string& code, const std::string& id, std::int64_t gln,
                      const std::string& addressName) {
  std::string rec = UserRecordOf(code, "pw-" + code, 3, "User " + code);
  // The shared fields come from UserRecordOf. The record is taken out as a struct, given its
  // sub-packer fields and copied back over the same bytes, so rec has to be at least sizeof u
  // long.
  TUserRecord u = AsUser(rec);
  u.IsSubPacker = 1;
  u.PackingHouseId.set(id);
  u.GLN = gln;
  // The address is one text with its parts separated by bars, and the name comes first. The
  // lookups return that first part, as in "Odda Pakkeri".
  u.SubPackerAddress.set(addressName + "|Vegen 1|5750|Odda");
  std::memcpy(rec.data(), &u, sizeof u);
  return rec;
}

// Builds a log entry directly, so a test can choose its times freely instead of logging in. Times
// are day numbers with the time of day as fraction, and a logout of 0 stands for a login that is
// still open.
std::string LogRecord(const std::string& name, std::int32_t userFp, double login, double logout) {
  TUserLogRecord r;
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = 1;
  r.UserName.set(name);
  r.UserFp = userFp;
  r.LoginTime = login;
  r.LogoutTime = logout;
  r.IP.set("127.0.0.1");
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Adds nothing to the base fixture but gives these tests a suite name of their own, apart from the
// StandInUserLog tests, which run without a server.
class StandInUserFunctions : public StandInServerTest {};

TEST_F(StandInUserFunctions, PackingHousesAreFoundByIdGlnAndNameAndListedInOrder) {
  auto admin = Client();
  const std::int32_t users = admin->TableNo("USER");
  std::string a = SubPacker("odda", "ODDA-1", 7080001234567, "Odda Pakkeri");
  // An ordinary user between the two packing houses. It has no sub-packer mark, and the list below
  // must leave it out.
  std::string plain = UserRecordOf("kari", "pw-kari", 3, "Kari");
  std::string b = SubPacker("ulvik", "ULV", 7080009999999, "");
  ASSERT_TRUE(admin->Write(users, a, 1));
  ASSERT_TRUE(admin->Write(users, plain, 1));
  ASSERT_TRUE(admin->Write(users, b, 1));
  // Write has put the new record numbers into the texts it was given, so they can be read from a
  // and b without another call.
  const std::int32_t fpA = HeaderOf(a).RecNo, fpB = HeaderOf(b).RecNo;

  TQuery q;
  q.S1 = "odda-1";  // case does not matter
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriById, q));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(q.I1, fpA);
  EXPECT_EQ(q.S2, "7080001234567");
  EXPECT_EQ(q.S3, "Odda Pakkeri");

  // A query writes its answer into the same object, so it is replaced before each call. Otherwise
  // the number and GLN of the last hit could pass for the answer to this one.
  q = TQuery();
  q.S1 = "NOSUCH";
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriById, q));
  // An unknown id is not a failed call: Query still returns true, and the 0 in I1 says that
  // nothing was found.
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(q.S2, "");

  q = TQuery();
  q.S1 = "7080009999999";
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriByGln, q));
  EXPECT_EQ(q.I1, fpB);
  EXPECT_EQ(q.S2, "User ulvik");  // no address name: the user's name

  q = TQuery();
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriList, q));
  // The own company comes first (blank while no system settings are stored).
  EXPECT_EQ(q.S1, "\r\nOdda Pakkeri\r\nUser ulvik\r\n");
  EXPECT_EQ(q.S2, "0\r\n7080001234567\r\n7080009999999\r\n");

  q = TQuery();
  q.S1 = "User Ulvik";
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriGln, q));
  EXPECT_EQ(q.I1, fpB);
  EXPECT_EQ(q.S2, "7080009999999");
}

TEST_F(StandInUserFunctions, LoginsPerDayCountEachDayOfThePeriodForAdministratorsOnly) {
  auto admin = Client();
  const std::int32_t log = admin->TableNo("UserLog");
  // The arguments are day, month and year, so this is 1 March 2025.
  const std::int32_t first = EncodeDayNumber(1, 3, 2025);
  const double day1 = first, day3 = first + 2;
  // Two logins fall on the first day and one on the third. The other two lie outside the period,
  // one at noon of the day before and one 40 days later, and must not be counted.
  for (double t : {day1 + 0.3, day1 + 0.9, day3 + 0.5, first - 1 + 0.5, first + 40 + 0.1}) {
    std::string r = LogRecord("Kari", 2, t, t + 0.01);
    ASSERT_TRUE(admin->Write(log, r, 1));
  }
  TQuery q;
  q.I1 = first;
  // The last day is included, so first to first + 4 covers five days and gives five counts, with 0
  // for days without a login.
  q.I2 = first + 4;
  ASSERT_TRUE(admin->Query(log, UserLogFn::LoginsPerDay, q));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(q.S1, "2,0,1,0,0");

  AddUser("clerk", "pw-clerk", 5);
  auto clerk = Client("clerk", "pw-clerk");
  TQuery refused;
  refused.I1 = first;
  refused.I2 = first + 4;
  // The refusal is not a failed call: Query returns true, Result is 0, and S1 holds a text
  // containing the figure 8 instead of the counts.
  ASSERT_TRUE(clerk->Query(log, UserLogFn::LoginsPerDay, refused));
  EXPECT_EQ(clerk->Result, 0);
  EXPECT_NE(refused.S1.find("8"), std::string::npos) << refused.S1;
}

// These need the server's part: its function context giving the
// connections and locks (TServerSessions), its log passing lines to
// KeepServerLogLine, and its login and logout writing the user log.
TEST_F(StandInUserFunctions, TransactionsListLocksAndAUserIsLoggedOut) {
  // Both connections use the default login, so the user's name cannot tell them apart and the test
  // has to work with connection numbers.
  auto admin = Client();
  auto other = Client();
  const std::int32_t silo = admin->TableNo("Silo");
  std::string rec = NewRecord(204);
  ASSERT_TRUE(admin->Write(silo, rec, 1));
  const std::int32_t fp = HeaderOf(rec).RecNo;
  std::string locked;
  // The 1 takes a lock on the record, held by the second connection. This is the lock that the
  // transactions list has to show.
  ASSERT_TRUE(other->Read(silo, fp, 1, locked, 204));

  TQuery users;
  ASSERT_TRUE(admin->Query(0, ServerFn::LoggedInUsers, users));
  std::int32_t otherId = 0;
  // Walks through all "ID=" marks and keeps the highest number; stoi stops at the first character
  // that is not a digit. This relies on later connections getting higher numbers, since other
  // connected after admin.
  for (std::size_t at = users.S1.find("ID="); at != std::string::npos;
       at = users.S1.find("ID=", at + 1))
    otherId = std::max(otherId, std::stoi(users.S1.substr(at + 3)));
  ASSERT_GT(otherId, 0);

  TQuery q;
  ASSERT_TRUE(admin->Query(0, ServerFn::Transactions, q));
  EXPECT_EQ(admin->Result, 1);
  // The comma is part of the search so that a number does not match the start of a longer one,
  // such as ID=1 in ID=12.
  EXPECT_NE(q.S1.find("ID=" + std::to_string(otherId) + ","), std::string::npos) << q.S1;
  EXPECT_NE(q.S1.find("Silo"), std::string::npos) << q.S1;

  q = TQuery();
  q.I1 = otherId;
  ASSERT_TRUE(admin->Query(0, ServerFn::LogOutUser, q));
  EXPECT_EQ(q.I1, 1);
  TQuery after;
  // The connection itself is still open and the call gets a reply; that the login has ended shows
  // in Result.
  ASSERT_TRUE(other->Query(0, ServerFn::UserLog, after));
  EXPECT_EQ(other->Result, 0);  // no longer logged in
  q = TQuery();
  ASSERT_TRUE(admin->Query(0, ServerFn::Transactions, q));
  EXPECT_EQ(q.S1.find("Silo"), std::string::npos) << q.S1;  // its lock went with it

  // The log holds both logins, the logged-out one with its logout time.
  TQuery log;
  ASSERT_TRUE(admin->Query(0, ServerFn::UserLog, log));
  EXPECT_GE(CountOf(log.S1, "Administrator Account"), 2) << log.S1;
}

TEST_F(StandInUserFunctions, TheErrorListShowsRefusalsOfTheServerLog) {
  auto admin = Client();
  TQuery q;
  // The call comes back normally although the function is refused. What matters is the line it
  // leaves in the server log, which the error list then has to contain.
  ASSERT_TRUE(admin->Query(admin->TableNo("Levering"), 2099, q));  // refused
  TQuery errors;
  ASSERT_TRUE(admin->Query(0, ServerFn::Errors, errors));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_NE(errors.S1.find("function 2099"), std::string::npos) << errors.S1;
}

TEST_F(StandInUserFunctions, TheServerUserLogTextListsLoginsNewestFirst) {
  auto admin = Client();
  const std::int32_t log = admin->TableNo("UserLog");
  // Written first although it is the older login, so the expected order cannot be confused with
  // the order of the record numbers.
  std::string older = LogRecord("Ola Eldre", 2, EncodeDayNumber(2, 1, 2025) + 0.5, 0);
  // A quarter of a day is 06:00, and 1.0 / 24 more makes the logout exactly one hour later. These
  // are the "05.01.2025 06:00" and "01:00:00" looked for below.
  std::string newer = LogRecord("Kari Nyere", 3, EncodeDayNumber(5, 1, 2025) + 0.25,
                                EncodeDayNumber(5, 1, 2025) + 0.25 + 1.0 / 24);
  ASSERT_TRUE(admin->Write(log, older, 1));
  ASSERT_TRUE(admin->Write(log, newer, 1));
  TQuery q;
  ASSERT_TRUE(admin->Query(0, ServerFn::UserLog, q));
  EXPECT_EQ(admin->Result, 1);
  const std::size_t kari = q.S1.find("Kari Nyere"), ola = q.S1.find("Ola Eldre");
  // Both names must be found before their places are compared: npos is the largest value, so a
  // missing older entry would otherwise satisfy the comparison.
  ASSERT_NE(kari, std::string::npos) << q.S1;
  ASSERT_NE(ola, std::string::npos) << q.S1;
  EXPECT_LT(kari, ola);
  EXPECT_NE(q.S1.find("05.01.2025 06:00"), std::string::npos) << q.S1;
  EXPECT_NE(q.S1.find("01:00:00"), std::string::npos) << q.S1;  // the closed login's duration
  EXPECT_FALSE(q.S2.empty());
}

// The writer of the log against a database file of its own: a login is
// appended, its logout completes the newest open record of that connection
// and user only, and the period filter picks by login day and user.
TEST(StandInUserLog, LoginAndLogoutAreWrittenIntoTheTable) {
  // Declared before the store and therefore destroyed after it, so the folder outlives the object
  // that works on a file inside it.
  testsupport::TempWorkFolder work;
  TStandInStore store;
  std::string error;
  ASSERT_TRUE(store.Open(work.path() + "/log.sqlite", error)) << error;
  // The writer's functions take the table number as an argument, so without a server the test can
  // pick one itself as long as it uses the same one throughout.
  constexpr std::int32_t table = 31;
  const double t0 = EncodeDayNumber(10, 6, 2025) + 0.5;
  TUserLogLogin login;
  login.Connection = 7;
  login.UserName = "Kari Nordmann";
  login.UserFp = 4;
  login.IP = "127.0.0.1";
  login.Extra = "Login|kontor";
  login.Time = t0;
  const std::int32_t first = AppendUserLogLogin(store, table, login);
  // The struct is reused for the second login. Time, address and Extra stay the same, so the two
  // records differ in connection and user only.
  login.Connection = 8;
  login.UserFp = 5;
  login.UserName = "Ola";
  const std::int32_t second = AppendUserLogLogin(store, table, login);
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);

  EXPECT_FALSE(CloseUserLogLogin(store, table, 7, 5, t0 + 0.1));  // wrong user
  // The connection and the user both match now. Closing at t0 + 0.25 gives the six hours checked
  // further down.
  EXPECT_TRUE(CloseUserLogLogin(store, table, 7, 4, t0 + 0.25));
  EXPECT_FALSE(CloseUserLogLogin(store, table, 7, 4, t0 + 0.3));  // nothing open any more

  std::string data;
  ASSERT_TRUE(store.GetRecord(table, first, data));
  TUserLogRecord r;
  // The length is checked before the copy, because memcpy always takes sizeof r bytes and would
  // read past the end of a shorter text.
  ASSERT_EQ(data.size(), sizeof r);
  std::memcpy(&r, data.data(), sizeof r);
  EXPECT_EQ(r.Header.RecNo, first);
  EXPECT_EQ(r.Header.Flags & 1, 1);
  EXPECT_EQ(r.UserName.get(), "Kari Nordmann");
  EXPECT_EQ(r.UserFp, 4);
  EXPECT_DOUBLE_EQ(r.LoginTime, t0);
  EXPECT_DOUBLE_EQ(r.LogoutTime, t0 + 0.25);
  EXPECT_EQ(r.Extra.get(), "Login|kontor");
  EXPECT_EQ(UserLogDurationText(r.LoginTime, r.LogoutTime, 0), "06:00:00");

  ASSERT_TRUE(store.GetRecord(table, second, data));
  std::memcpy(&r, data.data(), sizeof r);
  EXPECT_EQ(r.LogoutTime, 0);  // still logged in

  // Drops the noon part of t0, since the period is given in whole days.
  const std::int32_t day = static_cast<std::int32_t>(std::floor(t0));
  // From here data holds the second record, that of user 5. The period includes both its ends, so
  // day to day matches, and a user of 0 matches any user, while 4 is refused for the same days
  // further down.
  EXPECT_TRUE(UserLogInPeriod(data, day, day, 0));
  EXPECT_TRUE(UserLogInPeriod(data, day - 3, day, 5));
  EXPECT_FALSE(UserLogInPeriod(data, day - 3, day, 4));
  EXPECT_FALSE(UserLogInPeriod(data, day + 1, day + 5, 0));
  EXPECT_FALSE(UserLogInPeriod(data, day - 5, day - 1, 0));
}

TEST(StandInUserLog, OnlyErrorLinesOfTheServerLogAreKept) {
  KeepServerLogLine("user record 3 written by connection 2");
  KeepServerLogLine("function 2011 on table 12 refused: not available");
  // The checks look at the last line and at what must be absent, not at the number of lines, so
  // entries kept earlier in the same process do no harm.
  const auto lines = ServerErrorLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("function 2011 on table 12 refused"), std::string::npos);
  for (const auto& l : lines) EXPECT_EQ(l.find("user record 3 written"), std::string::npos);
}

}  // namespace
