// The base entity class: the record header, binding, the refusal of an
// unbound table, and reads, locks, writes, deletes, lists and the cache
// against a real StandInServer.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"

using linktest::Body;
using linktest::FakeView;
using linktest::Reader;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

// Shared by the server start and the second client's login, so both sign in with the same
// password.
const std::string kAdminPassword = "Admin-Pw-1";
// Both sizes must equal the record sizes the server keeps for these tables;
// TableFunctionsOfTheServer compares this one with the size the server reports.
constexpr std::int32_t kMedlemSize = 3390;
constexpr std::int32_t kLeveringSize = 2662;
// 49 is the header's length: ChangedBy starts at byte 32 and takes a length byte and 16
// characters, 32 + 1 + 16 = 49. The name is thus the first field after the header.
constexpr std::size_t kNameAt = 49;  // a short string of 40 characters in the test records

// A record buffer of a table.
struct Rec {
  // Zero filled, so a fresh record has RecNo 0 and no flag set until InitRecord or a read fills
  // it.
  explicit Rec(std::int32_t size) : b(static_cast<std::size_t>(size), 0) {}
  void* data() { return b.data(); }
  const void* data() const { return b.data(); }
  // Returns a copy of the header. Changing it does not touch the buffer; use PutRecordHeader or
  // the SetHeader functions for that.
  TRecordHeader H() const { return RecordHeaderOf(b.data()); }
  std::int32_t RecNo() const { return H().RecNo; }
  std::uint8_t Flags() const { return H().Flags; }
  // Copies the field out with memcpy rather than casting into the byte buffer, which keeps clear
  // of alignment and aliasing trouble at the odd offset 49.
  std::string Name() const {
    ShortStr<40> s;
    std::memcpy(&s, b.data() + kNameAt, sizeof s);
    return s.get();
  }
  void SetName(const std::string& name) {
    ShortStr<40> s;
    s.set(name);
    std::memcpy(b.data() + kNameAt, &s, sizeof s);
  }
  std::vector<std::uint8_t> b;
};

// The day the stamps are compared with, so the fixture's clock has to stand on 17 May 2024. The
// cast drops any time of day, since ChangeDate holds whole days.
std::int32_t Today() {
  return static_cast<std::int32_t>(testsupport::DateTimeOf(2024, 5, 17));
}

// An edit form as the table object sees it: its controls hold Name (when
// set), which goes into a record at FormToRecord.
class FakeEditForm : public TRecordEditForm {
 public:
  explicit FakeEditForm(std::int32_t size) : record(size) {}
  // Hands out the form's own buffer, which is separate from the record that a test passes to
  // PrepareSave.
  void* EditRecord() override { return record.data(); }
  // Lays the form's name over a copy and compares it with the original, so asking never alters
  // Record. Record must hold at least as many bytes as the form's own buffer, because that size
  // sets the length of the copy. With no name set the copy stays equal and the answer is false.
  bool IsChanged(const void* Record) override {
    ++isChangedCalls;
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(Record),
                                   static_cast<const std::uint8_t*>(Record) + record.b.size());
    FormToRecord(copy.data());
    return std::memcmp(copy.data(), Record, copy.size()) != 0;
  }
  void FormToRecord(void* Record) override {
    // An empty name stands for controls that hold nothing, and leaves the record as it was. The
    // form therefore cannot be used to blank a name.
    if (name.empty()) return;
    ShortStr<40> s;
    s.set(name);
    std::memcpy(static_cast<std::uint8_t*>(Record) + kNameAt, &s, sizeof s);
  }
  void MarkChangedFields(void* Record) override {
    calls.push_back("MarkChangedFields");
    // Byte 1 is UserCtl in the header. The bit is or-ed in so that the other bits survive, and
    // gives the test a trace in the record itself besides the entry in calls.
    static_cast<std::uint8_t*>(Record)[1] |= 0x04;
  }
  void BeforeSave() override { calls.push_back("BeforeSave"); }

  Rec record;
  std::string name;
  int isChangedCalls = 0;
  std::vector<std::string> calls;
};

// A code table: gives its number to the link.
class CodeTable : public TdbView {
 public:
  using TdbView::TdbView;
  // Binding a table that answers true here also stores its number in the link's FKTable, as the
  // binding test checks with number 3.
  bool IsCodeTable() const override { return true; }
};

// A table that counts its after-bind set-up.
class CountingTable : public TdbView {
 public:
  using TdbView::TdbView;
  // Reached through AfterBind, not through BindTableNumbers: the binding test runs both and still
  // counts one call.
  void DoAfterBind() override { ++afterBind; }
  int afterBind = 0;
};

// A binding reply: eight lines per table, each ended by CR LF.
std::string BindReply(const std::vector<std::vector<std::string>>& tables) {
  // The text has no table count and no separator between tables, so a reader can only find the
  // next table by counting eight lines. A table given fewer lines makes a reply that is too short.
  std::string text;
  for (const auto& t : tables)
    for (const auto& line : t) text += line + "\r\n";
  return Body().Text(text);
}

}  // namespace

// ---------------------------------------------------------------------------
// The record header and the operations that need no server

class DbView : public linktest::LinkFixture {
 protected:
  // The name has 22 characters, more than the 16 that ChangedBy holds, so the tests see it cut.
  // Level 3 is the lowest that CanEdit accepts.
  void SetUp() override {
    LinkFixture::SetUp();
    CurrentUser.Name.set("Kari Nordmann-Sørensen");
    CurrentUser.Level = 3;
    CreateTableList();
  }
  // dBLink is a plain pointer to the object that link owns, so it is cleared before the base
  // fixture takes its parts down.
  void TearDown() override {
    TableList.Clear();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }
};

