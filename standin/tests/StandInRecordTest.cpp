#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/TableCatalog.h"
#include "standin/TableCatalog.h"
#include "standin/tests/StandInFixture.h"

namespace {

// The order matters to the caller, since the table at index i must get number i + 1 from the
// server.
std::vector<std::string> CatalogNames() {
  std::vector<std::string> names;
  for (const auto& t : StandInCatalog()) names.push_back(t.Name);
  return names;
}

TEST_F(StandInServerTest, BindsEveryTableOfTheListInOrderWithItsRecordSize) {
  auto c = Client();
  auto names = CatalogNames();
  // The stand-in keeps the one table catalog's tables, in its order.
  ASSERT_EQ(names.size(), TableCatalog.size());
  for (std::size_t i = 0; i < TableCatalog.size(); ++i) {
    EXPECT_EQ(names[i], TableCatalog[i].Name);
    EXPECT_EQ(StandInCatalog()[i].RecordSize, TableCatalog[i].RecordSize) << names[i];
  }
  EXPECT_EQ(names.front(), "TEXT");
  EXPECT_EQ(names[1], "USER");
  EXPECT_EQ(names.back(), "PostOperation");
  names.push_back("NoSuchTable");
  names.push_back("medlem");  // names compare without case
  const auto lines = c->Bind(names);
  // Bind answers eight lines for each name asked for, so the lines of name i start at 8 * i, also
  // for a name that is not a table.
  ASSERT_EQ(lines.size(), 8 * names.size());
  const std::size_t n = TableCatalog.size();
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(lines[8 * i], std::to_string(i + 1)) << names[i];
    // The table of texts has text key 0, and each other table uses its own number as its key.
    EXPECT_EQ(lines[8 * i + 1], i == 0 ? "0" : std::to_string(i + 1)) << "text key";
    EXPECT_EQ(lines[8 * i + 4], "N");
    EXPECT_EQ(lines[8 * i + 6], "N");
    EXPECT_EQ(lines[8 * i + 7], names[i]) << "XML name";
  }
  // Index n is the unknown name, answered with -1. Index n + 1 is "medlem", which must give the
  // number of the table spelled with a capital letter.
  EXPECT_EQ(lines[8 * n], "-1");
  EXPECT_EQ(lines[8 * (n + 1)], "8");

  // Every table keeps records of exactly its size.
  for (std::size_t i = 0; i < n; ++i) {
    const auto& t = StandInCatalog()[i];
    const std::int32_t no = static_cast<std::int32_t>(i + 1);
    if (t.Name == "TEXT") continue;  // texts are written with their own request
    // A user record needs real contents such as a name and password, while the other tables take a
    // blank record of the right size.
    std::string rec = t.Name == "USER" ? UserRecordOf("u" + t.Name, "pw12345", 1, "U")
                                       : NewRecord(static_cast<std::size_t>(t.RecordSize));
    ASSERT_TRUE(c->Write(no, rec, 1)) << t.Name;
    std::string back;
    ASSERT_TRUE(c->Read(no, HeaderOf(rec).RecNo, 0, back, t.RecordSize)) << t.Name;
    EXPECT_EQ(back.size(), static_cast<std::size_t>(t.RecordSize));
    // One byte too few in a write and one byte too many in a read are both refused, so a client
    // with another record layout fails at once instead of mixing up fields.
    std::string shortRec = NewRecord(static_cast<std::size_t>(t.RecordSize - 1));
    EXPECT_FALSE(c->Write(no, shortRec, 1)) << t.Name;
    EXPECT_FALSE(c->Read(no, HeaderOf(rec).RecNo, 0, back, t.RecordSize + 1)) << t.Name;
  }
}

