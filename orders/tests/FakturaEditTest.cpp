// The invoice edit form and its line dialogs against a real StandInServer:
// a line edited in the main unit, the sub-unit and kg; lines owned by the
// invoice added and removed with their item's stock; an ordinary line
// taken off the invoice is free to be invoiced again; lines released for a
// new invoice; the lines of a locked or sent invoice only shown; the head
// of a credit note and of a one-off customer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEdit.h"
#include "orders/invoice/FakturaEditOpen.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaLineDialogs.h"
#include "orders/invoice/FakturaSetDato.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "products/VareSearch.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Fixture for the forms that need a server. Helpers write items, invoices and orders straight to
// the tables, the forms are then driven through their widgets, and the tests read the stored
// records back instead of relying on what a form shows.
class InvoiceForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFaktura, invoices_);
  }
  // KidSettings is global and outlives a test, so its value is remembered here and put back in
  // BeforeClose. The edit screens, the item search and the print dialogs must be registered before
  // a test opens any of them.
  void AfterBind() override {
    savedKid_ = KidSettings.UseKid;
    RegisterFakturaEditScreens();
    RegisterProducts();  // the item search
    InstallPrintDialogs();
  }
  // The second link is dropped before the socket it was made with. Keep this order, and the
  // matching order of the two members below, whose reverse destruction gives the same result.
  void BeforeClose() override {
    KidSettings.UseKid = savedKid_;
    second_.reset();
    secondSocket_.reset();
  }

  // Stores an item and returns its record number. Price 50 and 15 percent VAT are fixed here, and
  // the test of owned lines counts on both: 3 units show as 150, and the VAT field changes to 15.
  std::int32_t Item(const std::string& Name, std::int32_t Stock, double KgPerUnit,
                    std::int32_t SubUnits) {
    TVareRecord v{};
    items_.InitRecord(&v);
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PaaLager = Stock;
    v.KgPrEnhet = KgPerUnit;
    v.AntSubUnits = SubUnits;
    v.SubUnitNavn.set("POSE");
    v.PrisUt = 50;
    v.MvaProsent = 15;
    EXPECT_TRUE(items_.WriteRecord(&v));
    return v.Header.RecNo;
  }
  std::int32_t StockOf(std::int32_t ItemFp) { return Stored<TVareRecord>(items_, ItemFp).PaaLager; }

  // Adjust runs after the defaults and before the write, so it can override any of them. Unless it
  // does, each invoice gets number 7, so invoices are told apart by record number and not by
  // FakturaNr.
  TFakturaRecord Invoice(const std::function<void(TFakturaRecord&)>& Adjust = {}) {
    TFakturaRecord f{};
    invoices_.InitRecord(&f);
    f.KundeNr = 101;
    f.KundeNavn.set("Hansen Per");
    f.FakturaNr = 7;
    f.FakturaDato = TodayDayNumber();
    f.BetalingsFrist = 14;
    if (Adjust) Adjust(f);
    EXPECT_TRUE(invoices_.WriteRecord(&f));
    return f;
  }

  // A stored order on the invoice.
  TBestillingRecord Line(const TFakturaRecord& F, std::int32_t ItemFp,
                         const std::function<void(TBestillingRecord&)>& Adjust = {}) {
    // The defaults agree with each other: 10 boxes at 120 make 1200. Belop is a plain stored
    // value, so an Adjust that changes the quantity or the price must set Belop too if the test
    // reads it before an edit.
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.VareFp = ItemFp;
    r.VareTekst.set("Aroma 4 kg");
    r.Enhet.set("KASSE");
    r.Antall = 10;
    r.AntallPakket = 10;
    r.Pris = 120;
    r.MvaProsent = 15;
    r.Belop = 1200;
    r.AntSubUnits = 6;
    r.SubUnitNavn.set("POSE");
    r.KundeNr = F.KundeNr;
    // An invoiced order carries the invoice's record number and its printed number, as well as the
    // day and the user. Taking the line off the invoice has to clear all four.
    r.FakturaFp = F.Header.RecNo;
    r.FakturaNr = F.FakturaNr;
    r.FakturertDag = TodayDayNumber();
    r.FakturertAv.set("admin");
    if (Adjust) Adjust(r);
    EXPECT_TRUE(orders_.WriteRecord(&r));
    return r;
  }
  TBestillingRecord StoredOrder(std::int32_t Fp) { return Stored<TBestillingRecord>(orders_, Fp); }

  // Whether another client can lock the order now (the form gave its lock
  // back); that client lets it go again.
  bool FreeForOthers(std::int32_t Fp) {
    // The second client is connected on first use and then kept, since several tests ask more than
    // once.
    if (!second_) second_ = SecondLink(secondSocket_);
    if (!second_) return false;
    TBestillingRecord o{};
    if (!second_->ReadRecord(orders_.TableNo, Fp, kReadLock, &o, sizeof o)) return false;
    // A successful read does not prove the lock was given: a record held by someone else is still
    // read. Only the lock mark in the record that came back tells.
    const bool locked = TdbView::IsLockedByMe(&o);
    // Without this the second client would keep the line, and the form would open it read-only the
    // next time.
    if (locked) second_->UnlockRecord(orders_.TableNo, Fp);
    return locked;
  }

  // Opens the stored invoice by record number through the table's registered edit form. The result
  // may be null, so callers assert on it before use.
  TFakturaEdit* Open(const TFakturaRecord& F) {
    auto* f = dynamic_cast<TFakturaEdit*>(
        invoices_.OpenEditFormByFp(nullptr, F.Header.RecNo, 0, 0, ""));
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      Settle();
    }
    return f;
  }
  // The order's line in the form's list (the server's list, or added here
  // when the server gave none), selected alone.
  // Double-clicks the order's line in the form's list (added there when the
  // server's list has none), as a user opens a line.
  static void OpenLine(TFakturaEdit* Form, std::int32_t Fp) {
    std::int32_t row = -1;
    // The text of an added line does not matter; lines are found by the order's record number.
    if (!Form->View1->FindFp(Fp, row)) Form->View1->AddLine("line", Fp);
    // The dialog is modal, so this returns only once it has been closed. A test must therefore set
    // up its WhenModal handler before it calls OpenLine, and can check the stored order right
    // after.
    testsupport::DoubleClickLine(*Form->View1, Fp);
  }
  static void SelectLine(TFakturaEdit* Form, std::int32_t Fp) {
    std::int32_t row = -1;
    if (!Form->View1->FindFp(Fp, row)) row = Form->View1->AddLine("line", Fp);
    ASSERT_TRUE(Form->View1->FindFp(Fp, row));
    // The buttons act on the whole selection, so anything selected earlier must go first, or
    // Remove would take more than this line.
    Form->View1->UnselectAll();
    Form->View1->AddToSelection(row);
  }

  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFaktura invoices_{nullptr};
  bool savedKid_ = false;
  // Declared before second_, so that the link is destroyed first and the socket after it.
  std::unique_ptr<TClientSocket> secondSocket_;
  std::unique_ptr<TLink> second_;
};

