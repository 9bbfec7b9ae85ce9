// The server keeps a built list reply and answers the next request of the
// same list with it while nothing the list was made from has changed. These
// tests change a table between two list requests in every way it can
// change (a new record, a changed one, a delete, a restore, an attached
// text, a write of another connection to the database file) and check that
// the second list shows the change, over a real loopback connection, with
// and without compression.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/net/FieldStream.h"
#include "records/products/VareRecord.h"
#include "records/shell/MyUser.h"
#include "standin/Network.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class StandInListCache : public ::testing::Test {
 protected:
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
    // The first administrator, then a session as it.
    {
      TStandInTestClient setup(listener->Port());
      ASSERT_TRUE(setup.Login("any", "thing"));
      std::string admin = UserRecordOf("admin", "secret1", 11, "Administrator");
      ASSERT_TRUE(setup.Write(setup.TableNo("USER"), admin, 1));
    }
    client = Client();
    logTable = client->TableNo("UserLog");
    vareTable = client->TableNo("Vare");
    ASSERT_GT(logTable, 0);
    ASSERT_GT(vareTable, 0);
  }

  void TearDown() override {
    client.reset();
    if (listener) listener->Stop();
    if (runner.joinable()) runner.join();
    if (server) server->Close();
  }

  std::unique_ptr<TStandInTestClient> Client() {
    auto c = std::make_unique<TStandInTestClient>(listener->Port());
    EXPECT_TRUE(c->Login("admin", "secret1")) << c->Message;
    c->Bind({"UserLog", "Vare", "TEXT"});
    return c;
  }

  static TListReply List(TStandInTestClient& c, std::int32_t table, std::int32_t mask,
                         bool compressed) {
    TListReply l;
    EXPECT_TRUE(c.Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(1);
      s.WriteInt16(1);
      s.WriteInt32(mask);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
    }, compressed));
    EXPECT_EQ(c.Result, 1);
    EXPECT_TRUE(l.Read(c.Reply()));
    return l;
  }

  // The text of the line of Fp in a list; "-" when the list has none.
  static std::string LineOf(const TListReply& l, std::int32_t fp) {
    for (const auto& line : l.Lines)
      if (line.Fp == fp) return line.Text;
    return "-";
  }

  // A user log record with this name (fp 0: a new one).
  static std::string LogRecord(std::int32_t fp, const std::string& name) {
    // Its list shows the name.
    TUserLogRecord r{};
    r.Header.Flags = kFlagActive;
    r.Header.RecNo = fp;
    r.UserName.set(name);
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
  }

  bool Delete(std::int32_t table, std::int32_t fp) {
    return client->Request(14, table, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && client->Result == 1;
  }

  // Attaches Text to record Fp of the Vare table (an empty text removes it).
  bool SetVareText(std::int32_t fp, const std::string& text) {
    std::string rec(kStandInHeaderSize + text.size() + 1, '\0');
    TStandInRecordHeader h = ReadRecordHeader(rec);
    h.Flags = kFlagActive;
    h.LinkKey1 = fp;
    h.LinkKey2 = vareTable;  // the table's text key is its number
    WriteRecordHeader(rec, h);
    std::memcpy(rec.data() + kStandInHeaderSize, text.data(), text.size());
    return client->Request(41, 0, [&](TFieldStream& s) {
             s.Write(rec.data(), static_cast<std::int64_t>(rec.size()));
           }) && client->Result == 1;
  }

  testsupport::TempWorkFolder work;
  std::unique_ptr<TStandInServer> server;
  std::unique_ptr<TStandInListener> listener;
  std::thread runner;
  std::unique_ptr<TStandInTestClient> client;
  std::int32_t logTable = 0;
  std::int32_t vareTable = 0;
};

}  // namespace

