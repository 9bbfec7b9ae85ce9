#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/TableCatalog.h"
#include "standin/tests/StandInFixture.h"

namespace {

TEST_F(StandInServerTest, RefusesEveryFunctionItDoesNotKnowClearly) {
  auto c = Client();
  TStandInTestClient::TQuery q;
  q.I1 = 5;
  q.S1 = "in";
  // The query object carries the inputs out and the answers back, so the 5 and "in" set above must
  // have been replaced by 0 and the refusal text.
  ASSERT_TRUE(c->Query(c->TableNo("Levering"), 2099, q));
  EXPECT_EQ(c->Result, 0);
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(q.S1, "Function 2099 is not available on this server");

  // The buffer query gives the caller's buffer back unchanged.
  std::string buffer(15761, 'b');
  // The fields go out in a fixed order: function code, I1, I2, text, buffer size, then the buffer
  // itself. The reply is read below in the same order without the function code, and each read
  // starts where the one before it ended.
  ASSERT_TRUE(c->Request(59, 0, [&](TFieldStream& s) {
    s.WriteInt16(2099);
    s.WriteInt32(1);
    s.WriteInt32(2);
    s.WriteText("");
    s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
    s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
  }));
  EXPECT_EQ(c->Result, 0);
  std::int32_t i1 = -1, i2 = -1, size = 0;
  std::string text;
  ASSERT_TRUE(c->Reply().ReadInt32(i1));
  ASSERT_TRUE(c->Reply().ReadInt32(i2));
  ASSERT_TRUE(c->Reply().ReadText(text));
  ASSERT_TRUE(c->Reply().ReadInt32(size));
  EXPECT_EQ(text, "Function 2099 is not available on this server");
  EXPECT_EQ(size, 15761);
  std::string back(15761, '\0');
  ASSERT_TRUE(c->Reply().ReadBlock(back.data(), 15761));
  EXPECT_EQ(back, buffer);

  // Requests the server does not answer: result 0, the connection goes on.
  ASSERT_TRUE(c->Request(29, 0, [](TFieldStream& s) { s.WriteInt32(1); }));
  EXPECT_EQ(c->Result, 0);
  ASSERT_TRUE(c->Request(12345, 0, nullptr));
  EXPECT_EQ(c->Result, 0);
  // A result of 1 here, on the same connection, shows that the two unanswered requests above did
  // not put the stream out of step.
  ASSERT_TRUE(c->Request(99, 0, nullptr));
  EXPECT_EQ(c->Result, 1);
}

// One call of a server function and what its answer must be: the login it
// runs under, the table (blank: table 0), the function code, the inputs and
// the expected outputs. A buffer query (request 59) sends I1, I2, S1 as its
// text and a zero buffer of BufferSize bytes.
struct TFunctionCase {
  std::string What;
  std::string Login = "admin";
  std::string Table;
  std::int16_t Function = 0;
  TStandInTestClient::TQuery In;
  // Zero selects the ordinary query; other sizes select request 59, whose reply has no S2, so an
  // expected S2 would there be compared with the input.
  std::size_t BufferSize = 0;
  // What must be done before the call; the inputs known only then.
  std::function<void()> Before;
  std::function<void(TStandInTestClient::TQuery&)> Inputs;
  // An expectation left unset is not checked. A value of 0 or an empty text is set, and therefore
  // is checked.
  std::optional<std::int32_t> Result;
  std::optional<std::int32_t> I1, I2;
  std::optional<std::string> S1, S2;
  // Each part must occur somewhere in S1; their order is not tested.
  std::vector<std::string> S1Has;
  // Further checks of the answer (and what later cases need of it).
  std::function<void(const TStandInTestClient::TQuery&)> After;
  std::function<void(const std::string& Buffer)> AfterBuffer;
};

// Runs one case in a fixed order: Before, table lookup, Inputs, the call, the expected values,
// then After and AfterBuffer. A failed ASSERT returns from this function alone, so the hooks of
// that case are skipped while the caller's loop goes on with the next case.
void RunFunctionCase(const TFunctionCase& k,
                     const std::map<std::string, TStandInTestClient*>& Logins) {
  SCOPED_TRACE(k.What + " (function " + std::to_string(k.Function) + ")");
  // A login missing from the map makes at() throw instead of quietly adding a null client.
  TStandInTestClient& c = *Logins.at(k.Login);
  if (k.Before) k.Before();
  const std::int32_t table = k.Table.empty() ? 0 : c.TableNo(k.Table);
  // Works on a copy, because the answer overwrites the query and the case is const.
  TStandInTestClient::TQuery q = k.In;
  if (k.Inputs) k.Inputs(q);
  std::string buffer;
  if (k.BufferSize == 0) {
    ASSERT_TRUE(c.Query(table, k.Function, q));
  } else {
    buffer.assign(k.BufferSize, '\0');
    ASSERT_TRUE(c.Request(59, table, [&](TFieldStream& s) {
      s.WriteInt16(k.Function);
      s.WriteInt32(q.I1);
      s.WriteInt32(q.I2);
      s.WriteText(q.S1);
      s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
      s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
    }));
    std::int32_t size = 0;
    ASSERT_TRUE(c.Reply().ReadInt32(q.I1));
    ASSERT_TRUE(c.Reply().ReadInt32(q.I2));
    ASSERT_TRUE(c.Reply().ReadText(q.S1));
    ASSERT_TRUE(c.Reply().ReadInt32(size));
    // Must come before the block is read: the buffer holds exactly BufferSize bytes, and a larger
    // size from the reply would write past its end.
    ASSERT_EQ(size, static_cast<std::int32_t>(k.BufferSize));
    ASSERT_TRUE(c.Reply().ReadBlock(buffer.data(), size));
  }
  // These conditions ask whether an expectation was given, not whether it is nonzero, so an
  // expected result of 0 is compared too.
  if (k.Result) EXPECT_EQ(c.Result, *k.Result);
  if (k.I1) EXPECT_EQ(q.I1, *k.I1);
  if (k.I2) EXPECT_EQ(q.I2, *k.I2);
  if (k.S1) EXPECT_EQ(q.S1, *k.S1);
  if (k.S2) EXPECT_EQ(q.S2, *k.S2);
  for (const std::string& part : k.S1Has) EXPECT_NE(q.S1.find(part), std::string::npos) << part;
  if (k.After) k.After(q);
  if (k.AfterBuffer) k.AfterBuffer(buffer);
}

TEST_F(StandInServerTest, AnswersTheServerFunctionsOfTheLink) {
  // A clerk who keeps the contact persons' settings ("Leverandører /
  // Kontaktpersoner").
  AddUser("clerk", "clerkpw1", 3, {20});
  auto admin = Client();
  auto clerk = Client("clerk", "clerkpw1");
  const std::map<std::string, TStandInTestClient*> logins = {{"admin", admin.get()},
                                                             {"clerk", clerk.get()}};
  const std::int32_t vare = admin->TableNo("Vare");
  // The number is not kept: the clerk's writes and reads below use the one the admin got, so both
  // connections must number the table alike.
  clerk->TableNo("Vare");
  const std::int32_t vareSize = CatalogRecordSize("Vare");
  const std::string denied = "Access denied: user level 8 required";
  // Filled in by the logged-in users case and read by the unlock case. Both hold it by reference,
  // so it has to outlive the list of cases.
  std::int32_t clerkId = 0;
  std::string a = NewRecord(static_cast<std::size_t>(vareSize));
  std::string b = NewRecord(static_cast<std::size_t>(vareSize));

  // Nothing is called while the list is filled. Adding a case in the middle, or moving one, can
  // change the locks and files that later cases expect.
  std::vector<TFunctionCase> cases;
  auto add = [&](TFunctionCase k) { cases.push_back(std::move(k)); };

  // Settings files kept on the server.
  {
    TFunctionCase k{"a clerk writes a settings file", "clerk", "", ServerFn::WriteServerConfig};
    k.In.S1 = "Person.cfg";
    k.In.S2 = "Def_1=Sjåfør\r\nDef_2=x\r\n";
    k.I1 = 1;
    add(k);
  }
  {
    TFunctionCase k{"the file is read back by any case of its name", "admin", "",
                    ServerFn::ReadServerConfig};
    // Differs in case from the name it was written under, while the check on disk below opens the
    // file by the name as first written.
    k.In.S1 = "PERSON.CFG";
    k.S2 = "Def_1=Sjåfør\r\nDef_2=x\r\n";
    k.I1 = 1;
    k.After = [&](const TStandInTestClient::TQuery&) {
      std::ifstream f(server.DataFolder() + "/CONFIG/Person.cfg", std::ios::binary);
      std::string onDisk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      // The literal is split after \xE5 because a hex escape takes in every hex digit that
      // follows, and the next letter, f, is one. After \xF8 no split is needed, as r is not a hex
      // digit.
      EXPECT_EQ(onDisk,
                "Def_1=Sj\xE5"
                "f\xF8r\r\nDef_2=x\r\n")
          << "kept in Windows-1252";
    };
    add(k);
  }
  // A step up to the parent folder, a subfolder, a drive prefix and no name at all. Each is tried
  // for writing, which must report 0, and for reading, which must give an empty text.
  for (const char* bad : {"..\\StandIn.cfg", "x/y.cfg", "C:boot.ini", ""}) {
    TFunctionCase w{std::string("no settings file written at \"") + bad + "\"", "admin", "",
                    ServerFn::WriteServerConfig};
    w.In.S1 = bad;
    w.In.S2 = "x";
    w.I1 = 0;
    add(w);
    TFunctionCase r{std::string("no settings file read at \"") + bad + "\"", "admin", "",
                    ServerFn::ReadServerConfig};
    r.In.S1 = bad;
    r.S2 = "";
    add(r);
  }
  {
    TFunctionCase k{"a missing settings file", "admin", "", ServerFn::ReadServerConfig};
    k.In.S1 = "Missing.cfg";
    k.I1 = 0;
    k.S2 = "";
    add(k);
  }

  // The administration functions need level 8.
  for (std::int16_t function : {ServerFn::LoggedInUsers, ServerFn::UnlockAll, ServerFn::UnlockUser,
                                ServerFn::SetDebugLevel, ServerFn::GetDebugLevel}) {
    TFunctionCase k{"a clerk is refused", "clerk", "", function};
    k.Result = 0;
    k.S1 = denied;
    add(k);
  }
  {
    TFunctionCase k{"the logged-in users", "admin", "", ServerFn::LoggedInUsers};
    // The admin's and the clerk's connections, both opened at the top of the test.
    k.I1 = 2;
    k.S2 = "Logged-in users";
    k.S1Has = {"ID=", "(clerk)"};
    // The clerk's id, as the logged-in users window reads it.
    k.After = [&](const TStandInTestClient::TQuery& q) {
      // Finds the second "ID=", so the clerk must be listed after the admin. If the first stands
      // at 0, the search goes on from 1, and at + 3 below skips the three characters of the mark.
      // With no mark at all, npos + 1 wraps to 0 and the search again gives npos, which the
      // assertion catches.
      const auto at = q.S1.find("ID=", q.S1.find("ID=") + 1);
      ASSERT_NE(at, std::string::npos);
      clerkId = std::stoi(q.S1.substr(at + 3));
    };
    add(k);
  }
  {
    TFunctionCase k{"the debug level is set", "admin", "", ServerFn::SetDebugLevel};
    // No answer is expected of the setting itself; the next case proves it by reading 3 back.
    k.In.I1 = 3;
    add(k);
    TFunctionCase g{"and read back", "admin", "", ServerFn::GetDebugLevel};
    g.I1 = 3;
    add(g);
  }

  // Unlocking a user's records and all records.
  {
    TFunctionCase k{"a user's locks are released", "admin", "", ServerFn::UnlockUser};
    // The two writes leave the clerk with two locks, which is the 2 expected in I2.
    k.Before = [&] {
      ASSERT_TRUE(clerk->Write(vare, a, 0));
      ASSERT_TRUE(clerk->Write(vare, b, 0));
    };
    // Has to be set when the case runs: while the list is being built, clerkId is still 0.
    k.Inputs = [&](TStandInTestClient::TQuery& q) { q.I1 = clerkId; };
    k.I2 = 2;
    // Takes one record on each connection, the admin's being one the clerk had held. These are the
    // two locks that the next case expects to release.
    k.After = [&](const TStandInTestClient::TQuery&) {
      ASSERT_TRUE(clerk->Read(vare, 1, 1, a, vareSize));
      ASSERT_TRUE(admin->Read(vare, 2, 1, b, vareSize));
    };
    add(k);
  }
  {
    TFunctionCase k{"every lock is released", "admin", "", ServerFn::UnlockAll};
    k.I1 = 2;
    add(k);
  }
  {
    TFunctionCase k{"the lock owner of an unlocked record", "admin", "Vare", TableFn::LockOwner};
    // Record 1 was taken by the clerk two cases earlier, so the zeros also confirm that the
    // release of every lock reached it.
    k.In.I1 = 1;
    k.I1 = 0;
    k.I2 = 0;
    add(k);
  }
  {
    TFunctionCase k{"a connection nobody uses", "admin", "", ServerFn::UserInfo};
    k.In.I1 = 12345;
    k.I1 = 0;
    add(k);
  }

  // Flush and the table information.
  {
    TFunctionCase k{"the table is flushed", "admin", "Vare", TableFn::Flush};
    k.I1 = 1;
    add(k);
  }
  {
    TFunctionCase k{"the table information block", "admin", "Vare", TableFn::TableInfo};
    k.BufferSize = sizeof(TTableInfoBlock);
    k.Result = 1;
    k.AfterBuffer = [&](const std::string& Buffer) {
      TTableInfoBlock info{};
      // Copied into a real block, since the bytes of a string cannot be relied on to be aligned
      // for the struct.
      std::memcpy(&info, Buffer.data(), sizeof info);
      EXPECT_EQ(info.Active, 2);
      EXPECT_EQ(info.RecordSize, vareSize);
    };
    add(k);
  }

  // The cases run one after another in the order they were added, on the same two connections.
  for (const TFunctionCase& k : cases) RunFunctionCase(k, logins);
}

// File blocks on the main link and the file service.
class StandInFiles : public StandInServerTest {
 protected:
  // Sends data in blocks of 32768 bytes and returns the last result: 1 when all were taken,
  // otherwise the first refusal. The helpers of this class use EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  std::int32_t Upload(TStandInTestClient& c, const std::string& path, const std::string& data,
                      double date) {
    std::int32_t result = 1;
    // 70000 bytes give blocks 0, 1 and 2 of 32768, 32768 and 4464 bytes. The test for block 0 lets
    // empty data through once, so an empty file is still created by one request of length 0.
    for (std::size_t block = 0; block * 32768 < data.size() || block == 0; ++block) {
      const std::string part = data.substr(block * 32768, 32768);
      EXPECT_TRUE(c.Request(64, 0, [&](TFieldStream& s) {
        s.WriteText(path);
        s.WriteInt32(static_cast<std::int32_t>(block));
        s.WriteDouble(date);
        s.WriteInt32(static_cast<std::int32_t>(part.size()));
        s.WriteBlock(part.data(), static_cast<std::int64_t>(part.size()));
      }, true));
      result = c.Result;
      if (result != 1) break;
    }
    return result;
  }
  std::int32_t Info(TStandInTestClient& c, const std::string& path, std::int64_t& size,
                    std::int32_t& blocks, double& date) {
    EXPECT_TRUE(c.Request(65, 0, [&](TFieldStream& s) { s.WriteText(path); }));
    // Preset so that values from an earlier call cannot pass for this answer; the reads below are
    // not checked themselves.
    size = -1;
    blocks = -1;
    date = -1;
    c.Reply().ReadInt64(size);
    c.Reply().ReadInt32(blocks);
    c.Reply().ReadDouble(date);
    return c.Result;
  }
  // Asks for one block per request and stops at the first that is empty or cannot be read,
  // returning what it has so far. A caller notices a shortfall by comparing the data, or by the
  // client's Result, which stays that of the last request.
  std::string Download(TStandInTestClient& c, const std::string& path, std::int32_t blocks) {
    std::string out;
    for (std::int32_t b = 0; b < blocks; ++b) {
      EXPECT_TRUE(c.Request(66, 0, [&](TFieldStream& s) {
        s.WriteText(path);
        s.WriteInt32(b);
        s.WriteInt32(1);
      }, true));
      std::int32_t length = 0;
      c.Reply().ReadInt32(length);
      // A negative length would become a huge size in the cast, and the string is made before the
      // length is tested.
      std::string block(static_cast<std::size_t>(std::max(length, 0)), '\0');
      if (length <= 0 || !c.Reply().ReadBlock(block.data(), length)) break;
      out += block;
    }
    return out;
  }
};

