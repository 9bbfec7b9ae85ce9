// The print dialogs: the overview's print dialog chooses its layout from the
// grid's print layouts and its range from the selection, and each of its
// five layouts comes out as a PDF (checked with pdfinfo and pdftotext) for
// all or the selected lines, or in the preview window; the record print
// dialog reports what the preview did to the edit form; the label set-up
// draws its preview and stores the layout; the grid's spreadsheet and
// word-processor exports write their files (read back with unzip) and hand
// them to the opener.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/WorkFolder.h"
#include "testsupport/AdminSession.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"
#include "ui/grid/SpreadSheet.h"
#include "ui/print/LabelSetup.h"
#include "ui/print/PrintDialogs.h"

#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/PrintingSystem.h"
#include "testsupport/SaveDialog.h"
#include "ui/print/PrinterCheck.h"

using namespace pdftest;

namespace {

// Fixture for the dialog tests. It holds a grid of four lines and a print source whose callbacks
// write recognisable text, so the text of a finished PDF shows which lines were printed, with
// which key, row or index, and by which layout.
class PrintDialog : public ::testing::Test {
 protected:
  // TestApp comes first because a QWidget needs a running QApplication. A fatal failure in the
  // header check makes gtest skip the test body, so no test runs on a list without columns.
  void SetUp() override {
    testsupport::TestApp();
    ResetSharedRunValues();
    CurrentUser.Name.set("Kari Nordmann");
    CurrentLan = 1;
    overview_ = std::make_unique<QWidget>();
    ASSERT_TRUE(lines_.SetHeader("AS0508Nummer\r\nAS1030Navn\r\nJS0510Kilo"));
    // Line i gets key 10 + i and sits at row i - 1: the first is "L001", "Produsent 1", "101,5"
    // with key 11 at row 0. Key and row differ on purpose, so a mix-up of the two shows in the
    // printed text.
    for (int i = 1; i <= 4; ++i)
      lines_.AddLine("L00" + std::to_string(i) + "\rProdusent " + std::to_string(i) + "\r" +
                         std::to_string(100 + i) + ",5",
                     10 + i);
  }
  // The language and the shared run values are globals that outlive the fixture, so they are put
  // back here for whatever test runs next.
  void TearDown() override {
    overview_.reset();
    ResetSharedRunValues();
    CurrentLan = 1;
  }

  // A source whose per-line printouts write what they were asked.
  TPrintFormSource Source(const std::string& Layouts) {
    // Lines is the address of the fixture's list, not a copy, so the list must outlive every
    // dialog built from this source.
    TPrintFormSource s;
    s.Overview = overview_.get();
    s.Lines = &lines_;
    s.PrintLayouts = Layouts;
    s.PrintTitle = "¦Leveranser¦Deliveries";
    // Stands in for a full printout. It prints below the page header, using the position
    // PrintHeader returns, and records the key in fullCalls_ so that a test can check the order
    // and number of calls. The text ends in "medtekst" when extra text is asked for.
    s.PrintLine = [this](TPrint* p, std::int32_t Fp, bool IncludeText, TStrFpList&, std::int32_t Row) {
      const double y = p->PrintHeader();
      p->PrintAt("Fullpost " + std::to_string(Fp) + " rad " + std::to_string(Row) +
                     (IncludeText ? " medtekst" : ""),
                 0, 10, y + 5, 0);
      fullCalls_.push_back(Fp);
      return true;
    };
    // Hands back what PrintAt returns as the result for the next position. The text carries both
    // Index and key, which lets a test tell the running number from the line's key.
    s.PrintLineCompact = [](TPrint* p, std::int32_t Fp, std::int32_t Index, double Y) {
      return p->PrintAt("Kort " + std::to_string(Index) + ": " + std::to_string(Fp), 0, 5, Y, 0);
    };
    // The frame takes the given rectangle and the text starts 2 inside its corner, so the printed
    // key belongs visibly to one label.
    s.PrintLineLabel = [](TPrint* p, std::int32_t Fp, double X, double Y, double W, double H) {
      p->DrawRect(X, Y, W, H);
      p->PrintAt("Etikett " + std::to_string(Fp), 0, X + 2, Y + 2, 0);
      return true;
    };
    return s;
  }

  // A dialog the overview prints through without showing it.
  std::unique_ptr<TPrintForm> Dialog(const std::string& Layouts) {
    // The unique_ptr owns this dialog, so freeing on close is switched off; otherwise closing it
    // would lead to a second delete.
    auto d = std::make_unique<TPrintForm>(overview_.get(), Source(Layouts));
    d->SetFreeOnClose(false);
    return d;
  }

  // Sets layout and range directly, past the radio buttons, and then runs the same button a
  // printing program would. The file name is read after the click, and the path goes to Keep
  // before the caller examines the PDF.
  static std::string ToFile(TPrintForm& d, std::int32_t Layout, std::int32_t Range) {
    d.Layout = Layout;
    d.Range = Range;
    d.BtnToFile->click();  // hidden: pressed by the program that prints to a file
    const std::string pdf = d.PdfFileName();
    Keep(pdf);
    return pdf;
  }

  // Rows are zero-based positions, not keys: {1, 3} selects the lines with keys 12 and 14. The old
  // selection is cleared first so that calls do not add up.
  void SelectRows(std::initializer_list<int> Rows) {
    lines_.UnselectAll();
    for (int r : Rows) lines_.SelectLine(r);
  }

