// The link against a real StandInServer on a free loopback port: login,
// binding, records with their locks, lists, attached texts, queries,
// compression levels, keep-alive and the reconnect after a server restart.

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"

namespace {

// Shared by the fixture's own login and by the second clients below, so both reach the same
// administrator account.
const std::string kAdminPassword = "Admin-Pw-1";
// Size in bytes of one Medlem record. Each buffer passed to a read or write of that table must
// have this length, because the link is given a bare pointer and this size.
constexpr std::int32_t kMedlemSize = 3390;
constexpr std::int32_t kTextSize = 2097;

// Copies the four bytes instead of casting the pointer, since the string's data need not be
// aligned for an int32 at that offset. There is no bounds check: offset + 4 must not exceed the
// record's size.
std::int32_t Int32At(const std::string& rec, std::size_t offset) {
  std::int32_t v = 0;
  std::memcpy(&v, rec.data() + offset, 4);
  return v;
}
// Bit 1 means active and bit 2 means locked by the client that read the record, so a record just
// written with its lock kept gives 3 in these bits.
std::uint8_t FlagsOf(const std::string& rec) { return static_cast<std::uint8_t>(rec[0]); }
// Zero until the record is stored. The write then puts the number it was given into the caller's
// buffer, which is how the tests learn it.
std::int32_t RecNoOf(const std::string& rec) { return Int32At(rec, 4); }

// A new active record of a table with a short string at offset 49.
std::string NewRecord(std::int32_t size, const std::string& name) {
  // The zero fill matters: record number 0 is what makes a later WriteRecord append instead of
  // overwriting a stored record.
  std::string rec(static_cast<std::size_t>(size), '\0');
  rec[0] = 1;
  ShortStr<40> s;
  s.set(name);
  // Copies the whole fixed field, length byte and 40 characters, so it fills offsets 49 to 89
  // whatever the length of the name.
  std::memcpy(rec.data() + 49, &s, sizeof s);
  return rec;
}

// One logged-in client of its own (socket and link), beside the fixture's.
struct Client {
  std::unique_ptr<TClientSocket> socket;
  // Declared after the socket so that it is destroyed first; the link was built on a reference to
  // that socket.
  std::unique_ptr<TLink> link;

  // Returns false both when the socket cannot connect and when the login is refused. The two
  // messages are dropped, so a test that needs them has to log in by hand.
  bool Open(std::uint16_t port, const std::string& user, const std::string& password,
            std::int32_t option = 0) {
    socket = std::make_unique<TClientSocket>("127.0.0.1", port);
    if (!socket->Open()) return false;
    link = std::make_unique<TLink>(*socket);
    std::string message, systemMessage;
    return link->Login(user, password, "Login|test", 2, option, nullptr, message, systemMessage);
  }
  void Close() {
    // The link goes before the socket it refers to. The null check lets Close run on a client
    // whose Open was never called, or run twice.
    link.reset();
    if (socket) socket->Close();
    socket.reset();
  }
};

}  // namespace

