// The pallets of a waybill and of the house against a real StandInServer:
// opened from the waybill overview, tour number, track and pallet type of
// the selected pallets, their dates produced and sent, the tour list as a
// PDF, the duplicates shown on every refresh (also the automatic one) and
// the CSV file on refresh.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>
#include <string>

#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "pallets/store/PalleOversikt.h"
#include "pallets/tests/PrintFraktBrevFixture.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/FraktbrevPalleOversikt.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::Settle;

// Pallets are written straight to the tables, then the screens are driven by clicks and the stored
// records read back, so a check does not rest on what the grid shows. Dialog and message answers
// are armed before the click that raises them, because a modal dialog holds up the click until it
// closes. Settle after each click lets queued events finish before anything is read. Clicking and
// finding the windows sits in the helpers; the first test opens the waybill overview itself.
class FraktbrevPalleOversiktTest : public PrintFraktBrevFixture {
 protected:
  void AfterBind() override {
    PrintFraktBrevFixture::AfterBind();
    // Screens are opened by class name through OpenScreen, so they are registered here, before a
    // test body runs.
    RegisterWaybillOverviewScreens();
  }
  void BeforeClose() override { testsupport::CloseClientForms(); }

  // Creates the pallet through AddPallet, then rereads it under lock to set the fields that call
  // does not take. A Waybill of 0 puts the pallet on no waybill. Returns the record number, which
  // is not the pallet number Nr.
  std::int32_t Pallet(std::int32_t Waybill, std::int32_t Nr, const std::string& Tour = "") {
    const std::int32_t fp = AddPallet(Waybill, PalleTypeWood, 3);
    auto p = std::make_unique<TPalleRecord>();
    EXPECT_TRUE(pallets_.ReadAndCheckLock(fp, p.get()));
    p->PalleNr = Nr;
    // The number becomes a fraction of a day, so pallets get distinct times in number order: 501
    // adds 0.00501 day, about seven minutes. Two pallets given the same Nr get the same fraction.
    p->DatoLaget = DayNumberToday() - 1 + Nr / 100000.0;
    p->TurNr.set(Tour);
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    return fp;
  }
  TPalleRecord StoredPallet(std::int32_t Fp) { return Stored<TPalleRecord>(pallets_, Fp); }
  // Returns a set, so line order does not matter; a pallet listed twice would not show up here
  // either.
  static std::set<std::int32_t> Listed(TFraktbrevPalleOversikt* Form) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < Form->View->LineCount(); ++i) out.insert(Form->View->LineFp(i));
    return out;
  }
  // The pallets of the waybill, opened with the waybill overview's
  // "Palleoversikt".
  TFraktbrevPalleOversikt* OpenPalletsOf(const TFraktBrevRecord& W) {
    TScreenArgs args;
    args.Table = &waybills_;
    args.ViewType = 1002;
    args.ViewNo = 1;
    // The cast drops the time of day; one day either side keeps the waybill inside the period.
    args.P3 = static_cast<std::int32_t>(W.Dato) - 1;
    args.P4 = static_cast<std::int32_t>(W.Dato) + 1;
    auto* overview = dynamic_cast<TFraktBrevOversikt*>(OpenScreen("TFraktBrevOversikt", nullptr, args));
    EXPECT_NE(overview, nullptr);
    // ASSERT_ macros only work in functions returning void, so this one reports with EXPECT and
    // returns null. Callers must check for null before using the form.
    if (!overview) return nullptr;
    Settle();
    testsupport::ClickLine(*overview->View, W.Header.RecNo);
    QTest::mouseClick(overview->BtnAllePaller, Qt::LeftButton);
    Settle();
    // The click hands back no pointer, so the new window is looked for among the top-level
    // widgets; the visibility test passes over closed ones not yet deleted.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<TFraktbrevPalleOversikt*>(widget); f && f->isVisible()) return f;
    ADD_FAILURE() << "the pallets of the waybill did not open";
    return nullptr;
  }
  // Opens "Diverse" with its button and chooses the item Name.
  static void Various(TFraktbrevPalleOversikt* Form, const char* Name) {
    bool chosen = false;
    // Queued before the button is clicked, since an open menu may keep that click from returning.
    // The timer fires once: with no popup up at that moment, chosen stays false and the wait below
    // fails after five seconds.
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!shown) return;
      QAction* a = shown->findChild<QAction*>(Name);
      if (!a) {
        // An item that is missing must not leave the popup open, as it would hold the input and
        // block the test.
        shown->close();
        return;
      }
      // Set before the click, because the chosen action can open a modal dialog and run to its end
      // inside that click.
      chosen = true;
      QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(a).center());
    });
    QTest::mouseClick(Form->BtnDiv, Qt::LeftButton);
    // A failure here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }, 5000)) << Name;
    Settle();
  }
  // A line of Boxes of the item on the pallet; its record number.
  std::int32_t PalletLine(std::int32_t Pallet, std::int32_t Boxes, const std::string& Item) {
    TPalleItemRecord pl{};
    palletLines_.InitRecord(&pl);
    pl.PalleFp = Pallet;
    pl.Antall = Boxes;
    pl.KgPrEnhet = 6;
    // The item is given by name text alone; no item record is linked.
    pl.VareNavn.set(Item);
    EXPECT_TRUE(palletLines_.WriteRecord(&pl));
    return pl.Header.RecNo;
  }
  // Answers the next short-text question with Text.
  static void AnswerText(const std::string& Text, std::string* Label = nullptr) {
    // Label is captured as a pointer and written when the dialog appears, so the caller's string
    // must live until then.
    testsupport::WhenModal<TMyInputShortStr>([Text, Label](TMyInputShortStr* d) {
      if (Label) *Label = d->LLabel->text().toStdString();
      // Selecting all first makes the typed text replace whatever the dialog proposes.
      d->MyEdit1->selectAll();
      QTest::keyClicks(d->MyEdit1, QString::fromStdString(Text));
      d->BtnOK->click();
    });
  }
};

