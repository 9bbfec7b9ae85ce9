// The consignment note made from orders, against a real stand-in: from the
// order overview's "Fraktbrev" over two orders of one customer (the PDF in
// FRAKTBREV read back), two customers refused, an order already on a
// waybill, and the order edit form's "Fraktbrev"; the rules of the goods
// lines as a table of cases.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <memory>

#include "archive/MyDoc.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingEdit.h"
#include "orders/BestillingOversikt.h"
#include "orders/PlukkListe.h"
#include "orders/OrderEditScreens.h"
#include "orders/FraktBrevFromOrders.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace {

using namespace testsupport;
using namespace pdftest;

// --- the goods line rules ---------------------------------------------------------

struct TGoodsCase {
  // Printed with each failed check, so a broken row can be told from the others in the table.
  const char* Name;
  // Goes into the item's FraktbrevEnhet and decides how the quantity is written: 0 gives the
  // packed count with the unit name, 1 gives kilos, 2 gives sub-units, and 7 gives an empty
  // quantity text.
  std::uint8_t Kind;
  double Packed, Ordered, Kg;
  // Becomes KgVeid as 1 or 0. With it set, the quantity comes from the order's Kg. Without it, the
  // per-kg row gets packed count times KgPrEnhet, 4 x 2.5 = "10.0 Kg".
  bool Weighed;
  // Crates per pallet; in the rows with 0 here no pallets are counted, so the value must not be
  // treated as a plain divisor.
  std::int32_t PerPallet;
  std::int32_t Crates, Pallets;
  const char* Quantity;
  const char* Weight;
};

// Runs a single item setup through FraktBrevGoodsLineOf and varies just the unit kind, the counts,
// the weighing and the pallet size. A new rule for goods lines is best added as a row, with the
// expected texts written with a decimal point.
TEST(FraktBrevGoodsLine, CratesPalletsAndTextsFollowTheItemsUnitKind) {
  // The separator is a setting shared by the whole process, while the expected texts are written
  // with a point. It is therefore saved here and put back after the loop.
  const char savedSeparator = SystemFormat().DecimalSeparator;
  SystemFormat().DecimalSeparator = '.';
  // Pallets round up: 32 / 16 gives 2, while 33 / 16 gives 3. An order with nothing packed counts
  // its 12 ordered crates, yet its quantity text still shows the packed 0.0. Weighed kilos get
  // three decimals for 9.8765 ("9.877") and two for 1234.567 ("1234.57"). Sub-units multiply by
  // AntSubUnits, 3 x 6 = "18.0 pk", and there the weight column shows the sub-units of one crate.
  const TGoodsCase cases[] = {
      {"30 at 16 a pallet", 0, 30, 30, 0, false, 16, 30, 2, "30.0 KASSE", "2.5"},
      {"32 at 16", 0, 32, 32, 0, false, 16, 32, 2, "32.0 KASSE", "2.5"},
      {"33 at 16", 0, 33, 33, 0, false, 16, 33, 3, "33.0 KASSE", "2.5"},
      {"not packed: the ordered count", 0, 0, 12, 0, false, 0, 12, 0, "0.0 KASSE", "2.5"},
      {"per kg, not weighed", 1, 4, 4, 0, false, 0, 4, 0, "10.0 Kg", "2.5"},
      {"per kg, weighed", 1, 4, 4, 9.8765, true, 0, 4, 0, "9.877 Kg", "2.5"},
      {"per kg, weighed above 1000", 1, 4, 4, 1234.567, true, 0, 4, 0, "1234.57 Kg", "2.5"},
      {"sub-units", 2, 3, 3, 0, false, 0, 3, 0, "18.0 pk", "6.00 pk"},
      {"other kind", 7, 3, 3, 0, false, 0, 3, 0, "", "2.50 kg"},
  };
  for (const TGoodsCase& c : cases) {
    auto item = std::make_unique<TVareRecord>();
    item->Enhet.set("KASSE");
    // Together with AntSubUnits this gives the weight column of the rows: "2.5" for kinds 0 and 1,
    // "2.50 kg" for kind 7, and "6.00 pk" from the sub-units for kind 2.
    item->KgPrEnhet = 2.5;
    item->AntSubUnits = 6;
    item->SubUnitNavn.set("pk");
    item->AntPrPalle = c.PerPallet;
    item->FraktbrevEnhet = c.Kind;
    TBestillingRecord order{};
    order.AntallPakket = c.Packed;
    order.Antall = c.Ordered;
    order.Kg = c.Kg;
    order.KgVeid = c.Weighed ? 1 : 0;
    const TFraktBrevGoodsLine line = FraktBrevGoodsLineOf(order, *item);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch and still reaches the
    // line that restores the separator.
    EXPECT_EQ(line.Crates, c.Crates) << c.Name;
    EXPECT_EQ(line.Pallets, c.Pallets) << c.Name;
    EXPECT_EQ(line.QuantityText, c.Quantity) << c.Name;
    EXPECT_EQ(line.WeightText, c.Weight) << c.Name;
  }
  // An early return out of the loop would skip this and leave the point as separator for later
  // tests in the same process.
  SystemFormat().DecimalSeparator = savedSeparator;
}