class LinkServer : public linktest::LinkFixture {
 protected:
  // A fatal failure here keeps googletest from running the test body, so the tests can rely on a
  // logged-in link and on valid table numbers.
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server, kAdminPassword, 2));
    // Kept as raw bytes so that a test can copy them into a TUserRecord and check what the server
    // sent at login.
    userRecord.assign(loginRecord.begin(), loginRecord.end());
    Bind();
  }

  void Bind() {
    std::string names = "USER\r\nMedlem\r\nNOSUCH\r\nTEXT\r\n";
    ASSERT_TRUE(link->BindTables(names));
    bindLines.clear();
    std::int32_t lineNo = 0;
    // NextLineOf moves lineNo forward on each call and returns false at the end, so the loop needs
    // no counter of its own.
    std::string line;
    while (NextLineOf(names, lineNo, line)) bindLines.push_back(line);
    // Four names times eight lines. It has to be fatal, because the fixed indexes below and in the
    // binding test would otherwise run past the end.
    ASSERT_GE(bindLines.size(), 32u);
    userTable = std::stoi(bindLines[0]);
    medlemTable = std::stoi(bindLines[8]);
    // The second line of a table's block is the key under which its attached texts are stored. It
    // is a different value from the table number on the line before.
    medlemTextKey = std::stoi(bindLines[9]);
  }

  // Appends a Medlem record through the fixture's link (lock given up).
  // The user "per" (password "Per-pw-12") of the save level: below the
  // delete, unlock and administration levels.
  void AddSaveLevelUser() {
    TUserRecord u;
    // Clears the record number along with every unused field, so that the write below appends a
    // new user.
    std::memset(&u, 0, sizeof u);
    u.Header.Flags = 1;
    u.Name.set("Per Lager");
    u.Code.set("per");
    u.Password.set("Per-pw-12");
    u.Level = UserLevelSave;
    // Every access area: per may save (and so lock) member records, only
    // his level stands in his way.
    u.Access.set(std::string(UserAccessAreas, '1'));
    ASSERT_TRUE(link->WriteRecord(userTable, &u, kUserRecordSize, kWriteEndEdit));
  }
  std::string AddMedlem(const std::string& name) {
    // The write fills in the record's number and flags, so callers take the number from the
    // returned copy with RecNoOf. The check is an EXPECT because googletest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::string rec = NewRecord(kMedlemSize, name);
    EXPECT_TRUE(link->WriteRecord(medlemTable, rec.data(), kMedlemSize, kWriteEndEdit));
    return rec;
  }

  // Asks up to 100 times with 20 ms between, about two seconds in all. Polling is needed because
  // the server drops a lost client's locks in its own time, not at the moment the other side
  // closes its socket.
  bool WaitUntilUnlocked(TLink& l, std::int32_t fp) {
    for (int i = 0; i < 100; ++i) {
      if (!l.IsRecordLocked(medlemTable, fp)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  testsupport::StandIn server;
  std::string userRecord;
  std::vector<std::string> bindLines;
  std::int32_t userTable = 0, medlemTable = 0, medlemTextKey = 0;
};

// ---------------------------------------------------------------------------
// Login and binding

TEST_F(LinkServer, LoginGivesTheUserRecordAndBindingGivesTableNumbers) {
  // Copied into a real TUserRecord rather than cast, because the string gives no alignment
  // guarantee for the struct.
  TUserRecord u;
  std::memcpy(&u, userRecord.data(), sizeof u);
  EXPECT_EQ(u.Name.get(), "Administrator Account");
  EXPECT_EQ(u.Code.get(), "admin");
  EXPECT_EQ(u.Level, UserLevelFirstAdmin);
  EXPECT_TRUE(u.Password.get().empty());  // a password never leaves the server
  EXPECT_TRUE(link->ConnectedFlag);

  EXPECT_GT(userTable, 0);
  EXPECT_GT(medlemTable, 0);
  EXPECT_NE(userTable, medlemTable);
  EXPECT_GT(medlemTextKey, 0);
  EXPECT_EQ(bindLines[16], "-1");  // no such table
  EXPECT_GT(std::stoi(bindLines[24]), 0);
  // Three yes/no answers within USER's block; only their form is checked here, not their values.
  for (std::size_t i : {4u, 5u, 6u}) EXPECT_TRUE(bindLines[i] == "Y" || bindLines[i] == "N");
}

// Uses a second client so that the fixture's link stays logged in. The saved user and password
// come from the fixture's successful login, and the failed attempt must neither replace nor erase
// them.
TEST_F(LinkServer, AWrongPasswordIsRefusedAndKeepsTheSavedCredentials) {
  Client other;
  // The steps of Client::Open are repeated here because Open discards the message that this test
  // has to look at.
  other.socket = std::make_unique<TClientSocket>("127.0.0.1", server.Port());
  ASSERT_TRUE(other.socket->Open());
  other.link = std::make_unique<TLink>(*other.socket);
  std::string message, systemMessage;
  EXPECT_FALSE(other.link->Login("admin", "wrong", "Login|test", 2, 0, nullptr, message,
                                 systemMessage));
  EXPECT_FALSE(message.empty());
  EXPECT_FALSE(other.link->ConnectedFlag);
  EXPECT_EQ(SavedLoginUser(), "admin");
  EXPECT_TRUE(HasSavedLoginPassword());
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// ---------------------------------------------------------------------------
// Records

TEST_F(LinkServer, RecordsAreWrittenReadLockedUnlockedAndDeleted) {
  // Appended with the lock kept: the record comes back with its number.
  std::string rec = NewRecord(kMedlemSize, "Ola Nordmann");
  ASSERT_TRUE(link->WriteRecord(medlemTable, rec.data(), kMedlemSize, kWriteKeepLock));
  // The record went in with number 0; the number read here was put into the buffer by the write.
  const std::int32_t fp = RecNoOf(rec);
  ASSERT_GT(fp, 0);
  EXPECT_EQ(FlagsOf(rec) & 3, 3);  // active, locked by this client
  EXPECT_TRUE(link->IsRecordLocked(medlemTable, fp));
  EXPECT_TRUE(link->UnlockRecord(medlemTable, fp));
  EXPECT_FALSE(link->IsRecordLocked(medlemTable, fp));

  // Read with lock, change, write ending the edit.
  std::string read(kMedlemSize, '\0');
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadLock, read.data(), kMedlemSize));
  // A successful read does not by itself mean the lock was obtained; bit 2 in the returned record
  // is the proof.
  EXPECT_EQ(FlagsOf(read) & 2, 2);
  ShortStr<40> name;
  name.set("Kari Nordmann");
  std::memcpy(read.data() + 49, &name, sizeof name);
  ASSERT_TRUE(link->WriteRecord(medlemTable, read.data(), kMedlemSize, kWriteEndEdit));
  EXPECT_FALSE(link->IsRecordLocked(medlemTable, fp));
  std::string plain(kMedlemSize, '\0');
  // Read into a fresh buffer, so the name and the cleared lock bit can only come from the server
  // and not from the earlier edit.
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadPlain, plain.data(), kMedlemSize));
  EXPECT_EQ(FlagsOf(plain) & 2, 0);
  ShortStr<40> back;
  std::memcpy(&back, plain.data() + 49, sizeof back);
  EXPECT_EQ(back.get(), "Kari Nordmann");

  // Lines of the views, the next record, the record's ids.
  std::string header, line, saved;
  ASSERT_TRUE(link->GetViewHeader(medlemTable, 1, header));
  EXPECT_FALSE(header.empty());
  ASSERT_TRUE(link->GetViewLine(medlemTable, 1, fp, line));
  EXPECT_NE(line.find(std::to_string(fp)), std::string::npos);
  // Saves and returns the record's view line in one exchange. The line must match the one
  // GetViewLine gave, since a caller may show either in its list.
  ASSERT_TRUE(link->SaveRecord(medlemTable, plain.data(), kMedlemSize, 1, kKindUser, saved));
  EXPECT_EQ(saved, line);
  std::int32_t pos = 0;
  std::string next(kMedlemSize, '\0');
  // Starts from position 0 and leaves pos at the number of the record it found, which is fp
  // because the table holds a single record.
  ASSERT_TRUE(link->ReadNextRecord(medlemTable, pos, 0, 1, next.data(), kMedlemSize));
  EXPECT_EQ(pos, fp);
  std::int32_t sysId = 0, recId = 0;
  ASSERT_TRUE(link->GetSysRecId(medlemTable, fp, sysId, recId));
  EXPECT_EQ(recId, fp);
  EXPECT_GT(sysId, 0);

  // Deleted: gone from the list of active records, still readable as deleted.
  std::string message;
  std::uint8_t flag = 0, mayDelete = 0;
  ASSERT_TRUE(link->CheckDelete(medlemTable, fp, message, flag, mayDelete));
  EXPECT_EQ(mayDelete, 1);
  ASSERT_TRUE(link->DeleteRecord(medlemTable, fp, kKindUser, 0, 0, 0, "test"));
  // Deleting clears the active bit and keeps the record, so a plain read by number still succeeds.
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadPlain, plain.data(), kMedlemSize));
  EXPECT_EQ(FlagsOf(plain) & 1, 0);
  TStrFpList active, deleted;
  // The third number after the table picks the records: 1 lists active ones and 2, in the next
  // call, deleted ones. The single record has moved from the first list to the second.
  ASSERT_TRUE(link->RequestList(medlemTable, 1, 1, 1, 0, 0, 0, "", active));
  ASSERT_TRUE(link->RequestList(medlemTable, 1, 1, 2, 0, 0, 0, "", deleted));
  EXPECT_EQ(active.Count(), 0);
  EXPECT_EQ(deleted.Count(), 1);
  // The record is no longer active, so a second delete is refused instead of being reported as
  // done again.
  EXPECT_FALSE(link->DeleteRecord(medlemTable, fp, kKindUser, 0, 0, 0, "again"));

  // A record that does not exist.
  std::string none(kMedlemSize, 'x');
  EXPECT_FALSE(link->ReadRecord(medlemTable, fp + 100, kReadPlain, none.data(), kMedlemSize));
  // The buffer was filled with 'x' beforehand to show that a failed read clears all of it, so a
  // caller never goes on with old bytes.
  EXPECT_EQ(none, std::string(kMedlemSize, '\0'));
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// Both clients log in as the same administrator, so the test shows that a lock belongs to a
// connection and not to a user.
TEST_F(LinkServer, ASecondClientSeesTheLockUntilTheFirstDisconnects) {
  std::string rec = AddMedlem("Låst Post");
  const std::int32_t fp = RecNoOf(rec);
  ASSERT_GT(fp, 0);

  Client first;
  ASSERT_TRUE(first.Open(server.Port(), "admin", kAdminPassword));
  std::string mine(kMedlemSize, '\0');
  ASSERT_TRUE(first.link->ReadRecord(medlemTable, fp, kReadLock, mine.data(), kMedlemSize));
  EXPECT_EQ(FlagsOf(mine) & 2, 2);

  // The fixture's link is the second client.
  EXPECT_TRUE(link->IsRecordLocked(medlemTable, fp));
  std::string theirs(kMedlemSize, '\0');
  // Asking for a lock that another client holds still returns the record and true. Only the
  // missing bit 2 tells the caller that it may not edit.
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadLock, theirs.data(), kMedlemSize));
  EXPECT_EQ(FlagsOf(theirs) & 2, 0);  // not this client's lock
  // Used in both directions: it goes in as the record number and comes back as the number of the
  // client holding the lock.
  std::int32_t owner = fp, locked = 0;
  ASSERT_TRUE(link->QueryI2(medlemTable, TableFn::LockOwner, owner, locked));
  EXPECT_GT(owner, 0);
  EXPECT_EQ(locked, 1);
  std::string who, workstation, department;
  // A copy, because the query below takes its number by reference and may change it.
  std::int32_t found = owner;
  ASSERT_TRUE(link->QueryS3I1(medlemTable, ServerFn::UserInfo, who, workstation, department, found));
  EXPECT_EQ(who, "Administrator Account");
  // Written from a copy so that the next check can show that a refused write leaves the caller's
  // buffer unchanged.
  std::string attempt = theirs;
  EXPECT_FALSE(link->WriteRecord(medlemTable, attempt.data(), kMedlemSize, kWriteEndEdit));
  EXPECT_EQ(attempt, theirs);

  first.Close();
  EXPECT_TRUE(WaitUntilUnlocked(*link, fp));
  // The same bytes that were refused above are now accepted. The writer does not need a lock of
  // its own; it is enough that no other client holds one.
  EXPECT_TRUE(link->WriteRecord(medlemTable, theirs.data(), kMedlemSize, kWriteEndEdit));
}

