// The pallet edit form against a real StandInServer: a new pallet is stored
// (and numbered) when its form shows, every row change writes its pallet
// line at once, the item stock follows changed packages only on a pallet in
// store made less than 30 days ago, "Veies" shares the net weight over the
// lines, a pallet on a locked waybill or invoice is limited, a settled line
// keeps its delivery, a check weighing opens at every n-th pallet, and the
// labels print to PDF (also the touch booking's).

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/MyMath.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/labels/PalleLapp.h"
#include "products/MyVare.h"
#include "products/VareBookInTouch.h"
#include "products/VareSearch.h"
#include "sorting/KontrollVegeScreens.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/checkweigh/KontrollVegeEdit.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/UMyLanForm.h"
#include "testsupport/PdfTools.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PrintingSystem.h"
#include "testsupport/SaveDialog.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"
#include "foundation/lib/MyLan.h"

using namespace pdftest;

namespace {

using testsupport::Settle;

constexpr std::int32_t kPrefix = 7080001;

class PalleEditForm : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBKontrollVege, kv_);
  }

  void AfterBind() override {
    RegisterPalletScreens();
    RegisterKontrollVegeScreens();
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    TdBPalle::Settings().FirmaNavn = "Brimvalden";
    PalleEditSettings() = TPalleEditSettings{};
    // Label layout 2: 100 x 150 mm.
    TPrint print;
    LabelLayout l;
    l.Width = 100;
    l.Height = 150;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
    PalleEditSettings() = TPalleEditSettings{};
    SetPalletLabelOutputForTouch(TPalletLabelOutput{TPalletLabelOutput::Printer, {}});
  }

  // An item with its stock.
  std::int32_t Item(const std::string& Name, std::int32_t Stock, double KgPerUnit = 6) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set("123");
    v->Enhet.set("KART");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = 40;
    v->PaaLager = Stock;
    v->Temperatur = 3;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  std::int32_t Stock(std::int32_t Fp) { return Stored<TVareRecord>(vare_, Fp).PaaLager; }
  std::unique_ptr<TVareRecord> ItemRecord(std::int32_t Fp) {
    auto v = std::make_unique<TVareRecord>();
    EXPECT_TRUE(vare_.GetRecord(Fp, v.get()));
    return v;
  }

  // A stored pallet made DaysAgo days ago (sent when Sent).
  std::int32_t StoredPallet(double DaysAgo, bool Sent) {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    p->DatoLaget = NowDateTime() - DaysAgo;
    if (Sent) p->DatoSendt = NowDateTime() - 1;
    EXPECT_TRUE(palle_.WriteRecord(p.get()));
    return p->Header.RecNo;
  }

  // A line of the pallet with its packages.
  std::int32_t Line(std::int32_t PalleFp, std::int32_t VareFp, std::int32_t Packages, std::int32_t AvregnNr = 0) {
    auto l = std::make_unique<TPalleItemRecord>();
    items_.InitRecord(l.get());
    l->PalleFp = PalleFp;
    l->VareFp = VareFp;
    l->VareNavn.set("Epler Aroma");
    l->Antall = Packages;
    l->KgPrEnhet = 6;
    l->LevNr = 4711;
    l->MedlemNr = 105;
    l->MedlemNavn.set("Hansen, Per");
    l->AvregnNr = AvregnNr;
    EXPECT_TRUE(items_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  TPalleEdit* NewForm() {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    auto* f = dynamic_cast<TPalleEdit*>(palle_.CreateEditFormForCopy(nullptr, nullptr, 0, 0, p.get(), "", true));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->show();
      Settle();
    }
    return f;
  }

  // The edit form of a stored pallet; with Lock, the waybill and invoice
  // state a pallet builder presets before showing the form.
  TPalleEdit* StoredForm(std::int32_t Fp, const TPalleLockInfo* Lock = nullptr) {
    auto record = std::make_unique<TPalleRecord>();
    EXPECT_TRUE(palle_.ReadAndCheckLock(Fp, record.get()));
    auto* f = dynamic_cast<TPalleEdit*>(palle_.CreateEditFormFor(nullptr, nullptr, 0, 0, record.get(), ""));
    EXPECT_NE(f, nullptr);
    if (f) {
      if (Lock) {
        f->LockInfo = *Lock;
        f->LockInfoGiven = true;
      }
      f->show();
      Settle();
    }
    return f;
  }

  // Types Text into a field of the form as a user does (the window
  // active, the field focused) and leaves it with Tab.
  static void TypeAndLeave(TPalleEdit& F, TMyEdit* Field, const std::string& Text) {
    QApplication::setActiveWindow(&F);
    Field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::TypeOver(Field, Text);
    QTest::keyClick(Field, Qt::Key_Tab);
    QApplication::processEvents();
  }

  // Types packages into a row's cell and leaves it.
  static void TypePackages(TPalleEdit& F, int Row, int Packages) {
    TypeAndLeave(F, F.Rows[static_cast<std::size_t>(Row)].EAntall, std::to_string(Packages));
  }

  std::vector<TPalleItemRecord> LinesOf(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    for (std::int32_t fp : items_.LinesOfPallet(PalleFp)) out.push_back(Stored<TPalleItemRecord>(items_, fp));
    return out;
  }

  TPalletContext savedContext_;
  TdBFK fk_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBKontrollVege kv_{nullptr};
};

}  // namespace

