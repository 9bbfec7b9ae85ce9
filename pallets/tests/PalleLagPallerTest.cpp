// Pallets from a delivery's crates against a real StandInServer, driven as
// a user does: the crates still to do and the proposed pallets (crates as
// they are or kg converted), "Lag paller" making the pallets in one go with
// one line each, "Hent palle" filling an existing pallet (and refusing a
// full one), "Til frakbrev" handing the pallets to a waybill line, a
// scanned delivery loaded; and the form opened from the goods receipt's
// "Lag paller" and the delivery overview's "Lag paller", which read back
// what it shows of their delivery as it closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/crates/PalleFyllExistingPallet.h"
#include "pallets/crates/PalleLagPaller.h"
#include "pallets/crates/PalleLagPallerCalc.h"
#include "pallets/waybill/FraktBrevKoblePalle.h"
#include "pallets/waybill/WaybillLinkScreens.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleLagPallerView.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace palle_lag_paller_test {

using testsupport::Settle;
using testsupport::WhenModal;

// ---------------------------------------------------------------------------
// The arithmetic

TEST(PalleLagPallerCalc, CratesToPutOnPalletsAsDeliveredOrConvertedFromKg) {
  // The two halves pin down rounding to even: 22.5 must go down to 22 and 31.5 up to 32, so
  // neither truncation nor always rounding up passes both rows. A weight of 0 on either side has
  // to give back the plain crate count, not 0 and not a division by zero.
  struct Case {
    std::int32_t crates;
    double kgDelivery, kgItem;
    bool convertKg;
    std::int32_t total;
  } cases[] = {
      {100, 18, 20, true, 90},    // 1800 kg in 20 kg units
      {100, 10, 4, true, 250},    // 1000 kg in 4 kg units
      {5, 9, 2, true, 22},        // 22.5: the even neighbour
      {7, 9, 2, true, 32},        // 31.5: the even neighbour
      {100, 18, 20, false, 100},  // the crates as they are
      {100, 0, 20, true, 100},    // no kg of the delivery: as they are
      {100, 18, 0, true, 100},    // no kg of the item: as they are
      {0, 18, 20, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LagPallerTotalCrates(c.crates, c.kgDelivery, c.kgItem, c.convertKg), c.total)
        << c.crates << " x " << c.kgDelivery << " / " << c.kgItem;
}

TEST(PalleLagPallerCalc, PalletsProposedAndTheCratesOfEachNewPallet) {
  // The proposal is the crates divided by the pallet size, rounded up: 95 at 44 fills two pallets
  // and leaves 7, so 3, while 88 is exactly 2. No crates or a negative count still counts as a
  // proposal, of 0 pallets. Only a pallet size of 0 or less gives no proposal.
  struct Proposal {
    std::int32_t toDo, perPallet;
    bool proposed;
    std::int32_t pallets;
  } proposals[] = {{95, 44, true, 3}, {88, 44, true, 2}, {1, 44, true, 1}, {0, 44, true, 0},
                   {-5, 44, true, 0}, {95, 0, false, 7}, {95, -1, false, 7}};
  for (const Proposal& p : proposals) {
    // None of the rows that propose something expects 7, so a stray write to the output in the
    // rows without a pallet size would show.
    std::int32_t pallets = 7;  // left as it is when nothing is proposed
    EXPECT_EQ(LagPallerProposedPallets(p.toDo, p.perPallet, pallets), p.proposed) << p.toDo;
    EXPECT_EQ(pallets, p.pallets) << p.toDo << " / " << p.perPallet;
  }
  using V = std::vector<std::int32_t>;
  // Pallets are filled from the front and the last used one takes the rest: 95 - 44 - 44 = 7.
  EXPECT_EQ(LagPallerLineCrates(95, 3, 44), (V{44, 44, 7}));
  // The result has one entry for each pallet asked for, so a pallet beyond the need gets 0 and is
  // not dropped.
  EXPECT_EQ(LagPallerLineCrates(95, 4, 44), (V{44, 44, 7, 0}));
  // The maximum holds even when the pallets asked for are too few: of 50 crates 44 are placed and
  // the other 6 appear nowhere in the result.
  EXPECT_EQ(LagPallerLineCrates(50, 1, 44), (V{44}));
  // A negative count is treated as nothing to place, so no line ever gets a negative number of
  // crates.
  EXPECT_EQ(LagPallerLineCrates(-3, 2, 44), (V{0, 0}));
  EXPECT_EQ(LagPallerLineCrates(95, 0, 44), V{});
}

TEST(PalleLagPallerCalc, AnExistingPalletTakesWhatItHasRoomFor) {
  // The proposal is the smaller of what is left to place and the room on the pallet. It is not
  // held at zero: 44 - 50 gives -6, so a caller has to ask FillPalletFull as well before using the
  // number. With a pallet size of 0 the whole remainder is proposed and the pallet never counts as
  // full.
  struct Case {
    std::int32_t toPlace, perPallet, onPallet, proposal;
    bool full;
  } cases[] = {
      {10, 44, 40, 4, false},   // room for 4
      {3, 44, 40, 3, false},    // 3 left to place
      {10, 44, 44, 0, true},    // full
      {10, 44, 50, -6, true},   // more than full
      {10, 0, 40, 10, false},   // no maximum known
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FillPalletProposal(c.toPlace, c.perPallet, c.onPallet), c.proposal) << c.onPallet;
    EXPECT_EQ(FillPalletFull(c.perPallet, c.onPallet), c.full) << c.onPallet;
  }
}

