// The orders of a waybill date: as the stand-in lists them (views 1024 and
// 1025 of the order table: the orders on the waybills sent from the first
// to the last day, of one producer or of all) and as the packer works with
// them in "Oversikt bestillinger på fraktbrevdato".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/PickingScreens.h"
#include "orders/ProduserPlukk.h"
#include "foundation/lib/WorkFolder.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

#include <QApplication>
#include <QTest>
#include <filesystem>
#include "records/pallets/FraktBrevRecord.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"

namespace {

// Runs the orders of a waybill day through a test server session, first as plain list requests and
// then through the picking form. The helpers store members, waybills and orders and return record
// numbers, which link the tables: a waybill's number goes into an order's FraktBrevFp and a
// member's into its MedlemFp. So a test stores the member and the waybill before the order that
// refers to them. The form tests then compare list lines, buttons, stored records or PDF files
// with those numbers.
class WaybillDateOrders : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBBestilling, bestilling_);
    TableList.Add(&waybills_);
  }
  // Print windows a test leaves open are closed here, before the session ends. The packing note
  // test relies on it for its second note.
  void BeforeClose() override {
    for (TPrint* p : testsupport::OpenWindows<TPrint>()) p->close();
  }

  // Returns the record number, not No: orders and the form's producer filter work with the former,
  // captions and file names show the latter. The phone number is built from No, so member 4711
  // gets 555004711, which the packing note test looks for in the PDF.
  std::int32_t Member(std::int32_t No, const char* Last, const char* First) {
    TMedlemRecord m{};
    medlem_.InitRecord(&m);
    m.MedlemsNr = No;
    m.EtterNavn.set(Last);
    m.ForNavn.set(First);
    m.Telefon.set("55500" + std::to_string(No));
    // A gtest ASSERT needs a void function, so the helpers that return a value use EXPECT and a
    // failed write does not stop the test here.
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // The PDF files in PAKKELISTE.
  std::vector<std::string> PackingNotes() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a folder that does not exist yet gives an empty list instead of an
    // exception. The directory order is unspecified, so callers check that there is one file
    // before they use the first.
    for (const auto& e : std::filesystem::directory_iterator(LocalPath("PAKKELISTE"), ec))
      if (e.path().extension() == ".pdf") out.push_back(e.path().string());
    return out;
  }

  // A waybill sent on Day; its record number.
  std::int32_t Waybill(std::int32_t Number, std::int32_t Day) {
    // The record size comes from the table catalog at run time, so the record is built in a zeroed
    // buffer of that size and its fields are set through a TFraktBrevRecord pointer into it.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(waybills_.RecordSize), 0);
    waybills_.InitRecord(buffer.data());
    auto* w = reinterpret_cast<TFraktBrevRecord*>(buffer.data());
    w->FraktBrevNr = Number;
    // Noon of the day. A search from today to today must therefore cover the whole day, not just
    // the value at midnight.
    w->Dato = Day + 0.5;
    EXPECT_TRUE(waybills_.WriteRecord(buffer.data()));
    return w->Header.RecNo;
  }

  // Stores an order of 4 units. CustomerFp needs no member record behind it: some tests pass plain
  // numbers such as 5 and 6 just to tell producers apart. A WaybillFp of 0 leaves the order on no
  // waybill.
  std::int32_t Order(std::int32_t CustomerFp, std::int32_t WaybillFp, const char* Item,
                     double KgPerUnit = 0) {
    TBestillingRecord o{};
    o.KgPrEnhet = KgPerUnit;
    // This record does not go through InitRecord, so its header flag is set by hand.
    o.Header.Flags = 1;
    o.MedlemFp = CustomerFp;
    o.KundeNr = CustomerFp;
    o.VareTekst.set(Item);
    o.Antall = 4;
    o.FraktBrevFp = WaybillFp;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  TdBMedlem medlem_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdbView waybills_{nullptr, "FraktBrev", CatalogRecordSize("FraktBrev")};
};