TEST_F(PalleEditForm, ANewPalletIsStoredAndNumberedWhenItsFormShows) {
  std::int32_t last = 0;
  for (int i = 0; i < 2; ++i) {
    QPointer<TPalleEdit> f = NewForm();
    ASSERT_TRUE(f);
    const TPalleRecord& p = f->Pallet();
    ASSERT_GT(p.Header.RecNo, 0);
    EXPECT_GT(p.PalleNr, last);
    EXPECT_EQ(f->EPalleNr->GetInt(), p.PalleNr);
    EXPECT_TRUE(f->EPalleNr->isReadOnly());
    EXPECT_EQ(Stored<TPalleRecord>(palle_, p.Header.RecNo).PalleNr, p.PalleNr);
    last = p.PalleNr;
    testsupport::CloseClientForms();
  }
}

TEST_F(PalleEditForm, TheHeadShowsThePalletAndSavesWhatTheUserTypedAndNothingElse) {
  auto p = std::make_unique<TPalleRecord>();
  palle_.InitRecord(p.get());
  p->DatoLaget = NowDateTime() - 2;
  p->Pos.set("A-12");
  p->PosDato = NowDateTime() - 1;
  p->PosHistorikk.set("B-3 01.12");
  p->Spor.set("S1");
  p->TurNr.set("T9");
  p->TransportTemp = 4.25;  // shown rounded, kept as it is
  p->TempInn = 2.5;
  p->TempInnTid = NowDateTime() - 2;
  p->PalleType = PalleTypePlastic;
  p->DagerHoldbar = 14;
  p->Merknad.set("Kontrollert");
  p->Pakkeri.set("Nordpakk");
  ASSERT_TRUE(palle_.WriteRecord(p.get()));
  const std::int32_t fp = p->Header.RecNo;
  const TPalleRecord before = Stored<TPalleRecord>(palle_, fp);

  QPointer<TPalleEdit> f = StoredForm(fp);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->EPalleNr->GetInt(), before.PalleNr);
  EXPECT_EQ(f->EPos->GetStr(), "A-12");
  EXPECT_EQ(f->ESpor->GetStr(), "S1");
  EXPECT_EQ(f->ETurNr->GetStr(), "T9");
  EXPECT_EQ(f->ETransport->GetStr(), FloatText(1, 4.25));
  EXPECT_EQ(f->ETempInn->GetStr(), FloatText(1, 2.5));
  EXPECT_FALSE(f->ETempInnTid->GetStr().empty());
  EXPECT_EQ(f->ETempUt->GetStr(), "") << "a temperature never measured shows empty";
  EXPECT_EQ(f->CPalleType->currentIndex(), PalleTypePlastic);
  EXPECT_EQ(f->EDagerHoldbar->GetStr(), "14");
  EXPECT_EQ(f->MPosHistorikk->Text(), "B-3 01.12");
  EXPECT_TRUE(f->MPosHistorikk->isReadOnly());
  EXPECT_EQ(f->MMerknad->toPlainText().toStdString(), "Kontrollert");
  EXPECT_FALSE(f->MMerknad->isReadOnly());
  EXPECT_EQ(f->LPakkeri->text().toStdString(), "Nordpakk");
  EXPECT_FALSE(f->CHalvfabrikat->isChecked());

  // The user changes the trip, the days, the type, a temperature, the
  // note and ticks "Halvfabrikat"; the time of the temperature is stamped.
  testsupport::TypeOver(f->ETurNr, "T10");
  testsupport::TypeOver(f->EDagerHoldbar, "21");
  f->CPalleType->setCurrentIndex(PalleTypeWood);
  QTest::keyClicks(f->ETempUt, "3,5");
  EXPECT_FALSE(f->ETempUtTid->GetStr().empty());
  QApplication::setActiveWindow(f);
  f->MMerknad->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  f->MMerknad->moveCursor(QTextCursor::End);
  QTest::keyClicks(f->MMerknad, " OK");
  f->CHalvfabrikat->click();
  f->OKBtn->click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !f; }));

  const TPalleRecord after = Stored<TPalleRecord>(palle_, fp);
  EXPECT_EQ(after.TurNr.get(), "T10");
  EXPECT_EQ(after.DagerHoldbar, 21);
  EXPECT_EQ(after.PalleType, PalleTypeWood);
  EXPECT_DOUBLE_EQ(after.TempUt, 3.5);
  EXPECT_GT(after.TempUtTid, before.DatoLaget);
  EXPECT_EQ(after.Merknad.get(), "Kontrollert OK");
  EXPECT_EQ(after.Halvfabrikat, 1);
  // What the user left alone is stored as it was, to the last decimal.
  EXPECT_EQ(after.PalleNr, before.PalleNr);
  EXPECT_DOUBLE_EQ(after.DatoLaget, before.DatoLaget);
  EXPECT_DOUBLE_EQ(after.PosDato, before.PosDato);
  EXPECT_DOUBLE_EQ(after.TransportTemp, 4.25);
  EXPECT_DOUBLE_EQ(after.TempInn, 2.5);
  EXPECT_DOUBLE_EQ(after.TempInnTid, before.TempInnTid);
  EXPECT_EQ(after.Pos.get(), "A-12");
  EXPECT_EQ(after.Spor.get(), "S1");
  EXPECT_EQ(after.PosHistorikk.get(), "B-3 01.12");

  // Opened again and saved without a change, the pallet stays as it is.
  f = StoredForm(fp);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ETurNr->GetStr(), "T10");
  EXPECT_TRUE(f->CHalvfabrikat->isChecked());
  f->OKBtn->click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !f; }));
  const TPalleRecord again = Stored<TPalleRecord>(palle_, fp);
  EXPECT_EQ(again.TurNr.get(), "T10");
  EXPECT_EQ(again.DagerHoldbar, 21);
  EXPECT_DOUBLE_EQ(again.TransportTemp, 4.25);
  EXPECT_DOUBLE_EQ(again.TempUt, 3.5);
  EXPECT_DOUBLE_EQ(again.TempUtTid, after.TempUtTid);
  EXPECT_EQ(again.Merknad.get(), "Kontrollert OK");
}