std::string Text(const TMyEdit* E) { return E->GetStr(); }
double Number(const TMyEdit* E) { return E->GetFloat(); }

// Plain arithmetic without a server: the rules the line dialogs use to convert between units and
// to count stock.
TEST(InvoiceLineArithmetic, UnitsAndStock) {
  // A missing or negative count is taken as 1, so that an item without sub-units or weight can
  // still be converted without dividing by zero.
  EXPECT_DOUBLE_EQ(FakturaLineSubUnits(0), 1);
  EXPECT_DOUBLE_EQ(FakturaLineSubUnits(-3), 1);
  EXPECT_DOUBLE_EQ(FakturaLineSubUnits(6), 6);
  EXPECT_DOUBLE_EQ(FakturaLineKgPerUnit(0), 1);
  EXPECT_DOUBLE_EQ(FakturaLineKgPerUnit(-2), 1);
  EXPECT_DOUBLE_EQ(FakturaLineKgPerUnit(4), 4);
  // The factor is how many of the chosen unit make one main unit: a box is 1 box, 4 kg or 6 bags.
  // Quantities are multiplied by it and prices divided by it when shown.
  EXPECT_DOUBLE_EQ(FakturaLineUnitFactor(PrisEnhetHovedEnhet, 4, 6), 1);
  EXPECT_DOUBLE_EQ(FakturaLineUnitFactor(PrisEnhetKg, 4, 6), 4);
  EXPECT_DOUBLE_EQ(FakturaLineUnitFactor(PrisEnhetSubUnit, 4, 6), 6);
  EXPECT_DOUBLE_EQ(FakturaLineUnitFactor(PrisEnhetSubUnit, 4, 0), 1);
  // 3 units at 100 are 300, less 10 percent discount.
  EXPECT_DOUBLE_EQ(FakturaLineNet(3, 100, 10), 270);
  // Stock moves in whole units, and exact halves go to the even neighbour: 2.5 gives 2 but 3.5
  // gives 4, and -2.5 gives -2. A rounding that moves halves away from zero would fail here.
  struct Case {
    double Quantity;
    std::int32_t Units;
  } cases[] = {{2.6, 3}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.4, 0}, {7, 7}};
  for (const Case& c : cases) EXPECT_EQ(FakturaStockUnits(c.Quantity), c.Units) << c.Quantity;
}

