// The pallets of one delivery and their re-packing into a silo, against a
// real StandInServer: pallets and pallet lines written through the link, the
// screen opened by name as the delivery screens open it, the dialog answered
// as a user would, the records read back.

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <memory>
#include <string>

#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/MyTime.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "pallets/split/PalleoversiktForEnLevering.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Writes one delivery's crates onto pallets, opens the list of those pallets, marks them, answers
// the re-pack dialog and checks that the weight has gone from the pallet lines into one silo
// movement. Delivery and Pallet return record numbers that Line needs, so they come first. The
// screen is opened with the delivery's record number, and the silo's is handed to the dialog. The
// expected figures follow from crates times kg per crate, and the end state is read back from the
// tables.
class PalleSplitRepack : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which gtest runs before SetUp; the screen texts checked below are the
  // English ones.
  PalleSplitRepack() { Language = 2; }

  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, moves_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, lines_);
  }

  void AfterBind() override { RegisterPalletSplitScreens(); }

  std::int32_t Delivery(std::int32_t Nr, std::int32_t DatoUt) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->LeveringNr = Nr;
    l->MedlemNr = 101;
    l->ProdusentNavn.set("Berg Anna");
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    // The date out is kept in two places, on the delivery and in its first LagerRad entry, and
    // re-packing must clear both.
    l->DatoUt = DatoUt;
    l->LagerRad[0].DatoUt = DatoUt;
    l->Anmerkning.set("Gammel");
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  std::int32_t Pallet(std::int32_t Nr) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->PalleNr = Nr;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }

  std::int32_t Line(std::int32_t PalletFp, std::int32_t LevFp, std::int32_t LevNr,
                    std::int32_t Crates, double KgPerCrate) {
    auto line = std::make_unique<TPalleItemRecord>();
    lines_.InitRecord(line.get());
    line->PalleFp = PalletFp;
    line->LevFp = LevFp;
    line->LevNr = LevNr;
    line->Antall = Crates;
    line->KgPrEnhet = KgPerCrate;
    line->MedlemNavn.set("Berg Anna");
    EXPECT_TRUE(lines_.WriteRecord(line.get()));
    return line->Header.RecNo;
  }

  TdBLevering deliveries_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt moves_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBPalleItem lines_{nullptr};
};