TEST_F(PalleEditForm, EachRowChangeWritesItsLineAtOnce) {
  const std::int32_t vare = Item("Epler Aroma 6 kg", 500);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  const std::int32_t palleFp = f->Pallet().Header.RecNo;
  f->SetRowItem(0, ItemRecord(vare).get());
  // The first row offers the item's units per pallet; its line is written
  // when the packages are left.
  EXPECT_EQ(f->Rows[0].EAntall->GetStr(), "40");
  TypePackages(*f, 0, 35);
  ASSERT_GT(f->Rows[0].LineFp, 0);
  std::vector<TPalleItemRecord> lines = LinesOf(palleFp);
  ASSERT_EQ(lines.size(), 1u) << "the next row, prepared with the same item, has no packages and no line";
  EXPECT_EQ(lines[0].Antall, 35);
  EXPECT_EQ(lines[0].VareFp, vare);
  EXPECT_EQ(lines[0].VareNavn.get(), "Epler Aroma 6 kg");
  EXPECT_EQ(lines[0].PalleFp, palleFp);
  EXPECT_EQ(lines[0].FraktBrevItemFp, 0);
  ASSERT_EQ(f->GetLineCount(), 2);
  EXPECT_EQ(f->Rows[1].EVare->GetStr(), "Epler Aroma 6 kg");
  EXPECT_EQ(f->Rows[1].LineFp, 0);
  TypePackages(*f, 1, 5);
  EXPECT_EQ(f->GetLineCount(), 3);
  lines = LinesOf(palleFp);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].Antall, 5);
  EXPECT_EQ(lines[1].VareFp, vare);
  EXPECT_EQ(f->EKasser->GetInt(), 40);
  std::int32_t row = -1;
  EXPECT_TRUE(f->FindLineRow(lines[1].Header.RecNo, row));
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(f->FindLineRow(0, row));
  EXPECT_EQ(f->GetRowPackages(1), 5);
  EXPECT_EQ(f->GetRowPackages(9), 0);
}