TEST_F(InvoiceForms, ALineIsEditedInTheMainUnitTheSubUnitAndKg) {
  // One box is 4 kg or 6 bags, so the line's price of 120 per box is 20 per bag or 30 per kg. The
  // three edits below build on each other, each starting from what the one before stored.
  const std::int32_t item = Item("Aroma", 100, 4, 6);
  TFakturaRecord inv = Invoice();
  TBestillingRecord line = Line(inv, item);
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);

  // Sub-unit: 10 boxes of 6 bags show as 60 bags at 20; 66 bags are 11 boxes.
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    EXPECT_EQ(Number(d->EAnt), 10);
    // The choices are 0 for the main unit, 1 for the sub-unit and 2 for kg. Changing the choice
    // converts both the quantity and the price on screen.
    d->CFakturerType->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(Number(d->EAnt), 60);
    EXPECT_DOUBLE_EQ(Number(d->EPris), 20);
    EXPECT_EQ(d->LUnit->text(), "POSE");
    d->EAnt->SetStr("66");
    // 66 bags at 20 are 1320, and 15 percent VAT of that is 198.
    EXPECT_DOUBLE_EQ(Number(d->ESum1), 1320);
    EXPECT_DOUBLE_EQ(Number(d->EMVA), 198);
    d->BtnOK->click();
  });
  OpenLine(form, line.Header.RecNo);
  TBestillingRecord s = StoredOrder(line.Header.RecNo);
  // The stored quantity and price are always per main unit, whatever unit was typed: 66 / 6 is 11
  // boxes, still at 120. Only PrisEnhet remembers the unit chosen.
  EXPECT_DOUBLE_EQ(s.AntallPakket, 11);
  EXPECT_DOUBLE_EQ(s.Pris, 120);
  EXPECT_EQ(s.PrisEnhet, PrisEnhetSubUnit);
  EXPECT_DOUBLE_EQ(s.Belop, 1320);
  EXPECT_DOUBLE_EQ(s.KgPrEnhet, 4);  // the item's
  // 11 boxes of 4 kg.
  EXPECT_DOUBLE_EQ(s.Kg, 44);
  EXPECT_EQ(s.MottattAv.get(), CurrentUser.Name.get());
  // The dialog locks the order while it is open and has to give the lock back after OK, or nobody
  // else could edit the line.
  EXPECT_TRUE(FreeForOthers(line.Header.RecNo));

  // Kg: 44 kg at 30 per kg; 48 kg are 12 boxes.
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    EXPECT_EQ(d->CFakturerType->currentIndex(), 1);  // the line's price unit
    d->CFakturerType->setCurrentIndex(2);
    // The 11 boxes stored by the first edit, at 4 kg each; 120 / 4 is 30 per kg.
    EXPECT_DOUBLE_EQ(Number(d->EAnt), 44);
    EXPECT_DOUBLE_EQ(Number(d->EPris), 30);
    d->EAnt->SetStr("48");
    d->BtnOK->click();
  });
  OpenLine(form, line.Header.RecNo);
  s = StoredOrder(line.Header.RecNo);
  // 48 / 4 is 12 boxes, and 12 at 120 make the 1440 below.
  EXPECT_DOUBLE_EQ(s.AntallPakket, 12);
  EXPECT_DOUBLE_EQ(s.Kg, 48);
  EXPECT_EQ(s.PrisEnhet, PrisEnhetKg);
  EXPECT_DOUBLE_EQ(s.Belop, 1440);

  // Main unit, with the price overridden and a discount.
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    d->CFakturerType->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(Number(d->EAnt), 12);
    // The price field can only be typed in once the override is ticked. The tick is stored as
    // PrisFast, which marks the price as fixed by hand.
    d->CPrisOverride->setChecked(true);
    EXPECT_FALSE(d->EPris->isReadOnly());
    d->EPris->SetStr("100");
    d->ERabatt->SetStr("10");
    d->BtnOK->click();
  });
  OpenLine(form, line.Header.RecNo);
  s = StoredOrder(line.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.AntallPakket, 12);
  EXPECT_DOUBLE_EQ(s.Pris, 100);
  EXPECT_EQ(s.PrisFast, 1);
  EXPECT_EQ(s.PrisEnhet, PrisEnhetHovedEnhet);
  // 12 boxes at 100 are 1200, less 10 percent.
  EXPECT_DOUBLE_EQ(s.Belop, 1080);

  // A quantity that is no number keeps the dialog open; cancel changes
  // nothing.
  ui_.Messages.clear();
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    d->CFakturerType->setCurrentIndex(0);
    d->EAnt->SetStr("1.2.3");
    d->BtnOK->click();
    // Lets pending events run, so that a dialog about to close would have done so before its
    // visibility is checked.
    Settle();
    EXPECT_TRUE(d->isVisible());
    d->BtnCancel->click();
  });
  OpenLine(form, line.Header.RecNo);
  EXPECT_EQ(ui_.Messages.size(), 1u);
  EXPECT_DOUBLE_EQ(StoredOrder(line.Header.RecNo).AntallPakket, 12);
  // Cancel has to release the lock just as OK does.
  EXPECT_TRUE(FreeForOthers(line.Header.RecNo));
  delete form;
}

TEST_F(InvoiceForms, AnItemWithoutKgPerUnitCountsOneKgPerUnit) {
  // Both the weight per unit and the sub-units are zero, so every conversion uses a factor of 1
  // and the numbers stay the same in all three units.
  const std::int32_t item = Item("Gravenstein", 100, 0, 0);
  TFakturaRecord inv = Invoice();
  TBestillingRecord line = Line(inv, item, [](TBestillingRecord& r) {
    r.AntSubUnits = 0;
    r.Kg = 999;  // not weighed: follows the quantity
  });
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    d->CFakturerType->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(Number(d->EAnt), 10);
    EXPECT_DOUBLE_EQ(Number(d->EPris), 120);
    d->CFakturerType->setCurrentIndex(1);  // no sub-units: counted as 1
    EXPECT_DOUBLE_EQ(Number(d->EAnt), 10);
    d->BtnOK->click();
  });
  OpenLine(form, line.Header.RecNo);
  const TBestillingRecord s = StoredOrder(line.Header.RecNo);
  EXPECT_DOUBLE_EQ(s.KgPrEnhet, 1);
  // The 999 set above is replaced by 10 units at 1 kg each.
  EXPECT_DOUBLE_EQ(s.Kg, 10);
  EXPECT_DOUBLE_EQ(s.AntallPakket, 10);
  delete form;
}

TEST_F(InvoiceForms, AnUnchangedPriceShownPerSubUnitIsKeptExactly) {
  // 3 and 7 are chosen because 100 divides evenly by neither. The price passes through 14.2857 and
  // 33.33 on screen, and multiplying a rounded 14.2857 by 7 would store 99.9999.
  const std::int32_t item = Item("Aroma", 100, 3, 7);
  TFakturaRecord inv = Invoice();
  TBestillingRecord line = Line(inv, item, [](TBestillingRecord& r) {
    r.Pris = 100;
    r.AntSubUnits = 7;
  });
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    d->CFakturerType->setCurrentIndex(1);
    EXPECT_NEAR(Number(d->EPris), 14.2857, 1e-4);
    d->CFakturerType->setCurrentIndex(2);  // and on to kg: 100 / 3
    // Going through kg and back checks that repeated unit changes do not pile up rounding errors
    // in a price nobody typed.
    d->CFakturerType->setCurrentIndex(1);
    d->BtnOK->click();
  });
  OpenLine(form, line.Header.RecNo);
  const TBestillingRecord s = StoredOrder(line.Header.RecNo);
  // Exactly 100, because the user left the price alone; only the unit is stored as changed.
  EXPECT_DOUBLE_EQ(s.Pris, 100);
  EXPECT_DOUBLE_EQ(s.AntallPakket, 10);
  EXPECT_EQ(s.PrisEnhet, PrisEnhetSubUnit);
  EXPECT_DOUBLE_EQ(s.Belop, 1000);
  delete form;
}

