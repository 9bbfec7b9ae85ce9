// Cash sales against a real StandInServer, offscreen: the start dialog, the
// sale's lines added in the cash-sale form and deleted with their stock
// booked back, the one invoice of a sale and its cancelling, the cash
// turnover and the sales of one item.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/BestillingMedlemEdit.h"
#include "orders/KontantSalg.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/OrderScreens.h"
#include "orders/invoice/FakturaEdit.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "products/VareOversikt.h"
#include "products/VareSearch.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WaitUntil;

class KontantSalgTest : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFaktura, invoices_);
  }
  // The screens are opened by name through OpenScreen, so they have to be registered before a test
  // body runs. The apple item is written here and not in AddTables because WriteRecord needs the
  // tables in use; its number is the item of each line SaleLine writes.
  void AfterBind() override {
    RegisterOrders();
    RegisterProducts();  // the item search
    eple_ = Item("Eple Aroma", 100, 40);
  }
  // Windows left over from a test, also one that stopped at a failed ASSERT, are removed while the
  // tables they were given still exist. deleteLater puts the deletion off until after the loop, so
  // a window that owns another one in the list cannot leave a dangling pointer to be visited.
  void BeforeClose() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TFakturaEdit*>(w) || dynamic_cast<TdBForm*>(w)) w->deleteLater();
    Settle();
  }

  // Returns the record number, which the order lines hold in VareFp. The write is checked with
  // EXPECT_TRUE because ASSERT_TRUE returns without a value and cannot be used in a function that
  // gives a result.
  std::int32_t Item(const char* Name, std::int32_t Stock, double Price) {
    TVareRecord v{};
    items_.InitRecord(&v);
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.Lokasjon.set("HYLLE 3");
    v.PrisUt = Price;
    v.MvaProsent = 15;
    v.PaaLager = Stock;
    EXPECT_TRUE(items_.WriteRecord(&v));
    return v.Header.RecNo;
  }
  // Stock and Order fetch the record from the table at each call, so a test sees what a window has
  // stored since the last look and not a copy from before the click.
  std::int32_t Stock(std::int32_t Fp) { return Stored<TVareRecord>(items_, Fp).PaaLager; }
  TBestillingRecord Order(std::int32_t Fp) { return Stored<TBestillingRecord>(orders_, Fp); }
  // A cash-sale line of Name as the cash-sale form stores it.
  std::int32_t SaleLine(const std::string& Name, double Quantity, double Price = 40) {
    // All lines share the cash customer number, so the name alone ties a line to its sale, and
    // StartSale must be given the same name to list it. Belop follows from the arguments: 2 units
    // at 40 give 80. The three dates are today, which puts the line inside the current month;
    // tests that need an old sale change LevertDato afterwards. No stock is booked out, so the
    // apple stays at 100.
    TBestillingRecord r{};
    orders_.InitRecord(&r);
    r.BestillingType = BestillingCash;
    r.KundeNr = KontantKundeNr;
    r.KundeNavn.set(Name);
    r.VareFp = eple_;
    r.VareTekst.set("Eple Aroma");
    r.Enhet.set("KASSE");
    r.Antall = r.AntallPakket = Quantity;
    r.Pris = Price;
    r.Belop = Quantity * Price;
    r.BetalingsType = BetalingKontant;
    r.BestillingsDato = r.LeveringsDato = r.LevertDato = TodayDayNumber();
    EXPECT_TRUE(orders_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // Walks the invoice table from the start and keeps the records that have a number and the lowest
  // flag bit set. The guard ends the walk after 100 reads even if ReadNext goes on succeeding, so
  // a test that makes more invoices than that would get too low a count.
  std::vector<TFakturaRecord> Invoices() {
    std::vector<TFakturaRecord> out;
    std::int32_t pos = 0;
    TFakturaRecord f{};
    for (int guard = 0; guard < 100 && invoices_.ReadNext(pos, 0, 1, &f); ++guard)
      if (f.Header.RecNo > 0 && (f.Header.Flags & 1) != 0) out.push_back(f);
    return out;
  }

  // The start dialog answered as a user does: the name typed (and, when
  // Refused is given, first that shorter name, refused), an address, OK.
  TKontantSalgOversikt* StartSale(const std::string& Name, const std::string& Refused = "") {
    // Set inside the handler but checked after OpenScreen has returned. The handler holds
    // references to this variable and to the arguments, which is sound because the dialog opens
    // and closes within this call.
    bool refusedStayed = false;
    testsupport::WhenModal<TKontantSalgOppsett>([&](TKontantSalgOppsett* d) {
      d->EMottattAv->setFocus();
      if (!Refused.empty()) {
        QTest::keyClicks(d->EMottattAv, QString::fromStdString(Refused));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        // A refusal means that the dialog is still open and that the focus is back in the name
        // field. The field is then emptied, or the accepted name would be added to the refused
        // one.
        refusedStayed = d->isVisible() && d->focusWidget() == d->EMottattAv;
        testsupport::TypeOver(d->EMottattAv, "");
      }
      QTest::keyClicks(d->EMottattAv, QString::fromStdString(Name));
      d->MAddress->setFocus();
      QTest::keyClicks(d->MAddress, "Storgata 1");
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    TScreenArgs a;
    a.Table = &orders_;
    a.ViewNo = 1;
    a.P1 = 1;
    // The start dialog runs inside this call, so the handler above has to be in place first. The
    // result is null when no sale window was opened; callers therefore test it with ASSERT_TRUE
    // before using it.
    auto* sale = dynamic_cast<TKontantSalgOversikt*>(OpenScreen("TKontantSalgOversikt", nullptr, a));
    if (!Refused.empty()) {
      EXPECT_TRUE(refusedStayed) << "the short name closed the dialog";
    }
    if (sale) {
      sale->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sale));
      Settle();
    }
    return sale;
  }
  // The invoice edit forms that are open.
  static std::vector<TFakturaEdit*> InvoiceForms() {
    std::vector<TFakturaEdit*> out;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* f = dynamic_cast<TFakturaEdit*>(w); f && f->isVisible()) out.push_back(f);
    return out;
  }
  // Chooses the item in the item search that Find opens, as a user does.
  static void ChooseItem(QPushButton* Find, std::int32_t ItemFp) {
    // The search is modal, so its handler is set before Find is clicked. The handler waits for the
    // item to appear in the list, as a click on a line that is not there yet would select nothing;
    // the line number FindFp gives back is not needed.
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      EXPECT_TRUE(WaitUntil([&] { return s->View->FindFp(ItemFp, line); }));
      testsupport::ClickLine(*s->View, ItemFp);
      s->BtnSelect->click();
    });
    QTest::mouseClick(Find, Qt::LeftButton);
    Settle();
  }
  // Tests write numbers with a comma, and this turns the comma into the separator in force: "2,5"
  // becomes "2.5" where that is a point. Expected messages must go through it as well as typed
  // text, or they would differ on some systems.
  static std::string Decimal(const std::string& Text) {
    std::string out = Text;
    for (char& c : out)
      if (c == ',') c = static_cast<char>(SystemFormat().DecimalSeparator);
    return out;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFaktura invoices_{nullptr};
  // Record number of the apple item, 0 until AfterBind has stored it.
  std::int32_t eple_ = 0;
};