// "4o" typed into a row's packages gives 4: the letter does not go in.
// "4o" pasted there is told about when the user leaves the cell, presses
// "Lagre" or Enter, with the focus back in the cell; the pallet line keeps
// the packages written before and the pallet is not saved.
TEST_F(PalleEditForm, PackagesThatAreNoNumberAreRefusedAndNothingIsStored) {
  const std::int32_t vare = Item("Epler Aroma 6 kg", 500);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  const std::int32_t palleFp = f->Pallet().Header.RecNo;
  f->SetRowItem(0, ItemRecord(vare).get());
  TMyEdit* packages = f->Rows[0].EAntall;
  ASSERT_TRUE(packages->hasFocus());
  packages->selectAll();
  QTest::keyClicks(packages, "4o");
  EXPECT_EQ(packages->GetStr(), "4");
  // A number typed and left is written to the pallet line at once.
  packages->selectAll();
  QTest::keyClicks(packages, "35");
  QTest::keyClick(packages, Qt::Key_Tab);
  Settle();
  ASSERT_EQ(LinesOf(palleFp).at(0).Antall, 35);
  ASSERT_TRUE(ui_.Messages.empty());

  packages->setFocus();
  testsupport::PasteOver(packages, "4o");
  ASSERT_EQ(packages->GetStr(), "4o");
  ui_.Messages.clear();
  struct {
    const char* how;
    std::function<void()> act;
  } ways[] = {
      {"Tab", [&] { QTest::keyClick(packages, Qt::Key_Tab); }},
      {"Lagre", [&] { QTest::mouseClick(f->OKBtn, Qt::LeftButton); }},
      {"Enter", [&] { QTest::keyClick(packages, Qt::Key_Return); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    ui_.Messages.clear();
    w.act();
    Settle();
    ASSERT_TRUE(f);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_NE(LastMessage().find("4o"), std::string::npos) << LastMessage();
    EXPECT_TRUE(packages->hasFocus());
    EXPECT_EQ(packages->GetStr(), "4o");
    const std::vector<TPalleItemRecord> lines = LinesOf(palleFp);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Antall, 35);
    EXPECT_FALSE(f->Closed());
  }
}

TEST_F(PalleEditForm, TheStockFollowsChangedPackagesOnlyOnAPalletInStoreYoungerThanThirtyDays) {
  struct Case {
    const char* name;
    double daysAgo;
    bool sent;
    bool followed;
  } cases[] = {
      {"made 29 days ago", 29, false, true},
      {"made 31 days ago", 31, false, false},
      {"sent", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t vare = Item(std::string("Vare ") + c.name, 100);
    const std::int32_t palleFp = StoredPallet(c.daysAgo, c.sent);
    Line(palleFp, vare, 10);
    QPointer<TPalleEdit> f = StoredForm(palleFp);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Rows[0].Antall, 10);
    TypePackages(*f, 0, 14);
    EXPECT_EQ(LinesOf(palleFp)[0].Antall, 14);
    EXPECT_EQ(Stock(vare), c.followed ? 104 : 100);
    testsupport::CloseClientForms();
  }
  // A new pallet's packages change no stock while its form is open: its
  // count corrected from 80 to 70 leaves the stock, and the save books the
  // 70 the pallet holds.
  const std::int32_t vare = Item("Ny", 100);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  const std::int32_t palleFp = f->Pallet().Header.RecNo;
  f->SetRowItem(0, ItemRecord(vare).get());
  TypePackages(*f, 0, 80);
  TypePackages(*f, 0, 70);
  EXPECT_EQ(Stock(vare), 100);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(f);
  EXPECT_EQ(Stock(vare), 170);
  // Opened again it is an existing pallet: a correction books the
  // difference.
  f = StoredForm(palleFp);
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->NewPallet());
  TypePackages(*f, 0, 60);
  EXPECT_EQ(Stock(vare), 160);
  // A new pallet cancelled books nothing.
  QPointer<TPalleEdit> g = NewForm();
  ASSERT_TRUE(g);
  g->SetRowItem(0, ItemRecord(vare).get());
  TypePackages(*g, 0, 30);
  // "Lagre endringer ?": No.
  testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnNo->click(); });
  QTest::mouseClick(g->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stock(vare), 160);
}

