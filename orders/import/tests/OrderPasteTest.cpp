// Orders from pasted order documents against a real stand-in: the
// fixtures of tests/data put on the clipboard and pasted with the import
// window's button, the review forms they fill, "Lag bestillinger" making
// each line's order once, editing, deleting and dating lines, and the
// producers' announcements.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "deliveries/DeliveryScreens.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemSearch.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/BestillingLagInnmeldingView.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/OrderScreens.h"
#include "orders/edi/EdiLineDialogs.h"
#include "orders/import/BestillingImportPasteOrdre.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "products/VareSearch.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::WaitUntil;
using TView1 = TBestillingImportPasteOrdreView;

// Gives empty text for a file that cannot be opened, without recording a failure.
std::string Fixture(const std::string& Name) {
  std::ifstream in(std::string(ORDER_IMPORT_DATA) + "/" + Name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::int32_t Day(int Y, int M, int D) { return static_cast<std::int32_t>(EncodeDateValue(Y, M, D)); }

// Shared ground for the paste tests: four tables, the registered screens, and a few members and
// items. The record numbers kept in the members below are what the tests compare forms and orders
// with. Producer 9876 and item 9999 occur in the fixtures but are not added here, so they take the
// unknown paths.
class OrderPaste : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBBestilling, bestilling_);
  }
  void AfterBind() override {
    // CurrentUser is global and outlives the test, so it is saved before the name is changed and
    // put back in BeforeClose. The name set here turns up in the remark of each order made.
    savedUser_ = CurrentUser;
    CurrentUser.Name.set("Ola Kontor");
    // The screens must be registered before OpenImport, which finds its window by name.
    RegisterMembers();
    RegisterProducts();
    RegisterDeliveries();
    RegisterOrders();
    ica_ = AddMember(5001, "ICA Maxi Haugesund", "", "K");
    p4711_ = AddMember(4711, "Hansen", "Per", "PRODUSENT");
    p4712_ = AddMember(4712, "Dal", "Siri", "PRODUSENT");
    AddMember(4713, "Berg", "Nils", "PRODUSENT");
    aroma_ = AddItem("1001", "Aroma eple 4 kg", 120, 1);
    // Two subunits to a box make the pears the item whose ordered quantity is halved; the apples,
    // with one, keep theirs.
    paere_ = AddItem("1002", "Pære Conference", 99, 2);
  }
  void BeforeClose() override {
    CurrentUser = savedUser_;
    // The selector is reached through the class, not through medlem_, so a selection left in it
    // would carry over to the next test.
    TdBMedlem::Selector().Reset();
  }

  // Returns the new record's number, read from the header after the write. InitRecord comes first,
  // so that the fields set here are laid over an initialised record. The route BIL1 comes back as
  // the delivery method of the customer's orders.
  std::int32_t AddMember(std::int32_t No, const char* Last, const char* First, const char* Type) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemType.set(Type);
    m->Rute.set("BIL1");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // The price, VAT rate, remark, location and sales organisation set here are checked again on the
  // orders, so a change to them must be followed in OrdersAreMadeOnceForEachLine.
  std::int32_t AddItem(const char* No, const char* Name, double Price, std::int32_t SubUnits) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->VareNr.set(No);
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->PrisUt = Price;
    v->MvaProsent = 15;
    v->AntSubUnits = SubUnits;
    v->Anmerkning.set("Kjølevare");
    v->Lokasjon.set("L2");
    v->SalgsOrg.set("BRIM");
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // Collects the order records whose lowest flag bit is set, in table order. The tests lean on
  // that order: orders[0] is the first line's order and a later one comes last. One buffer serves
  // every read, so each record is copied out before the next.
  std::vector<TBestillingRecord> Orders() {
    std::vector<TBestillingRecord> out;
    std::int32_t pos = 0;
    auto o = std::make_unique<TBestillingRecord>();
    while (bestilling_.ReadNext(pos, 0, 1, o.get()))
      if (o->Header.Flags & 1) out.push_back(*o);
    return out;
  }

  // The import window, opened by its screen name as the menu does.
  TBestillingImportPasteOrdre* OpenImport() {
    // The cast gives null when no window comes back or it is of another class. The failure is
    // recorded here, but a function that returns a value cannot use ASSERT, so each test checks
    // the pointer itself.
    auto* w = dynamic_cast<TBestillingImportPasteOrdre*>(
        OpenScreen("TBestillingImportPasteOrdre", nullptr, TScreenArgs{}));
    EXPECT_NE(w, nullptr);
    if (w) EXPECT_TRUE(WaitUntil([w] { return w->isVisible(); }));
    return w;
  }

  // Text on the clipboard and "Lim inn tekst" clicked.
  void Paste(TBestillingImportPasteOrdre* W, const std::string& Text) {
    // The clipboard must be filled before the click, which is what makes the window read it. A
    // test that expects a message has to arrange its answer before calling Paste.
    QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
    QTest::mouseClick(W->BtnPaste, Qt::LeftButton);
    QApplication::processEvents();
  }

  // Clicks grid line LineNr (with Keys for Ctrl or Shift).
  static void ClickRow(TView& View, std::int32_t LineNr, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    int y = 0;
    // ASSERT leaves only this helper, not the test that called it; the tests notice a missed click
    // by what it should have changed. The click lands halfway down the row so that it cannot hit a
    // neighbour.
    ASSERT_TRUE(View.LineTopPixel(LineNr, y));
    QTest::mouseClick(View.RowArea(), Qt::LeftButton, Keys, QPoint(30, y + View.RowHeight / 2));
    QApplication::processEvents();
  }

  // Holds the separators fixed so that expected texts do not depend on the machine. As the first
  // member it is built before the tables and destroyed after them.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TCurrentUser savedUser_{};
  std::int32_t ica_ = 0, p4711_ = 0, p4712_ = 0, aroma_ = 0, paere_ = 0;
};