TEST_F(KontantSalgTest, ANameOfFourCharactersIsRefusedAndFiveAreAccepted) {
  // "Anne" is typed first and must be refused; "Annes", one character longer, then opens the sale.
  // The QPointer turns null if the window is deleted, so a later check cannot touch a dead object.
  QPointer<TKontantSalgOversikt> sale = StartSale("Annes", "Anne");
  ASSERT_TRUE(sale);
  EXPECT_TRUE(MessageShown("Kundenavn ikke fyllt ut"));
  EXPECT_EQ(sale->CustomerName(), "Annes");
  EXPECT_NE(sale->windowTitle().toStdString().find("Annes"), std::string::npos)
      << sale->windowTitle().toStdString();
  sale->close();
}

TEST_F(KontantSalgTest, CancelInTheStartDialogOpensNothing) {
  testsupport::WhenModal<TKontantSalgOppsett>(
      [](TKontantSalgOppsett* d) { QTest::mouseClick(d->BtnCancel, Qt::LeftButton); });
  TScreenArgs a;
  a.Table = &orders_;
  a.ViewNo = 1;
  a.P1 = 1;
  EXPECT_EQ(OpenScreen("TKontantSalgOversikt", nullptr, a), nullptr);
  Settle();
  // A null result alone does not show that no window came up, so the visible windows are searched
  // as well.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(dynamic_cast<TKontantSalgOversikt*>(w) && w->isVisible());
}