// Tour, track and type are set on different selections in turn, and the tour list then depends on
// them: pallets 501 and 502 share T7, while 503 stays without a tour and serves as the
// counterexample at each stage.
TEST_F(FraktbrevPalleOversiktTest, TheWaybillsPalletsGetTourTrackAndTypeAndPrintTheTourList) {
  const TFraktBrevRecord w = Waybill(9701);
  const std::int32_t a = Pallet(w.Header.RecNo, 501), b = Pallet(w.Header.RecNo, 502);
  const std::int32_t c = Pallet(w.Header.RecNo, 503);
  // On no waybill, so it must be absent from the list compared below.
  const std::int32_t elsewhere = Pallet(0, 504);

  // From the waybill overview's "Palleoversikt".
  TScreenArgs args;
  args.Table = &waybills_;
  args.ViewType = 1002;
  args.ViewNo = 1;
  args.P3 = static_cast<std::int32_t>(w.Dato) - 1;
  args.P4 = static_cast<std::int32_t>(w.Dato) + 1;
  auto* overview = dynamic_cast<TFraktBrevOversikt*>(OpenScreen("TFraktBrevOversikt", nullptr, args));
  ASSERT_NE(overview, nullptr);
  Settle();
  testsupport::ClickLine(*overview->View, w.Header.RecNo);
  overview->BtnAllePaller->click();
  Settle();
  TFraktbrevPalleOversikt* form = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<TFraktbrevPalleOversikt*>(widget); f && f->isVisible()) form = f;
  ASSERT_NE(form, nullptr) << "the pallets of the waybill open";
  EXPECT_EQ(form->WaybillFp(), w.Header.RecNo);
  // rfind from position 0 that yields 0 is a prefix test; the title may carry more after the
  // number.
  EXPECT_EQ(form->windowTitle().toStdString().rfind("Pallets for consignment 9701", 0), 0u)
      << form->windowTitle().toStdString();
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{a, b, c}));
  EXPECT_FALSE(form->BtnPrintTurListe->isHidden()) << "the tour list belongs to a waybill's pallets";
  (void)elsewhere;

  // Tour number and track of two pallets.
  testsupport::ClickLine(*form->View, a);
  // The plain click selects the first pallet alone; Ctrl adds the second to it.
  testsupport::ClickLine(*form->View, b, Qt::ControlModifier);
  std::string label;
  AnswerText("T7", &label);
  form->BtnSetTurNr->click();
  Settle();
  EXPECT_EQ(label, "Tur nr");
  AnswerText("Spor 3");
  form->BtnSetSpor->click();
  Settle();
  for (std::int32_t fp : {a, b}) {
    EXPECT_EQ(StoredPallet(fp).TurNr.get(), "T7");
    EXPECT_EQ(StoredPallet(fp).Spor.get(), "Spor 3");
  }
  EXPECT_EQ(StoredPallet(c).TurNr.get(), "");
  std::int32_t row = -1;
  // The row is looked up by record number, since a line's position is not fixed across a refresh.
  // Cell counts columns from 0.
  ASSERT_TRUE(form->View->FindFp(a, row));
  EXPECT_EQ(form->View->Cell(row, 3), "T7") << "the tour number is the fourth column";

  // Pallet type of the first one.
  testsupport::ClickLine(*form->View, a);
  testsupport::WhenModal<TPalleVelgPalleType>([](TPalleVelgPalleType* d) {
    for (auto& [radio, type] : d->Types)
      if (type == PalleTypeHalfPlastic) radio->setChecked(true);
    d->BtnOK->click();
  });
  form->BtnSetPalleType->click();
  Settle();
  EXPECT_EQ(StoredPallet(a).PalleType, PalleTypeHalfPlastic);

  // The tour list of tour T7: the two pallets, the buyer and the order
  // numbers.
  testsupport::ClickLine(*form->View, a);
  // Only the first pallet is selected, yet the list must hold both: the selection supplies the
  // tour number and the waybill's pallets with that number are printed.
  form->BtnPrintTurListe->click();
  Settle();
  TPrint* list = form->LastTourList();
  ASSERT_NE(list, nullptr);
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("tour.pdf").toStdString();
  ASSERT_TRUE(list->Document->SavePdf(QString::fromStdString(pdf)));
  const std::string text = AllText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "CONSIGNMENT 9701: TOUR LIST T7")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Fruktkjeden AS")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Terminal Alnabru")) << text;
  EXPECT_TRUE(pdftest::Has(text, "2 pallets. Order no")) << text;
  EXPECT_TRUE(pdftest::Has(text, "501")) << text;
  EXPECT_TRUE(pdftest::Has(text, "502")) << text;
  EXPECT_FALSE(pdftest::Has(text, "503")) << "not on this tour";
  EXPECT_TRUE(pdftest::Has(text, "Signatur")) << text;

  // A pallet without a tour number while others have one.
  testsupport::ClickLine(*form->View, c);
  std::string told;
  testsupport::AnswerMessage(mrOk, &told);
  form->BtnPrintTurListe->click();
  Settle();
  EXPECT_EQ(told, "No tour no on selected pallet");
}

