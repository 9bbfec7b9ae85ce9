// The stand-in's administration functions on a real server: the blocked-
// address table (listed and cleared) for administrators only, the member
// information text, the
// maintenance jobs the stand-in refuses, and the recording of invalid
// frames under the AttackCheck setting.

#include <cstring>
#include <filesystem>

#include "records/archive/DocRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/BlockedAddresses.h"
#include "standin/tests/StandInFixture.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/TestSupport.h"

namespace {

class StandInAdminFunctions : public StandInServerTest {
 protected:
  // A logged-in connection of a new user with this level.
  std::unique_ptr<TStandInTestClient> UserAt(const std::string& code, std::int32_t level) {
    // The account has to exist before Client can log in with it.
    AddUser(code, "pw-" + code, level);
    return Client(code, "pw-" + code);
  }

  // Writes a new record; its fp.
  static std::int32_t Append(TStandInTestClient& c, std::int32_t table, std::string record) {
    // The record is taken by value because Write overwrites it with the stored one, whose header
    // then holds the number given by the server.
    EXPECT_TRUE(c.Write(table, record, 1));
    return HeaderOf(record).RecNo;
  }

  // The stored system settings with AttackCheck set as given.
  void SetAttackCheck(TStandInTestClient& admin, bool on) {
    TSystemConfigRecord r;
    // Only AttackCheck is set; the other settings are sent as zero, so a test that needs one of
    // them cannot combine it with this helper.
    std::memset(&r, 0, sizeof r);
    r.AttackCheck = on ? 1 : 0;
    std::string buffer(reinterpret_cast<const char*>(&r), sizeof r);
    // Sends the body of a buffer query by hand, in the order BufferQuery uses: function, two
    // numbers, text, block size, block.
    ASSERT_TRUE(admin.Request(59, 0, [&](TFieldStream& s) {
      s.WriteInt16(ServerFn::SaveSystemConfig);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
      s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    }));
    // A reply alone does not mean the settings were saved. A failure here ends only this helper,
    // and the calling test carries on.
    ASSERT_EQ(admin.Result, 1);
  }
};

}  // namespace

TEST_F(StandInAdminFunctions, BlockedAddressesAreForAdministratorsOnly) {
  auto admin = Client();
  auto dbAdmin = UserAt("dba", UserLevelRestore);  // below the administrator level

  for (std::int16_t fn : {ServerFn::BlockedAddresses, ServerFn::ClearBlockedAddresses}) {
    SCOPED_TRACE(fn);
    TStandInTestClient::TQuery q;
    // A value other than 0 shows that the 0 checked below was set by the reply and is not just
    // what was sent.
    q.I1 = 5;
    ASSERT_TRUE(dbAdmin->Query(0, fn, q));
    EXPECT_EQ(dbAdmin->Result, 0);
    EXPECT_EQ(q.I1, 0);
    EXPECT_NE(q.S1.find("Access denied"), std::string::npos) << q.S1;
    // The refusal has to name the level that is needed, not merely say no.
    EXPECT_NE(q.S1.find(std::to_string(UserLevelAdmin)), std::string::npos) << q.S1;
  }

  TStandInTestClient::TQuery list;
  ASSERT_TRUE(admin->Query(0, ServerFn::BlockedAddresses, list));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(list.I1, 0);
  EXPECT_EQ(list.S1, "No blocked addresses\r\n");

  TStandInTestClient::TQuery clear;
  // Text sent along must not be echoed; the reply has to replace it.
  clear.S1 = "ignored";
  ASSERT_TRUE(admin->Query(0, ServerFn::ClearBlockedAddresses, clear));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(clear.I1, 0);
  EXPECT_EQ(clear.S1, "");
  // Clearing is logged with its count even when there was nothing to clear.
  EXPECT_NE(server.Log().find("admin cleared the blocked addresses (0)"), std::string::npos);
}

TEST_F(StandInAdminFunctions, MemberInformationCountsTheActiveMembers) {
  auto admin = Client();
  const std::int32_t members = admin->TableNo("Medlem");
  ASSERT_GT(members, 0);
  TStandInTestClient::TQuery empty;
  ASSERT_TRUE(admin->Query(members, MedlemFn::InfoText, empty));
  EXPECT_EQ(empty.S1, "Members: 0");
  // NewRecord sets the first byte to 1, which marks the record as active and so makes it count.
  Append(*admin, members, NewRecord(3390));
  Append(*admin, members, NewRecord(3390));
  TStandInTestClient::TQuery two;
  ASSERT_TRUE(admin->Query(members, MedlemFn::InfoText, two));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(two.S1, "Members: 2");
  EXPECT_EQ(two.I1, 2);
}