// Lines made on the invoice itself, marked by FraFakturering, take stock when they are added and
// give it back when they are removed, as long as they have an item. The stock goes 20, 17, 17 and
// back to 20.
TEST_F(InvoiceForms, OwnedLinesAreAddedAndRemovedWithTheirStock) {
  const std::int32_t item = Item("Kartong 10", 20, 1, 1);
  TFakturaRecord inv = Invoice();
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  const std::int32_t before = form->View1->LineCount();

  ui_.Messages.clear();
  // The handler captures by reference. That works because the click on BtnAdd returns only after
  // the dialog has closed, while the captured locals still exist.
  WhenModal<TFakturerNyOwnedBestilling>([&](TFakturerNyOwnedBestilling* d) {
    EXPECT_EQ(Text(d->EAnt), "1");
    EXPECT_EQ(Text(d->EMVAPr), "25");
    EXPECT_EQ(d->DDate->GetDayNumber(), TodayDayNumber());
    // Without an item the dialog stays.
    d->BtnOK->click();
    Settle();
    EXPECT_TRUE(d->isVisible());
    // The item chosen in the search its "Finn" opens: its line, then "Velg".
    bool searched = false;
    // Registered from inside the running handler, before the click that opens the search, since
    // that click also blocks until the search has closed.
    WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      // The search fills its list from the server, so the line may not be there at once.
      EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(item, line); }));
      testsupport::ClickLine(*s->View, item);
      s->BtnSelect->click();
      searched = true;
    });
    d->FKEditEmballasje->click();
    Settle();
    EXPECT_TRUE(searched);
    EXPECT_EQ(Text(d->EVare), "Kartong 10");
    // The item's own VAT rate replaces the 25 the dialog started with.
    EXPECT_EQ(Text(d->EMVAPr), "15");
    d->EAnt->SetStr("2.6");
    d->EOrdreNr->SetStr("PO-9");
    // The sum on screen counts whole units, 2.6 becoming 3, while the stored line keeps 2.6 and
    // the amount 2.6 * 50 = 130.
    EXPECT_DOUBLE_EQ(Number(d->ESum), 150);  // 3 whole units at 50
    d->BtnOK->click();
  });
  form->BtnAdd->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].text.find("Item not selected"), std::string::npos)
      << ui_.Messages[0].text;
  ASSERT_EQ(form->View1->LineCount(), before + 1);
  // A new line is put last in the list, so its record number is read from there.
  const std::int32_t fp = form->View1->LineFp(form->View1->LineCount() - 1);
  ASSERT_GT(fp, 0);
  TBestillingRecord added = StoredOrder(fp);
  EXPECT_EQ(added.FraFakturering, 1);
  // The asterisks are put around the item's name when the line is made; they are part of the
  // stored text, and the edit dialog shows them too.
  EXPECT_EQ(added.VareTekst.get(), "**Kartong 10**");
  EXPECT_EQ(added.FakturaFp, inv.Header.RecNo);
  EXPECT_EQ(added.FakturaNr, 7);
  EXPECT_EQ(added.BestillingType, 3);
  EXPECT_EQ(added.KundeNr, 101);
  EXPECT_EQ(added.KundeNavn.get(), "Hansen Per");
  EXPECT_DOUBLE_EQ(added.AntallPakket, 2.6);
  EXPECT_DOUBLE_EQ(added.Pris, 50);
  EXPECT_DOUBLE_EQ(added.MvaProsent, 15);
  EXPECT_NEAR(added.Belop, 130, 1e-9);
  EXPECT_EQ(added.OrdreNr.get(), "PO-9");
  // 0 while the line has an item; it becomes 1 below, once the line has none.
  EXPECT_EQ(added.AnnenVare, 0);
  EXPECT_EQ(added.FakturertDag, TodayDayNumber());
  EXPECT_NE(added.Anmerkning.get().find("by faktura 7 user:" + CurrentUser.Name.get()),
            std::string::npos)
      << added.Anmerkning.get();
  // 20 less the 3 whole units that 2.6 counts as.
  EXPECT_EQ(StockOf(item), 17);

  // The owned line's own dialog: changed to 4 units without an item keeps
  // what was typed and is not stocked.
  WhenModal<TFakturerEditOwnedBestilling>([](TFakturerEditOwnedBestilling* d) {
    EXPECT_EQ(Text(d->ETittel), "**Kartong 10**");
    EXPECT_DOUBLE_EQ(Number(d->EAnt), 2.6);
    d->EAnt->SetStr("4");
    d->EPris->SetStr("45");
    d->ETittel->SetStr("Kartong spesial");
    // Takes the item off the line directly in the dialog, leaving a line of free text.
    d->VareFp = 0;
    d->BtnOK->click();
  });
  OpenLine(form, fp);
  added = StoredOrder(fp);
  EXPECT_DOUBLE_EQ(added.AntallPakket, 4);
  EXPECT_DOUBLE_EQ(added.Antall, 4);
  EXPECT_EQ(added.VareTekst.get(), "Kartong spesial");
  EXPECT_EQ(added.VareFp, 0);
  EXPECT_EQ(added.AnnenVare, 1);
  // 4 units at 45.
  EXPECT_DOUBLE_EQ(added.Belop, 180);

  // Removed: deleted, no item to give stock back to.
  SelectLine(form, fp);
  // No answer is queued for the question, and the removal then goes ahead. Only a queued mrNo
  // stops it, as the next test shows.
  form->BtnRemove->click();
  EXPECT_FALSE(orders_.GetActiveRecord(fp, &added));
  // Neither the edit to 4 units nor the removal touched the stock, since the line had no item by
  // then.
  EXPECT_EQ(StockOf(item), 17);
  std::int32_t row = -1;
  EXPECT_FALSE(form->View1->FindFp(fp, row));

  // An owned line with its item: 2.6 units give 3 back.
  TBestillingRecord owned = Line(inv, item, [](TBestillingRecord& r) {
    r.FraFakturering = 1;
    r.AntallPakket = 2.6;
  });
  SelectLine(form, owned.Header.RecNo);
  form->BtnRemove->click();
  EXPECT_FALSE(orders_.GetActiveRecord(owned.Header.RecNo, &added));
  // 17 plus 3: the same rounding is used when giving back as when taking.
  EXPECT_EQ(StockOf(item), 20);
  delete form;
}