TEST_F(StandInServerTest, KeepsTheRecordHeaderAndTheLocksOfEachConnection) {
  auto a = Client();
  auto b = Client();
  const std::int32_t lev = a->TableNo("Levering");
  b->TableNo("Levering");

  // A new record, written keeping the lock (as an edit form that numbers on
  // open does).
  std::string rec = NewRecord(2662);
  // The header is filled with values a client has no say over. The server must replace the name,
  // date and record id with its own, and of the flags sent keep just the active bit.
  auto h = HeaderOf(rec);
  h.RecId = 0;
  h.ChangedBy.set("forged");
  h.ChangeDate = 5;
  h.Flags = 0x01 | 0x04 | 0x80;
  WriteRecordHeader(rec, h);
  rec[100] = 'x';
  // A last argument of 0 keeps the lock after the write and 1 gives it up. That is why bit 0x02 is
  // set in the header that comes back.
  ASSERT_TRUE(a->Write(lev, rec, 0));
  h = HeaderOf(rec);
  EXPECT_EQ(h.RecNo, 1);
  EXPECT_EQ(h.Flags, 0x01 | 0x02) << "active, locked by this client; not new, no stray bits";
  EXPECT_EQ(h.ChangeDate, TodayDayNumber());
  EXPECT_EQ(h.ChangedBy.get(), "Administrator Ac") << "the writer's name, 16 characters";
  EXPECT_EQ(h.RecId, 1);
  EXPECT_EQ(h.SysId, 1);
  EXPECT_EQ(rec[100], 'x');

  // The other connection sees the record, not the lock, and cannot write it.
  std::string seen;
  // Asking for the lock with 1 does not make the read fail when another connection holds it. The
  // client has to look at bit 0x02 to know whether it got the lock.
  ASSERT_TRUE(b->Read(lev, 1, 1, seen, 2662));
  EXPECT_EQ(HeaderOf(seen).Flags & 0x02, 0);
  EXPECT_FALSE(b->Write(lev, seen, 1));
  ASSERT_TRUE(b->Request(77, lev, [](TFieldStream& s) { s.WriteInt32(1); }));
  std::uint8_t locked = 0;
  ASSERT_TRUE(b->Reply().ReadByte(locked));
  EXPECT_EQ(locked, 1);
  // Who holds it: the lock owner, then that user.
  TStandInTestClient::TQuery q;
  q.I1 = 1;
  ASSERT_TRUE(b->Query(lev, TableFn::LockOwner, q));
  EXPECT_GT(q.I1, 0);
  EXPECT_EQ(q.I2, 1);
  // I1 carries the record number in and the holder out, so the holder is saved before the query is
  // cleared and used to ask for the user.
  const std::int32_t holder = q.I1;
  q = {};
  q.I1 = holder;
  ASSERT_TRUE(b->Query(lev, ServerFn::UserInfo, q));
  EXPECT_EQ(q.I1, holder);
  EXPECT_EQ(q.S1, "Administrator Account");
  EXPECT_EQ(q.S2, "127.0.0.1");

  // The write that ends the edit gives the lock up; then B may take it.
  ASSERT_TRUE(a->Write(lev, rec, 1));
  EXPECT_EQ(HeaderOf(rec).Flags & 0x02, 0);
  ASSERT_TRUE(b->Read(lev, 1, 1, seen, 2662));
  EXPECT_EQ(HeaderOf(seen).Flags & 0x02, 0x02);
  // A plain read of the holder shows the lock as its own.
  ASSERT_TRUE(b->Read(lev, 1, 0, seen, 2662));
  EXPECT_EQ(HeaderOf(seen).Flags & 0x02, 0x02);
  // The lock has passed to B, so A is refused although it wrote the same record a moment ago.
  EXPECT_FALSE(a->Write(lev, rec, 1));

  // Closing B's connection releases its lock.
  b.reset();
  auto c = Client();
  c->TableNo("Levering");
  // The server may notice the closed connection a little later, so the read is tried up to 200
  // times with 10 ms between, about two seconds. The read that succeeds in taking the lock also
  // ends the loop.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(c->Read(lev, 1, 1, seen, 2662));
    if (HeaderOf(seen).Flags & 0x02) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(HeaderOf(seen).Flags & 0x02, 0x02);

  // Records that do not exist.
  EXPECT_FALSE(c->Read(lev, 99, 0, seen, 2662));
  EXPECT_FALSE(c->Read(lev, 0, 0, seen, 2662));
  std::string ghost = NewRecord(2662);
  auto gh = HeaderOf(ghost);
  // A number other than 0 means a change to that record. Since record 50 does not exist the write
  // is refused, not turned into a new record.
  gh.RecNo = 50;
  WriteRecordHeader(ghost, gh);
  EXPECT_FALSE(c->Write(lev, ghost, 1));
}