  // Declared first and therefore destroyed last, so the work folder is still there while the other
  // members go away.
  testsupport::TempWorkFolder dir_;
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  // The decimal sign is fixed to a comma, whatever the workstation's own settings are.
  testsupport::FixedFormat format_{',', '.', ':'};
  std::unique_ptr<QWidget> overview_;
  TStrFpList lines_;
  std::vector<std::int32_t> fullCalls_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Choosing the layout and the range

TEST_F(PrintDialog, TheGridsPrintLayoutsDecideWhatIsOfferedAndChosen) {
  // One row of the table: the grid's layout letters and selected rows, then the layout the dialog
  // should choose and which of its choices should be enabled or ticked.
  struct Case {
    const char* layouts;
    std::vector<int> selected;
    std::int32_t chosen;
    bool full, reduced, tall, wide, labels, extraText;
  };
  // The choice depends on letters and selection together. "FWE" starts with the portrait list, but
  // one selected line turns it to the full printout; "WE" stays with the list even then, as no
  // full printout is offered. "LM" starts with the reduced one although L comes first. An empty
  // string enables all five layouts but leaves the extra text unticked, which X ticks.
  const Case cases[] = {
      {"WE", {}, TPrintForm::LayoutListPortrait, false, false, true, true, false, false},
      {"WE", {1}, TPrintForm::LayoutListPortrait, false, false, true, true, false, false},
      {"FWE", {}, TPrintForm::LayoutListPortrait, true, false, true, true, false, false},
      {"FWE", {2}, TPrintForm::LayoutFull, true, false, true, true, false, false},
      {"LM", {}, TPrintForm::LayoutReduced, false, true, false, false, true, false},
      {"FX", {}, TPrintForm::LayoutFull, true, false, false, false, false, true},
      {"", {}, TPrintForm::LayoutFull, true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("layouts ") + c.layouts + ", selected " + std::to_string(c.selected.size()));
    // The list is shared by all the cases, so the previous case's selection must go before the
    // dialog is built. The layout is read without showing the dialog, so it is chosen during
    // construction.
    lines_.UnselectAll();
    for (int r : c.selected) lines_.SelectLine(r);
    auto d = Dialog(c.layouts);
    EXPECT_EQ(d->Layout, c.chosen);
    EXPECT_EQ(d->RFullPrt->isEnabled(), c.full);
    EXPECT_EQ(d->RMediumPrt->isEnabled(), c.reduced);
    EXPECT_EQ(d->RViewTallPrt->isEnabled(), c.tall);
    EXPECT_EQ(d->RViewWidePrt->isEnabled(), c.wide);
    EXPECT_EQ(d->RLabelPrt->isEnabled(), c.labels);
    EXPECT_EQ(d->CExtraText->isChecked(), c.extraText);
    // The dialog is not shown here, so isVisible would be false for any child. isVisibleTo asks
    // whether the box would appear if the dialog did.
    EXPECT_FALSE(d->CExtraText->isVisibleTo(d.get()));
    EXPECT_EQ(d->EAnt->GetInt(), 1);
  }
}

// Nothing is selected here. The same letters give the portrait list for the four-line grid, so the
// number of lines alone makes the difference.
TEST_F(PrintDialog, AGridOfOneLineChoosesTheFullPrintout) {
  // Declared before the dialog, and so destroyed after it, because the source points to this list.
  TStrFpList one;
  ASSERT_TRUE(one.SetHeader("AS0508Nummer"));
  one.AddLine("L1", 7);
  TPrintFormSource s = Source("FWE");
  s.Lines = &one;
  TPrintForm d(overview_.get(), s);
  EXPECT_EQ(d.Layout, TPrintForm::LayoutFull);
}

TEST_F(PrintDialog, ShowingChoosesTheSelectionOnlyWhenLinesAreSelected) {
  // Created with new and not deleted here, since a dialog left at its default frees itself when
  // closed.
  auto* d = new TPrintForm(overview_.get(), Source("FWE"));
  d->show();
  QApplication::processEvents();
  EXPECT_FALSE(d->RPrtSelection->isEnabled());
  EXPECT_TRUE(d->RPrtAll->isChecked());
  EXPECT_EQ(d->Range, TPrintForm::RangeAll);
  EXPECT_EQ(d->windowTitle().toStdString(), "Skriv ut");
  d->close();

  // Selection and language are set before the second dialog is built, so both its range and its
  // caption start from the new values. TearDown puts the language back.
  SelectRows({0, 2});
  CurrentLan = 2;
  auto* e = new TPrintForm(overview_.get(), Source("FWE"));
  e->show();
  QApplication::processEvents();
  EXPECT_TRUE(e->RPrtSelection->isEnabled());
  EXPECT_TRUE(e->RPrtSelection->isChecked());
  EXPECT_EQ(e->Range, TPrintForm::RangeSelected);
  EXPECT_EQ(e->windowTitle().toStdString(), "Printout");
  // A click on "All" takes every line again.
  e->RPrtAll->click();
  EXPECT_EQ(e->Range, TPrintForm::RangeAll);
  e->close();
}

TEST_F(PrintDialog, TheLabelLayoutTakesTheLabelPageAndTheOthersGoBackToA4) {
  {
    // This object is gone before the dialog exists, so the layout can reach the dialog only
    // through what SetLabelSetup stored.
    TPrint setup;
    setup.SetLabelSetup(0, LabelLayout{"Kasse", 70, 40, 2, 1, 12, false, -1}, true);
  }
  auto d = Dialog("");
  d->RLabelPrt->click();
  EXPECT_EQ(d->Layout, TPrintForm::LayoutLabels);
  // The paper is measured in tenths of a millimetre and includes the offsets: (70 + 2) * 10 = 720
  // wide and (40 + 1) * 10 = 410 high.
  EXPECT_EQ(d->Print->Document->PaperWidth(), 720);
  EXPECT_EQ(d->Print->Document->PaperHeight(), 410);
  EXPECT_EQ(d->Print->LeftMargin, 0);
  EXPECT_EQ(PrinterComboIndex(d->PrinterCombo), d->Print->LabelPrinterIndex(0));

  // Leaving the label layout must undo all it changed: the paper, the margin and the printer.
  // Index -1 stands for the default printer, the first entry in the printer list.
  d->RViewWidePrt->click();
  EXPECT_EQ(d->Layout, TPrintForm::LayoutListLandscape);
  EXPECT_EQ(d->Print->Document->PaperName().toStdString(), "A4");
  EXPECT_EQ(d->Print->LeftMargin, 6);
  EXPECT_EQ(PrinterComboIndex(d->PrinterCombo), -1);
}

// ---------------------------------------------------------------------------
// The five layouts as PDF files

TEST_F(PrintDialog, TheFullPrintoutGivesEachLineItsOwnPage) {
  auto d = Dialog("FWE");
  const std::string pdf = ToFile(*d, TPrintForm::LayoutFull, TPrintForm::RangeAll);
  // The file is named after the title's part for the current language: "¦Leveranser¦Deliveries"
  // gives Leveranser.pdf in language 1.
  EXPECT_EQ(pdf, LocalPath("TMP\\Leveranser.pdf"));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  EXPECT_EQ(PdfPages(pdf), 4);
  for (int page = 1; page <= 4; ++page) {
    const std::string text = PdfText(pdf, page);
    // Page n holds the line at row n - 1 with key 10 + n, so page 3 reads "Fullpost 13 rad 2".
    EXPECT_TRUE(Has(text, "Fullpost " + std::to_string(10 + page) + " rad " + std::to_string(page - 1)))
        << text;
    EXPECT_TRUE(Has(text, "Side nr")) << text;
    EXPECT_TRUE(Has(text, "av 4")) << "the full printout counts its pages: " << text;
  }

  // The second dialog is built after the selection is made. Its extra text is switched on by
  // SetExtraText, which reaches the callback as IncludeText.
  SelectRows({1, 3});
  auto e = Dialog("FWE");
  e->SetExtraText(1, true);
  const std::string selected = ToFile(*e, TPrintForm::LayoutFull, TPrintForm::RangeSelected);
  EXPECT_EQ(PdfPages(selected), 2);
  // The row passed on is the line's place in the whole grid, not in the selection: the first
  // printed line has row 1 and the second row 3.
  EXPECT_TRUE(Has(PdfText(selected, 1), "Fullpost 12 rad 1 medtekst"));
  EXPECT_TRUE(Has(PdfText(selected, 2), "Fullpost 14 rad 3 medtekst"));
}

TEST_F(PrintDialog, TheReducedPrintoutNumbersTheLinesUnderOneHeader) {
  SelectRows({0, 3});
  auto d = Dialog("M");
  // Must be set before ToFile, which prints at once.
  d->ReducedOrientationLandscape = true;
  const std::string pdf = ToFile(*d, TPrintForm::LayoutReduced, TPrintForm::RangeSelected);
  EXPECT_EQ(PdfPages(pdf), 1);
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "Kort 1: 11")) << text;
  // The index counts the printed lines from 1. The line at row 3 is the second one selected, so it
  // comes out as number 2 with key 14.
  EXPECT_TRUE(Has(text, "Kort 2: 14")) << text;
  // Key 12 belongs to an unselected line. The search covers the whole page, so any other text with
  // these digits, such as a time in a header, would fail it too.
  EXPECT_FALSE(Has(text, "12")) << text;
  const auto [w, h] = PdfPageSizeMm(pdf);
  EXPECT_GT(w, h) << "landscape as the table asks";
}

