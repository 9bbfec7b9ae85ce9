// The waybill edit form against a real StandInServer: the number drawn when
// the buyer is chosen, the "Best.Ref" rule while orders are added, "Hent
// best." and "Ny best.", "Fjern best." keeping lines with pallets, "Send"
// and "Motta" at most 20 days apart, the number typed only at the highest
// level, a cancelled waybill showing its stored lines and a sent one shown
// only.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "orders/MyEDI.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/waybill/FraktBrevAddPallet.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "pallets/waybill/WaybillLoading.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

class FraktBrevEditForm : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBEDIItem, ediLines_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    savedLevel_ = CurrentUser.Level;
  }
  void BeforeClose() override {
    testsupport::CloseClientForms();
    CurrentUser.Level = savedLevel_;
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Name) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Name);
    m->Adresse.set("Kaiveien 3\r\n5003 Bergen");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  std::unique_ptr<TMedlemRecord> MemberRecord(std::int32_t Fp) {
    auto m = std::make_unique<TMedlemRecord>();
    EXPECT_TRUE(medlem_.GetRecord(Fp, m.get()));
    return m;
  }
  std::int32_t Item(const std::string& Name) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set("77");
    v->Enhet.set("KART");
    v->KgPrEnhet = 6;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  std::int32_t Order(std::int32_t CustomerFp, const std::string& Ref, double Quantity = 10) {
    auto o = std::make_unique<TBestillingRecord>();
    std::memset(static_cast<void*>(o.get()), 0, sizeof *o);
    o->Header.Flags = 1;
    o->MedlemFp = CustomerFp;
    o->KundeNr = 500 + CustomerFp;
    o->OrdreNr.set(Ref);
    o->Antall = Quantity;
    o->VareTekst.set("Epler Aroma");
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    return o->Header.RecNo;
  }
  TBestillingRecord StoredOrder(std::int32_t Fp) {
    auto o = std::make_unique<TBestillingRecord>();
    orders_.Cache.Invalidate(Fp);
    EXPECT_TRUE(orders_.GetRecord(Fp, o.get()));
    return *o;
  }

  // A stored waybill (made Days ago).
  std::int32_t StoredWaybill(double DaysAgo = 0, bool Sent = false, bool Cancelled = false,
                             const std::string& CancelledLines = {}) {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    w->Dato = NowDateTime() - DaysAgo;
    w->DatoMottas = static_cast<std::int32_t>(std::floor(w->Dato));
    w->FraktBrevNr = 900;
    w->Sendt = Sent ? 1 : 0;
    w->Annulert = Cancelled ? 1 : 0;
    AnnulertLinjerSet(*w, CancelledLines);
    EXPECT_TRUE(waybills_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  TFraktBrevEdit* NewForm() {
    auto w = std::make_unique<TFraktBrevRecord>();
    waybills_.InitRecord(w.get());
    auto* f = dynamic_cast<TFraktBrevEdit*>(
        waybills_.CreateEditFormForCopy(nullptr, nullptr, 0, 0, w.get(), "", true));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->show();
      Settle();
    }
    return f;
  }
  TFraktBrevEdit* StoredForm(std::int32_t Fp) {
    auto* f = dynamic_cast<TFraktBrevEdit*>(waybills_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBEDIItem ediLines_{nullptr};
  std::int32_t savedLevel_ = 0;
};

TEST_F(FraktBrevEditForm, ChoosingTheBuyerDrawsTheNumberAndStoresTheWaybill) {
  const std::int32_t buyer = Member(4021, "Fruktgrossisten AS");
  TdBMedlem::Selector().Set([buyer](TEntityWindow*, const std::string&, std::int16_t,
                                    std::int32_t) { return buyer; });
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  ASSERT_GT(f->Waybill().Header.RecNo, 0);  // stored when the form opened
  EXPECT_EQ(f->EFraktBrevNr->GetInt(), 0);
  f->BtnFindBuyer->click();
  const std::int32_t first = f->EFraktBrevNr->GetInt();
  EXPECT_GT(first, 0);
  EXPECT_EQ(f->Waybill().FraktBrevNr, first);
  // The number is drawn for the buyer; the buyer's number is no sender code.
  EXPECT_EQ(f->Waybill().SupplierKode.get(), "");
  EXPECT_EQ(f->Waybill().BuyerFp, buyer);
  EXPECT_EQ(f->EBuyerName->GetStr(), "Fruktgrossisten AS");
  EXPECT_EQ(f->EBuyerSted->GetStr(), "Bergen");

  // A second waybill gets the next number.
  TFraktBrevEdit* g = NewForm();
  ASSERT_NE(g, nullptr);
  g->BtnFindBuyer->click();
  EXPECT_EQ(g->EFraktBrevNr->GetInt(), first + 1);

  // Saved: the number and the buyer are on the server.
  const std::int32_t fp = f->Waybill().Header.RecNo;
  f->OKBtn->click();
  Settle();
  const auto stored = Stored<TFraktBrevRecord>(waybills_, fp);
  EXPECT_EQ(stored.FraktBrevNr, first);
  EXPECT_EQ(stored.BuyerFp, buyer);
  EXPECT_EQ(stored.BuyerName.get(), "Fruktgrossisten AS");
  TdBMedlem::Selector().Set({});
}

// A new waybill without a buyer has no number: saving it is refused with
// the reason and the form stays; with the buyer chosen it saves numbered.
TEST_F(FraktBrevEditForm, AWaybillWithoutABuyerIsNotSavedAsNumberZero) {
  const std::int32_t buyer = Member(4022, "Fruktkjeden AS");
  TdBMedlem::Selector().Set([buyer](TEntityWindow*, const std::string&, std::int16_t,
                                    std::int32_t) { return buyer; });
  QPointer<TFraktBrevEdit> f = NewForm();
  ASSERT_TRUE(f);
  const std::int32_t fp = f->Waybill().Header.RecNo;
  ui_.Messages.clear();
  f->OKBtn->click();
  Settle();
  EXPECT_TRUE(MessageShown("The consignment note has no number: choose the buyer first")) << LastMessage();
  ASSERT_TRUE(f) << "the form stays open";
  EXPECT_TRUE(f->isVisible());
  f->BtnFindBuyer->click();
  const std::int32_t number = f->EFraktBrevNr->GetInt();
  EXPECT_GT(number, 0);
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored<TFraktBrevRecord>(waybills_, fp).FraktBrevNr, number);
  TdBMedlem::Selector().Set({});
}

TEST_F(FraktBrevEditForm, BestRefFollowsTheOrdersAddedToAnEmptyWaybill) {
  const std::int32_t buyer = Member(4022, "Kjede Vest");
  const std::int32_t o1 = Order(buyer, "PO-1"), o2 = Order(buyer, "PO-1"), o3 = Order(buyer, "PO-2");
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->SetBuyer(*MemberRecord(buyer));
  f->LoadFraktBrevNr();

  ASSERT_TRUE(f->AddOrderLine(o1));
  EXPECT_EQ(f->EBestRef->GetStr(), "PO-1");
  EXPECT_TRUE(f->BestRefFromFirstOrder);
  ASSERT_TRUE(f->AddOrderLine(o2));
  EXPECT_EQ(f->EBestRef->GetStr(), "PO-1");  // the same number keeps it
  ASSERT_TRUE(f->AddOrderLine(o3));
  EXPECT_EQ(f->EBestRef->GetStr(), "");  // another number blanks it
  EXPECT_FALSE(f->BestRefFromFirstOrder);
  EXPECT_EQ(f->View1->LineCount(), 3);

  // Each order points to its line and the waybill; each line to its order.
  for (const std::int32_t o : {o1, o2, o3}) {
    const TBestillingRecord order = StoredOrder(o);
    EXPECT_EQ(order.FraktBrevFp, f->Waybill().Header.RecNo);
    EXPECT_EQ(order.FraktBrevNr, f->EFraktBrevNr->GetInt());
    ASSERT_GT(order.FraktBrevLinjeFp, 0);
    const auto line = Stored<TFraktbrevItemRecord>(lines_, order.FraktBrevLinjeFp);
    EXPECT_EQ(line.BestillingFp, o);
    EXPECT_EQ(line.FraktBrevFp, f->Waybill().Header.RecNo);
    EXPECT_EQ(line.Antall, 10);
  }

  // A typed reference is not taken over by the first order.
  TFraktBrevEdit* g = NewForm();
  ASSERT_NE(g, nullptr);
  g->SetBuyer(*MemberRecord(buyer));
  g->EBestRef->SetStr("EGEN");
  ASSERT_TRUE(g->AddOrderLine(Order(buyer, "PO-9")));
  EXPECT_EQ(g->EBestRef->GetStr(), "EGEN");
}

TEST_F(FraktBrevEditForm, HentBestTakesOrdersOfOneCustomerOnly) {
  const std::int32_t a = Member(4031, "Kunde A"), b = Member(4032, "Kunde B");
  const std::int32_t oa = Order(a, "A-1"), ob = Order(b, "B-1"), oa2 = Order(a, "A-2");
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);

  // Two customers without a buyer: nothing is added.
  EXPECT_FALSE(f->AddChosenOrders({oa, ob}));
  EXPECT_TRUE(MessageShown("Only orders to the same customer"));
  EXPECT_EQ(f->View1->LineCount(), 0);
  EXPECT_EQ(StoredOrder(oa).FraktBrevFp, 0);
  EXPECT_EQ(StoredOrder(ob).FraktBrevFp, 0);
  EXPECT_EQ(f->Waybill().BuyerFp, 0);

  // One customer: it becomes the buyer, the number is drawn, both go on.
  EXPECT_TRUE(f->AddChosenOrders({oa, oa2}));
  EXPECT_EQ(f->Waybill().BuyerFp, a);
  EXPECT_EQ(f->EBuyerName->GetStr(), "Kunde A");
  EXPECT_GT(f->EFraktBrevNr->GetInt(), 0);
  EXPECT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(StoredOrder(oa2).FraktBrevFp, f->Waybill().Header.RecNo);
}