// A line added with the toolbar's "+" in the cash-sale form: the item found,
// the quantity typed and saved books the stock out once; a quantity below
// one is refused; deleting the line books its whole units back.
TEST_F(KontantSalgTest, ALineSoldBooksTheStockOutAndDeletingItBooksItBack) {
  QPointer<TKontantSalgOversikt> sale = StartSale("Kari Nordmann");
  ASSERT_TRUE(sale);
  QTest::mouseClick(sale->TBtnAdd, Qt::LeftButton);
  Settle();
  TKontantSalg* line = nullptr;
  // The form is opened by the button and not handed back to the test, so it is looked up among the
  // visible widgets.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<TKontantSalg*>(w); f && f->isVisible()) line = f;
  ASSERT_NE(line, nullptr) << "the cash-sale form did not open";
  ChooseItem(line->BtnFindVare, eple_);
  EXPECT_EQ(line->EVareName->GetStr(), "Eple Aroma");
  EXPECT_EQ(line->LEnhet->text().toStdString(), "/ KASSE");
  EXPECT_EQ(line->ELokasjon->GetStr(), "HYLLE 3");
  EXPECT_DOUBLE_EQ(line->EPris->GetFloat(), 40);
  // The sum equals the price before any quantity is typed, so a newly chosen item counts as one
  // unit: 1 x 40 = 40.
  EXPECT_DOUBLE_EQ(line->ESum->GetFloat(), 40);

  // Saving closes the form and may delete it, after which the plain pointer must not be read. This
  // guarded copy is what the checks after each OK use.
  QPointer<TKontantSalg> form(line);
  testsupport::TypeOver(line->EAntall, Decimal("0,4"));
  QTest::mouseClick(line->OKBtn, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(form && form->isVisible()) << "a quantity below one was saved";
  EXPECT_EQ(LastMessage(), "Antall bestillt er " + Decimal("0,4"));
  EXPECT_EQ(Stock(eple_), 100);

  testsupport::TypeOver(line->EAntall, Decimal("2,5"));
  // The sum follows the typed quantity before saving: 2.5 x 40 = 100.
  EXPECT_DOUBLE_EQ(line->ESum->GetFloat(), 100);
  QTest::mouseClick(line->OKBtn, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !form || !form->isVisible(); }));
  // 2.5 units: the even neighbour, 2, leaves the stock.
  EXPECT_EQ(Stock(eple_), 98);

  // The saved line shows in the sale at once.
  ASSERT_TRUE(WaitUntil([&] { return sale->View->LineCount() == 1; }));
  // Kept for the end of the test, where this record must no longer be active.
  const std::int32_t fp = sale->View->LineFp(0);
  const TBestillingRecord o = Order(fp);
  EXPECT_EQ(o.BestillingType, BestillingCash);
  EXPECT_EQ(o.KundeNr, KontantKundeNr);
  EXPECT_EQ(o.BetalingsType, BetalingKontant);
  // The order keeps the full 2.5 although the stock moved by 2; the rounding belongs to the stock
  // booking alone.
  EXPECT_DOUBLE_EQ(o.Antall, 2.5);
  EXPECT_DOUBLE_EQ(o.AntallPakket, 2.5);
  EXPECT_EQ(o.KundeNavn.get(), "Kari Nordmann");

  // An item that is not stocked is deleted without a stock change.
  TBestillingRecord other{};
  // The second line has AnnenVare set and no item number, with 3 units. Should deletion book those
  // back to the apple, the stock would end at 103 and not 100.
  orders_.InitRecord(&other);
  other.BestillingType = BestillingCash;
  other.KundeNr = KontantKundeNr;
  other.KundeNavn.set("Kari Nordmann");
  other.AnnenVare = 1;
  other.Antall = 3;
  other.BestillingsDato = TodayDayNumber();
  ASSERT_TRUE(orders_.WriteRecord(&other));
  // This record was written straight to the table, past the form, so the list is read again before
  // its lines are counted.
  sale->RefreshList();
  ASSERT_EQ(sale->View->LineCount(), 2);

  // The number of messages so far is the index of the next one, so Messages[asked] below is the
  // question that deleting brings up, whatever was shown earlier.
  const std::size_t asked = ui_.Messages.size();
  ui_.Answers.push_back(mrYes);
  sale->View->SelectAll();
  QTest::mouseClick(sale->BtnSlett, Qt::LeftButton);
  Settle();
  ASSERT_GT(ui_.Messages.size(), asked);
  EXPECT_EQ(ui_.Messages[asked].text, "Slette 2 varesalg");
  EXPECT_EQ(sale->View->LineCount(), 0);
  // The 98 left after the sale plus the 2 whole units of the 2.5 sold; the 3 units of the other
  // line add nothing.
  EXPECT_EQ(Stock(eple_), 100);
  TBestillingRecord gone{};
  EXPECT_FALSE(orders_.GetActiveRecord(fp, &gone));
  EXPECT_FALSE(orders_.GetActiveRecord(other.Header.RecNo, &gone));
  sale->close();
}