TEST_F(PrintDialog, TheListLayoutsPrintTheLinesInPortraitAndLandscape) {
  auto d = Dialog("WE");
  const std::string tall = ToFile(*d, TPrintForm::LayoutListPortrait, TPrintForm::RangeAll);
  const std::string text = PdfText(tall);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Has(text, "Produsent " + std::to_string(i))) << text;
  EXPECT_TRUE(Has(text, "Leveranser")) << "the title in the page header";
  auto [w, h] = PdfPageSizeMm(tall);
  EXPECT_NEAR(w, 210, 1);
  EXPECT_NEAR(h, 297, 1);

  // Row 2 is "Produsent 3". That line must appear and "Produsent 1" must not, which shows the
  // range was followed and not just the orientation.
  SelectRows({2});
  auto e = Dialog("WE");
  const std::string wide = ToFile(*e, TPrintForm::LayoutListLandscape, TPrintForm::RangeSelected);
  const std::string wideText = PdfText(wide);
  EXPECT_TRUE(Has(wideText, "Produsent 3")) << wideText;
  EXPECT_FALSE(Has(wideText, "Produsent 1")) << wideText;
  // The page size is read anew into the same two variables, and width and height must now have
  // changed places.
  std::tie(w, h) = PdfPageSizeMm(wide);
  EXPECT_NEAR(w, 297, 1);
  EXPECT_NEAR(h, 210, 1);
}