TEST_F(StandInFiles, UploadsAndDownloadsInBlocksOnBothServices) {
  std::string data(70000, '\0');
  // The pattern repeats every 251 bytes, which does not divide the block size. Blocks 0, 1 and 2
  // therefore start with the values 0, 138 and 25, and a swapped or repeated block shows up in the
  // comparison.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  const double date = 45000.5;  // a moment in 2023, local time
  for (const bool fileService : {false, true}) {
    TStandInTestClient c(fileService ? server.FilePort() : server.Port());
    ASSERT_TRUE(c.Login("admin", "secret1", 2, fileService ? "Replicate" : "Login|test"));
    const std::string path = fileService ? "REPLICATE\\IN\\restore.xml" : "TMP\\up.bin";
    ASSERT_EQ(Upload(c, path, data, date), 1);
    std::int64_t size = 0;
    std::int32_t blocks = 0;
    double got = 0;
    ASSERT_EQ(Info(c, path, size, blocks, got), 1);
    EXPECT_EQ(size, 70000);
    EXPECT_EQ(blocks, 3);
    // Dates count in days, so this allows a difference of one second.
    EXPECT_NEAR(got, date, 1.0 / 86400);
    EXPECT_EQ(Download(c, path, blocks), data);
    EXPECT_EQ(Info(c, "TMP\\none.bin", size, blocks, got), 0);
  }
  // An empty file: no blocks.
  TStandInTestClient c(server.Port());
  ASSERT_TRUE(c.Login("admin", "secret1"));
  ASSERT_EQ(Upload(c, "TMP\\empty.txt", "", date), 1);
  std::int64_t size = 0;
  std::int32_t blocks = -1;
  double got = 0;
  EXPECT_EQ(Info(c, "TMP\\empty.txt", size, blocks, got), 1);
  EXPECT_EQ(blocks, 0);
  // A block that would leave a gap, or a file that is a folder, is refused
  // with a negative result: to an upload a zero result means "taken".
  ASSERT_TRUE(c.Request(64, 0, [&](TFieldStream& s) {
    s.WriteText("TMP\\gap.bin");
    // None of blocks 0 to 4 has been sent for this file, so the block would start at byte 163840
    // with nothing before it.
    s.WriteInt32(5);
    s.WriteDouble(date);
    s.WriteInt32(1);
    s.WriteByte(1);
  }));
  EXPECT_EQ(c.Result, -1);
  // TMP is a folder by now, because the uploads above put files in it.
  EXPECT_EQ(Upload(c, "TMP", "x", date), -1);
}