TEST_F(WaybillDateOrders, TheWaybillsOfTheDayGiveTheirOrdersOfOneProducerOrAll) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t w1 = Waybill(7001, today), w2 = Waybill(7002, today);
  // Dated noon yesterday, half a day before the range starts. Its order belongs to producer 5 as
  // well, so the date alone has to keep it out of view 1025.
  const std::int32_t old = Waybill(6999, today - 1);
  const std::int32_t a = Order(5, w1, "Eple");
  const std::int32_t b = Order(6, w2, "Pære");
  Order(5, old, "Plomme");
  Order(5, 0, "Kirsebær");  // on no waybill

  // View 1025 takes a producer and must give the order of producer 5 alone; view 1024 is asked
  // with producer 0 and must give both.
  const struct {
    std::int16_t View;
    std::int32_t Producer;
    std::vector<std::int32_t> Fps;
  } cases[] = {{1025, 5, {a}}, {1024, 0, {a, b}}};
  for (const auto& k : cases) {
    TStrFpList list;
    // The two equal days are the first and the last day of the range.
    ASSERT_TRUE(bestilling_.RequestList(1002, k.View, 1, k.Producer, today, today, "P|", list,
                                        false));
    std::vector<std::int32_t> fps;
    for (std::int32_t i = 0; i < list.Count(); ++i) fps.push_back(list.GetFp(i));
    // The order of the lines is not under test. Sorting makes them comparable with {a, b}, which
    // counts on record numbers rising as orders are stored.
    std::sort(fps.begin(), fps.end());
    EXPECT_EQ(fps, k.Fps) << k.View;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      // Column 0 holds the waybill number, column 3 the item text and column 4 the quantity.
      EXPECT_EQ(list.SubString(i, 0), list.GetFp(i) == a ? "7001" : "7002");
      EXPECT_EQ(list.SubString(i, 3), list.GetFp(i) == a ? "Eple" : "Pære");
      EXPECT_EQ(list.GetFloat(i, 4), 4);
    }
  }
}

TEST_F(WaybillDateOrders, AProducerEnablesWeighingAndTheNoteAllProducersTheTwoLists) {
  // OpenScreen finds the form by its name, so the screens have to be registered first.
  RegisterPickingScreens();
  const std::int32_t today = TodayDayNumber();
  const std::int32_t producer = Member(4711, "Hansen", "Per");
  const std::int32_t w = Waybill(7001, today);
  Order(producer, w, "Eple");
  // An order of somebody else on the same waybill: it makes the second line for all producers and
  // must be gone when one is chosen.
  Order(producer + 100, w, "Pære");
  const struct {
    std::int32_t Producer;
    int Lines;
    bool Weighing;
  } cases[] = {{0, 2, false}, {producer, 1, true}};
  for (const auto& k : cases) {
    TScreenArgs args;
    args.Table = &bestilling_;
    args.ViewType = 1002;
    // The view number stays 1025 in both cases; with producer 0 the form must still list both
    // lines.
    args.ViewNo = 1025;
    args.P1 = 1;
    args.P2 = k.Producer;
    args.P3 = today;
    args.P4 = today;
    auto* form =
        dynamic_cast<TProduserPlukkIhhtLeveringsdato*>(OpenScreen("TProduserPlukkIhhtLeveringsdato", nullptr, args));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->View->LineCount(), k.Lines) << k.Producer;
    for (QWidget* b : std::initializer_list<QWidget*>{form->BtnVege, form->BtnLever, form->BtnPakkseddel})
      EXPECT_EQ(b->isEnabled(), k.Weighing) << b->objectName().toStdString();
    // A widget counts as visible only when its window is shown too, so the case without a producer
    // also needs OpenScreen to have shown the form.
    for (QWidget* b : std::initializer_list<QWidget*>{form->BtnKundeliste, form->BtnVareliste})
      EXPECT_EQ(b->isVisible(), !k.Weighing) << b->objectName().toStdString();
    if (k.Weighing) {
      EXPECT_NE(form->windowTitle().toStdString().find("4711 Hansen Per"), std::string::npos)
          << form->windowTitle().toStdString();
    }
    form->close();
    // The form was opened without a parent, so the test deletes it before the next case opens
    // another.
    delete form;
  }
}