// The clerk has level 3 while deleting needs level 5, and the administrator has 11. The steps
// build on each other, as each lock left behind decides the next answer.
TEST_F(StandInServerTest, DeletingAndUnlockingFollowTheUserLevel) {
  AddUser("clerk", "clerkpw1", 3);
  auto admin = Client();
  auto clerk = Client("clerk", "clerkpw1");
  const std::int32_t vare = admin->TableNo("Vare");
  clerk->TableNo("Vare");
  std::string rec = NewRecord(1972);
  ASSERT_TRUE(admin->Write(vare, rec, 1));
  const std::int32_t fp = HeaderOf(rec).RecNo;

  // Tells whether the server deleted the record. The request itself must be answered either way,
  // and a refusal shows only in Result. With flagB at 1 the clerk may drop a record it has just
  // numbered itself.
  auto del = [&](TStandInTestClient& c, std::int32_t f, std::uint8_t flagB) {
    EXPECT_TRUE(c.Request(14, vare, [&](TFieldStream& s) {
      s.WriteInt32(f);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(flagB);
      s.WriteByte(0);
      s.WriteText("test");
    }));
    return c.Result > 0;
  };
  // Asks whether a delete would be allowed, without deleting. The reply is read in its fixed order
  // of message, flag and permission, and the start value 9 keeps a missing byte from looking like
  // a real answer.
  auto checkDelete = [&](TStandInTestClient& c, std::int32_t f, std::string& message) {
    EXPECT_TRUE(c.Request(25, vare, [&](TFieldStream& s) {
      s.WriteInt32(f);
      s.WriteText("");
    }));
    std::uint8_t flag = 9, may = 9;
    c.Reply().ReadText(message);
    c.Reply().ReadByte(flag);
    c.Reply().ReadByte(may);
    return may == 1;
  };
  std::string message;
  EXPECT_FALSE(checkDelete(*clerk, fp, message));
  EXPECT_EQ(message, "You need level 5 to delete data");
  EXPECT_FALSE(del(*clerk, fp, 0));
  // A record the clerk numbered on opening a form may be dropped again.
  std::string own = NewRecord(1972);
  ASSERT_TRUE(clerk->Write(vare, own, 0));
  EXPECT_FALSE(del(*clerk, HeaderOf(own).RecNo, 0));
  EXPECT_TRUE(del(*clerk, HeaderOf(own).RecNo, 1));

  // Unlocking another connection's lock.
  std::string locked;
  // Taking a lock does not need the level that deleting needs, so the clerk can stand in the
  // administrator's way here.
  ASSERT_TRUE(clerk->Read(vare, fp, 1, locked, 1972));
  ASSERT_TRUE(HeaderOf(locked).Flags & 0x02);
  EXPECT_TRUE(checkDelete(*clerk, fp, message) == false);
  EXPECT_FALSE(checkDelete(*admin, fp, message));
  EXPECT_EQ(message, "The record is locked by another user");
  EXPECT_FALSE(del(*admin, fp, 0)) << "locked by another connection";
  // The administrator may break a lock held by another connection, while the clerk's attempt on
  // the administrator's lock further down gives 0.
  ASSERT_TRUE(admin->Request(15, vare, [&](TFieldStream& s) { s.WriteInt32(fp); }));
  EXPECT_EQ(admin->Result, 1);
  ASSERT_TRUE(clerk->Read(vare, fp, 1, locked, 1972));
  // The clerk holds the lock again, so this read does not get it. The same read after the clerk
  // has let go does, and that lock is the one the clerk then fails to release.
  ASSERT_TRUE(admin->Read(vare, fp, 1, rec, 1972));
  ASSERT_TRUE(clerk->Request(15, vare, [&](TFieldStream& s) { s.WriteInt32(fp); }));
  EXPECT_EQ(clerk->Result, 1) << "the clerk releases his own lock";
  ASSERT_TRUE(admin->Read(vare, fp, 1, rec, 1972));
  ASSERT_TRUE(clerk->Request(15, vare, [&](TFieldStream& s) { s.WriteInt32(fp); }));
  EXPECT_EQ(clerk->Result, 0) << "but not the administrator's";

  // The administrator's own lock from the read above does not prevent the delete.
  EXPECT_TRUE(checkDelete(*admin, fp, message));
  EXPECT_TRUE(del(*admin, fp, 0));
  EXPECT_FALSE(del(*admin, fp, 0)) << "already deleted";
  // A deleted record is still read, as deleted.
  std::string gone;
  ASSERT_TRUE(admin->Read(vare, fp, 0, gone, 1972));
  // Both the active bit and the lock bit must be clear, so deleting also ends the administrator's
  // lock.
  EXPECT_EQ(HeaderOf(gone).Flags & 0x03, 0);

  // The system id and record id (request 46).
  ASSERT_TRUE(admin->Request(46, vare, [&](TFieldStream& s) { s.WriteInt32(fp); }));
  std::int32_t sys = 0, id = 0;
  ASSERT_TRUE(admin->Reply().ReadInt32(sys));
  ASSERT_TRUE(admin->Reply().ReadInt32(id));
  EXPECT_EQ(sys, 1);
  EXPECT_EQ(id, fp);
  ASSERT_TRUE(admin->Request(46, vare, [&](TFieldStream& s) { s.WriteInt32(777); }));
  // For a record that does not exist the reply is empty, with no zeros in place of the ids.
  EXPECT_EQ(admin->Reply().Remaining(), 0);

  // Users: nobody deletes himself or a user above him.
  const std::int32_t users = admin->TableNo("USER");
  clerk->TableNo("USER");
  // Record 1 of the user table is the administrator making this request, so even level 11 does not
  // help.
  ASSERT_TRUE(admin->Request(14, users, [&](TFieldStream& s) {
    s.WriteInt32(1); s.WriteInt32(3); s.WriteByte(0); s.WriteByte(0); s.WriteByte(1); s.WriteText("");
  }));
  EXPECT_EQ(admin->Result, 0);
}