// An order made from an EDI line takes the line along onto the waybill.
TEST_F(FraktBrevEditForm, AnEdiLineGetsTheWaybillItsOrderIsPutOn) {
  const std::int32_t buyer = Member(4041, "Kjede");
  TEDIItemRecord line{};
  line.Header.Flags = 1;
  line.OrderNo.set("PO-41");
  ASSERT_TRUE(link_->WriteRecord(ediLines_.TableNo, &line, sizeof line, kWriteEndEdit));
  const std::int32_t o = Order(buyer, "PO-41");
  auto order = std::make_unique<TBestillingRecord>(StoredOrder(o));
  ASSERT_TRUE(orders_.ReadAndLock(o, order.get()));
  order->EdiLinjeFp = line.Header.RecNo;
  ASSERT_TRUE(orders_.WriteRecord(order.get()));
  const std::int32_t plain = Order(buyer, "PO-42");

  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->AddChosenOrders({o, plain}));
  const auto stored = Stored<TEDIItemRecord>(ediLines_, line.Header.RecNo);
  EXPECT_GT(f->Waybill().Header.RecNo, 0);
  EXPECT_EQ(stored.FraktBrevFp, f->Waybill().Header.RecNo);
  EXPECT_EQ(stored.OrderNo.get(), "PO-41");
}