TEST_F(DbView, TheHeaderLayoutIsTheRecordsFirst49Bytes) {
  Rec r(60);
  TRecordHeader h{};
  // Active is 0x01 and the copy flag 0x08, which gives the 0x09 expected in byte 0.
  h.Flags = RecFlagActive | RecFlagCopy;
  h.UserCtl = 0x11;
  h.RecNo = 0x01020304;
  h.LinkKey1 = 5;
  h.LinkKey2 = 6;
  h.LinkKey3 = 7;
  h.RecId = 8;
  h.SysId = 9;
  h.ChangeDate = 45429;
  // Three characters but four bytes in UTF-8. A length byte of 3 with 0xC5 after it shows that the
  // text is converted to Windows-1252 before its length is stored.
  h.ChangedBy.set("Åse");
  PutRecordHeader(r.data(), h);
  // Reads four bytes in the machine's own byte order from an offset in the raw buffer, so the
  // checks depend on the layout and not on the struct that wrote it.
  const auto at = [&](std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, r.b.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(r.b[0], 0x09);
  EXPECT_EQ(r.b[1], 0x11);
  EXPECT_EQ(at(4), 0x01020304);
  EXPECT_EQ(at(8), 5);
  EXPECT_EQ(at(12), 6);
  EXPECT_EQ(at(16), 7);
  EXPECT_EQ(at(20), 8);
  EXPECT_EQ(at(24), 9);
  EXPECT_EQ(at(28), 45429);
  EXPECT_EQ(r.b[32], 3);  // length byte of ChangedBy
  EXPECT_EQ(r.b[33], 0xC5);  // Windows-1252 Å
  EXPECT_EQ(r.b[49], 0);  // the table's own fields begin after the header
  EXPECT_EQ(HeaderRecNo(r.data()), 0x01020304);
  // Replaces the number in place; the name read back two lines further on shows that the rest of
  // the header is kept.
  SetHeaderRecNo(r.data(), 77);
  EXPECT_EQ(RecordHeaderOf(r.data()).RecNo, 77);
  EXPECT_EQ(RecordHeaderOf(r.data()).ChangedBy.get(), "Åse");
}

TEST_F(DbView, CreationCutsTheNameAndStartsUnbound) {
  // The level is set before the table is created. Expiry is a fraction of a day, so 1.0 / 1440 is
  // one minute.
  CurrentUser.CompressionLevel = 2;
  TdbView t(nullptr, "EnVeldigLangTabellNavnSomKuttes", 100);
  // Table names are cut to 20 characters, and both captions start as the cut name, not as the full
  // one.
  EXPECT_EQ(t.TableName, "EnVeldigLangTabellNa");
  EXPECT_EQ(t.Caption1, t.TableName);
  EXPECT_EQ(t.Caption2, t.TableName);
  EXPECT_EQ(t.TableNo, 0);
  EXPECT_EQ(t.RecordSize, 100);
  EXPECT_EQ(t.Cache.RecordSize(), 100);
  EXPECT_DOUBLE_EQ(t.Cache.Expiry(), 1.0 / 1440);  // compression level 2
  EXPECT_EQ(t.TextKey, 0);
  EXPECT_FALSE(t.OfficeOnly);
  EXPECT_FALSE(t.NumberOnOpen);

  // A record size below the header is raised to it (and logged).
  TdbView tiny(nullptr, "Tiny", 10);
  // Without the raise, InitRecord would have to put a 49 byte header into a 10 byte record.
  // Callers must size their buffers by RecordSize and not by the number they passed in.
  EXPECT_EQ(tiny.RecordSize, RecordHeaderSize);
  Rec r(RecordHeaderSize);
  tiny.InitRecord(r.data());
  EXPECT_EQ(r.Flags(), RecFlagActive);
}

TEST_F(DbView, TheTableListForgetsATableThatIsDestroyed) {
  // SetUp has already created the list once; it is created again after the language change so that
  // the captions come out in language 2.
  CurrentLan = 2;
  CreateTableList();
  EXPECT_EQ(DepartmentCaption, "Department");
  // Held by pointer so that it can be destroyed in the middle of the test while b stays listed.
  auto a = std::make_unique<TdbView>(nullptr, "Medlem", 100);
  TdbView b(nullptr, "Levering", 100);
  EXPECT_EQ(TableList.Add(a.get()), 0);
  EXPECT_EQ(TableList.Add(&b), 1);
  // Adding a listed table again gives back its present index, here 0, and the list does not grow.
  EXPECT_EQ(TableList.Add(a.get()), 0);  // not twice
  // Names are found without regard to upper and lower case.
  EXPECT_EQ(TableList.Find("levering"), &b);
  // The destructor takes the table off the list. b then moves from index 1 to 0, so an index
  // returned by Add is only good until a table before it goes away. Get past the end gives null.
  a.reset();
  ASSERT_EQ(TableList.Count(), 1);
  EXPECT_EQ(TableList.Get(0), &b);
  EXPECT_EQ(TableList.Get(1), nullptr);
}

TEST_F(DbView, InitRecordStampsTodayAndTheCurrentUser) {
  TdbView t(nullptr, "Medlem", kMedlemSize);
  Rec r(kMedlemSize);
  // Filled with a non-zero byte first, so that a byte InitRecord failed to clear would show in the
  // comparison with expected.
  std::fill(r.b.begin(), r.b.end(), 0xEE);
  t.InitRecord(r.data());
  const TRecordHeader h = r.H();
  EXPECT_EQ(h.Flags, RecFlagActive);
  EXPECT_EQ(h.ChangeDate, Today());
  // The cut counts characters, not UTF-8 bytes: "Kari Nordmann-Sø" is 16 characters although the
  // last one takes two bytes in UTF-8.
  EXPECT_EQ(h.ChangedBy.get(), "Kari Nordmann-Sø");  // 16 characters
  Rec expected(kMedlemSize);
  PutRecordHeader(expected.data(), h);
  EXPECT_EQ(r.b, expected.b);  // everything else zero

  Rec n(kMedlemSize);
  // The base class makes the same record as InitRecord and puts nothing of the given text into it.
  EXPECT_TRUE(t.InitNewRecord("F1 Eple", n.data(), nullptr));
  EXPECT_EQ(n.b, r.b);
}

TEST_F(DbView, LockAndEditStatesComeFromTheHeader) {
  struct Case {
    std::int32_t recNo;
    std::uint8_t flags;
    bool lockedByMe, editable, active;
  };
  // The rows follow three rules. A record is locked by this client when RecNo is above 0 and the
  // lock bit is set. It is editable when RecNo is 0, thus new, or when it is locked by this
  // client. It is active by its flag alone. So RecNo 5 with both bits is editable, while RecNo -3
  // with the same bits is neither locked nor editable.
  const Case cases[] = {
      {0, 0, false, true, false},
      {0, RecFlagActive | RecFlagLocked, false, true, true},
      {5, RecFlagActive, false, false, true},
      {5, RecFlagActive | RecFlagLocked, true, true, true},
      {5, RecFlagLocked, true, true, false},
      {-3, RecFlagActive | RecFlagLocked, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.recNo) + "/" + std::to_string(c.flags));
    Rec r(60);
    SetHeaderRecNo(r.data(), c.recNo);
    SetHeaderFlags(r.data(), c.flags);
    EXPECT_EQ(TdbView::IsLockedByMe(r.data()), c.lockedByMe);
    EXPECT_EQ(TdbView::IsEditable(r.data()), c.editable);
    EXPECT_EQ(TdbView::IsActive(r.data()), c.active);
  }
}

TEST_F(DbView, CanEditNeedsLevelThree) {
  TdbView t(nullptr, "Medlem", 100);
  Rec r(100);
  for (std::int32_t level : {0, 2, 3, 11}) {
    SCOPED_TRACE(level);
    // Changed after the table was created, which shows that CanEdit looks at the level when it is
    // called.
    CurrentUser.Level = level;
    std::string reason;
    EXPECT_EQ(t.CanEdit(nullptr, nullptr, r.data(), reason), level >= 3);
    // The reason holds the text in more than one language; LanString picks the one for language 2.
    // When editing is allowed the reason stays empty.
    if (level < 3)
      EXPECT_EQ(LanString(2, reason), "No need level 3 to edit data");
    else
      EXPECT_TRUE(reason.empty());
  }
}

