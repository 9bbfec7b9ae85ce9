/*
 * Drives the print preview as a user would: a test fills a TPrint with a short document, finishes
 * it, clicks toolbar tools, and judges the outcome from the flags on TPrint, the dialog texts, the
 * PDF files written and the arguments a fake mail program received. Much of the state is global,
 * such as language, printer index, mail settings and main form, so the fixture gives every test
 * the same start. Dialogs are modal and block the click that opens them, so their answers have to
 * be queued before that click. Label layouts, PDF naming and form printing are tested on the same
 * class, mostly without the toolbar.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "platform/mail/DesktopMail.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenArea.h"
#include "ui/output/mapimail.h"
#include "ui/forms/FormFit.h"
#include "ui/print/Print.h"

#include "testsupport/FakeMailProgram.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/SaveDialog.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

using namespace pdftest;

namespace {

using testsupport::AnswerMessage;

// Members are built before SetUp and destroyed after TearDown, so the work folder, clock and
// number format hold for the whole test. googletest runs TearDown even after a fatal assertion in
// the test body, so the globals it resets do not leak into the next test.
class PrintPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ResetSharedRunValues();
    VersionInfo.CustomerText = "Brimvalden Fruktlager#Lagerveien 1, 3800 Bø";
    VersionInfo.FullName = "Brimvalden 4.2";
    CurrentUser.Name.set("Kari Nordmann");
    // The old language has to be saved before the next line overwrites it, or TearDown would put
    // back 2.
    savedLan_ = CurrentLan;
    // Language 2 picks the second part of a text such as "¦Leveranser¦Deliveries¦¦", which is why
    // the tests expect "Deliveries".
    CurrentLan = 2;
    SetUiBridge(nullptr);
    // The mail tests read the messages shown to the user from this list and one expects exactly
    // one entry, so leftovers from an earlier test must go.
    PlainUiBridge().Messages.clear();
    OverridePDFEmail = false;
    Use_OutlookDirect = false;
    SetSystemPrinterIndex(-1);
    // Shorter than the 30000 that TearDown puts back, so a mail program that hangs holds up the
    // test run for less time.
    SetMailProgramTimeoutMs(10000);
  }
  void TearDown() override {
    CurrentLan = savedLan_;
    OverridePDFEmail = false;
    SetMailProgram("");
    SetMailProgramTimeoutMs(30000);
    ResetSharedRunValues();
  }

  // Three pages, each with the page header and a line of its own.
  static void MakePages(TPrint& print) {
    // Set before the document starts. The PDF test looks for "2 of 3" on page 2, and that total is
    // known only once the last page is made.
    print.Document->CountPages = true;
    // A fatal assertion in a helper leaves only the helper, so the test itself carries on and
    // meets its own assertion on FinishDoc.
    ASSERT_TRUE(print.StartDoc());
    for (int page = 1; page <= 3; ++page) {
      // StartDoc already opens page 1. A NewPage on the first pass would make four pages, and the
      // page counts in the tests expect three.
      if (page > 1) print.NewPage();
      // The body line is placed relative to the Y that PrintHeader returns, so it keeps its
      // distance whatever the height of the header.
      const double y = print.PrintHeader();
      print.PrintAt("Body of page " + std::to_string(page), 0, 10, y + 5, 0);
    }
  }

  // The toolbar button of a kit tool.
  static QToolButton* ToolButton(TPrint& print, int tool) {
    // A tool is known by the number stored in the data of the button's default action. Buttons
    // without a default action are skipped before that action is read, and a tool that is not on
    // the toolbar gives null.
    for (QToolButton* b : print.Display()->findChildren<QToolButton*>())
      if (b->defaultAction() && b->defaultAction()->data().toInt() == tool) return b;
    return nullptr;
  }
  // Sends a real mouse click, so the tool runs through the widget as it does for a user. The call
  // returns only when the dialogs the tool opens are closed. A missing button fails the test here
  // and is never clicked.
  static void Click(TPrint& print, int tool) {
    QToolButton* button = ToolButton(print, tool);
    ASSERT_NE(button, nullptr) << "tool " << tool;
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // Answers the next message dialog, and when it is answered the one
  // after it.
  static void AnswerTwoMessages(std::int32_t first, std::string* firstShown, std::int32_t second,
                                std::string* secondShown) {
    // The lambda copies the pointers, not the strings, and runs later from inside the dialog. The
    // caller's strings must therefore live until both messages are answered.
    WhenModal<TMessageForm>([=](TMessageForm* d) {
      *firstShown = d->MessageLabel()->text().toStdString();
      // Queued before the click below, because that click closes the first message and the second
      // may open before control comes back here.
      AnswerMessage(second, secondShown);
      d->Button(first)->click();
    });
  }
  // Types a file name into the next file dialog and saves; records the
  // name it proposed.
  static void AnswerFileDialog(const std::string& path, std::string* proposed = nullptr) {
    testsupport::AnswerSaveDialog(path, proposed);
  }

  // Gives the argument that follows the first occurrence of the option: "--subject" in
  // {"--subject", "Emne"} gives "Emne". Writing the bound as i + 1 < size handles an empty list,
  // where size - 1 would wrap, and an option that stands last. A missing option and an empty value
  // both come back empty.
  static std::string After(const std::vector<std::string>& args, const std::string& option) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == option) return args[i + 1];
    return {};
  }

  testsupport::TempWorkFolder dir;
  // A fixed moment, so that text made from this clock is the same in every run.
  testsupport::FixedClock clock{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  // The tests depend on these signs: "Width=100,5" in the label file must read as 100.5, and a
  // date must print as 15.05.2024.
  testsupport::FixedFormat format{',', '.', ':'};
  // A mail program that writes its arguments down.
  testsupport::FakeMailProgram mail_;
  std::uint16_t savedLan_ = 1;
};

}  // namespace

// ---------------------------------------------------------------------------
// The window

TEST_F(PrintPreview, OpensWithItsToolbarAndPagesForwardAndBack) {
  TPrint print;
  // PrintLanguage follows CurrentLan, which SetUp made 2 before this window was built.
  EXPECT_EQ(print.PrintLanguage, 2);
  EXPECT_EQ(print.Display()->Tools(), (std::vector<int>{4, 5, 8, 9, 10, 1, 12, 13, 14, 1, 16, 18, 17}));
  EXPECT_FALSE(print.Printed || print.SavedAsPdf || print.Mailed || print.ToolsLocked);
  print.Title = "¦Leveranser¦Deliveries¦¦";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  print.resize(520, 640);
  print.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
  EXPECT_EQ(print.Display()->CurrentPageIndex(), 0);

  // The steps form one sequence, each starting from the page the previous one left. The repeated
  // ones test the ends: Next on index 2 stays at 2, and Prior on index 0 stays at 0. Indexes count
  // from zero, so 2 is the third page.
  const struct {
    int tool;
    int page;
  } steps[] = {{kToolNextPage, 1}, {kToolNextPage, 2}, {kToolNextPage, 2}, {kToolPriorPage, 1},
               {kToolFirstPage, 0}, {kToolPriorPage, 0}, {kToolLastPage, 2}};
  for (const auto& s : steps) {
    Click(print, s.tool);
    EXPECT_EQ(print.Display()->CurrentPageIndex(), s.page) << "after tool " << s.tool;
  }
  Click(print, kToolFirstPage);
  Click(print, kToolWholePage);
  // A picture of the window is written only when the variable names a folder; an ordinary run
  // leaves nothing behind.
  if (const char* keep = std::getenv("BRIM_KEEP_PRINTOUTS"))
    print.grab().save(QString::fromUtf8(keep) + "/preview-window.png");
  EXPECT_FALSE(print.Printed || print.SavedAsPdf || print.Mailed);
}

TEST_F(PrintPreview, StandsAlongTheRightEdgeOfTheMainFormsMonitor) {
  QWidget mainForm;
  mainForm.setGeometry(100, 100, 400, 300);
  mainForm.show();
  // The preview places itself while it is being constructed, so the main form must be set before
  // TPrint is made. It is cleared straight afterwards, since the global would otherwise still
  // point at this local widget when the test ends.
  SetMainForm(&mainForm);
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_TRUE(GetFormMonitorArea(&mainForm, left, top, width, height));
  TPrint print;
  SetMainForm(nullptr);
  // The measures are the window's with its frame: the title bar is on the
  // screen, at the top of the work area.
  const QRect g = print.geometry().marginsAdded(WindowFrameMargins(&print));
  EXPECT_EQ(g.top(), top);
  // Both measures come from the height of the work area: with a height of 1000 the window is 950
  // high and 650 wide. The tolerance of 1 allows for rounding to whole pixels.
  EXPECT_NEAR(g.height(), 0.95 * height, 1);
  EXPECT_NEAR(g.width(), 0.65 * height, 1);
  // Left plus width is compared on both sides because QRect::right() is one less than that sum.
  EXPECT_EQ(g.left() + g.width(), left + width);
  print.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
  EXPECT_TRUE(QRect(left, top, width, height).contains(print.frameGeometry()));

  // The preview with a panel of buttons has it above the pages.
  TPrint2ButtonList withButtons;
  auto* button = new QPushButton("Send", withButtons.pnButtons);
  withButtons.pnButtons->layout()->addWidget(button);
  withButtons.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&withButtons));
  // QRect::bottom() is the last row inside the rectangle, so panels that just touch have a bottom
  // one less than the next top. The + 1 also lets them share a single row.
  EXPECT_LT(withButtons.pnButtons->geometry().bottom(), withButtons.pnDisplay->geometry().top() + 1);
  EXPECT_TRUE(button->isVisible());
}

// The preview is closed with its Close button or with Escape, in every
// language with the caption of that language.
TEST_F(PrintPreview, TheCloseButtonAndEscapeCloseThePreview) {
  // Indexed by language number minus one: language 2 reads captions[1], "Close".
  const std::vector<std::string> captions = {"Lukk", "Close", "Lukk"};
  for (int way = 0; way < 2; ++way) {
    for (int lan = 1; lan <= 3; ++lan) {
      SCOPED_TRACE(std::to_string(way) + " " + std::to_string(lan));
      // Set before the window is made, so each pass builds a new preview in its own language.
      CurrentLan = static_cast<std::uint16_t>(lan);
      TPrint print;
      int closed = 0;
      // The handler counts and leaves the action alone, so the default applies and the window is
      // hidden. The local TPrint is then destroyed normally at the end of the pass.
      print.OnPrintClose = [&](TPrint*, TCloseAction&) { ++closed; };
      print.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
      ASSERT_NE(print.BtnClose, nullptr);
      EXPECT_TRUE(print.BtnClose->isVisible());
      // The & in a button text marks its shortcut letter and is not part of the caption the user
      // sees.
      EXPECT_EQ(print.BtnClose->text().remove('&').toStdString(), captions[lan - 1]);
      if (way == 0) {
        print.BtnClose->click();
      } else {
        print.activateWindow();
        // The key goes to the page display and not to the window, so Escape has to work while the
        // pages have the focus.
        QTest::keyClick(print.Display(), Qt::Key_Escape);
      }
      // Lets a queued close run before the count and the visibility are checked.
      QApplication::processEvents();
      EXPECT_EQ(closed, 1);
      EXPECT_FALSE(print.isVisible());
    }
  }
  CurrentLan = 2;
}

TEST_F(PrintPreview, ClosingHidesTheWindowUnlessTheCloseHandlerFreesIt) {
  // Made on the heap because the handler may ask for the window to be freed. QPointer turns null
  // when the object is deleted, which is how the test can see it happen without touching a dead
  // object.
  QPointer<TPrint> print = new TPrint;
  int calls = 0;
  // Captured by reference, so changing it between the calls below gives each close a different
  // answer: first Hide, then None, then Free.
  TCloseAction wanted = TCloseAction::Hide;
  print->OnPrintClose = [&](TPrint* sender, TCloseAction& action) {
    EXPECT_EQ(sender, print.data());
    // The action arrives as Hide each time, whatever the handler answered at the previous close.
    EXPECT_EQ(action, TCloseAction::Hide);
    action = wanted;
    ++calls;
  };
  print->show();
  print->close();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(print->isVisible());
  // Runs any deletion already posted. Without this step a wrongly scheduled delete would go
  // unnoticed and the check below would prove nothing.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(print.isNull());

  print->show();
  wanted = TCloseAction::None;
  print->close();
  // None refuses the close. The handler was still called, so this attempt counts among the three
  // expected below.
  EXPECT_TRUE(print->isVisible());

  wanted = TCloseAction::Free;
  print->close();
  EXPECT_EQ(calls, 3);
  // Free only posts the deletion, and no event loop runs here to carry it out. Sending the event
  // by hand is what makes the pointer null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(print.isNull());
}

// ---------------------------------------------------------------------------
// Save as PDF

TEST_F(PrintPreview, SaveAsPdfWritesTheSamePagesAsTheDocumentsOwnOutput) {
  TPrint print;
  print.Title = "¦Leveranser uke 22¦Deliveries week 22¦¦";
  print.Document->OutputChannel = TAllBoxOutput::Pdf;
  std::string direct;
  // Fills direct with the full file name. FinishDoc then writes a PDF there, which serves as the
  // reference for the file saved from the toolbar.
  print.SetPdfFileName("TMP\\direct", direct);
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  print.show();

  const std::string saved = dir.file("DOC/saved.pdf");
  // The folder must exist before the dialog is asked to save into it.
  QDir().mkpath(QString::fromStdString(dir.file("DOC")));
  std::string proposed;
  AnswerFileDialog(saved, &proposed);
  Click(print, kToolSavePdf);
  // The proposal is the title in the current language, without a file extension.
  EXPECT_EQ(proposed, "Deliveries week 22");
  EXPECT_TRUE(print.SavedAsPdf);
  EXPECT_FALSE(print.Printed || print.Mailed);
  // Saving moves the document's output name to the chosen file, unlike mailing, which leaves that
  // name as it was.
  EXPECT_EQ(print.Document->OutputFileName.toStdString(), saved);
  // Fatal, because the loop below reads pages 1 to 3 of this file.
  ASSERT_EQ(PdfPages(saved), 3);
  EXPECT_EQ(PdfPages(direct), 3);
  for (int page = 1; page <= 3; ++page) {
    const std::string text = PdfText(saved, page);
    // The pages are compared by their text and not byte for byte.
    EXPECT_EQ(text, PdfText(direct, page));
    EXPECT_TRUE(Has(text, "Body of page " + std::to_string(page)));
    EXPECT_TRUE(Has(text, std::to_string(page) + " of 3"));
  }
  Keep(saved);
}

TEST_F(PrintPreview, SaveAsPdfProposesTheDocumentTitleWhenThereIsNoTitleAndCanBeCancelled) {
  TPrint print;
  print.Document->Title = "Dokumenttittel";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  const QString folder = QDir::currentPath();
  std::string proposed;
  WhenModal<QFileDialog>([&proposed](QFileDialog* d) {
    // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A native dialog
    // has no such child, so this needs the Qt one.
    proposed = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
    QDir::setCurrent(QDir::tempPath());  // what a dialog may do to the current folder
    d->reject();
  });
  Click(print, kToolSavePdf);
  EXPECT_EQ(proposed, "Dokumenttittel");
  EXPECT_FALSE(print.SavedAsPdf);
  // The current folder has to be restored after a cancelled dialog too, or relative paths would
  // point elsewhere from then on.
  EXPECT_EQ(QDir::currentPath(), folder);
}

// ---------------------------------------------------------------------------
// Warning and lock

TEST_F(PrintPreview, TheWarningIsAskedOnceBeforeTheFirstOutput) {
  TPrint print;
  print.Title = "Oppgjør";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());

  // No: nothing is saved, and the warning is not asked again.
  print.ToolWarning = "¦Oppgjøret er ikke godkjent¦The settlement is not approved¦¦";
  std::string shown;
  AnswerMessage(mrNo, &shown);
  Click(print, kToolSavePdf);
  EXPECT_EQ(shown, "The settlement is not approved");
  // The warning is asked once because its text is cleared when it is answered, even with No. To be
  // asked again, the caller has to set the text anew, as the next step does.
  EXPECT_TRUE(print.ToolWarning.empty());
  EXPECT_FALSE(print.SavedAsPdf);

  // Yes: the save follows; the next click saves without asking.
  print.ToolWarning = "¦Oppgjøret er ikke godkjent¦The settlement is not approved¦¦";
  // Emptied so that the text from the first round cannot satisfy the check below.
  shown.clear();
  AnswerMessage(mrYes, &shown);
  // One click opens the warning and then the file dialog, so both answers have to be in place
  // before it.
  AnswerFileDialog(dir.file("TMP/first.pdf"));
  Click(print, kToolSavePdf);
  EXPECT_EQ(shown, "The settlement is not approved");
  EXPECT_TRUE(print.SavedAsPdf);
  EXPECT_EQ(PdfPages(dir.file("TMP/first.pdf")), 3);

  // Only the file dialog is given an answer, so the save goes through only if no warning comes
  // first.
  AnswerFileDialog(dir.file("TMP/second.pdf"));
  Click(print, kToolSavePdf);
  EXPECT_EQ(PdfPages(dir.file("TMP/second.pdf")), 3);
}

TEST_F(PrintPreview, LockedToolsShowTheLockTextAndDoNothingElse) {
  // A working mail program is installed so that mail would go out if the lock did not hold; the
  // missing arguments file below then shows that it was never started.
  mail_.Install();
  TPrint print;
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  print.resize(520, 640);
  print.show();
  print.ToolsLocked = true;

  for (int tool : {kToolPrint, kToolMail, kToolSavePdf}) {
    std::string shown;
    AnswerMessage(mrOk, &shown);
    Click(print, tool);
    EXPECT_EQ(shown, "Function not available") << tool;
  }
  // With no text of the caller's, the lock puts its default into ToolWarning and leaves it there.
  // An ordinary warning is cleared once answered, but a lock has to answer every click.
  EXPECT_EQ(print.ToolWarning, "Function not available");
  EXPECT_FALSE(print.Printed || print.SavedAsPdf || print.Mailed);
  EXPECT_FALSE(dir.exists("mail-args.bin"));

  // A lock text of the caller's own; paging still works.
  print.ToolWarning = "¦Låst¦Locked until approved¦¦";
  std::string shown;
  AnswerMessage(mrOk, &shown);
  Click(print, kToolPrint);
  EXPECT_EQ(shown, "Locked until approved");
  Click(print, kToolNextPage);
  EXPECT_EQ(print.Display()->CurrentPageIndex(), 1);
}

TEST_F(PrintPreview, PrintingWithoutAPrinterSaysWhyOffersThePdfAndIsNotReportedAsPrinted) {
  // With a printer present the click would print for real, and the message this test waits for
  // would not appear.
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  TPrint print;
  print.Title = "¦Leveranser¦Deliveries¦¦";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  // The warning first (once), then why the printer cannot be reached, with
  // the PDF file offered (the preview is already shown); Cancel saves
  // nothing.
  print.ToolWarning = "¦Ikke godkjent¦Not approved¦¦";
  std::string warning, shown;
  // Both dialogs are message forms opened by one click, so the second answer is queued only when
  // the first form is being answered.
  AnswerTwoMessages(mrYes, &warning, mrCancel, &shown);
  Click(print, kToolPrint);
  EXPECT_EQ(warning, "Not approved");
  EXPECT_TRUE(Has(shown, "Could not print \"Deliveries\": ")) << shown;
  EXPECT_TRUE(Has(shown, "printer")) << shown;
  EXPECT_TRUE(Has(shown, "Do you want to save the printout as a PDF file?")) << shown;
  EXPECT_FALSE(print.Printed);
  EXPECT_FALSE(print.SavedAsPdf);

  // The next time straight to the question; its PDF choice writes the file.
  const std::string pdf = dir.file("Deliveries.pdf");
  shown.clear();
  // In this question mrNo is the button that saves the PDF, while mrCancel, used above, writes
  // nothing.
  AnswerMessage(mrNo, &shown);
  AnswerFileDialog(pdf);
  Click(print, kToolPrint);
  EXPECT_TRUE(Has(shown, "Could not print")) << shown;
  // Saving the PDF instead does not count as printing, so only SavedAsPdf changes.
  EXPECT_FALSE(print.Printed);
  EXPECT_TRUE(print.SavedAsPdf);
  EXPECT_EQ(PdfPages(pdf), 3);
}

// ---------------------------------------------------------------------------
// E-mail

TEST_F(PrintPreview, EmailWithOverrideSendsThePdfNamedAfterTheTitle) {
  mail_.Install();
  OverridePDFEmail = true;
  TPrint print;
  print.Title = "Rapport uke 22.PDF";
  // Differs from the title, so the name of the attachment shows which of the two was used.
  print.Document->Title = "Dokument";
  print.MailTo = "ola@example.no";
  print.MailBody = "Se vedlegg";
  print.Document->OutputFileName = "TMP\\previous.pdf";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  // Taken after FinishDoc and compared after the click: mailing writes a PDF of its own under
  // another name and must leave the document's output name unchanged.
  const QString output = print.Document->OutputFileName;
  Click(print, kToolMail);
  EXPECT_TRUE(print.Mailed);
  EXPECT_FALSE(print.Printed || print.SavedAsPdf);
  // No subject was given, so the title is used. The attachment takes the same title, and since it
  // already ends in .PDF no second extension is added.
  EXPECT_EQ(print.MailSubject, "Rapport uke 22.PDF");
  EXPECT_EQ(print.Document->OutputFileName, output);

  const std::vector<std::string> args = mail_.Arguments();
  // Fatal, since back() on an empty list below would be undefined.
  ASSERT_FALSE(args.empty());
  const std::string attachment = dir.file("TMP/Rapport uke 22.PDF");
  EXPECT_EQ(After(args, "--subject"), "Rapport uke 22.PDF");
  EXPECT_EQ(After(args, "--body"), "Se vedlegg");
  EXPECT_EQ(After(args, "--attach"), attachment);
  EXPECT_EQ(args.back(), "ola@example.no");
  EXPECT_EQ(After(args, "--cc"), "");
  EXPECT_EQ(PdfPages(attachment), 3);
  EXPECT_TRUE(Has(PdfText(attachment, 2), "Body of page 2"));
  EXPECT_TRUE(PlainUiBridge().Messages.empty());
}

TEST_F(PrintPreview, EmailWithoutOverrideNamesThePdfAfterTheDocumentTitle) {
  mail_.Install();
  TPrint print;
  print.Title = "¦Rapport¦Report¦¦";
  print.Document->Title = "Dokument 7";
  // Two addresses in one string, split at the semicolon with the space dropped. They must arrive
  // as two separate arguments at the end of the command line.
  print.MailTo = "kari@example.no; ola@example.no";
  print.MailSubject = "Emne";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  Click(print, kToolMail);
  EXPECT_TRUE(print.Mailed);
  const std::vector<std::string> args = mail_.Arguments();
  EXPECT_EQ(After(args, "--subject"), "Emne");
  EXPECT_EQ(After(args, "--attach"), dir.file("TMP/Dokument 7.pdf"));
  // Keeps size() - 2 from wrapping round, as size() is unsigned.
  ASSERT_GE(args.size(), 2u);
  EXPECT_EQ(args[args.size() - 2], "kari@example.no");
  EXPECT_EQ(args.back(), "ola@example.no");

  // Neither title: "File.pdf".
  TPrint untitled;
  MakePages(untitled);
  ASSERT_TRUE(untitled.FinishDoc());
  Click(untitled, kToolMail);
  EXPECT_EQ(After(mail_.Arguments(), "--attach"), dir.file("TMP/File.pdf"));
}

TEST_F(PrintPreview, AMailProgramThatFailsLeavesTheDocumentUnmailed) {
  // The fake program ends with code 3. Mailed may be set only when the program reports success,
  // and the user must get a message.
  mail_.Install(3);
  TPrint print;
  print.Title = "Rapport";
  print.MailTo = "ola@example.no";
  MakePages(print);
  ASSERT_TRUE(print.FinishDoc());
  Click(print, kToolMail);
  EXPECT_FALSE(print.Mailed);
  EXPECT_FALSE(PlainUiBridge().Messages.empty());
}

// The mail button on a workstation where no mail program takes the mail:
// the desktop's mail hand-over finds none set up (it says so on its error
// output and ends with 3, as xdg-email does), the desktop cannot start its
// mail program (4), or there is no hand-over program at all (PATH without
// it). The user is told in the current language that no mail program could
// be started, what was tried, and that the PDF is kept; the program's own
// output is not shown.
TEST_F(PrintPreview, NoMailProgramIsToldInTheCurrentLanguageWithWhatWasTried) {
  QTemporaryDir emptyPath;
  const char* path = std::getenv("PATH");
  // Copied into a string because the pointer from getenv may no longer be valid after setenv.
  const std::string oldPath = path ? path : "";
  struct Case {
    const char* what;
    int exitCode;  // -1: no hand-over program on PATH
    std::uint16_t lan;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"nothing set up", 3, 2,
       {"No mail program could be started: the desktop has no mail program set up for e-mail.",
        "The mail was not sent; the attachments are kept."}},
      {"the desktop failed to start it", 4, 2,
       {"No mail program could be started: the desktop could not start its mail program."}},
      {"nynorsk", 3, 3,
       {"Kunne ikkje starte noko e-postprogram: skrivebordet har ikkje noko e-postprogram sett "
        "opp for e-post.",
        "E-posten er ikkje sendt; vedlegga er tekne vare på."}},
      {"no hand-over program", -1, 1,
       {"Kunne ikke starte noe e-postprogram: programmet som gir e-posten videre til "
        "e-postprogrammet, finnes ikke på denne maskinen.",
        "Prøvd: xdg-email"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentLan = c.lan;
    // Cleared for each case, as exactly one message per case is expected below.
    PlainUiBridge().Messages.clear();
    std::string program;
    if (c.exitCode >= 0) {
      // The script writes a technical line to its error output, so the test can show that this
      // line does not reach the user. The returned path is kept because the message must name the
      // program that was tried.
      program = mail_.Install(
          c.exitCode, "echo \"xdg-email: no method available for opening 'mailto:ola@example.no?subject=Rapport'\" >&2");
    } else {
      SetMailProgram("");
      // PATH points at an empty folder, so the lookup finds no hand-over program even on a machine
      // that has one.
      setenv("PATH", emptyPath.path().toLocal8Bit().constData(), 1);
    }
    TPrint print;
    print.Title = "Rapport";
    print.MailTo = "ola@example.no";
    MakePages(print);
    ASSERT_TRUE(print.FinishDoc());
    Click(print, kToolMail);
    // Put back before the fatal assertions below, which could otherwise end the test with PATH
    // still pointing at the empty folder.
    setenv("PATH", oldPath.c_str(), 1);

    EXPECT_FALSE(print.Mailed);
    ASSERT_EQ(PlainUiBridge().Messages.size(), 1u);
    const std::string shown = PlainUiBridge().Messages[0].text;
    for (const std::string& part : c.said) EXPECT_NE(shown.find(part), std::string::npos) << shown;
    if (!program.empty()) {
      EXPECT_NE(shown.find(program), std::string::npos) << "what was tried: " << shown;
    }
    EXPECT_EQ(shown.find("no method available"), std::string::npos) << "no raw output: " << shown;
    EXPECT_EQ(shown.find("MAPI"), std::string::npos) << shown;
    // The kept attachment is named last.
    const std::size_t last = shown.rfind('\n');
    ASSERT_NE(last, std::string::npos) << shown;
    // The path is whatever follows the last line break. With a start position of 0, rfind in the
    // next line can match only at the beginning, so it tests for a prefix.
    const std::string pdf = shown.substr(last + 1);
    EXPECT_EQ(pdf.rfind(dir.file("TMP/Rapport"), 0), 0u) << shown;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf))) << "the PDF is kept: " << pdf;
  }
}

// ---------------------------------------------------------------------------
// Label layouts

TEST_F(PrintPreview, LabelLayoutsComeFromTheFileWithDefaultsForWhatIsMissing) {
  {
    TPrint print;
    LabelLayout l;
    // There is no layout file yet, so layout 0 is made from the defaults.
    ASSERT_TRUE(print.GetLabelSetup(0, l));
    EXPECT_EQ(print.LabelSetups.size(), 1u);
    EXPECT_EQ(l.Desc, "Label0");
    EXPECT_EQ(l.Width, 84);
    EXPECT_EQ(l.Height, 34);
    EXPECT_EQ(l.XOffset, 2);
    EXPECT_EQ(l.YOffset, 1);
    EXPECT_EQ(l.FontSize, 9);
    EXPECT_FALSE(l.Rotate);
    EXPECT_EQ(l.PrinterIdx, -1);
  }
  // Stored in code page 1252 with decimal commas. Layout 1 has only a width, so its other values
  // must come from the defaults.
  dir.write("CONFIG/LabelSetup.cfg", Utf8ToCp1252("[MAIN]\r\nNoOfLabels=2\r\n\r\n[LABEL0]\r\nDesc=Adresse på pall\r\n"
                                                  "Width=100,5\r\nHeight=50\r\nXOffset=3\r\nYOffset=1,5\r\n"
                                                  "FontSize=14\r\nRotate=0\r\nPrinterIdx=2\r\n\r\n"
                                                  "[LABEL1]\r\nWidth=60\r\n\r\n[OTHER]\r\nKeep=me\r\n"));
  TPrint print;
  LabelLayout l;
  // Asking for number 5 grows the list to six entries, 0 to 5: two from the file and four added
  // from the defaults.
  ASSERT_TRUE(print.GetLabelSetup(5, l));
  ASSERT_EQ(print.LabelSetups.size(), 6u);
  // A reference into the list, valid only while the list does not grow. The layouts read until
  // then stay within the six that exist.
  const LabelLayout& first = print.LabelSetups[0];
  EXPECT_EQ(first.Desc, "Adresse på pall");
  EXPECT_DOUBLE_EQ(first.Width, 100.5);
  EXPECT_DOUBLE_EQ(first.YOffset, 1.5);
  EXPECT_EQ(first.FontSize, 14);
  EXPECT_FALSE(first.Rotate);
  EXPECT_EQ(first.PrinterIdx, 2);
  EXPECT_EQ(print.LabelPrinterIndex(0), 2);
  // A key the file lacks and a layout past the file's end take one and the
  // same default: the small crate label, and for layout 2 the big label.
  const LabelLayout& second = print.LabelSetups[1];
  EXPECT_EQ(second.Desc, "Label1");
  EXPECT_DOUBLE_EQ(second.Width, 60);
  EXPECT_DOUBLE_EQ(second.Height, 34);
  EXPECT_EQ(second.FontSize, 9);
  EXPECT_FALSE(second.Rotate);
  struct Added {
    int n;
    double width, height;
    int fontSize;
  };
  for (const Added a : {Added{2, 100, 180, 12}, Added{3, 84, 34, 9}, Added{5, 84, 34, 9}}) {
    const LabelLayout& added = print.LabelSetups[a.n];
    EXPECT_EQ(added.Desc, "Label" + std::to_string(a.n));
    EXPECT_DOUBLE_EQ(added.Width, a.width) << a.n;
    EXPECT_DOUBLE_EQ(added.Height, a.height) << a.n;
    EXPECT_DOUBLE_EQ(added.XOffset, 2) << a.n;
    EXPECT_DOUBLE_EQ(added.YOffset, 1) << a.n;
    EXPECT_EQ(added.FontSize, a.fontSize) << a.n;
    EXPECT_FALSE(added.Rotate) << a.n;
    EXPECT_EQ(added.PrinterIdx, -1);
  }

  // Saved and read again; other sections stay in the file.
  LabelLayout pallet{"Palleetikett med en svært lang beskrivelse som kuttes", 110, 185, 2, 1, 12, false, -1};
  // The last argument asks for the layout to be written to the file. The call also makes layout 3
  // the current one.
  print.SetLabelSetup(3, pallet, true);
  EXPECT_EQ(print.CurrentLabelSetup, 3);
  TPrint again;
  ASSERT_TRUE(again.GetLabelSetup(3, l));
  // The layouts that were only added from defaults were written as well, so a new TPrint finds six
  // where the first file had two.
  EXPECT_EQ(again.LabelSetups.size(), 6u);
  // The description comes back cut to 40.
  EXPECT_EQ(l.Desc, Utf8Left(pallet.Desc, 40));
  EXPECT_DOUBLE_EQ(l.Width, 110);
  EXPECT_DOUBLE_EQ(l.Height, 185);
  EXPECT_FALSE(l.Rotate);
  EXPECT_DOUBLE_EQ(again.LabelSetups[0].Width, 100.5);
  const std::string file = Cp1252ToUtf8(dir.read("CONFIG/LabelSetup.cfg"));
  EXPECT_TRUE(Has(file, "[OTHER]\r\nKeep=me\r\n"));
  EXPECT_TRUE(Has(file, "NoOfLabels=6\r\n"));

  // Sections without keys read as the layouts a file lacks.
  dir.write("CONFIG/LabelSetup.cfg", "[MAIN]\r\nNoOfLabels=3\r\n");
  TPrint read;
  for (int n = 0; n <= 2; ++n) {
    // Layouts 0 to 2 cover both kinds of default, since number 2 has the big label.
    LabelLayout fromFile, grown = DefaultLabelLayout(n);
    ASSERT_TRUE(read.GetLabelSetup(n, fromFile));
    EXPECT_EQ(fromFile.Desc, grown.Desc);
    EXPECT_DOUBLE_EQ(fromFile.Height, grown.Height) << n;
    EXPECT_DOUBLE_EQ(fromFile.Width, grown.Width) << n;
    EXPECT_EQ(fromFile.FontSize, grown.FontSize) << n;
    EXPECT_EQ(fromFile.Rotate, grown.Rotate) << n;
  }
}

TEST_F(PrintPreview, LayoutNumbersOutsideTheRangeAreRefused) {
  TPrint print;
  LabelLayout l;
  // Numbers 0 to 100 are accepted. 101 and -1 lie just outside, and 100 is tried at the end,
  // giving 101 layouts.
  for (int nr : {101, -1}) {
    std::string shown;
    AnswerMessage(mrOk, &shown);
    EXPECT_FALSE(print.GetLabelSetup(nr, l));
    EXPECT_EQ(shown, "LabelSetupNr: invalid " + std::to_string(nr));
  }
  // Each refused call shows a message of its own, so each needs a queued answer.
  AnswerMessage(mrOk);
  EXPECT_FALSE(print.UseLabelSetup(101, -1));
  AnswerMessage(mrOk);
  EXPECT_EQ(print.LabelPrinterIndex(200), -1);
  AnswerMessage(mrOk);
  print.SetLabelSetup(101, l, true);
  EXPECT_FALSE(dir.exists("CONFIG/LabelSetup.cfg"));
  ASSERT_TRUE(print.GetLabelSetup(100, l));
  EXPECT_EQ(print.LabelSetups.size(), 101u);
}

TEST_F(PrintPreview, ALabelLayoutMakesTheLabelPageAndA4ComesBack) {
  TPrint print;
  print.SetLabelSetup(0, LabelLayout{"Adresse", 84, 34, 2, 1, 12, false, -1}, false);
  print.SetLabelSetup(1, LabelLayout{"Adresse rotert", 84, 34, 2, 1, 12, true, -1}, false);
  ASSERT_TRUE(print.UseLabelSetup(0, -1));
  EXPECT_EQ(print.CurrentLabelSetup, 0);
  // The page is the label plus its offsets, in tenths of a millimetre: 84 + 2 = 86 mm gives 860,
  // and 34 + 1 = 35 mm gives 350.
  EXPECT_EQ(print.Document->PageWidth(), 860);
  EXPECT_EQ(print.Document->PageHeight(), 350);
  EXPECT_EQ(print.LeftMargin, 0);
  EXPECT_EQ(print.TopMargin, 0);

  // A label page goes to PDF at its own size.
  std::string pdf;
  print.SetPdfFileName("TMP\\label", pdf);
  print.Document->OutputChannel = TAllBoxOutput::Pdf;
  ASSERT_TRUE(print.StartDoc());
  print.SetFontSize(12);
  print.PrintAt("Ola Nordmann", 0, 3, 3, 0);
  ASSERT_TRUE(print.FinishDoc());
  const auto [w, h] = PdfPageSizeMm(pdf);
  EXPECT_NEAR(w, 86, 0.3);
  EXPECT_NEAR(h, 35, 0.3);
  EXPECT_TRUE(Has(PdfText(pdf), "Ola Nordmann"));

  ASSERT_TRUE(print.UseLabelSetup(1, -1));
  // Rotation swaps the sides: the same 86 by 35 mm label is now 350 wide and 860 high.
  EXPECT_EQ(print.Document->Orientation(), TAllBoxOrientation::Landscape);
  EXPECT_EQ(print.Document->PageWidth(), 350);
  EXPECT_EQ(print.Document->PageHeight(), 860);

  // A printer the workstation does not have is refused, and kept in the
  // layout for a workstation that has it.
  const int missing = static_cast<int>(TAllBox::PrinterNames().size()) + 5;
  // The index lies past the last printer, so the call returns false. The layout keeps it in
  // memory, but nothing is written to the file even though saving was asked for.
  EXPECT_FALSE(print.UseLabelSetupAndSave(0, missing, true));
  EXPECT_EQ(print.LabelPrinterIndex(0), missing);
  EXPECT_FALSE(dir.exists("CONFIG/LabelSetup.cfg"));

  // Undoes what the label layouts changed: paper, orientation, printer choice and the margins that
  // were set to 0.
  print.UseDefaultPrinterA4();
  EXPECT_EQ(print.Document->PaperName(), "A4");
  EXPECT_EQ(print.Document->Orientation(), TAllBoxOrientation::Portrait);
  EXPECT_EQ(print.Document->PrinterIndex, -1);
  EXPECT_EQ(SystemPrinterIndex(), -1);
  EXPECT_EQ(print.TopMargin, 5);
  EXPECT_EQ(print.BottomMargin, 5);
  EXPECT_EQ(print.LeftMargin, 6);
  EXPECT_EQ(print.RightMargin, 6);
}

// ---------------------------------------------------------------------------
// PDF file names

TEST_F(PrintPreview, SetPdfFileNameMakesASafeFullName) {
  // The cases show the naming rules. A bare name goes to TMP, and a drive letter is dropped so the
  // path lands below the work folder. Characters such as * and ? become _, while Å and ø become A
  // and o. An empty name becomes File, and .pdf is added unless the name already ends in it, in
  // either case.
  const struct {
    std::string given;
    std::string file;  // below the working folder
  } cases[] = {
      {"", "TMP/File.pdf"},
      {"Rapport", "TMP/Rapport.pdf"},
      {"TMP\\Faktura*12?.PDF", "TMP/Faktura_12_.PDF"},
      {"DOC\\Årsoppgjør 2024", "DOC/Arsoppgjor 2024.pdf"},
      {"C:\\Rapporter\\liste.pdf", "Rapporter/liste.pdf"},
      {"DOC\\", "DOC/File.pdf"},
  };
  TPrint print;
  for (const auto& c : cases) {
    std::string full;
    print.SetPdfFileName(c.given, full);
    EXPECT_EQ(full, dir.file(c.file)) << c.given;
    EXPECT_EQ(print.Document->OutputFileName.toStdString(), full) << c.given;
  }
  // A local path stays where it points.
  std::string full;
  print.SetPdfFileName(dir.path() + "/out/Liste", full);
  EXPECT_EQ(full, dir.path() + "/out/Liste.pdf");
}

// ---------------------------------------------------------------------------
// Forms and lists

TEST_F(PrintPreview, FindLabelForTakesALabelCloseToTheLeftAndWithinTheControl) {
  TPrint print;
  QWidget panel;
  auto* near = new QLabel("Kunde", &panel);
  // The label spans x 8 to 68 and y 12 to 28. The edit starts at x 80 and covers y 8 to 32, so the
  // gap is 12 pixels and the label lies within the edit's height.
  near->setGeometry(8, 12, 60, 16);
  auto* edit = new TMyEdit(&panel);
  edit->setGeometry(80, 8, 120, 24);
  auto* far = new QLabel("Sted", &panel);
  far->setGeometry(8, 44, 60, 16);
  auto* distant = new TMyEdit(&panel);
  distant->setGeometry(150, 40, 120, 24);  // 142 pixels right of its label
  auto* tall = new QLabel("Høy", &panel);
  // Covers y 74 to 104 while its edit ends at 96, so the label reaches 8 pixels too far down.
  tall->setGeometry(8, 74, 60, 30);
  auto* low = new TMyEdit(&panel);
  low->setGeometry(80, 72, 120, 24);  // the label reaches below the edit

  QLabel* found = nullptr;
  EXPECT_TRUE(print.FindLabelFor(&panel, edit, found));
  EXPECT_EQ(found, near);
  EXPECT_FALSE(print.FindLabelFor(&panel, distant, found));
  // found still held the label from the first call, so null here shows that a failed search resets
  // it.
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(print.FindLabelFor(&panel, low, found));
}

TEST_F(PrintPreview, PrintFormListPrintsTheFilterFieldsAndTheList) {
  QWidget panel;
  panel.resize(600, 140);
  auto add = [&panel](QWidget* w, int x, int y, int width, int height) {
    w->setParent(&panel);
    w->setGeometry(x, y, width, height);
    return w;
  };
  add(new QLabel("&Kunde"), 8, 12, 60, 16);
  auto* customer = static_cast<TMyEdit*>(add(new TMyEdit, 80, 8, 160, 24));
  customer->setText("Ola Brimnes");
  add(new QLabel("Sortering"), 8, 44, 60, 16);
  auto* sort = static_cast<QComboBox*>(add(new QComboBox, 80, 40, 160, 24));
  sort->addItems({"Klasse 1", "Klasse 2"});
  add(new QLabel("Fra dato"), 8, 76, 60, 16);
  auto* from = static_cast<QDateEdit*>(add(new QDateEdit(QDate(2024, 5, 15)), 80, 72, 160, 24));
  auto* active = static_cast<QCheckBox*>(add(new QCheckBox("Bare &aktive"), 300, 8, 160, 24));
  active->setChecked(true);
  auto* all = static_cast<QRadioButton*>(add(new QRadioButton("Alle"), 300, 40, 160, 24));
  auto* hidden = static_cast<TMyEdit*>(add(new TMyEdit, 80, 104, 160, 24));
  hidden->setText("Intern verdi");
  // This field has a text but no label beside it, and its tag is set to a value of its own. Its
  // text must not reach the paper.
  hidden->SetTag(11099);
  auto* note = static_cast<QLabel*>(add(new QLabel("Utvalg: juni"), 300, 80, 160, 16));
  // This label has no field to its right. Its text is still expected on paper, in the second
  // column below the buttons.
  note->setObjectName("LPrintUtvalg");
  QFont bold = note->font();
  bold.setBold(true);
  note->setFont(bold);
  // Tab order: date first, then customer, then sort.
  QWidget::setTabOrder(from, customer);
  QWidget::setTabOrder(customer, sort);
  QWidget::setTabOrder(sort, active);
  QWidget::setTabOrder(active, all);

  TStrFpList list;
  // Headings are separated by CR LF, while the cells of a line are separated by CR alone. Each
  // line below has three cells for the three columns.
  ASSERT_TRUE(list.SetHeader("AS0508Nummer\r\nAS1030Navn\r\nJS0510Kilo"));
  list.AddLine("M001\rPer Hansen\r1 250,0", 1);
  list.AddLine("M002\rKari Holm\r830,5", 2);

  TPrint print;
  print.Document->OutputChannel = TAllBoxOutput::Pdf;
  std::string pdf;
  print.SetPdfFileName("TMP\\formlist", pdf);
  ASSERT_TRUE(print.StartDoc());
  // Called between StartDoc and FinishDoc, as it prints into the document already open. It also
  // sets Title to the text as given, with all its languages.
  print.PrintFormList(list, "¦Kundeliste¦Customer list¦¦", false, &panel);
  EXPECT_EQ(print.Title, "¦Kundeliste¦Customer list¦¦");
  ASSERT_TRUE(print.FinishDoc());
  Keep(pdf);

  const std::string text = PdfText(pdf);
  for (const char* part : {"Customer list", "Kunde", ": Ola Brimnes", "Sortering", ": Klasse 1", ": 15.05.2024",
                           "Bare aktive", "Alle", "Utvalg: juni", "M001", "Kari Holm", "830,5"})
    EXPECT_TRUE(Has(text, part)) << part;
  EXPECT_FALSE(Has(text, "Intern verdi"));

  const auto words = PdfWords(pdf, 1);
  const Word* date = FindWord(words, "15.05.2024");
  const Word* name = FindWord(words, "Brimnes");
  const Word* klasse = FindWord(words, "Klasse");
  const Word* check = FindWord(words, "aktive");
  const Word* utvalg = FindWord(words, "Utvalg:");
  const Word* table = FindWord(words, "M001");
  // The positions are read through these pointers below, so a word that was not found must stop
  // the test here.
  ASSERT_TRUE(date && name && klasse && check && utvalg && table);
  // Y grows down the page, so a smaller y1 is printed higher up.
  EXPECT_LT(date->y1, name->y1);  // in tab order
  EXPECT_LT(name->y1, klasse->y1);
  EXPECT_NEAR(check->y1, date->y1, 1.5);  // the second column starts at the same Y
  // "aktive" is the second word of its caption, so it stands somewhere to the right of the
  // column's start at left margin + 100. "Utvalg:" is the first word of its text and is therefore
  // checked against that start itself.
  EXPECT_GT(check->x1, print.LeftMargin + 100);
  EXPECT_GT(utvalg->y1, check->y1);
  EXPECT_NEAR(utvalg->x1, print.LeftMargin + 100, 0.5);
  EXPECT_GT(table->y1, klasse->y2);  // the list below the fields
}