TEST_F(OrderPaste, APurchaseOrderFillsItsReviewForm) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  Paste(w, Fixture("innkjopsordre.txt"));
  ASSERT_EQ(w->ReviewForms().size(), 1u);
  TView1* r = w->ReviewForms()[0];
  EXPECT_TRUE(r->isVisible());
  // The label names the source of the paste and ends up in the remark of the orders made from this
  // form.
  EXPECT_EQ(r->SourceLabel, "ImportICA");
  EXPECT_EQ(r->EKunde->GetStr(), "ICA Maxi Haugesund");
  EXPECT_EQ(r->CustomerRecord.Header.RecNo, ica_);
  EXPECT_EQ(r->EOrdre->GetStr(), "4500012345");
  EXPECT_EQ(r->EBestAv->GetStr(), "Kari Innkjøper");
  EXPECT_EQ(r->DDato->GetDayNumber(), Day(2026, 10, 1));
  // The pickup date 0510 has no year, and the form completes it from the clock, so the expected
  // year is today's. The order date 261001 carries its own year and stays in 2026.
  std::int32_t year = 0;
  {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(TodayDayNumber(), y, m, d);
    year = y;
  }
  EXPECT_EQ(r->DLeveres->GetDayNumber(), Day(year, 10, 5));
  TView& v = *r->View1;
  ASSERT_EQ(v.LineCount(), 3);
  // A line whose item is found shows #Y and carries the item's record number. Item 9999 is kept
  // all the same, with the number and name from the text, #N and record number 0.
  const struct {
    const char *Pos, *Qty, *Unit, *No, *Name, *Ok;
    std::int32_t Fp;
  } want[] = {{"1", "10", "KASSE", "1001", "Aroma eple 4 kg", "#Y", aroma_},
              {"2", "4", "KASSE", "1002", "Pære Conference", "#Y", paere_},
              {"3", "2", "STK", "9999", "Ukjent vare", "#N", 0}};
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(v.Cell(i, TView1::ColPos), want[i].Pos) << i;
    EXPECT_EQ(v.Cell(i, TView1::ColQuantity), want[i].Qty) << i;
    EXPECT_EQ(v.Cell(i, TView1::ColUnit), want[i].Unit) << i;
    EXPECT_EQ(v.Cell(i, TView1::ColItemNo), want[i].No) << i;
    EXPECT_EQ(v.Cell(i, TView1::ColItem), want[i].Name) << i;
    EXPECT_EQ(v.CellDay(i, TView1::ColDeliver), Day(year, 10, 5)) << i;
    EXPECT_EQ(v.Cell(i, TView1::ColRef), "4500012345") << i;
    EXPECT_EQ(v.Cell(i, TView1::ColOk), want[i].Ok) << i;
    EXPECT_EQ(v.LineFp(i), want[i].Fp) << i;
  }
  w->close();
}