// The flagged item is added twice around an unflagged one: 10 + 5 = 15 crates end up under one
// code, and the 7 crates with FakturerEmballasje 0 leave no entry at all.
TEST(FraktBrevGoodsLine, OnlyFlaggedPackagingIsSummedInFirstSeenOrder) {
  std::vector<TFraktBrevPackaging> summary;
  auto item = std::make_unique<TVareRecord>();
  item->Emballasje.set("IFCO 6420");
  item->FakturerEmballasje = 1;
  AddFraktBrevPackaging(summary, *item, 10);
  auto other = std::make_unique<TVareRecord>();
  other->Emballasje.set("Pappkasse");
  other->FakturerEmballasje = 0;
  AddFraktBrevPackaging(summary, *other, 7);
  AddFraktBrevPackaging(summary, *item, 5);
  // Must stop the test here, because summary[0] below is undefined on an empty vector.
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_EQ(summary[0].Code, "IFCO 6420");
  EXPECT_EQ(summary[0].Crates, 15);
}

// --- from the screens ------------------------------------------------------------

class FraktBrevFromOrders : public AdminSession {
 protected:
  void AddTables() override {
    UseTable(dbDoc, doc_);
    UseTable(dbDocIdx, docIdx_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFraktbrevItem, lines_);
    UseTable(dBFraktBrev, waybills_);
  }
  // LoginProfile is global, so the copy is taken before StaffLogin is changed. The two
  // registrations come before a test opens a form whose button relies on them.
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    RegisterOrderEditScreens();
    RegisterFraktBrevFromOrders();
  }
  // Drops the forms held behind the two accessors while the fixture's tables still exist, then
  // gives the next test the login profile it would have had without this one.
  void BeforeClose() override {
    FraktBrevFromOrdersForm().Reset();
    ShowArchivedFraktBrev().Reset();
    LoginProfile = savedProfile_;
  }

  // Returns the record number, which orders store in MedlemFp; the customer number No goes
  // separately into KundeNr.
  std::int32_t AddCustomer(std::int32_t No, const char* Last) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    // The PDF is searched for "Fruktkjeden AS Innkjøp", that is EtterNavn followed by ForNavn, so
    // changing this text means changing those checks too.
    m->ForNavn.set("Innkjøp");
    m->Adresse.set("Havneveien 3\r\n0150 Oslo");
    // EXPECT because the fatal ASSERT macros need a function returning void. A failed write is
    // reported, but the helper still returns whatever record number it has.
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // PerPallet may be 0, as for the pears, which then add nothing to the pallet total of the note.
  std::int32_t AddItem(const char* Nr, const char* Name, std::int32_t PerPallet) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->VareNr.set(Nr);
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->KgPrEnhet = 10;
    v->AntPrPalle = PerPallet;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  // Packed fills both the ordered and the packed quantity, so an order made here does not raise
  // the question about unpacked orders. A waybill record and number other than 0 make it an order
  // that is already on a waybill.
  std::int32_t AddOrder(std::int32_t CustomerNo, std::int32_t CustomerFp, std::int32_t ItemFp, double Packed,
                        const char* Ref, std::int32_t WaybillFp = 0, std::int32_t WaybillNr = 0) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = CustomerNo;
    o.MedlemFp = CustomerFp;
    o.VareFp = ItemFp;
    o.VareTekst.set("Eple");
    o.Antall = Packed;
    o.AntallPakket = Packed;
    o.OrdreNr.set(Ref);
    o.FraktBrevFp = WaybillFp;
    o.FraktBrevNr = WaybillNr;
    // Both dates are today, which lies inside the window from yesterday to tomorrow that Open asks
    // for.
    o.BestillingsDato = TodayDayNumber();
    o.LeveringsDato = TodayDayNumber();
    // Written straight through the link instead of the table object. RecNo starts at 0 from the
    // braces above and is filled in by this call, so it may be read only afterwards.
    EXPECT_TRUE(link_->WriteRecord(orders_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }
  // The later date is passed before the earlier one: d + 1, then d - 1. Swapping them would turn
  // the window round.
  TBestillingsOversikt* Open() {
    const std::int32_t d = TodayDayNumber();
    return new TBestillingsOversikt(nullptr, &orders_, 1002, 8, "", d + 1, d - 1, 0, 524289);
  }
  // The printouts the run showed.
  static std::vector<TPrintFraktBrev*> Printouts() {
    // The click returns no form, so the printouts are looked up among the application's top-level
    // widgets. That list includes hidden ones, so a printout that is closed but not yet deleted
    // still counts.
    std::vector<TPrintFraktBrev*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TPrintFraktBrev*>(w)) out.push_back(p);
    return out;
  }

  TdbDoc doc_{nullptr};
  // Takes the address of doc_, which is declared before it and so is constructed earlier and
  // destroyed later.
  TdbDocIdx docIdx_{nullptr, &doc_};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFraktbrevItem lines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TLoginProfile savedProfile_;
};