TEST_F(FraktBrevEditForm, NyBestNeedsABuyerAndMakesAnOrderPerItem) {
  const std::int32_t buyer = Member(4041, "Butikk Nord");
  const std::int32_t item = Item("Plommer Victoria");
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->BtnAddOrder->click();
  EXPECT_TRUE(MessageShown("Buyer not selected"));
  EXPECT_EQ(f->View1->LineCount(), 0);

  f->SetBuyer(*MemberRecord(buyer));
  EXPECT_EQ(f->AddOrdersForItems({item}), 1);
  ASSERT_EQ(f->View1->LineCount(), 1);
  const auto line = Stored<TFraktbrevItemRecord>(lines_, f->View1->LineFp(0));
  EXPECT_EQ(line.VareFp, item);
  EXPECT_EQ(line.Antall, 1);
  const TBestillingRecord order = StoredOrder(line.BestillingFp);
  EXPECT_EQ(order.MedlemFp, buyer);
  EXPECT_EQ(order.KundeNr, 4041);
  EXPECT_DOUBLE_EQ(order.Antall, 1.0);
  EXPECT_EQ(order.FraktBrevLinjeFp, line.Header.RecNo);
}

TEST_F(FraktBrevEditForm, FjernBestKeepsLinesWithPalletsAndFreesTheOtherOrders) {
  const std::int32_t buyer = Member(4051, "Kunde C");
  const std::int32_t loaded = Order(buyer, "C-1"), empty = Order(buyer, "C-2");
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->SetBuyer(*MemberRecord(buyer));
  ASSERT_TRUE(f->AddOrderLine(loaded));
  ASSERT_TRUE(f->AddOrderLine(empty));
  // Pallets were put on the first line.
  const std::int32_t loadedLine = StoredOrder(loaded).FraktBrevLinjeFp;
  const std::int32_t emptyLine = StoredOrder(empty).FraktBrevLinjeFp;
  auto l = Stored<TFraktbrevItemRecord>(lines_, loadedLine);
  l.AntallLevert = 40;
  ASSERT_TRUE(lines_.WriteRecord(&l));

  f->View1->SelectAll();
  ui_.Answers.push_back(mrYes);
  ASSERT_EQ(f->View1->LineCount(), 2);
  f->BtnRemBest->click();
  Settle();
  EXPECT_EQ(f->View1->LineCount(), 1) << "one line removed";
  EXPECT_TRUE(MessageShown("The pallets must be removed before delete"));
  EXPECT_TRUE(MessageShown("Epler Aroma (40)"));
  std::int32_t row = -1;
  EXPECT_TRUE(f->View1->FindFp(loadedLine, row));
  EXPECT_FALSE(f->View1->FindFp(emptyLine, row));
  TFraktbrevItemRecord gone{};
  EXPECT_FALSE(lines_.GetRecord(emptyLine, &gone));
  const TBestillingRecord freed = StoredOrder(empty);
  EXPECT_EQ(freed.FraktBrevFp, 0);
  EXPECT_EQ(freed.FraktBrevNr, 0);
  EXPECT_EQ(freed.FraktBrevLinjeFp, 0);
  EXPECT_EQ(StoredOrder(loaded).FraktBrevLinjeFp, loadedLine);
}

TEST_F(FraktBrevEditForm, SendAndMottaMayLieAtMostTwentyDaysApart) {
  CurrentUser.Level = 11;
  struct Case {
    int Days;
    bool Saved;
  };
  for (const Case c : {Case{21, false}, Case{-21, false}, Case{20, true}, Case{-20, true}}) {
    SCOPED_TRACE(c.Days);
    const std::int32_t fp = StoredWaybill();
    TFraktBrevEdit* f = StoredForm(fp);
    ASSERT_NE(f, nullptr);
    const std::int32_t sendDay = static_cast<std::int32_t>(std::floor(f->DDate->GetDateTime()));
    f->DDatoMottas->SetDayNumber(sendDay + c.Days);
    f->EBilNr->SetStr("AB 1234");
    ui_.Messages.clear();
    f->OKBtn->click();
    Settle();
    const auto stored = Stored<TFraktBrevRecord>(waybills_, fp);
    EXPECT_EQ(MessageShown("Date for paymentprice is too different"), !c.Saved);
    EXPECT_EQ(stored.BilNr.get() == "AB 1234", c.Saved);
    if (c.Saved) {
      EXPECT_EQ(stored.DatoMottas, sendDay + c.Days);
    }
  }
}

TEST_F(FraktBrevEditForm, OnlyTheHighestLevelTypesTheNumber) {
  for (const std::int32_t level : {7, 11}) {
    SCOPED_TRACE(level);
    CurrentUser.Level = level;
    const std::int32_t fp = StoredWaybill();
    TFraktBrevEdit* f = StoredForm(fp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->EFraktBrevNr->isReadOnly(), level <= 10);
    f->EFraktBrevNr->SetStr("5555");
    f->OKBtn->click();
    Settle();
    EXPECT_EQ(Stored<TFraktBrevRecord>(waybills_, fp).FraktBrevNr, level > 10 ? 5555 : 900);
  }
}