TEST_F(LinkServer, AUserBelowTheDeleteLevelIsRefusedAndTheLinkSaysSo) {
  ASSERT_NO_FATAL_FAILURE(AddSaveLevelUser());
  std::string rec = AddMedlem("Ikke slett");
  const std::int32_t fp = RecNoOf(rec);

  Client per;
  ASSERT_TRUE(per.Open(server.Port(), "per", "Per-pw-12"));
  // The exchange itself works, but the server says no. The link has to turn that answer into false
  // and must not end the program over it.
  EXPECT_FALSE(per.link->DeleteRecord(medlemTable, fp, kKindUser, 0, 0, 0, ""));
  std::string check(kMedlemSize, '\0');
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadPlain, check.data(), kMedlemSize));
  // Read through the administrator's link, so the check does not depend on what the refused client
  // believes.
  EXPECT_EQ(FlagsOf(check) & 1, 1);
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// Unlocking another's record, new record ids and cleaning a table are
// refused below their levels; the link answers false for each, and tells
// a refused unlock from a failed exchange.
TEST_F(LinkServer, RefusedUnlocksIdRebuildsAndTableCleansAreNotSuccess) {
  ASSERT_NO_FATAL_FAILURE(AddSaveLevelUser());
  const std::int32_t fp = RecNoOf(AddMedlem("Låst av admin"));
  std::string held(kMedlemSize, '\0');
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadLock, held.data(), kMedlemSize));

  Client per;
  ASSERT_TRUE(per.Open(server.Port(), "per", "Per-pw-12"));
  bool answered = false;
  // False alone could also mean a broken exchange. The answered flag starts as false, so finding
  // it true afterwards proves that the server replied and refused.
  EXPECT_FALSE(per.link->UnlockRecord(medlemTable, fp, &answered));
  EXPECT_TRUE(answered);
  EXPECT_TRUE(link->IsRecordLocked(medlemTable, fp)) << "the administrator's lock stays";
  EXPECT_FALSE(per.link->RebuildIds(medlemTable, 1, 500));
  EXPECT_FALSE(per.link->CleanDemoTable(medlemTable));

  // The administrator releases a lock of per's; an unlock of a record
  // nobody holds releases nothing.
  EXPECT_TRUE(link->UnlockRecord(medlemTable, fp, &answered));
  EXPECT_TRUE(answered);
  std::string perHeld(kMedlemSize, '\0');
  // Possible only because the administrator's own lock was released just before; otherwise bit 2
  // would be missing from the record.
  ASSERT_TRUE(per.link->ReadRecord(medlemTable, fp, kReadLock, perHeld.data(), kMedlemSize));
  EXPECT_EQ(FlagsOf(perHeld) & 2, 2);
  // The administrator did not take this lock, yet may release it, which is what the lower level
  // was refused above.
  EXPECT_TRUE(link->UnlockRecord(medlemTable, fp));
  EXPECT_FALSE(link->IsRecordLocked(medlemTable, fp));
  // Reset because it is still true from the earlier unlock and would make the next check pass
  // without a reply.
  answered = false;
  EXPECT_FALSE(link->UnlockRecord(medlemTable, fp, &answered));
  EXPECT_TRUE(answered);
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// ---------------------------------------------------------------------------
// Lists, views and texts

