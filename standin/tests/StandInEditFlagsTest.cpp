// The flags of an edit (bit 2 "new record being edited", bit 3 "copy") in
// the stand-in server: never stored, whatever a write sends; cleared once
// from a data folder written while they were kept; and a record appended
// for its number and dropped before any save leaves nothing behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/StoredData.h"

namespace {

constexpr std::int32_t kDeliverySize = 2662;
constexpr std::int32_t kItemSize = 1972;

// Request 53 (the save of an edit form): the stored record comes back.
bool Save(TStandInTestClient& c, std::int32_t table, std::string& record) {
  if (!c.Request(53, table, [&](TFieldStream& s) {
        s.WriteInt32(3);
        s.WriteInt32(1);
        s.WriteBlock(record.data(), static_cast<std::int64_t>(record.size()));
      }) ||
      c.Result < 1)
    return false;
  return c.Reply().ReadBlock(record.data(), static_cast<std::int64_t>(record.size()));
}

// Request 14; whether the server deleted the record.
bool Delete(TStandInTestClient& c, std::int32_t table, std::int32_t fp, std::uint8_t flagB) {
  EXPECT_TRUE(c.Request(14, table, [&](TFieldStream& s) {
    s.WriteInt32(fp);
    s.WriteInt32(3);
    s.WriteByte(0);
    s.WriteByte(flagB);
    s.WriteByte(0);
    s.WriteText("");
  }));
  return c.Result > 0;
}

TEST_F(StandInServerTest, AStoredRecordIsNeitherNewNorACopy) {
  auto writer = Client();
  auto reader = Client();
  const std::int32_t lev = writer->TableNo("Levering");
  reader->TableNo("Levering");
  struct TCase {
    const char* Name;
    std::uint8_t Sent;
    int How;  // 0 write keeping the lock, 1 write ending the edit, 2 save
  } const cases[] = {
      {"new, appended for its number", 0x05, 0},
      {"new, saved", 0x05, 2},
      {"copy, appended for its number", 0x09, 0},
      {"new copy, written", 0x0D, 1},
      {"new copy sent without the active bit", 0x0C, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string rec = NewRecord(kDeliverySize);
    rec[0] = static_cast<char>(c.Sent);
    ASSERT_TRUE(c.How == 2 ? Save(*writer, lev, rec) : writer->Write(lev, rec, c.How == 0 ? 0 : 1));
    const std::int32_t fp = HeaderOf(rec).RecNo;
    ASSERT_GT(fp, 0);
    EXPECT_EQ(HeaderOf(rec).Flags, c.How == 0 ? 0x03 : 0x01) << "what the writer gets back";
    std::string seen;
    ASSERT_TRUE(reader->Read(lev, fp, 0, seen, kDeliverySize));
    EXPECT_EQ(HeaderOf(seen).Flags, 0x01) << "what is stored";

    // Stored again with the flags of an edit, it stays as it is: stored.
    if (c.How == 0) {
      ASSERT_TRUE(writer->Write(lev, rec, 1));
    }
    ASSERT_TRUE(reader->Read(lev, fp, 1, seen, kDeliverySize));
    seen[0] = static_cast<char>(c.Sent | 0x03);
    ASSERT_TRUE(Save(*reader, lev, seen));
    ASSERT_TRUE(writer->Read(lev, fp, 0, rec, kDeliverySize));
    EXPECT_EQ(HeaderOf(rec).Flags, 0x01);
  }
}

TEST_F(StandInServerTest, ARecordDroppedBeforeItsFirstSaveLeavesNothingBehind) {
  AddUser("clerk", "clerkpw1", 3);
  auto clerk = Client("clerk", "clerkpw1");
  auto admin = Client();
  const std::int32_t vare = clerk->TableNo("Vare");
  admin->TableNo("Vare");
  const std::int32_t textKey = vare;  // each table's text key is its number

  struct TCase {
    const char* Name;
    bool SavedFirst;
    bool WithText;
    bool Removed;
  } const cases[] = {
      {"appended for its number, dropped", false, false, true},
      {"appended, saved, then dropped", true, false, false},
      {"appended, a text attached, dropped", false, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string rec = NewRecord(kItemSize);
    rec[0] = 0x05;
    ASSERT_TRUE(clerk->Write(vare, rec, 0));
    const std::int32_t fp = HeaderOf(rec).RecNo;
    if (c.SavedFirst) {
      ASSERT_TRUE(clerk->Write(vare, rec, 1));
      std::string again;
      ASSERT_TRUE(clerk->Read(vare, fp, 1, again, kItemSize));
    }
    if (c.WithText) {
      std::string text(49, '\0');
      auto th = HeaderOf(text);
      th.Flags = 0x01;
      th.LinkKey1 = fp;
      th.LinkKey2 = textKey;
      WriteRecordHeader(text, th);
      text += "Merknad";
      text += '\0';
      ASSERT_TRUE(clerk->Request(41, 0, [&](TFieldStream& s) {
        s.WriteBlock(text.data(), static_cast<std::int64_t>(text.size()));
      }));
      ASSERT_EQ(clerk->Result, 1);
    }
    EXPECT_TRUE(Delete(*clerk, vare, fp, 1)) << "a user of level 3 drops his own new record";

    std::string seen;
    if (c.Removed) {
      EXPECT_FALSE(admin->Read(vare, fp, 0, seen, kItemSize)) << "no deleted record stays";
    } else {
      ASSERT_TRUE(admin->Read(vare, fp, 0, seen, kItemSize)) << "kept as deleted";
      EXPECT_EQ(HeaderOf(seen).Flags & 0x01, 0);
    }
    // The number is never given again.
    std::string next = NewRecord(kItemSize);
    ASSERT_TRUE(admin->Write(vare, next, 1));
    EXPECT_EQ(HeaderOf(next).RecNo, fp + 1);
  }
  EXPECT_NE(server.Log().find("Vare 1 removed by clerk"), std::string::npos) << server.Log();
}

TEST(StandInRestart, RecordsStoredWithTheFlagsOfAnEditAreClearedOnceWhenTheFolderOpens) {
  testsupport::StandIn server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1"));
  std::int32_t lev = 0;
  {
    TStandInTestClient c(server.Port());
    ASSERT_TRUE(c.Login("admin", "secret1"));
    lev = c.TableNo("Levering");
    for (int i = 0; i < 5; ++i) {
      std::string rec = NewRecord(kDeliverySize);
      ASSERT_TRUE(c.Write(lev, rec, 1));
    }
    ASSERT_TRUE(Delete(c, lev, 5, 0));
  }
  server.Stop();
  // Flags as written (stored) -> as read after the repair: only bits 2 and
  // 3 change.
  struct TCase {
    std::int32_t Fp;
    std::uint8_t Stored, Read;
  } const cases[] = {
      {1, 0x05, 0x01},  // new
      {2, 0x09, 0x01},  // copy
      {3, 0x4D, 0x41},  // new copy, and a bit of nobody's
      {4, 0x01, 0x01},  // as it should be
      {5, 0x04, 0x00},  // deleted, new
  };
  // As a folder written by a server that kept the flags holds them, with
  // no note that they were cleared.
  std::string error;
  for (const TCase& c : cases)
    ASSERT_TRUE(testsupport::SetStoredRecordFlags(server.DataFolder(), lev, c.Fp, c.Stored, error))
        << error;
  ASSERT_TRUE(testsupport::ForgetServerValue(server.DataFolder(), "EditFlagsCleared", error))
      << error;

  const std::string repaired = "4 stored records held the flags of an edit (new, copy): cleared";
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
    TStandInTestClient c(server.Port());
    ASSERT_TRUE(c.Login("admin", "secret1"));
    for (const TCase& k : cases) {
      std::string rec;
      ASSERT_TRUE(c.Read(lev, k.Fp, 0, rec, kDeliverySize));
      EXPECT_EQ(HeaderOf(rec).Flags, k.Read) << k.Fp;
    }
    const std::string log = server.Log();
    const std::size_t first = log.find(repaired);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(repaired, first + 1), std::string::npos) << "logged once";
    server.Stop();
  }
}

}  // namespace