TEST_F(DbView, PrepareSaveStampsOnlyAChangedRecordAndAlwaysRunsBeforeSave) {
  TdbView t(nullptr, "Medlem", kMedlemSize);
  Rec r(kMedlemSize);
  TRecordHeader h{};
  // An old date and another user's name go in first, so that a new stamp can be told from an
  // untouched one.
  h.Flags = RecFlagActive | RecFlagLocked;
  h.RecNo = 12;
  h.ChangeDate = 40000;
  h.ChangedBy.set("Ola");
  PutRecordHeader(r.data(), h);
  r.SetName("Eple");

  // The form holds the name the record already has, so IsChanged is false. The record must then
  // stay equal byte for byte, which keeps the old date and name, yet BeforeSave still runs.
  FakeEditForm same(kMedlemSize);
  same.name = "Eple";
  Rec before = r;
  t.PrepareSave(&same, r.data());
  EXPECT_EQ(r.b, before.b);
  EXPECT_EQ(same.calls, std::vector<std::string>{"BeforeSave"});

  // A differing name takes the other path: the form's fields go into the record, the date and user
  // are stamped and the changed fields are marked, with BeforeSave after the marking. RecNo must
  // come through unchanged, since the write finds its record by it.
  FakeEditForm changed(kMedlemSize);
  changed.name = "Pære";
  t.PrepareSave(&changed, r.data());
  EXPECT_EQ(r.Name(), "Pære");
  EXPECT_EQ(r.H().ChangeDate, Today());
  EXPECT_EQ(r.H().ChangedBy.get(), "Kari Nordmann-Sø");
  EXPECT_EQ(r.H().UserCtl, 0x04);
  EXPECT_EQ(r.H().RecNo, 12);
  EXPECT_EQ(changed.calls, (std::vector<std::string>{"MarkChangedFields", "BeforeSave"}));

  t.PrepareSave(nullptr, r.data());  // no form: nothing happens
  EXPECT_EQ(r.Name(), "Pære");
}

TEST_F(DbView, TheSimpleHooksGiveTheirDefaults) {
  TdbView t(nullptr, "Medlem", 100);
  std::string s;
  // Both arrays are indexed by the language number n. Numbers outside the known languages give an
  // empty text, and the loops overwrite s each time, so a caption left from the round before would
  // show.
  const char* full[] = {"", "Full", "Full", ""};
  const char* compact[] = {"", "Komprimert", "Compressed", "Komprimert", ""};
  for (int n = 0; n <= 3; ++n) {
    t.FullPrintCaption(n, s);
    EXPECT_EQ(s, full[n]);
  }
  for (int n = 0; n <= 4; ++n) {
    t.CompactPrintCaption(n, s);
    EXPECT_EQ(s, compact[n]);
  }
  EXPECT_FALSE(t.CompactPrintLandscape());
  Rec r(100);
  // Filled beforehand so that the checks prove the hook empties both texts and does not merely
  // leave them alone.
  std::string title = "x", body = "y";
  EXPECT_TRUE(t.GetLabelTexts(r.data(), title, body));
  EXPECT_TRUE(title.empty());
  EXPECT_TRUE(body.empty());
  EXPECT_FALSE(t.GetLabelBarcode(r.data(), s));
  // The position passed in comes back unchanged, because the base class prints nothing that would
  // move it.
  EXPECT_DOUBLE_EQ(t.PrintRecordCompact(nullptr, nullptr, 1, 0, 42.5), 42.5);
  bool mayDelete = false, flag = true;
  std::string message = "m";
  TStrFpList list;
  // The return value and mayDelete are separate answers: the base class returns false and still
  // allows the deletion. Each output starts with the opposite value, so the checks show that it is
  // written.
  EXPECT_FALSE(t.CheckDeleteLocal(list, 0, mayDelete, flag, message, 1));
  EXPECT_TRUE(mayDelete);
  EXPECT_FALSE(flag);
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(t.CreateEditFormFor(nullptr, nullptr, 0, 0, r.data(), ""), nullptr);
  EXPECT_EQ(t.OpenEditForm(nullptr, nullptr, 0, 0, r.data(), ""), nullptr);

  // A scanned code goes to the barcode target when one is set.
  struct Target : TBarcodeTarget {
    void SetScannedText(const std::string& text) override { got = text; }
    std::string got;
  } target;
  t.BarcodeScanned(5, "123", "45");  // no target: nothing
  // The target is a plain pointer to a local object, so it is set back to null before that object
  // goes out of scope. The text handed over is the two strings joined, "123" and "45"; the leading
  // number 5 is not part of it.
  BarcodeTargetEdit = &target;
  t.BarcodeScanned(5, "123", "45");
  BarcodeTargetEdit = nullptr;
  EXPECT_EQ(target.got, "12345");
}

// ---------------------------------------------------------------------------
// Binding and the unbound table, against a scripted peer

TEST_F(DbView, BindingStoresTheEightLinesOfEachTable) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame& req) {
    if (req.header.Command != rqBindTables) return PeerReply::Of(1);
    // Rows are matched to tables by position, in the order of the request. The -1 in the second
    // row means that the server has no such table, and the blanks around 3 check that numbers are
    // trimmed before they are read.
    return PeerReply::Of(1, BindReply({
                                {"12", "5", "7", "9", "Y", "N", "y", "Alpha"},
                                {"-1", "0", "0", "0", "N", "N", "N", ""},
                                {" 3 ", "0", "0", "0", "N", "Y", "Y", "Codes"},
                            }));
  }));
  Connect(peer.Port());
  dBLink = link.get();
  CountingTable a(nullptr, "A", 100);
  TdbView b(nullptr, "B", 100);
  CodeTable c(nullptr, "C", 100);
  // The order of adding decides the order of the names in the request, and so which reply row a
  // table gets. The casts are needed because a braced list in a range loop must have elements of
  // one type.
  for (TdbView* t : {static_cast<TdbView*>(&a), &b, static_cast<TdbView*>(&c)}) TableList.Add(t);

  // All tables go in one request, and the call succeeds even though B is missing. A missing table
  // costs a message, not the whole binding.
  ASSERT_TRUE(TdbView::BindTableNumbers());
  ASSERT_EQ(peer.RequestCount(), 1u);
  EXPECT_EQ(Reader(peer.Requests()[0].body).Text(), "A\r\nB\r\nC\r\n");

  EXPECT_EQ(a.TableNo, 12);
  EXPECT_EQ(a.TextKey, 5);
  EXPECT_EQ(a.DocKey, 7);
  EXPECT_EQ(a.BarcodeKey, 9);
  EXPECT_TRUE(a.Flag5);
  EXPECT_FALSE(a.Flag6);
  EXPECT_FALSE(a.OfficeOnly);  // "y" is not "Y"
  EXPECT_EQ(a.XmlName, "Alpha");

  EXPECT_EQ(b.TableNo, 0);  // the server has no such table
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].text, "Database B not connected");
  EXPECT_EQ(ui.Messages[0].type, TMsgDlgType::Error);
  EXPECT_EQ(ui.Messages[0].buttons, mbOK);

  EXPECT_EQ(c.TableNo, 3);
  EXPECT_TRUE(c.Flag6);
  EXPECT_TRUE(c.OfficeOnly);
  EXPECT_EQ(c.XmlName, "Codes");
  EXPECT_EQ(link->FKTable, 3);

  // The set-up after binding is a pass of its own that the caller runs once every table has had
  // the chance to get its number.
  for (TdbView* t : TableList.Items()) t->AfterBind();
  EXPECT_EQ(a.afterBind, 1);
}