TEST_F(PrintDialog, LabelsComeOneToALabelPage) {
  {
    TPrint setup;
    setup.SetLabelSetup(0, LabelLayout{"Kasse", 70, 40, 2, 1, 12, false, -1}, true);
  }
  SelectRows({0, 1, 3});
  auto d = Dialog("L");
  const std::string pdf = ToFile(*d, TPrintForm::LayoutLabels, TPrintForm::RangeSelected);
  // Three selected labels give three pages, in grid order: rows 0, 1 and 3 are keys 11, 12 and 14.
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_TRUE(Has(PdfText(pdf, 1), "Etikett 11"));
  EXPECT_TRUE(Has(PdfText(pdf, 2), "Etikett 12"));
  EXPECT_TRUE(Has(PdfText(pdf, 3), "Etikett 14"));
  const auto [w, h] = PdfPageSizeMm(pdf);
  // The page is the label plus its offsets, 70 + 2 by 40 + 1 mm. The tolerance allows for rounding
  // to PDF points.
  EXPECT_NEAR(w, 72, 0.5);
  EXPECT_NEAR(h, 41, 0.5);
}

TEST_F(PrintDialog, ThePreviewShowsThePagesAndTheDialogStays) {
  auto* d = new TPrintForm(overview_.get(), Source("FWE"));
  // QPointer turns null when the dialog is deleted, so the test can ask whether it still exists
  // without touching freed memory.
  QPointer<TPrintForm> guard(d);
  d->show();
  QApplication::processEvents();
  QTest::mouseClick(d->RFullPrt, Qt::LeftButton);
  QTest::mouseClick(d->PreviewBtn, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(guard);
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->Print->isVisible());
  EXPECT_TRUE(d->Print->IsPreview);
  EXPECT_EQ(d->Print->Document->PageCount(), 4);
  // Compares the whole list of calls, so each line must be printed once and in order. A separate
  // pass to count pages that called PrintLine again would give eight entries.
  EXPECT_EQ(fullCalls_, (std::vector<std::int32_t>{11, 12, 13, 14}));
  QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
  QApplication::processEvents();
  // processEvents does not carry out deleteLater when called outside an event loop, so the
  // deferred deletes are sent explicitly before the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard) << "the dialog frees itself when closed";
}

