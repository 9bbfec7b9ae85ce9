// The stand-in's system settings functions 2012 and 2013 on a real server:
// the whole record stored and given back byte for byte, the passwords of
// outside services only for ordinary staff users, and who may store it;
// and the code table's category functions and list filter.

#include <cstring>
#include <random>

#include "records/codes/FKRecord.h"
#include "foundation/lib/MyLan.h"
#include "records/shell/MyUser.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/ServerFunctions.h"
#include "standin/CodeCategories.h"
#include "standin/tests/StandInFixture.h"

namespace {

// One buffer query (request 59) with its reply.
struct TBufferReply {
  // Stays -1 when the request itself fails, which keeps that case apart from a refusal by the
  // server, Result 0.
  std::int32_t Result = -1;
  std::int32_t I1 = 0, I2 = 0;
  std::string Text;
  std::string Buffer;
};

// Sends one function call with a buffer and unpacks the reply in its fixed order: two numbers, a
// text, a size and that many bytes. The caller judges Result and Text, since a refusal is still a
// reply that was read properly.
TBufferReply BufferQuery(TStandInTestClient& c, std::int32_t table, std::int16_t function,
                         const std::string& buffer, const std::string& text = "") {
  TBufferReply r;
  const bool ok = c.Request(59, table, [&](TFieldStream& s) {
    s.WriteInt16(function);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText(text);
    s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
    s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
  });
  EXPECT_TRUE(ok);
  // EXPECT_TRUE only records the failure and goes on, so this return is what prevents reading a
  // reply that never came.
  if (!ok) return r;
  r.Result = c.Result;
  std::int32_t size = 0;
  // The reads are chained with && because each starts where the previous one ended; after a
  // failure the later fields keep their defaults.
  EXPECT_TRUE(c.Reply().ReadInt32(r.I1) && c.Reply().ReadInt32(r.I2) &&
              c.Reply().ReadText(r.Text) && c.Reply().ReadInt32(size));
  // A negative size cast straight to size_t would ask for an enormous string, so it is raised to 0
  // first.
  r.Buffer.assign(static_cast<std::size_t>(std::max(size, 0)), '\0');
  EXPECT_TRUE(c.Reply().ReadBlock(r.Buffer.data(), size));
  return r;
}

// The zeroed buffer is there for its length: the server refuses this function unless the buffer
// has exactly the size of the record.
TBufferReply Load(TStandInTestClient& c) {
  return BufferQuery(c, 0, ServerFn::LoadSystemConfig, std::string(SystemConfigRecordSize, '\0'));
}

TBufferReply Save(TStandInTestClient& c, const TSystemConfigRecord& r) {
  return BufferQuery(c, 0, ServerFn::SaveSystemConfig,
                     std::string(reinterpret_cast<const char*>(&r), sizeof r));
}

TSystemConfigRecord AsConfig(const std::string& bytes) {
  TSystemConfigRecord r;
  EXPECT_EQ(bytes.size(), sizeof r);
  // The smaller of the two sizes limits the copy, so a reply of the wrong length fails the check
  // above without reading or writing past either end.
  std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}

// Comparing these strings covers every byte of the record, reserved ones included, which comparing
// field by field would not.
std::string Bytes(const TSystemConfigRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A record of arbitrary bytes (the reserved ones included) with readable
// passwords of every outside service.
TSystemConfigRecord PatternRecord() {
  TSystemConfigRecord r;
  // The fixed seed makes each call return the same record, so tests can build the expected value
  // again without keeping the first one.
  std::mt19937 gen(4711);
  auto* p = reinterpret_cast<unsigned char*>(&r);
  for (std::size_t i = 0; i < sizeof r; ++i) p[i] = static_cast<unsigned char>(gen());
  // The texts are set after the random fill, which would otherwise overwrite them and leave
  // passwords that cannot be compared as text.
  r.Name.set("Brimvalden Fruktlager");
  r.NLP_Passord.set("nlp-pw");
  r.RekExpAvrekning.PassWd.set("ftp-pw-1");
  r.RekExpFaktura.PassWd.set("ftp-pw-2");
  r.RekExpBilag.PassWd.set("ftp-pw-3");
  r.RekExpSalary.PassWd.set("ftp-pw-4");
  r.SMTPPasswd.set("smtp-pw");
  r.SmsPassword.set("sms-pw");
  return r;
}

// Clears the same seven passwords that PatternRecord sets. The result is compared byte for byte
// with the server's reply, so a password added to one function has to be added to the other, and
// to the server's own blanking.
void BlankPasswords(TSystemConfigRecord& r) {
  r.NLP_Passord.clear();
  r.RekExpAvrekning.PassWd.clear();
  r.RekExpFaktura.PassWd.clear();
  r.RekExpBilag.PassWd.clear();
  r.RekExpSalary.PassWd.clear();
  r.SMTPPasswd.clear();
  r.SmsPassword.clear();
}

}  // namespace

class StandInSettingsFunctions : public StandInServerTest {
 protected:
  // Adds a user whose record the caller shapes; its code.
  std::string AddShapedUser(const std::string& code, std::int32_t level,
                            const std::function<void(TUserRecord&)>& shape) {
    auto admin = Client();
    const std::int32_t users = admin->TableNo("USER");
    std::string rec = UserRecordOf(code, "pw-" + code, level, "User " + code);
    TUserRecord u = AsUser(rec);
    // The shape runs after UserRecordOf has filled the record, so it can override even the level:
    // the case staff0 is added with level 3 and ends up with 0.
    shape(u);
    std::memcpy(rec.data(), &u, sizeof u);
    EXPECT_TRUE(admin->Write(users, rec, 1)) << code;
    return code;
  }
  // Rebuilds the password from the code by the same rule as AddShapedUser, so it fits users added
  // there.
  std::unique_ptr<TStandInTestClient> As(const std::string& code) {
    return Client(code, "pw-" + code);
  }
};

TEST_F(StandInSettingsFunctions, TheRecordStartsEmptyAndIsStoredAndGivenBackWhole) {
  auto admin = Client();
  TBufferReply first = Load(*admin);
  EXPECT_EQ(first.Result, 1);
  // A server that has never stored settings answers with zeros and Result 1, not with an error.
  EXPECT_EQ(first.Buffer, std::string(SystemConfigRecordSize, '\0'));

  const TSystemConfigRecord pattern = PatternRecord();
  TBufferReply saved = Save(*admin, pattern);
  EXPECT_EQ(saved.Result, 1) << saved.Text;
  EXPECT_EQ(saved.Buffer, Bytes(pattern));

  // Another connection, after a restart of the server, gets the same bytes.
  server.Stop();
  // Starting again on the same data folder means the record can only come from what was stored
  // there, not from the memory of the first run.
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  auto again = Client();
  TBufferReply loaded = Load(*again);
  EXPECT_EQ(loaded.Result, 1);
  EXPECT_EQ(loaded.Buffer, Bytes(pattern));
}

TEST_F(StandInSettingsFunctions, ServicePasswordsGoOnlyToStaffUsersEntitledToThem) {
  const TSystemConfigRecord pattern = PatternRecord();
  {
    auto admin = Client();
    ASSERT_EQ(Save(*admin, pattern).Result, 1);
  }
  // Starts as a copy of the pattern, so the two expected records differ in the passwords alone.
  TSystemConfigRecord blanked = pattern;
  BlankPasswords(blanked);

  struct Case {
    const char* code;
    std::function<void(TUserRecord&)> shape;
    bool seesPasswords;
  };
  // Staff who keep the system settings ("System oppsett") get every
  // password; staff without any area get none (the mail server's aside,
  // which every user from level 3 needs to send documents).
  auto systemSetup = [](TUserRecord& u) { u.Access.set(std::string(42, '0') + "1"); };
  // The systemSetup shape writes 42 zeros and then a one, so the one stands at index 42, which is
  // access area 43. The users expected to see no passwords are not given that area here; each of
  // them also differs from the staff users in level, login kind or the sub-packer flag.
  const Case cases[] = {
      {"staff", systemSetup, true},
      {"staff9", [&](TUserRecord& u) { systemSetup(u); u.LoginKind = 9; }, true},
      {"staff0", [](TUserRecord& u) { u.Level = 0; }, false},
      {"member", [](TUserRecord& u) { u.LoginKind = LoginKindMember; u.LoginMemberRecNo = 5; }, false},
      {"worker", [](TUserRecord& u) { u.LoginKind = LoginKindEmployee; }, false},
      {"subpack", [](TUserRecord& u) { u.IsSubPacker = 1; }, false},
      {"direct", [](TUserRecord& u) { u.IsSubPacker = 1; u.Type = UserTypeDirectDelivery; }, false},
  };
  for (const Case& c : cases) AddShapedUser(c.code, 3, c.shape);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto user = As(c.code);
    TBufferReply r = Load(*user);
    EXPECT_EQ(r.Result, 1);
    // The whole record is compared, so a user without the right must get the other settings
    // unchanged, not an empty record or a refusal.
    EXPECT_EQ(r.Buffer, Bytes(c.seesPasswords ? pattern : blanked));
    const TSystemConfigRecord got = AsConfig(r.Buffer);
    // Checks single fields on top of the full comparison, because a mismatch here prints a
    // readable text instead of a block of raw bytes.
    EXPECT_EQ(got.SmsPassword.get(), c.seesPasswords ? "sms-pw" : "");
    EXPECT_EQ(got.RekExpFaktura.PassWd.get(), c.seesPasswords ? "ftp-pw-2" : "");
    // What is not a password reaches every login.
    EXPECT_EQ(got.Name.get(), "Brimvalden Fruktlager");
  }
}

