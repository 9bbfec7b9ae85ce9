// The "Lager" tab of the goods-receipt form against a real StandInServer:
// crates typed into the store parts move the rest, the received date is
// stamped and cleared with them, a bulk delivery keeps one crate and its
// kg, and what the tab shows is what the delivery stores.

#include <gtest/gtest.h>

#include <QTest>

#include "deliveries/tests/ReceiptFormSupport.h"
#include "ui/forms/Myedits.h"

namespace {

using receipttest::ReceiptSession;

class LeveringEditStore : public ReceiptSession {};

TEST_F(LeveringEditStore, CratesTypedIntoThePartsMoveTheRestAndStampTheReceivedDate) {
  const TLeveringRecord l = StoreDelivery(4101, 10, 20);
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 10);
  EXPECT_LT(f->DDatoInn->GetDateTime(), 100);

  // All ten into part 1: none left at the producer, the kg follow.
  ASSERT_TRUE(f->isVisible());
  ASSERT_TRUE(f->EAnt[0]->isEnabled());
  ASSERT_TRUE(f->EAnt[0]->isVisible());
  ASSERT_FALSE(f->EAnt[0]->isReadOnly()) << f->Caption();
  Type(f->EAnt[0], "10");
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 10);
  EXPECT_DOUBLE_EQ(f->EKg[0]->GetFloat(), 200);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 0);
  EXPECT_DOUBLE_EQ(f->EKgRest->GetFloat(), 0);
  EXPECT_DOUBLE_EQ(f->EKasseSum->GetFloat(), 10);
  EXPECT_DOUBLE_EQ(f->EKgSum->GetFloat(), 200);
  EXPECT_GT(f->DDatoInn->GetDateTime(), 1000);

  // Four into part 2 come from part 1.
  Type(f->EAnt[1], "4");
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 6);
  EXPECT_DOUBLE_EQ(f->EKg[0]->GetFloat(), 120);
  EXPECT_DOUBLE_EQ(f->EKg[1]->GetFloat(), 80);

  // Raising the delivery's crates to 12 (the new count put in at once, as
  // a paste does, and the field left) puts the two extra at the producer.
  f->EAntall->setFocus();
  f->EAntall->selectAll();
  f->EAntall->insert("12");
  QTest::keyClick(f->EAntall, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 2);
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 6);
  EXPECT_DOUBLE_EQ(f->EAnt[1]->GetFloat(), 4);

  // Saved: the parts and the received date are the delivery's.
  f->OKBtn->click();
  testsupport::Settle();
  const TLeveringRecord s = StoredDelivery(l.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.LagerRad[0].Kasser, 6);
  EXPECT_EQ(s.LagerRad[0].Kg, 120);
  EXPECT_DOUBLE_EQ(s.LagerRad[1].Kasser, 4);
  EXPECT_DOUBLE_EQ(s.KasserHosProdusent, 2);
  EXPECT_GT(s.DatoInn, 1000);
}

TEST_F(LeveringEditStore, TypingANewCrateCountKeepsTheStoreRows) {
  // 30 crates received: 26 in KJOL1, 4 in KJOL2.
  const TLeveringRecord l = StoreDelivery(4105, 30, 20, [](TLeveringRecord& r) {
    r.DatoInn = NowDateTime() - 1;
    r.LagerRad[0].Rom.set("KJOL1");
    r.LagerRad[0].Kasser = 26;
    r.LagerRad[0].Kg = 520;
    r.LagerRad[1].Rom.set("KJOL2");
    r.LagerRad[1].Kasser = 4;
    r.LagerRad[1].Kg = 80;
    r.KasserHosProdusent = 0;
    r.KgHosProdusent = 0;
  });
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  // 30 typed over as 42, key by key: the rows keep their crates while it
  // is typed; left, the 12 more stand at the producer.
  Type(f->EAntall, "42");
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 26);
  EXPECT_DOUBLE_EQ(f->EAnt[1]->GetFloat(), 4);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 0);
  QTest::keyClick(f->EAntall, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 26);
  EXPECT_DOUBLE_EQ(f->EAnt[1]->GetFloat(), 4);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 12);
  EXPECT_DOUBLE_EQ(f->EKasseSum->GetFloat(), 42);
  // A count that is no number ("4x2" pasted) is refused and moves nothing.
  f->EAntall->setFocus();
  f->EAntall->selectAll();
  f->EAntall->insert("4x2");
  QTest::keyClick(f->EAntall, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 26);
  EXPECT_DOUBLE_EQ(f->EAnt[1]->GetFloat(), 4);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 12);
  // 28 given: the two fewer come from the bottom row up; the rooms keep
  // what fits.
  Type(f->EAntall, "28");
  QTest::keyClick(f->EAntall, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 0);
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 26);
  EXPECT_DOUBLE_EQ(f->EAnt[1]->GetFloat(), 2);
  EXPECT_EQ(f->FKRom[0]->Text(), "KJOL1");
  EXPECT_EQ(f->FKRom[1]->Text(), "KJOL2");
  f->OKBtn->click();
  testsupport::Settle();
  const TLeveringRecord s = StoredDelivery(l.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.AntKasser, 28);
  EXPECT_DOUBLE_EQ(s.LagerRad[0].Kasser, 26);
  EXPECT_DOUBLE_EQ(s.LagerRad[1].Kasser, 2);
  EXPECT_DOUBLE_EQ(s.KasserHosProdusent, 0);
}

