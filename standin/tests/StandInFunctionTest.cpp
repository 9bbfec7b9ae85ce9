#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInFixture.h"

namespace {

TEST_F(StandInServerTest, RefusesEveryFunctionItDoesNotKnowClearly) {
  auto c = Client();
  TStandInTestClient::TQuery q;
  q.I1 = 5;
  q.S1 = "in";
  ASSERT_TRUE(c->Query(c->TableNo("Levering"), 2099, q));
  EXPECT_EQ(c->Result, 0);
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(q.S1, "Function 2099 is not available on this server");

  // The buffer query gives the caller's buffer back unchanged.
  std::string buffer(15761, 'b');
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
  ASSERT_TRUE(c->Request(99, 0, nullptr));
  EXPECT_EQ(c->Result, 1);
}

TEST_F(StandInServerTest, AnswersTheServerFunctionsOfTheLink) {
  AddUser("clerk", "clerkpw1", 3);
  auto admin = Client();
  auto clerk = Client("clerk", "clerkpw1");
  const std::int32_t vare = admin->TableNo("Vare");
  clerk->TableNo("Vare");

  // Settings files kept on the server (201, 202).
  TStandInTestClient::TQuery q;
  q.S1 = "Person.cfg";
  q.S2 = "Def_1=Sjåfør\r\nDef_2=x\r\n";
  ASSERT_TRUE(clerk->Query(0, 202, q));
  EXPECT_EQ(q.I1, 1);
  q = {};
  q.S1 = "PERSON.CFG";
  ASSERT_TRUE(admin->Query(0, 201, q));
  EXPECT_EQ(q.S2, "Def_1=Sjåfør\r\nDef_2=x\r\n");
  EXPECT_EQ(q.I1, 1);
  std::ifstream f(server.DataFolder() + "/CONFIG/Person.cfg", std::ios::binary);
  std::string onDisk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, "Def_1=Sj\xE5" "f\xF8r\r\nDef_2=x\r\n");
  for (const char* bad : {"..\\StandIn.cfg", "x/y.cfg", "C:boot.ini", ""}) {
    q = {};
    q.S1 = bad;
    q.S2 = "x";
    ASSERT_TRUE(admin->Query(0, 202, q));
    EXPECT_EQ(q.I1, 0) << bad;
    q = {};
    q.S1 = bad;
    ASSERT_TRUE(admin->Query(0, 201, q));
    EXPECT_TRUE(q.S2.empty()) << bad;
  }
  q = {};
  q.S1 = "Missing.cfg";
  ASSERT_TRUE(admin->Query(0, 201, q));
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(q.S2, "");

  // Administration functions need level 8.
  for (std::int16_t type : {100, 104, 106, 209, 210}) {
    q = {};
    ASSERT_TRUE(clerk->Query(0, type, q));
    EXPECT_EQ(clerk->Result, 0) << type;
    EXPECT_EQ(q.S1, "Access denied: user level 8 required") << type;
  }
  q = {};
  ASSERT_TRUE(admin->Query(0, 100, q));
  EXPECT_EQ(q.I1, 2);
  EXPECT_EQ(q.S2, "Logged-in users");
  EXPECT_NE(q.S1.find("ID="), std::string::npos);
  EXPECT_NE(q.S1.find("(clerk)"), std::string::npos);
  // The clerk's id, as the logged-in users window reads it.
  const auto at = q.S1.find("ID=", q.S1.find("ID=") + 1);
  const std::int32_t clerkId = std::stoi(q.S1.substr(at + 3));

  q = {};
  q.I1 = 3;
  ASSERT_TRUE(admin->Query(0, 209, q));
  q = {};
  ASSERT_TRUE(admin->Query(0, 210, q));
  EXPECT_EQ(q.I1, 3);

  // Unlocking a user (106) and all records (104).
  std::string a = NewRecord(1972), b = NewRecord(1972);
  ASSERT_TRUE(clerk->Write(vare, a, 0));
  ASSERT_TRUE(clerk->Write(vare, b, 0));
  q = {};
  q.I1 = clerkId;
  ASSERT_TRUE(admin->Query(0, 106, q));
  EXPECT_EQ(q.I2, 2);
  ASSERT_TRUE(clerk->Read(vare, 1, 1, a, 1972));
  ASSERT_TRUE(admin->Read(vare, 2, 1, b, 1972));
  q = {};
  ASSERT_TRUE(admin->Query(0, 104, q));
  EXPECT_EQ(q.I1, 2);
  q = {};
  q.I1 = 1;
  ASSERT_TRUE(admin->Query(vare, 1019, q));
  EXPECT_EQ(q.I1, 0);
  EXPECT_EQ(q.I2, 0);
  q = {};
  q.I1 = 12345;
  ASSERT_TRUE(admin->Query(0, 109, q));
  EXPECT_EQ(q.I1, 0);