TEST_F(FraktBrevEditForm, WhatIsTypedOnBothPagesIsStoredAndShownAgain) {
  const std::int32_t fp = StoredWaybill();
  TFraktBrevEdit* f = StoredForm(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->EOrderByName->isReadOnly()) << "set through its button";
  EXPECT_FALSE(f->MComment->isReadOnly());
  testsupport::TypeOver(f->EBestRef, "PO-4711");
  testsupport::TypeOver(f->EBuyerSted, "Voss");
  testsupport::TypeOver(f->EBilNr, "VV 12345");
  testsupport::TypeOver(f->EPallerSupplier, "4");
  f->RMottaker->click();
  f->CFraktbrevSendt->click();
  // The printed comment takes two typed lines.
  QApplication::setActiveWindow(f);
  f->MComment->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  QTest::keyClicks(f->MComment, "Levering bakdør");
  QTest::keyClick(f->MComment, Qt::Key_Return);
  QTest::keyClicks(f->MComment, "Ring først");
  EXPECT_EQ(f->MComment->toPlainText().toStdString(), "Levering bakdør\nRing først");
  f->OKBtn->click();
  Settle();

  const auto stored = Stored<TFraktBrevRecord>(waybills_, fp);
  EXPECT_EQ(stored.BestRef.get(), "PO-4711");
  EXPECT_EQ(stored.BuyerSted.get(), "Voss");
  EXPECT_EQ(stored.BilNr.get(), "VV 12345");
  EXPECT_EQ(stored.PallerSupplier, 4);
  EXPECT_EQ(stored.FraktBetaler, FraktBetalerMottaker);
  EXPECT_EQ(stored.FraktbrevSendt, 1);
  EXPECT_EQ(stored.Comment.get(), "Levering bakdør\r\nRing først");
  EXPECT_EQ(stored.FraktBrevNr, 900) << "the number is left alone below level 11";

  // Opened again it shows what was stored, and saving unchanged keeps it.
  f = StoredForm(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EBilNr->GetStr(), "VV 12345");
  EXPECT_TRUE(f->RMottaker->isChecked());
  EXPECT_TRUE(f->CFraktbrevSendt->isChecked());
  EXPECT_EQ(f->MComment->toPlainText().toStdString(), "Levering bakdør\nRing først");
  f->OKBtn->click();
  Settle();
  const auto again = Stored<TFraktBrevRecord>(waybills_, fp);
  EXPECT_EQ(again.Comment.get(), "Levering bakdør\r\nRing først");
  EXPECT_EQ(again.FraktBetaler, FraktBetalerMottaker);
  EXPECT_EQ(again.PallerSupplier, 4);
  EXPECT_DOUBLE_EQ(again.Dato, stored.Dato);
}

TEST_F(FraktBrevEditForm, ACancelledWaybillShowsItsStoredLines) {
  CurrentUser.Level = 11;
  const std::string stored =
      "Vare\tAntall\tFp\r\nEpler Gravenstein\t12\t31\r\nPærer Conference\t5\t32\r\n";
  const std::int32_t fp = StoredWaybill(0, false, true, stored);
  // A live line of the waybill that the list must not show.
  TFraktbrevItemRecord live{};
  lines_.InitRecord(&live);
  live.FraktBrevFp = fp;
  live.VareTekst.set("Levende linje");
  ASSERT_TRUE(lines_.WriteRecord(&live));

  TFraktBrevEdit* f = StoredForm(fp);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->View1->LineCount(), 2);
  EXPECT_EQ(f->View1->Lines().SubString(0, 0), "Epler Gravenstein");
  EXPECT_EQ(f->View1->Lines().SubString(1, 0), "Pærer Conference");
  EXPECT_EQ(f->View1->LineFp(1), 32);
  EXPECT_EQ(f->LStatus->text().toStdString(), "CANCELLED");
  EXPECT_FALSE(f->BtnAddOrder->isEnabled());
  EXPECT_FALSE(f->BtnGetOrders->isEnabled());
  EXPECT_FALSE(f->BtnRemBest->isEnabled());
  EXPECT_FALSE(f->BtnFindBuyer->isEnabled());
}

TEST_F(FraktBrevEditForm, ASentWaybillIsOnlyShownAndAnOpenOneListsItsLines) {
  CurrentUser.Level = 11;
  const std::int32_t sent = StoredWaybill(0, true);
  TFraktBrevEdit* f = StoredForm(sent);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->ReadOnly());
  EXPECT_TRUE(f->EBestRef->isReadOnly());
  EXPECT_FALSE(f->BtnAddOrder->isEnabled());
  EXPECT_EQ(f->LStatus->text().toStdString(), "SENT");
  f->close();
  Settle();

  const std::int32_t open = StoredWaybill();
  for (int i = 0; i < 2; ++i) {
    TFraktbrevItemRecord line{};
    lines_.InitRecord(&line);
    line.FraktBrevFp = open;
    line.VareTekst.set(i == 0 ? "Epler" : "Pærer");
    ASSERT_TRUE(lines_.WriteRecord(&line));
  }
  TFraktbrevItemRecord other{};
  lines_.InitRecord(&other);
  other.FraktBrevFp = sent;
  ASSERT_TRUE(lines_.WriteRecord(&other));
  TFraktBrevEdit* g = StoredForm(open);
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->ReadOnly());
  EXPECT_EQ(g->View1->LineCount(), 2);
  EXPECT_TRUE(g->BtnAddOrder->isEnabled());
}

}  // namespace