TEST_F(StandInFiles, TheFileServiceListsMovesAndDeletesInsideTheDataFolder) {
  TStandInTestClient c(server.FilePort());
  ASSERT_TRUE(c.Login("admin", "secret1", 2, "Replicate"));
  // Nine bytes, the size that the listing below must show.
  ASSERT_EQ(Upload(c, "EDI\\2024\\out\\a.edi", "UNA:+.? '", 45000), 1);
  ASSERT_EQ(Upload(c, "EDI\\2024\\out\\b.txt", "x", 45000), 1);

  ASSERT_TRUE(c.Request(72, 0, [](TFieldStream& s) {
    // Asked for in another case than it was created in, so the lookup of folders must ignore case.
    // The pattern below keeps b.txt out of the answer.
    s.WriteText("EDI\\2024\\OUT\\");
    s.WriteText("*.edi");
  }));
  EXPECT_EQ(c.Result, 1);
  std::string listing;
  ASSERT_TRUE(c.Reply().ReadLongText(listing));
  // A heading line comes first, then one line per file with name, size and date parted by tabs,
  // each ending in CR LF.
  EXPECT_EQ(listing, "AS2040¦Filnavn¦FileName¦¦\tJS0612¦Størrelse¦Size¦¦\tDF16¦Dato¦Date¦¦\r\n"
                     "a.edi\t9\t" + DateTimeText(true, 45000) + "\r\n");
  // The server's own files are not listed at the top.
  ASSERT_TRUE(c.Request(72, 0, [](TFieldStream& s) {
    s.WriteText("\\");
    s.WriteText("*.*");
  }));
  ASSERT_TRUE(c.Reply().ReadLongText(listing));
  EXPECT_EQ(listing.find("StandIn"), std::string::npos) << listing;

  auto exists = [&](const std::string& p) {
    EXPECT_TRUE(c.Request(75, 0, [&](TFieldStream& s) { s.WriteText(p); }, true));
    return c.Result;
  };
  EXPECT_EQ(exists("EDI\\2024\\out\\a.edi"), 1);
  EXPECT_EQ(exists("EDI\\2024\\out\\c.edi"), 0);
  // Move into "\UPLOADED\", as the upload window does.
  ASSERT_TRUE(c.Request(76, 0, [](TFieldStream& s) {
    s.WriteText("EDI\\2024\\out\\a.edi");
    // The leading backslash stands for the top of the data folder: the file is found below as
    // UPLOADED\a.edi.
    s.WriteText("\\UPLOADED\\a.edi");
    s.WriteByte(0);
  }, true));
  EXPECT_EQ(c.Result, 1);
  EXPECT_EQ(exists("UPLOADED\\a.edi"), 1);
  EXPECT_EQ(exists("EDI\\2024\\out\\a.edi"), 0);
  // No replacing unless asked.
  ASSERT_TRUE(c.Request(76, 0, [](TFieldStream& s) {
    // The target still holds the file moved above, so with a replace byte of 0 the move must
    // report 0.
    s.WriteText("EDI\\2024\\out\\b.txt");
    s.WriteText("UPLOADED\\a.edi");
    s.WriteByte(0);
  }, true));
  EXPECT_EQ(c.Result, 0);
  ASSERT_TRUE(c.Request(74, 0, [](TFieldStream& s) { s.WriteText("UPLOADED\\a.edi"); }, true));
  EXPECT_EQ(c.Result, 1);
  EXPECT_EQ(exists("UPLOADED\\a.edi"), 0);
  // Deleting what is already gone gives 0, not one of the negative codes.
  ASSERT_TRUE(c.Request(74, 0, [](TFieldStream& s) { s.WriteText("UPLOADED\\a.edi"); }, true));
  EXPECT_EQ(c.Result, 0);
}