TEST_F(StandInServerTest, ListsHaveTheListReplyForm) {
  AddUser("clerk", "clerkpw1", 3);
  auto c = Client();
  const std::int32_t users = c->TableNo("USER");
  // Sends a list request for view 1 of a table and reads the reply. The fields must be written in
  // exactly this order, as the stream carries no names. The mask chooses between active and
  // deleted records.
  auto list = [&](std::int32_t table, std::int16_t viewType, std::int32_t mask,
                  const std::string& filter) {
    TListReply l;
    EXPECT_TRUE(c->Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(viewType);
      s.WriteInt16(1);
      s.WriteInt32(mask);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText(filter);
    }));
    EXPECT_TRUE(l.Read(c->Reply()));
    return l;
  };
  TListReply l = list(users, 1, 1, "");
  EXPECT_EQ(c->Result, 1);
  EXPECT_EQ(l.Flags, "00");
  EXPECT_EQ(l.Header,
            "T\r\nAS0612¦Kode¦Code¦¦\r\nAS1030¦Navn¦Name¦Namn¦¦\r\nJS0305¦Nivå¦Level¦¦\r\n"
            "AS0610¦Avdeling¦Department¦¦\r\nAS1025¦E-post¦E-mail¦¦\r\nJS0407¦Nr¦No¦¦\r\n"
            "DF10¦Endret¦Changed¦¦\r\nAS0616¦Endret av¦Changed by¦¦");
  ASSERT_EQ(l.Lines.size(), 2u);
  const std::string today = DateText(true, true, static_cast<double>(DayNumberToday()));
  // The columns follow the header: a blank text mark, code, name, level 11, empty department and
  // e-mail, number 1, date and the name of the last writer. The empty columns keep their
  // separators, which gives the three '\r' in a row.
  EXPECT_EQ(l.Lines[0].Text, " \radmin\rAdministrator Account\r11\r\r\r1\r" + today +
                                 "\rAdministrator Ac");
  EXPECT_EQ(l.Lines[0].Fp, 1);
  EXPECT_EQ(l.Lines[0].LineFlags, 0);
  EXPECT_EQ(l.Lines[0].Tag, 0);
  EXPECT_EQ(l.Lines[1].Fp, 2);

  // A search (view type 3) names its field first; other filters match as
  // they stand.
  EXPECT_EQ(list(users, ListView::Search, 1, "1|CLERK").Lines.size(), 1u);
  EXPECT_EQ(list(users, 1, 1, "user clerk").Lines.size(), 1u);
  EXPECT_EQ(list(users, 1, 1, "nobody").Lines.size(), 0u);
  EXPECT_EQ(list(users, 1, 1, "|||").Lines.size(), 2u);

  // The header (12), one line (13) and the lines of some records (19).
  ASSERT_TRUE(c->Request(12, users, [](TFieldStream& s) { s.WriteInt16(0); }));
  std::string header;
  ASSERT_TRUE(c->Reply().ReadText(header));
  EXPECT_EQ(header, l.Header);
  ASSERT_TRUE(c->Request(13, users, [](TFieldStream& s) { s.WriteInt16(1); s.WriteInt32(2); }));
  std::string line;
  ASSERT_TRUE(c->Reply().ReadText(line));
  EXPECT_EQ(line, l.Lines[1].Text);
  ASSERT_TRUE(c->Request(13, users, [](TFieldStream& s) { s.WriteInt16(1); s.WriteInt32(9); }));
  EXPECT_EQ(c->Result, 0);
  // Asks for records 2, 77 and 1. The lines come back in the order asked for, and 77, which does
  // not exist, is left out without failing the request.
  ASSERT_TRUE(c->Request(19, users, [](TFieldStream& s) {
    s.WriteInt16(1); s.WriteInt32(2); s.WriteInt32(77); s.WriteInt32(1);
  }));
  TListReply r;
  ASSERT_TRUE(r.Read(c->Reply()));
  EXPECT_EQ(r.Header, l.Header);
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(r.Lines[0].Fp, 2);
  EXPECT_EQ(r.Lines[1].Fp, 1);
  EXPECT_EQ(r.Lines[1].Text, l.Lines[0].Text);

  // Deleted records only when the mask asks for them (a table whose lists
  // are the standard list).
  const std::int32_t vare = c->TableNo("PostOperation");
  std::string a = NewRecord(CatalogRecordSize("PostOperation")), b = NewRecord(CatalogRecordSize("PostOperation"));
  ASSERT_TRUE(c->Write(vare, a, 1));
  ASSERT_TRUE(c->Write(vare, b, 1));
  ASSERT_TRUE(c->Request(14, vare, [&](TFieldStream& s) {
    s.WriteInt32(1); s.WriteInt32(3); s.WriteByte(0); s.WriteByte(0); s.WriteByte(1); s.WriteText("");
  }));
  // Record 1 is deleted and record 2 is active. Mask bit 1 takes active records and bit 2 deleted
  // ones, so 3 gives both, and 0 still gives the active one.
  EXPECT_EQ(list(vare, 1, 0, "").Lines.size(), 1u) << "mask 0 is taken as 1";
  EXPECT_EQ(list(vare, 1, 2, "").Lines.size(), 1u);
  EXPECT_EQ(list(vare, 1, 2, "").Lines[0].Fp, 1);
  EXPECT_EQ(list(vare, 1, 3, "").Lines.size(), 2u);

  // A list of a table the server does not have is refused in the list form.
  ASSERT_TRUE(c->Request(3, 999, [](TFieldStream& s) { s.WriteInt16(1); }));
  EXPECT_EQ(c->Result, 0);
  TListReply none;
  EXPECT_TRUE(none.Read(c->Reply()));
  EXPECT_TRUE(none.Lines.empty());

  // Save (53) gives the record and its line in the view.
  std::string rec = NewRecord(CatalogRecordSize("PostOperation"));
  // The reply holds the stored record first and then its line, so they must be read in that order.
  // The new record gets number 3, as the deleted record 1 does not free its number.
  ASSERT_TRUE(c->Request(53, vare, [&](TFieldStream& s) {
    s.WriteInt32(3);
    s.WriteInt32(1);
    s.WriteBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
  }));
  EXPECT_EQ(c->Result, 1);
  ASSERT_TRUE(c->Reply().ReadBlock(rec.data(), CatalogRecordSize("PostOperation")));
  ASSERT_TRUE(c->Reply().ReadText(line));
  EXPECT_EQ(HeaderOf(rec).RecNo, 3);
  EXPECT_EQ(line, " \r3\r" + today + "\rAdministrator Ac");
}