namespace {

TEST_F(FraktBrevEditForm, TheLoadingScreensReportAndAnEditedOrderReachTheLine) {
  const std::int32_t buyer = Member(4061, "Kunde D");
  const std::int32_t o = Order(buyer, "D-1", 80);
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->SetBuyer(*MemberRecord(buyer));
  f->LoadFraktBrevNr();
  ASSERT_TRUE(f->AddOrderLine(o));
  const std::int32_t lineFp = StoredOrder(o).FraktBrevLinjeFp;
  // "Paller" on the only line (the loading screen itself is another's).
  f->BtnAddPallets->click();
  Settle();
  TFraktBrevAddPalletResult r;
  r.AntallLevert = 40;
  r.KgLevert = 240;
  r.OrdreNr = "D-1b";
  r.LevAnmerk = "Kjøl";
  r.TransportTemp = 4;
  f->PalletsAdded(r);
  TBestillingRecord order = StoredOrder(o);
  EXPECT_DOUBLE_EQ(order.AntallPakket, 40);
  EXPECT_DOUBLE_EQ(order.Kg, 240);
  EXPECT_EQ(order.OrdreNr.get(), "D-1b");
  EXPECT_EQ(order.PakkeAnmerk.get(), "Kjøl");
  EXPECT_GE(order.LevertDato, 100);
  EXPECT_EQ(order.LevertAv.get(), CurrentUser.Name.get());
  auto line = Stored<TFraktbrevItemRecord>(lines_, lineFp);
  EXPECT_EQ(line.AntallLevert, 40);
  EXPECT_DOUBLE_EQ(line.TransportTemp, 4);

  // Everything taken off again clears the delivered figures.
  r.AntallLevert = 0;
  r.KgLevert = 0;
  f->PalletsAdded(r);
  order = StoredOrder(o);
  EXPECT_DOUBLE_EQ(order.AntallPakket, 0);
  EXPECT_DOUBLE_EQ(order.LevertDato, 0);
  EXPECT_EQ(order.LevertAv.get(), "");
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(lines_, lineFp).AntallLevert, 0);

  // The order edited elsewhere: the line takes its quantity and reference.
  order.Antall = 96;
  order.OrdreNr.set("D-2");
  ASSERT_TRUE(orders_.WriteRecord(&order));
  f->OrderEdited(lineFp);
  line = Stored<TFraktbrevItemRecord>(lines_, lineFp);
  EXPECT_EQ(line.Antall, 96);
  EXPECT_EQ(line.BestRef.get(), "D-2");
}

TEST_F(FraktBrevEditForm, AFailedNumberRequestIsToldAndTheNumberStays) {
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->EFraktBrevNr->SetInt(0);
  f->Waybill().BuyerFp = 999;  // no such member
  f->LoadFraktBrevNr();
  // The server's own text follows the caller's words.
  const std::string told = LastMessage();
  EXPECT_EQ(told.rfind("FraktBrevEdit.LoadFraktBrevNr ERROR ", 0), 0u) << told;
  EXPECT_TRUE(told.find("not found") != std::string::npos ||
              told.find("finnes ikke") != std::string::npos)
      << told;
  EXPECT_EQ(f->EFraktBrevNr->GetInt(), 0);
  EXPECT_EQ(f->Waybill().FraktBrevNr, 0);
}

}  // namespace