// An order that was delivered first and invoiced later must survive its removal: only its tie to
// the invoice is cleared, and the stock is left alone because the goods did leave.
TEST_F(InvoiceForms, AnOrdinaryLineTakenOffTheInvoiceIsFreeAgain) {
  const std::int32_t item = Item("Aroma", 100, 4, 6);
  TFakturaRecord inv = Invoice();
  TFakturaRecord other = Invoice([](TFakturaRecord& f) { f.FakturaNr = 8; });
  TBestillingRecord line = Line(inv, item);
  TBestillingRecord foreign = Line(other, item);
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  SelectLine(form, line.Header.RecNo);
  // A line that is not on this invoice is never taken off it.
  std::int32_t row = form->View1->AddLine("foreign", foreign.Header.RecNo);
  // Both lines are now selected, one of this invoice and one of invoice 8. The question counts the
  // selection, so it says 2, although only one of them is taken off.
  form->View1->AddToSelection(row);

  ui_.Messages.clear();
  // The first click is answered No and must change nothing; the second has no queued answer and
  // goes through.
  ui_.Answers.push_back(mrNo);
  form->BtnRemove->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].text.find("Remove 2 deliveries from invoice"), std::string::npos)
      << ui_.Messages[0].text;
  EXPECT_EQ(StoredOrder(line.Header.RecNo).FakturaFp, inv.Header.RecNo);

  form->BtnRemove->click();
  const TBestillingRecord s = StoredOrder(line.Header.RecNo);
  EXPECT_EQ(s.FakturaFp, 0);
  EXPECT_EQ(s.FakturaNr, 0);
  EXPECT_EQ(s.FakturertDag, 0);
  EXPECT_EQ(s.FakturertAv.get(), "");
  EXPECT_DOUBLE_EQ(s.AntallPakket, 10);  // all else stays
  EXPECT_EQ(s.VareTekst.get(), "Aroma 4 kg");
  EXPECT_TRUE(FreeForOthers(line.Header.RecNo));
  EXPECT_FALSE(form->View1->FindFp(line.Header.RecNo, row));
  // Still on its own invoice, even though it was selected when Remove was confirmed.
  const TBestillingRecord f = StoredOrder(foreign.Header.RecNo);
  EXPECT_EQ(f.FakturaFp, other.Header.RecNo);
  EXPECT_EQ(f.FakturaNr, 8);
  // Unchanged at 100, unlike the removal of an owned line, which gives its units back.
  EXPECT_EQ(StockOf(item), 100);
  delete form;
}

// The line on the invoice stays as it was charged but becomes owned by the invoice, and a copy
// with no invoice is stored so that the delivery can be invoiced again. The prefixes (1) and (2)
// tell the two apart.
TEST_F(InvoiceForms, ReleasedLinesStayOwnedAndAFreeCopyIsMade) {
  const std::int32_t item = Item("Aroma", 100, 4, 6);
  TFakturaRecord inv = Invoice([](TFakturaRecord& f) { f.BetalingsMate = FakturaBetaling::Kontant; });
  TBestillingRecord line = Line(inv, item);
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  SelectLine(form, line.Header.RecNo);
  ui_.Messages.clear();
  form->BtnRefakturer->click();
  // The question comes first and the result second, so the count is read from the second message.
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_NE(ui_.Messages[1].text.find("1 items can be invoiced"), std::string::npos)
      << ui_.Messages[1].text;
  const TBestillingRecord kept = StoredOrder(line.Header.RecNo);
  EXPECT_EQ(kept.VareTekst.get(), "(1) Aroma 4 kg");
  EXPECT_EQ(kept.FraFakturering, 1);
  EXPECT_EQ(kept.FakturaFp, inv.Header.RecNo);
  // The copy: the next record of the table.
  TBestillingRecord copy{};
  bool found = false;
  // The copy's record number is not reported, so the four numbers after the original are searched
  // for its text.
  for (std::int32_t fp = line.Header.RecNo + 1; fp < line.Header.RecNo + 5 && !found; ++fp)
    found = orders_.GetActiveRecord(fp, &copy) && copy.VareTekst.get() == "(2) Aroma 4 kg";
  ASSERT_TRUE(found);
  EXPECT_EQ(copy.FakturaFp, 0);
  EXPECT_EQ(copy.FakturaNr, 0);
  EXPECT_EQ(copy.FakturertDag, 0);
  // The copy is an ordinary order, so taking it off a later invoice would free it and not delete
  // it.
  EXPECT_EQ(copy.FraFakturering, 0);
  EXPECT_DOUBLE_EQ(copy.AntallPakket, 10);
  EXPECT_NE(copy.Anmerkning.get().find("please see invoice 7"), std::string::npos)
      << copy.Anmerkning.get();
  delete form;
}

