// The sorting calculations on sorting and delivery records laid out as the
// tables "Sortering" and "Levering" store them.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyHeader.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::ReadAt;
using testsupport::Zeroed;

// The record number, delivery number, member number and member record number all differ, so a
// mix-up between them shows in the test. KgVegd stays zero, which makes the estimate of 170 kg the
// one that counts until a test sets a weight.
TLeveringRecord ADelivery() {
  auto l = Zeroed<TLeveringRecord>();
  l.Header.RecNo = 4711;
  l.LeveringNr = 1234;
  l.MedlemNr = 12;
  l.MedlemFp = 88;
  l.ProdusentNavn.set("Hansen Ola");
  l.KgPrKasse = 18.5;
  l.Hovedgruppe.set("EPLE");
  l.Undergruppe.set("AROMA");
  l.SalgsOrg.set("ZADO");
  // Ordinary rounding would give 9, so the expected 10 proves that a started crate counts as a
  // whole one.
  l.AntKasser = 9.2;
  l.KgEstimert = 170;
  return l;
}

// The calculation writes the name of the global CurrentUser into the sorting. The fixture sets a
// known name and puts the whole earlier user back afterwards, so later tests in the same process
// are not affected.
class SorteringCalcUser : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = CurrentUser;
    CurrentUser.Name.set("Kari Nordmann");
  }
  void TearDown() override { CurrentUser = saved; }
  TCurrentUser saved;
};

}  // namespace

TEST_F(SorteringCalcUser, InitFromDeliveryFillsEntryOneAndTheProducerFields) {
  auto s = Zeroed<TSorteringRecord>();
  // An earlier batch in the delivery block and an approval: both go.
  s.Levering[3].LeveringFp = 5;
  s.Levering[19].Kassar = 7;
  s.Godkjent = 1;
  TLeveringRecord l = ADelivery();
  InitSorteringFromLevering(l, s);

  // Read back at the places the sorting record has them.
  EXPECT_EQ(ReadAt<std::int32_t>(&s, 2593), 4711);  // entry 1: delivery record number
  // The offsets pin the stored layout: three 4-byte integers at 2593, 2597 and 2601 and then a
  // double at 2605, with no padding between. A field added or resized ahead of them fails here
  // even if reading by member name still works.
  EXPECT_EQ(ReadAt<std::int32_t>(&s, 2597), 1234);  // delivery number
  EXPECT_EQ(ReadAt<std::int32_t>(&s, 2601), 10);    // crates rounded up
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 2605), 170);  // nothing weighed: the estimate
  EXPECT_EQ(ReadAt<std::int32_t>(&s, 49), 12);      // member number
  EXPECT_EQ(ReadAt<std::int32_t>(&s, 3308), 88);    // member record number
  EXPECT_EQ(s.MedlemNavn.get(), "Hansen Ola");
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 98), 18.5);
  EXPECT_EQ(s.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(s.Undergruppe.get(), "AROMA");
  EXPECT_EQ(s.SalgsOrg.get(), "ZADO");
  EXPECT_EQ(ReadAt<std::uint16_t>(&s, 901), 10);
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 903), 170);
  EXPECT_EQ(s.RegistrertAv.get(), "Kari Nordmann");
  EXPECT_EQ(ReadAt<std::uint8_t>(&s, 1215), 0);
  // Entry 0 holds the delivery just filled in, so the check for leftovers starts at 1.
  for (int i = 1; i < SorteringLevBlokk; ++i) {
    EXPECT_EQ(s.Levering[i].LeveringFp, 0) << i;
    EXPECT_EQ(s.Levering[i].Kassar, 0) << i;
  }

  // Weighed kg win over the estimate.
  l.KgVegd = 181.25;
  // The record is already filled from the first call. The second one must replace the 170 kg both
  // in the entry and in the total, not add to them.
  InitSorteringFromLevering(l, s);
  EXPECT_DOUBLE_EQ(s.Levering[0].Kg, 181.25);
  EXPECT_DOUBLE_EQ(s.KgInnveid, 181.25);
}

