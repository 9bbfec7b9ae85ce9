// The purchase-order edit forms against a real stand-in server: the order
// made from marked items (number, lines, title, supplier), the number
// series and the hand-made number, the line buttons, the order sum and the
// currency of a line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "products/purchase/POEdit.h"
#include "products/tests/POFixture.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using potest::POFixture;
using testsupport::Settle;
using testsupport::WhenModal;

class POEditForms : public POFixture {
 protected:
  // The language is set after the base SetUp and before a form is made, since the tests compare
  // shown texts such as "Parts " and "PO number missing".
  void SetUp() override {
    POFixture::SetUp();
    CurrentLan = 2;
    testsupport::GuardStrayMessages();
  }

  // AddSupplier does not set the supplier mark, the approval or the address, so the new record is
  // read back under a lock, completed and written again under the same number.
  std::int32_t AddSupplierRec(const std::string& name, const std::string& customerNo, bool approved) {
    const std::int32_t fp = AddSupplier(name, "55 11 22 33", "post@" + name + ".no", customerNo);
    TLevRecord r{};
    EXPECT_TRUE(lev_.ReadAndLock(fp, &r));
    r.IsSupplier = 1;
    r.Approved = approved ? 1 : 0;
    SetZText(r.Address, "Industrivegen 1\r\n5700 Voss");
    EXPECT_TRUE(lev_.WriteRecord(&r));
    return fp;
  }

  // One in store against a normal stock of 5 means that a line made from such an item orders 4.
  // The supplier numbers are added in a second write, and 0 stands for no supplier.
  std::int32_t AddItemFrom(const std::string& name, std::int32_t supplier1, std::int32_t supplier2,
                           double price) {
    const std::int32_t fp = AddItem(name, 1, 5, price);
    TVareRecord r{};
    EXPECT_TRUE(vare_.ReadAndLock(fp, &r));
    r.Lev1Fp = supplier1;
    r.Lev2Fp = supplier2;
    EXPECT_TRUE(vare_.WriteRecord(&r));
    return fp;
  }