TEST_F(InvoiceForms, LinesOfALockedOrSentInvoiceAreOnlyShown) {
  const std::int32_t item = Item("Aroma", 100, 4, 6);
  struct Case {
    const char* Name;
    std::function<void(TFakturaRecord&)> Adjust;
    const char* Message;  // empty: none
  } cases[] = {
      {"locked", [](TFakturaRecord& f) { f.Laast = 1; }, ""},
      {"sent", [](TFakturaRecord& f) { f.Sendt = TodayDayNumber(); }, "Invoice sent, no edit"},
      {"transferred", [](TFakturaRecord& f) { f.Overfort = TodayDayNumber() + 0.5; },
       "Invoice transferred to accounting, no edit"},
      {"received", [](TFakturaRecord& f) { f.Betalt = TodayDayNumber(); },
       "Invoice received, no edit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakturaRecord inv = Invoice(c.Adjust);
    TBestillingRecord line = Line(inv, item);
    // Ordinary and owned lines open in different dialogs, so both kinds are checked for each
    // state.
    TBestillingRecord owned = Line(inv, item, [](TBestillingRecord& r) { r.FraFakturering = 1; });
    TFakturaEdit* form = Open(inv);
    ASSERT_NE(form, nullptr);
    ui_.Messages.clear();
    WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
      EXPECT_FALSE(d->BtnOK->isEnabled());
      EXPECT_TRUE(d->ETittel->isReadOnly());
      EXPECT_TRUE(d->ERabatt->isReadOnly());
      EXPECT_FALSE(d->CFakturerType->isEnabled());
      // A read-only field still accepts text set from code. With OK disabled, the changed text
      // must not reach the stored order.
      d->ETittel->SetStr("changed");
      d->BtnOK->click();  // disabled: nothing
      d->BtnCancel->click();
    });
    OpenLine(form, line.Header.RecNo);
    WhenModal<TFakturerEditOwnedBestilling>([](TFakturerEditOwnedBestilling* d) {
      EXPECT_FALSE(d->BtnOK->isEnabled());
      EXPECT_TRUE(d->EAnt->isReadOnly());
      EXPECT_FALSE(d->BtnFindVare->isVisible());
      d->BtnCancel->click();
    });
    OpenLine(form, owned.Header.RecNo);
    if (*c.Message) {
      // One message for each of the two lines opened. The locked invoice gives none, its dialogs
      // simply open read-only.
      ASSERT_EQ(ui_.Messages.size(), 2u);
      EXPECT_NE(ui_.Messages[0].text.find(c.Message), std::string::npos) << ui_.Messages[0].text;
    } else {
      EXPECT_TRUE(ui_.Messages.empty());
    }
    const TBestillingRecord s = StoredOrder(line.Header.RecNo);
    EXPECT_EQ(s.VareTekst.get(), "Aroma 4 kg");
    // Showing a line must not leave it locked, whichever dialog showed it.
    EXPECT_TRUE(FreeForOthers(line.Header.RecNo));
    EXPECT_TRUE(FreeForOthers(owned.Header.RecNo));
    // Neither removed nor added: a locked, sent or transferred invoice
    // offers neither button; a received one says why at each.
    const bool final = c.Name != std::string("received");
    ui_.Messages.clear();
    SelectLine(form, line.Header.RecNo);
    EXPECT_EQ(form->BtnRemove->isEnabled(), !final);
    // A click on a disabled button does nothing in Qt, so this is harmless for the final states;
    // for the received one it brings up the refusal.
    form->BtnRemove->click();
    EXPECT_EQ(StoredOrder(line.Header.RecNo).FakturaFp, inv.Header.RecNo);
    const std::int32_t lines = form->View1->LineCount();
    form->BtnAdd->click();
    EXPECT_EQ(form->View1->LineCount(), lines);
    // The received invoice refuses twice, once at Remove and once at Add.
    EXPECT_EQ(ui_.Messages.size(), final ? 0u : 2u);
    // A locked, sent or transferred invoice shows its head read-only.
    EXPECT_EQ(form->EFakturaNr->isReadOnly(), final);
    EXPECT_EQ(form->BtnAdd->isEnabled(), !final);
    delete form;
  }
}