TEST_F(OrderPaste, TextsThatMatchNoLayoutAreRefused) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  // The first text is too short to count as text; the second is long enough but holds no layout's
  // key words.
  const struct {
    std::string Text;
    const char* Message;
  } cases[] = {{"kort", "No text in clipboard"},
               {"Dette er et brev om noe helt annet", "No tekst match on order"}};
  for (const auto& c : cases) {
    std::string shown;
    // Arranged before the paste, because the message box holds up the click until it is answered.
    // The fresh string in each round keeps the first message from passing for the second.
    testsupport::AnswerMessage(mrOk, &shown);
    Paste(w, c.Text);
    EXPECT_EQ(shown, c.Message);
  }
  EXPECT_TRUE(w->ReviewForms().empty());
  w->close();
}

// "Lag bestillinger" asks about the line without item, makes the two
// others' orders and lists them; a second press makes none again; the
// line given an item in its dialog gets its order on the next press.
TEST_F(OrderPaste, OrdersAreMadeOnceForEachLine) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  Paste(w, Fixture("innkjopsordre.txt"));
  ASSERT_EQ(w->ReviewForms().size(), 1u);
  TView1* r = w->ReviewForms()[0];

  std::string asked;
  testsupport::AnswerMessage(mrYes, &asked);
  QTest::mouseClick(r->BtnOrder, Qt::LeftButton);
  QApplication::processEvents();
  // The one line counted is item 9999; answering Yes goes on with the other two.
  EXPECT_EQ(asked, "1 orders with incorrect item no\r\nContinue");
  std::vector<TBestillingRecord> orders = Orders();
  ASSERT_EQ(orders.size(), 2u);
  // Refers into the vector, so it must not be used after orders is filled anew further down.
  const TBestillingRecord& a = orders[0];
  EXPECT_EQ(a.BestillingType, BestillingPhone);
  EXPECT_EQ(a.KundeNr, 5001);
  EXPECT_EQ(a.MedlemFp, ica_);
  EXPECT_EQ(a.VareFp, aroma_);
  EXPECT_DOUBLE_EQ(a.Antall, 10);
  EXPECT_DOUBLE_EQ(a.Pris, 120);
  // Ten boxes at 120 each, with no discount, make 1200.
  EXPECT_DOUBLE_EQ(a.Belop, 1200);
  EXPECT_DOUBLE_EQ(a.Rabatt, 0);
  EXPECT_DOUBLE_EQ(a.MvaProsent, 15);
  EXPECT_DOUBLE_EQ(a.BestillingsDato, Day(2026, 10, 1));
  EXPECT_EQ(a.LastLeveringsDato, 1);
  EXPECT_EQ(a.OrdreNr.get(), "4500012345");
  EXPECT_EQ(a.LeveringsMetode.get(), "BIL1");
  EXPECT_EQ(a.Lokasjon.get(), "L2");
  EXPECT_EQ(a.VareFilter.get(), "BRIM");
  EXPECT_EQ(a.VareNr.get(), "1001");
  // Tests only that the name begins with this text; whatever follows it is left open.
  EXPECT_EQ(a.KundeNavn.get().rfind("ICA Maxi Haugesund", 0), 0u);
  // The remark is built from the day, the user, the form's source label and, on a new line, the
  // item's own remark.
  EXPECT_EQ(a.Anmerkning.get(), DateTimeText(false, TodayDayNumber()) +
                                    " by Ola Kontor ImportICA\r\nKjølevare");
  // The pears come two to a box: 4 ordered are 2 boxes.
  EXPECT_EQ(orders[1].VareFp, paere_);
  EXPECT_DOUBLE_EQ(orders[1].Antall, 2);
  // The amount is reckoned from boxes, not from the quantity ordered: 2 x 99 = 198.
  EXPECT_DOUBLE_EQ(orders[1].Belop, 198);

  TBestillingsOversikt* overview = r->LastOrderOverview();
  ASSERT_NE(overview, nullptr);
  EXPECT_TRUE(overview->isVisible());
  EXPECT_EQ(testsupport::LineFps(*overview->View),
            (std::vector<std::int32_t>{orders[0].Header.RecNo, orders[1].Header.RecNo}));
  // The form remembers the order made for each line, with 0 for none. The line without item keeps
  // 0, so it is still open for a later press.
  EXPECT_GT(r->OrderOfLine(0), 0);
  EXPECT_EQ(r->OrderOfLine(2), 0);

  // Again: nothing new, and the user is told.
  std::string told;
  testsupport::AnswerMessage(mrOk, &told);
  QTest::mouseClick(r->BtnOrder, Qt::LeftButton);
  QApplication::processEvents();
  // With no line left to order, a message takes the place of the question about incorrect item
  // numbers, although the third line is still unknown.
  EXPECT_EQ(told, "Orders have already been made for every line with a known item");
  EXPECT_EQ(Orders().size(), 2u);

  // The unknown line gets the pears in its dialog.
  bool edited = false;
  // Handlers must be in place before the click that opens their dialog, since that click does not
  // return until the dialog closes. The search is opened from within the edit dialog, so its
  // handler is set inside this one.
  testsupport::WhenModal<TBestillingImportEdit>([&](TBestillingImportEdit* d) {
    EXPECT_EQ(d->EVareNr->GetStr(), "9999");
    EXPECT_EQ(d->EAntBestillt->GetStr(), "2");
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      // Waits until the search lists the item, because ClickLine needs its row to exist.
      EXPECT_TRUE(WaitUntil([&] { return s->View->FindFp(paere_, line); }));
      testsupport::ClickLine(*s->View, paere_);
      s->BtnSelect->click();
    });
    QTest::mouseClick(d->BtnFindVare, Qt::LeftButton);
    // The click on the find button has returned, so the search is closed and its choice has
    // replaced 9999.
    EXPECT_EQ(d->EVareNr->GetStr(), "1002");
    testsupport::TypeOver(d->EAntBestillt, "6");
    edited = true;
    QTest::mouseClick(d->BtnSave, Qt::LeftButton);
  });
  int y = 0;
  ASSERT_TRUE(r->View1->LineTopPixel(2, y));
  QTest::mouseDClick(r->View1->RowArea(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(30, y + r->View1->RowHeight / 2));
  QApplication::processEvents();
  // The checks inside the handler run only if the dialog opened; without this flag a double-click
  // that opened nothing would skip them unnoticed.
  ASSERT_TRUE(edited);
  EXPECT_EQ(r->View1->Cell(2, TView1::ColItemNo), "1002");
  EXPECT_EQ(r->View1->Cell(2, TView1::ColOk), "#Y");
  EXPECT_EQ(r->View1->LineFp(2), paere_);

  QTest::mouseClick(r->BtnOrder, Qt::LeftButton);
  QApplication::processEvents();
  orders = Orders();
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[2].VareFp, paere_);
  // The 6 typed in the dialog are 3 boxes of two.
  EXPECT_DOUBLE_EQ(orders[2].Antall, 3);
  ASSERT_NE(r->LastOrderOverview(), nullptr);
  // The overview after a press lists the orders of that press alone, not the two made earlier.
  EXPECT_EQ(testsupport::LineFps(*r->LastOrderOverview()->View),
            std::vector<std::int32_t>{orders[2].Header.RecNo});
  w->close();
}