// Each reply starts with a good table and goes wrong in the second. Binding must return false,
// keep what the first table got, and store nothing for the second.
TEST_F(DbView, AFaultyBindingReplyEndsTheBindingAndKeepsWhatWasBound) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> reply;
  };
  const std::vector<std::string> good = {"12", "5", "7", "9", "N", "N", "N", "Alpha"};
  // In the first case the number 13 is valid and only the next line is bad, yet TableNo must stay
  // 0. A table's lines are thus checked before the first of them is stored.
  const Case cases[] = {
      {"not a number", {good, {"13", "x7", "0", "0", "N", "N", "N", "Beta"}}},
      {"empty number", {good, {"", "0", "0", "0", "N", "N", "N", "Beta"}}},
      {"too large", {good, {"40000", "0", "0", "0", "N", "N", "N", "Beta"}}},
      {"too few lines", {good, {"13", "0", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reply = BindReply(c.reply);
    ScriptedPeer peer;
    peer.SetDefault(ScriptedPeer::Serve([reply](const PeerFrame&) { return PeerReply::Of(1, reply); }));
    Connect(peer.Port());
    dBLink = link.get();
    TdbView a(nullptr, "A", 100), b(nullptr, "B", 100);
    TableList.Add(&a);
    TableList.Add(&b);
    EXPECT_FALSE(TdbView::BindTableNumbers());
    EXPECT_EQ(a.TableNo, 12);
    EXPECT_EQ(a.XmlName, "Alpha");
    EXPECT_EQ(b.TableNo, 0);
    EXPECT_EQ(b.TextKey, 0);
    EXPECT_TRUE(b.XmlName.empty());
    // A faulty reply is reported by the return value alone; it does not end the program.
    EXPECT_EQ(ui.EndProgramCount, 0);
    // Undone in each round, since the tables and the peer are locals of the loop and the next case
    // connects anew. The pointers to them go first, then the link and the socket.
    TableList.Clear();
    dBLink = nullptr;
    link.reset();
    socket.reset();
  }
}

// TableNo 0 marks an unbound table, but it is also a number that could be sent. Operations must
// therefore be refused in the table object, before a request is made.
TEST_F(DbView, AnUnboundTableNeverReachesTableZero) {
  ScriptedPeer peer;
  Connect(peer.Port());
  dBLink = link.get();
  TdbView t(nullptr, "Medlem", kMedlemSize);
  ASSERT_EQ(t.TableNo, 0);

  std::string text;
  std::int32_t pos = 0, i1 = 0, i2 = 0;
  bool locked = false;
  TStrFpList list;
  FakeView view;
  // Each entry turns one operation into a bool that must be false. Where RecNo or the lock bit
  // would itself stop the call, the entry sets them first, as UnlockRecord does with RecNo 5 and
  // flags 3, so that the missing binding is left as the cause.
  const std::vector<std::pair<const char*, std::function<bool(Rec&)>>> operations = {
      {"GetRecord", [&](Rec& r) { return t.GetRecord(5, r.data()); }},
      {"GetActiveRecord", [&](Rec& r) { return t.GetActiveRecord(5, r.data()); }},
      {"ReadAndLock", [&](Rec& r) { return t.ReadAndLock(5, r.data()); }},
      {"ReadAndCheckLock", [&](Rec& r) { return t.ReadAndCheckLock(5, r.data()); }},
      {"ReadRecordMode2", [&](Rec& r) { return t.ReadRecordMode2(5, r.data()); }},
      {"ReadNext", [&](Rec& r) { return t.ReadNext(pos, 0, 1, r.data()); }},
      {"WriteRecord", [&](Rec& r) { return t.WriteRecord(r.data()); }},
      {"WriteKeepLock", [&](Rec& r) { return t.WriteKeepLock(r.data()); }},
      {"SaveRecord", [&](Rec& r) { return t.SaveRecord(r.data(), 1, text); }},
      {"DeleteRecord", [&](Rec&) { return t.DeleteRecord(5, 0, 0, 1, "x"); }},
      {"DeleteRecordBuffer", [&](Rec& r) { SetHeaderRecNo(r.data(), 5); return t.DeleteRecordBuffer(r.data(), 0, 1); }},
      {"DeleteReplicated", [&](Rec&) { return t.DeleteReplicated(5, TReplicaIds{1, 2}, "x"); }},
      {"UnlockRecord", [&](Rec& r) { SetHeaderRecNo(r.data(), 5); SetHeaderFlags(r.data(), 3); return t.UnlockRecord(r.data()); }},
      {"RequestList", [&](Rec&) { return t.RequestList(1, 1, 1, 0, 0, 0, "", list, false); }},
      {"RequestView", [&](Rec&) { return t.RequestView(1, 1, 1, 0, 0, 0, "", view); }},
      {"GetRecordXml", [&](Rec&) { return t.GetRecordXml(5, text); }},
      {"GetSysRecId", [&](Rec&) { return t.GetSysRecId(5, i1, i2); }},
      {"GetTableInfo", [&](Rec& r) { return t.GetTableInfo(r.data()); }},
      {"RecordCount", [&](Rec&) { return t.RecordCount() != 0; }},
      {"FlushServerTable", [&](Rec&) { return t.FlushServerTable(); }},
      {"ReportDeleted", [&](Rec&) { return t.ReportDeleted(5); }},
      {"RebuildIdsOnServer", [&](Rec&) { return t.RebuildIdsOnServer(true, 1); }},
      {"GetLockOwner", [&](Rec&) { return t.GetLockOwner(5, i1, locked); }},
      {"GetLockedBy", [&](Rec&) { std::string a, b; return t.GetLockedBy(5, text, a, b, locked); }},
      {"GetDocFolder", [&](Rec&) { return t.GetDocFolder(5, true, i1, text); }},
  };
  for (const auto& [name, op] : operations) {
    SCOPED_TRACE(name);
    Rec r(kMedlemSize);
    EXPECT_FALSE(op(r));
  }
  // These methods return nothing, so the refusal has to show in their outputs: "?" for a line or
  // header, and 0 faults for the table check.
  t.GetViewLine(1, 5, text);
  EXPECT_EQ(text, "?");
  t.GetViewHeader(1, text);
  EXPECT_EQ(text, "?");
  t.ReloadView(1, view);
  std::int32_t faults = 9;
  t.CheckTableOnServer(faults, text);
  EXPECT_EQ(faults, 0);
  std::string message;
  bool mayDelete = true, flag = true;
  // When the server cannot be asked, the answer is that the record may not be deleted. This is the
  // opposite of CheckDeleteLocal, which allows it by default.
  t.CheckDeleteOnServer(5, message, mayDelete, flag);
  EXPECT_FALSE(mayDelete);

  EXPECT_EQ(peer.RequestCount(), 0u);  // nothing reached the server
  ASSERT_NE(SystemErrorLog, nullptr);
  const std::string errors = SystemErrorLog->GetMessages();
  EXPECT_NE(errors.find("Table Medlem, GetRecord refused: the table is not bound"), std::string::npos);
  EXPECT_NE(errors.find("Table Medlem, RequestView refused"), std::string::npos);

  // A failed read leaves an initialised buffer.
  Rec r(kMedlemSize);
  std::fill(r.b.begin(), r.b.end(), 0xAB);
  // The failed read leaves a record with the active flag set and RecNo 0. A caller that ignores
  // the return value cannot tell from the flag alone that nothing was read.
  EXPECT_FALSE(t.GetRecord(5, r.data()));
  EXPECT_EQ(r.Flags(), RecFlagActive);
  EXPECT_EQ(r.RecNo(), 0);
  EXPECT_EQ(r.H().ChangeDate, Today());

  // Once bound, the same operations do reach the server.
  t.TableNo = 7;
  t.GetRecord(5, r.data());
  ASSERT_EQ(peer.RequestCount(), 1u);
  EXPECT_EQ(peer.Requests()[0].header.Command, rqReadRecord);
  EXPECT_EQ(peer.Requests()[0].header.Table, 7);
}

TEST_F(DbView, OperationsOnFpZeroAndUnlockWithoutTheLockBitSendNothing) {
  ScriptedPeer peer;
  Connect(peer.Port());
  dBLink = link.get();
  TdbView t(nullptr, "Medlem", kMedlemSize);
  // The table counts as bound here, so each refusal below comes from the record number or the lock
  // bit.
  t.TableNo = 7;
  Rec r(kMedlemSize);
  EXPECT_FALSE(t.GetRecord(0, r.data()));
  EXPECT_FALSE(t.GetRecord(-4, r.data()));
  EXPECT_FALSE(t.GetActiveRecord(0, r.data()));
  EXPECT_FALSE(t.GetActiveRecord(-1, r.data()));
  EXPECT_FALSE(t.ReadAndLock(0, r.data()));
  EXPECT_FALSE(t.ReadRecordMode2(-1, r.data()));
  EXPECT_FALSE(t.DeleteRecord(0, 0, 0, 1, ""));
  EXPECT_FALSE(t.DeleteRecordBuffer(r.data(), 0, 1));  // RecNo 0
  EXPECT_FALSE(t.DeleteReplicated(0, TReplicaIds{3, 7}, "x"));
  // Start at 5 to show that a refused call sets both outputs to 0 instead of leaving old values
  // behind.
  std::int32_t sysId = 5, recId = 5;
  EXPECT_FALSE(t.GetSysRecId(0, sysId, recId));
  EXPECT_EQ(sysId, 0);
  EXPECT_EQ(recId, 0);
  // The number is now valid and the record active, so only the missing lock bit can stop the
  // unlock.
  SetHeaderRecNo(r.data(), 5);
  SetHeaderFlags(r.data(), RecFlagActive);  // not locked by this client
  EXPECT_FALSE(t.UnlockRecord(r.data()));
  std::string line;
  t.GetViewLine(1, 0, line);
  EXPECT_EQ(line, "?");
  EXPECT_EQ(peer.RequestCount(), 0u);
  EXPECT_TRUE(ui.Messages.empty());  // the link's "fp = 0" message was not needed

  // The note of a replicated deletion: the second number first.
  EXPECT_TRUE(t.DeleteReplicated(9, TReplicaIds{3, 7}, "Lager"));
  ASSERT_EQ(peer.RequestCount(), 1u);
  // The reads must follow the order of the fields in the request: the record number, the kind,
  // three single bytes and then the text. The ids {3, 7} come out as "7:3" in the note.
  Reader req(peer.Requests()[0].body);
  EXPECT_EQ(req.I32(), 9);
  EXPECT_EQ(req.I32(), kKindReplication);
  EXPECT_EQ(req.U8(), 0);  // FlagA
  EXPECT_EQ(req.U8(), 0);  // FlagB
  EXPECT_EQ(req.U8(), 1);  // Force
  EXPECT_EQ(req.Text(), "Replication 7:3 in Lager");
}

// ---------------------------------------------------------------------------
// Against a real StandInServer

class DbViewServer : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // A fatal assertion in a called function only returns from that function. The wrapper makes
    // SetUp stop as well, so no test runs on without a server.
    ASSERT_NO_FATAL_FAILURE(StartProgramAsAdmin(server, kAdminPassword, 2));
    medlem = std::make_unique<TdbView>(nullptr, "Medlem", kMedlemSize);
    // Placed between two real tables, so that Levering being bound proves a missing table does not
    // stop the ones after it.
    missing = std::make_unique<TdbView>(nullptr, "NOSUCH", 100);
    levering = std::make_unique<TdbView>(nullptr, "Levering", kLeveringSize);
    for (TdbView* t : {medlem.get(), missing.get(), levering.get()}) TableList.Add(t);
    ASSERT_TRUE(TdbView::BindTableNumbers());
    ASSERT_GT(medlem->TableNo, 0);
    ASSERT_GT(levering->TableNo, 0);
    ASSERT_TRUE(other.Open(server.Port(), kAdminPassword));
  }

  // The second client leaves first. Then the tables are destroyed, which takes them off the list,
  // and the link pointer is cleared before the base fixture takes its parts down.
  void TearDown() override {
    other.Close();
    medlem.reset();
    missing.reset();
    levering.reset();
    TableList.Clear();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // A new Medlem record, stored through the table object.
  Rec AddMedlem(const std::string& name) {
    // The buffer is returned after the write, because the write puts the new RecNo into its
    // header; callers take the number from there. The record is then also in medlem's cache, so
    // tests that need a read from the server clear the cache first.
    Rec r(kMedlemSize);
    medlem->InitRecord(r.data());
    r.SetName(name);
    // The non-fatal form is needed here, as the ASSERT macros can only be used in functions that
    // return nothing.
    EXPECT_TRUE(medlem->WriteRecord(r.data()));
    return r;
  }

  // The second client renames a record (read with lock, written).
  bool RenameByOther(std::int32_t fp, const std::string& name) {
    Rec r(kMedlemSize);
    if (!other.link->ReadRecord(medlem->TableNo, fp, kReadLock, r.data(), kMedlemSize))
      return false;
    r.SetName(name);
    return other.link->WriteRecord(medlem->TableNo, r.data(), kMedlemSize, kWriteEndEdit);
  }

  // Asked over the second connection, so the answer is the server's own state and not the lock bit
  // in a local buffer.
  bool LockedOnServer(std::int32_t fp) { return other.link->IsRecordLocked(medlem->TableNo, fp); }

  testsupport::StandIn server;
  linktest::SecondClient other;
  std::unique_ptr<TdbView> medlem, missing, levering;
};

TEST_F(DbViewServer, BindingGivesEveryTableItsNumberAndLeavesAMissingOneUnbound) {
  EXPECT_NE(medlem->TableNo, levering->TableNo);
  EXPECT_EQ(missing->TableNo, 0);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].text, "Database NOSUCH not connected");
  EXPECT_GT(medlem->TextKey, 0);
  EXPECT_EQ(medlem->XmlName, "Medlem");
  // The unbound table cannot reach the server's table 0.
  Rec r(100);
  EXPECT_FALSE(missing->WriteRecord(r.data()));
  EXPECT_FALSE(missing->GetRecord(1, r.data()));
}