namespace {

// A waybill whose buyer ordered two items, each order a line of its own;
// the pallets and the loading screen of a line reached through "Paller".
class FraktBrevLoadingThroughTheForm : public FraktBrevEditForm {
 protected:
  std::int32_t StockedItem(const std::string& Nr, const std::string& Name, std::int32_t Stock) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set(Nr);
    v->Enhet.set("KART");
    v->KgPrEnhet = 6;
    v->PaaLager = Stock;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  std::int32_t Stock(std::int32_t Fp) { return Stored<TVareRecord>(vare_, Fp).PaaLager; }
  std::int32_t OrderOf(std::int32_t CustomerFp, const std::string& Ref, std::int32_t VareFp,
                       const std::string& Text) {
    const std::int32_t fp = Order(CustomerFp, Ref, 50);
    TBestillingRecord o = StoredOrder(fp);
    o.VareFp = VareFp;
    o.VareTekst.set(Text);
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return fp;
  }
  std::int32_t PalletWithLines(std::int32_t Nr, const std::vector<std::pair<std::int32_t, std::int32_t>>& Lines,
                               std::vector<std::int32_t>& LineFps) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->PalleNr = Nr;
    p->DatoLaget = NowDateTime() - 1;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    for (const auto& [vareFp, boxes] : Lines) {
      TPalleItemRecord l{};
      palletLines_.InitRecord(&l);
      l.PalleFp = p->Header.RecNo;
      l.VareFp = vareFp;
      l.Antall = boxes;
      l.KgPrEnhet = 6;
      l.VareNavn.set(Stored<TVareRecord>(vare_, vareFp).Navn.get());
      l.Enhet.set("KART");
      EXPECT_TRUE(palletLines_.WriteRecord(&l));
      LineFps.push_back(l.Header.RecNo);
    }
    return p->Header.RecNo;
  }
  // "Paller" on the waybill line LineFp, clicked as a user does: the
  // loading screen it opens.
  TFraktBrevAddPallet* LoadLine(TFraktBrevEdit* F, std::int32_t LineFp) {
    testsupport::ClickLine(*F->View1, LineFp);
    QTest::mouseClick(F->BtnAddPallets, Qt::LeftButton);
    Settle();
    TFraktBrevAddPallet* loading = nullptr;
    for (auto* w : F->findChildren<TFraktBrevAddPallet*>())
      if (w->isVisible()) loading = w;
    return loading;
  }
  // The pallet number typed into the loading screen and "Legg til palle"
  // clicked.
  static void TypePallet(TFraktBrevAddPallet* Loading, std::int32_t Nr) {
    QTest::keyClicks(Loading->EPalletNo, QString::number(Nr));
    QTest::mouseClick(Loading->BtnAddPallet, Qt::LeftButton);
    Settle();
  }
  // The own company in the stored system settings, with the pallet type
  // new pallets get when none is chosen.
  void OwnCompany(std::uint8_t DefaultPalletType) {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::memset(static_cast<void*>(c.get()), 0, sizeof *c);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    c->Name.set("Brimvalden Fruktlager SA");
    c->Adr.set("Fruktvegen 2\r\n5777 Grimo");
    c->PalleType = DefaultPalletType;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }
  void SetPalletType(std::int32_t Fp, std::uint8_t Type) {
    auto p = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(pallets_.GetRecord(Fp, p.get()));
    p->PalleType = Type;
    ASSERT_TRUE(pallets_.WriteRecord(p.get()));
    pallets_.Cache.Invalidate(Fp);
  }
  // The waybill printed to a PDF and read back as text.
  static std::string PrintedText(const TFraktBrevRecord& W) {
    const std::string pdf =
        QFileInfo(QString::fromStdString(LocalPath("TMP\\printed.pdf"))).absoluteFilePath().toStdString();
    QFile::remove(QString::fromStdString(pdf));
    EXPECT_TRUE(dBFraktBrev->PrintFraktBrevPdf(nullptr, W, "", false, "TMP\\printed.pdf"));
    const std::string text = pdftest::PdfText(pdf, 1);
    QFile::remove(QString::fromStdString(pdf));
    return text;
  }
  static std::string RowWith(const std::string& Text, const std::string& Part) {
    for (std::size_t at = 0, end = 0; at < Text.size(); at = end + 1) {
      end = std::min(Text.find('\n', at), Text.size());
      const std::string row = Text.substr(at, end - at);
      if (row.find(Part) != std::string::npos) return row;
    }
    return {};
  }
  void SalesOrg(const std::string& Code, bool PrintLabel) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    fk_.InitRecord(fk.get());
    fk->Category.set("SS");
    fk->Code.set(Code);
    fk->Name.set(Code);
    fk->Int187 = PrintLabel ? 1 : 0;
    ASSERT_TRUE(fk_.WriteRecord(fk.get()));
  }
};

// A pallet of apples and pears goes on a waybill whose buyer ordered both:
// loaded on the apple line, the mixed-pallet dialog comes with both lines
// ticked and the pears are unticked; loaded on the pear line, the apple
// line shows on its own line (unticked) and the pears come ticked. Each
// item leaves stock once, each line counts its own boxes, and the pallet
// is sent once all its lines are on the waybill.
TEST_F(FraktBrevLoadingThroughTheForm, AMixedPalletGoesOnTheOrderLinesOfItsItems) {
  const std::int32_t buyer = Member(4071, "Kunde E");
  const std::int32_t apples = StockedItem("123", "Aroma", 500);
  const std::int32_t pears = StockedItem("456", "Celina", 200);
  const std::int32_t appleOrder = OrderOf(buyer, "E-1", apples, "Epler Aroma");
  const std::int32_t pearOrder = OrderOf(buyer, "E-1", pears, "Pærer Celina");
  std::vector<std::int32_t> palletLines;
  const std::int32_t pallet = PalletWithLines(301, {{apples, 20}, {pears, 30}}, palletLines);
  const std::int32_t appleLine = palletLines[0], pearLine = palletLines[1];

  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->SetBuyer(*MemberRecord(buyer));
  f->LoadFraktBrevNr();
  ASSERT_TRUE(f->AddOrderLine(appleOrder));
  ASSERT_TRUE(f->AddOrderLine(pearOrder));
  const std::int32_t appleOrderLine = StoredOrder(appleOrder).FraktBrevLinjeFp;
  const std::int32_t pearOrderLine = StoredOrder(pearOrder).FraktBrevLinjeFp;

  struct Load {
    std::int32_t OrderLine;
    std::vector<bool> Ticked;  // the apple row, the pear row, as the dialog comes
    bool UntickPears;
  };
  for (const Load& load : {Load{appleOrderLine, {true, true}, true}, Load{pearOrderLine, {false, true}, false}}) {
    SCOPED_TRACE(load.OrderLine == appleOrderLine ? "apple line" : "pear line");
    QPointer<TFraktBrevAddPallet> loading = LoadLine(f, load.OrderLine);
    ASSERT_TRUE(loading);
    std::vector<bool> ticked;
    testsupport::WhenModal<TFraktBrevAddMixedPallet>([&](TFraktBrevAddMixedPallet* d) {
      for (std::size_t i = 0; i < d->Rows.size(); ++i) ticked.push_back(d->Ticked(i));
      for (auto& r : d->Rows)
        if (load.UntickPears && r.LineFp == pearLine) QTest::mouseClick(r.Ok, Qt::LeftButton);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    ui_.Messages.clear();
    TypePallet(loading, 301);
    EXPECT_TRUE(ui_.Messages.empty()) << LastMessage();
    EXPECT_EQ(ticked, load.Ticked);
    ASSERT_EQ(loading->View1->LineCount(), 1);
    EXPECT_EQ(loading->View1->LineFp(0), pallet);
    EXPECT_EQ(loading->View1->Cell(0, 1), load.OrderLine == appleOrderLine ? "20" : "30")
        << "the line's own boxes of the pallet";
    QTest::mouseClick(loading->BtnClose, Qt::LeftButton);
    Settle();
  }

  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, appleLine).FraktBrevItemFp, appleOrderLine);
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, pearLine).FraktBrevItemFp, pearOrderLine);
  EXPECT_EQ(Stock(apples), 480);
  EXPECT_EQ(Stock(pears), 170);
  const auto p = Stored<TPalleRecord>(pallets_, pallet);
  EXPECT_EQ(p.FraktBrevFp, f->Waybill().Header.RecNo);
  EXPECT_GT(p.DatoSendt, 100);
  EXPECT_DOUBLE_EQ(p.DatoSendt, f->Waybill().Dato) << "sent once every line is on the waybill";
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(lines_, appleOrderLine).AntallLevert, 20);
  EXPECT_EQ(Stored<TFraktbrevItemRecord>(lines_, pearOrderLine).AntallLevert, 30);
  EXPECT_DOUBLE_EQ(StoredOrder(appleOrder).AntallPakket, 20);
  EXPECT_DOUBLE_EQ(StoredOrder(pearOrder).AntallPakket, 30);

  // Now wholly on the waybill, it is refused on either line.
  QPointer<TFraktBrevAddPallet> again = LoadLine(f, appleOrderLine);
  ASSERT_TRUE(again);
  ui_.Messages.clear();
  TypePallet(again, 301);
  EXPECT_EQ(LastMessage(), "Pallet 301 is already on this consignment note");
  EXPECT_EQ(Stock(apples), 480);
}