// Follows the whole path from marked lines to a file on disk. The note number is read from the
// printout and leads to the PDF, whose text must carry the customer, both items and both
// references.
TEST_F(FraktBrevFromOrders, TwoOrdersOfOneCustomerMakeOneNoteWrittenToFraktbrev) {
  const std::int32_t customer = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t apples = AddItem("1001", "Aroma eple", 16);
  const std::int32_t pears = AddItem("1002", "Clara pære", 0);
  const std::int32_t a = AddOrder(7001, customer, apples, 30, "PO-17");
  const std::int32_t b = AddOrder(7001, customer, pears, 5, "PO-18");
  auto* form = Open();
  MarkLines(*form->View, {a, b});
  form->BtnFraktBrev->click();

  const auto shown = Printouts();
  // Guards shown[0] below, and also proves that two orders gave one note rather than two.
  ASSERT_EQ(shown.size(), 1u);
  const std::int32_t nr = shown[0]->FraktBrev.FraktBrevNr;
  ASSERT_GT(nr, 0);
  const std::string pdf = LocalPath("FRAKTBREV\\FraktBrev_" + std::to_string(nr) + ".pdf");
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf))) << pdf;
  const std::string text = PdfText(pdf, 1);
  EXPECT_TRUE(Has(text, "Fruktkjeden AS Innkjøp")) << text;
  EXPECT_TRUE(Has(text, "Aroma eple")) << text;
  EXPECT_TRUE(Has(text, "Clara pære")) << text;
  // The references of both orders are joined into one text in the order of the lines; finding them
  // separately would not prove that.
  EXPECT_TRUE(Has(text, "PO-17, PO-18")) << text;
  // 30 crates at 16 a pallet: 2 pallets, the pallet total of the note.
  const int pallets = shown[0]->FieldIndex("AntPaller", 1);
  // A negative index means the field is missing, and using it on Fields would read outside the
  // list. The pears have 0 crates per pallet, so the total of 2 comes from the apples alone.
  ASSERT_GE(pallets, 0);
  EXPECT_EQ(shown[0]->Fields[pallets].Text, "2");
  EXPECT_TRUE(Has(text, "EuroPalle")) << text;
  // Nothing of the orders changed.
  EXPECT_EQ(Stored<TBestillingRecord>(orders_, a).FraktBrevFp, 0);
  // Closed by hand so that the window does not stay open into teardown.
  for (auto* p : shown) p->close();
}