TEST_F(PrintDialog, PrintingWithoutAPrinterTellsTheUserAndKeepsTheDialog) {
  // With a printer installed the click would start a real print job, so the test runs only where
  // there is none.
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  auto* d = new TPrintForm(overview_.get(), Source("WE"));
  QPointer<TPrintForm> guard(d);
  d->show();
  QApplication::processEvents();
  std::string told;
  // The answer is prepared before the click, because the message is modal and the click does not
  // return until it has been answered.
  testsupport::AnswerMessage(mrOk, &told);
  QTest::mouseClick(d->PrintBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(told.empty());
  ASSERT_TRUE(guard);
  EXPECT_FALSE(d->Print->Printed);
  d->close();
}

TEST_F(PrintDialog, PrintingWithoutAPrintingSystemSaysWhyAndOffersThePreviewOrAPdf) {
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(dir_.path());
  // Checks the simulated condition before the dialogs are tried. With another printer problem the
  // texts expected below would not apply.
  ASSERT_EQ(FindPrinterProblem(-1), TPrinterProblem::NoPrintingSystem);

  // Each language names the reason; "Avbryt" keeps the dialog and prints
  // nothing.
  struct Case {
    std::uint16_t lan;
    const char* reason;
    const char* offer;
  };
  const Case cases[] = {
      {1, "Utskriftssystemet (CUPS) svarer ikke på denne maskinen", "forhåndsvisning eller lagre den som PDF-fil"},
      {2, "The printing system (CUPS) does not answer on this computer", "preview or save it as a PDF file"},
      {3, "Utskriftssystemet (CUPS) svarar ikkje på denne maskina", "førehandsvising eller lagra ho som PDF-fil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lan);
    CurrentLan = c.lan;
    auto* d = new TPrintForm(overview_.get(), Source("WE"));
    QPointer<TPrintForm> guard(d);
    d->show();
    QApplication::processEvents();
    std::string told;
    testsupport::AnswerMessage(mrCancel, &told);
    QTest::mouseClick(d->PrintBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Has(told, c.reason)) << told;
    EXPECT_TRUE(Has(told, c.offer)) << told;
    // The title has parts for two languages while three are tried, so either name is accepted.
    EXPECT_TRUE(Has(told, "Leveranser") || Has(told, "Deliveries")) << told;
    ASSERT_TRUE(guard);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->Print->isVisible());
    EXPECT_FALSE(d->Print->Printed);
    // After "Avbryt" none of the outcomes may be marked: no preview on the screen, nothing printed
    // and nothing saved.
    EXPECT_FALSE(d->Print->SavedAsPdf);
    d->close();
  }
  CurrentLan = 1;

  // "Lagre som PDF": the save dialog, and the list comes out readable; the
  // dialog closes as after printing.
  {
    auto* d = new TPrintForm(overview_.get(), Source("WE"));
    QPointer<TPrintForm> guard(d);
    d->show();
    QApplication::processEvents();
    const std::string pdf = dir_.file("leveranser.pdf");
    std::string proposed;
    // Both answers must be ready before the click, since the message and the save dialog follow
    // each other inside it. mrNo is the button that saves a PDF.
    testsupport::AnswerMessage(mrNo);
    testsupport::AnswerSaveDialog(pdf, &proposed);
    QTest::mouseClick(d->PrintBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(proposed, "Leveranser");
    // The dialog may be gone already or merely hidden and waiting for its deferred delete, so
    // either state counts as closed.
    EXPECT_TRUE(!guard || !guard->isVisible()) << "the dialog closes";
    Keep(pdf);
    const std::string text = PdfText(pdf);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Has(text, "Produsent " + std::to_string(i))) << text;
    EXPECT_TRUE(Has(text, "Leveranser"));
  }

  // "Forhåndsvisning": the preview with the pages; the dialog stays.
  {
    auto* d = new TPrintForm(overview_.get(), Source("FWE"));
    QPointer<TPrintForm> guard(d);
    d->show();
    QApplication::processEvents();
    // A radio button reacts to clicks on its mark and text, and the centre of a wide one can lie
    // beyond them. The click is therefore aimed near the left edge, and the next check confirms
    // that it took effect.
    QTest::mouseClick(d->RFullPrt, Qt::LeftButton, Qt::NoModifier, QPoint(6, d->RFullPrt->height() / 2));
    ASSERT_EQ(d->Layout, TPrintForm::LayoutFull);
    testsupport::AnswerMessage(mrYes);
    QTest::mouseClick(d->PrintBtn, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(guard);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->Print->isVisible());
    EXPECT_EQ(d->Print->Document->PageCount(), 4);
    // The pages went to the screen, so the document's output is Display and Printed stays false
    // although the print button was used.
    EXPECT_EQ(d->Print->Document->OutputChannel, TAllBoxOutput::Display);
    EXPECT_FALSE(d->Print->Printed);
    d->Print->close();
    d->close();
  }
}

// ---------------------------------------------------------------------------
// An overview form prints through the dialog

namespace {

// An overview whose full printout of a line names the line.
class FruitOverview : public TViewForm {
 public:
  using TViewForm::TViewForm;
  // PrintOf finds the TPrint behind the general print interface. Without one nothing is drawn and
  // the result is false.
  bool PrintLine(TEntityWindow*, TEntityPrint* Print, std::int32_t Fp, bool, TStrFpList*,
                 std::int32_t) override {
    TPrint* p = PrintOf(Print);
    if (!p) return false;
    p->PrintAt("Oversiktpost " + std::to_string(Fp), 0, 5, p->PrintHeader() + 2, 0);
    return true;
  }
};

}  // namespace

TEST_F(PrintDialog, AnOverviewPrintsToAFileAndShowsTheDialogFromItsPrintButton) {
  InstallPrintDialogs();
  auto* form = new FruitOverview(nullptr);
  form->View->SetHeader("AS0508Nummer\r\nAS1030Navn");
  form->View->HoldUpdates();
  for (int i = 1; i <= 3; ++i) form->View->AddLine("N" + std::to_string(i) + "\rSort " + std::to_string(i), 20 + i);
  form->View->ReleaseUpdates();
  form->View->PrintLayouts = "FWE";

  // The given file name plays no part in the result: the PDF is found under the title,
  // Fruktsorter.pdf, as when the dialog names it.
  ASSERT_TRUE(form->PrintToFile("¦Fruktsorter¦Fruit kinds", TPrintForm::LayoutListPortrait,
                                TPrintForm::RangeAll, "ignored.pdf"));
  const std::string list = LocalPath("TMP\\Fruktsorter.pdf");
  const std::string text = PdfText(list);
  EXPECT_TRUE(Has(text, "Sort 1") && Has(text, "Sort 3")) << text;
  ASSERT_TRUE(form->PrintToFile("Kort", TPrintForm::LayoutFull, TPrintForm::RangeAll, ""));
  const std::string full = LocalPath("TMP\\Kort.pdf");
  EXPECT_EQ(PdfPages(full), 3);
  // Page 2 is the second line, whose key is 20 + 2.
  EXPECT_TRUE(Has(PdfText(full, 2), "Oversiktpost 22"));

  form->DoPrint();
  QApplication::processEvents();
  // The dialog is found as a child of the form, so it must be closed before the form is deleted,
  // which would take its children along.
  TPrintForm* shown = form->findChild<TPrintForm*>();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  // Compares addresses: the dialog works on the form's own list, so it sees the same lines and
  // selection as the grid.
  EXPECT_EQ(shown->Source.Lines, &form->View->Lines());
  EXPECT_EQ(shown->Source.FilterPanel, form->TopPanel);
  shown->close();
  delete form;
  // The hooks set by InstallPrintDialogs are shared by the whole program. They are cleared so that
  // later tests start without them.
  TdbView::SetPrintUi(nullptr);
  ViewPrintDialogShow().Reset();
  ViewPrintDialogToFile().Reset();
}

// ---------------------------------------------------------------------------
// The record print dialog

namespace {

// Record size used both by the table and by the form's buffer, so the two must stay equal. The
// name starts at byte 49, which leaves 70 bytes and a terminating zero.
constexpr std::int32_t kSize = 120;

// A table whose printout repeats the name in the record it is handed, so the PDF tells which
// version of the record was printed.
class TdBPost : public TdbView {
 public:
  TdBPost() : TdbView(nullptr, "Post", kSize) { Caption1 = "¦Post¦Record¦Post"; }
  bool PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool IncludeText) override {
    TPrint* p = PrintOf(Print);
    if (!p) return false;
    // Reads up to the first zero byte, so the record must hold a terminated name at this offset.
    std::string name(static_cast<const char*>(Record) + 49);
    p->PrintAt("Postnavn " + name + (IncludeText ? " med tekst" : ""), 0, 5, p->PrintHeader() + 2, 0);
    return true;
  }
};

// Plays three parts at once: the window, the edit form that supplies the record, and the receiver
// of the print results. The stored record and the shown text are kept apart so that a test can
// tell which of them was printed.
class FakeEditForm : public QWidget, public TRecordEditForm, public TdbView::TEditPrintResults {
 public:
  // Zeroing the buffer terminates the name and leaves the record without a number, which the test
  // of the extra text box relies on.
  FakeEditForm() { std::memset(record, 0, sizeof record); }
  void* EditRecord() override { return record; }
  // Reports no change even though the shown name differs from the stored one.
  bool IsChanged(const void*) override { return false; }
  // What the form shows now: the name typed into it.
  void FormToRecord(void* Record) override { std::strcpy(static_cast<char*>(Record) + 49, shown.c_str()); }
  std::string FormCaption() override { return "Forandre Post"; }
  char record[kSize];
  std::string shown = "Eple";
};

// PrintFromEditForm does not hand back its dialog, so it is looked up by type among the open
// windows. The result is null when none is open.
TPrintForm2* OpenRecordDialog() {
  const auto open = testsupport::OpenWindows<TPrintForm2>();
  return open.empty() ? nullptr : open.front();
}

}  // namespace