TEST_F(StandInSettingsFunctions, OnlyStaffWithSystemSetupOrAdministratorLevelMayStore) {
  const TSystemConfigRecord before = PatternRecord();
  {
    auto admin = Client();
    ASSERT_EQ(Save(*admin, before).Result, 1);
  }
  // Access area 43, "System oppsett"; every area but that one.
  auto areas = [](bool with43) {
    // Areas count from 1 and characters from 0, so area 43 is access[42]. The user plain3 has
    // every other area, which shows that no other one gives the right to store.
    std::string access(UserAccessAreas, '1');
    if (!with43) access[42] = '0';
    return access;
  };
  auto setupArea = [&](TUserRecord& u) { u.Access.set(areas(true)); };
  AddShapedUser("plain3", 3, [&](TUserRecord& u) { u.Access.set(areas(false)); });
  AddShapedUser("setup3", 3, setupArea);
  // The empty shape grants nothing, so this user has to be let in on level 10 rather than on an
  // area set by the test.
  AddShapedUser("admin10", 10, [](TUserRecord&) {});
  // This user and subpack10 have both level 10 and area 43 and are still refused: being a member
  // or a sub-packer outweighs either ground for storing.
  AddShapedUser("member10", 10, [&](TUserRecord& u) { u.LoginKind = LoginKindMember; setupArea(u); });
  AddShapedUser("subpack10", 10, [&](TUserRecord& u) { u.IsSubPacker = 1; setupArea(u); });

  struct Case {
    const char* code;
    bool mayStore;
  };
  const Case cases[] = {{"plain3", false}, {"member10", false}, {"subpack10", false},
                        {"setup3", true},  {"admin10", true}};
  // Holds what the server should have stored at this point; it moves on only after an accepted
  // save.
  TSystemConfigRecord current = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto user = As(c.code);
    TSystemConfigRecord changed = current;
    // Every attempt differs from the stored record, so a save that was refused but written anyway
    // would show up in the Load below.
    changed.KundeDays = current.KundeDays + 1;
    changed.Tlf.set(std::string("changed by ") + c.code);
    TBufferReply r = Save(*user, changed);
    if (c.mayStore) {
      EXPECT_EQ(r.Result, 1) << r.Text;
      EXPECT_EQ(r.Buffer, Bytes(changed));
      current = changed;
    } else {
      EXPECT_EQ(r.Result, 0);
      EXPECT_FALSE(r.Text.empty());
      EXPECT_EQ(r.Buffer, Bytes(changed));  // the caller's buffer comes back as it went
    }
    auto admin = Client();
    // Read back through a separate administrator login, so the check does not depend on what the
    // user under test may see.
    EXPECT_EQ(Load(*admin).Buffer, Bytes(current));
  }
  // Both setup3 and admin10 were accepted in turn, and the later save replaced the earlier one.
  EXPECT_EQ(AsConfig(Bytes(current)).Tlf.get(), "changed by admin10");
}