TEST_F(PalleSplitRepack, TwoPalletsOf10And20CratesAt12AndAHalfKgMove375KgIntoTheSilo) {
  // Not zero, so that the reset to 0 at the end can be seen.
  const std::int32_t out = TodayDayNumber() - 2;
  const std::int32_t lev = Delivery(12, out);
  const std::int32_t other = Delivery(13, 0);
  const std::int32_t p1 = Pallet(501);
  const std::int32_t p2 = Pallet(502);
  const std::int32_t l1 = Line(p1, lev, 12, 10, 12.5);
  const std::int32_t l2 = Line(p2, lev, 12, 20, 12.5);
  // Puts another delivery's crates on p2, which keeps that pallet in use when p1 is emptied. Its 4
  // x 10 = 40 kg must stay out of the sums below.
  const std::int32_t l3 = Line(p2, other, 13, 4, 10);
  auto silo = std::make_unique<TSiloRecord>();
  silos_.InitRecord(silo.get());
  silo->Navn.set("S1");
  ASSERT_TRUE(silos_.WriteRecord(silo.get()));

  TScreenArgs a;
  a.Table = &pallets_;
  a.ViewType = 1010;
  a.ViewNo = 1011;
  a.P1 = 1;
  // The record number, not the delivery number 12.
  a.P2 = lev;
  auto* f = qobject_cast<TPalleoversiktForEnLevering*>(
      OpenScreen("TPalleoversiktForEnLevering", nullptr, a));
  ASSERT_NE(f, nullptr);
  Settle();
  ASSERT_EQ(f->View->LineCount(), 2);
  // 10 + 20 crates at 12.5 kg. With delivery 13 counted in it would read 34 boxes and 415 kg.
  EXPECT_EQ(f->LInfo->text().toStdString(),
            "On pallets: 30 boxes / 375 kg. On consignment = 0 kg");
  // Nothing marked, nothing to re-pack; Ctrl-clicking a pallet marks it,
  // Ctrl-clicking it again takes the mark off; clicking one pallet and
  // Ctrl-clicking the other marks both.
  ASSERT_EQ(f->View->SelectedCount(), 0);
  EXPECT_FALSE(f->BtnOmpakk->isEnabled()) << "no pallet marked";
  testsupport::ClickLine(*f->View, p2, Qt::ControlModifier);
  EXPECT_TRUE(f->BtnOmpakk->isEnabled()) << "a pallet marked by Ctrl-click";
  testsupport::ClickLine(*f->View, p2, Qt::ControlModifier);
  EXPECT_FALSE(f->BtnOmpakk->isEnabled()) << "the mark taken off again";
  testsupport::ClickLine(*f->View, p1);
  testsupport::ClickLine(*f->View, p2, Qt::ControlModifier);
  ASSERT_EQ(f->View->SelectedCount(), 2);
  ASSERT_TRUE(f->BtnOmpakk->isEnabled());

  bool refusedWithoutInfo = false;
  // Registered before the click, because a modal dialog keeps click() from returning until it is
  // closed; the answers therefore run inside that call.
  WhenModal<TPalleEmptyIntoSilo>([&](TPalleEmptyIntoSilo* d) {
    EXPECT_EQ(d->EKg->GetStr(), "375");
    EXPECT_EQ(d->EAntKasser->GetStr(), "30");
    EXPECT_EQ(d->EAntPaller->GetStr(), "2");
    EXPECT_EQ(d->EProdName->GetStr(), "Berg Anna");
    // No silo and no info yet, so this OK must leave the dialog open.
    d->BtnOK->click();
    Settle();
    refusedWithoutInfo = d->isVisible() && MessageShown("Info missing");
    d->SetSilo(silo->Header.RecNo, "S1");
    d->EInfo->SetStr("Omlegging");
    d->BtnOK->click();
  });
  f->BtnOmpakk->click();
  Settle();
  // Also fails if the dialog never came up, since the flag then stays false.
  EXPECT_TRUE(refusedWithoutInfo);

  TPalleItemRecord gone;
  EXPECT_FALSE(lines_.GetActiveRecord(l1, &gone));
  EXPECT_FALSE(lines_.GetActiveRecord(l2, &gone));
  EXPECT_TRUE(lines_.GetActiveRecord(l3, &gone)) << "another delivery's line stays";
  const auto pal1 = Stored<TPalleRecord>(pallets_, p1);
  const auto pal2 = Stored<TPalleRecord>(pallets_, p2);
  // l1 was the only line on p1, while p2 still holds l3.
  EXPECT_EQ(pal1.Deaktivert, 1) << "an emptied pallet is inactive";
  EXPECT_EQ(pal2.Deaktivert, 0);
  EXPECT_EQ(pal1.Merknad.get(), "125 kg fra 12 Berg Anna til silo S1");
  EXPECT_EQ(pal2.Merknad.get(), "250 kg fra 12 Berg Anna til silo S1");

  // The test writes no movements itself, so the one from the re-packing is record 1.
  const auto move = Stored<TSiloInnUtRecord>(moves_, 1);
  EXPECT_EQ(move.SiloFp, silo->Header.RecNo);
  EXPECT_EQ(move.LeveringFp, lev);
  EXPECT_NEAR(move.KgInn, 375, 1e-9);
  EXPECT_NEAR(move.KgIgjen, 375, 1e-9);
  EXPECT_EQ(move.Referanse.get(), "R12");
  // A starts-with check: rfind from position 0 can match only there. The rest of the text is left
  // open.
  EXPECT_EQ(move.Info.get().rfind("375 repacked by ", 0), 0u) << move.Info.get();

  const auto l = Stored<TLeveringRecord>(deliveries_, lev);
  EXPECT_EQ(l.DatoUt, 0) << "back in store";
  EXPECT_EQ(l.LagerRad[0].DatoUt, 0);
  // The remark names 125 kg, the 10 x 12.5 of the first pallet, and stands once although two
  // pallets were re-packed. New text goes in front of the old.
  EXPECT_EQ(l.Anmerkning.get(), DateText(true, true, TodayDayNumber()) +
                                    ": Date out reset because 125 kg repacked\r\nGammel");
  EXPECT_EQ(f->View->LineCount(), 0) << "the list is fetched again";
}

}  // namespace