TEST_F(DbViewServer, ANewRecordIsStampedStoredAndCached) {
  Rec r(kMedlemSize);
  medlem->InitRecord(r.data());
  EXPECT_EQ(r.H().ChangeDate, Today());
  EXPECT_EQ(r.H().ChangedBy.get(), "Administrator Ac");  // the login's user, 16 characters
  r.SetName("Eple");
  ASSERT_TRUE(medlem->WriteRecord(r.data()));
  // Taken after the write, because the write brings the server's version of the record back into
  // the same buffer, with RecNo, RecId and SysId filled in.
  const TRecordHeader h = r.H();
  ASSERT_GT(h.RecNo, 0);
  // The mask looks at two bits only: active must be set and the lock must not be, whatever the
  // other flags are.
  EXPECT_EQ(h.Flags & (RecFlagActive | RecFlagLocked), RecFlagActive);
  EXPECT_EQ(h.RecId, h.RecNo);
  EXPECT_EQ(h.ChangedBy.get(), "Administrator Ac");
  EXPECT_EQ(r.Name(), "Eple");

  // The stored record was cached by the write: the next read is a hit.
  const std::int32_t hits = medlem->Cache.Hits();
  Rec a(kMedlemSize);
  ASSERT_TRUE(medlem->GetRecord(h.RecNo, a.data()));
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);
  EXPECT_EQ(a.b, r.b);

  std::int32_t sysId = 0, recId = 0;
  ASSERT_TRUE(medlem->GetSysRecId(h.RecNo, sysId, recId));
  EXPECT_EQ(recId, h.RecId);
  EXPECT_EQ(sysId, h.SysId);
}