TEST_F(PalleEditForm, ABuildersNewPalletIsNewInTheFormAndOpensItsCheckWeighing) {
  TFKRecord code;
  fk_.InitRecord(&code);
  code.Category.set("KV");
  code.Code.set("PALLE");
  code.Name.set("Palle");
  ASSERT_TRUE(fk_.WriteRecord(&code));
  PalleEditSettings().KontrollVegPalleAnt = 1;
  PalleEditSettings().KontrollVegPalleFK = "PALLE";
  const std::int32_t vare = Item("Bygd", 100);
  // A builder stores the pallet and its line, then hands the form a copy
  // marked new.
  auto p = std::make_unique<TPalleRecord>();
  palle_.InitRecord(p.get());
  ASSERT_TRUE(palle_.WriteKeepLock(p.get()));
  Line(p->Header.RecNo, vare, 80);
  QPointer<TPalleEdit> f = dynamic_cast<TPalleEdit*>(
      palle_.CreateEditFormForCopy(nullptr, nullptr, 80, 90, p.get(), std::string(), true));
  ASSERT_TRUE(f);
  f->show();
  Settle();
  EXPECT_TRUE(f->NewPallet());
  EXPECT_TRUE(f->CheckWeighingForm);
  TypePackages(*f, 0, 70);
  EXPECT_EQ(Stock(vare), 100);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stock(vare), 170);
}

TEST_F(PalleEditForm, VeiesSharesTheNetWeightOverTheLinesOfOneItem) {
  const std::int32_t vare = Item("Storsekk", 0);
  const std::int32_t other = Item("Annen", 0);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  const std::int32_t palleFp = f->Pallet().Header.RecNo;
  f->SetRowItem(0, ItemRecord(vare).get());
  TypePackages(*f, 0, 40);
  TypePackages(*f, 1, 60);
  f->CVeies->click();
  ASSERT_TRUE(f->CVeies->isChecked());
  ASSERT_FALSE(f->EKgNetto->isReadOnly());
  TypeAndLeave(*f, f->EKgNetto, "100");
  std::vector<TPalleItemRecord> lines = LinesOf(palleFp);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NEAR(lines[0].Kg, 40, 1e-9);
  EXPECT_NEAR(lines[1].Kg, 60, 1e-9);
  // Unticked: the lines lose their kg and the net weight is computed again.
  f->CVeies->click();
  ASSERT_FALSE(f->CVeies->isChecked());
  lines = LinesOf(palleFp);
  EXPECT_NEAR(lines[0].Kg, 0, 1e-9);
  EXPECT_NEAR(lines[1].Kg, 0, 1e-9);
  EXPECT_TRUE(f->EKgNetto->isReadOnly());
  double net = 0;
  ASSERT_TRUE(ParseFloatText(f->EKgNetto->GetStr(), net));
  EXPECT_NEAR(net, 100 * 6.0, 1e-9);

  // Another item on the pallet: refused.
  f->SetRowItem(2, ItemRecord(other).get());
  f->CVeies->click();
  EXPECT_FALSE(f->CVeies->isChecked());
  EXPECT_TRUE(MessageShown("Weight can only be set on similar items"));
}