TEST_F(StandInAdminFunctions, JobsOfAFullServerAreRefusedByLevelAndThenAsNotAvailable) {
  auto admin = Client();
  // One level below the limit, the closest user that must still be refused.
  auto clerk = UserAt("clerk", UserLevelDbAdmin - 1);
  struct Case {
    const char* table;
    std::int16_t fn;
    const char* job;
  };
  // The job names are part of the expected reply, so changing the server's wording means changing
  // them here.
  const Case cases[] = {
      {"Levering", LeveringFn::UpdateCrateChoice, "Crate choice update"},
      {"Levering", LeveringFn::UpdatePriceGroups, "Price-group update of deliveries"},
      {"Sortering", SorteringFn::UpdatePriceGroups, "Price-group update of sortings"},
      {"Medlem", MedlemFn::CleanData, "Member data check"},
      {"Medlem", MedlemFn::DeleteDemoData, "Demo data deletion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.fn));
    const std::int32_t table = admin->TableNo(c.table);
    // Table 0 is where the server-wide functions are asked, so a missing table would send the
    // number to a different set of functions.
    ASSERT_GT(table, 0);
    TStandInTestClient::TQuery q;
    q.I1 = 1;
    ASSERT_TRUE(admin->Query(table, c.fn, q));
    EXPECT_EQ(admin->Result, 0);
    EXPECT_EQ(q.I1, 0);
    EXPECT_EQ(q.S1, std::string(c.job) + ": not available on this server");
    TStandInTestClient::TQuery low;
    // The clerk is told of the level and not that the job is unavailable, which shows that the
    // level is checked first.
    ASSERT_TRUE(clerk->Query(table, c.fn, low));
    EXPECT_EQ(clerk->Result, 0);
    EXPECT_NE(low.S1.find("Access denied"), std::string::npos) << low.S1;
  }
}

// Works on a table of its own without a server, so times and addresses are fully under the test's
// control.
TEST(StandInBlockedAddresses, KeepsEachAddressWithItsFramesUntilCleared) {
  TBlockedAddresses table;
  EXPECT_EQ(table.Text(), "No blocked addresses\r\n");
  const double t1 = testsupport::DateTimeOf(2026, 3, 4, 10, 11, 12, 0);
  const double t2 = testsupport::DateTimeOf(2026, 3, 4, 10, 15, 0, 0);
  table.Record("10.0.0.7", "bad length", t1);
  table.Record("10.0.0.7", "bad compression", t2);
  table.Record("10.0.0.12", "bad length", t1);
  // An entry without an address is dropped, which is why the count below is 2 and not 3.
  table.Record("", "no address", t1);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_TRUE(table.IsBlocked("10.0.0.7"));
  // Addresses are compared whole; a match on the beginning would block this one along with
  // 10.0.0.7.
  EXPECT_FALSE(table.IsBlocked("10.0.0.70"));
  const auto entries = table.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Address, "10.0.0.7");
  EXPECT_EQ(entries[1].Count, 2);
  EXPECT_EQ(entries[1].First, t1);
  EXPECT_EQ(entries[1].Last, t2);
  // The first time stays while the last time, the count and the reason follow the newest frame.
  EXPECT_EQ(entries[1].Why, "bad compression");
  const std::string text = table.Text();
  EXPECT_NE(text.find("10.0.0.7  invalid frames: 2  first: 04.03.2026 10:11"), std::string::npos)
      << text;
  EXPECT_NE(text.find("(bad compression)\r\n"), std::string::npos) << text;
  // Clear returns the number of addresses, 2, and not the three frames recorded for them.
  EXPECT_EQ(table.Clear(), 2);
  EXPECT_FALSE(table.IsBlocked("10.0.0.7"));
  EXPECT_EQ(table.Text(), "No blocked addresses\r\n");
}