// Both orders are packed and free of a waybill, so the differing customer is what stops the note.
TEST_F(FraktBrevFromOrders, TwoCustomersAreRefusedWithoutANote) {
  const std::int32_t c1 = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t c2 = AddCustomer(7002, "Grønt og Godt");
  const std::int32_t item = AddItem("1001", "Aroma eple", 16);
  const std::int32_t a = AddOrder(7001, c1, item, 3, "PO-1");
  const std::int32_t b = AddOrder(7002, c2, item, 3, "PO-2");
  auto* form = Open();
  MarkLines(*form->View, {a, b});
  std::string message;
  // The answer is prepared before the click, since the message appears while click() is still
  // running; its text is stored in message for the check below.
  AnswerMessage(mrOk, &message);
  form->BtnFraktBrev->click();
  // Any of these wordings passes, so the check does not hang on one language of the program.
  EXPECT_TRUE(Has(message, "one customer") || Has(message, "ein kunde") || Has(message, "en mottaker")) << message;
  EXPECT_TRUE(Printouts().empty());
}

// Of two marked orders just one has a waybill, with record 12 and number 57. The question must
// name the number a user knows, 57, and answering No must leave no printout.
TEST_F(FraktBrevFromOrders, AnOrderOnAWaybillIsLeftSelectedAndItsNoteOffered) {
  const std::int32_t customer = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t item = AddItem("1001", "Aroma eple", 16);
  const std::int32_t a = AddOrder(7001, customer, item, 3, "PO-1");
  const std::int32_t b = AddOrder(7001, customer, item, 3, "PO-2", 12, 57);
  auto* form = Open();
  MarkLines(*form->View, {a, b});
  std::string question;
  AnswerMessage(mrNo, &question);
  form->BtnFraktBrev->click();
  EXPECT_TRUE(Has(question, "57")) << question;
  // The free order loses its mark. The count of 1 together with the check on b's own line proves
  // that the order left selected is the one on the waybill.
  EXPECT_EQ(form->View->SelectedCount(), 1);
  std::int32_t line = -1;
  ASSERT_TRUE(form->View->FindFp(b, line));
  EXPECT_TRUE(form->View->IsSelected(line));
  EXPECT_TRUE(Printouts().empty());
}

// The same order is asked for twice with a save in between. The first click makes a note; after
// the save the second click must lead to a question with that note's number instead of a new
// printout.
TEST_F(FraktBrevFromOrders, ASavedNoteIsOfferedWhenItsOrderIsAskedForAgain) {
  const std::int32_t customer = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t item = AddItem("1001", "Aroma eple", 16);
  const std::int32_t a = AddOrder(7001, customer, item, 3, "PO-1");
  auto* form = Open();
  MarkLines(*form->View, {a});
  form->BtnFraktBrev->click();
  auto shown = Printouts();
  ASSERT_EQ(shown.size(), 1u);
  // Copied out now, because the printout is gone by the time the number is compared.
  const std::int32_t nr = shown[0]->FraktBrev.FraktBrevNr;
  QTest::mouseClick(shown[0]->BtnSave, Qt::LeftButton);
  shown[0]->close();
  // Keeps the event loop running until the closed window has left the widget list. Without the
  // wait, the final check that there are no printouts could find this old one. The pointers in
  // shown must not be used after this.
  QTRY_VERIFY(Printouts().empty());

  MarkLines(*form->View, {a});
  std::string question;
  AnswerMessage(mrNo, &question);
  form->BtnFraktBrev->click();
  EXPECT_TRUE(Has(question, std::to_string(nr))) << question;
  EXPECT_TRUE(Printouts().empty());
}