TEST_F(WaybillDateOrders, APackedQuantityTypedIntoTheListIsStoredWithItsKg) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t producer = Member(4711, "Hansen", "Per");
  // 12.5 kg per unit, with 4 units ordered and none packed yet.
  const std::int32_t fp = Order(producer, Waybill(7001, today), "Eple", 12.5);
  TProduserPlukkIhhtLeveringsdato form(nullptr, &bestilling_, 1, producer, today);
  form.show();
  ASSERT_EQ(form.View->LineCount(), 1);
  // Letters are no quantity: the cell does not take them and nothing is
  // stored.
  testsupport::TypeIntoCell(*form.View, fp, TProduserPlukkIhhtLeveringsdato::PackedColumn, "tre");
  EXPECT_EQ(form.View->Cell(0, TProduserPlukkIhhtLeveringsdato::PackedColumn), "0.00");
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, fp).AntallPakket, 0);

  testsupport::TypeIntoCell(*form.View, fp, TProduserPlukkIhhtLeveringsdato::PackedColumn, "3");
  // The typed quantity may reach the table after the call returns, so the stored record is polled
  // for up to 10 seconds.
  QTRY_COMPARE_WITH_TIMEOUT(Stored<TBestillingRecord>(bestilling_, fp).AntallPakket, 3.0, 10000);
  // 3 packed units of 12.5 kg give 37.5; the 4 ordered ones would give 50. There is no wait here,
  // so the kg must be stored together with the quantity.
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, fp).Kg, 37.5);
  // The list comes again with the stored kg.
  QTRY_VERIFY_WITH_TIMEOUT(form.View->LineCount() == 1 && form.View->Cell(0, 7) == "37.50", 10000);
}

TEST_F(WaybillDateOrders, ThePackingNoteNamesTheWaybillOfItsLinesOrNone) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t producer = Member(4711, "Hansen", "Per");
  const std::int32_t a = Order(producer, Waybill(7001, today), "Eple Aroma");
  const std::int32_t b = Order(producer, Waybill(7002, today), "Pære Clara");
  TProduserPlukkIhhtLeveringsdato form(nullptr, &bestilling_, 1, producer, today);
  form.show();
  ASSERT_EQ(form.View->LineCount(), 2);

  // One line chosen: its waybill names the note.
  testsupport::ClickLine(*form.View, a);
  form.BtnPakkseddel->click();
  auto notes = PackingNotes();
  ASSERT_EQ(notes.size(), 1u);
  const std::string name = std::filesystem::path(notes[0]).filename().string();
  // A search backwards from position 0 can match only at the start, so this tests the prefix: the
  // member number, then the waybill number.
  EXPECT_EQ(name.rfind("PakkeListe_4711 7001 ", 0), 0u) << name;
  const std::string text = pdftest::PdfText(notes[0], 1);
  EXPECT_TRUE(pdftest::Has(text, "PACKING LIST 7001")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Hansen Per")) << text;
  EXPECT_TRUE(pdftest::Has(text, "555004711")) << text;
  // The whole list is printed, both lines.
  EXPECT_TRUE(pdftest::Has(text, "Eple Aroma")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Pære Clara")) << text;
  for (TPrint* p : testsupport::OpenWindows<TPrint>()) p->close();
  // The first note is removed so that the next listing holds just the second one.
  std::filesystem::remove(notes[0]);

  // Lines of two waybills: no waybill in the name.
  testsupport::MarkLines(*form.View, {a, b});
  form.BtnPakkseddel->click();
  notes = PackingNotes();
  ASSERT_EQ(notes.size(), 1u);
  const std::string both = std::filesystem::path(notes[0]).filename().string();
  // The two spaces matter: the waybill's place between them stays empty.
  EXPECT_EQ(both.rfind("PakkeListe_4711  ", 0), 0u) << both;
}

TEST_F(WaybillDateOrders, TheCustomerListHasEachCustomerOfTheOrdersOnce) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t anne = Member(101, "Aasen", "Anne");
  const std::int32_t bjorn = Member(202, "Berge", "Bjørn");
  const std::int32_t w = Waybill(7001, today);
  const std::int32_t a1 = Order(anne, w, "Eple"), a2 = Order(anne, w, "Pære");
  const std::int32_t b1 = Order(bjorn, w, "Eple");
  TStrFpList list;
  // Bjørn's order goes first although Anne was stored before him and sorts before him by name. The
  // result must follow the order numbers passed in, and Anne's two orders must give one line.
  const std::string fps = std::to_string(b1) + "," + std::to_string(a1) + "," + std::to_string(a2);
  ASSERT_TRUE(medlem_.RequestList(1022, 1005, 0, 0, 0, 0, fps, list, false));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetFp(0), bjorn);
  EXPECT_EQ(list.SubString(0, 1), "Berge Bjørn");
  EXPECT_EQ(list.GetFp(1), anne);
  EXPECT_EQ(list.SubString(1, 0), "101");
}