TEST_F(StandInAdminFunctions, InvalidFramesAreRecordedOnlyWhileAttackCheckIsOn) {
  const std::string address = "192.0.2.55";
  // The table is reached through a free function and not through this test's server, so entries
  // from an earlier test could still be in it.
  BlockedAddresses().Clear();
  auto admin = Client();
  // No settings stored yet.
  EXPECT_FALSE(AttackCheckOn(server.DataFolder()));
  EXPECT_FALSE(ReportInvalidFrame(server.DataFolder(), address, "bad length"));
  EXPECT_FALSE(IsAddressBlocked(address));

  SetAttackCheck(*admin, true);
  EXPECT_TRUE(AttackCheckOn(server.DataFolder()));
  // The setting counts from the moment it is saved; the server is not restarted in between.
  EXPECT_TRUE(ReportInvalidFrame(server.DataFolder(), address, "bad length"));
  EXPECT_TRUE(IsAddressBlocked(address));

  SetAttackCheck(*admin, false);
  // Takes away the entry made while the check was on, so the last check below can only fail on a
  // newly recorded one.
  BlockedAddresses().Clear();
  EXPECT_FALSE(AttackCheckOn(server.DataFolder()));
  EXPECT_FALSE(ReportInvalidFrame(server.DataFolder(), address, "bad length"));
  EXPECT_FALSE(IsAddressBlocked(address));

  // A folder without a database is no setting at all (and gets none).
  testsupport::TempWorkFolder empty;
  EXPECT_FALSE(AttackCheckOn(empty.path()));
  // Opening a SQLite database creates the file by default, so merely asking for the setting could
  // leave one behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(empty.path()) / "StandIn.sqlite"));
}

// The logon message: read (208) and written (207) by those who set up the
// system, kept across a restart, the settings file's "SystemMessage" until
// one is written, and every login is welcomed with it. The server's text
// (205) is its data folder.
TEST_F(StandInAdminFunctions, TheLogonMessageIsWrittenReadBackAndWelcomesEveryLogin) {
  // The setting is put in while the server is down, and the start on the same folder then picks it
  // up with the data kept.
  server.Stop();
  server.SetSetting("SystemMessage", "Fra innstillingene");
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  auto admin = Client();
  EXPECT_EQ(admin->SystemMessage, "Fra innstillingene");
  TStandInTestClient::TQuery read;
  // Reading must ignore this text: it may neither come back nor be stored as the message.
  read.S1 = "sent along";
  ASSERT_TRUE(admin->Query(0, ServerFn::LogonMessage, read));
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(read.S1, "Fra innstillingene");

  // The line break and the letter outside ASCII show that the text survives sending and storing
  // unchanged.
  const std::string message = "Husk sprøytejournalen\r\nLager B er stengt";
  TStandInTestClient::TQuery write;
  write.S1 = message;
  ASSERT_TRUE(admin->Query(0, ServerFn::SetLogonMessage, write));
  EXPECT_EQ(admin->Result, 1) << write.S1;
  EXPECT_EQ(write.I1, 1);
  TStandInTestClient::TQuery back;
  ASSERT_TRUE(admin->Query(0, ServerFn::LogonMessage, back));
  EXPECT_EQ(back.S1, message);

  // Every login, also after a restart, is welcomed with it; a clerk without
  // the system set-up may neither read nor write it.
  server.Stop();
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  // The restart ended the earlier connection, so the administrator needs a new one.
  auto again = Client();
  AddUser("clerk", "pw-clerk", UserLevelAdmin - 1);
  auto clerk = Client("clerk", "pw-clerk");
  EXPECT_EQ(clerk->SystemMessage, message);
  for (std::int16_t fn : {ServerFn::LogonMessage, ServerFn::SetLogonMessage, ServerFn::ServerText}) {
    SCOPED_TRACE(fn);
    TStandInTestClient::TQuery q;
    // For SetLogonMessage this is a real attempt to replace the message; the read by the
    // administrator after the loop shows that it had no effect.
    q.S1 = "Ingen melding";
    ASSERT_TRUE(clerk->Query(0, fn, q));
    EXPECT_EQ(clerk->Result, 0);
    EXPECT_NE(q.S1, message);
  }
  TStandInTestClient::TQuery kept;
  ASSERT_TRUE(again->Query(0, ServerFn::LogonMessage, kept));
  EXPECT_EQ(kept.S1, message);

  // An empty message is a message too; one too long is refused, the old kept.
  TStandInTestClient::TQuery huge;
  huge.S1 = std::string(9000, 'x');
  ASSERT_TRUE(again->Query(0, ServerFn::SetLogonMessage, huge));
  EXPECT_EQ(again->Result, 0);
  TStandInTestClient::TQuery none;
  ASSERT_TRUE(again->Query(0, ServerFn::SetLogonMessage, none));
  EXPECT_EQ(again->Result, 1);
  // A new login is needed, as the message is only sent in the login reply. The stored empty
  // message must win over the settings file's text, which was set at the start of this test.
  EXPECT_EQ(Client()->SystemMessage, "");

  TStandInTestClient::TQuery text;
  ASSERT_TRUE(again->Query(0, ServerFn::ServerText, text));
  EXPECT_EQ(again->Result, 1);
  // The server answers with the resolved path, so the folder must be resolved here too, or a
  // symbolic link in the temporary path would make them differ.
  EXPECT_EQ(text.S1, std::filesystem::weakly_canonical(server.DataFolder()).string());
}