TEST_F(LinkServer, ListsAndViewsOfATable) {
  for (const char* n : {"Anne", "Bjørn", "Cecilie"}) AddMedlem(n);
  TStrFpList list;
  ASSERT_TRUE(link->RequestList(medlemTable, 1, 1, 1, 0, 0, 0, "", list));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_GT(list.ColumnCount(), 0);
  for (std::int32_t row = 0; row < list.Count(); ++row) EXPECT_GT(list.GetFp(row), 0);

  // The filter text narrows the list (the table's view shows the record
  // header: number, change date and who changed it).
  TStrFpList all, none;
  ASSERT_TRUE(link->RequestList(medlemTable, 1, 1, 1, 0, 0, 0, "Administrator", all));
  EXPECT_EQ(all.Count(), 3);
  // An empty result is still a success; the call returns true and the list keeps its columns.
  ASSERT_TRUE(link->RequestList(medlemTable, 1, 1, 1, 0, 0, 0, "Nobody", none));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.ColumnCount(), list.ColumnCount());

  // The user table's view in the current language.
  CurrentLan = 2;
  TStrFpList users;
  ASSERT_TRUE(link->RequestList(userTable, 1, 1, 1, 0, 0, 0, "", users));
  ASSERT_EQ(users.Count(), 1);
  // Titles follow CurrentLan, so the column is found under its English name. The call gives -1
  // when no column has that title, and the lookups below need a real index.
  const std::int32_t nameCol = users.FindColumnByTitle("Name");
  ASSERT_NE(nameCol, -1);
  EXPECT_EQ(users.ColumnTitle(nameCol), "Name");
  EXPECT_EQ(users.SubString(0, nameCol), "Administrator Account");

  // A grid: filled from a view reply, then its lines fetched again after a
  // change of the user record.
  linktest::FakeView view;
  ASSERT_TRUE(link->RequestView(userTable, 1, 1, 1, 0, 0, 0, "", view));
  ASSERT_EQ(view.lines.Count(), 1);
  EXPECT_EQ(view.ctl.OversiktNr, 1);
  EXPECT_FALSE(view.fitOnFirstLoad);
  const std::int32_t fp = view.lines.GetFp(0);
  TUserRecord u;
  // Takes the lock for the edit; the write below ends the edit and gives the lock up before the
  // grid asks for its lines again.
  ASSERT_TRUE(link->ReadRecord(userTable, fp, kReadLock, &u, kUserRecordSize));
  u.Name.set("Sjefen Selv");
  ASSERT_TRUE(link->WriteRecord(userTable, &u, kUserRecordSize, kWriteEndEdit));
  // Selected before the refresh so that the last check can show that replacing a line's text keeps
  // its selection.
  view.lines.SelectLine(0);
  ASSERT_TRUE(link->RefreshViewLines(userTable, 1, view));
  ASSERT_EQ(view.lines.Count(), 1);
  EXPECT_EQ(view.lines.SubString(0, view.lines.FindColumnByTitle("Name")), "Sjefen Selv");
  EXPECT_TRUE(view.lines.IsSelected(0));
}

