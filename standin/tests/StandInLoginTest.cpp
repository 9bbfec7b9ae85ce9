/*
 * Checks who may log in, what a user record may be changed to and by whom, how passwords are
 * stored, and how an outdated client is sent to fetch its upgrade. Requests go through a test
 * client to a running server, and some tests also read or edit the server's files directly. Tests
 * on the shared fixture start with the administrator admin as user record 1, so users added
 * afterwards get 2, 3 and so on, and several checks rely on those numbers. The tests that need an
 * empty or specially prepared data folder start a server of their own.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/lib/MyTime.h"
#include "records/shell/ServerFunctions.h"
#include "standin/tests/StandInFixture.h"

namespace {

// Uses a plain server instead of the fixture, because the fixture already has an administrator and
// the set-up state ends with the first user.
TEST(StandInFirstAdmin, AnEmptyDataFolderTakesOnlyTheCreationOfTheAdministrator) {
  testsupport::StandIn server;
  ASSERT_TRUE(server.Start()) << server.LastError();

  TStandInTestClient c(server.Port());
  // While there are no users, an unknown code with any password is let in. The reply then carries
  // a made-up user with the code that was typed and the set-up level.
  ASSERT_TRUE(c.Login("whoever", "anything")) << c.Message;
  ASSERT_TRUE(c.HasUser);
  // The sign of the set-up: a user record without record number.
  EXPECT_EQ(HeaderOf(std::string(reinterpret_cast<char*>(&c.User), sizeof c.User)).RecNo, 0);
  EXPECT_EQ(c.User.Level, UserLevelFirstAdmin);
  EXPECT_EQ(c.User.Code.get(), "whoever");
  EXPECT_NE(c.Message.find("No users"), std::string::npos) << c.Message;

  // Nothing but the first administrator may be written or read.
  const std::int32_t users = c.TableNo("USER");
  const std::int32_t members = c.TableNo("Medlem");
  ASSERT_GT(users, 0);
  std::string member = NewRecord(3390);
  EXPECT_FALSE(c.Write(members, member, 1));
  std::string rec;
  EXPECT_FALSE(c.Read(users, 1, 0, rec, static_cast<std::int32_t>(UserRecordSize)));
  std::string clerk = UserRecordOf("clerk", "pw123", 3, "Clerk");
  // The clerk has a password, so the level is what gets it refused. The next record has level 11
  // but a blank password and is refused for that.
  EXPECT_FALSE(c.Write(users, clerk, 1)) << "the first user must be an administrator";
  std::string noPassword = UserRecordOf("boss", "", 11, "Boss");
  EXPECT_FALSE(c.Write(users, noPassword, 1));

  std::string admin = UserRecordOf("boss", "secret1", 11, "Administrator Account");
  ASSERT_TRUE(c.Write(users, admin, 1));
  EXPECT_EQ(HeaderOf(admin).RecNo, 1);
  // The write's answer replaces the caller's record: it now has its number, and the password has
  // been blanked.
  EXPECT_TRUE(AsUser(admin).Password.empty());
  // Once there is a user the set-up is over, also on this connection.
  std::string second = UserRecordOf("boss2", "secret2", 11, "Second");
  EXPECT_FALSE(c.Write(users, second, 1));

  TStandInTestClient d(server.Port());
  // The same code and password opened the set-up session above. Now that a user exists they are
  // checked like any others.
  EXPECT_FALSE(d.Login("whoever", "anything"));
  ASSERT_TRUE(d.Login("BOSS", "secret1")) << d.Message;  // codes compare without case
  EXPECT_EQ(d.User.Name.get(), "Administrator Account");
  EXPECT_EQ(d.User.Level, 11);
  EXPECT_TRUE(d.User.Password.empty());
  EXPECT_GT(d.User.ReplyNo, 0);
  EXPECT_EQ(HeaderOf(std::string(reinterpret_cast<char*>(&d.User), sizeof d.User)).RecNo, 1);
  EXPECT_FALSE(server.CreateFirstAdmin("x", "secret9"));
}

TEST_F(StandInServerTest, RefusedLoginsSayWhyInTheLanguageOfTheLogin) {
  TStandInTestClient c(server.Port());
  // The third argument is the language of the reply, 2 for English and 1 for Norwegian. A wrong
  // password and an unknown code get the same sentence, so the reply doesn't tell which of the two
  // was wrong.
  EXPECT_FALSE(c.Login("admin", "wrong", 2));
  EXPECT_EQ(c.Message, "Wrong user code or password");
  EXPECT_FALSE(c.HasUser);
  EXPECT_FALSE(c.Login("nobody", "secret1", 1));
  EXPECT_EQ(c.Message, "Feil brukerkode eller passord");
  EXPECT_FALSE(c.Login("admin", "", 2));
  EXPECT_FALSE(c.Login("admin", "SECRET1", 2)) << "passwords keep their case";
  // A login without all its fields.
  ASSERT_TRUE(c.Request(1, 0, [](TFieldStream& s) { s.WriteText("admin"); }));
  // Request returning true means that an answer came back. Whether the server granted it is in
  // Result, so a refusal is a true Request with Result 0.
  EXPECT_EQ(c.Result, 0);
  // Refused, the connection stays usable and not logged in.
  ASSERT_TRUE(c.Request(3, 2, [](TFieldStream& s) {
    s.WriteInt16(1); s.WriteInt16(1); s.WriteInt32(1);
    s.WriteInt32(0); s.WriteInt32(0); s.WriteInt32(0); s.WriteText("");
  }));
  EXPECT_EQ(c.Result, 0);
  EXPECT_TRUE(c.Login("admin", "secret1"));
}

TEST_F(StandInServerTest, PasswordsAreStoredAsSaltedSlowHashesOnly) {
  AddUser("clerk", "clerkpw1", 3);
  auto admin = Client();
  // No user record that goes out holds a password.
  std::string rec;
  // Record 2 is the clerk, the first user added after the administrator.
  ASSERT_TRUE(admin->Read(admin->TableNo("USER"), 2, 0, rec, static_cast<std::int32_t>(UserRecordSize)));
  EXPECT_EQ(AsUser(rec).Code.get(), "clerk");
  EXPECT_TRUE(AsUser(rec).Password.empty());
  EXPECT_EQ(AsUser(rec).Password.len, 0);

  // Opens the database file read-only beside the running server, since what is stored can't be
  // seen through the server's own replies.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((server.DataFolder() + "/StandIn.sqlite").c_str(), &db,
                            SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT user_fp, length(salt), length(hash), iterations, salt"
                                   " FROM passwords ORDER BY user_fp",
                               -1, &st, nullptr),
            SQLITE_OK);
  std::vector<std::string> salts;
  while (sqlite3_step(st) == SQLITE_ROW) {
    EXPECT_EQ(sqlite3_column_int(st, 1), 16);
    EXPECT_EQ(sqlite3_column_int(st, 2), 32);
    // The hash cost is the server's setting (the test servers use the least
    // it accepts, see the default below).
    EXPECT_EQ(sqlite3_column_int(st, 3), 1000);
    // The salt is raw bytes and may contain zeros, so it is copied with its length of 16 and not
    // as a C string.
    salts.emplace_back(static_cast<const char*>(sqlite3_column_blob(st, 4)), 16);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  // One row for each user with a password, here the administrator and the clerk.
  ASSERT_EQ(salts.size(), 2u);
  EXPECT_NE(salts[0], salts[1]);
  // The clear text is nowhere in the database files.
  for (const char* f : {"/StandIn.sqlite", "/StandIn.sqlite-wal"}) {
    // The write-ahead log is searched as well, because recent commits can lie there before a
    // checkpoint copies them into the main file.
    std::ifstream in(server.DataFolder() + f, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str().find("clerkpw1"), std::string::npos) << f;
    EXPECT_EQ(all.str().find("secret1"), std::string::npos) << f;
  }
}

TEST_F(StandInServerTest, ChangingAPasswordKeepsTheOtherFieldsAndABlankOneKeepsThePassword) {
  const std::int32_t fp = AddUser("clerk", "clerkpw1", 3);
  auto clerk = Client("clerk", "clerkpw1");
  const std::int32_t users = clerk->TableNo("USER");
  // The user changes his own password, as the forced change does.
  std::string rec;
  ASSERT_TRUE(clerk->Read(users, fp, 1, rec, static_cast<std::int32_t>(UserRecordSize)));
  // AsUser gives a copy, so a changed field reaches the server only after the copy is put back
  // into rec.
  TUserRecord u = AsUser(rec);
  u.Password.set("newpass9");
  std::memcpy(rec.data(), &u, sizeof u);
  ASSERT_TRUE(clerk->Write(users, rec, 1));
  // The user cannot raise his own level.
  u = AsUser(rec);
  u.Level = 5;
  std::memcpy(rec.data(), &u, sizeof u);
  EXPECT_FALSE(clerk->Write(users, rec, 1));

  // The administrator renames the user without touching the password.
  auto admin = Client();
  // Read afresh, because rec still carries the refused level 5. The password comes out blank, and
  // writing the record back that way must leave the stored one alone.
  ASSERT_TRUE(admin->Read(users, fp, 1, rec, static_cast<std::int32_t>(UserRecordSize)));
  u = AsUser(rec);
  u.Name.set("Renamed");
  std::memcpy(rec.data(), &u, sizeof u);
  ASSERT_TRUE(admin->Write(users, rec, 1));

  TStandInTestClient c(server.Port());
  // The old password fails and the new one works, which shows that the blank password in the
  // administrator's write didn't overwrite it.
  EXPECT_FALSE(c.Login("clerk", "clerkpw1"));
  ASSERT_TRUE(c.Login("clerk", "newpass9"));
  EXPECT_EQ(c.User.Name.get(), "Renamed");
  EXPECT_EQ(c.User.Level, 3);
}

TEST_F(StandInServerTest, UserRecordsFollowTheWritersLevel) {
  // A clerk who sets up users ("Oppsett brukere").
  AddUser("clerk", "clerkpw1", 3, {39});
  AddUser("boss", "bosspw12", 10);
  auto clerk = Client("clerk", "clerkpw1");
  const std::int32_t users = clerk->TableNo("USER");
  // The limit is the writer's own level: 4 is refused to a clerk of level 3, while the user of
  // level 3 below is accepted.
  std::string higher = UserRecordOf("x1", "pw12345", 4, "X1");
  EXPECT_FALSE(clerk->Write(users, higher, 1)) << "a user above the writer's level";
  std::string same = UserRecordOf("x2", "pw12345", 3, "X2");
  EXPECT_TRUE(clerk->Write(users, same, 1));
  // Level 1 is within the clerk's reach, so the refusal comes from the code, which differs from
  // the existing one only in case.
  std::string taken = UserRecordOf("CLERK", "pw12345", 1, "Dup");
  EXPECT_FALSE(clerk->Write(users, taken, 1)) << "user codes are unique";
  std::string boss;
  // Record 3 is boss, of level 10. The clerk may read it, but writing it back is refused even with
  // nothing changed.
  ASSERT_TRUE(clerk->Read(users, 3, 0, boss, static_cast<std::int32_t>(UserRecordSize)));
  EXPECT_FALSE(clerk->Write(users, boss, 1)) << "a user above the writer's level";
  // Level 12 is one above the administrator's own 11, so even the highest user here can't hand it
  // out.
  std::string badLevel = UserRecordOf("x3", "pw12345", 12, "X3");
  auto admin = Client();
  EXPECT_FALSE(admin->Write(users, badLevel, 1));
}

TEST_F(StandInServerTest, AUserWithoutPasswordLogsInWithTheCode) {
  AddUser("newbie", "", 3);
  TStandInTestClient c(server.Port());
  // A blank password in the record doesn't mean that a blank one is accepted at login: the user
  // code takes its place.
  EXPECT_FALSE(c.Login("newbie", ""));
  EXPECT_FALSE(c.Login("newbie", "other"));
  EXPECT_TRUE(c.Login("newbie", "newbie"));
}

TEST_F(StandInServerTest, LanguageChangeKeepsTheUserAndRelogingInAsAnotherNeedsItsPassword) {
  AddUser("clerk", "clerkpw1", 3);
  auto c = Client();
  // NewLang is given in place of a user code and changes the language of the session. The reply
  // still names admin as the user.
  ASSERT_TRUE(c->Login("NewLang", "kvelbor71x", 1, "NewLang"));
  EXPECT_EQ(c->User.Code.get(), "admin");
  EXPECT_EQ(c->Message, "Språk endret");
  EXPECT_FALSE(c->Login("NewLang", "wrong", 1, "NewLang"));
  // A refused change of user leaves the user logged in.
  EXPECT_FALSE(c->Login("clerk", "bad", 2, "Relogin"));
  // The debug level query serves as a probe for who is logged in: Result is 1 for the
  // administrator and 0 for the clerk.
  TStandInTestClient::TQuery q;
  ASSERT_TRUE(c->Query(0, ServerFn::GetDebugLevel, q));
  EXPECT_EQ(c->Result, 1) << "still the administrator";
  ASSERT_TRUE(c->Login("clerk", "clerkpw1", 2, "Relogin"));
  ASSERT_TRUE(c->Query(0, ServerFn::GetDebugLevel, q));
  EXPECT_EQ(c->Result, 0) << "now the clerk";
}

TEST(StandInUpgrade, AnOlderClientIsToldToUpgradeAndMayFetchTheFilesFirst) {
  testsupport::StandIn server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1"));
  // The first start created the settings file. The server is stopped before the edit and started
  // again afterwards, so that it reads the new version.
  server.Stop();
  {
    const std::string file = server.DataFolder() + "/StandIn.cfg";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string cfg = text.str();
    const auto at = cfg.find("ClientVersion=");
    ASSERT_NE(at, std::string::npos) << cfg;
    // "ClientVersion=" is 14 characters long, so the version lands right after the equals sign.
    cfg.insert(at + 14, "3.800");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << cfg;
  }
  // 70000 bytes need three blocks of at most 32768: two full ones and a last one of 4464.
  std::string program(70000, '\0');
  // Cut to a byte, i * 7 runs through all 256 values, zeros and line ends included, so a transfer
  // that treated the file as text would show.
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7);
  {
    // A file stream creates no folders, so this relies on UPGRADE being there since the first
    // start.
    std::ofstream f(server.DataFolder() + "/UPGRADE/Client.exe", std::ios::binary);
    f << program;
  }
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();

  TStandInTestClient c(server.Port());
  EXPECT_FALSE(c.Login("admin", "secret1", 2, "Login|test", "3.702"));
  // rfind with position 0 tests whether the message begins with NEWVER.
  EXPECT_EQ(c.Message.rfind("NEWVER", 0), 0u) << c.Message;
  EXPECT_NE(c.Message.find("3.800"), std::string::npos);

  // The new program, without being logged in: request 62, then 63 per block.
  ASSERT_TRUE(c.Request(62, 0, [](TFieldStream& s) { s.WriteText("client.exe"); }));
  // The name was asked for in lower case while the file is Client.exe, so the lookup ignores case.
  EXPECT_EQ(c.Result, 1);
  std::int32_t size32 = 0, blocks = 0;
  double date = 0;
  std::int64_t size64 = 0;
  // The reply is a plain sequence of fields, so they must be read in this order and with these
  // types. The size comes twice, as 32 and as 64 bits.
  ASSERT_TRUE(c.Reply().ReadInt32(size32));
  ASSERT_TRUE(c.Reply().ReadInt32(blocks));
  ASSERT_TRUE(c.Reply().ReadDouble(date));
  ASSERT_TRUE(c.Reply().ReadInt64(size64));
  EXPECT_EQ(size32, 70000);
  EXPECT_EQ(size64, 70000);
  EXPECT_EQ(blocks, 3);
  EXPECT_GT(date, 40000);
  std::string got;
  // Blocks are numbered from 0. Each reply gives its length before the bytes, which is how the
  // shorter last block is handled.
  for (std::int32_t b = 0; b < blocks; ++b) {
    ASSERT_TRUE(c.Request(63, 0, [&](TFieldStream& s) {
      s.WriteText("Client.exe");
      s.WriteInt32(b);
    }));
    std::int32_t length = 0;
    ASSERT_TRUE(c.Reply().ReadInt32(length));
    ASSERT_GT(length, 0);
    ASSERT_LE(length, 32768);
    std::string block(static_cast<std::size_t>(length), '\0');
    ASSERT_TRUE(c.Reply().ReadBlock(block.data(), length));
    got += block;
  }
  EXPECT_EQ(got, program);
  // A file the server does not have: date -1.
  ASSERT_TRUE(c.Request(62, 0, [](TFieldStream& s) { s.WriteText("Restart.exe"); }));
  EXPECT_EQ(c.Result, 0);
  // Size and block count are read only to get past them to the date.
  c.Reply().ReadInt32(size32);
  c.Reply().ReadInt32(blocks);
  ASSERT_TRUE(c.Reply().ReadDouble(date));
  EXPECT_EQ(date, -1.0);
  // Only the upgrade folder is offered this way.
  ASSERT_TRUE(c.Request(62, 0, [](TFieldStream& s) { s.WriteText("..\\StandIn.cfg"); }));
  // The settings file does exist one folder up, so this refusal is about the path and not about a
  // missing file.
  EXPECT_EQ(c.Result, 0);

  // The same connection may log in once it reports the version the server asks for.
  EXPECT_TRUE(c.Login("admin", "secret1", 2, "Login|test", "3.800"));
}

}  // namespace

TEST(StandInSettings, ANewDataFolderGetsASlowPasswordHashByDefault) {
  testsupport::StandIn server;
  const std::string folder = testing::TempDir() + "/standin-default-cost";
  // Clears what an earlier run may have left, since an old settings file or database would change
  // what the server starts from.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // A settings file without the key: the server fills in its default.
  std::ofstream(folder + "/StandIn.cfg", std::ios::binary) << "SystemId=1\r\n";
  ASSERT_TRUE(server.Start(folder)) << server.LastError();
  // Stopped first, then the file is read back to see what the server added to it.
  server.Stop();
  std::ifstream in(folder + "/StandIn.cfg", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  // The cost must be written out as 600000, far above the 1000 that the fixture's servers run
  // with.
  EXPECT_NE(all.str().find("PasswordHashIterations=600000"), std::string::npos) << all.str();
  std::filesystem::remove_all(folder);
}
