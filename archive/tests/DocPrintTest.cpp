// Printing documents' files through a recording "lp" placed first on PATH:
// it keeps its arguments and a copy of the file it was given, and fails when
// asked to.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QPointer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/DocOversikt.h"
#include "archive/DocPrint.h"
#include "archive/tests/DocLocalFixture.h"
#include "testsupport/MessageDialogs.h"
#include "archive/tests/DocFormsFixture.h"
#include "testsupport/PdfTools.h"
#include "ui/grid/MyView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that is missing gives an empty string, so a comparison fails
// instead of throwing.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A recording "lp" first on PATH while it lives: its arguments one per line
// into args.txt, the last argument's bytes into printed.bin; it exits 1
// with a message when the file "fail" exists.
class RecordingLp {
 public:
  RecordingLp() {
    // The process number keeps test programs running at the same time from sharing a script and
    // its records.
    dir_ = fs::temp_directory_path() / ("brim-lp-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path script = dir_ / "lp";
    // The arguments and the copy are written before the script looks for the fail file, so a
    // failing run is recorded too. args.txt is overwritten on each run, while all.txt grows by one
    // line. The temporary stream closes the file at the end of the statement, before it can be
    // run.
    std::ofstream(script) << "#!/bin/sh\n"
                             "d='" << dir_.string() << "'\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.txt\"\n"
                             "for a in \"$@\"; do last=\"$a\"; done\n"
                             "cat -- \"$last\" > \"$d/printed.bin\"\n"
                             "echo \"$last\" >> \"$d/all.txt\"\n"
                             "if [ -e \"$d/fail\" ]; then echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
                             "echo 'request id is X-1 (1 file(s))'\n";
    ::chmod(script.c_str(), 0755);
    // getenv gives null when PATH is not set, and a std::string must not be built from null.
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    // Put in front, so this lp is found before an installed one. The old folders stay behind it
    // because the script itself needs cat.
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  // PATH is put back before the folder goes, so it does not name a folder that is no longer there.
  ~RecordingLp() {
    setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  // The arguments of the last run.
  std::vector<std::string> Args() const { return Lines(dir_ / "args.txt"); }
  // The file of every run, in order.
  std::vector<std::string> Printed() const { return Lines(dir_ / "all.txt"); }
  const fs::path& Dir() const { return dir_; }
  const std::string& OldPath() const { return oldPath_; }

 private:
  // A missing file gives an empty list, which is how the tests see that lp never ran. An argument
  // containing a line break would come back as two.
  static std::vector<std::string> Lines(const fs::path& File) {
    std::vector<std::string> lines;
    std::ifstream in(File);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  fs::path dir_;
  std::string oldPath_;
};

class DocPrint : public archivetest::DocLocalTest {
 protected:
  std::vector<std::string> Args() const { return lp_.Args(); }

  // Declared before dir_, which refers to a path inside it: members are made in the order they are
  // declared. Making it also puts the recording lp on PATH for the whole test.
  RecordingLp lp_;
  const fs::path& dir_ = lp_.Dir();
};

TEST_F(DocPrint, EachFileGoesToLpAsOneArgument) {
  struct Case {
    std::string file;
    std::string printer;
    std::vector<std::string> options;
  };
  // Quotes, a command substitution, a semicolon and a leading hyphen would all change the command
  // if it were put together as shell text. An empty printer name gives no -d option at all, so lp
  // uses its default printer.
  const Case cases[] = {
      {"plain.pdf", "", {}},
      {"two words 'single' \"double\" $(touch x);.pdf", "", {}},
      {"-d evil.pdf", "Office Laser", {"-d", "Office Laser"}},
      {"label.txt", "lab; rm -rf /", {"-d", "lab; rm -rf /"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " on \"" + c.printer + "\"");
    // The contents include the file name, so a printed.bin left over from the case before cannot
    // match.
    const std::string bytes = "%PDF-1.4 " + c.file;
    folder.write("DOC/" + c.file, bytes);
    const std::string path = folder.file("DOC/" + c.file);
    std::string message;
    ASSERT_TRUE(PrintDocumentFile(path, c.printer, message)) << message;
    EXPECT_TRUE(message.empty());
    std::vector<std::string> expected = c.options;
    // lp takes everything after -- as a file name, even if it starts with a hyphen. The fourth
    // case thus gives four arguments: -d, the whole odd printer name, -- and the path.
    expected.push_back("--");
    expected.push_back(path);
    EXPECT_EQ(Args(), expected);
    EXPECT_EQ(Slurp(dir_ / "printed.bin"), bytes);
  }
  // Nothing the names held was run.
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
  // A shell that ran "touch x" would leave x in its working folder, so both the test's own folder
  // and DOC/ are looked at.
  EXPECT_FALSE(fs::exists(folder.file("DOC") + "/x"));
}

TEST_F(DocPrint, FailuresAreReportedAsFailures) {
  folder.write("DOC/a.pdf", "%PDF");
  const std::string path = folder.file("DOC/a.pdf");
  // With this file present the script writes its complaint to standard error and ends with 1.
  std::ofstream(dir_ / "fail") << "1";
  std::string message;
  EXPECT_FALSE(PrintDocumentFile(path, "Gone", message));
  // The message holds the path and then what lp wrote, without the line break that echo puts at
  // its end.
  EXPECT_EQ(message, "Printing failed: " + path + ": lp: The printer or class does not exist.");

  // No lp at all.
  fs::remove(dir_ / "lp");
  // PATH is cut down to the folder that has just lost its lp. With the old folders still on it, an
  // installed lp could be found and the file really printed.
  setenv("PATH", dir_.string().c_str(), 1);
  EXPECT_FALSE(PrintDocumentFile(path, "", message));
  setenv("PATH", (dir_.string() + ":" + lp_.OldPath()).c_str(), 1);
  EXPECT_EQ(message, "Printing failed: " + path + ": the print command lp was not found");
}

TEST_F(DocPrint, DialogPrintsTheTickedFilesAndSkipsMissingOnes) {
  folder.write("DOC/first doc.pdf", "first");
  folder.write("DOC/empty.pdf", "");
  folder.write("DOC/third 'q'.pdf", "third");
  std::vector<std::int32_t> asked;
  // Each entry is the title shown in the list and the document's record number. The dialog gets
  // file names only later, through LocalFileOf.
  TDlgPrintDocuments dlg(nullptr, "DOC\\",
                         {{"First", 11}, {"Empty", 12}, {"Gone", 13}, {"Hostile", 14},
                          {"Third", 15}});
  // Notes which records are asked for, so the test can see that documents without a tick are not
  // even looked up.
  dlg.LocalFileOf = [&](std::int32_t fp) -> std::string {
    asked.push_back(fp);
    switch (fp) {
      case 11: return "first doc.pdf";
      case 12: return "empty.pdf";
      case 13: return "gone.pdf";
      case 14: return "../../third 'q'.pdf";  // cut to its plain name inside DOC/
      default: return "third 'q'.pdf";
    }
  };
  ASSERT_EQ(dlg.CheckListBox->count(), 5);
  EXPECT_EQ(dlg.LFileCount->text().toStdString(), "5 files");
  // All five start out ticked, as the label "5 files" shows. Unticking them one by one must also
  // bring the label down to its text for none.
  for (int i = 0; i < 5; ++i) dlg.CheckListBox->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(dlg.LFileCount->text().toStdString(), " no files selected");
  // PrintTicked returns how many files were printed. With no ticks it asks for no names and does
  // not start lp.
  EXPECT_EQ(dlg.PrintTicked(), 0);
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(fs::exists(dir_ / "args.txt"));

  dlg.CheckListBox->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(dlg.LFileCount->text().toStdString(), "1 file");
  // Ticks items 1 to 3, so the fifth stays out and record 15 must not turn up in asked.
  for (int i = 1; i < 4; ++i) dlg.CheckListBox->item(i)->setCheckState(Qt::Checked);
  dlg.PrinterCombo->addItem("Office Laser");
  // The new printer is the last entry, whatever printers of the machine the combo already holds.
  dlg.PrinterCombo->setCurrentIndex(dlg.PrinterCombo->count() - 1);
  // First, Empty (skipped), Gone (skipped), Hostile (its plain name).
  EXPECT_EQ(dlg.PrintTicked(), 2);
  // The skipped documents are asked for too, since an empty or missing file shows only once its
  // name is known. Of the four, two are printed.
  EXPECT_EQ(asked, (std::vector<std::int32_t>{11, 12, 13, 14}));
  // args.txt holds the last run only, which is Hostile's: its name "../../third 'q'.pdf" has
  // become "third 'q'.pdf" inside DOC/.
  EXPECT_EQ(Args(), (std::vector<std::string>{"-d", "Office Laser", "--",
                                              folder.file("DOC/third 'q'.pdf")}));
  EXPECT_EQ(Slurp(dir_ / "printed.bin"), "third");

  // A failing lp is reported, not counted.
  std::ofstream(dir_ / "fail") << "1";
  testsupport::MessageAnswerer boxes;
  std::vector<std::string>& texts = boxes.texts;
  // The same four ticks still stand. First and Hostile now fail, so none counts as printed, and
  // both failures come in a single message box.
  EXPECT_EQ(dlg.PrintTicked(), 0);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Printing failed: " + folder.file("DOC/first doc.pdf")),
            std::string::npos)
      << texts[0];
  EXPECT_NE(texts[0].find("third 'q'.pdf: lp: The printer or class does not exist."),
            std::string::npos)
      << texts[0];
}

// ---------------------------------------------------------------------------
// The print dialog of the document overviews

class DocPrintForm : public docforms::DocFormsTest {
 protected:
  // The overview of every document holding the documents written.
  TDocOversikt* Overview() {
    auto* form = new TDocOversikt(nullptr, &doc_, DocView::OverviewType, 1, 0, 0, 0, "");
    form->show();
    QApplication::processEvents();
    return form;
  }
  // Opens the print form for the overview as it is now, with its current selection. The cast gives
  // null if the form is of another kind, which the first test checks before using it.
  TPrintFormDocs* Dialog(TDocOversikt* Form) {
    auto* dialog = dynamic_cast<TPrintFormDocs*>(ShowDocumentsPrintForm(Form, true));
    QApplication::processEvents();
    return dialog;
  }
  // As a member it is on PATH before any dialog is opened, so no test here can reach a real
  // printer.
  RecordingLp lp_;
};

TEST_F(DocPrintForm, TheFullPrintDisablesPreviewAndPrintToFile) {
  WriteDoc("Alfa", "a.pdf", "s-a");
  WriteDoc("Beta", "b.pdf", "s-b");
  QPointer<TDocOversikt> form = Overview();
  QPointer<TPrintFormDocs> dialog = Dialog(form);
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->RFullPrt->text().toStdString(), "Documents");
  struct Step {
    TMyRadio* radio;
    bool enabled;
  };
  // The choices alternate so that the two buttons are seen going off, on, off and on again. The
  // first step clicks a radio that is already chosen, which must leave them off.
  const Step steps[] = {{dialog->RFullPrt, false},
                        {dialog->RViewTallPrt, true},
                        {dialog->RFullPrt, false},
                        {dialog->RViewWidePrt, true}};
  dialog->RFullPrt->click();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.radio->objectName().toStdString());
    s.radio->click();
    EXPECT_EQ(dialog->PreviewBtn->isEnabled(), s.enabled);
    EXPECT_EQ(dialog->BtnToFile->isEnabled(), s.enabled);
  }
  // One selected line: the choice reads "Document".
  form->View->SelectLine(0);
  QPointer<TPrintFormDocs> one = Dialog(form);
  // The wording follows the selection at the time the print form is opened: plural without one,
  // singular for one line.
  EXPECT_EQ(one->RFullPrt->text().toStdString(), "Document");
  // Shown with the full print chosen: preview and file are off from the start.
  EXPECT_TRUE(one->RFullPrt->isChecked());
  EXPECT_FALSE(one->PreviewBtn->isEnabled());
  EXPECT_FALSE(one->BtnToFile->isEnabled());
}

TEST_F(DocPrintForm, FullPrintOffersTheSelectedOrAllDocumentsAndPrintsThroughLp) {
  work_.write("DOC/a.pdf", "%PDF alfa");
  work_.write("DOC/b.pdf", "%PDF beta");
  const std::int32_t a = WriteDoc("Alfa", "a.pdf", "s-a");
  const std::int32_t b = WriteDoc("Beta", "b.pdf", "s-b");
  // Its local name points to a file that does not exist in DOC/. It is therefore listed and ticked
  // but not printed.
  WriteDoc("Gamma", "ikke-lokal.pdf", "s-c");  // no copy: skipped
  QPointer<TDocOversikt> form = Overview();
  ASSERT_EQ(form->View->LineCount(), 3);

  // No selection: every document, all ticked.
  QPointer<TPrintFormDocs> dialog = Dialog(form);
  // Well inside the screen, so that the documents dialog is not moved back
  // onto it.
  dialog->move(100, 100);
  dialog->RFullPrt->click();
  // With the full print chosen, this button prints nothing itself: it opens the list of documents,
  // and PrintTicked there does the printing.
  dialog->PrintBtn->click();
  QPointer<TDlgPrintDocuments> docs = dialog->DocumentsDialog();
  ASSERT_FALSE(docs.isNull());
  EXPECT_TRUE(docs->isVisible());
  // 50 right and 100 down (within the frame the platform adds).
  EXPECT_NEAR(docs->x() - dialog->x(), TPrintFormDocs::DialogLeft, 4);
  EXPECT_NEAR(docs->y() - dialog->y(), TPrintFormDocs::DialogTop, 4);
  ASSERT_EQ(docs->CheckListBox->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(docs->CheckListBox->item(i)->checkState(), Qt::Checked);
  EXPECT_EQ(docs->LFileCount->text().toStdString(), "3 files");
  // Two of the three ticked files exist.
  EXPECT_EQ(docs->PrintTicked(), 2);
  EXPECT_EQ(lp_.Printed(), (std::vector<std::string>{work_.file("DOC/a.pdf"), work_.file("DOC/b.pdf")}));
  // A local copy was asked for once per ticked document, Gamma included, before it was decided
  // what could be printed.
  EXPECT_EQ(doc_.Ensured.size(), 3u);

  // With a selection: only the selected lines.
  form->View->SelectLine(1);
  // A new print form is needed because the first one was opened while nothing was selected.
  QPointer<TPrintFormDocs> selected = Dialog(form);
  selected->RFullPrt->click();
  selected->PrintBtn->click();
  ASSERT_NE(selected->DocumentsDialog(), nullptr);
  ASSERT_EQ(selected->DocumentsDialog()->CheckListBox->count(), 1);
  const std::string title = selected->DocumentsDialog()->CheckListBox->item(0)->text().toStdString();
  EXPECT_EQ(title, form->View->Lines().SubString(1, 0));
  (void)a;
  (void)b;
}

TEST_F(DocPrintForm, TheListPrintsToAPdfWithTheTitles) {
  WriteDoc("Sprøyteplan 2026", "s.pdf", "s-s");
  WriteDoc("Leveringsavtale Ås", "l.pdf", "s-l");
  QPointer<TDocOversikt> form = Overview();
  QPointer<TPrintFormDocs> dialog = Dialog(form);
  // Choosing the list printout first is necessary: the file button is disabled for the full print,
  // and click() on a disabled button does nothing.
  dialog->RViewTallPrt->click();
  // The overview's printout to a file: the dialog's hidden button.
  dialog->BtnToFile->click();
  const std::string pdf = dialog->PdfFileName();
  ASSERT_FALSE(pdf.empty());
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  pdftest::Keep(pdf);
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "Sprøyteplan 2026")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Leveringsavtale Ås")) << text;
  // Writing to a file must not start lp, not even for the list.
  EXPECT_TRUE(lp_.Printed().empty());
}

}  // namespace