// "Anna vare": a line for something not kept in stock, one "stk" to this
// customer, in the form for such items.
TEST_F(KontantSalgTest, OtherItemOpensTheFormForAnItemNotKeptInStock) {
  QPointer<TKontantSalgOversikt> sale = StartSale("Kari Nordmann");
  ASSERT_TRUE(sale);
  QTest::mouseClick(sale->BtnAnnaVare, Qt::LeftButton);
  Settle();
  TBestillingEditAnnen* form = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<TBestillingEditAnnen*>(w); f && f->isVisible()) form = f;
  ASSERT_NE(form, nullptr) << "the other-item form did not open";
  // The record is looked at inside the open form, before anything is saved, to show what the sale
  // window has filled in for the user.
  const auto* r = static_cast<const TBestillingRecord*>(form->EditRecord());
  EXPECT_EQ(r->BestillingType, BestillingCash);
  EXPECT_EQ(r->AnnenVare, 1);
  EXPECT_EQ(r->KundeNr, KontantKundeNr);
  EXPECT_EQ(r->KundeNavn.get(), "Kari Nordmann");
  EXPECT_EQ(form->EEnhet->GetStr(), "stk");
  EXPECT_DOUBLE_EQ(form->EAntall->GetFloat(), 1);
  // Closed without saving: "No" to the question whether to save.
  testsupport::WhenModal<QDialog>([](QDialog* d) { d->done(mrNo); });
  form->close();
  Settle();
  sale->close();
}