  // Flush (1020) and the table information (1002).
  q = {};
  ASSERT_TRUE(admin->Query(vare, 1020, q));
  EXPECT_EQ(q.I1, 1);
  std::string info(231, '\0');
  ASSERT_TRUE(admin->Request(59, vare, [&](TFieldStream& s) {
    s.WriteInt16(1002);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
    s.WriteInt32(231);
    s.WriteBlock(info.data(), 231);
  }));
  EXPECT_EQ(admin->Result, 1);
  std::int32_t i = 0, size = 0;
  std::string text;
  admin->Reply().ReadInt32(i);
  admin->Reply().ReadInt32(i);
  admin->Reply().ReadText(text);
  ASSERT_TRUE(admin->Reply().ReadInt32(size));
  ASSERT_EQ(size, 231);
  ASSERT_TRUE(admin->Reply().ReadBlock(info.data(), 231));
  std::int32_t count = 0, recordSize = 0;
  std::memcpy(&count, info.data(), 4);
  std::memcpy(&recordSize, info.data() + 12, 4);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(recordSize, 1972);
}

// File blocks on the main link and the file service.
class StandInFiles : public StandInServerTest {
 protected:
  std::int32_t Upload(TStandInTestClient& c, const std::string& path, const std::string& data,
                      double date) {
    std::int32_t result = 1;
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
    size = -1;
    blocks = -1;
    date = -1;
    c.Reply().ReadInt64(size);
    c.Reply().ReadInt32(blocks);
    c.Reply().ReadDouble(date);
    return c.Result;
  }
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
      std::string block(static_cast<std::size_t>(std::max(length, 0)), '\0');
      if (length <= 0 || !c.Reply().ReadBlock(block.data(), length)) break;
      out += block;
    }
    return out;
  }
};

TEST_F(StandInFiles, UploadsAndDownloadsInBlocksOnBothServices) {
  std::string data(70000, '\0');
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
    s.WriteInt32(5);
    s.WriteDouble(date);
    s.WriteInt32(1);
    s.WriteByte(1);
  }));
  EXPECT_EQ(c.Result, -1);
  EXPECT_EQ(Upload(c, "TMP", "x", date), -1);
}

TEST_F(StandInFiles, TheFileServiceListsMovesAndDeletesInsideTheDataFolder) {
  TStandInTestClient c(server.FilePort());
  ASSERT_TRUE(c.Login("admin", "secret1", 2, "Replicate"));
  ASSERT_EQ(Upload(c, "EDI\\2024\\out\\a.edi", "UNA:+.? '", 45000), 1);
  ASSERT_EQ(Upload(c, "EDI\\2024\\out\\b.txt", "x", 45000), 1);

  ASSERT_TRUE(c.Request(72, 0, [](TFieldStream& s) {
    s.WriteText("EDI\\2024\\OUT\\");
    s.WriteText("*.edi");
  }));
  EXPECT_EQ(c.Result, 1);
  std::string listing;
  ASSERT_TRUE(c.Reply().ReadLongText(listing));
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
    s.WriteText("\\UPLOADED\\a.edi");
    s.WriteByte(0);
  }, true));
  EXPECT_EQ(c.Result, 1);
  EXPECT_EQ(exists("UPLOADED\\a.edi"), 1);
  EXPECT_EQ(exists("EDI\\2024\\out\\a.edi"), 0);
  // No replacing unless asked.
  ASSERT_TRUE(c.Request(76, 0, [](TFieldStream& s) {
    s.WriteText("EDI\\2024\\out\\b.txt");
    s.WriteText("UPLOADED\\a.edi");
    s.WriteByte(0);
  }, true));
  EXPECT_EQ(c.Result, 0);
  ASSERT_TRUE(c.Request(74, 0, [](TFieldStream& s) { s.WriteText("UPLOADED\\a.edi"); }, true));
  EXPECT_EQ(c.Result, 1);
  EXPECT_EQ(exists("UPLOADED\\a.edi"), 0);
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
    EXPECT_TRUE(Download(m, k.path, 1).empty()) << k.path;
    EXPECT_EQ(m.Result, k.code) << k.path;
    ASSERT_TRUE(c.Request(74, 0, [&](TFieldStream& s) { s.WriteText(k.path); }, true));
    EXPECT_EQ(c.Result, k.code) << k.path;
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
  EXPECT_EQ(Info(anon, "TMP\\x", size, blocks, date), 0);
}

}  // namespace