  // The rate counts units of the base currency: with NOK as base at 1 and EUR at 11.5, 10 EUR
  // become 115 NOK.
  std::int32_t AddCurrency(const std::string& code, double rate, bool base) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(FKCurrency);
    r.Code.set(code);
    r.Name.set(code);
    r.Real205.set(rate);
    r.Int187 = base ? 1 : 0;
    EXPECT_TRUE(fk_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // New orders start in series Code ("PO.CFG" on the server).
  void DefaultSeries(const std::string& Code) {
    // A failed ASSERT leaves only this helper, not the test that called it. The load after the
    // write is needed because new orders take their series from the defaults in memory.
    ASSERT_TRUE(link_->WriteServerConfig(kPODefaultsFile, "DefaultSeries=" + Code + "\r\n"));
    ASSERT_TRUE(po_.LoadDefaults());
  }

  // Each line is read back from the server in the order ListLines gives, so the tests can check
  // line numbers by position.
  std::vector<TPOItemRecord> LinesOf(std::int32_t order) {
    TStrFpList list;
    EXPECT_TRUE(poItem_.ListLines(order, "RV|", list));
    std::vector<TPOItemRecord> out;
    for (std::int32_t i = 0; i < list.Count(); ++i)
      out.push_back(Stored<TPOItemRecord>(poItem_, list.GetFp(i)));
    return out;
  }

  // A new order in its form (defaults as set), shown.
  TPOEdit* NewOrderForm() {
    // The buffer ends with this function, so later steps read the order through the form's
    // Current(). If the form cannot be opened the result is null, and callers must check it before
    // use.
    std::vector<std::uint8_t> b(PORecordSize);
    po_.InitRecord(b.data());
    auto* f = dynamic_cast<TPOEdit*>(po_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  // The record number is fetched before the click, since the form may be gone after it. The number
  // comes back even when the save is refused, so callers check the stored record as well.
  std::int32_t Save(TPOEdit* f) {
    const std::int32_t fp = f->Current().Header.RecNo;
    f->OKBtn->click();
    Settle();
    return fp;
  }
};

TEST_F(POEditForms, AnOrderFromMarkedItemsGetsNumberLinesTitleAndSupplier) {
  AddSeries("007", "PO-", 4, 7);
  // The series must be the default before the order is made, because the number is formed when the
  // order is set up.
  DefaultSeries("007");
  // The approved supplier is the second one of the bearing, while the belt knows only the
  // unapproved one, so the expected choice cannot come from taking the first supplier or the last
  // item.
  const std::int32_t first = AddSupplierRec("Deler", "K-11", false);
  const std::int32_t second = AddSupplierRec("Maskin", "K-55", true);
  const std::int32_t bearing = AddItemFrom("Kulelager", first, second, 120.5);
  const std::int32_t belt = AddItemFrom("Reim", first, 0, 80);

  TPOEdit* f = CreateOrderFromItems(nullptr, {bearing, belt});
  ASSERT_NE(f, nullptr);
  Settle();
  EXPECT_EQ(f->EPONr->GetStr(), "PO-0007");
  EXPECT_EQ(f->View1->LineCount(), 2);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the title and leaves the rest open.
  EXPECT_EQ(f->ETittel->GetStr().rfind("Parts ", 0), 0u) << f->ETittel->GetStr();
  // The second supplier of an item wins, and an approved one ends the choice.
  EXPECT_EQ(f->dbLevLookup->CurrentFp(), second);
  EXPECT_EQ(f->ELevRef->GetStr(), "K-55");
  const std::int32_t fp = Save(f);
  ASSERT_GT(fp, 0);

  const TPORecord r = Stored<TPORecord>(po_, fp);
  EXPECT_EQ(std::string(r.PONr.get()), "PO-0007");
  EXPECT_EQ(r.SeqNo, 7);
  EXPECT_EQ(r.LevFp, second);
  EXPECT_EQ(std::string(r.LevName.get()), "Maskin");
  EXPECT_EQ(std::string(r.LevRef.get()), "K-55");
  // The sum is 482 for the bearing and 320 for the belt, 802 together.
  EXPECT_DOUBLE_EQ(r.OrderSum, 4 * 120.5 + 4 * 80) << "normal stock 5 less 1 in store, each";
  const std::vector<TPOItemRecord> lines = LinesOf(fp);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::string(lines[0].Name.get()), "Kulelager");
  EXPECT_EQ(lines[0].LineNo, 1);
  EXPECT_EQ(lines[0].VareFp, bearing);
  EXPECT_EQ(lines[0].Ordered, 4);
  EXPECT_EQ(std::string(lines[1].Name.get()), "Reim");
  EXPECT_EQ(lines[1].LineNo, 2);
  EXPECT_EQ(lines[1].POFp, fp);
}

TEST_F(POEditForms, ItemsAddedToAnOrderWithoutTitleNameItUpToFortyCharacters) {
  // The lengths put the limit to the test: the title is 16, 27 and then 37 characters long, still
  // below 40, so "Reim" is added and makes it 43. Now "Motor" is left out. The limit is checked
  // before a name is added, so the title itself may pass 40.
  const std::vector<std::string> names{"Hydraulikkslange", "Kulelager", "Tannhjul", "Reim", "Motor"};
  std::vector<std::int32_t> items;
  for (const auto& n : names) items.push_back(AddItemFrom(n, 0, 0, 10));
  TPOEdit* f = NewOrderForm();
  ASSERT_NE(f, nullptr);
  f->AddItemLines(items);
  Settle();
  EXPECT_EQ(f->ETittel->GetStr(), "Hydraulikkslange, Kulelager, Tannhjul, Reim")
      << "names are added while the title is shorter than 40";
  EXPECT_EQ(f->View1->LineCount(), 5);

  // Removing marked lines numbers the rest 1, 2, ...
  f->View1->SelectLine(1);
  // The question is a hook shared by the whole program, so the old one is saved and put back;
  // otherwise later tests would get this answer too. The replacement agrees only when deletion is
  // allowed, so a refused right would leave five lines.
  const auto savedAsk = TdbView::Forms().AskDelete;
  TdbView::Forms().AskDelete = [](const std::string&, const std::string&, std::int32_t, bool May) {
    return May ? mrOk : mrCancel;
  };
  f->RemoveMarkedLines();
  TdbView::Forms().AskDelete = savedAsk;
  Settle();
  ASSERT_EQ(f->View1->LineCount(), 4);
  const std::int32_t fp = f->Current().Header.RecNo;
  std::vector<std::int32_t> numbers;
  // The numbers are read from the stored lines, not from the view, so the renumbering must have
  // reached the server without the order being saved by OK.
  for (const auto& l : LinesOf(fp)) numbers.push_back(l.LineNo);
  EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
}

TEST_F(POEditForms, TheBlankSeriesClearsTheNumberAndSavingWithoutNumberIsRefused) {
  AddSeries("007", "PO-", 4, 7);
  DefaultSeries("007");
  TPOEdit* f = NewOrderForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EPONr->GetStr(), "PO-0007");
  // Emptying the series clears the number and opens the field for typing, since an order without a
  // series needs a number made by hand.
  QTest::keyClick(f->FKPONr, Qt::Key_Delete);  // the series emptied
  EXPECT_EQ(f->EPONr->GetStr(), "");
  EXPECT_FALSE(f->EPONr->isReadOnly());
  const std::int32_t fp = f->Current().Header.RecNo;
  std::string message;
  // The answer is prepared before the click, because the message box holds up the click until
  // someone closes it.
  testsupport::AnswerMessage(mrOk, &message);
  f->OKBtn->click();
  Settle();
  EXPECT_NE(message.find("PO number missing"), std::string::npos) << message;
  EXPECT_TRUE(f->isVisible()) << "the form stays open";
  // The number went back to the series: the next order takes 7 again.
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  (void)fp;
  TPOEdit* g = NewOrderForm();
  ASSERT_NE(g, nullptr);
  // A number lost with the first form would show here as "PO-0008".
  EXPECT_EQ(g->EPONr->GetStr(), "PO-0007");
  QTest::mouseClick(g->CloseBtn, Qt::LeftButton);
}

TEST_F(POEditForms, AnOverriddenNumberTakesANewOneWhenTheDialogIsConfirmedAgain) {
  AddSeries("PRJ", "P", 3, 20);
  DefaultSeries("PRJ");
  TPOEdit* f = NewOrderForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EPONr->GetStr(), "P020");