TEST_F(PrintDialog, TheRecordDialogPrintsWhatTheFormShowsAndReportsAMailedPreview) {
  InstallPrintDialogs();
  TdBPost table;
  auto form = std::make_unique<FakeEditForm>();
  // The stored name is "Pære" while the form shows "Eple". The PDF below must say "Eple", so the
  // printout has to come through FormToRecord.
  std::strcpy(form->record + 49, "Pære");
  table.PrintFromEditForm(form.get());
  TPrintForm2* d = OpenRecordDialog();
  ASSERT_NE(d, nullptr);
  // Shown in bokmål the dialog is captioned "Full utskrift" whatever the
  // edit form's caption.
  EXPECT_EQ(d->windowTitle().toStdString(), "Full utskrift");
  EXPECT_FALSE(d->CExtraText->isEnabled()) << "a record without number has no text";

  QTest::mouseClick(d->PreviewBtn, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_NE(d->Print, nullptr);
  EXPECT_TRUE(d->Print->isVisible());
  // The printout is of the form's current values.
  d->Print->Document->SavePdf(QString::fromStdString(LocalPath("TMP\\post.pdf")));
  EXPECT_TRUE(Has(PdfText(LocalPath("TMP\\post.pdf")), "Postnavn Eple"));
  EXPECT_EQ(d->Print->Title, "Post");

  // The user mails from the preview and closes it, then the dialog.
  d->Print->Mailed = true;
  // The result travels in two steps: closing the preview passes the mark to the dialog, and
  // closing the dialog passes it on to the form.
  d->Print->close();
  EXPECT_TRUE(d->Mailed);
  EXPECT_FALSE(form->PrintMailed) << "told when the dialog closes";
  QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(form->PrintMailed);
  // Only the mailing was marked, so the other two results must stay false and not be set along
  // with it.
  EXPECT_FALSE(form->PrintPrinted);
  EXPECT_FALSE(form->PrintSavedAsPdf);
  TdbView::SetPrintUi(nullptr);
  ViewPrintDialogShow().Reset();
  ViewPrintDialogToFile().Reset();
}

TEST_F(PrintDialog, TheChoosePrinterDialogListsTheDefaultPrinterFirst) {
  TPrintSelPrinter d;
  d.SetFreeOnClose(false);
  ASSERT_GE(d.PrinterCombo->count(), 1);
  EXPECT_EQ(d.PrinterCombo->itemData(0).toInt(), -1);
  // The default entry comes on top of the installed printers, so a workstation without printers
  // still shows one line.
  EXPECT_EQ(d.PrinterCombo->count(), TAllBox::PrinterNames().size() + 1);
  EXPECT_EQ(d.PrintBtn->ModalResult(), mrOk);
  EXPECT_EQ(d.CloseBtn->ModalResult(), mrCancel);
}

// ---------------------------------------------------------------------------
// The label set-up

TEST_F(PrintDialog, TheLabelPreviewDrawsTheLabelFromItsMarginsAndSize) {
  TSetupLabelPrinter d(nullptr, 0, "¦Merkelappe¦Label¦¦");
  d.SetFreeOnClose(false);
  // Fixes the scale so that the expected pixels do not depend on the screen.
  d.PixelsPerInch = 96;
  d.show();
  QApplication::processEvents();
  d.EWidth->SetFloat(50);
  d.EHeight->SetFloat(30);
  d.ELeftMargin->SetFloat(8);
  d.ETopMargin->SetFloat(10);
  QApplication::processEvents();
  // At 96 pixels an inch a millimetre is about 3.78 pixels. The margins 8 and 10 give 30.2 and
  // 37.8, hence (30, 38); the size 50 by 30 gives about 189 by 113 pixels, hence the far corner
  // (218, 151).
  EXPECT_EQ(d.PreviewRect().topLeft(), QPoint(30, 38));
  EXPECT_EQ(d.PreviewRect().bottomRight(), QPoint(218, 151));
  // Row 80 lies between top 38 and bottom 151, so the point at x = 30 hits the left edge itself
  // and the one at x = 25 lies in the margin outside.
  EXPECT_EQ(d.PreviewImage().pixelColor(30, 80), QColor(Qt::black)) << "the label's left edge";
  EXPECT_EQ(d.PreviewImage().pixelColor(25, 80), QColor(Qt::white));
  d.close();
}

TEST_F(PrintDialog, StandardLabelsFillTheFieldsAndOkStoresTheLayout) {
  auto* d = new TSetupLabelPrinter(nullptr, 2, "¦Pall¦Pallet¦¦");
  ASSERT_TRUE(d->Loaded);
  ASSERT_EQ(d->ComboLabelDefaults->count(), 4);
  EXPECT_EQ(d->ComboLabelDefaults->itemText(3).toStdString(), "Palleetikett");
  d->show();
  QApplication::processEvents();
  // Chosen from the list as the user does: the list opened, the entry
  // clicked.
  d->ComboLabelDefaults->showPopup();
  QApplication::processEvents();
  {
    QAbstractItemView* list = d->ComboLabelDefaults->view();
    // The entry's rectangle is asked for after the events have run, when the opened list has been
    // laid out. Row 2 is the third standard label.
    const QRect entry = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QApplication::processEvents();
  }
  ASSERT_EQ(d->ComboLabelDefaults->currentIndex(), 2);
  EXPECT_DOUBLE_EQ(d->EWidth->GetFloat(), 84);
  EXPECT_DOUBLE_EQ(d->EHeight->GetFloat(), 36);
  EXPECT_DOUBLE_EQ(d->ELeftMargin->GetFloat(), 3);
  EXPECT_TRUE(d->CRotate->isChecked());
  // Changed after the standard label filled the fields, so finding 9 in the stored layout shows
  // that OK saves what the fields hold.
  d->EFontSize->SetInt(9);
  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  QApplication::processEvents();

  // A fresh TPrint reads the layout back, so the values come from storage and not from the dialog.
  TPrint check;
  LabelLayout stored;
  ASSERT_TRUE(check.GetLabelSetup(2, stored));
  EXPECT_DOUBLE_EQ(stored.Width, 84);
  EXPECT_DOUBLE_EQ(stored.Height, 36);
  EXPECT_DOUBLE_EQ(stored.XOffset, 3);
  EXPECT_EQ(stored.FontSize, 9);
  EXPECT_TRUE(stored.Rotate);
  // The description is the title's part for language 1, taken from "¦Pall¦Pallet¦¦".
  EXPECT_EQ(stored.Desc, "Pall");
  LabelLayout first;
  ASSERT_TRUE(check.GetLabelSetup(0, first));
  EXPECT_EQ(first.Desc, "Label0") << "the other layouts keep their values";
}

TEST_F(PrintDialog, ALayoutThatCannotBeLoadedIsReportedAndTheDesignValuesStay) {
  std::vector<std::string> told;
  // The constructor itself shows two messages, one after the other, so the first answer must be in
  // place before the dialog is built. The second is set up once the first message is done, so that
  // it does not catch the same one.
  WhenModal<TMessageForm>([&told](TMessageForm* m) {
    told.push_back(m->MessageLabel()->text().toStdString());
    m->done(mrOk);
    WhenModal<TMessageForm>([&told](TMessageForm* m2) {
      told.push_back(m2->MessageLabel()->text().toStdString());
      m2->done(mrOk);
    });
  });
  TSetupLabelPrinter d(nullptr, 101, "¦Merkelappe¦Label¦¦");
  d.SetFreeOnClose(false);
  EXPECT_FALSE(d.Loaded);
  // Must stop the test on failure, since the lines below index both entries.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0], "LabelSetupNr: invalid 101");
  EXPECT_EQ(told[1], "Can not load labelsettings for PDF at idx 101");
  // These are the values the fields have from the start. A failed load must leave them usable
  // rather than empty.
  EXPECT_DOUBLE_EQ(d.EWidth->GetFloat(), 50);
  EXPECT_DOUBLE_EQ(d.ETopMargin->GetFloat(), 10);
  EXPECT_EQ(d.EFontSize->GetInt(), 12);
}

// ---------------------------------------------------------------------------
// The grid's spreadsheet and word-processor exports

namespace {

// Fixture for the exports. The opener is replaced by one that notes the path and gives a chosen
// result, so no spreadsheet program starts, and the user messages are collected in ui_.
class SpreadSheetExport : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    SetUiBridge(&ui_);
    SetDocumentOpener([this](const std::string& Path) {
      opened_.push_back(Path);
      return openerWorks_;
    });
  }
  void TearDown() override {
    // The opener captures this fixture and the bridge points to a member of it, so both must be
    // taken out before the fixture is destroyed.
    SetDocumentOpener(nullptr);
    SetUiBridge(nullptr);
  }
  testsupport::TempWorkFolder dir_;
  // The seconds are given as well, because the exported file's name contains them.
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2024, 6, 1, 14, 30, 5)};
  testsupport::FixedFormat format_{',', '.', ':'};
  TPlainUiBridge ui_;
  std::vector<std::string> opened_;
  bool openerWorks_ = true;
};

}  // namespace