TEST_F(OrderPaste, AnUnknownConsigneeIsChosenWithFinn) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  std::string text = Fixture("innkjopsordre.txt");
  // 18 is the length of the name replaced. If the fixture loses that name, find gives npos and
  // replace throws.
  text.replace(text.find("ICA Maxi Haugesund"), 18, "Ukjent Butikk");
  Paste(w, text);
  ASSERT_EQ(w->ReviewForms().size(), 1u);
  TView1* r = w->ReviewForms()[0];
  // The name from the text is kept behind ERROR, so the user can see whom to search for.
  EXPECT_EQ(r->EKunde->GetStr(), "ERROR Ukjent Butikk");
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(r->BtnOrder, Qt::LeftButton);
  EXPECT_EQ(shown, "Customer not found");
  // The missing customer stops the press before any order is written, lines with known items
  // included.
  EXPECT_TRUE(Orders().empty());

  testsupport::WhenModal<TMedlemSearch>([this](TMedlemSearch* s) {
    s->SelectFp(ica_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(r->BtnFindMedlem, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(r->CustomerRecord.Header.RecNo, ica_);
  // A customer chosen in the search is shown with the member number in front; one matched from the
  // text is shown by name alone.
  EXPECT_EQ(r->EKunde->GetStr(), "5001 ICA Maxi Haugesund");
  // Item 9999 is still unknown, so this press asks whether to continue, and two orders come of it.
  testsupport::AnswerMessage(mrYes);
  QTest::mouseClick(r->BtnOrder, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Orders().size(), 2u);
  w->close();
}

TEST_F(OrderPaste, SelectedLinesAreDatedAndDeleted) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  Paste(w, Fixture("innkjopsordre.txt"));
  ASSERT_EQ(w->ReviewForms().size(), 1u);
  TView1* r = w->ReviewForms()[0];
  TView& v = *r->View1;
  ClickRow(v, 0);
  ClickRow(v, 1, Qt::ShiftModifier);
  ASSERT_EQ(v.SelectedCount(), 2);

  r->DLeveres->SetDayNumber(Day(2026, 11, 2));
  // Puts the date in the form's field on the selected lines only. The third line keeps its October
  // date, which differs from 2 November in any year.
  QTest::mouseClick(r->BtnUpdate, Qt::LeftButton);
  EXPECT_EQ(v.CellDay(0, TView1::ColDeliver), Day(2026, 11, 2));
  EXPECT_EQ(v.CellDay(1, TView1::ColDeliver), Day(2026, 11, 2));
  EXPECT_NE(v.CellDay(2, TView1::ColDeliver), Day(2026, 11, 2));

  std::string asked;
  testsupport::AnswerMessage(mrYes, &asked);
  QTest::mouseClick(r->BtnDelete, Qt::LeftButton);
  EXPECT_EQ(asked, "Remove 2 order lines");
  ASSERT_EQ(v.LineCount(), 1);
  // The remaining line has moved up from index 2 to index 0.
  EXPECT_EQ(v.Cell(0, TView1::ColItemNo), "9999");
  w->close();
}

// One review form per producer with lines; the unknown producer's shows
// "ERROR"; the one without lines gets none.
TEST_F(OrderPaste, ADeliveryListOpensAFormPerProducer) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  Paste(w, Fixture("leveringsliste.txt"));
  const std::vector<TView1*> forms = w->ReviewForms();
  ASSERT_EQ(forms.size(), 3u);
  std::int32_t year = 0;
  {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(TodayDayNumber(), y, m, d);
    year = y;
  }
  // Each form takes its own column of the list. Column 4712 holds 4 and 6, so its form has two
  // lines; 9876 has only the 3 of item 1002. Forms follow the columns' order, and the fourth
  // producer, with zeros throughout, is the one left out.
  const struct {
    std::int32_t Fp;
    const char* Customer;
    std::vector<std::string> Quantities, Items;
  } want[] = {{p4711_, "Hansen Per", {"10"}, {"1001"}},
              {p4712_, "Dal Siri", {"4", "6"}, {"1001", "1002"}},
              {0, "ERROR 9876", {"3"}, {"1002"}}};
  for (std::size_t k = 0; k < 3; ++k) {
    TView1* f = forms[k];
    EXPECT_EQ(f->SourceLabel, "ImportZadoProdusentPakkeriet");
    EXPECT_EQ(f->CustomerRecord.Header.RecNo, want[k].Fp) << k;
    EXPECT_EQ(f->EKunde->GetStr(), want[k].Customer) << k;
    // The list has a delivery day but no order date, so the form takes today.
    EXPECT_EQ(f->DDato->GetDayNumber(), TodayDayNumber());
    EXPECT_EQ(f->DLeveres->GetDayNumber(), Day(year, 10, 7));
    std::vector<std::string> q, items;
    for (std::int32_t i = 0; i < f->View1->LineCount(); ++i) {
      q.push_back(f->View1->Cell(i, TView1::ColQuantity));
      items.push_back(f->View1->Cell(i, TView1::ColItemNo));
      EXPECT_EQ(f->View1->Cell(i, TView1::ColRef), "");
    }
    EXPECT_EQ(q, want[k].Quantities) << k;
    EXPECT_EQ(items, want[k].Items) << k;
  }
  // The position is the line's number in the list.
  EXPECT_EQ(forms[1]->View1->Cell(1, TView1::ColPos), "7");
  w->close();
}

// Builds 22 producers, 6001 to 6022, each with a quantity of 1, so that nothing but the limit can
// hold a form back. None of them is a member, so unknown producers count towards the twenty as
// well.
TEST_F(OrderPaste, ProducersBeyondTheTwentiethAreNamedAndGetNoForm) {
  std::string text = "LEVERINGSLISTE\nPRODUKT\nUke 41\t7. okt";
  std::string quantities;
  for (int p = 1; p <= 22; ++p) {
    text += "\t" + std::to_string(6000 + p);
    quantities += "\t1";
  }
  text += "\n\n\nAroma eple 4 kg\tKASSE\t1001" + quantities + "\n";
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  Paste(w, text);
  EXPECT_EQ(w->ReviewForms().size(), 20u);
  EXPECT_NE(shown.find("6021, 6022"), std::string::npos) << shown;
  // 6020 is the twentieth and still gets its form, so the message must not name it.
  EXPECT_EQ(shown.find("6020"), std::string::npos) << shown;
  w->close();
}

// "Lag innmeldinger": the producer chosen in the search gets the
// announcement overview of the selected lines.
TEST_F(OrderPaste, AProducersAnnouncementsOpen) {
  TBestillingImportPasteOrdre* w = OpenImport();
  ASSERT_NE(w, nullptr);
  Paste(w, Fixture("innkjopsordre.txt"));
  ASSERT_EQ(w->ReviewForms().size(), 1u);
  TView1* r = w->ReviewForms()[0];
  ClickRow(*r->View1, 1);
  testsupport::GuardStrayMessages();
  testsupport::WhenModal<TMedlemSearch>([this](TMedlemSearch* s) {
    std::int32_t line = -1;
    // If the producer never appears, the dialog is cancelled here; left open, it would keep the
    // click below from returning and the test from ending.
    if (!WaitUntil([&] { return s->View->FindFp(p4711_, line); })) {
      ADD_FAILURE() << "the producer search does not list the producer";
      static_cast<QDialog*>(s)->done(mrCancel);
      return;
    }
    s->SelectFp(p4711_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(r->BtnOrderProdusent, Qt::LeftButton);
  QApplication::processEvents();
  // The cast gives null both when no overview was opened and when it is of another class, so one
  // check covers both.
  auto* view = qobject_cast<TBestillingLagInnmeldingView*>(r->LastAnnouncements());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->Producer().Header.RecNo, p4711_);
  // The selected line only: the pears' 4 ordered are 2 boxes.
  std::int32_t year = 0;
  {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(TodayDayNumber(), y, m, d);
    year = y;
  }
  // The filter carries the order number, the quantity in boxes, the item number and the delivery
  // day as a day number, each closed by a bar. The year is again today's, as the pickup date has
  // none.
  EXPECT_EQ(view->FilterText(), "4500012345|2|1002|" + std::to_string(Day(year, 10, 5)) + "|");
  w->close();
}

}  // namespace