TEST_F(LinkServer, AttachedTextIsWrittenAndReadBack) {
  std::string rec = AddMedlem("Med tekst");
  const std::int32_t fp = RecNoOf(rec);
  // Starts at -1 so that the 0 checked below must have been set by the call, not left over.
  std::int32_t textFp = -1;
  EXPECT_FALSE(link->HasRecordText(medlemTextKey, fp, textFp));
  EXPECT_EQ(textFp, 0);

  std::string textRecord;
  // With 1 as the third argument the read succeeds even though no text is stored, and returns a
  // record whose header already names the owner. That header is what the write below needs.
  ASSERT_TRUE(link->ReadRecordText(medlemTextKey, fp, 1, textRecord));
  ASSERT_GE(textRecord.size(), static_cast<std::size_t>(kRecordHeaderSize));
  EXPECT_EQ(Int32At(textRecord, 8), fp);  // names its owner
  std::string header = textRecord.substr(0, kRecordHeaderSize);
  // The header and the text are passed separately. The new text record's number is written back
  // into the header, so its buffer must be writable.
  ASSERT_TRUE(link->WriteRecordText(header.data(), "Første linje\r\nAndre linje"));
  const std::int32_t written = RecNoOf(header);
  EXPECT_GT(written, 0);

  ASSERT_TRUE(link->HasRecordText(medlemTextKey, fp, textFp));
  EXPECT_EQ(textFp, written);
  ASSERT_TRUE(link->ReadRecordText(medlemTextKey, fp, 0, textRecord));
  // A stored text comes back as a full record of fixed size, however short the text is.
  EXPECT_EQ(textRecord.size(), static_cast<std::size_t>(kTextSize));
  // The text starts right after the header and ends at the first zero byte. It is stored in
  // Windows-1252, where ø is one byte, while the test's literals hold it as two bytes of UTF-8.
  const std::string text = Cp1252ToUtf8(textRecord.c_str() + kRecordHeaderSize);
  EXPECT_EQ(text, "Første linje\r\nAndre linje");
}