TEST_F(PalleEditForm, APalletOnALockedWaybillOrInvoiceIsLimitedAndSaysWhy) {
  struct Case {
    const char* name;
    bool waybill, invoiced;
    const char* caption;
  } cases[] = {
      {"waybill", true, false, "Limited access because: (Consignment 5120 is locked/sent)"},
      {"invoice", false, true, "Limited access because: (Invoice 9001)"},
      {"both", true, true, "Limited access because: (Consignment 5120 is locked/sent, Invoice 9001)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t palleFp = StoredPallet(3, true);
    Line(palleFp, Item(c.name, 0), 10);
    TPalleLockInfo lock{};
    lock.FraktBrevNr = 5120;
    lock.FraktBrevLaast = c.waybill ? 1 : 0;
    lock.FakturaNr = 9001;
    lock.Fakturert = c.invoiced ? 1 : 0;
    PalleEditSettings().Rett51 = true;
    QPointer<TPalleEdit> f = StoredForm(palleFp, &lock);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->LimitedAccess());
    EXPECT_EQ(f->Caption(), c.caption);
    EXPECT_TRUE(f->Rows[0].EAntall->isReadOnly());
    EXPECT_TRUE(f->Rows[0].ELevNr->isReadOnly());
    EXPECT_FALSE(f->BtnLeggTil->isVisible());
    EXPECT_TRUE(f->BtnOverstyr->isVisible());
    EXPECT_FALSE(f->CVeies->isEnabled());
    testsupport::CloseClientForms();
  }
}

TEST_F(PalleEditForm, ASettledLineRefusesOverstyrLevering) {
  const std::int32_t palleFp = StoredPallet(3, true);
  const std::int32_t lineFp = Line(palleFp, Item("Avregnet", 0), 10, 3);
  TPalleLockInfo lock{};
  lock.FraktBrevNr = 5120;
  lock.FraktBrevLaast = 1;
  PalleEditSettings().Rett51 = true;
  QPointer<TPalleEdit> f = StoredForm(palleFp, &lock);
  ASSERT_TRUE(f);
  f->CurrentRow = 0;
  f->BtnOverstyr->click();
  EXPECT_TRUE(MessageShown("4711 (105 Hansen, Per)")) << LastMessage();
  EXPECT_TRUE(MessageShown("producer is payed, can not change")) << LastMessage();
  EXPECT_EQ(Stored<TPalleItemRecord>(items_, lineFp).LevNr, 4711);
}

