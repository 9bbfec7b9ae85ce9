// A session's rights are made when it logs in and kept from request to
// request while nothing they are made from changes. Each test here keeps a
// session logged in, changes one thing its rights are made from (its user
// record through another administrator's connection or a program of its
// own that writes to the database file, its member's type, the maintenance
// user's file, the privacy notice, a new login on the same connection) and
// checks that the session's very next request is decided by the new rights.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "foundation/net/FieldStream.h"
#include "records/archive/DocRecord.h"
#include "records/members/LevRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/Network.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Copies a stored record's bytes over a zeroed T. A string shorter than T leaves the remaining
// fields zero, and a longer one is cut at sizeof T, so neither reads nor writes past an end. T
// must be a plain record that may be filled with memcpy.
template <class T>
T As(const std::string& bytes) {
  T r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  std::memcpy(static_cast<void*>(&r), bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}
// The way back from As: the object's whole memory image, so a record read, changed and turned back
// keeps every field the change did not touch, its header included.
template <class T>
std::string Bytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The kind of login the server decided for the last read of a member
// record (noted by a record hook of this test's own, which allows all).
std::atomic<unsigned> lastMemberReadKind{0};

// Adds the hook once per process, however often it is called, because the static's initializer
// runs only the first time. The hook outlives the test that added it, so it captures nothing from
// a fixture and writes only to the global atomic, which the server's side sets and the test's
// thread reads.
void NoteKindOfMemberReads() {
  static const bool added = [] {
    TRecordHooks hooks;
    hooks.Allow = [](TFunctionContext& c, TRecordAccess access, std::int32_t, std::string_view) {
      if (access == TRecordAccess::Read) lastMemberReadKind = c.Rights().Kind;
      return std::string();
    };
    AddRecordHooks("Medlem", std::move(hooks));
    return true;
  }();
  (void)added;
}

// Gives each test its own server on a fresh temporary folder, with the listener running on a
// second thread and an administrator's connection open throughout. The tests change things through
// that connection and watch a second login's answers, without logging that one in again unless the
// login itself is what they test.
class StandInRightsRefresh : public ::testing::Test {
 protected:
  // The order matters: the store is opened before the listener is made, and Listen gets its port
  // before Run starts on the other thread, so clients can ask for Port() at once. Port 0 lets the
  // system choose a free one.
  void SetUp() override {
    TStandInOptions o;
    o.DataFolder = work.path() + "/data";
    o.HashIterations = 1000;
    o.LogSink = [](const std::string&) {};
    server = std::make_unique<TStandInServer>(o);
    std::string error;
    ASSERT_TRUE(server->Open(error)) << error;
    listener = std::make_unique<TStandInListener>(*server);
    ASSERT_TRUE(listener->Listen(0, 0, error)) << error;
    runner = std::thread([this] { listener->Run(); });
    {
      // With no user stored yet, this made-up name and password are let in, which is how the first
      // administrator gets written. The block ends this connection before the real administrator
      // logs in.
      TStandInTestClient setup(listener->Port());
      ASSERT_TRUE(setup.Login("any", "thing"));
      std::string admin = UserRecordOf("admin", "secret1", 11, "Administrator");
      ASSERT_TRUE(setup.Write(setup.TableNo("USER"), admin, 1));
    }
    // From here on the helpers use this connection and the table numbers it looks up by name. The
    // checks below stop the test if a name gives no positive number.
    admin = Login("admin", "secret1");
    users = admin->TableNo("USER");
    members = admin->TableNo("Medlem");
    suppliers = admin->TableNo("LEV");
    documents = admin->TableNo("DOC");
    ASSERT_GT(users, 0);
    ASSERT_GT(members, 0);
    ASSERT_GT(suppliers, 0);
    ASSERT_GT(documents, 0);
  }

  // Takes things down in reverse: the administrator's client goes first, Stop lets Run return so
  // that join can finish, and only then is the server closed. The checks cover a SetUp that
  // stopped halfway; a thread still joinable when destroyed would end the whole program.
  void TearDown() override {
    admin.reset();
    if (listener) listener->Stop();
    if (runner.joinable()) runner.join();
    if (server) server->Close();
  }

  // A refused login is noted as a failure, but the client is still returned, so the caller never
  // gets a null pointer.
  std::unique_ptr<TStandInTestClient> Login(const std::string& code, const std::string& password) {
    auto c = std::make_unique<TStandInTestClient>(listener->Port());
    EXPECT_TRUE(c->Login(code, password)) << code << ": " << c->Message;
    return c;
  }
  // Relies on AddUser having stored the password as "pw-" and the code, so "clerk" logs in with
  // "pw-clerk".
  std::unique_ptr<TStandInTestClient> Login(const std::string& code) {
    return Login(code, "pw-" + code);
  }

  // A user written by the administrator, as Shape makes it; its fp.
  std::int32_t AddUser(const std::string& code, std::int32_t level,
                       const std::function<void(TUserRecord&)>& shape = {}) {
    // The shape function runs after the defaults are filled in, so it can override any of them.
    // The record number is taken from the same string after the write, since it is the write that
    // gives a new record its number.
    TUserRecord u = AsUser(UserRecordOf(code, "pw-" + code, level, "User " + code));
    if (shape) shape(u);
    std::string rec = Bytes(u);
    EXPECT_TRUE(admin->Write(users, rec, 1)) << code;
    return HeaderOf(rec).RecNo;
  }
  // The administrator changes a stored user record as Change says.
  void ChangeUser(std::int32_t fp, const std::function<void(TUserRecord&)>& change) {
    // Reads the stored record first, so the write goes to the same record and alters only what the
    // change function sets. A failed ASSERT here leaves this helper alone, not the calling test.
    std::string rec;
    ASSERT_TRUE(admin->Read(users, fp, 0, rec, sizeof(TUserRecord)));
    TUserRecord u = As<TUserRecord>(rec);
    change(u);
    rec = Bytes(u);
    ASSERT_TRUE(admin->Write(users, rec, 1));
  }
  // True only when the request is answered and its result is 1. The fields are read by position,
  // so their order and widths must stay as they are.
  bool Delete(TStandInTestClient& c, std::int32_t table, std::int32_t fp) {
    return c.Request(14, table, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && c.Result == 1;
  }

  std::int32_t AddMember(std::int32_t nr, const std::string& type) {
    TMedlemRecord m = NewActiveRecord<TMedlemRecord>();
    m.MedlemsNr = nr;
    m.EtterNavn.set("Member " + std::to_string(nr));
    m.MedlemType.set(type);
    std::string rec = Bytes(m);
    EXPECT_TRUE(admin->Write(members, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  void SetMemberType(std::int32_t fp, const std::string& type) {
    std::string rec;
    ASSERT_TRUE(admin->Read(members, fp, 0, rec, sizeof(TMedlemRecord)));
    TMedlemRecord m = As<TMedlemRecord>(rec);
    m.MedlemType.set(type);
    rec = Bytes(m);
    ASSERT_TRUE(admin->Write(members, rec, 1));
  }

  // Whether the login may add a supplier (level 3 and "Leverandører",
  // area 20) and may read one (level 0).
  bool AddsSupplier(TStandInTestClient& c) {
    // Every allowed call leaves one more supplier behind, and none depends on an earlier one, so a
    // test can ask repeatedly and the answer shows only the login's rights.
    TLevRecord l = NewActiveRecord<TLevRecord>();
    l.Name.set("Leverandøren AS");
    std::string rec = Bytes(l);
    return c.Write(suppliers, rec, 1);
  }
  bool ReadsSupplier(TStandInTestClient& c) {
    // The administrator adds the supplier on first use and its number is kept for the rest of the
    // test. A refusal then comes from the login's rights and not from a missing record.
    if (supplier == 0) {
      TLevRecord l = NewActiveRecord<TLevRecord>();
      l.Name.set("Frukt og Bær AS");
      std::string rec = Bytes(l);
      EXPECT_TRUE(admin->Write(suppliers, rec, 1));
      supplier = HeaderOf(rec).RecNo;
    }
    std::string rec;
    return c.Read(suppliers, supplier, 0, rec, sizeof(TLevRecord));
  }
  bool ReadsMember(TStandInTestClient& c, std::int32_t fp) {
    std::string rec;
    return c.Read(members, fp, 0, rec, sizeof(TMedlemRecord));
  }

  // File blocks of the main link: one block up, block 0 down.
  std::int32_t Upload(TStandInTestClient& c, const std::string& path, const std::string& data) {
    // The expectation covers only that the request was answered. Whether the file was taken is in
    // the returned result, which callers compare with 1.
    EXPECT_TRUE(c.Request(64, 0, [&](TFieldStream& s) {
      s.WriteText(path);
      s.WriteInt32(0);
      s.WriteDouble(45000);
      s.WriteInt32(static_cast<std::int32_t>(data.size()));
      s.WriteBlock(data.data(), static_cast<std::int64_t>(data.size()));
    }, true));
    return c.Result;
  }
  std::string Download(TStandInTestClient& c, const std::string& path) {
    EXPECT_TRUE(c.Request(66, 0, [&](TFieldStream& s) {
      s.WriteText(path);
      s.WriteInt32(0);
      s.WriteInt32(1);
    }, true));
    // Stays 0 if the reply holds no length, and a negative length is raised to 0 for the buffer. A
    // refusal, an empty file and a broken block all come back as an empty string, so a test
    // expecting "" should also show the same path giving text at another time.
    std::int32_t length = 0;
    c.Reply().ReadInt32(length);
    std::string block(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length <= 0 || !c.Reply().ReadBlock(block.data(), length)) return {};
    return block;
  }

  // Declared first and so destroyed last: the folder outlives the server that keeps its files in
  // it.
  testsupport::TempWorkFolder work;
  std::unique_ptr<TStandInServer> server;
  std::unique_ptr<TStandInListener> listener;
  std::thread runner;
  std::unique_ptr<TStandInTestClient> admin;
  std::int32_t users = 0, members = 0, suppliers = 0, documents = 0, supplier = 0;
};

}  // namespace

TEST_F(StandInRightsRefresh, AChangeOfTheUserByAnotherConnectionDecidesTheNextRequest) {
  struct TCase {
    const char* What;
    std::int32_t Level;
    // The array behind each list lives as long as the cases array that is initialized with it. A
    // TCase copied out of there would hold a list pointing at nothing once cases is gone.
    std::initializer_list<int> Areas;
    std::function<bool(TStandInTestClient&)> Try;
    bool Before;
    std::function<void(std::int32_t fp)> Change;
    bool After;
  };
  auto adds = [this](TStandInTestClient& c) { return AddsSupplier(c); };
  auto reads = [this](TStandInTestClient& c) { return ReadsSupplier(c); };
  const TCase cases[] = {
      {"an access area given", 3, {}, adds, false,
       [this](std::int32_t fp) {
         // Adding a supplier needs both level 3 and area 20. This row has the level and gains the
         // area; the next three each start with area 20 and change one of the two, so each
         // condition is tested alone in both directions.
         ChangeUser(fp, [](TUserRecord& u) { u.Access.set(AccessAreas({20})); });
       },
       true},
      {"the access areas taken", 3, {20}, adds, true,
       [this](std::int32_t fp) { ChangeUser(fp, [](TUserRecord& u) { u.Access.set(""); }); },
       false},
      {"the level lowered", 3, {20}, adds, true,
       [this](std::int32_t fp) { ChangeUser(fp, [](TUserRecord& u) { u.Level = 1; }); }, false},
      {"the level raised", 1, {20}, adds, false,
       [this](std::int32_t fp) { ChangeUser(fp, [](TUserRecord& u) { u.Level = 3; }); }, true},
      {"made a member's login", 3, {}, reads, true,
       [this](std::int32_t fp) {
         ChangeUser(fp, [](TUserRecord& u) { u.LoginKind = LoginKindMember; });
       },
       false},
      {"the user deleted", 3, {}, reads, true,
       [this](std::int32_t fp) { ASSERT_TRUE(Delete(*admin, users, fp)); }, false},
  };
  int n = 0;
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.What);
    // Each row gets its own user, "user1" to "user6", so a change or deletion in one row cannot
    // affect the next.
    const std::string code = "user" + std::to_string(++n);
    const std::string access = AccessAreas(k.Areas);
    const std::int32_t fp = AddUser(code, k.Level, [&](TUserRecord& u) { u.Access.set(access); });
    auto c = Login(code);
    EXPECT_EQ(k.Try(*c), k.Before);
    // The first try makes the rights and this one can use the kept ones; both must give the same
    // answer before the change is made.
    EXPECT_EQ(k.Try(*c), k.Before) << "asked again";
    k.Change(fp);
    EXPECT_EQ(k.Try(*c), k.After);
  }
}

TEST_F(StandInRightsRefresh, AWriteOfAnotherProgramToTheDatabaseFileDecidesTheNextRequest) {
  const std::int32_t fp = AddUser("clerk", 3);
  auto clerk = Login("clerk");
  // Asking before the outside write makes sure the session already has rights, without area 20,
  // that the write must replace.
  EXPECT_FALSE(AddsSupplier(*clerk));

  // A program of its own (a restore, say) writes the user record straight
  // into the database file, with the suppliers' area.
  std::string dbFile;
  for (const auto& entry : fs::directory_iterator(work.path() + "/data"))
    if (entry.path().extension() == ".sqlite") dbFile = entry.path().string();
  ASSERT_FALSE(dbFile.empty());
  {
    // A second store on the same file while the server has it open. The write passes by the
    // server's request handling, so the server has to notice the change in the database itself.
    // The block closes this store before the clerk asks again.
    TStandInStore store;
    std::string error;
    ASSERT_TRUE(store.Open(dbFile, error)) << error;
    std::string rec;
    ASSERT_TRUE(store.GetRecord(users, fp, rec));
    TUserRecord u = As<TUserRecord>(rec);
    u.Access.set(AccessAreas({20}));
    // Overwrites just the leading sizeof u bytes, so anything the stored record holds beyond them
    // is kept.
    std::memcpy(rec.data(), &u, sizeof u);
    ASSERT_TRUE(store.PutRecord(users, fp, rec));
  }
  EXPECT_TRUE(AddsSupplier(*clerk));
}

TEST_F(StandInRightsRefresh, ALoginOnTheSameConnectionTakesTheRightsOfItsUser) {
  AddUser("level3", 3);
  AddUser("clerk", 3, [](TUserRecord& u) { u.Access.set(AccessAreas({20})); });
  TStandInTestClient c(listener->Port());
  ASSERT_TRUE(c.Login("level3", "pw-level3"));
  EXPECT_FALSE(AddsSupplier(c));
  ASSERT_TRUE(c.Login("clerk", "pw-clerk"));
  EXPECT_TRUE(AddsSupplier(c));
  // Going back to the first user shows that area 20 does not stay with the connection after the
  // clerk's login.
  ASSERT_TRUE(c.Login("level3", "pw-level3"));
  EXPECT_FALSE(AddsSupplier(c));
}

TEST_F(StandInRightsRefresh, TheMembersTypeDecidesWhetherItsLoginIsACustomersAtTheNextRequest) {
  NoteKindOfMemberReads();
  const std::int32_t grower = AddMember(1001, "");
  AddUser("grower", 3, [&](TUserRecord& u) {
    u.LoginKind = LoginKindMember;
    u.LoginMemberRecNo = grower;
  });
  auto login = Login("grower");
  // Cleared before each read so that a kind noted earlier cannot pass for this read's.
  lastMemberReadKind = 0;
  ASSERT_TRUE(ReadsMember(*login, grower));
  EXPECT_EQ(lastMemberReadKind.load(), unsigned(lkMember));

  // Only the member record changes; the user record that points to it stays as it was. The macro
  // stops the test if the helper's own ASSERT fails.
  ASSERT_NO_FATAL_FAILURE(SetMemberType(grower, "KUNDE"));
  lastMemberReadKind = 0;
  ASSERT_TRUE(ReadsMember(*login, grower));
  EXPECT_EQ(lastMemberReadKind.load(), unsigned(lkCustomer));

  ASSERT_NO_FATAL_FAILURE(SetMemberType(grower, "PRODUSENT"));
  lastMemberReadKind = 0;
  ASSERT_TRUE(ReadsMember(*login, grower));
  EXPECT_EQ(lastMemberReadKind.load(), unsigned(lkMember));
}

TEST_F(StandInRightsRefresh, TheMaintenanceUsersFileDecidesTheNextRequest) {
  AddUser("level3", 3);
  AddUser("level4", 4);
  auto level3 = Login("level3");
  EXPECT_FALSE(AddsSupplier(*level3));

  // Named the maintenance user through the file service: areas 1-50.
  ASSERT_EQ(Upload(*admin, "CONFIG\\Login.cfg", "DeveloperUserCode=level3\r\n"), 1);
  // The user record still has level 3 and no areas; area 20 comes from the range 1-50 that the
  // file's name brings.
  EXPECT_TRUE(AddsSupplier(*level3));
  EXPECT_TRUE(AddsSupplier(*level3)) << "asked again";

  // The operator names another user in the file on the server's disk.
  const fs::path file = fs::path(work.path()) / "data" / "CONFIG" / "Login.cfg";
  ASSERT_TRUE(fs::exists(file));
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "DeveloperUserCode=level4\r\n"; }
  EXPECT_FALSE(AddsSupplier(*level3));

  // And once more, at once, back to this one: the same size, written in
  // the same tick of the file system's clock as likely as not.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "DeveloperUserCode=level3\r\n"; }
  // Both texts are 26 bytes long, so a comparison of size and time alone could take this file for
  // the previous one and keep refusing.
  EXPECT_TRUE(AddsSupplier(*level3));

  // The file removed: no maintenance user.
  fs::remove(file);
  EXPECT_FALSE(AddsSupplier(*level3));
}

TEST_F(StandInRightsRefresh, ThePrivacyNoticeDecidesTheNextRequestOfAMembersLogin) {
  const std::int32_t grower = AddMember(1001, "");
  AddUser("grower", 3, [&](TUserRecord& u) {
    u.LoginKind = LoginKindMember;
    u.LoginMemberRecNo = grower;
  });
  // Uploads the title as the file's content, so a later download can be recognized by its text.
  auto addDocument = [&](const std::string& title, const std::string& file) {
    std::string rec = NewRecord(DocRecordSize);
    TDocRecord r = As<TDocRecord>(rec);
    r.Tittel.set(title);
    r.ServerFileName.set(file);
    rec = Bytes(r);
    EXPECT_TRUE(admin->Write(documents, rec, 1)) << title;
    EXPECT_EQ(Upload(*admin, "DOCS\\" + file, title), 1) << file;
    return HeaderOf(rec).RecNo;
  };
  // Saves a settings record that is zero apart from the notice's number, so any other setting is
  // cleared as well. Passing 0 names no notice.
  auto saveNotice = [&](std::int32_t fp) {
    TSystemConfigRecord r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.DocGDPRFp = fp;
    TStandInTestClient::TBufferQuery q;
    q.Buffer = Bytes(r);
    ASSERT_TRUE(admin->BufferQuery(0, ServerFn::SaveSystemConfig, q));
    ASSERT_EQ(admin->Result, 1);
  };
  const std::int32_t notice = addDocument("Personvern", "2026_01_05-10-00-00-000");
  auto login = Login("grower");
  std::string rec;
  EXPECT_FALSE(login->Read(documents, notice, 0, rec, DocRecordSize));
  EXPECT_EQ(Download(*login, "DOCS\\2026_01_05-10-00-00-000"), "");

  // The settings name the notice.
  ASSERT_NO_FATAL_FAILURE(saveNotice(notice));
  EXPECT_TRUE(login->Read(documents, notice, 0, rec, DocRecordSize));
  EXPECT_EQ(Download(*login, "DOCS\\2026_01_05-10-00-00-000"), "Personvern");

  // The notice's document gets a new file: the member reads that one.
  ASSERT_EQ(Upload(*admin, "DOCS\\2026_02_01-10-00-00-000", "Personvern 2"), 1);
  // Starts from the stored record so that its number and title stay and only the file name moves.
  ASSERT_TRUE(admin->Read(documents, notice, 0, rec, DocRecordSize));
  TDocRecord d = As<TDocRecord>(rec);
  d.ServerFileName.set("2026_02_01-10-00-00-000");
  rec = Bytes(d);
  ASSERT_TRUE(admin->Write(documents, rec, 1));
  EXPECT_EQ(Download(*login, "DOCS\\2026_02_01-10-00-00-000"), "Personvern 2");
  // Access to a file follows the name in the notice's document, so the earlier file is closed to
  // the member as soon as the document points elsewhere.
  EXPECT_EQ(Download(*login, "DOCS\\2026_01_05-10-00-00-000"), "");

  // The settings name no notice any more.
  ASSERT_NO_FATAL_FAILURE(saveNotice(0));
  EXPECT_FALSE(login->Read(documents, notice, 0, rec, DocRecordSize));
  EXPECT_EQ(Download(*login, "DOCS\\2026_02_01-10-00-00-000"), "");
}

TEST_F(StandInRightsRefresh, ALimitedSubPackersCustomerListDecidesTheNextRead) {
  const std::int32_t first = AddMember(1001, "");
  const std::int32_t second = AddMember(1002, "");
  const std::int32_t fp = AddUser("subpack", 3, [&](TUserRecord& u) {
    u.IsSubPacker = 1;
    // The list is text, each record number followed by a comma.
    u.CustomerFps.set(std::to_string(first) + ",");
  });
  auto login = Login("subpack");
  EXPECT_TRUE(ReadsMember(*login, first));
  EXPECT_FALSE(ReadsMember(*login, second));
  // Swaps one member for the other, so a list kept from before would fail both checks below: the
  // first would still be readable and the second still refused.
  ChangeUser(fp, [&](TUserRecord& u) { u.CustomerFps.set(std::to_string(second) + ","); });
  EXPECT_FALSE(ReadsMember(*login, first));
  EXPECT_TRUE(ReadsMember(*login, second));
}