// Builds one pallet for each case the list tells apart: two in store sharing number 601, one on an
// unsent waybill and one on a sent waybill, which must be left out.
TEST_F(FraktbrevPalleOversiktTest, TheHouseListShowsDuplicatesOnEveryRefreshAndSavesCsv) {
  const TFraktBrevRecord open = Waybill(9801);
  TFraktBrevRecord sent = Waybill(9802);
  {
    auto r = std::make_unique<TFraktBrevRecord>();
    ASSERT_TRUE(waybills_.ReadAndCheckLock(sent.Header.RecNo, r.get()));
    // Only the stored record is marked as sent; the local copy keeps its old value and is used for
    // its record number alone.
    r->Sendt = 1;
    ASSERT_TRUE(waybills_.WriteRecord(r.get()));
  }
  const std::int32_t inStore = Pallet(0, 601), twin = Pallet(0, 601);
  const std::int32_t onOpen = Pallet(open.Header.RecNo, 602), onSent = Pallet(sent.Header.RecNo, 603);
  TScreenArgs args;
  args.Table = &pallets_;
  args.ViewType = 1009;
  args.ViewNo = 1008;
  TFraktbrevPalleOversikt* form = nullptr;
  {
    // Has to exist before the screen opens, because the duplicate message comes during opening.
    // Its own scope ends it here, so the messages of later refreshes are counted from zero.
    testsupport::MessageAnswerer ok(mrOk);
    form = dynamic_cast<TFraktbrevPalleOversikt*>(OpenScreen("TFraktbrevPalleOversikt", nullptr, args));
    ASSERT_NE(form, nullptr);
    Settle();
    // Exactly one message for the opening; being fatal, it also guards the indexing below.
    ASSERT_EQ(ok.texts.size(), 1u);
    EXPECT_EQ(ok.texts[0].rfind("PALLET DUPLICATES", 0), 0u) << ok.texts[0];
    EXPECT_NE(ok.texts[0].find("SSCC "), std::string::npos) << ok.texts[0];
  }
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{inStore, twin, onOpen})) << "in store and on unsent waybills";
  (void)onSent;
  EXPECT_TRUE(form->BtnPrintTurListe->isHidden());

  // Every minute while ticked: each refresh names the duplicates again.
  testsupport::MessageAnswerer ok(mrOk);
  const int before = form->Refreshes();
  // Shortened to 20 ms so that two automatic refreshes come within the test's time limit.
  form->TimerAutoupdate->setInterval(20);
  // Clicks six pixels from the left edge at half height, to land on the box itself and not on
  // empty space beside the label.
  QTest::mouseClick(form->CAutoUpdate, Qt::LeftButton, {}, QPoint(6, form->CAutoUpdate->height() / 2));
  QTRY_VERIFY_WITH_TIMEOUT(form->Refreshes() >= before + 2, 10000);
  QTest::mouseClick(form->CAutoUpdate, Qt::LeftButton, {}, QPoint(6, form->CAutoUpdate->height() / 2));
  Settle();
  const int stopped = form->Refreshes();
  // At least two, not exactly two: the timer may fire again before the box is unticked.
  EXPECT_GE(static_cast<int>(ok.texts.size()), 2);
  // Five timer intervals of 20 ms, enough for a timer still running to show itself.
  QTest::qWait(100);
  EXPECT_EQ(form->Refreshes(), stopped) << "unticked, no more refreshes";

  // With "Lagre oversikt som csv fil ved oppdatering" the list goes to a
  // CSV file on refresh.
  form->CSaveAsCSV->click();
  form->BtnUpdate->click();
  Settle();
  // The file is named after the window title, so the title is read after the refresh that saves
  // it.
  const std::string csv = LocalPath("TMP\\" + form->windowTitle().toStdString() + ".csv");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(csv))) << csv;
}