TEST_F(KontantSalgTest, DeletingWithNothingSelectedOrAnsweringNoChangesNothing) {
  // The line is stored before the sale is opened, so it is in the list from the start.
  const std::int32_t fp = SaleLine("Per Hansen", 2);
  QPointer<TKontantSalgOversikt> sale = StartSale("Per Hansen");
  ASSERT_TRUE(sale);
  ASSERT_EQ(sale->View->LineCount(), 1);
  sale->View->UnselectAll();
  bool noticed = false;
  // The notice is a modal dialog that has to be closed for the click to return. The flag proves
  // that it came up, since without it a button that did nothing would pass too.
  testsupport::WhenModal<QDialog>([&noticed](QDialog* d) {
    noticed = true;
    d->accept();
  });
  QTest::mouseClick(sale->BtnSlett, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(noticed) << "no notice that nothing was selected";
  // The question about deleting takes its answer from this queue, unlike the notice above, which
  // is a dialog to be closed.
  ui_.Answers.push_back(mrNo);
  testsupport::ClickLine(*sale->View, fp);
  QTest::mouseClick(sale->BtnSlett, Qt::LeftButton);
  Settle();
  EXPECT_EQ(sale->View->LineCount(), 1);
  // SaleLine booked nothing out, so 100 means untouched; a deletion would have booked 2 units back
  // and given 102.
  EXPECT_EQ(Stock(eple_), 100);
  TBestillingRecord o{};
  EXPECT_TRUE(orders_.GetActiveRecord(fp, &o));
  sale->close();
}

// "Lag faktura" twice: one invoice with every line; cancelling the new
// invoice's form takes the lines off it, and the next press makes a new
// invoice with a new number.
TEST_F(KontantSalgTest, TwoPressesMakeOneInvoiceAndCancellingItFreesTheLines) {
  ASSERT_GT(invoices_.NextInvoiceNo(), 0) << "the server gives no invoice numbers";
  const std::int32_t a = SaleLine("Ola Bakken", 2);
  const std::int32_t b = SaleLine("Ola Bakken", 1, 25);
  // Same customer number and same day as the other two lines, but another name. It must neither be
  // listed in this sale nor end up on its invoice.
  const std::int32_t stranger = SaleLine("Siri Dal", 4);
  QPointer<TKontantSalgOversikt> sale = StartSale("Ola Bakken");
  ASSERT_TRUE(sale);
  ASSERT_EQ(sale->View->LineCount(), 2) << "only this customer's lines";

  QTest::mouseClick(sale->BtnInvoice, Qt::LeftButton);
  Settle();
  std::vector<TFakturaEdit*> forms = InvoiceForms();
  ASSERT_EQ(forms.size(), 1u);
  QPointer<TFakturaEdit> first(forms[0]);
  // Remembered because the sale's own InvoiceFp falls back to 0 when the invoice is cancelled, and
  // the later invoice is compared with this one.
  const std::int32_t invoiceFp = sale->InvoiceFp();
  ASSERT_GT(invoiceFp, 0);
  const TFakturaRecord made = Stored<TFakturaRecord>(invoices_, invoiceFp);
  EXPECT_EQ(made.KundeNr, KontantKundeNr);
  EXPECT_EQ(made.BetalingsMate, FakturaBetaling::Kontant);
  EXPECT_EQ(made.EngangsNavn.get(), "Ola Bakken");
  EXPECT_EQ(made.KundeNavn.get(), "Ola Bakken");
  EXPECT_EQ(made.EngangsAdresse.get(), "Storgata 1");
  EXPECT_GT(made.FakturaNr, 0);
  // An invoiced line carries three marks, the invoice's record number, its printed number and who
  // invoiced it. They are set together here and must be cleared together on cancelling.
  for (const std::int32_t fp : {a, b}) {
    EXPECT_EQ(Order(fp).FakturaFp, invoiceFp);
    EXPECT_EQ(Order(fp).FakturaNr, made.FakturaNr);
    EXPECT_FALSE(Order(fp).FakturertAv.get().empty());
  }
  EXPECT_EQ(Order(stranger).FakturaFp, 0);

  QTest::mouseClick(sale->BtnInvoice, Qt::LeftButton);
  Settle();
  EXPECT_EQ(sale->InvoiceFp(), invoiceFp);
  EXPECT_EQ(Invoices().size(), 1u) << "the second press made another invoice";
  // The second press may open another form on the same invoice. Closing such a form must leave the
  // lines linked, so each form but the first is closed before the link is checked.
  for (TFakturaEdit* f : InvoiceForms())
    if (f != first) QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Order(a).FakturaFp, invoiceFp) << "closing the second form unlinked the lines";

  ASSERT_TRUE(first);
  ui_.Answers.push_back(mrYes);  // a question on cancelling, if any
  QTest::mouseClick(first->CloseBtn, Qt::LeftButton);
  // Closing the form that came with the new invoice cancels it. The link is polled in the table,
  // as the lines are freed in the course of closing.
  ASSERT_TRUE(WaitUntil([&] { return Order(a).FakturaFp == 0; }));
  EXPECT_EQ(sale->InvoiceFp(), 0);
  for (const std::int32_t fp : {a, b}) {
    EXPECT_EQ(Order(fp).FakturaFp, 0);
    EXPECT_EQ(Order(fp).FakturaNr, 0);
    EXPECT_TRUE(Order(fp).FakturertAv.get().empty());
  }

  QTest::mouseClick(sale->BtnInvoice, Qt::LeftButton);
  Settle();
  ASSERT_GT(sale->InvoiceFp(), 0);
  // Both the record and the number must be new, so the cancelled invoice is not taken up again.
  EXPECT_NE(sale->InvoiceFp(), invoiceFp);
  const TFakturaRecord again = Stored<TFakturaRecord>(invoices_, sale->InvoiceFp());
  EXPECT_NE(again.FakturaNr, made.FakturaNr);
  EXPECT_EQ(Order(a).FakturaFp, sale->InvoiceFp());
  sale->close();
}