TEST_F(PalleEditForm, ACheckWeighingOpensAtEveryNthNewPallet) {
  TFKRecord code;
  fk_.InitRecord(&code);
  code.Category.set("KV");
  code.Code.set("PALLE");
  code.Name.set("Palle");
  ASSERT_TRUE(fk_.WriteRecord(&code));
  struct Case {
    std::int32_t every;
    std::vector<bool> opens;  // for the pallets numbered 1, 2, 3, 4 in turn
  } cases[] = {{2, {false, true, false, true}}, {0, {false, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("every " + std::to_string(c.every));
    PalleEditSettings().KontrollVegPalleAnt = c.every;
    PalleEditSettings().KontrollVegPalleFK = "PALLE";
    for (bool opens : c.opens) {
      QPointer<TPalleEdit> f = NewForm();
      ASSERT_TRUE(f);
      SCOPED_TRACE("pallet " + std::to_string(f->Pallet().PalleNr));
      EXPECT_EQ(static_cast<bool>(f->CheckWeighingForm), opens);
      if (opens) {
        auto* kv = qobject_cast<TKontrollVegeEdit*>(f->CheckWeighingForm.data());
        ASSERT_NE(kv, nullptr);
        EXPECT_EQ(kv->FKVegeType->Text(), "PALLE");
        EXPECT_EQ(kv->x(), f->x() + 100);
        EXPECT_EQ(kv->y(), f->y() + 100);
      }
      testsupport::CloseClientForms();
    }
  }
}

TEST_F(PalleEditForm, TheTouchBookingPrintsItsPalletsLabel) {
  const std::int32_t palleFp = StoredPallet(0, false);
  Line(palleFp, Item("Touch", 0), 20);
  const TPalleRecord pallet = Stored<TPalleRecord>(palle_, palleFp);
  ASSERT_TRUE(TVareBookInTouch::PrintPalletLabel().IsSet());
  SetPalletLabelOutputForTouch(TPalletLabelOutput::ToPdf("TMP\\touch.pdf"));
  TVareBookInTouch::PrintPalletLabel()(nullptr, pallet);
  const std::string pdf = work_.file("TMP/touch.pdf");
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string sscc = BuildSscc(kPrefix, pallet.PalleNr);
  EXPECT_TRUE(Has(PdfText(pdf, 1), sscc));
  EXPECT_TRUE(Has(ReadBarcodes(pdf, 1), "00" + sscc));
}

TEST_F(PalleEditForm, ANewUserMakesAPalletWithTwoRowsAndPrintsItsLabels) {
  const std::int32_t aroma = Item("Epler Aroma 6 kg", 200);
  const std::int32_t discovery = Item("Epler Discovery 6 kg", 200);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  const std::int32_t palleFp = f->Pallet().Header.RecNo;
  f->SetRowItem(0, ItemRecord(aroma).get());
  TypePackages(*f, 0, 30);
  f->SetRowItem(1, ItemRecord(discovery).get());
  TypePackages(*f, 1, 10);
  f->ESpor->SetStr("S4");
  f->LabelPdfFile = "TMP\\pallet.pdf";
  f->BtnProduktEtikett->click();
  EXPECT_TRUE(f->LabelPrinted);
  const std::string pdf = work_.file("TMP/pallet.pdf");
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string sscc = BuildSscc(kPrefix, f->Pallet().PalleNr);
  EXPECT_TRUE(Has(PdfText(pdf, 1), "PalleNr:"));
  EXPECT_TRUE(Has(ReadBarcodes(pdf, 1), "00" + sscc));

  f->ShowTransportLabelButtons(true);
  f->TranspReceiverName = "Fruktgrossisten AS";
  f->LabelPdfFile = "TMP\\transport.pdf";
  f->BtnTransportEtikett->click();
  const std::string transport = work_.file("TMP/transport.pdf");
  ASSERT_EQ(PdfPages(transport), 2);
  EXPECT_TRUE(Has(PdfText(transport, 1), "Fruktgrossisten AS"));

  f->OKBtn->click();
  Settle();
  EXPECT_FALSE(f);
  const TPalleRecord stored = Stored<TPalleRecord>(palle_, palleFp);
  EXPECT_EQ(stored.Spor.get(), "S4");
  const std::vector<TPalleItemRecord> lines = LinesOf(palleFp);
  std::int32_t packages = 0;
  for (const TPalleItemRecord& l : lines) packages += l.Antall;
  EXPECT_EQ(packages, 40);
}

// A user makes a pallet of two rows: the item picked in the first row's
// item cell, packages typed in both rows, "Lagre". The empty row at the end
// (prepared with the item of the row above) writes no line; opened and
// saved again the pallet still has exactly its two lines. A row whose
// packages are set to 0 loses its line, and a 0-box line left on a pallet
// by an earlier version goes when the pallet is saved (unless settled).
TEST_F(PalleEditForm, TheEmptyLastRowWritesNoLineAndSavingAgainKeepsTheTwoLines) {
  const std::int32_t vare = Item("Epler Aroma 6 kg", 200);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  const std::int32_t palleFp = f->Pallet().Header.RecNo;
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  bool picked = false;
  testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
    std::int32_t line = -1;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(vare, line); }));
    testsupport::ClickLine(*s->View, vare);
    s->BtnSelect->click();
    picked = true;
  });
  QTest::mouseClick(f->Rows[0].EVare, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(picked);
  ASSERT_EQ(f->Rows[0].EVare->GetStr(), "Epler Aroma 6 kg");
  TypePackages(*f, 0, 30);
  TypePackages(*f, 1, 10);
  ASSERT_EQ(f->GetLineCount(), 3) << "two rows and the empty row";
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_FALSE(f) << "saved and closed";

  auto packagesOf = [&] {
    std::vector<std::int32_t> out;
    for (const TPalleItemRecord& l : LinesOf(palleFp)) out.push_back(l.Antall);
    return out;
  };
  EXPECT_EQ(packagesOf(), (std::vector<std::int32_t>{30, 10}));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QPointer<TPalleEdit> again = StoredForm(palleFp);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetLineCount(), 3);
    EXPECT_EQ(again->EKasser->GetInt(), 40);
    QTest::mouseClick(again->OKBtn, Qt::LeftButton);
    Settle();
    ASSERT_FALSE(again);
    EXPECT_EQ(packagesOf(), (std::vector<std::int32_t>{30, 10}));
  }

  // Packages set to 0: the row's line goes.
  QPointer<TPalleEdit> g = StoredForm(palleFp);
  ASSERT_TRUE(g);
  g->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(g));
  TypePackages(*g, 1, 0);
  EXPECT_EQ(packagesOf(), (std::vector<std::int32_t>{30}));
  EXPECT_EQ(g->Rows[1].LineFp, 0);
  testsupport::CloseClientForms();

  // A 0-box line from an earlier version goes when the pallet is saved;
  // one the grower settlement has marked stays with its mark.
  Line(palleFp, vare, 0);
  const std::int32_t settled = Line(palleFp, vare, 0, 7);
  ASSERT_EQ(packagesOf(), (std::vector<std::int32_t>{30, 0, 0}));
  QPointer<TPalleEdit> h = StoredForm(palleFp);
  ASSERT_TRUE(h);
  QTest::mouseClick(h->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(packagesOf(), (std::vector<std::int32_t>{30, 0}));
  EXPECT_EQ(LinesOf(palleFp).back().Header.RecNo, settled);
}