TEST_F(DbViewServer, TheCacheServesARepeatedReadWithinItsTimeAndRefetchesAfterIt) {
  const std::int32_t fp = AddMedlem("Eple").RecNo();
  // The write in AddMedlem has cached the record. Clearing makes the next read fetch it, so the
  // age of the cached copy counts from a known moment.
  medlem->Cache.Clear();
  Rec a(kMedlemSize);
  ASSERT_TRUE(medlem->GetRecord(fp, a.data()));  // from the server, cached now
  const std::int32_t hits = medlem->Cache.Hits();
  ASSERT_TRUE(RenameByOther(fp, "Pære"));

  // At 29 seconds the old name is still served although the server already has the new one.
  // Changes by other clients can thus go unseen for about half a minute.
  clock.advanceSeconds(29);
  ASSERT_TRUE(medlem->GetRecord(fp, a.data()));
  EXPECT_EQ(a.Name(), "Eple");  // the cached copy
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);

  // The hit at 29 seconds did not renew the copy: age runs from the fetch, not from the last use.
  // Otherwise a record read often would never be refreshed.
  clock.advanceSeconds(2);  // 31 s after it was fetched, 2 s after its last use
  ASSERT_TRUE(medlem->GetRecord(fp, a.data()));
  EXPECT_EQ(a.Name(), "Pære");  // fetched again
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);

  // Reads with lock and for a change never use the cache.
  ASSERT_TRUE(RenameByOther(fp, "Plomme"));
  ASSERT_TRUE(medlem->ReadRecordMode2(fp, a.data()));
  EXPECT_EQ(a.Name(), "Plomme");
  ASSERT_TRUE(medlem->ReadAndLock(fp, a.data()));
  EXPECT_EQ(a.Name(), "Plomme");
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);
  medlem->UnlockRecord(a.data());
}

TEST_F(DbViewServer, ALockTravelsInTheBufferAndASecondClientSeesIt) {
  const std::int32_t fp = AddMedlem("Eple").RecNo();
  Rec a(kMedlemSize);
  ASSERT_TRUE(medlem->ReadAndLock(fp, a.data()));
  EXPECT_TRUE(TdbView::IsLockedByMe(a.data()));
  EXPECT_TRUE(TdbView::IsEditable(a.data()));
  EXPECT_TRUE(LockedOnServer(fp));

  // The second client gets the record without the lock and cannot write it.
  Rec b(kMedlemSize);
  // A locking read of a record that is held elsewhere still succeeds and fills the buffer. Only
  // the missing lock bit tells the caller, who must test IsLockedByMe before editing.
  ASSERT_TRUE(other.link->ReadRecord(medlem->TableNo, fp, kReadLock, b.data(), kMedlemSize));
  EXPECT_FALSE(TdbView::IsLockedByMe(b.data()));
  b.SetName("Stjålet");
  EXPECT_FALSE(other.link->WriteRecord(medlem->TableNo, b.data(), kMedlemSize, kWriteEndEdit));

  std::string name, department, workstation;
  bool locked = false;
  ASSERT_TRUE(medlem->GetLockedBy(fp, name, department, workstation, locked));
  EXPECT_EQ(name, "Administrator Account");
  EXPECT_TRUE(locked);

  // Whichever holds a copy of the buffer can give the lock back.
  Rec copy = a;
  ASSERT_TRUE(medlem->UnlockRecord(copy.data()));
  EXPECT_FALSE(TdbView::IsLockedByMe(copy.data()));
  EXPECT_FALSE(LockedOnServer(fp));
  EXPECT_FALSE(medlem->UnlockRecord(copy.data()));  // bit 1 gone: nothing to give back
  // An unlocked record gives false, and the owner number is set to 0 rather than left at 7.
  std::int32_t userNo = 7;
  EXPECT_FALSE(medlem->GetLockOwner(fp, userNo, locked));
  EXPECT_EQ(userNo, 0);
  EXPECT_FALSE(locked);

  // The write that ends an edit gives the lock up and caches the result.
  ASSERT_TRUE(medlem->ReadAndLock(fp, a.data()));
  a.SetName("Pære");
  ASSERT_TRUE(medlem->WriteRecord(a.data()));
  // The write clears the bit in the caller's buffer as well as the lock on the server, so the same
  // buffer cannot be used for a second edit without a new locking read.
  EXPECT_FALSE(TdbView::IsLockedByMe(a.data()));
  EXPECT_FALSE(LockedOnServer(fp));
  const std::int32_t hits = medlem->Cache.Hits();
  Rec c(kMedlemSize);
  ASSERT_TRUE(medlem->GetRecord(fp, c.data()));
  EXPECT_EQ(c.Name(), "Pære");
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);
}

TEST_F(DbViewServer, ReadAndCheckLockWantsAnActiveRecordLockedByThisClient) {
  const std::int32_t fp = AddMedlem("Eple").RecNo();
  Rec b(kMedlemSize);
  ASSERT_TRUE(other.link->ReadRecord(medlem->TableNo, fp, kReadLock, b.data(), kMedlemSize));
  Rec a(kMedlemSize);
  // False although the record exists and is active, since the lock is the condition that fails.
  EXPECT_FALSE(medlem->ReadAndCheckLock(fp, a.data()));  // the other client holds it
  ASSERT_TRUE(other.link->UnlockRecord(medlem->TableNo, fp));
  EXPECT_TRUE(medlem->ReadAndCheckLock(fp, a.data()));
  ASSERT_TRUE(medlem->UnlockRecord(a.data()));

  // A deleted record is locked by the read, then given back at once.
  const std::int32_t gone = AddMedlem("Borte").RecNo();
  ASSERT_TRUE(medlem->DeleteRecord(gone, 0, 0, 1, ""));
  EXPECT_FALSE(medlem->ReadAndCheckLock(gone, a.data()));
  EXPECT_FALSE(LockedOnServer(gone));
}

