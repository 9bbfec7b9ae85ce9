// The stand-in's pallet-line clean-up on a real server: a trial run counts
// and names the lines whose pallet is gone and keeps them; a change run
// deletes them and counts them in I1; both need the database-administrator
// level.

#include <cstring>

#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/TestSupport.h"

namespace {

// Runs the pallet-line queries against stored records and checks both the answer and what is left
// in the table. Lines are linked to pallets by record number, so pallets are appended first and
// the lines are built with their numbers. Query tells only that the request was answered; whether
// the server agreed to do it is in Result, and the answer's count and text are in q.
class PalletFunctions : public StandInServerTest {
 protected:
  static std::int32_t Append(TStandInTestClient& c, std::int32_t table, std::string record) {
    EXPECT_TRUE(c.Write(table, record, 1));
    return HeaderOf(record).RecNo;
  }

  // Builds a line as a byte string and sets just its pallet link, through a struct copy since the
  // string itself is untyped.
  static std::string Line(std::int32_t palleFp) {
    std::string rec = NewRecord(PalleItemRecordSize);
    TPalleItemRecord item;
    std::memcpy(&item, rec.data(), sizeof item);
    item.PalleFp = palleFp;
    std::memcpy(rec.data(), &item, sizeof item);
    return rec;
  }

  // False both when the read fails and when the record's active bit is cleared.
  bool Active(TStandInTestClient& c, std::int32_t table, std::int32_t fp) {
    std::string rec;
    return c.Read(table, fp, 0, rec, PalleItemRecordSize) && (HeaderOf(rec).Flags & 1) == 1;
  }
};

TEST_F(PalletFunctions, LinesWithoutTheirPalletAreCountedInATrialAndDeletedInAChangeRun) {
  auto admin = Client();
  const std::int32_t items = admin->TableNo("PalleItem");
  const std::int32_t pallets = admin->TableNo("Palle");
  ASSERT_GT(items, 0);
  ASSERT_GT(pallets, 0);
  const std::int32_t pallet = Append(*admin, pallets, NewRecord(PalleRecordSize));
  const std::int32_t onPallet = Append(*admin, items, Line(pallet));
  // One pallet is stored, so a number 40 above it belongs to none.
  const std::int32_t orphan = Append(*admin, items, Line(pallet + 40));
  const std::int32_t noPallet = Append(*admin, items, Line(0));

  struct Case { const char* Name; std::int32_t Mode; const char* Closing; bool Kept; };
  // The trial must come first: it leaves the lines in place, so the change run finds the same two
  // again.
  const Case cases[] = {
      {"trial", 1, "Checked 3, unused 2 (test, nothing deleted)", true},
      {"change", 0, "Checked 3, unused 2 (deleted 2)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStandInTestClient::TQuery q;
    // I1 carries the mode in, 1 for a trial and 0 for a change run, and the count out.
    q.I1 = c.Mode;
    ASSERT_TRUE(admin->Query(items, PalleItemFn::CleanOrphans, q));
    EXPECT_EQ(admin->Result, 1) << q.S1;
    EXPECT_EQ(q.I1, 2) << "the count comes back in I1";
    EXPECT_NE(q.S1.find("Pallet item " + std::to_string(orphan) + ": pallet " +
                        std::to_string(pallet + 40) + " does not exist"),
              std::string::npos)
        << q.S1;
    // The colon closes the number, so item 1 is not found in the text for item 12.
    EXPECT_NE(q.S1.find("Pallet item " + std::to_string(noPallet) + ":"), std::string::npos);
    EXPECT_EQ(q.S1.find("Pallet item " + std::to_string(onPallet) + ":"), std::string::npos);
    EXPECT_NE(q.S1.find(c.Closing), std::string::npos) << q.S1;
    EXPECT_EQ(Active(*admin, items, orphan), c.Kept);
    EXPECT_EQ(Active(*admin, items, noPallet), c.Kept);
    EXPECT_TRUE(Active(*admin, items, onPallet));
  }
  // Nothing is left to clean.
  TStandInTestClient::TQuery after;
  after.I1 = 1;
  ASSERT_TRUE(admin->Query(items, PalleItemFn::CleanOrphans, after));
  EXPECT_EQ(after.I1, 0);

  // Below the database-administrator level it is refused outright.
  AddUser("clerk", "pw-clerk", UserLevelDbAdmin - 1);
  auto clerk = Client("clerk", "pw-clerk");
  // The trial is refused as well, although it deletes nothing.
  for (std::int32_t mode : {0, 1}) {
    TStandInTestClient::TQuery low;
    low.I1 = mode;
    ASSERT_TRUE(clerk->Query(items, PalleItemFn::CleanOrphans, low));
    EXPECT_EQ(clerk->Result, 0);
    EXPECT_NE(low.S1.find("Access denied"), std::string::npos) << low.S1;
  }
}

TEST_F(PalletFunctions, MovingLinesBetweenPalletsNeedsTheRightToMakePallets) {
  auto admin = Client();
  const std::int32_t items = admin->TableNo("PalleItem");
  const std::int32_t pallets = admin->TableNo("Palle");
  const std::int32_t from = Append(*admin, pallets, NewRecord(PalleRecordSize));
  const std::int32_t to = Append(*admin, pallets, NewRecord(PalleRecordSize));
  const std::int32_t line = Append(*admin, items, Line(from));
  constexpr int kPalletArea = 26;  // "Lage paller"
  // Both users have the same level, so the area given to the packer is what decides.
  AddUser("reader", "pw-reader", UserLevelSave);
  AddUser("packer", "pw-packer", UserLevelSave, {kPalletArea});

  struct Case { const char* User; std::int32_t Result, Moved, PalletAfter; };
  // The refused user comes first, while the line is still on the first pallet; after the packer's
  // move there would be nothing to refuse.
  const Case cases[] = {{"reader", 0, 0, from}, {"packer", 1, 1, to}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.User);
    auto user = Client(c.User, std::string("pw-") + c.User);
    TStandInTestClient::TQuery q;
    q.I1 = from;
    q.I2 = to;
    ASSERT_TRUE(user->Query(items, PalleItemFn::MoveLines, q));
    EXPECT_EQ(user->Result, c.Result) << q.S1;
    // I1 held the source pallet going in, so 0 for the reader shows that a refusal resets it.
    EXPECT_EQ(q.I1, c.Moved);
    std::string rec;
    // Read as the administrator, so the stored link is checked and not just the answer.
    ASSERT_TRUE(admin->Read(items, line, 0, rec, PalleItemRecordSize));
    TPalleItemRecord stored;
    std::memcpy(&stored, rec.data(), sizeof stored);
    EXPECT_EQ(stored.PalleFp, c.PalletAfter);
  }
}

}  // namespace