// "Paller" opens the loading screen with "Skriv transportetikett" ticked
// when the buyer's sales organisation has "Automatisk adresseetikett for
// palle", unticked otherwise.
// After a pallet is loaded and the loading screen closed, the waybill's
// line in the form still shows its item number and item, and the boxes
// delivered, as it shows when the waybill is opened again.
TEST_F(FraktBrevLoadingThroughTheForm, ALoadedLineKeepsItsItemInTheList) {
  const std::int32_t buyer = Member(4081, "Kunde F");
  const std::int32_t apples = StockedItem("123", "Aroma", 500);
  const std::int32_t order = OrderOf(buyer, "F-1", apples, "Epler Aroma");
  std::vector<std::int32_t> palletLines;
  PalletWithLines(311, {{apples, 20}}, palletLines);
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->SetBuyer(*MemberRecord(buyer));
  f->LoadFraktBrevNr();
  ASSERT_TRUE(f->AddOrderLine(order));
  const std::int32_t lineFp = StoredOrder(order).FraktBrevLinjeFp;
  std::int32_t row = -1;
  ASSERT_TRUE(f->View1->FindFp(lineFp, row));
  const std::string before = f->View1->Cell(row, 1);
  EXPECT_EQ(before, "Epler Aroma");

  QPointer<TFraktBrevAddPallet> loading = LoadLine(f, lineFp);
  ASSERT_TRUE(loading);
  TypePallet(loading, 311);
  loading->close();
  Settle();
  ASSERT_TRUE(f->View1->FindFp(lineFp, row));
  EXPECT_EQ(f->View1->Cell(row, 0), "123");
  EXPECT_EQ(f->View1->Cell(row, 1), "Epler Aroma");
  EXPECT_EQ(f->View1->Cell(row, 3), "20") << "the boxes delivered";
}

// A line put on the waybill from an order holds the item but no item
// number of its own: the printout's "VareNummer" is the item's number.
TEST_F(FraktBrevLoadingThroughTheForm, APrintedLineFromAnOrderCarriesItsItemNumber) {
  const std::int32_t buyer = Member(4081, "Kunde F");
  const std::int32_t apples = StockedItem("7123", "Aroma", 500);
  const std::int32_t order = OrderOf(buyer, "F-1", apples, "Epler Aroma");
  std::vector<std::int32_t> palletLines;
  PalletWithLines(311, {{apples, 20}}, palletLines);
  TFraktBrevEdit* f = NewForm();
  ASSERT_NE(f, nullptr);
  f->SetBuyer(*MemberRecord(buyer));
  f->LoadFraktBrevNr();
  ASSERT_TRUE(f->AddOrderLine(order));
  const std::int32_t lineFp = StoredOrder(order).FraktBrevLinjeFp;
  QPointer<TFraktBrevAddPallet> loading = LoadLine(f, lineFp);
  ASSERT_TRUE(loading);
  TypePallet(loading, 311);
  loading->close();
  Settle();
  const std::string pdf =
      QFileInfo(QString::fromStdString(LocalPath("TMP\\order-line.pdf"))).absoluteFilePath().toStdString();
  QFile::remove(QString::fromStdString(pdf));
  ASSERT_TRUE(dBFraktBrev->PrintFraktBrevPdf(nullptr, f->Waybill(), "", false, "TMP\\order-line.pdf"));
  const std::string text = pdftest::PdfText(pdf, 1);
  QFile::remove(QString::fromStdString(pdf));
  // The printed line: item number, order, pallets, boxes, item, kg.
  std::string printed;
  for (std::size_t at = 0, end = 0; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    const std::string row = text.substr(at, end - at);
    if (row.find("F-1") != std::string::npos && row.find("Epler Aroma") != std::string::npos) printed = row;
  }
  ASSERT_FALSE(printed.empty()) << text;
  EXPECT_NE(printed.find("7123"), std::string::npos) << printed;
  EXPECT_LT(printed.find("7123"), printed.find("F-1")) << printed;
  EXPECT_NE(printed.find("120 kg"), std::string::npos) << printed;
}