// ---------------------------------------------------------------------------
// The form against the stand-in

class PalleLagPallerForm : public testsupport::AdminSession {
 protected:
  // Each global table pointer is paired with a table object owned by the fixture. The tests use
  // both names: records are written through the members, while the BuildingFromDelivery flag is
  // read through dBPalle.
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBKasseVegd, crates_);
    UseTable(dBLeveringVegd, queue_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, movements_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, waybillLines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
  }

  void AfterBind() override {
    // LoginProfile and the pallet settings are global to the process and outlive a test, so they
    // are saved before anything below changes them and put back in BeforeClose.
    savedProfile_ = LoginProfile;
    savedContext_ = TdBPalle::Settings();
    // A known default, so that the first form test can tell the fallback (plastic) from a type
    // given by a sales organisation (wood).
    TdBPalle::Settings().PalleTypeDefault = PalleTypePlastic;
    // Open() and the buttons under test reach their forms by screen name, so the screens have to
    // be registered before any test body runs.
    RegisterReceiptScreens();
    RegisterLagPallerScreens();
    RegisterWaybillLinkScreens();
    // The member and the item come before any delivery, since Delivery() and PalletLine() store
    // their record numbers. The item's 18 kg and 44 crates a pallet are the basis of the figures
    // in the form tests.
    member_ = Member(1001, "Aasen", "Kari");
    item_ = Item("Aroma 18 kg", 18, 44);
  }

  void BeforeClose() override {
    // Forms are closed first, while the profile and settings the test ran with still apply; only
    // then are the saved values put back.
    testsupport::CloseClientForms();
    LoginProfile = savedProfile_;
    TdBPalle::Settings() = savedContext_;
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    // The record number, not the member number, is what other records store in their Fp fields. It
    // is read after the write.
    return m->Header.RecNo;
  }

  std::int32_t Item(const std::string& Name, double KgPerUnit, std::int32_t PerPallet) {
    auto v = std::make_unique<TVareRecord>();
    items_.InitRecord(v.get());
    v->Navn.set(Name);
    // The item number is built from the pallet size ("A44"), so two items with the same pallet
    // size in one test would share a number.
    v->VareNr.set("A" + std::to_string(PerPallet));
    v->Enhet.set("KASSE");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    // The temperature and the shelf life are copied to the pallets the form makes; the
    // three-pallet test looks for this 4 and 21 there.
    v->Temperatur = 4;
    v->Holdbarhet = 21;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // A code of the code table (a unit "FI" under the main group EPLE, a
  // sales organisation "SS").
  void Code(const std::string& Category, const std::string& Code,
            const std::function<void(TFKRecord&)>& More) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    // Only unit codes are placed under a main group. EPLE matches the Hovedgruppe that Delivery()
    // writes, and a unit named KASSE18 matches its Enhet.
    if (Category == "FI") {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set("EPLE");
    }
    // Runs after the defaults and just before the write, so a caller can add to or replace
    // anything set above.
    if (More) More(*fk);
    // A failed ASSERT leaves only this helper and the test goes on. The helpers that return a
    // value use EXPECT, since ASSERT is possible only in a function returning void.
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // A home-packed delivery of today: Crates crates of KgPerCrate kg.
  TLeveringRecord Delivery(std::int32_t Nr, double Crates, double KgPerCrate,
                           const std::function<void(TLeveringRecord&)>& More = nullptr) {
    TLeveringRecord l;
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.MedlemFp = member_;
    // Has to agree with the number given to Member() in AfterBind, as the record holds both the
    // member's record number and the member number.
    l.MedlemNr = 1001;
    l.ProdusentNavn.set("Aasen Kari");
    l.LeveringNr = Nr;
    l.LeveringsDato = NowDateTime();
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.Enhet.set("KASSE18");
    l.AntKasser = Crates;
    l.KgPrKasse = KgPerCrate;
    // Worked out before More runs: 95 crates of 18 kg give 1710. A More that changes the crates or
    // the weight has to set this field too.
    l.KgEstimert = Crates * KgPerCrate;
    l.HjemmePakket = 1;
    l.VareFp = item_;
    if (More) More(l);
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    // Returned by value after the write, so that callers can use Header.RecNo to open forms and to
    // find the delivery's pallet lines.
    return l;
  }

  std::int32_t Pallet(std::int32_t Nr) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->PalleNr = Nr;
    // Times are counted in days, so this is the same time yesterday.
    p->DatoLaget = NowDateTime() - 1;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }

  std::int32_t PalletLine(std::int32_t PalletFp, std::int32_t LevFp, std::int32_t Crates) {
    // Written straight to the table, past the form, to set up pallets that already carry crates.
    // The weight and the name repeat those of the item made in AfterBind, and LevNr is not filled
    // in as it is on the lines the form makes.
    TPalleItemRecord l{};
    palletLines_.InitRecord(&l);
    l.PalleFp = PalletFp;
    l.VareFp = item_;
    l.Antall = Crates;
    l.KgPrEnhet = 18;
    l.LevFp = LevFp;
    l.VareNavn.set("Aroma 18 kg");
    EXPECT_TRUE(palletLines_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // The lines of the pallets listed, as the server holds them: pallet ->
  // its lines.
  std::vector<TPalleItemRecord> LinesOf(std::int32_t PalletFp) {
    std::vector<TPalleItemRecord> out;
    // The order is whatever LinesOfPallet gives. A test with more than one line on a pallet should
    // find its line by LevFp, not by position.
    for (std::int32_t fp : palletLines_.LinesOfPallet(PalletFp))
      out.push_back(Stored<TPalleItemRecord>(palletLines_, fp));
    return out;
  }

  // The form opened by its screen name as the delivery screens open it.
  TPalleLagPaller* Open(std::int32_t LevFp, bool FromDelivery = false) {
    TScreenArgs a;
    a.Table = TableList.Find("Palle");
    // The delivery is passed by its record number, not by its LeveringNr.
    a.P2 = LevFp;
    a.Left = 200;
    a.Top = 200;
    if (FromDelivery) a.Options.push_back("FromDelivery");
    // The cast gives null if another kind of screen was opened. The EXPECT below does not stop the
    // test, so each caller checks the pointer again with ASSERT before using it.
    auto* f = qobject_cast<TPalleLagPaller*>(OpenScreen("TPalleLagPaller", nullptr, a));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  static void Click(QAbstractButton* Button) {
    // A click on a disabled button does nothing, and the test would then fail later at some
    // unrelated check. Stopping here with the button's name shows the cause. The ASSERT leaves
    // only Click, not the calling test.
    ASSERT_TRUE(Button->isEnabled()) << Button->objectName().toStdString();
    QTest::mouseClick(Button, Qt::LeftButton);
    Settle();
  }

  static void Type(TMyEdit* Edit, const std::string& Text) {
    Edit->setFocus();
    testsupport::TypeOver(Edit, Text);
    Settle();
  }

  static std::string Caption(QWidget* W) { return W->windowTitle().toStdString(); }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBKasseVegd crates_{nullptr};
  TdBLeveringVegd queue_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt movements_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem waybillLines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TLoginProfile savedProfile_;
  TPalletContext savedContext_;
  // Record numbers, set in AfterBind for each test, since googletest builds a new fixture object
  // for every one.
  std::int32_t member_ = 0, item_ = 0;
};

TEST_F(PalleLagPallerForm, NinetyFiveCratesAt44APalletPropose3PalletsAndKgConvertRoundsToEven) {
  // The unit of the delivery: 40 crates a pallet (shown, not counted).
  Code("FI", "KASSE18", [](TFKRecord& c) { c.Int189 = 40; });
  const TLeveringRecord l = Delivery(501, 95, 19);
  TPalleLagPaller* f = Open(l.Header.RecNo);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ELevNr->GetInt(), 501);
  EXPECT_EQ(f->EMedlem->GetStr(), "1001 Kari Aasen");
  EXPECT_EQ(f->EVare->GetStr(), "Aroma 18 kg");
  EXPECT_EQ(f->LLevering->text().toStdString(), "95 KASSE18 AROMA");
  EXPECT_EQ(f->LKgLevering->text().toStdString(), "1805 kg");
  EXPECT_EQ(f->EKasserPrPalleLevering->GetInt(), 40);
  EXPECT_EQ(f->EKasserPrPalleVare->GetInt(), 44);
  EXPECT_EQ(f->EKasserLevering->GetInt(), 95);
  EXPECT_EQ(f->EKasserPalleTotal->GetInt(), 95);
  EXPECT_EQ(f->EKasserOnPalle->GetInt(), 0);
  EXPECT_EQ(f->EKasserPallerToDo->GetInt(), 95);
  // 95 / 44 is 2.16, rounded up to 3.
  EXPECT_EQ(f->EPalleAnt->GetInt(), 3);
  EXPECT_TRUE(f->BtnLagPaller->isEnabled());
  EXPECT_TRUE(f->BtnFillPallet->isEnabled());
  EXPECT_EQ(Caption(f), "95 boxes to do");
  // Without a sales organisation the system's default pallet type.
  EXPECT_EQ(f->ComboPalletype->currentIndex(), PalleTypePlastic);
  // The opener reads the result through Qt properties and not through the edits, so they have to
  // follow the figures on the form.
  EXPECT_DOUBLE_EQ(f->property("KasserPallerToDo").toDouble(), 95);

  // "Konverter kg": 95 x 19 kg = 1805 kg in 18 kg units is 100.3 -> 100.
  Click(f->RConvKg);
  EXPECT_EQ(f->EKasserPalleTotal->GetInt(), 100);
  EXPECT_EQ(f->EKasserPallerToDo->GetInt(), 100);
  // 100 / 44 is 2.27, so the proposal stays at 3 although the crates to do went up.
  EXPECT_EQ(f->EPalleAnt->GetInt(), 3);
  // 2 kg units of 9 kg crates: 95 x 9 / 2 = 427.5 -> 428 (even).
  Type(f->EKgPrKasseLevering, "9");
  Type(f->EKgPrKasseVare, "2");
  EXPECT_EQ(f->EKasserPalleTotal->GetInt(), 428);
  // Back to counting crates: the typed weights no longer matter and the total is the delivered 95
  // again.
  Click(f->RConvKassar);
  EXPECT_EQ(f->EKasserPalleTotal->GetInt(), 95);

  // Typing fewer crates to do proposes fewer pallets; nothing else moves.
  Type(f->EKasserPallerToDo, "50");
  EXPECT_EQ(f->EPalleAnt->GetInt(), 2);
  EXPECT_EQ(f->EKasserPalleTotal->GetInt(), 95);
  // Zero is a valid entry. It proposes 0 pallets, and both ways of putting crates on pallets are
  // then closed.
  Type(f->EKasserPallerToDo, "0");
  EXPECT_EQ(f->EPalleAnt->GetInt(), 0);
  EXPECT_FALSE(f->BtnLagPaller->isEnabled());
  EXPECT_FALSE(f->BtnFillPallet->isEnabled());
}

TEST_F(PalleLagPallerForm, LagPallerMakesThreePalletsInOneGoWithOneLineEachAndAFourthByHandIsEmpty) {
  // In a sales organisation's code Int189 holds the pallet type, whereas in a unit's code the same
  // field holds the crates a pallet. The meaning depends on the category.
  Code("SS", "NORD", [](TFKRecord& c) { c.Int189 = PalleTypeWood; });
  const TLeveringRecord l = Delivery(502, 95, 18, [](TLeveringRecord& r) { r.SalgsOrg.set("NORD"); });
  TPalleLagPaller* f = Open(l.Header.RecNo);
  ASSERT_NE(f, nullptr);
  // The sales organisation's pallet type.
  EXPECT_EQ(f->ComboPalletype->currentIndex(), PalleTypeWood);
  // Taken before the click for comparison with DatoLaget. The tolerance of 0.01 day is a little
  // over 14 minutes.
  const double before = NowDateTime();
  Click(f->BtnLagPaller);

  const std::vector<std::int32_t> fps = testsupport::LineFps(*f->View);
  ASSERT_EQ(fps.size(), 3u);
  std::vector<std::int32_t> crates;
  for (std::int32_t fp : fps) {
    const auto p = Stored<TPalleRecord>(pallets_, fp);
    EXPECT_GT(p.PalleNr, 0) << "numbered by the server";
    EXPECT_EQ(p.PalleType, PalleTypeWood);
    EXPECT_DOUBLE_EQ(p.TransportTemp, 4);
    EXPECT_EQ(p.DagerHoldbar, 21);
    // The pallet is expected to carry no more than the first 20 characters of the user's name, so
    // a longer name is cut before comparing.
    EXPECT_EQ(std::string(p.LagetAv.get()), std::string(CurrentUser.Name.get()).substr(0, 20));
    EXPECT_NEAR(p.DatoLaget, before, 0.01);
    // Pallets just made must not be left locked by this client.
    EXPECT_FALSE(TdbView::IsLockedByMe(&p));
    const std::vector<TPalleItemRecord> lines = LinesOf(fp);
    // Stops the test before lines[0] is read from an empty list.
    ASSERT_EQ(lines.size(), 1u) << "one line a pallet";
    EXPECT_EQ(lines[0].LevFp, l.Header.RecNo);
    EXPECT_EQ(lines[0].LevNr, 502);
    EXPECT_EQ(lines[0].VareFp, item_);
    EXPECT_EQ(lines[0].MedlemFp, member_);
    EXPECT_EQ(lines[0].MedlemNr, 1001);
    EXPECT_EQ(std::string(lines[0].MedlemNavn.get()), "Aasen Kari");
    EXPECT_EQ(std::string(lines[0].UnderGruppe.get()), "AROMA");
    EXPECT_DOUBLE_EQ(lines[0].KgPrEnhet, 18);
    crates.push_back(lines[0].Antall);
  }
  // The newest first in the list: the last made (7 crates) on top.
  EXPECT_EQ(crates, (std::vector<std::int32_t>{7, 44, 44}));
  EXPECT_EQ(f->View->Cell(0, PalleLagPallerView::CratesColumn), "7");
  EXPECT_EQ(f->EKasserOnPalle->GetInt(), 95);
  EXPECT_EQ(f->EKasserPallerToDo->GetInt(), 0);
  // 95 crates of 18 kg are 1710 kg.
  EXPECT_EQ(f->LKgPallet->text().toStdString(), "1710 kg");
  EXPECT_FALSE(f->BtnLagPaller->isEnabled());
  EXPECT_EQ(Caption(f), "All boxes are on pallets");
  EXPECT_DOUBLE_EQ(f->property("KasserOnPalle").toDouble(), 95);
  EXPECT_DOUBLE_EQ(f->property("KasserPallerToDo").toDouble(), 0);

  // Closed and opened again, the list shows the same three pallets.
  f->close();
  Settle();
  f = Open(l.Header.RecNo);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(testsupport::LineFps(*f->View).size(), 3u);
  EXPECT_EQ(f->EKasserOnPalle->GetInt(), 95);

  // A delivery of 10 crates with 4 pallets asked for by hand: the fourth
  // gets a line of 0 crates.
  const TLeveringRecord small = Delivery(503, 10, 18);
  f->close();
  Settle();
  f = Open(small.Header.RecNo);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EPalleAnt->GetInt(), 1);
  // The number typed replaces the proposal of 1. The crates fill the first pallet with all 10, so
  // the second, third and fourth each get a line of 0.
  Type(f->EPalleAnt, "4");
  Click(f->BtnLagPaller);
  std::vector<std::int32_t> made;
  // With at(), a pallet without a line throws and fails the test, where operator[] would read
  // outside the vector. As the list is newest first, the pallet made first, with the 10 crates,
  // comes last.
  for (std::int32_t fp : testsupport::LineFps(*f->View)) made.push_back(LinesOf(fp).at(0).Antall);
  EXPECT_EQ(made, (std::vector<std::int32_t>{0, 0, 0, 10}));
}