// An entry is in use when its LeveringFp is not zero. Entry 2 is wholly empty, while entry 4 has a
// number, crates and kg but no LeveringFp, which shows what each function goes by.
TEST(SorteringCalc, DeliveryEntriesOfABatch) {
  auto s = Zeroed<TSorteringRecord>();
  const struct {
    std::int32_t fp, nr, crates;
    double kg;
  } entries[5] = {{11, 101, 10, 180}, {0, 0, 0, 0}, {13, 103, 5, 95.5}, {0, 999, 7, 50},
                  {15, 105, 2, 30}};
  for (int i = 0; i < 5; ++i) {
    s.Levering[i].LeveringFp = entries[i].fp;
    s.Levering[i].LeveringNr = entries[i].nr;
    s.Levering[i].Kassar = entries[i].crates;
    s.Levering[i].Kg = entries[i].kg;
  }
  // Entries beyond the fifth are never counted.
  s.Levering[5] = {16, 106, 100, 1000};

  EXPECT_EQ(SorteringLevNrList(s), "101,103,105");
  EXPECT_EQ(SorteringLevCount(s), 3);
  EXPECT_EQ(SorteringLevKasser(s, 1), 10);
  EXPECT_EQ(SorteringLevKasser(s, 4), 7);  // the crates of entry 4 even though it is free
  // Entries are numbered from 1 to 5 here, unlike the array index. Numbers outside that range give
  // 0.
  EXPECT_EQ(SorteringLevKasser(s, 0), 0);
  EXPECT_EQ(SorteringLevKasser(s, 6), 0);
  // 10 + 0 + 5 + 7 + 2 = 24: the crates of the free entry 4 are part of this total.
  EXPECT_EQ(SorteringKasserTotal(s), 24);
  // 180 + 95.5 + 30 = 305.5: the 50 kg of the free entry 4 are left out, unlike its crates.
  EXPECT_DOUBLE_EQ(SorteringKgInnTotal(s), 305.5);

  const auto empty = Zeroed<TSorteringRecord>();
  EXPECT_EQ(SorteringLevNrList(empty), "");
  EXPECT_EQ(SorteringLevCount(empty), 0);
}

// The kg are fractions that a float holds exactly, so the sums can be compared as doubles without
// a tolerance.
TEST(SorteringCalc, SumsGoByTheClassOfEachExit) {
  auto s = Zeroed<TSorteringRecord>();
  const struct {
    std::uint8_t klasse;
    float kg;
  } exits[] = {{1, 100}, {3, 50.5f}, {5, 10}, {7, 1}, {4, 20}, {8, 2.5f},
               {9, 30}, {13, 7}, {0, 4}, {12, 0.5f}};
  int i = 0;
  for (const auto& e : exits) {
    s.Utgang[i].Klasse = e.klasse;
    s.Utgang[i].Kg = e.kg;
    ++i;
  }
  s.Utgang[25].Klasse = 2;  // the last exit counts too
  s.Utgang[25].Kg = 3;
  s.KgOvervekt = 6;
  CalcSorteringSums(s);
  // 100 + 50.5 + 10 + 1 from the table and 3 from the last exit give 164.5.
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 927), 164.5);  // class 1: classes 1-3, 5-7
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 935), 22.5);   // class 2: classes 4 and 8
  // 30 + 7 + 4 + 0.5 = 41.5. Class 0, an exit with no class, lands here too, so its kg are not
  // lost from the total.
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 919), 41.5);   // all others
  EXPECT_DOUBLE_EQ(ReadAt<double>(&s, 911), 6 + 164.5 + 22.5 + 41.5);
}