// A line already on another invoice stays on it when this sale is
// invoiced.
TEST_F(KontantSalgTest, ALineOnAnotherInvoiceIsNotMovedToTheSalesInvoice) {
  const std::int32_t fp = SaleLine("Liv Rud", 1);
  TBestillingRecord o = Order(fp);
  // The link is written straight into the order. The numbers are arbitrary and only need to differ
  // from what the sale's own invoice gets.
  o.FakturaFp = 777;
  o.FakturaNr = 9001;
  ASSERT_TRUE(orders_.WriteRecord(&o));
  QPointer<TKontantSalgOversikt> sale = StartSale("Liv Rud");
  ASSERT_TRUE(sale);
  ASSERT_EQ(sale->View->LineCount(), 1) << "an invoiced line of today is listed";
  QTest::mouseClick(sale->BtnInvoice, Qt::LeftButton);
  Settle();
  // The invoice is made even though the sale's single line is taken. Without this check the
  // unchanged line below could simply mean that nothing had run.
  ASSERT_GT(sale->InvoiceFp(), 0);
  EXPECT_EQ(Order(fp).FakturaFp, 777);
  EXPECT_EQ(Order(fp).FakturaNr, 9001);
  sale->close();
}

TEST_F(KontantSalgTest, TheCashTurnoverListsThePeriodByPaymentTypeWithASumLine) {
  // The amounts are chosen so that each mistake shows in the sum: 80 in cash and 30 by card make
  // 110, while the old sale of 5 x 40 = 200 would raise it to 310.
  const std::int32_t cash = SaleLine("Kari Nordmann", 2);  // 80, cash
  TBestillingRecord card = Order(SaleLine("Kari Nordmann", 1, 30));
  card.BetalingsType = BetalingKort;
  ASSERT_TRUE(orders_.WriteRecord(&card));
  TBestillingRecord old = Order(SaleLine("Kari Nordmann", 5));
  // 400 days back lies outside the current month whatever today's date is. The period goes by
  // delivery date, as the order date of this line is still today.
  old.LevertDato = TodayDayNumber() - 400;
  ASSERT_TRUE(orders_.WriteRecord(&old));

  TScreenArgs a;
  a.Table = &orders_;
  a.ViewType = 1020;
  a.ViewNo = 7;
  a.P1 = 1;
  QPointer<TBestillingKontantView> view =
      dynamic_cast<TBestillingKontantView*>(OpenScreen("TBestillingKontantView", nullptr, a));
  ASSERT_TRUE(view);
  view->show();
  Settle();
  // The current month by default.
  const std::int32_t today = TodayDayNumber();
  int y = 0, m = 0, d = 0;
  DecodeDateValue(today, y, m, d);
  EXPECT_EQ(view->Date1->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(y, m, 1)));
  EXPECT_GE(view->Date2->GetDayNumber(), today);
  EXPECT_EQ(view->View->IsFootLine(view->View->LineCount() - 1), true);
  // Two sales and the separator and sum lines.
  ASSERT_EQ(view->View->LineCount(), 4);
  EXPECT_DOUBLE_EQ(view->View->CellFloat(3, 6), 110);

  // Choosing "Kontant" lists the cash sale only.
  view->CBPaymentType->setFocus();
  view->CBPaymentType->setCurrentIndex(2);
  Settle();
  // One sale and the two foot lines, which stay when the list is narrowed.
  ASSERT_EQ(view->View->LineCount(), 3);
  EXPECT_EQ(view->View->LineFp(0), cash);
  view->CBPaymentType->setCurrentIndex(3);
  Settle();
  ASSERT_EQ(view->View->LineCount(), 3);
  EXPECT_EQ(view->View->LineFp(0), card.Header.RecNo);
  view->close();
}