// ---------------------------------------------------------------------------
// Queries and files

TEST_F(LinkServer, QueriesAndServerFiles) {
  EXPECT_TRUE(link->WriteServerConfig("Replication.cfg", "Interval=5\r\nActive=1"));
  std::string text;
  ASSERT_TRUE(link->ReadServerConfig("Replication.cfg", text));
  EXPECT_EQ(text, "Interval=5\r\nActive=1");

  // Query 1002: the table information block; its first int32 is the count.
  AddMedlem("En");
  AddMedlem("To");
  std::vector<std::uint8_t> info(kTableInfoSize, 0);
  std::int32_t i1 = 0, i2 = 0;
  std::string s;
  ASSERT_TRUE(link->QueryDatabase2(medlemTable, TableFn::TableInfo, i1, i2, s, info.data(), kTableInfoSize));
  std::int32_t count = 0;
  std::memcpy(&count, info.data(), 4);
  EXPECT_EQ(count, 2);

  // A function the server does not have: the refusal shows in the values.
  std::int32_t j1 = 5;
  std::string s1 = "x";
  // Returns true because the exchange itself went well. The caller has to look at the values: j1
  // went in as 5 and comes back as 0.
  ASSERT_TRUE(link->QueryS1I1(0, 1999, s1, j1));
  EXPECT_EQ(j1, 0);
  EXPECT_FALSE(s1.empty());

  // Upgrade file information and blocks.
  const std::string upgrade = server.DataFolder() + "/UPGRADE/B.exe";
  std::filesystem::create_directories(server.DataFolder() + "/UPGRADE");
  {
    // The inner scope closes the stream, so all 40000 bytes are on disk before the server is asked
    // for the file's size.
    std::ofstream f(upgrade, std::ios::binary);
    f << std::string(40000, 'b');
  }
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  ASSERT_TRUE(link->GetUpgradeFileInfo("B.exe", size, blocks, date));
  EXPECT_EQ(size, 40000);
  // Blocks are counted rounded up: one full block and a shorter last one.
  EXPECT_EQ(blocks, 2);
  std::vector<char> block(kTransferBlockSize);
  std::int32_t length = 0;
  // Blocks are numbered from 0, so 1 is the last one here. Its length is what remains after the
  // first, and length reports that instead of the buffer's size.
  ASSERT_TRUE(link->ReadUpgradeBlock("B.exe", 1, block.data(), kTransferBlockSize, length));
  EXPECT_EQ(length, 40000 - kTransferBlockSize);
  EXPECT_EQ(ui.EndProgramCount, 0);
}