TEST_F(DbViewServer, AKeepLockWriteAppendsKeepsTheLockAndLeavesNoStaleCopy) {
  Rec r(kMedlemSize);
  medlem->InitRecord(r.data());
  r.SetName("Ny");
  // RecNo is 0, so the write appends the record. Unlike WriteRecord it returns with the lock still
  // held, and the caller has to end it with WriteRecord or UnlockRecord.
  ASSERT_TRUE(medlem->WriteKeepLock(r.data()));
  const std::int32_t fp = r.RecNo();
  ASSERT_GT(fp, 0);
  EXPECT_TRUE(TdbView::IsLockedByMe(r.data()));
  EXPECT_TRUE(LockedOnServer(fp));
  EXPECT_EQ(medlem->Cache.Lookups(), 0);
  // Looks into the slots directly, numbered from 1, because a GetRecord would itself put the
  // record into the cache.
  for (std::int32_t slot = 1; slot <= TRecordCache::SlotCount; ++slot)
    EXPECT_NE(medlem->Cache.SlotRecNo(slot), fp);  // not cached

  // A record read (and cached) before is not served stale after the write.
  ASSERT_TRUE(medlem->WriteRecord(r.data()));  // cached, unlocked
  ASSERT_TRUE(medlem->ReadAndLock(fp, r.data()));
  r.SetName("Endret");
  ASSERT_TRUE(medlem->WriteKeepLock(r.data()));
  EXPECT_TRUE(LockedOnServer(fp));
  Rec a(kMedlemSize);
  ASSERT_TRUE(medlem->GetRecord(fp, a.data()));
  EXPECT_EQ(a.Name(), "Endret");
  ASSERT_TRUE(medlem->UnlockRecord(r.data()));
}

TEST_F(DbViewServer, ADeletedRecordReadsAsDeletedFromTheServerAndFromTheCache) {
  const std::int32_t fp = AddMedlem("Eple").RecNo();
  ASSERT_TRUE(medlem->DeleteRecord(fp, 0, 0, 1, "test"));
  const std::int32_t hits = medlem->Cache.Hits();
  Rec a(kMedlemSize);
  // False with RecNo equal to fp means that the record was found but is deleted. After a failed
  // read RecNo is 0 instead, so the two can be told apart by the number.
  EXPECT_FALSE(medlem->GetRecord(fp, a.data()));  // from the server
  EXPECT_EQ(a.RecNo(), fp);
  EXPECT_FALSE(TdbView::IsActive(a.data()));
  EXPECT_EQ(medlem->Cache.Hits(), hits);
  // Deleted records are cached too, so asking again for one does not go to the server each time.
  EXPECT_FALSE(medlem->GetRecord(fp, a.data()));  // from the cache
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);

  // GetActiveRecord neither returns nor caches a deleted record.
  medlem->Cache.Clear();
  Rec b(kMedlemSize);
  // In contrast to GetRecord, the caller gets an empty initialised buffer, not the deleted
  // record's contents.
  EXPECT_FALSE(medlem->GetActiveRecord(fp, b.data()));
  EXPECT_EQ(b.RecNo(), 0);
  EXPECT_EQ(b.Flags(), RecFlagActive);  // an initialised buffer
  for (std::int32_t slot = 1; slot <= TRecordCache::SlotCount; ++slot)
    EXPECT_NE(medlem->Cache.SlotRecNo(slot), fp);
  const std::int32_t live = AddMedlem("Levende").RecNo();
  medlem->Cache.Clear();
  EXPECT_TRUE(medlem->GetActiveRecord(live, b.data()));
  EXPECT_EQ(b.Name(), "Levende");

  // Deleting a buffer initialises it with Flags 0.
  Rec r = AddMedlem("Pære");
  const std::int32_t fp2 = r.RecNo();
  // The buffer is reset after the deletion, so a later write of it cannot reach the old record
  // number. Flags is 0 here, whereas InitRecord sets the active flag.
  ASSERT_TRUE(medlem->DeleteRecordBuffer(r.data(), 0, 1));
  EXPECT_EQ(r.RecNo(), 0);
  EXPECT_EQ(r.Flags(), 0);
  EXPECT_EQ(r.H().ChangeDate, Today());
  EXPECT_FALSE(medlem->GetRecord(fp2, a.data()));

  // A deletion by the replication carries its note to the server.
  const std::int32_t fp3 = AddMedlem("Plomme").RecNo();
  ASSERT_TRUE(medlem->DeleteReplicated(fp3, TReplicaIds{3, 7}, "Lager"));
  EXPECT_FALSE(medlem->GetRecord(fp3, a.data()));
  EXPECT_NE(server.Log().find("Replication 7:3 in Lager"), std::string::npos) << server.Log();

  // The server refuses to delete a record another client holds.
  const std::int32_t fp4 = AddMedlem("Låst").RecNo();
  // The buffer a only serves to take the lock for the other client. After the refused deletion the
  // record must still read as active.
  ASSERT_TRUE(other.link->ReadRecord(medlem->TableNo, fp4, kReadLock, a.data(), kMedlemSize));
  EXPECT_FALSE(medlem->DeleteRecord(fp4, 0, 0, 1, ""));
  EXPECT_TRUE(medlem->GetRecord(fp4, a.data()));
}

TEST_F(DbViewServer, ReadNextWalksTheTableInOrder) {
  const std::int32_t fp1 = AddMedlem("En").RecNo();
  const std::int32_t fp2 = AddMedlem("To").RecNo();
  const std::int32_t fp3 = AddMedlem("Tre").RecNo();
  // A hole in the middle shows that ReadNext also returns deleted records, in their place and with
  // the active flag off. Callers that want live records must test IsActive themselves.
  ASSERT_TRUE(medlem->DeleteRecord(fp2, 0, 0, 1, ""));
  std::vector<std::pair<std::int32_t, bool>> seen;
  // Position 0 starts before the first record. Each call moves pos to the number of the record it
  // returned, and the next call goes on from there.
  std::int32_t pos = 0;
  Rec r(kMedlemSize);
  while (medlem->ReadNext(pos, 0, 1, r.data())) {
    seen.emplace_back(r.RecNo(), TdbView::IsActive(r.data()));
    ASSERT_EQ(pos, r.RecNo());
    // Stops the loop should ReadNext fail to move forward, which would otherwise repeat without
    // end.
    ASSERT_LE(seen.size(), 3u);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, bool>>{{fp1, true}, {fp2, false}, {fp3, true}}));
  EXPECT_EQ(r.RecNo(), 0);  // the end leaves an initialised buffer

  pos = 0;
  // The second argument asks for the lock, which is then in the buffer as after ReadAndLock and
  // has to be given back in the same way.
  ASSERT_TRUE(medlem->ReadNext(pos, 1, 1, r.data()));  // with lock
  EXPECT_TRUE(TdbView::IsLockedByMe(r.data()));
  EXPECT_TRUE(LockedOnServer(fp1));
  ASSERT_TRUE(medlem->UnlockRecord(r.data()));
}