TEST_F(KontantSalgTest, TheDefaultPeriodIsTheCurrentMonthAlsoInDecember) {
  // The clock stands at the middle of 15 December 2026; the half is the time of day and drops out
  // of the day numbers. December is the edge case because the month after it belongs to the next
  // year.
  SetClock([] { return EncodeDateValue(2026, 12, 15) + 0.5; });
  QPointer<TBestillingKontantView> view = new TBestillingKontantView(nullptr, &orders_, 7, 0, 0);
  // The period is worked out in the constructor, so the ordinary clock can be put back at once and
  // no later test runs with the fixed date.
  SetClock({});
  EXPECT_EQ(view->Date1->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(2026, 12, 1)));
  EXPECT_EQ(view->Date2->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(2026, 12, 31)));
  // Created without a parent and not through OpenScreen, so the test deletes it itself.
  delete view;
}

// "Vis Salg" of the item overview: the item's delivered sales of the
// period with their count, sum and average price.
TEST_F(KontantSalgTest, TheItemOverviewShowsTheSalesOfItsItem) {
  SaleLine("Kari Nordmann", 2);      // 80
  SaleLine("Per Hansen", 1, 25);     // 25
  // 7 units delivered in 2020, outside the default period; they come in when the from date is
  // moved back.
  TBestillingRecord old = Order(SaleLine("Per Hansen", 7));
  old.LevertDato = EncodeDateValue(2020, 5, 1);
  ASSERT_TRUE(orders_.WriteRecord(&old));
  const std::int32_t other = Item("Pære Celina", 10, 12);
  TBestillingRecord pear = Order(SaleLine("Per Hansen", 3));
  // Differs from the other sales in the item alone, so its 3 units would show up in the count if
  // the view did not filter by item.
  pear.VareFp = other;
  ASSERT_TRUE(orders_.WriteRecord(&pear));

  TScreenArgs a;
  a.Table = &items_;
  a.ViewType = 1002;
  a.ViewNo = 1;
  a.P1 = 1;
  QPointer<TVareOversikt> items =
      dynamic_cast<TVareOversikt*>(OpenScreen("TVareOversikt", nullptr, a));
  ASSERT_TRUE(items);
  items->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(items));
  ASSERT_TRUE(WaitUntil([&] {
    std::int32_t line = -1;
    return items->View->FindFp(eple_, line);
  }));
  testsupport::ClickLine(*items->View, eple_);
  QTest::mouseClick(items->BtnVisSalg, Qt::LeftButton);
  Settle();
  TBestillingVisSalg* sales = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = dynamic_cast<TBestillingVisSalg*>(w); v && v->isVisible()) sales = v;
  ASSERT_NE(sales, nullptr) << "Vis Salg opened no sales view";
  EXPECT_EQ(sales->View->LineCount(), 2);
  // The count is of units and not of sales: 2 + 1 = 3. The sum is 80 + 25 = 105 and the average is
  // per unit, 105 / 3 = 35; per sale it would be 52.5.
  EXPECT_EQ(sales->EAnt->GetStr(), "3");
  EXPECT_DOUBLE_EQ(sales->ESum->GetFloat(), 105);
  EXPECT_DOUBLE_EQ(sales->ESnitt->GetFloat(), 35);
  EXPECT_FALSE(sales->BtnUpdate->isEnabled());

  // An earlier from date brings the old sale in.
  testsupport::TypeOver(sales->Date1, "01.01.2020");
  // The button is enabled by a changed date and disabled again once the list has been updated, so
  // it tells whether the list matches the dates shown.
  ASSERT_TRUE(sales->BtnUpdate->isEnabled());
  QTest::mouseClick(sales->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(sales->View->LineCount(), 3);
  // The 3 units from before and the 7 of 2020.
  EXPECT_EQ(sales->EAnt->GetStr(), "10");
  EXPECT_FALSE(sales->BtnUpdate->isEnabled());

  // A period without sales: count and average 0.
  testsupport::TypeOver(sales->Date1, "01.01.2019");
  testsupport::TypeOver(sales->Date2, "31.12.2019");
  QTest::mouseClick(sales->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(sales->View->LineCount(), 0);
  EXPECT_EQ(sales->EAnt->GetStr(), "0");
  // With no units there is nothing to divide by, and the average must be shown as 0.
  EXPECT_DOUBLE_EQ(sales->ESnitt->GetFloat(), 0);
  sales->close();
  items->close();
}

// "Vis Kunde" asks for one line and opens the member of its sale.
TEST_F(KontantSalgTest, ShowCustomerOpensTheMemberOfTheOneSelectedSale) {
  // Registered here and not in AfterBind because this is the one test that opens a member's form.
  RegisterMembers();
  TMedlemRecord m{};
  members_.InitRecord(&m);
  m.MedlemsNr = 4711;
  m.ForNavn.set("Guro");
  m.EtterNavn.set("Li");
  ASSERT_TRUE(members_.WriteRecord(&m));
  TBestillingRecord o = Order(SaleLine("Guro Li", 1));
  // SaleLine makes an anonymous cash line; it is turned into a member's order by pointing it at
  // the member's record, giving it the member's number and changing its type.
  o.MedlemFp = m.Header.RecNo;
  o.KundeNr = 4711;
  o.BestillingType = BestillingDirect;
  ASSERT_TRUE(orders_.WriteRecord(&o));

  TScreenArgs a;
  a.Table = &orders_;
  a.ViewType = TBestillingVisSalg::ListType;
  a.ViewNo = TBestillingVisSalg::ListViewNo;
  a.P1 = 1;
  // The item whose sales are listed; the view is opened directly here, without going through the
  // item overview.
  a.P2 = eple_;
  QPointer<TBestillingVisSalg> sales =
      dynamic_cast<TBestillingVisSalg*>(OpenScreen("TBestillingVisSalg", nullptr, a));
  ASSERT_TRUE(sales);
  sales->show();
  ASSERT_EQ(sales->View->LineCount(), 1);
  // Clears any selection the list may have started with, so that the press below meets the case of
  // no line chosen.
  sales->View->UnselectAll();
  bool noticed = false;
  testsupport::WhenModal<QDialog>([&noticed](QDialog* d) {
    noticed = true;
    d->accept();
  });
  QTest::mouseClick(sales->BtnVisKunde, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(noticed) << "no notice that no line was selected";

  testsupport::ClickLine(*sales->View, o.Header.RecNo);
  QTest::mouseClick(sales->BtnVisKunde, Qt::LeftButton);
  Settle();
  TdBEdit* member = nullptr;
  // The form is known here only by its base class, so it is recognised by the record it edits.
  // EditRecord() is tested for null before the record number is read from it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<TdBEdit*>(w); e && e->isVisible() && e->EditRecord() &&
        static_cast<const TMedlemRecord*>(e->EditRecord())->Header.RecNo == m.Header.RecNo)
      member = e;
  ASSERT_NE(member, nullptr) << "the member's form did not open";
  member->close();
  sales->close();
}

}  // namespace