TEST_F(StandInServerTest, AttachedTextsBelongToTheirRecord) {
  auto c = Client();
  const std::int32_t medlem = c->TableNo("Medlem");
  const std::int32_t textKey = medlem;  // each table's text key is its number
  std::string owner = NewRecord(3390);
  ASSERT_TRUE(c->Write(medlem, owner, 1));
  const std::int32_t fp = HeaderOf(owner).RecNo;

  auto hasText = [&]() {
    // Returns the number of the text attached to the owner record, or 0 when it has none.
    EXPECT_TRUE(c->Request(40, 0, [&](TFieldStream& s) {
      s.WriteInt16(static_cast<std::int16_t>(textKey));
      s.WriteInt32(fp);
    }));
    std::int32_t textFp = -1;
    EXPECT_TRUE(c->Reply().ReadInt32(textFp));
    return c->Result > 0 ? textFp : 0;
  };
  auto readText = [&](std::int16_t mode) {
    // Mode 1 also takes the text's lock, as the flag check further down shows, while mode 0 is
    // used just to look. The buffer is sized from what the reply holds, so the size can be tested
    // too.
    EXPECT_TRUE(c->Request(42, 0, [&](TFieldStream& s) {
      s.WriteInt16(static_cast<std::int16_t>(textKey));
      s.WriteInt32(fp);
      s.WriteInt16(mode);
    }));
    std::string rec(static_cast<std::size_t>(c->Reply().Remaining()), '\0');
    c->Reply().ReadBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
    return rec;
  };
  // Sends a 49-byte header followed by the text and a closing zero byte. The resize cuts off the
  // old text when a whole text record is passed in. The header that comes back is returned, or an
  // empty string when the server refuses.
  auto writeText = [&](std::string header, const std::string& text) {
    header.resize(49);
    header += Utf8ToCp1252(text);  // texts travel as Windows-1252 bytes
    header += '\0';
    EXPECT_TRUE(c->Request(41, 0, [&](TFieldStream& s) {
      s.WriteBlock(header.data(), static_cast<std::int64_t>(header.size()));
    }));
    std::string back(49, '\0');
    if (!c->Reply().ReadBlock(back.data(), 49)) back.clear();
    return back;
  };

  EXPECT_EQ(hasText(), 0);
  std::string rec = readText(1);
  // A record without a text still gets a full blank one with number 0: 49 bytes of header and
  // 2,048 of text. Its header is what the first write sends back.
  ASSERT_EQ(rec.size(), 2097u);
  EXPECT_EQ(HeaderOf(rec).RecNo, 0);
  std::string back = writeText(rec, "Første linje\r\nandre");
  const std::int32_t textFp = HeaderOf(back).RecNo;
  EXPECT_GT(textFp, 0);
  EXPECT_EQ(hasText(), textFp);
  rec = readText(1);
  EXPECT_EQ(HeaderOf(rec).RecNo, textFp);
  EXPECT_EQ(HeaderOf(rec).Flags & 0x02, 0x02);
  EXPECT_EQ(std::string(rec.data() + 49), "F\xF8rste linje\r\nandre");  // Windows-1252

  // The overview marks the record in its "T" column.
  ASSERT_TRUE(c->Request(13, medlem, [&](TFieldStream& s) { s.WriteInt16(1); s.WriteInt32(fp); }));
  std::string line;
  ASSERT_TRUE(c->Reply().ReadText(line));
  EXPECT_EQ(line.substr(0, 2), "*\r");

  // Another connection cannot write a text this one holds.
  auto other = Client();
  // The copied header carries the lock bit the first client received, but the lock belongs to that
  // connection, so the bit gives the other client no right to write.
  std::string h2 = rec.substr(0, 49) + "x";
  h2 += '\0';
  ASSERT_TRUE(other->Request(41, 0, [&](TFieldStream& s) {
    s.WriteBlock(h2.data(), static_cast<std::int64_t>(h2.size()));
  }));
  EXPECT_EQ(other->Result, 0);

  // A text longer than the record keeps its first 2,047 bytes.
  back = writeText(rec, std::string(3000, 'a'));
  rec = readText(0);
  // Of the 3,000 bytes sent 2,047 remain, because the last of the 2,048 is needed for the closing
  // zero.
  EXPECT_EQ(std::string(rec.data() + 49).size(), 2047u);

  // An empty text deletes it.
  writeText(rec, "");
  EXPECT_EQ(hasText(), 0);
  EXPECT_EQ(HeaderOf(readText(0)).RecNo, 0);

  // A text for a record that does not exist is refused.
  std::string stray(49, '\0');
  auto sh = HeaderOf(stray);
  // LinkKey1 names the owner record and LinkKey2 the table's text key. The table exists but record
  // 999 does not, so the text would belong to nothing.
  sh.LinkKey1 = 999;
  sh.LinkKey2 = textKey;
  WriteRecordHeader(stray, sh);
  EXPECT_TRUE(writeText(stray, "x").empty());
  EXPECT_EQ(c->Result, 0);
}

}  // namespace

namespace {

TEST(StandInRestart, KeepsTablesRecordsAndUsersAcrossARestart) {
  testsupport::StandIn server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1"));
  std::int32_t palle = 0;
  {
    // The client lives in its own block so that its connection is closed before the server stops.
    TStandInTestClient c(server.Port());
    ASSERT_TRUE(c.Login("admin", "secret1"));
    palle = c.TableNo("Palle");
    std::string rec = NewRecord(1112);
    rec[500] = 'p';
    ASSERT_TRUE(c.Write(palle, rec, 1));
  }
  server.Stop();
  // Starting on the same data folder is what makes this a restart. The administrator is not
  // created again, so the login below works only if the user was kept.
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  TStandInTestClient c(server.Port());
  ASSERT_TRUE(c.Login("admin", "secret1"));
  // The table must keep its number, since clients address records by table number and record
  // number.
  EXPECT_EQ(c.TableNo("Palle"), palle);
  std::string rec;
  ASSERT_TRUE(c.Read(palle, 1, 0, rec, 1112));
  EXPECT_EQ(rec[500], 'p');
}

}  // namespace