TEST_F(StandInSettingsFunctions, ARecordOfAnotherSizeOrOnAnotherTableIsRefused) {
  auto admin = Client();
  // Besides the empty buffer, the sizes lie one byte on either side of the right one, so a check
  // for "at least" or "at most" would be caught.
  for (std::size_t size : {std::size_t(0), SystemConfigRecordSize - 1, SystemConfigRecordSize + 1}) {
    SCOPED_TRACE(size);
    const std::string wrong(size, 'x');
    TBufferReply load = BufferQuery(*admin, 0, ServerFn::LoadSystemConfig, wrong);
    EXPECT_EQ(load.Result, 0);
    EXPECT_EQ(load.Text, "The system settings have the wrong size");
    EXPECT_EQ(load.Buffer, wrong);
    TBufferReply save = BufferQuery(*admin, 0, ServerFn::SaveSystemConfig, wrong);
    EXPECT_EQ(save.Result, 0);
    EXPECT_EQ(save.Buffer, wrong);
  }
  // Still all zeros, so none of the refused saves stored a part of its buffer.
  EXPECT_EQ(Load(*admin).Buffer, std::string(SystemConfigRecordSize, '\0'));

  // The functions belong to table 0: on a table they are not there.
  TBufferReply onTable = BufferQuery(*admin, admin->TableNo("USER"), ServerFn::LoadSystemConfig,
                                     std::string(SystemConfigRecordSize, '\0'));
  EXPECT_EQ(onTable.Result, 0);
  // The number in the text is the value of ServerFn::LoadSystemConfig; renumbering the function
  // changes this message.
  EXPECT_EQ(onTable.Text, "Function 2012 is not available on this server");
}