TEST_F(InvoiceForms, TheHeadOfACreditNoteOfAOneOffCustomerWithoutKid) {
  KidSettings.UseKid = false;
  const std::int32_t item = Item("Aroma", 100, 4, 6);
  // The amounts fit the line stored below: -4 units at 100 are -400, and 25 percent VAT is -100.
  // The stored KID is there so that saving can be seen to clear it while KID is not used.
  TFakturaRecord inv = Invoice([](TFakturaRecord& f) {
    f.KundeNr = FakturaEngangsKunde;
    f.EngangsNavn.set("Ola Kjøper");
    f.EngangsAdresse.set("Torget 1");
    f.Netto = -400;
    f.Mva = -100;
    f.Total = -500;
    f.Kid.set("000071");
  });
  Line(inv, item, [](TBestillingRecord& r) {
    r.AntallPakket = -4;
    r.Antall = -4;
    r.Pris = 100;
    r.Belop = -400;
    r.MvaProsent = 25;
  });
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  // The negative total is what makes this invoice a credit note in the caption.
  EXPECT_NE(form->Caption().find("CREDIT INVOICE"), std::string::npos) << form->Caption();
  EXPECT_FALSE(form->GMedlem->isVisible());
  EXPECT_TRUE(form->GCashInvoice->isVisible());
  // Name and address of a one-off customer come from the invoice itself and are joined with a
  // carriage return and line feed.
  EXPECT_EQ(form->LKontantKunde->text().toStdString(), "Ola Kjøper\r\nTorget 1");
  EXPECT_TRUE(form->LKID->text().isEmpty());
  // Card and cash never show a KID; giro does once KID is used.
  KidSettings.UseKid = true;
  form->CBetaling->setCurrentIndex(FakturaBetaling::Giro);
  // Changing the number after the payment kind makes the form work out the KID again with the new
  // setting.
  form->EFakturaNr->SetStr("71");
  EXPECT_TRUE(form->LKID->text().startsWith("KID: ")) << form->LKID->text().toStdString();
  form->CBetaling->setCurrentIndex(FakturaBetaling::Kort);
  EXPECT_TRUE(form->LKID->text().isEmpty());
  // Switched off again before saving, and the number put back to 7, so that the stored invoice
  // ends with an empty KID and its old number.
  KidSettings.UseKid = false;
  form->EFakturaNr->SetStr("7");
  form->EClientRef->SetStr("Their ref");
  form->OKBtn->click();
  Settle();
  const TFakturaRecord s = Stored<TFakturaRecord>(invoices_, inv.Header.RecNo);
  EXPECT_EQ(s.Kid.get(), "");
  EXPECT_DOUBLE_EQ(s.Total, -500);  // the credit note stays a credit note
  EXPECT_EQ(s.DeresRef.get(), "Their ref");
  EXPECT_EQ(s.BetalingsMate, FakturaBetaling::Kort);
  EXPECT_EQ(s.FakturaNr, 7);
}

TEST_F(InvoiceForms, ALineHeldByAnotherClientIsOnlyShownAndAnOpenInvoiceIsNotMailed) {
  const std::int32_t item = Item("Aroma", 100, 4, 6);
  TFakturaRecord inv = Invoice();
  TBestillingRecord line = Line(inv, item);
  TFakturaEdit* form = Open(inv);
  ASSERT_NE(form, nullptr);
  // Made by hand here, because the other client must already hold the line when the form opens it.
  second_ = SecondLink(secondSocket_);
  ASSERT_TRUE(second_);
  TBestillingRecord held{};
  ASSERT_TRUE(second_->ReadRecord(orders_.TableNo, line.Header.RecNo, kReadLock, &held, sizeof held));
  ASSERT_TRUE(TdbView::IsLockedByMe(&held));
  WhenModal<TFakturaEditBestilling>([](TFakturaEditBestilling* d) {
    EXPECT_FALSE(d->BtnOK->isEnabled());
    EXPECT_TRUE(d->ERabatt->isReadOnly());
    d->BtnCancel->click();
  });
  OpenLine(form, line.Header.RecNo);
  // Still the other client's.
  TBestillingRecord again{};
  // The read succeeds although the lock is taken, so it is the lock mark that shows whether
  // closing the dialog released a lock it never had.
  ASSERT_TRUE(orders_.ReadAndLock(line.Header.RecNo, &again));
  EXPECT_FALSE(TdbView::IsLockedByMe(&again));
  second_->UnlockRecord(orders_.TableNo, line.Header.RecNo);

  // Mailing an invoice that is neither locked nor paid in cash is refused.
  ui_.Messages.clear();
  form->BtnEmail->click();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].text.find("Invoice not locked"), std::string::npos)
      << ui_.Messages[0].text;
  delete form;
}

// The form is given a record that has not been stored, and its caller hears of the outcome only
// through the events: Saved with the stored record, or Cancelled with the one it was given.
TEST_F(InvoiceForms, ANewCreditNoteOpenedFromCodeReportsSavedAndCancelled) {
  // Counts how often a form asks whether changes should be kept. It must stay at 0 here, also when
  // the second form is closed without saving.
  testsupport::KeepChangeWatch keep;
  TFakturaRecord credit{};
  invoices_.InitRecord(&credit);
  credit.KundeNr = 101;
  credit.KundeNavn.set("Hansen Per");
  credit.FakturaNr = 9;
  credit.FakturaDato = TodayDayNumber();
  credit.Netto = -80;
  credit.Mva = -20;
  credit.Total = -100;
  credit.KreditertFakturaNr = 7;

  std::vector<TFakturaRecord> saved, cancelled;
  TFakturaEditEvents events;
  events.Saved = [&saved](const TFakturaRecord& R) { saved.push_back(R); };
  events.Cancelled = [&cancelled](const TFakturaRecord& R) { cancelled.push_back(R); };
  QWidget* w = OpenFakturaEdit(nullptr, nullptr, credit, true, events);
  auto* form = dynamic_cast<TFakturaEdit*>(w);
  ASSERT_NE(form, nullptr);
  Settle();
  EXPECT_TRUE(form->isVisible());
  EXPECT_NE(form->Caption().find("CREDIT INVOICE"), std::string::npos) << form->Caption();
  form->EOurRef->SetStr("Kreditert");
  form->OKBtn->click();
  Settle();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(cancelled.empty());
  // The record number shows that the Saved event comes after the write, so a caller can use it to
  // find the invoice.
  ASSERT_GT(saved[0].Header.RecNo, 0);
  const TFakturaRecord s = Stored<TFakturaRecord>(invoices_, saved[0].Header.RecNo);
  EXPECT_EQ(s.VarRef.get(), "Kreditert");
  EXPECT_EQ(s.KreditertFakturaNr, 7);
  EXPECT_LE(s.Total, 0);  // the server's sum of its lines (none yet)

  // A second form on the same local record, this time cancelled: Saved must not fire again and
  // Cancelled must fire once.
  auto* again = dynamic_cast<TFakturaEdit*>(OpenFakturaEdit(nullptr, nullptr, credit, true, events));
  ASSERT_NE(again, nullptr);
  Settle();
  again->CloseBtn->click();
  Settle();
  EXPECT_EQ(saved.size(), 1u);
  ASSERT_EQ(cancelled.size(), 1u);
  EXPECT_EQ(cancelled[0].FakturaNr, 9);
  EXPECT_EQ(keep.Asked(), 0);
}