// "Klikk for produsent": the producer chosen in the member search limits
// the list to his lines, names him in the field and the caption and
// enables weighing and the packing note; "All" in the search lists every
// producer's lines again; a cancelled search changes nothing.
TEST_F(WaybillDateOrders, ClickingTheProducerFieldChoosesTheProducerOrAll) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t hansen = Member(4711, "Hansen", "Per");
  const std::int32_t berg = Member(4712, "Berg", "Kari");
  const std::int32_t w = Waybill(7001, today);
  const std::int32_t mine = Order(hansen, w, "Eple");
  const std::int32_t theirs = Order(berg, w, "Pære");
  TProduserPlukkIhhtLeveringsdato form(nullptr, &bestilling_, 1, 0, today);
  form.show();
  QApplication::processEvents();
  ASSERT_EQ(form.View->LineCount(), 2);
  EXPECT_EQ(form.EMedlem->placeholderText().toStdString(), "Click for producer");
  EXPECT_FALSE(form.BtnVege->isEnabled());

  // The search is modal and holds up the mouse click until it closes, so what to do in it has to
  // be set up before the click.
  testsupport::WhenModal<TMedlemSearch>([hansen](TMedlemSearch* s) {
    EXPECT_TRUE(s->BtnAlle->isVisible());
    // The search fills its list on its own time; the line can be clicked only once it is there.
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      std::int32_t line = -1;
      return s->View->FindFp(hansen, line);
    }));
    testsupport::ClickLine(*s->View, hansen);
    s->BtnSelect->click();
  });
  QTest::mouseClick(form.EMedlem, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return form.View->LineCount() == 1; }));
  EXPECT_EQ(testsupport::LineFps(*form.View), (std::vector<std::int32_t>{mine}));
  // The form keeps the record number, while the field and the caption show the member number 4711.
  EXPECT_EQ(form.ProducerFp(), hansen);
  EXPECT_EQ(form.EMedlem->GetStr(), "4711 Hansen Per");
  EXPECT_EQ(form.windowTitle().toStdString(), "Delivery for 4711 Hansen Per");
  for (QWidget* b : std::initializer_list<QWidget*>{form.BtnVege, form.BtnLever, form.BtnPakkseddel})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_FALSE(form.BtnKundeliste->isVisible());

  // Cancelled: the producer stays.
  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) {
    // The key goes to the field with the focus, or to the window itself when none has it yet.
    QTest::keyClick(s->focusWidget() ? s->focusWidget() : s, Qt::Key_Escape);
  });
  QTest::mouseClick(form.EMedlem, Qt::LeftButton);
  // Lets pending events run first, so that a wrongly started reload has a chance to show in the
  // checks below.
  QApplication::processEvents();
  EXPECT_EQ(form.ProducerFp(), hansen);
  EXPECT_EQ(form.View->LineCount(), 1);

  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->BtnAlle->click(); });
  QTest::mouseClick(form.EMedlem, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return form.View->LineCount() == 2; }));
  // Producer 0 stands for all, the same value the form was opened with, so the buttons must return
  // to their first state.
  EXPECT_EQ(form.ProducerFp(), 0);
  EXPECT_EQ(form.EMedlem->GetStr(), "");
  EXPECT_FALSE(form.BtnVege->isEnabled());
  EXPECT_TRUE(form.BtnKundeliste->isVisible());
  std::vector<std::int32_t> fps = testsupport::LineFps(*form.View);
  std::sort(fps.begin(), fps.end());
  EXPECT_EQ(fps, (std::vector<std::int32_t>{mine, theirs}));
}

}  // namespace