// ---------------------------------------------------------------------------
// The code table's categories and lists

TEST(StandInCodeTable, AListFilterNamesCategoryMasterCategoryAndMasterCode) {
  TFKRecord r;
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = 1;
  r.Category.set("FI");
  r.Code.set("KG10");
  r.MasterCategory.set("F1");
  r.MasterCode.set("EPLE");
  const std::string rec(reinterpret_cast<const char*>(&r), sizeof r);
  struct Case {
    const char* filter;
    bool matches;
  };
  // The filter's parts are compared in order with category, master category and master code, and
  // trailing parts may be left out. Case and a trailing blank do not count, so "fi " matches "FI".
  // "F1" fails because it is only the master category of this record, and a filter with an empty
  // category matches nothing.
  for (const Case& c : {Case{"FI", true}, Case{"fi ", true}, Case{"FI|F1", true},
                        Case{"FI|F1|EPLE", true}, Case{"FI|F1|eple", true},
                        Case{"FI|F1|PÆRE", false}, Case{"FI|F2", false}, Case{"F1", false},
                        Case{"", false}, Case{"|F1|EPLE", false}}) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(StandInCodeListMatches(rec, c.filter), c.matches);
  }
  r.Header.Flags = 0;  // deleted
  // The string is built anew because rec is a copy taken while the flag was still 1. "FI" matched
  // then, so the flag alone makes the difference.
  EXPECT_FALSE(StandInCodeListMatches(
      std::string(reinterpret_cast<const char*>(&r), sizeof r), "FI"));
}

class StandInCodeTableFunctions : public StandInServerTest {};

TEST_F(StandInCodeTableFunctions, CategoryTagsFollowTheCategoryListAndUnknownOnesGiveNothing) {
  auto c = Client();
  const std::int32_t fk = c->TableNo("FK");
  ASSERT_GT(fk, 0);
  const auto& list = StandInCodeCategories();
  ASSERT_FALSE(list.empty());
  for (std::size_t i = 0; i < list.size(); ++i) {
    TStandInTestClient::TQuery q;
    // Tags count from 1, so tag 1 has to give list[0]; the query object carries the tag out and
    // the texts back.
    q.I1 = static_cast<std::int32_t>(i + 1);
    ASSERT_TRUE(c->Query(fk, FKFn::CategoryByTag, q));
    EXPECT_EQ(c->Result, 1);
    EXPECT_EQ(q.S1, list[i].Category);
    EXPECT_EQ(q.S2, list[i].Caption);
  }
  // Probes just past both ends: with a list of 10, the tags 0, -1 and 11 must all be refused.
  for (std::int32_t tag : {0, -1, static_cast<std::int32_t>(list.size() + 1)}) {
    TStandInTestClient::TQuery q;
    q.I1 = tag;
    // Query returning true means only that an answer arrived; the refusal itself is in Result.
    ASSERT_TRUE(c->Query(fk, FKFn::CategoryByTag, q));
    EXPECT_EQ(c->Result, 0);
    EXPECT_EQ(q.S1, "");
  }
  TStandInTestClient::TQuery info;
  info.S1 = "ZZ|F1";
  ASSERT_TRUE(c->Query(fk, FKFn::CategoryInfo, info));
  EXPECT_EQ(c->Result, 0);
  EXPECT_EQ(info.S2, "");
  EXPECT_EQ(info.I2, 0);
  // The same object is used again, so S3 is checked for a value that this call must have filled
  // in: the second part of the filter.
  info.S1 = "ET|SS|ZADO";
  ASSERT_TRUE(c->Query(fk, FKFn::CategoryInfo, info));
  EXPECT_EQ(info.S3, "SS");

  // A code's record only in a buffer of the record's size.
  TBufferReply wrong = BufferQuery(*c, fk, FKFn::GetCode, std::string(100, 'w'), "F1EPLE");
  EXPECT_EQ(wrong.Result, 0);
  EXPECT_EQ(wrong.Buffer, std::string(100, 'w'));
  // The code-table functions belong to the code table.
  TStandInTestClient::TQuery elsewhere;
  elsewhere.I1 = 1;
  ASSERT_TRUE(c->Query(c->TableNo("Medlem"), FKFn::GetCode, elsewhere));
  EXPECT_EQ(c->Result, 0);
  EXPECT_EQ(elsewhere.S1, "Function 2005 is not available on this server");
}

