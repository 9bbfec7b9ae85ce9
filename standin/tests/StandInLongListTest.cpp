// Lists of many records, filled straight into the server's store as the
// records of a long-running system lie there: records shorter than their
// table's size (read as if padded with zeros), texts in Windows-1252 with
// the separators of the list form inside, records not active, attached
// texts. Every line must be what the record's line request gives.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "standin/RecordHeader.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "standin/tests/StandInClient.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kTexts = 700;
constexpr std::int32_t kVarer = 300;

// A record of the text table as stored: the header, then the text and its
// NUL; every fifth one padded to its full size, every ninth one inactive.
std::string TextRecord(std::int32_t fp, std::int32_t tableSize) {
  const std::string text = (fp % 3 == 0 ? "Prøve\tÅkerø\r" : "Levering ") + std::to_string(fp * 7);
  const std::string wire = Utf8ToCp1252(text);
  std::string rec(kStandInHeaderSize + wire.size() + 1, '\0');
  TStandInRecordHeader h;
  std::memset(&h, 0, sizeof h);
  h.Flags = fp % 9 == 0 ? 0 : kFlagActive;
  h.RecNo = fp;
  h.LinkKey1 = 1000 + fp;
  h.LinkKey2 = -fp;
  h.ChangeDate = fp % 11 == 0 ? 0 : 45000 + fp % 37;
  h.ChangedBy.set(fp % 2 ? "Åse Lien" : "Per");
  std::memcpy(rec.data(), &h, sizeof h);
  std::memcpy(rec.data() + kStandInHeaderSize, wire.data(), wire.size());
  if (fp % 5 == 0) rec.resize(static_cast<std::size_t>(tableSize), '\0');
  return rec;
}

// The line the text table's view shows for that record.
std::string ExpectedTextLine(std::int32_t fp) {
  std::string text = (fp % 3 == 0 ? "Prøve Åkerø " : "Levering ") + std::to_string(fp * 7);
  const std::string date = fp % 11 == 0 ? "" : DateText(true, true, 45000 + fp % 37);
  return std::to_string(1000 + fp) + "\r" + std::to_string(-fp) + "\r" + text + "\r" +
         std::to_string(fp) + "\r" + date + "\r" + (fp % 2 ? "Åse Lien" : "Per");
}

class StandInLongList : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = work.path() + "/data";
    std::string error;
    {
      TStandInOptions options;
      options.DataFolder = folder;
      options.LogSink = [](const std::string&) {};
      TStandInServer made(options);
      ASSERT_TRUE(made.Open(error)) << error;
      textTable = made.TableNumber("TEXT");
      vareTable = made.TableNumber("Vare");
      made.Close();
    }
    std::string dbFile;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".sqlite") dbFile = entry.path().string();
    ASSERT_FALSE(dbFile.empty());
    TStandInStore store;
    ASSERT_TRUE(store.Open(dbFile, error)) << error;
    ASSERT_TRUE(store.Begin());
    for (std::int32_t fp = 1; fp <= kTexts; ++fp)
      ASSERT_TRUE(store.PutRecord(textTable, fp, TextRecord(fp, 2097)));
    for (std::int32_t fp = 1; fp <= kVarer; ++fp) {
      std::string rec(kStandInHeaderSize, '\0');
      rec[0] = static_cast<char>(kFlagActive);
      std::memcpy(rec.data() + offsetof(TStandInRecordHeader, RecNo), &fp, sizeof fp);
      ASSERT_TRUE(store.PutRecord(vareTable, fp, rec));
      // Each table's text key is its number.
      if (fp % 7 == 0) {
        ASSERT_TRUE(store.SetTextFp(vareTable, fp, 5000 + fp));
      }
    }
    ASSERT_TRUE(store.Commit());
    store.Close();
    ASSERT_TRUE(server.Start(folder)) << server.LastError();
    ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1")) << server.LastError();
    client = std::make_unique<TStandInTestClient>(server.Port());
    ASSERT_TRUE(client->Login("admin", "secret1")) << client->Message;
    client->Bind({"TEXT", "Vare"});
  }

  TListReply List(std::int32_t table, std::int32_t mask, const std::string& filter) {
    TListReply l;
    EXPECT_TRUE(client->Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(1);
      s.WriteInt16(1);
      s.WriteInt32(mask);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText(filter);
    }, true));
    EXPECT_EQ(client->Result, 1);
    EXPECT_TRUE(l.Read(client->Reply()));
    return l;
  }

  std::string Line(std::int32_t table, std::int32_t fp) {
    std::string line;
    EXPECT_TRUE(client->Request(13, table, [&](TFieldStream& s) {
      s.WriteInt16(1);
      s.WriteInt32(fp);
    }, true));
    EXPECT_TRUE(client->Reply().ReadText(line));
    return line;
  }

  testsupport::TempWorkFolder work;
  std::string folder;
  std::int32_t textTable = 0;
  std::int32_t vareTable = 0;
  testsupport::StandIn server;
  std::unique_ptr<TStandInTestClient> client;
};

}  // namespace

TEST_F(StandInLongList, EveryActiveRecordHasItsLineInOrder) {
  const TListReply all = List(textTable, 1, "");
  std::vector<std::int32_t> expected;
  for (std::int32_t fp = 1; fp <= kTexts; ++fp)
    if (fp % 9 != 0) expected.push_back(fp);
  ASSERT_EQ(all.Lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(all.Lines[i].Fp, expected[i]);
    ASSERT_EQ(all.Lines[i].Text, ExpectedTextLine(expected[i])) << expected[i];
    EXPECT_EQ(all.Lines[i].LineFlags, 0);
    EXPECT_EQ(all.Lines[i].Tag, 0);
  }
  // The line request gives the same lines, padded records and all.
  for (std::int32_t fp : {1, 5, 10, 33, 44, 699})
    EXPECT_EQ(Line(textTable, fp), ExpectedTextLine(fp)) << fp;

  // Records not active only when the mask asks for them; a filter keeps the
  // lines that hold all its words, whatever their case.
  const TListReply inactive = List(textTable, 2, "");
  ASSERT_EQ(inactive.Lines.size(), static_cast<std::size_t>(kTexts / 9));
  EXPECT_EQ(inactive.Lines[0].Fp, 9);
  EXPECT_EQ(inactive.Lines[0].Text, ExpectedTextLine(9));
  EXPECT_EQ(List(textTable, 3, "").Lines.size(), static_cast<std::size_t>(kTexts));
  const TListReply found = List(textTable, 1, "åkerø|prøve");
  std::size_t withWords = 0;
  for (std::int32_t fp : expected)
    if (fp % 3 == 0) ++withWords;
  ASSERT_EQ(found.Lines.size(), withWords);
  for (const auto& l : found.Lines) EXPECT_EQ(l.Fp % 3, 0);
}

TEST_F(StandInLongList, TheTextMarkShowsWhichRecordsHaveAText) {
  const TListReply l = List(vareTable, 1, "");
  ASSERT_EQ(l.Lines.size(), static_cast<std::size_t>(kVarer));
  for (const auto& line : l.Lines) {
    ASSERT_FALSE(line.Text.empty());
    EXPECT_EQ(line.Text[0], line.Fp % 7 == 0 ? '*' : ' ') << line.Fp;
    EXPECT_EQ(Line(vareTable, line.Fp).substr(0, 1), line.Text.substr(0, 1));
  }
}