TEST_F(StandInListCache, AWriteADeleteAndARestoreShowInTheNextList) {
  std::string rec = LogRecord(0, "Åse Lien");
  ASSERT_TRUE(client->Write(logTable, rec, 1));
  const std::int32_t fp = HeaderOf(rec).RecNo;
  ASSERT_GT(fp, 0);

  for (const bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const std::string name = compressed ? "Kari Nordmann" : "Ola Bakke";
    const std::string renamed = compressed ? "Ola Bakke" : "Kari Nordmann";
    rec = LogRecord(fp, name);
    ASSERT_TRUE(client->Write(logTable, rec, 1));

    // Asked twice, the second answer is the kept one: the same.
    const TListReply first = List(*client, logTable, 1, compressed);
    ASSERT_NE(LineOf(first, fp).find(name), std::string::npos) << LineOf(first, fp);
    const TListReply again = List(*client, logTable, 1, compressed);
    ASSERT_EQ(again.Lines.size(), first.Lines.size());
    EXPECT_EQ(again.Header, first.Header);
    for (std::size_t i = 0; i < first.Lines.size(); ++i) {
      EXPECT_EQ(again.Lines[i].Fp, first.Lines[i].Fp);
      EXPECT_EQ(again.Lines[i].Text, first.Lines[i].Text);
    }

    // A changed record.
    rec = LogRecord(fp, renamed);
    ASSERT_TRUE(client->Write(logTable, rec, 1));
    const std::string changed = LineOf(List(*client, logTable, 1, compressed), fp);
    EXPECT_NE(changed.find(renamed), std::string::npos) << changed;
    EXPECT_EQ(changed.find(name), std::string::npos) << changed;

    // A new record.
    std::string added = LogRecord(0, "Lars Holm");
    ASSERT_TRUE(client->Write(logTable, added, 1));
    const std::int32_t addedFp = HeaderOf(added).RecNo;
    EXPECT_NE(LineOf(List(*client, logTable, 1, compressed), addedFp), "-");

    // A deleted record leaves the list of active records and shows in the
    // list of the others.
    ASSERT_EQ(LineOf(List(*client, logTable, 2, compressed), fp), "-");
    ASSERT_TRUE(Delete(logTable, fp));
    EXPECT_EQ(LineOf(List(*client, logTable, 1, compressed), fp), "-");
    EXPECT_NE(LineOf(List(*client, logTable, 2, compressed), fp), "-");

    // Written back, it is restored.
    rec = LogRecord(fp, "Per Øvrebø");
    ASSERT_TRUE(client->Write(logTable, rec, 1));
    const std::string restored = LineOf(List(*client, logTable, 1, compressed), fp);
    EXPECT_NE(restored.find("Per Øvrebø"), std::string::npos) << restored;
    EXPECT_EQ(LineOf(List(*client, logTable, 2, compressed), fp), "-");
  }
}

TEST_F(StandInListCache, TheTextMarkFollowsTheAttachedTexts) {
  std::string vare(VareRecordSize, '\0');
  vare[0] = static_cast<char>(kFlagActive);
  ASSERT_TRUE(client->Write(vareTable, vare, 1));
  const std::int32_t fp = HeaderOf(vare).RecNo;
  ASSERT_GT(fp, 0);

  EXPECT_EQ(LineOf(List(*client, vareTable, 1, true), fp).substr(0, 1), " ");
  ASSERT_TRUE(SetVareText(fp, "Frost i mai"));
  EXPECT_EQ(LineOf(List(*client, vareTable, 1, true), fp).substr(0, 1), "*");
  ASSERT_TRUE(SetVareText(fp, ""));
  EXPECT_EQ(LineOf(List(*client, vareTable, 1, true), fp).substr(0, 1), " ");
}

TEST_F(StandInListCache, ChangesOfOtherConnectionsShow) {
  const TListReply before = List(*client, logTable, 1, true);

  // Another client of the server writes.
  auto other = Client();
  std::string rec = LogRecord(0, "Ola Bakke");
  ASSERT_TRUE(other->Write(logTable, rec, 1));
  const std::int32_t fp = HeaderOf(rec).RecNo;
  EXPECT_NE(LineOf(List(*client, logTable, 1, true), fp).find("Ola Bakke"), std::string::npos);

  // A program of its own writes straight into the database file.
  std::string dbFile;
  for (const auto& entry : fs::directory_iterator(work.path() + "/data"))
    if (entry.path().extension() == ".sqlite") dbFile = entry.path().string();
  ASSERT_FALSE(dbFile.empty());
  {
    TStandInStore store;
    std::string error;
    ASSERT_TRUE(store.Open(dbFile, error)) << error;
    ASSERT_TRUE(store.PutRecord(logTable, fp, LogRecord(fp, "Kari Nordmann")));
  }
  EXPECT_NE(LineOf(List(*client, logTable, 1, true), fp).find("Kari Nordmann"), std::string::npos);
}

TEST_F(StandInListCache, AnInProcessCallerGetsTheWholeBodyEveryTime) {
  const std::int32_t c = server->Connect(TServiceKind::Main, "127.0.0.1");
  TFieldStream login;
  login.WriteText("admin");
  login.WriteText("secret1");
  login.WriteInt16(2);
  login.WriteText("Login|test");
  login.WriteText("3.702");
  login.WriteInt32(1);
  login.WriteDouble(0);
  StreamHeader h;
  h.Command = 1;
  ASSERT_EQ(server->Handle(c, h, login.Bytes()).Result, 1);

  TFieldStream req;
  req.WriteInt16(1);
  req.WriteInt16(1);
  req.WriteInt32(1);
  req.WriteInt32(0);
  req.WriteInt32(0);
  req.WriteInt32(0);
  req.WriteText("");
  h.Command = 3;
  h.Table = logTable;
  const TReply first = server->Handle(c, h, req.Bytes());
  const TReply second = server->Handle(c, h, req.Bytes());
  ASSERT_EQ(first.Result, 1);
  ASSERT_EQ(second.Result, 1);
  EXPECT_FALSE(first.Shared);
  EXPECT_FALSE(second.Shared);
  EXPECT_GT(first.Body.size(), 4u);
  EXPECT_EQ(second.Body, first.Body);
  // The network layer's call hands the kept body out as it lies.
  const TReply shared = server->HandleShared(c, h, req.Bytes());
  ASSERT_TRUE(shared.Shared);
  EXPECT_TRUE(shared.Body.empty());
  EXPECT_EQ(shared.Shared->Bytes(), first.Body);
}