// One order goes through both answers: No must leave no printout, and Yes must make the note from
// the ordered quantity.
TEST_F(FraktBrevFromOrders, UnpackedOrdersAskBeforeTheOrderedQuantityIsUsed) {
  const std::int32_t customer = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t item = AddItem("1001", "Aroma eple", 16);
  // Built here and not with AddOrder, which would set the packed quantity too. AntallPakket stays
  // 0 from the braces, and that is what triggers the question.
  TBestillingRecord o{};
  o.Header.Flags = 1;
  o.KundeNr = 7001;
  o.MedlemFp = customer;
  o.VareFp = item;
  o.VareTekst.set("Eple");
  o.Antall = 33;
  o.OrdreNr.set("PO-9");
  o.BestillingsDato = TodayDayNumber();
  o.LeveringsDato = TodayDayNumber();
  ASSERT_TRUE(link_->WriteRecord(orders_.TableNo, &o, sizeof o, kWriteEndEdit));
  auto* form = Open();
  MarkLines(*form->View, {o.Header.RecNo});

  // No: nothing is made.
  std::string question;
  AnswerMessage(mrNo, &question);
  form->BtnFraktBrev->click();
  EXPECT_TRUE(Has(question, "Order(s) not packed") || Has(question, "ikke pakket")) << question;
  EXPECT_TRUE(Printouts().empty());

  // Yes: the ordered 33 crates at 16 a pallet make 3 pallets.
  AnswerMessage(mrYes);
  // The line is not marked again, so this click also relies on the selection surviving the No
  // answer.
  form->BtnFraktBrev->click();
  const auto shown = Printouts();
  ASSERT_EQ(shown.size(), 1u);
  const int crates = shown[0]->FieldIndex("AntKasser", 1);
  const int pallets = shown[0]->FieldIndex("AntPaller", 1);
  ASSERT_GE(crates, 0);
  ASSERT_GE(pallets, 0);
  // The crate count comes from Antall, as nothing is packed; 33 / 16 rounded up gives the 3
  // pallets checked next.
  EXPECT_EQ(shown[0]->Fields[crates].Text, "33");
  EXPECT_EQ(shown[0]->Fields[pallets].Text, "3");
  for (auto* p : shown) p->close();
}

// Same note, reached from the edit form of a single order, so no lines are marked first.
TEST_F(FraktBrevFromOrders, TheOrderFormsButtonMakesTheNoteOfTheOrderShown) {
  const std::int32_t customer = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t item = AddItem("1001", "Aroma eple", 16);
  const std::int32_t fp = AddOrder(7001, customer, item, 30, "PO-31");
  // The table returns its form through a general type; the cast gives null if another form was
  // opened, and the check below stops the test before it is used.
  auto* edit = dynamic_cast<TBestillingEdit*>(orders_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
  ASSERT_NE(edit, nullptr);
  edit->ShowForm();
  Settle();
  // A widget on a page that is not current is not visible, so the page with the button must be
  // shown before the visibility check and the mouse click.
  edit->Pages->setCurrentIndex(2);
  Settle();
  ASSERT_TRUE(edit->BtnFraktbrev->isVisible());
  QTest::mouseClick(edit->BtnFraktbrev, Qt::LeftButton);
  const auto shown = Printouts();
  ASSERT_EQ(shown.size(), 1u);
  const std::string pdf =
      LocalPath("FRAKTBREV\\FraktBrev_" + std::to_string(shown[0]->FraktBrev.FraktBrevNr) + ".pdf");
  const std::string text = PdfText(pdf, 1);
  EXPECT_TRUE(Has(text, "PO-31")) << text;
  EXPECT_TRUE(Has(text, "Aroma eple")) << text;
  for (auto* p : shown) p->close();
  edit->close();
}

// The third way in: the picking list must hand over its chosen lines just as the order overview
// does, giving one note with both references.
TEST_F(FraktBrevFromOrders, ThePickingListsButtonMakesTheNoteOfTheChosenLines) {
  const std::int32_t customer = AddCustomer(7001, "Fruktkjeden AS");
  const std::int32_t apples = AddItem("1001", "Aroma eple", 16);
  const std::int32_t a = AddOrder(7001, customer, apples, 30, "PO-17");
  const std::int32_t b = AddOrder(7001, customer, apples, 2, "PO-18");
  // Today matches the delivery date AddOrder writes, so both orders are listed. The form lives on
  // the stack and is destroyed when the test returns, after the printouts have been closed.
  TPlukkListe form(nullptr, &orders_, TodayDayNumber(), false);
  form.show();
  MarkLines(*form.View, {a, b});
  QTest::mouseClick(form.BtnFraktBrev, Qt::LeftButton);
  const auto shown = Printouts();
  ASSERT_EQ(shown.size(), 1u);
  const std::int32_t nr = shown[0]->FraktBrev.FraktBrevNr;
  ASSERT_GT(nr, 0);
  const std::string pdf = LocalPath("FRAKTBREV\\FraktBrev_" + std::to_string(nr) + ".pdf");
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(pdf))) << pdf;
  const std::string text = PdfText(pdf, 1);
  EXPECT_TRUE(Has(text, "Fruktkjeden AS Innkjøp")) << text;
  EXPECT_TRUE(Has(text, "PO-17, PO-18")) << text;
  for (auto* p : shown) p->close();
}

}  // namespace