TEST_F(DbViewServer, SavedRecordsComeBackWithTheirLineAndTheTableListsThem) {
  Rec r(kMedlemSize);
  medlem->InitRecord(r.data());
  r.SetName("Eple");
  std::string line;
  // One call stores the record and brings back its line for view 1. The line must equal what
  // GetViewLine gives, so a grid can show the saved record without asking again.
  ASSERT_TRUE(medlem->SaveRecord(r.data(), 1, line));
  const std::int32_t fp = r.RecNo();
  ASSERT_GT(fp, 0);
  EXPECT_NE(line.find("\r" + std::to_string(fp) + "\r"), std::string::npos) << line;
  const std::int32_t hits = medlem->Cache.Hits();
  Rec a(kMedlemSize);
  ASSERT_TRUE(medlem->GetRecord(fp, a.data()));
  EXPECT_EQ(medlem->Cache.Hits(), hits + 1);  // cached by the save

  std::string viewLine, header;
  medlem->GetViewLine(1, fp, viewLine);
  EXPECT_EQ(viewLine, line);
  medlem->GetViewHeader(1, header);
  EXPECT_NE(header.find("¦Nr¦No¦¦"), std::string::npos) << header;

  const std::int32_t fp2 = AddMedlem("Pære").RecNo();
  TStrFpList list;
  ASSERT_TRUE(medlem->RequestList(1, 1, 1, 0, 0, 0, "", list, false));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetFp(0), fp);
  EXPECT_EQ(list.GetFp(1), fp2);

  // A grid over the table; after a text is attached to the first record,
  // reloading the view shows its text mark.
  FakeView view;
  ASSERT_TRUE(medlem->RequestView(1, 1, 1, 0, 0, 0, "", view));
  ASSERT_EQ(view.lines.Count(), 2);
  // Column 0 is the text mark: a blank without a text, a star with one.
  EXPECT_EQ(view.lines.SubString(0, 0), " ");
  std::string textRecord;
  ASSERT_TRUE(link->ReadRecordText(medlem->TextKey, fp, 1, textRecord));
  // The text record begins with a header of its own, and writing the text needs that header back.
  // It is cut out into a string of its own because the call takes a buffer it can write to.
  std::string textHeader = textRecord.substr(0, RecordHeaderSize);
  ASSERT_TRUE(link->WriteRecordText(textHeader.data(), "Notat"));
  const int fits = view.fitToWidth;
  // The mark changes only on a reload, as attaching the text does not touch the grid. The reload
  // fetches both lines again and fits the columns once.
  medlem->ReloadView(1, view);
  ASSERT_EQ(view.lines.Count(), 2);
  EXPECT_EQ(view.lines.SubString(0, 0), "*");
  EXPECT_EQ(view.fitToWidth, fits + 1);
  EXPECT_TRUE(medlem->HasText(fp));
  EXPECT_FALSE(medlem->HasText(fp2));
}

TEST_F(DbViewServer, TableFunctionsOfTheServer) {
  const std::int32_t fp = AddMedlem("En").RecNo();
  AddMedlem("To");
  AddMedlem("Tre");
  EXPECT_EQ(medlem->RecordCount(), 3);
  // The buffer must have TableInfoSize bytes, not the table's record size. The record size is read
  // from offset 12.
  std::vector<std::uint8_t> info(TdbView::TableInfoSize, 0);
  ASSERT_TRUE(medlem->GetTableInfo(info.data()));
  std::int32_t size = 0;
  std::memcpy(&size, info.data() + 12, 4);
  EXPECT_EQ(size, kMedlemSize);
  EXPECT_EQ(levering->RecordCount(), 0);
  EXPECT_TRUE(medlem->FlushServerTable());
  EXPECT_TRUE(medlem->ReportDeleted(fp));
  EXPECT_FALSE(medlem->ReportDeleted(0));
  std::int32_t folderFp = 5;
  std::string folder = "x";
  EXPECT_FALSE(medlem->GetDocFolder(0, true, folderFp, folder));
  EXPECT_EQ(folderFp, 0);
  EXPECT_TRUE(folder.empty());

  // Every table's cache is cleared at once.
  Rec r(kLeveringSize);
  levering->InitRecord(r.data());
  ASSERT_TRUE(levering->WriteRecord(r.data()));
  // The result counts the cached records over all listed tables: three Medlem and one Levering,
  // each cached by its write, make 4. A second call finds nothing left and gives 0.
  EXPECT_EQ(TdbView::ClearAllRecordCaches(), 4);
  EXPECT_EQ(TdbView::ClearAllRecordCaches(), 0);
  std::string text;
  medlem->GetRecordTextByFp(fp, text);  // the base table has no record text
  EXPECT_TRUE(text.empty());
}

// The documents button: the record of the overview's current line (else the
// first selected line) goes to the archive's opener with its row; without a
// line nothing is opened.
TEST_F(DbViewServer, TheDocumentsButtonHandsTheLinesRecordAndRowToTheArchive) {
  // An extra record ahead of the wanted one, so that the expected row is 1 and cannot be mixed up
  // with a default of 0.
  AddMedlem("En");
  const std::int32_t fp2 = AddMedlem("To").RecNo();
  FakeView view;
  ASSERT_TRUE(medlem->RequestView(1, 1, 1, 0, 0, 0, "", view));
  ASSERT_EQ(view.lines.Count(), 2);

  struct TCall {
    TdbView* Table;
    std::int32_t Row;
    std::int32_t Fp;
  };
  std::vector<TCall> calls;
  // The opener is shared by all tables and is given the table as an argument. The function holds a
  // reference to calls, a local, and is therefore taken out again at the end of the test.
  TdbView::DocumentsOpener().Set(
      [&](TdbView& Table, TEntityWindow*, std::int32_t Row, const void* Record) {
        std::int32_t fp = 0;
        // The record number lies at offset 4 of the header. It is copied here because the opener
        // is only handed the record as raw bytes.
        std::memcpy(&fp, static_cast<const std::uint8_t*>(Record) + 4, 4);
        calls.push_back({&Table, Row, fp});
      });

  medlem->ShowDocumentsFromView(nullptr, view);  // nothing selected
  EXPECT_TRUE(calls.empty());

  // Lines count from 0, so this is the second record. The button has to turn the selected line
  // into a full record before it calls the opener.
  view.lines.SelectLine(1);
  medlem->ShowDocumentsFromView(nullptr, view);
  ASSERT_EQ(calls.size(), 1U);
  EXPECT_EQ(calls[0].Table, medlem.get());
  EXPECT_EQ(calls[0].Row, 1);
  EXPECT_EQ(calls[0].Fp, fp2);

  TdbView::DocumentsOpener().Reset();
}