TEST_F(LeveringEditStore, ClearingTheReceivedDateMovesEveryCrateToTheProducer) {
  const double received = NowDateTime() - 2;
  const TLeveringRecord l = StoreDelivery(4102, 10, 20, [received](TLeveringRecord& r) {
    r.DatoInn = received;
    r.LagerRad[0].Kasser = 7;
    r.LagerRad[0].Kg = 140;
    r.LagerRad[2].Kasser = 3;
    r.LagerRad[2].Kg = 60;
    r.KasserHosProdusent = 0;
    r.KgHosProdusent = 0;
  });
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  f->DDatoInn->setFocus();
  f->DDatoInn->SetDateTime(0);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(f->EAnt[i]->GetFloat(), 0) << i;
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 10);
  EXPECT_DOUBLE_EQ(f->EKgRest->GetFloat(), 200);
  EXPECT_DOUBLE_EQ(f->EKasseSum->GetFloat(), 10);
}

TEST_F(LeveringEditStore, ABulkDeliveryKeepsOneCrateAndItsKgAtTheProducerUntilReceived) {
  const TLeveringRecord l = StoreDelivery(4103, 1, 0, [](TLeveringRecord& r) {
    r.Bulk = 1;
    r.KgEstimert = 800;
    r.KasserHosProdusent = 1;
    r.KgHosProdusent = 800;
  });
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  f->SetBulkStore(650);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 1);
  EXPECT_DOUBLE_EQ(f->EKgRest->GetFloat(), 650);
  EXPECT_DOUBLE_EQ(f->EKg[0]->GetFloat(), 0);
  EXPECT_DOUBLE_EQ(f->EKgSum->GetFloat(), 650);

  // Received now: the whole delivery goes into part 1.
  f->BtnDatoInn->click();
  EXPECT_GT(f->DDatoInn->GetDateTime(), 1000);
  f->SetBulkStore(650);
  EXPECT_DOUBLE_EQ(f->EAnt[0]->GetFloat(), 1);
  EXPECT_DOUBLE_EQ(f->EKg[0]->GetFloat(), 650);
  EXPECT_DOUBLE_EQ(f->EKasserRest->GetFloat(), 0);
  EXPECT_DOUBLE_EQ(f->EKgRest->GetFloat(), 0);
}

TEST_F(LeveringEditStore, TheOutDateButtonOfAPartSetsTheOutOfStoreDate) {
  const TLeveringRecord l = StoreDelivery(4104, 10, 20, [](TLeveringRecord& r) {
    r.DatoInn = NowDateTime() - 5;
    r.LagerRad[0].Kasser = 10;
    r.LagerRad[0].Kg = 200;
    r.KasserHosProdusent = 0;
    r.KgHosProdusent = 0;
  });
  TLeveringEdit* f = Open(l);
  ASSERT_NE(f, nullptr);
  f->BtnDateOut[0]->click();
  EXPECT_EQ(f->DDatoUt[0]->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(f->DDatoUt0->GetDayNumber(), TodayDayNumber());
}

}  // namespace
