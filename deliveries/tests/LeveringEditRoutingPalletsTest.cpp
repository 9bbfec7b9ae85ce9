// The pallets made from a delivery as the goods receipt asks for them
// before its delivery-note number changes: counted by a real StandInServer
// from the pallet lines that name the delivery.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "deliveries/MyLevering.h"
#include "deliveries/receipt/PalletCount.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "testsupport/AdminSession.h"

namespace {

// Stores deliveries, pallets and pallet lines, then checks the pallet count of each delivery. The
// helpers return the stored record's number, and a line joins one pallet to one delivery by those
// two numbers, so both must be written before their line.
class DeliveryPallets : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    TableList.Add(&pallets_);
    TableList.Add(&lines_);
  }

  std::int32_t Delivery(std::int32_t Nr) {
    TLeveringRecord l;
    // Cleared first, so that a field set neither by InitRecord nor below is written as zero and
    // not as whatever was on the stack.
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.MedlemFp = 5;
    l.LeveringsDato = NowDateTime();
    // EXPECT, because ASSERT returns without a value and would not compile in a function that
    // returns one.
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l.Header.RecNo;
  }
  std::int32_t Pallet() {
    TPalleRecord p;
    std::memset(&p, 0, sizeof p);
    pallets_.InitRecord(&p);
    p.DatoLaget = NowDateTime();
    EXPECT_TRUE(pallets_.WriteRecord(&p));
    return p.Header.RecNo;
  }
  std::int32_t Line(std::int32_t PalletFp, std::int32_t DeliveryFp) {
    TPalleItemRecord i;
    std::memset(&i, 0, sizeof i);
    lines_.InitRecord(&i);
    i.PalleFp = PalletFp;
    i.LevFp = DeliveryFp;
    i.Antall = 40;
    EXPECT_TRUE(lines_.WriteRecord(&i));
    return i.Header.RecNo;
  }

  TdBLevering deliveries_{nullptr};
  TdbView pallets_{nullptr, "Palle", PalleRecordSize};
  TdbView lines_{nullptr, "PalleItem", PalleItemRecordSize};
};

TEST_F(DeliveryPallets, EveryPalletWithALineOfTheDeliveryCountsOnce) {
  const std::int32_t first = Delivery(301), second = Delivery(302), none = Delivery(303);
  const std::int32_t a = Pallet(), b = Pallet(), deleted = Pallet(), c = Pallet();
  Line(a, first);
  Line(a, first);  // two lines of the delivery on one pallet: one pallet
  Line(b, first);
  // Pallet b carries both deliveries and counts for each: a and b make 2 for first, b alone makes
  // 1 for second.
  Line(b, second);
  Line(deleted, first);
  ASSERT_TRUE(pallets_.DeleteRecord(deleted, 0, 0, 0, ""));
  const std::int32_t gone = Line(c, first);
  // The reverse of the deleted pallet: c itself stays, but its only line goes, so it adds nothing
  // to first.
  ASSERT_TRUE(lines_.DeleteRecord(gone, 0, 0, 0, ""));

  struct Case {
    std::int32_t Delivery;
    std::int32_t Pallets;
    bool Answered;
  };
  // A stored delivery without pallets is answered with 0; a record number that no delivery has
  // gives false, with the count still set to 0.
  for (const Case& k : {Case{first, 2, true}, Case{second, 1, true}, Case{none, 0, true},
                        Case{99999, 0, false}, Case{0, 0, false}}) {
    // Starting at -1 shows that the call sets all three, even when it returns false.
    std::int32_t pallets = -1, i2 = -1, i3 = -1;
    EXPECT_EQ(GetDeliveryPalletCounts(k.Delivery, pallets, i2, i3), k.Answered) << k.Delivery;
    EXPECT_EQ(pallets, k.Pallets) << k.Delivery;
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(i3, 0);
    EXPECT_EQ(CountPalletsForDelivery(k.Delivery), k.Pallets) << k.Delivery;
  }
}

}  // namespace