// A credit note the overview has already stored as new goes again, with
// its lines left to the overview, when its form is cancelled.
TEST_F(InvoiceForms, CancellingAStoredNewCreditNoteRemovesIt) {
  testsupport::KeepChangeWatch keep;
  TFakturaRecord credit{};
  invoices_.InitRecord(&credit);
  credit.KundeNr = 101;
  credit.KundeNavn.set("Hansen Per");
  credit.FakturaNr = 11;
  credit.FakturaDato = TodayDayNumber();
  credit.Total = -100;
  // Stores the note and keeps its lock, the state in which it is handed to the form.
  ASSERT_TRUE(invoices_.WriteKeepLock(&credit));
  const std::int32_t fp = credit.Header.RecNo;
  ASSERT_GT(fp, 0);
  ASSERT_NE(Stored<TFakturaRecord>(invoices_, fp).Header.Flags & 1, 0);
  // Set only in the copy handed to the form, after the write, so the record on the server is not
  // changed by it.
  credit.Header.Flags |= RecFlagNew;

  int cancelled = 0;
  TFakturaEditEvents events;
  events.Cancelled = [&cancelled](const TFakturaRecord&) { ++cancelled; };
  auto* form = dynamic_cast<TFakturaEdit*>(OpenFakturaEdit(nullptr, nullptr, credit, true, events));
  ASSERT_NE(form, nullptr);
  Settle();
  form->CloseBtn->click();
  Settle();
  EXPECT_EQ(cancelled, 1);
  TFakturaRecord gone{};
  // Read through the link and not with GetActiveRecord, which would also fail for a record that is
  // merely marked as deleted.
  EXPECT_FALSE(link_->ReadRecord(invoices_.TableNo, fp, 0, &gone, sizeof gone))
      << "the cancelled credit note leaves no record, not even a deleted one";
}

// The print previews open now.
std::vector<TPrint*> OpenPreviews() {
  // Hidden previews are left out, since a closed window can still be among the application's
  // top-level widgets.
  std::vector<TPrint*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<TPrint*>(w); p && p->isVisible()) found.push_back(p);
  return found;
}

// Of the three cases only the open giro invoice has its preview's output locked; either locking
// the invoice or paying in cash opens it up.
TEST_F(InvoiceForms, AnOpenInvoicePrintsIntoAPreviewWhoseOutputIsLocked) {
  struct Case {
    const char* Name;
    std::uint8_t Locked;
    std::uint8_t Kind;
    bool ToolsLocked;
  } cases[] = {{"open giro", 0, FakturaBetaling::Giro, true},
               {"open cash", 0, FakturaBetaling::Kontant, false},
               {"locked giro", 1, FakturaBetaling::Giro, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakturaRecord inv = Invoice([&c](TFakturaRecord& f) {
      f.Laast = c.Locked;
      f.BetalingsMate = c.Kind;
    });
    TFakturaEdit* form = Open(inv);
    ASSERT_NE(form, nullptr);
    // Taken before the click, so that the new preview is found by comparison and not confused with
    // one already open.
    const std::vector<TPrint*> before = OpenPreviews();
    form->BntPrint1->click();
    Settle();
    std::vector<TPrint*> added;
    for (TPrint* p : OpenPreviews())
      if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
    ASSERT_EQ(added.size(), 1u);
    TPrint* preview = added.front();
    EXPECT_EQ(preview->ToolsLocked, c.ToolsLocked);
    if (c.ToolsLocked)
      EXPECT_EQ(preview->ToolWarning, "Lock invoice before this function can be used");
    // Both are deleted in each round, so the next case starts without windows from this one.
    delete preview;
    delete form;
  }
}

TEST_F(InvoiceForms, TheSentAndReceivedDayDialog) {
  TFakturaSetDatoSentMottatt d(nullptr, 3);
  // The dialog lives on the stack, so it must not delete itself when it closes.
  d.SetFreeOnClose(false);
  EXPECT_NE(d.Caption().find("3 selected"), std::string::npos) << d.Caption();
  EXPECT_TRUE(d.CSendt->isChecked());
  EXPECT_FALSE(d.CMottatt->isChecked());
  EXPECT_EQ(d.SentDay(), TodayDayNumber());
  // An unticked day counts as 0. Once the box is ticked, the date in its field is returned
  // instead, here two days ago.
  EXPECT_EQ(d.ReceivedDay(), 0);
  d.CMottatt->setChecked(true);
  d.DDate2->SetDayNumber(TodayDayNumber() - 2);
  EXPECT_EQ(d.ReceivedDay(), TodayDayNumber() - 2);
}

}  // namespace
