// The server's answers to the delivery split and kg control: the kg figures
// of a delivery (2021), the sortings of a delivery and the pallets of a
// delivery, and that a member's own login gets them only for its own
// deliveries.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/deliveries/DeliverySplitRecords.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Writes deliveries, sortings and pallets with known weights, then checks the kg figures and lists
// the server derives from them. Deliveries come first, because Sorting and PalletWithLine refer to
// them by record position. Both helpers write as the administrator and return the new record's
// position, which the list tests compare with what comes back.
class DeliverySplitFunctions : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    sortings_ = admin_->TableNo("Sortering");
    pallets_ = admin_->TableNo("Palle");
    lines_ = admin_->TableNo("PalleItem");
    ASSERT_GT(sortings_, 0);
    ASSERT_GT(pallets_, 0);
    ASSERT_GT(lines_, 0);
  }

  std::int32_t Sorting(std::int32_t LevA, double KgA, std::int32_t LevB, double KgB,
                       double Sorted, double Kl1, double Kl2) {
    TSorteringRecord s;
    // Zeroing comes before the fields are set, so whatever is not named below is 0 in the stored
    // bytes.
    std::memset(&s, 0, sizeof s);
    s.Header.Flags = 1;
    s.KgSortert = Sorted;
    s.KgKlasse1 = Kl1;
    s.KgKlasse2 = Kl2;
    s.Levering[0] = {LevA, 1, 1, KgA};
    s.Levering[1] = {LevB, 2, 1, KgB};
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin_->Write(sortings_, rec, 1));
    // Write puts the record's new position into the header of rec, so it can be read only
    // afterwards.
    return HeaderOf(rec).RecNo;
  }

  // Count also makes the pallet number, 10 giving 710, so use different counts for pallets that
  // must be told apart. The pallet is written first because its line needs the pallet's position.
  std::int32_t PalletWithLine(std::int32_t Lev, std::int32_t Count, double KgEach, bool Waybill) {
    TPalleRecord p;
    std::memset(&p, 0, sizeof p);
    p.Header.Flags = 1;
    p.PalleNr = 700 + Count;
    if (Waybill) p.FraktBrevFp = 3;
    std::string rec = Bytes(p);
    EXPECT_TRUE(admin_->Write(pallets_, rec, 1));
    const std::int32_t fp = HeaderOf(rec).RecNo;
    TPalleItemRecord l;
    std::memset(&l, 0, sizeof l);
    l.Header.Flags = 1;
    l.PalleFp = fp;
    l.LevFp = Lev;
    l.Antall = Count;
    l.KgPrEnhet = KgEach;
    l.FraktBrevNr = Waybill ? 3 : 0;
    std::string line = Bytes(l);
    EXPECT_TRUE(admin_->Write(lines_, line, 1));
    return fp;
  }

  std::int32_t sortings_ = 0, pallets_ = 0, lines_ = 0;
};

TEST_F(DeliverySplitFunctions, KgFiguresShareASortingAmongItsDeliveries) {
  const std::int32_t a = Store(Delivery(memberA_));
  const std::int32_t b = Store(Delivery(memberB_));
  // 900 kg sorted from 600 kg of A and 300 kg of B: A's part is 600.
  Sorting(a, 600, b, 300, 900, 450, 150);
  PalletWithLine(a, 10, 12.5, false);
  PalletWithLine(a, 20, 10, true);
  TStandInTestClient::TQuery q;
  q.I1 = a;
  ASSERT_EQ(Ask(*admin_, deliveries_, LeveringSplitFn::DeliveryKgFigures, q), 1) << q.S1;
  // A supplied 600 of 900 kg, two thirds. That gives 600 of the 900 kg sorted and, in S1, 400 of
  // the 600 kg in the two classes. I2 is the weight on pallets, 10 x 12.5 + 20 x 10 = 325, and I3
  // the 200 of it with a waybill.
  EXPECT_EQ(q.I1, 600);
  EXPECT_EQ(q.I2, 325);
  EXPECT_EQ(q.I3, 200);
  EXPECT_EQ(q.S1, "400");

  // A member's own login: its own delivery, not another member's.
  auto member = Login("member");
  TStandInTestClient::TQuery own;
  own.I1 = a;
  EXPECT_EQ(Ask(*member, deliveries_, LeveringSplitFn::DeliveryKgFigures, own), 1);
  EXPECT_EQ(own.I1, 600);
  TStandInTestClient::TQuery other;
  other.I1 = b;
  EXPECT_EQ(Ask(*member, deliveries_, LeveringSplitFn::DeliveryKgFigures, other), 0);
  // I1 went in as the position of b and must come back as 0, so a refusal hands out no figure.
  EXPECT_EQ(other.I1, 0);
  EXPECT_EQ(List(*member, pallets_, PalleSplitView::OfDeliveryType, PalleSplitView::OfDelivery,
                 "", b)
                .Lines.size(),
            0u);
}

TEST_F(DeliverySplitFunctions, SortingsAndPalletsOfOneDelivery) {
  const std::int32_t a = Store(Delivery(memberA_));
  const std::int32_t b = Store(Delivery(memberA_));
  const std::int32_t c = Store(Delivery(memberA_));
  const std::int32_t both = Sorting(a, 1, b, 1, 10, 0, 0);
  // This sorting names b in both places, yet the list of b must hold it only once.
  const std::int32_t onlyB = Sorting(b, 1, b, 1, 10, 0, 0);
  EXPECT_EQ(ListFps(*admin_, sortings_, SorteringView::OfDeliveryType,
                    SorteringSplitView::OfDelivery, "", a),
            std::vector<std::int32_t>({both}));
  EXPECT_EQ(ListFps(*admin_, sortings_, SorteringView::OfDeliveryType,
                    SorteringSplitView::OfDelivery, "", b),
            std::vector<std::int32_t>({both, onlyB}));
  EXPECT_TRUE(ListFps(*admin_, sortings_, SorteringView::OfDeliveryType,
                      SorteringSplitView::OfDelivery, "", c)
                  .empty());

  const std::int32_t p1 = PalletWithLine(a, 10, 12.5, false);
  const std::int32_t p2 = PalletWithLine(a, 20, 12.5, true);
  PalletWithLine(b, 5, 10, false);
  const auto list =
      List(*admin_, pallets_, PalleSplitView::OfDeliveryType, PalleSplitView::OfDelivery, "", a);
  ASSERT_EQ(list.Lines.size(), 2u);
  EXPECT_EQ(list.Lines[0].Fp, p1);
  // Pallet number, count and kg, each ended by a carriage return: 10 x 12.5 gives 125. The waybill
  // text comes last and is empty without a waybill.
  EXPECT_EQ(list.Lines[0].Text, "710\r10\r125\r");
  EXPECT_EQ(list.Lines[1].Fp, p2);
  EXPECT_EQ(list.Lines[1].Text, "720\r20\r250\r(FRAKTBREV 3) ");
}

}  // namespace