TEST(SorteringSettledLock, ALevelElevenUserMayChangeASettledSorting) {
  struct Case {
    std::int32_t Payment;
    std::int32_t Level;
    bool MayChange;
  };
  // Settled means a payment above zero, so 0 and -1 leave the sorting open to lower levels. Levels
  // 10 and 11 stand on each side of the limit.
  const Case cases[] = {
      {1, 11, true},  {1, 12, true},  {1, 10, false}, {1, 3, false},  {1, 0, false},
      {0, 3, true},   {0, 10, true},  {-1, 3, true},  {4711, 9, false}, {4711, 11, true},
  };
  for (const Case& c : cases) {
    auto s = Zeroed<TSorteringRecord>();
    s.AvrekningBetaling = c.Payment;
    EXPECT_EQ(SorteringMayChange(s, c.Level), c.MayChange)
        << "payment " << c.Payment << " level " << c.Level;
    EXPECT_EQ(SorteringIsSettled(s), c.Payment > 0);
  }
}

TEST(SorteringGroups, ChangedWhenEitherGroupDiffers) {
  struct Case {
    const char* OldMain;
    const char* OldSub;
    const char* Main;
    const char* Sub;
    bool Changed;
  };
  const Case cases[] = {
      {"EPLE", "AROMA", "EPLE", "AROMA", false},
      {"EPLE", "AROMA", "EPLE", "GRAVENSTEIN", true},
      {"EPLE", "AROMA", "PLOMME", "AROMA", true},
      {"", "", "EPLE", "", true},
      {"EPLE", "", "EPLE", "", false},
  };
  for (const Case& c : cases) {
    auto s = Zeroed<TSorteringRecord>();
    s.Hovedgruppe.set(c.OldMain);
    s.Undergruppe.set(c.OldSub);
    // The result tells whether the old groups differed, but the new ones are in the record
    // afterwards in either case.
    EXPECT_EQ(SetSorteringGroups(s, c.Main, c.Sub), c.Changed) << c.Main << "/" << c.Sub;
    EXPECT_EQ(s.Hovedgruppe.get(), c.Main);
    EXPECT_EQ(s.Undergruppe.get(), c.Sub);
  }
  // Longer codes keep their first 30 characters.
  auto s = Zeroed<TSorteringRecord>();
  // 31 characters is one past the limit, the nearest case that must be cut.
  SetSorteringGroups(s, std::string(35, 'M'), std::string(31, 'S'));
  EXPECT_EQ(s.Hovedgruppe.get(), std::string(30, 'M'));
  EXPECT_EQ(s.Undergruppe.get(), std::string(30, 'S'));
}

// By class the exits give 100 + 20 = 120, 30 + 5 = 35 and 7 + 3 + 2 = 12, together 167. The sorted
// kg add the 4.5 overweight and become 171.5, while the packed kg must come back to 167.
TEST(SorteringSums, PackedIsTheExitsSumWhenTheSumsRuleWroteTheRecord) {
  auto s = Zeroed<TSorteringRecord>();
  const std::pair<std::uint8_t, float> exits[] = {{1, 100}, {5, 20}, {4, 30}, {8, 5}, {13, 7}, {9, 3}, {0, 2}};
  double exitSum = 0;
  for (std::size_t i = 0; i < std::size(exits); ++i) {
    s.Utgang[i].Klasse = exits[i].first;
    s.Utgang[i].Kg = exits[i].second;
    exitSum += exits[i].second;
  }
  s.KgOvervekt = 4.5;
  CalcSorteringSums(s);
  EXPECT_DOUBLE_EQ(s.KgKlasse1, 120);
  EXPECT_DOUBLE_EQ(s.KgKlasse2, 35);
  EXPECT_DOUBLE_EQ(s.KgUtkast, 12);
  EXPECT_DOUBLE_EQ(s.KgSortert, exitSum + 4.5);
  EXPECT_DOUBLE_EQ(SorteringPakkaKg(s), exitSum);
}