// "Diverse": the date produced goes to the selected pallets and to each of
// their lines, a line held elsewhere named and left as it was; the date
// sent, offered as the waybill's day, goes to the selected pallets.
TEST_F(FraktbrevPalleOversiktTest, DiverseSetsTheDatesProducedAndSentOfTheSelectedPallets) {
  const TFraktBrevRecord w = Waybill(9711);
  const std::int32_t a = Pallet(w.Header.RecNo, 511), b = Pallet(w.Header.RecNo, 512);
  const std::int32_t c = Pallet(w.Header.RecNo, 513);
  const std::int32_t aLine = PalletLine(a, 40, "Epler Aroma 6 kg");
  const std::int32_t bLine = PalletLine(b, 30, "Pærer Conference");
  const std::int32_t bFree = PalletLine(b, 5, "Plommer Opal");
  // Kept with its time of day, so the later comparison also catches a change within the same day.
  const double madeC = StoredPallet(c).DatoLaget;
  const std::int32_t packed = Stored<TPalleItemRecord>(palletLines_, bLine).Dato;
  TFraktbrevPalleOversikt* form = OpenPalletsOf(w);
  ASSERT_NE(form, nullptr);
  testsupport::ClickLine(*form->View, a);
  testsupport::ClickLine(*form->View, b, Qt::ControlModifier);

  // One line of the second pallet is held by another workstation.
  std::unique_ptr<TClientSocket> socket;
  // Declared after the socket, so the link is destroyed before it.
  auto second = SecondLink(socket);
  ASSERT_TRUE(second);
  auto held = std::make_unique<TPalleItemRecord>();
  // This read takes the record lock for the second link, which keeps it until UnlockRecord below.
  ASSERT_TRUE(second->ReadRecord(palletLines_.TableNo, bLine, 1, held.get(), sizeof *held));

  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  // Arguments run day, month, year and give the same day as the text typed into the dialog.
  const std::int32_t produced = EncodeDayNumber(5, 6, 2024);
  std::string info;
  std::int32_t offered = 0;
  testsupport::WhenModal<TMyInputDate>([&](TMyInputDate* d) {
    info = d->LInfo->text().toStdString();
    // Read before typing, otherwise it would return the new date and not the one offered.
    offered = d->DDate->GetDayNumber();
    testsupport::TypeOver(d->DDate, "05.06.2024");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  {
    testsupport::MessageAnswerer ok(mrOk);
    Various(form, "MenuDatoProdusert");
    // One message, for the held line only. It names the pallet by record number, not by its number
    // 512, followed by the line's boxes and item name.
    EXPECT_EQ(ok.texts, (std::vector<std::string>{"Palletitem is used by someone else, pallet " + std::to_string(b) +
                                                  ", 30 Pærer Conference"}));
  }
  EXPECT_EQ(info, "Item produced");
  EXPECT_EQ(offered, today) << "today is offered";
  // The stored value may carry a time of day, so only whole days are compared.
  EXPECT_EQ(static_cast<std::int32_t>(StoredPallet(a).DatoLaget), produced);
  EXPECT_EQ(static_cast<std::int32_t>(StoredPallet(b).DatoLaget), produced);
  EXPECT_DOUBLE_EQ(StoredPallet(c).DatoLaget, madeC) << "not selected";
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, aLine).Dato, produced);
  // On the same pallet as the held line: the lock holds back that one line, not its neighbours or
  // the pallet's own date.
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, bFree).Dato, produced);
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, bLine).Dato, packed) << "held elsewhere: left as it was";
  second->UnlockRecord(palletLines_.TableNo, bLine);

  // Accepts the offered date untouched, so the dates stored below come from the offer itself.
  testsupport::WhenModal<TMyInputDate>([&](TMyInputDate* d) {
    info = d->LInfo->text().toStdString();
    offered = d->DDate->GetDayNumber();
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  Various(form, "MenuDatoSendt");
  EXPECT_EQ(info, "Pallet sent");
  EXPECT_EQ(offered, static_cast<std::int32_t>(w.Dato)) << "the waybill's day is offered";
  EXPECT_EQ(static_cast<std::int32_t>(StoredPallet(a).DatoSendt), static_cast<std::int32_t>(w.Dato));
  EXPECT_EQ(static_cast<std::int32_t>(StoredPallet(b).DatoSendt), static_cast<std::int32_t>(w.Dato));
  EXPECT_DOUBLE_EQ(StoredPallet(c).DatoSendt, 0);
}

}  // namespace