  // The click below runs the dialog and returns only when it closes, so this handler must be
  // waiting beforehand.
  WhenModal<TPONummerNext>([](TPONummerNext* d) {
    EXPECT_FALSE(d->ENrNew->isReadOnly() && d->COverride->isChecked());
    d->COverride->setChecked(true);
    d->ENrNew->setText("HAND-1");
    d->BtnOK->click();
  });
  QTest::mouseClick(f->BtnPONrModify, Qt::LeftButton);
  EXPECT_EQ(f->EPONr->GetStr(), "HAND-1");
  EXPECT_EQ(f->Current().NumberOverridden, 1);
  // A hand-made number holds no place in the series: SeqNo is 0, and NumberOverridden tells the
  // order apart from one that has not got its number yet.
  EXPECT_EQ(f->Current().SeqNo, 0) << "the taken number went back";

  // Opened again on the overridden number, the box still checked: a new
  // number of the series (20 again, since it was given back).
  bool shownChecked = false;
  std::string shownNumber;
  WhenModal<TPONummerNext>([&](TPONummerNext* d) {
    // The dialog's state is copied out inside the handler, before OK closes it, and checked after
    // the click.
    shownChecked = d->COverride->isChecked();
    shownNumber = d->ENrNew->GetStr();
    d->BtnOK->click();
  });
  QTest::mouseClick(f->BtnPONrModify, Qt::LeftButton);
  EXPECT_TRUE(shownChecked);
  EXPECT_EQ(shownNumber, "HAND-1");
  // Number 20 with 3 digits gives "P020"; "P021" would mean that the first number was never given
  // back.
  EXPECT_EQ(f->EPONr->GetStr(), "P020");
  const std::int32_t fp = Save(f);
  EXPECT_EQ(std::string(Stored<TPORecord>(po_, fp).PONr.get()), "P020");
}

TEST_F(POEditForms, ALineInAnotherCurrencyIsConvertedIntoTheOrdersOnSave) {
  // The expected sums are texts, so the decimal sign is fixed to a comma for this test instead of
  // following the machine's settings.
  testsupport::FixedFormat format{','};
  // The currencies must exist before the form opens, since the new order picks the base currency
  // among them.
  AddCurrency("NOK", 1, true);
  AddCurrency("EUR", 11.5, false);
  // The price is chosen for the sum: 4 pieces at 100000 make 400000, which is above the limit
  // where decimals are dropped.
  const std::int32_t item = AddItemFrom("Motor", 0, 0, 100000);
  TPOEdit* f = NewOrderForm();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FKValuta->Text(), "NOK") << "a new order takes the base currency";
  f->AddItemLines({item});
  Settle();
  ASSERT_EQ(f->View1->LineCount(), 1);
  EXPECT_EQ(f->LSum->text().toStdString(), "400000") << "no decimals from 100,000 upwards";

  const std::int32_t lineFp = f->View1->LineFp(0);
  f->OpenLine(lineFp);
  Settle();
  TPOItemEdit* line = nullptr;
  // The line's form is looked up among the open windows by its type. The visibility test skips one
  // that is closed but not yet deleted.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<TPOItemEdit*>(w); e && e->isVisible()) line = e;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->DefaultCurrency(), "NOK");
  EXPECT_FALSE(line->BtnRegister->isVisible()) << "a stock item's line";
  EXPECT_TRUE(line->BtnShowPart->isVisible());
  // The price is typed as 10 EUR. On save it becomes 10 * 11.5 = 115 in the order's NOK, and the
  // line keeps NOK as its currency.
  line->FKValuta->SetItem("EUR");
  line->EPris->setText("10");
  line->EBestillt->setText("2");
  line->OKBtn->click();
  Settle();
  const TPOItemRecord stored = Stored<TPOItemRecord>(poItem_, lineFp);
  EXPECT_EQ(std::string(stored.Currency.get()), "NOK");
  EXPECT_NEAR(stored.Price, 115.0, 1e-9);
  // Two pieces at 115 make 230, below 100000, so the two decimals are back. The order itself has
  // not been saved at this point.
  EXPECT_EQ(f->LSum->text().toStdString(), "230,00") << "the sum follows the saved line";
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
}

}  // namespace