TEST_F(SpreadSheetExport, TheSheetHasBoldTitlesPanelWidthsAndTheLinesBelow) {
  std::string file, error;
  ASSERT_TRUE(ExportToSpreadsheet({{"Nummer", 100}, {"Navn", 200}, {"Kilo", 60}},
                                  "0012\tÆbler & pærer\t12,5\t\r\nL2\t<ny>\t-3\t\r\n",
                                  "Saltbergsoft", file, error))
      << error;
  // Compares the whole list, so the opener must have been called exactly once, with the path that
  // was returned.
  ASSERT_EQ(opened_, std::vector<std::string>{file});
  EXPECT_EQ(file, LocalPath("TMP\\Saltbergsoft 20240601-143005.xlsx"));

  const std::string book = Unzip(file, "xl/workbook.xml");
  EXPECT_TRUE(Has(book, "name=\"Saltbergsoft\"")) << book;
  const std::string sheet = Unzip(file, "xl/worksheets/sheet1.xml");
  // 100 pixels make 2800 hundredths of a millimetre, a width of 9.
  EXPECT_TRUE(Has(sheet, "<col min=\"1\" max=\"1\" width=\"9.7109375\"")) << sheet;
  EXPECT_TRUE(Has(sheet, "<col min=\"2\" max=\"2\" width=\"19.7109375\"")) << sheet;
  // Row 1 holds the titles, so the first data line is row 2. "12,5" is read with the comma as
  // decimal sign and stored as the number 12.5.
  EXPECT_TRUE(Has(sheet, "<c r=\"C2\"><v>12.5</v></c>")) << "a number in the system's format: " << sheet;
  EXPECT_TRUE(Has(sheet, "<c r=\"C3\"><v>-3</v></c>")) << sheet;
  // Each line ends in a TAB. It closes the third cell and must not open a fourth.
  EXPECT_FALSE(Has(sheet, "r=\"D2\"")) << "no cell after the last TAB: " << sheet;
  EXPECT_TRUE(Has(sheet, "<c r=\"A1\" s=\"1\" t=\"s\">")) << "titles bold: " << sheet;
  const std::string strings = Unzip(file, "xl/sharedStrings.xml");
  // As a number "0012" would lose its leading zeros, so it has to be stored as a string.
  EXPECT_TRUE(Has(strings, "<t>0012</t>")) << "codes stay text: " << strings;
  EXPECT_TRUE(Has(strings, "Æbler &amp; pærer")) << strings;
  EXPECT_TRUE(Has(strings, "&lt;ny&gt;")) << strings;
  const std::string styles = Unzip(file, "xl/styles.xml");
  EXPECT_TRUE(Has(styles, "<b/>")) << styles;
}