TEST_F(StandInFiles, RefusesPathsThatLeaveTheDataFolder) {
  AddUser("clerk", "clerkpw1", 3);
  TStandInTestClient c(server.FilePort());
  ASSERT_TRUE(c.Login("clerk", "clerkpw1", 2, "Replicate"));
  TStandInTestClient m(server.Port());
  ASSERT_TRUE(m.Login("clerk", "clerkpw1"));
  struct TCase {
    const char* path;
    std::int32_t code;
  };
  // The code tells why a path is refused: -1 for an empty one, -4 for one that climbs out, -3 for
  // one naming a drive or host, -2 for the server's own files. TMP\..\..\x goes down one folder
  // and up two, so it ends one level above the data folder.
  const TCase cases[] = {
      {"", -1},
      {"..\\..\\etc\\passwd", -4},
      {"TMP\\..\\..\\x", -4},
      {"C:\\Windows\\system.ini", -3},
      {"\\\\host\\share\\x", -3},
      {"StandIn.sqlite", -2},
      {"\\StandIn.cfg", -2},
  };
  std::int64_t size = 0;
  std::int32_t blocks = 0;
  double date = 0;
  for (const auto& k : cases) {
    EXPECT_EQ(Info(c, k.path, size, blocks, date), k.code) << k.path;
    EXPECT_EQ(Info(m, k.path, size, blocks, date), k.code) << k.path;
    EXPECT_EQ(Upload(c, k.path, "x", 45000), k.code) << k.path;
    // One block is asked for so that a request is really sent; the next check reads the Result it
    // leaves on the client.
    EXPECT_TRUE(Download(m, k.path, 1).empty()) << k.path;
    EXPECT_EQ(m.Result, k.code) << k.path;
    ASSERT_TRUE(c.Request(74, 0, [&](TFieldStream& s) { s.WriteText(k.path); }, true));
    EXPECT_EQ(c.Result, k.code) << k.path;
    // TMP\a is not uploaded in this test, so getting the path's code shows that the target is
    // judged even when there is nothing to move.
    ASSERT_TRUE(c.Request(76, 0, [&](TFieldStream& s) {
      s.WriteText("TMP\\a");
      s.WriteText(k.path);
      s.WriteByte(1);
    }, true));
    EXPECT_EQ(c.Result, k.code) << k.path;
    ASSERT_TRUE(c.Request(72, 0, [&](TFieldStream& s) {
      s.WriteText(k.path);
      s.WriteText("*.*");
    }));
    // For a listing, the empty path is left without an expected code.
    if (k.code != -1) {
      EXPECT_EQ(c.Result, k.code) << k.path;
    }
  }
  // The program files of the clients are the administrator's.
  EXPECT_EQ(Upload(c, "UPGRADE\\Client.exe", "evil", 45000), -2);
  EXPECT_FALSE(std::filesystem::exists(server.DataFolder() + "/UPGRADE/Client.exe"));
  // Nothing was written outside.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(server.DataFolder()).parent_path() / "x"));
  // Before the login nothing is answered.
  TStandInTestClient anon(server.FilePort());
  // The request itself still gets a reply, with result 0 instead of a path code.
  EXPECT_EQ(Info(anon, "TMP\\x", size, blocks, date), 0);
}

}  // namespace