// The code lookups ask the code table's list with the category, master
// category and master code as the filter: only the codes that belong come.
TEST_F(StandInCodeTableFunctions, CodeListsHoldOnlyTheCodesOfTheirFilter) {
  auto c = Client();
  const std::int32_t fk = c->TableNo("FK");
  ASSERT_GT(fk, 0);
  // The ASSERT inside leaves only this lambda, so after a failed write the test goes on and the
  // list checks fail as well.
  auto add = [&](const char* category, const char* code, const char* masterCategory,
                 const char* masterCode) {
    TFKRecord r;
    std::memset(&r, 0, sizeof r);
    r.Category.set(category);
    r.Code.set(code);
    r.MasterCategory.set(masterCategory);
    r.MasterCode.set(masterCode);
    std::string rec(reinterpret_cast<const char*>(&r), sizeof r);
    ASSERT_TRUE(c->Write(fk, rec, 1)) << code;
  };
  // The order of these calls matters: in an empty table the records take the numbers 1 to 4, and
  // the expected lists below are written in those numbers.
  add("F1", "EPLE", "", "");
  add("F1", "PÆRE", "", "");
  add("FI", "KG10", "F1", "EPLE");
  add("FI", "KG20", "F1", "PÆRE");
  auto codes = [&](std::int16_t viewType, const std::string& filter) {
    std::vector<std::int32_t> fps;
    EXPECT_TRUE(c->Request(3, fk, [&](TFieldStream& s) {
      s.WriteInt16(viewType);
      s.WriteInt16(0);
      s.WriteInt32(1);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText(filter);
    }));
    TListReply l;
    EXPECT_TRUE(l.Read(c->Reply()));
    // Lines without a positive record number are skipped, so only lines that stand for a record
    // are compared.
    for (const auto& line : l.Lines)
      if (line.Fp > 0) fps.push_back(line.Fp);
    return fps;
  };
  EXPECT_EQ(codes(ListView::Lookup, "F1"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(codes(ListView::Lookup, "FI|F1"), (std::vector<std::int32_t>{3, 4}));
  // Category FI with master F1 leaves records 3 and 4; the master code PÆRE then drops KG10, which
  // belongs to EPLE, and only 4 remains.
  EXPECT_EQ(codes(FKView::LinkCodeListType, "FI|F1|PÆRE"), (std::vector<std::int32_t>{4}));
  EXPECT_TRUE(codes(ListView::Lookup, "SS").empty());
}

// The category list's header: every column keeps its own title in the
// client's translation (titles in three languages are closed).
TEST_F(StandInCodeTableFunctions, TheCategoryListHeaderKeepsEveryColumn) {
  auto c = Client();
  const std::int32_t fk = c->TableNo("FK");
  ASSERT_TRUE(c->Request(3, fk, [&](TFieldStream& s) {
    s.WriteInt16(6);
    s.WriteInt16(1);
    s.WriteInt32(1);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
  }));
  TListReply l;
  ASSERT_TRUE(l.Read(c->Reply()));
  const std::string english = LanString(2, l.Header);
  // The header is compared as one text, so a lost, merged or reordered column fails here even if
  // the remaining titles are right.
  EXPECT_EQ(english, "AS1030Category\r\nAS0304Cat\r\nAS0306Master");
}