TEST_F(SpreadSheetExport, AFailedOpeningIsToldAndTheFileStays) {
  openerWorks_ = false;
  std::string file, error;
  // The result is false because the opening failed, yet the file has been written and its path
  // returned, so the user can still open it by hand.
  EXPECT_FALSE(ExportToSpreadsheet({{"Navn", 80}}, "Ola\t\r\n", "Saltbergsoft", file, error));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_TRUE(Has(ui_.Messages[0].text, "Saltbergsoft")) << ui_.Messages[0].text;
  EXPECT_FALSE(error.empty());
}

TEST_F(SpreadSheetExport, TheWordProcessorGetsATableInRichText) {
  std::string file, error;
  ASSERT_TRUE(ExportToWordProcessor(" Navn \t Kilo \t\r\nBlåbær {ny}\t12,5\t\r\n", "Leveranser", file,
                                    error))
      << error;
  ASSERT_EQ(opened_, std::vector<std::string>{file});
  QFile f(QString::fromStdString(file));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const std::string rtf = f.readAll().toStdString();
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  // One row of titles and one of data, with two columns, make two row marks and four cell marks.
  EXPECT_EQ(CountOf(rtf, "\\row"), 2);
  EXPECT_EQ(CountOf(rtf, "\\cell\n"), 4);
  // The spaces around the title are kept as they came, inside the bold group.
  EXPECT_TRUE(Has(rtf, "{\\b  Navn }")) << rtf;
  // Letters outside ASCII become decimal Unicode escapes with "?" as the fallback, 229 for å and
  // 230 for æ. Braces group text in RTF, so those in the data get a backslash.
  EXPECT_TRUE(Has(rtf, "Bl\\u229?b\\u230?r \\{ny\\}")) << rtf;
}

// A leading TAB gives an empty first cell, a closing TAB adds none, and a line without a closing
// TAB still gives its cell. The last line break does not start a fourth row.
TEST(SpreadSheetCells, TheClipboardTextSplitsIntoLinesAndCells) {
  const auto rows = SplitClipboardText("a\tb\t\r\n\tc\t\r\nd\r\n");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"", "c"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"d"}));
}