TEST(LevKasseClass, CountsPackagesPerDeliveryAndItemAndNamesTheChangedDeliveries) {
  TLevKasseClass k;
  k.AddLoaded(11, 1, 10);
  k.AddLoaded(11, 1, 5);   // the same row
  k.AddLoaded(12, 1, 7);
  k.AddLoaded(0, 1, 99);   // no delivery: ignored
  k.AddLoaded(13, 2, 4);
  k.AddSaved(11, 1, 15);   // unchanged
  k.AddSaved(12, 1, 8);    // changed
  k.AddSaved(14, 2, 3);    // new on the pallet
  ASSERT_EQ(k.Rows().size(), 4u);
  std::vector<std::int32_t> changed;
  k.ResetCursor();
  std::int32_t lev = -1;
  while (k.NextChangedDelivery(lev)) changed.push_back(lev);
  EXPECT_EQ(changed, (std::vector<std::int32_t>{12, 13, 14}));
  EXPECT_EQ(lev, 0);
  EXPECT_EQ(k.TakeDeliveryPackages(11), 15);
  EXPECT_EQ(k.TakeDeliveryPackages(11), 0);
  EXPECT_EQ(k.TakeDeliveryPackages(0), 0);
  EXPECT_EQ(k.Rows().size(), 3u);
}

// "Skriv ut direkte" with no printing system: the user is told why in the
// current language and offered the preview or a PDF file; "Avbryt" prints
// nothing, "Lagre som PDF" writes the labels to the file the user names.
TEST_F(PalleEditForm, ADirectLabelWithoutAPrintingSystemSaysWhyAndOffersAPdf) {
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(work_.path());
  const std::int32_t aroma = Item("Epler Aroma 6 kg", 200);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  f->SetRowItem(0, ItemRecord(aroma).get());
  TypePackages(*f, 0, 30);

  struct Case {
    std::uint16_t lan;
    const char* reason;
  };
  const Case cases[] = {
      {1, "Utskriftssystemet (CUPS) svarer ikke på denne maskinen"},
      {2, "The printing system (CUPS) does not answer on this computer"},
      {3, "Utskriftssystemet (CUPS) svarar ikkje på denne maskina"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lan);
    CurrentLan = c.lan;
    std::string told;
    testsupport::AnswerMessage(mrCancel, &told);
    QTest::mouseClick(f->BtnProduktEtikettPrint, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(Has(told, c.reason)) << told;
    EXPECT_FALSE(Has(told, "No printer is available")) << told;
  }
  CurrentLan = 1;

  const std::string pdf = work_.file("etikett.pdf");
  testsupport::AnswerMessage(mrNo);
  testsupport::AnswerSaveDialog(pdf);
  QTest::mouseClick(f->BtnProduktEtikettPrint, Qt::LeftButton);
  Settle();
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string sscc = BuildSscc(kPrefix, f->Pallet().PalleNr);
  EXPECT_TRUE(Has(PdfText(pdf, 1), "PalleNr:"));
  EXPECT_TRUE(Has(PdfText(pdf, 1), sscc));
}