// ---------------------------------------------------------------------------
// Compression, keep-alive, reconnect

TEST_F(LinkServer, EveryCompressionLevelWorksEndToEnd) {
  for (std::int32_t level = 0; level <= 3; ++level) {
    SCOPED_TRACE(level);
    // Set to the same level that is passed at login, so that both the client's setting and the
    // login option follow the loop.
    CurrentUser.CompressionLevel = level;
    Client c;
    ASSERT_TRUE(c.Open(server.Port(), "admin", kAdminPassword, level));
    std::string rec = NewRecord(kMedlemSize, "Nivå " + std::to_string(level));
    ASSERT_TRUE(c.link->WriteRecord(medlemTable, rec.data(), kMedlemSize, kWriteEndEdit));
    std::string back(kMedlemSize, '\0');
    ASSERT_TRUE(c.link->ReadRecord(medlemTable, RecNoOf(rec), kReadPlain, back.data(), kMedlemSize));
    // Only the name field is compared, 41 bytes from offset 49, because flags and other header
    // fields may differ between a write and a later read.
    EXPECT_EQ(back.substr(49, 41), rec.substr(49, 41));
    TStrFpList list;
    ASSERT_TRUE(c.link->RequestList(medlemTable, 1, 1, 1, 0, 0, 0, "", list));
    // The records of earlier rounds stay in the table, so level 0 sees one record and level 3 sees
    // four.
    EXPECT_EQ(list.Count(), level + 1);
  }
  EXPECT_EQ(ui.EndProgramCount, 0);
}

TEST_F(LinkServer, KeepAliveAfterAMinuteIsAnsweredByTheServer) {
  // Moves the fixture's clock past the minute without waiting for it.
  clock.advanceSeconds(61);
  EXPECT_TRUE(link->KeepAlive());
  // The first call has just reset the idle time and the clock has not moved since, so nothing is
  // due and the answer is false.
  EXPECT_FALSE(link->KeepAlive());
  EXPECT_EQ(ui.EndProgramCount, 0);
  std::int32_t level = 0;
  // An ordinary query straight afterwards shows that the keep-alive left the connection in step,
  // with no reply still waiting to be read.
  EXPECT_TRUE(link->QueryI1(0, ServerFn::GetDebugLevel, level));
  EXPECT_TRUE(link->Logout(""));
}

TEST_F(LinkServer, AfterAServerRestartTheRequestIsSentAgainAfterTheRelogin) {
  std::string rec = AddMedlem("Overlever");
  const std::int32_t fp = RecNoOf(rec);
  // Remembered before the stop because the restart must use the same folder; otherwise the record
  // would not exist any more.
  const std::string folder = server.DataFolder();
  server.Stop();
  int connects = 0;
  link->OnConnect = [&] { ++connects; };
  // Runs during each wait of the reconnect. The wait is already recorded when the hook is called,
  // so a size of 2 means the second wait, and the server is back before the attempt that follows
  // it.
  onSleep = [&] {
    if (sleeps.size() == 2) {
      ASSERT_TRUE(server.Start(folder)) << server.LastError();
      // The restarted server may listen on another free port, so the socket must be pointed at it
      // before the link tries again.
      socket->Port = server.Port();
    }
  };
  std::string back(kMedlemSize, '\0');
  // One call from the caller's side: the link notices the loss, reconnects, logs in and repeats
  // the read before it returns.
  ASSERT_TRUE(link->ReadRecord(medlemTable, fp, kReadPlain, back.data(), kMedlemSize));
  EXPECT_EQ(RecNoOf(back), fp);
  // The first wait is short and the second ten times longer. More entries would mean that the
  // attempt after the restart had failed.
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000}));
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(ui.EndProgramCount, 0);
  EXPECT_FALSE(link->LinkLostFlag);
}