TEST_F(PalleLagPallerForm, HentPalleFillsAnExistingPalletAsFarAsItHasRoomAndRefusesAFullOne) {
  // The crates already on the two pallets belong to another delivery, so the list can be checked
  // for counting 4 crates on the first pallet and not 44.
  const TLeveringRecord other = Delivery(510, 40, 18);
  const std::int32_t existing = Pallet(9001);
  PalletLine(existing, other.Header.RecNo, 40);
  const std::int32_t full = Pallet(9002);
  PalletLine(full, other.Header.RecNo, 44);
  const TLeveringRecord l = Delivery(511, 10, 18);
  TPalleLagPaller* f = Open(l.Header.RecNo);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->EKasserPallerToDo->GetInt(), 10);

  // A number without a pallet, then the full pallet, then the one with
  // room for 4 of the 10 crates.
  bool asked = false;
  // The handler has to be in place before the click below, because a modal dialog holds up the
  // click until it is closed. The flag set inside proves that the dialog appeared; without it the
  // checks in the handler could be skipped unnoticed.
  WhenModal<TPalleFyllExistingPallet>([&](TPalleFyllExistingPallet* d) {
    asked = true;
    EXPECT_EQ(d->LVare->text().toStdString(), "Aroma 18 kg");
    EXPECT_FALSE(d->BtnOK->isEnabled()) << "nothing to save before a pallet is found";
    testsupport::TypeOver(d->EPalleNr, "12345");
    QTest::mouseClick(d->BtnHentPalle, Qt::LeftButton);
    EXPECT_TRUE(MessageShown("Can not find pallet no")) << LastMessage();
    EXPECT_TRUE(MessageShown("12345")) << LastMessage();
    EXPECT_FALSE(d->BtnOK->isEnabled());

    testsupport::TypeOver(d->EPalleNr, "9002");
    // Return in the number field has to fetch the pallet just as the button does.
    QTest::keyClick(d->EPalleNr, Qt::Key_Return);
    EXPECT_TRUE(MessageShown("The pallet is full")) << LastMessage();
    EXPECT_EQ(d->EPallenHar->GetInt(), 44);
    EXPECT_EQ(d->EMaksimum->GetInt(), 44);
    EXPECT_FALSE(d->BtnOK->isEnabled()) << "a full pallet takes nothing";

    testsupport::TypeOver(d->EPalleNr, "9001");
    QTest::mouseClick(d->BtnHentPalle, Qt::LeftButton);
    EXPECT_EQ(d->EPallenHar->GetInt(), 40);
    // The smaller of the 10 crates left and the room, 44 - 40 = 4.
    EXPECT_EQ(d->ELeggTil->GetInt(), 4);
    EXPECT_EQ(d->EMaksimum->GetInt(), 44);
    ASSERT_TRUE(d->BtnOK->isEnabled());
    // More than the room is refused; the dialog stays with what was typed.
    testsupport::TypeOver(d->ELeggTil, "6");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(MessageShown("The pallet only has room for 4")) << LastMessage();
    EXPECT_EQ(d->ELeggTil->GetStr(), "6");
    testsupport::TypeOver(d->ELeggTil, "4");
    // With 4, exactly the room left, the dialog accepts and closes, which lets the click on
    // BtnFillPallet return.
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  Click(f->BtnFillPallet);
  ASSERT_TRUE(asked);

  // The pallet got one line of the delivery's 4 crates.
  std::vector<TPalleItemRecord> lines = LinesOf(existing);
  ASSERT_EQ(lines.size(), 2u);
  // The new line is found by its delivery, as the order of the two lines is not given. This is a
  // reference into lines, so that vector must not change while it is in use.
  const TPalleItemRecord& added = lines[0].LevFp == l.Header.RecNo ? lines[0] : lines[1];
  EXPECT_EQ(added.LevFp, l.Header.RecNo);
  EXPECT_EQ(added.LevNr, 511);
  EXPECT_EQ(added.Antall, 4);
  EXPECT_EQ(added.VareFp, item_);
  EXPECT_EQ(added.MedlemFp, member_);
  EXPECT_EQ(added.Hovedlinje, 0);
  EXPECT_EQ(added.Dato, TodayDayNumber());
  EXPECT_TRUE(LinesOf(full).size() == 1u) << "the full pallet is unchanged";
  // The list counts this delivery's crates on the pallet only.
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{existing});
  EXPECT_EQ(f->View->Cell(0, PalleLagPallerView::CratesColumn), "4");
  EXPECT_EQ(f->EKasserOnPalle->GetInt(), 4);
  // 10 crates less the 4 placed. The remaining 6 would fit on a new pallet, but not on this one.
  EXPECT_EQ(f->EKasserPallerToDo->GetInt(), 6);
  EXPECT_EQ(Caption(f), "6 boxes to do");

  // The same pallet once more: now full, it takes nothing.
  WhenModal<TPalleFyllExistingPallet>([&](TPalleFyllExistingPallet* d) {
    testsupport::TypeOver(d->EPalleNr, "9001");
    QTest::mouseClick(d->BtnHentPalle, Qt::LeftButton);
    EXPECT_FALSE(d->BtnOK->isEnabled());
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  // The first dialog has already shown "The pallet is full" for pallet 9002. Without clearing the
  // messages, that one would satisfy the check below.
  ui_.Messages.clear();
  Click(f->BtnFillPallet);
  EXPECT_TRUE(MessageShown("The pallet is full")) << LastMessage();
  EXPECT_EQ(LinesOf(existing).size(), 2u);
}

TEST_F(PalleLagPallerForm, TilFrakbrevHandsThePalletsToAWaybillLineAndTheListShowsTheWaybill) {
  const TLeveringRecord l = Delivery(520, 50, 18);
  TPalleLagPaller* f = Open(l.Header.RecNo);
  ASSERT_NE(f, nullptr);
  // No pallets yet: said so, nothing opens.
  Click(f->BtnTilFraktbrev);
  EXPECT_TRUE(MessageShown("No pallets")) << LastMessage();
  EXPECT_EQ(f->WaybillDialog(), nullptr);

  Click(f->BtnLagPaller);
  const std::vector<std::int32_t> pallets = testsupport::LineFps(*f->View);
  // 50 crates at 44 a pallet make one of 44 and one of 6.
  ASSERT_EQ(pallets.size(), 2u);
  // An open waybill with a line of the item.
  auto w = std::make_unique<TFraktBrevRecord>();
  // The waybill and the order are written before the waybill line, because the line stores the
  // record numbers of both.
  waybills_.InitRecord(w.get());
  w->FraktBrevNr = 70001;
  w->Dato = TodayDayNumber() + 0.5;
  w->BuyerName.set("Fruktgrossisten");
  ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  auto order = std::make_unique<TBestillingRecord>();
  orders_.InitRecord(order.get());
  order->VareFp = item_;
  order->Antall = 50;
  order->OrdreNr.set("PO-520");
  order->LeveringsDato = TodayDayNumber();
  ASSERT_TRUE(orders_.WriteRecord(order.get()));
  TFraktbrevItemRecord wl{};
  waybillLines_.InitRecord(&wl);
  wl.FraktBrevFp = w->Header.RecNo;
  wl.VareFp = item_;
  wl.BestillingFp = order->Header.RecNo;
  wl.Antall = 50;
  wl.VareTekst.set("Aroma 18 kg");
  ASSERT_TRUE(waybillLines_.WriteRecord(&wl));

  Click(f->BtnTilFraktbrev);
  // This dialog does not hold up the click: the test gets it from the form afterwards and works it
  // directly, with no WhenModal handler.
  auto* d = qobject_cast<TFraktBrevKoblePalle*>(f->WaybillDialog());
  ASSERT_NE(d, nullptr);
  Settle();
  // The dialog offers the form's pallets for the item.
  std::vector<std::int32_t> offered = testsupport::LineFps(*d->ViewLevPaller);
  // Both lists are sorted because only the set of pallets matters here, not the order in which
  // each view shows them.
  std::sort(offered.begin(), offered.end());
  std::vector<std::int32_t> ours = pallets;
  std::sort(ours.begin(), ours.end());
  EXPECT_EQ(offered, ours);
  // The waybill is picked first and then its line, so that the pallets have a line to go to when
  // they are handed over.
  testsupport::ClickLine(*d->ViewFraktbrev, w->Header.RecNo);
  Settle();
  testsupport::ClickLine(*d->ViewFraktBrevItem, wl.Header.RecNo);
  Settle();
  Click(d->BtnVelgAlle);
  Click(d->BtnTilFraktbrev);
  // The line has taken both pallets, 44 + 6, which is all of the 50 ordered.
  EXPECT_EQ(d->LineBoxes(), 50);
  d->close();
  Settle();

  // Closing the dialog lists the pallets again, now on the waybill.
  ASSERT_EQ(f->View->LineCount(), 2);
  for (std::int32_t i = 0; i < 2; ++i) EXPECT_EQ(f->View->Cell(i, 3), "70001") << i;
  // The pallet stores the waybill's record number, while the list shows its printed number, 70001.
  for (std::int32_t fp : pallets) EXPECT_EQ(Stored<TPalleRecord>(pallets_, fp).FraktBrevFp, w->Header.RecNo);
}

TEST_F(PalleLagPallerForm, AScannedDeliveryIsLoadedWhileTheFormIsOpenAndTheScanSlotGivenBackOnClose) {
  bool earlier = false;
  // A handler set before the form opens stands for another user of the scan slot. The form has to
  // take its place while open and put it back on closing.
  deliveries_.OnBarcode = [&earlier](TdbView&, std::int32_t, const std::string&, const std::string&) {
    earlier = true;
  };
  const TLeveringRecord a = Delivery(530, 20, 18);
  const TLeveringRecord b = Delivery(531, 30, 18);
  TPalleLagPaller* f = Open(a.Header.RecNo);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(deliveries_.OnBarcode);
  // Called directly, as a scan would call it. The flag must stay false, since the form and not the
  // earlier handler is to receive this scan.
  deliveries_.OnBarcode(deliveries_, b.Header.RecNo, "2", "");
  Settle();
  EXPECT_FALSE(earlier);
  EXPECT_EQ(f->ELevNr->GetInt(), 531);
  EXPECT_EQ(f->EKasserLevering->GetInt(), 30);
  // Another delivery's figures are not the opener's: the properties keep
  // those of the delivery the form was opened for.
  EXPECT_DOUBLE_EQ(f->property("KasserPallerToDo").toDouble(), 20);
  // A typed delivery number with "Hent".
  Type(f->ELevNr, "530");
  Click(f->BtnFindLevering);
  EXPECT_EQ(f->EKasserLevering->GetInt(), 20);
  Type(f->ELevNr, "999");
  Click(f->BtnFindLevering);
  EXPECT_TRUE(MessageShown("Levering ikkje funnen i fp 0")) << LastMessage();
  // A number that is not found leaves the delivery already loaded in place, here the 20 crates of
  // 530.
  EXPECT_EQ(f->EKasserLevering->GetInt(), 20);
  f->close();
  Settle();
  deliveries_.OnBarcode(deliveries_, b.Header.RecNo, "2", "");
  EXPECT_TRUE(earlier) << "the earlier handler has the scans again";
  // The handler refers to a local variable of this test, but the table belongs to the fixture and
  // lives on after the test body. It is cleared before that variable goes.
  deliveries_.OnBarcode = nullptr;
}

TEST_F(PalleLagPallerForm, TheGoodsReceiptsLagPallerOpensTheFormAndReadsBackWhatItMade) {
  const TLeveringRecord l = Delivery(540, 88, 18);
  TRecordEditForm* made = deliveries_.OpenEditFormByFp(nullptr, l.Header.RecNo, 0, 0, "");
  // QPointer turns null when the form is deleted, so the later checks can tell a closed form from
  // a live one without touching freed memory.
  QPointer<TLeveringEdit> receipt = dynamic_cast<TLeveringEdit*>(made);
  ASSERT_NE(receipt, nullptr);
  receipt->ShowForm();
  Settle();
  ASSERT_TRUE(receipt->BtnLagPaller->isVisibleTo(receipt));
  ASSERT_TRUE(receipt->BtnLagPaller->isEnabled()) << receipt->BtnLagPaller->toolTip().toStdString();
  QPointer<TPalleLagPaller> form;
  // The receipt opens the form itself and hands back no pointer, so the observer picks it up by
  // name as it opens. It refers to the local pointer and is removed right after the click.
  SetScreenObserver([&form](const std::string& Name, bool, QWidget* W) {
    if (Name == "TPalleLagPaller") form = qobject_cast<TPalleLagPaller*>(W);
  });
  // "Take it into store now?" - yes.
  ui_.Answers.push_back(mrYes);
  Click(receipt->BtnLagPaller);
  SetScreenObserver(nullptr);
  ASSERT_TRUE(form) << "the make-pallets form opened";
  // The flag is up only while the form opened from a delivery is showing; it has to be down again
  // after closing, as checked below.
  EXPECT_TRUE(dBPalle->BuildingFromDelivery);
  EXPECT_EQ(form->EKasserPallerToDo->GetInt(), 88);
  EXPECT_EQ(form->EPalleAnt->GetInt(), 2);
  Click(form->BtnLagPaller);
  EXPECT_EQ(form->EKasserOnPalle->GetInt(), 88);
  form->close();
  Settle();
  EXPECT_FALSE(form) << "the form is gone once closed";
  EXPECT_FALSE(dBPalle->BuildingFromDelivery);
  ASSERT_TRUE(receipt);
  // The goods receipt took the crates on pallets and, with none left to
  // do, booked the delivery out of store with its note.
  EXPECT_EQ(receipt->EAntall->GetInt(), 88);
  EXPECT_EQ(receipt->DDatoUt0->GetDayNumber(), TodayDayNumber());
  EXPECT_NE(receipt->MAnmerk->toPlainText().toStdString().find("AutoBookOut conv pallets"),
            std::string::npos)
      << receipt->MAnmerk->toPlainText().toStdString();
}

TEST_F(PalleLagPallerForm, TheDeliveryOverviewsLagPallerOpensTheFormAndBooksTheDeliveryOutWhenAllIsOnPallets) {
  // The profile is set before the overview is built. BeforeClose puts the saved one back.
  LoginProfile.StaffLogin = true;
  LoginProfile.SubPacker = false;
  LoginProfile.MemberLogin = false;
  LoginProfile.ProducerLogin = false;
  LoginProfile.Access[26] = true;
  const TLeveringRecord l = Delivery(550, 44, 18);
  const TLeveringRecord rest = Delivery(551, 50, 18);
  TScreenArgs a;
  a.Table = &deliveries_;
  a.ViewType = LeveringView::ListType;
  a.ViewNo = 1;
  a.P1 = 1;
  QPointer<TLeveringOversikt> overview = new TLeveringOversikt(nullptr, a);
  overview->show();
  Settle();
  ASSERT_TRUE(overview->BtnPallets->isEnabled()) << overview->BtnPallets->toolTip().toStdString();

  QPointer<TPalleLagPaller> form;
  SetScreenObserver([&form](const std::string& Name, bool, QWidget* W) {
    if (Name == "TPalleLagPaller") form = qobject_cast<TPalleLagPaller*>(W);
  });
  testsupport::MarkLines(*overview->View, {l.Header.RecNo});
  // The question comes during the click on BtnPallets, so the answer is prepared first.
  testsupport::AnswerMessage(mrYes);  // into store now
  Click(overview->BtnPallets);
  ASSERT_TRUE(form);
  EXPECT_TRUE(dBPalle->BuildingFromDelivery);
  EXPECT_EQ(form->EPalleAnt->GetInt(), 1);
  Click(form->BtnLagPaller);
  form->close();
  Settle();
  EXPECT_FALSE(dBPalle->BuildingFromDelivery);
  // The overview and the forms have used this record already. Clearing the caches keeps an older
  // copy from being compared in place of the stored one.
  TdbView::ClearAllRecordCaches();
  TLeveringRecord stored = Stored<TLeveringRecord>(deliveries_, l.Header.RecNo);
  EXPECT_GE(stored.DatoInn, 100) << "taken into store";
  EXPECT_EQ(stored.DatoUt, TodayDayNumber()) << "and out, all crates being on pallets";

  // A delivery whose crates are not all on pallets stays in store.
  form = nullptr;
  testsupport::MarkLines(*overview->View, {rest.Header.RecNo});
  testsupport::AnswerMessage(mrYes);
  Click(overview->BtnPallets);
  SetScreenObserver(nullptr);
  ASSERT_TRUE(form);
  Type(form->EKasserPallerToDo, "44");
  Click(form->BtnLagPaller);
  // What is left is counted from the delivery and not from the number typed: 50 - 44 = 6, where 44
  // - 44 would give 0 and book the delivery out.
  EXPECT_EQ(form->EKasserPallerToDo->GetInt(), 6);
  form->close();
  Settle();
  TdbView::ClearAllRecordCaches();
  stored = Stored<TLeveringRecord>(deliveries_, rest.Header.RecNo);
  EXPECT_EQ(stored.DatoUt, 0);
  // The overview was created without a parent and QPointer does not own it, so it is deleted by
  // hand.
  delete overview.data();
}

}  // namespace palle_lag_paller_test