// A waybill numbered in the form for its buyer is sent by the packing house
// itself: the sender block prints the own company's name, address, post
// number and place, and never the buyer's number as the sender's code. Two
// pallets, one of wood and one made without a pallet type, print as pallets
// of the type new pallets get by default (wood when the settings name none),
// so that the pallet-type lines add up to the pallets on the waybill.
TEST_F(FraktBrevLoadingThroughTheForm, ThePrintedSenderIsTheOwnCompanyAndEveryPalletHasItsType) {
  struct Case {
    std::uint8_t Default;
    const char* Wood;   // the wood pallets printed
    const char* Plastic;  // the plastic pallets printed ("" none)
  };
  // The count printed before a pallet-type line's name ("" when no line).
  const auto typeCount = [](const std::string& Text, const std::string& Name) {
    const std::string row = RowWith(Text, Name);
    const std::size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : row.substr(first, row.find(' ', first) - first);
  };
  std::int32_t nr = 4081, palletNr = 411;
  for (const Case c : {Case{PalleTypeNone, "2", ""}, Case{PalleTypePlastic, "1", "1"}}) {
    SCOPED_TRACE(c.Default);
    OwnCompany(c.Default);
    const std::int32_t buyer = Member(nr, "Kunde F");
    TdBMedlem::Selector().Set([buyer](TEntityWindow*, const std::string&, std::int16_t,
                                      std::int32_t) { return buyer; });
    const std::int32_t apples = StockedItem(std::to_string(7000 + nr), "Aroma", 500);
    const std::int32_t order = OrderOf(buyer, "F-1", apples, "Epler Aroma");
    std::vector<std::int32_t> palletLines;
    const std::int32_t wood = PalletWithLines(palletNr, {{apples, 20}}, palletLines);
    SetPalletType(wood, PalleTypeWood);
    const std::int32_t untyped = PalletWithLines(palletNr + 1, {{apples, 20}}, palletLines);
    SetPalletType(untyped, PalleTypeNone);
    TFraktBrevEdit* f = NewForm();
    ASSERT_NE(f, nullptr);
    f->BtnFindBuyer->click();
    Settle();
    ASSERT_GT(f->Waybill().FraktBrevNr, 0);
    ASSERT_TRUE(f->AddOrderLine(order));
    QPointer<TFraktBrevAddPallet> loading = LoadLine(f, StoredOrder(order).FraktBrevLinjeFp);
    ASSERT_TRUE(loading);
    TypePallet(loading, palletNr);
    TypePallet(loading, palletNr + 1);
    loading->close();
    Settle();
    const std::string text = PrintedText(f->Waybill());
    const std::string sender = RowWith(text, "Brimvalden Fruktlager SA");
    ASSERT_FALSE(sender.empty()) << text;
    // No code beside the own company ("Prod.nr" and "Transportør" blank).
    EXPECT_EQ(TrimText(sender), "Brimvalden Fruktlager SA") << sender;
    EXPECT_FALSE(RowWith(text, "Fruktvegen 2").empty()) << text;
    const std::string place = RowWith(text, "Grimo");
    EXPECT_NE(place.find("5777"), std::string::npos) << text;
    EXPECT_EQ(typeCount(text, "Europallet wood"), c.Wood) << text;
    EXPECT_EQ(typeCount(text, "Europallet plastic"), c.Plastic) << text;
    // "Paller fra produsent", the last value of the sender address's row:
    // the sum of the pallet-type lines.
    const std::string addressRow = RowWith(text, "Fruktvegen 2");
    const std::size_t last = addressRow.find_last_not_of(' ');
    ASSERT_NE(last, std::string::npos) << text;
    const std::size_t start = addressRow.find_last_of(' ', last) + 1;
    EXPECT_EQ(addressRow.substr(start, last + 1 - start), "2") << text;
    testsupport::CloseClientForms();
    ++nr;
    palletNr += 2;
  }
}

TEST_F(FraktBrevLoadingThroughTheForm, TheTransportLabelBoxFollowsTheBuyersSalesOrganisation) {
  SalesOrg("ZADO", true);
  SalesOrg("NORD", false);
  const std::int32_t item = StockedItem("123", "Aroma", 10);
  struct Case {
    const char* SalesOrg;
    bool Ticked;
  };
  std::int32_t nr = 4081;
  for (const Case c : {Case{"ZADO", true}, Case{"NORD", false}, Case{"", false}}) {
    SCOPED_TRACE(c.SalesOrg);
    const std::int32_t buyer = Member(nr++, std::string("Kunde ") + c.SalesOrg);
    auto m = MemberRecord(buyer);
    m->SalgsOrg.set(c.SalesOrg);
    ASSERT_TRUE(medlem_.WriteRecord(m.get()));
    const std::int32_t order = OrderOf(buyer, "F-1", item, "Epler Aroma");
    TFraktBrevEdit* f = NewForm();
    ASSERT_NE(f, nullptr);
    f->SetBuyer(*MemberRecord(buyer));
    ASSERT_TRUE(f->AddOrderLine(order));
    QPointer<TFraktBrevAddPallet> loading = LoadLine(f, StoredOrder(order).FraktBrevLinjeFp);
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->CPrintLabel->isChecked(), c.Ticked);
    testsupport::CloseClientForms();
  }
}

}  // namespace
