/*
 * Prints reports and labels and lets the user preview them, send them to a printer, save them as
 * PDF or mail them. StartReport opens a document, the caller draws on it, and FinishDoc ends it.
 * Toolbar clicks then reach AllBoxToolClick, which runs the chosen output itself and records the
 * result in Printed, SavedAsPdf or Mailed. Label layouts are loaded from the settings file on
 * first use, changed in memory and written back only on request. The current printer is one index
 * for the whole process, so choosing a printer for one printout also affects the next "print now"
 * elsewhere.
 */
#include "ui/print/Print.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "ui/forms/FormRegistry.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormFit.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenArea.h"
#include "ui/output/mapimail.h"
#include "ui/print/PrinterCheck.h"

// One switch for the whole process, read by MailAsPdf when it names the attached file.
bool OverridePDFEmail = false;

namespace {

// Index into TAllBox::PrinterNames(), or -1 when no particular printer is chosen. It is written
// only by SetSystemPrinterIndex, which keeps it in range for the printer list of that moment.
std::int32_t systemPrinter = -1;

// With the usual rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. NaN
// and infinity give 0, and values beyond the 32-bit range stop at its ends, because the cast would
// be undefined for them.
std::int32_t RoundEven(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (r <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// True for empty text too. The cast to unsigned matters: where char is signed, the UTF-8 bytes of
// letters such as "ø" would be negative and count as blanks.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The tools that ToolsLocked and ToolWarning apply to in AllBoxToolClick; every other tool passes
// through untouched.
bool IsOutputTool(int tool) {
  return tool == kToolPrint || tool == kToolSavePdf || tool == kToolMail || tool == kToolPrintNow ||
         tool == kToolPrintDialog;
}

// A caption without its keyboard-accelerator marks ("&Skriv" -> "Skriv",
// "A && B" -> "A & B").
std::string StripAccelerators(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      // The second mark of a pair is skipped here so that it is not taken as the start of another
      // one. A mark at the very end has no partner and is dropped.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) out += QLatin1Char('&'), ++i;
      continue;
    }
    out += text[i];
  }
  return out.toStdString();
}

// Day number of a calendar date (days since 30 December 1899).
double DayNumberOf(const QDate& date) { return date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0; }

// ---------------------------------------------------------------------------
// The settings file of the label layouts: an ini file with [sections] and
// key=value lines (Windows-1252, CR LF). Sections and keys are found
// without regard to case; a write keeps every other section and key.

class TSectionIni {
 public:
  // Reads the whole file into memory at once. A file that cannot be opened leaves no sections, so
  // each read returns its default and a later Save starts from an empty set. The text is held as
  // UTF-8 and turned back to Windows-1252 only in Save.
  explicit TSectionIni(std::string path) : path_(std::move(path)) {
    QFile file(Q(LocalPath(path_)));
    if (!file.open(QIODevice::ReadOnly)) return;
    const std::string text = Cp1252ToUtf8(file.readAll().toStdString());
    Section* current = nullptr;
    for (const std::string& raw : SplitTextLines(text)) {
      const std::string line = TrimText(raw);
      // Blank lines and lines starting with ";" are not held in memory, so they are not part of
      // what Save writes.
      if (line.empty() || line[0] == ';') continue;
      if (line.front() == '[' && line.back() == ']') {
        // The pointer leads into sections_, whose elements can move when Find adds one. It stays
        // valid because it is replaced by the result of every such call. A section name that
        // occurs twice continues the first section.
        current = &Find(line.substr(1, line.size() - 2));
        continue;
      }
      // Only the first "=" divides the line, so "Desc=A=B" gives the key "Desc" and the value
      // "A=B". Lines before the first section header are ignored.
      const std::size_t eq = line.find('=');
      if (!current || eq == std::string::npos) continue;
      // Going through Set means that a key repeated within a section keeps its last value.
      Set(*current, TrimText(line.substr(0, eq)), TrimText(line.substr(eq + 1)));
    }
  }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const std::string* value = Value(section, key);
    return value ? *value : def;
  }
  std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t def) const {
    const std::string* value = Value(section, key);
    std::int32_t n = 0;
    // A missing, blank or malformed value gives the default instead of an error; "12.5" is not a
    // whole number, so it gives def.
    if (!value || IsBlank(*value) || !IsIntText(*value) || !ParseIntText(*value, n)) return def;
    return n;
  }
  double ReadFloat(const std::string& section, const std::string& key, double def) const {
    const std::string* value = Value(section, key);
    double d = 0;
    if (!value || IsBlank(*value) || !ParseFloatText(*value, d)) return def;
    return d;
  }
  // "1" / "0", and "True" / "False" in any case.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const {
    const std::string* value = Value(section, key);
    if (!value) return def;
    const std::string v = UpperText(TrimText(*value));
    if (v == "TRUE") return true;
    if (v == "FALSE") return false;
    // Other numbers count as well: "2" and "-1" are true, "0" is false. Text that is neither a
    // word above nor a whole number gives the default.
    std::int32_t n = 0;
    if (IsBlank(v) || !IsIntText(v) || !ParseIntText(v, n)) return def;
    return n != 0;
  }

  // Changes memory only, until Save is called. A missing section or key is added, and an existing
  // one keeps the spelling it had in the file.
  void WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Set(Find(section), key, value);
  }
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
    WriteString(section, key, IntText(value));
  }
  void WriteFloat(const std::string& section, const std::string& key, double value) {
    WriteString(section, key, FloatShortText(6, value));
  }
  void WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
  }

  // Rebuilds the file from the sections in memory, with an empty line between sections, for
  // example "[MAIN]", "NoOfLabels=2", an empty line, "[LABEL0]". The folder is created first if
  // needed. The result is that of replacing the file, and the caller must check it.
  bool Save() const {
    std::string text;
    for (const Section& s : sections_) {
      if (!text.empty()) text += "\r\n";
      text += "[" + s.name + "]\r\n";
      for (const auto& [key, value] : s.values) text += key + "=" + value + "\r\n";
    }
    const std::string local = LocalPath(path_);
    QDir().mkpath(QFileInfo(Q(local)).absolutePath());
    return ReplaceFileText(Utf8ToCp1252(text), local);
  }

 private:
  // The pairs are in a vector rather than a map, so keys are written back in the order they were
  // read, with new ones last.
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;
  };

  static bool IsIntText(const std::string& v) {
    const std::string t = TrimText(v);
    // The sign is skipped only when something follows it, so a lone "-" reaches the digit test and
    // fails. "-5" passes.
    std::size_t i = (t.size() > 1 && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
  }
  static bool Same(const std::string& a, const std::string& b) { return UpperText(a) == UpperText(b); }

  // The section of that name, added at the end when there is none.
  Section& Find(const std::string& name) {
    for (Section& s : sections_)
      if (Same(s.name, name)) return s;
    // Adding may move the existing sections, so a reference from an earlier call must not be used
    // after this one.
    sections_.push_back({name, {}});
    return sections_.back();
  }
  // Returns a pointer into the stored values, or null when the section or key is missing. Null
  // lets the readers tell a missing key from an empty value. The pointer must not be kept across a
  // write.
  const std::string* Value(const std::string& section, const std::string& key) const {
    for (const Section& s : sections_)
      if (Same(s.name, section))
        for (const auto& [k, v] : s.values)
          if (Same(k, key)) return &v;
    return nullptr;
  }
  static void Set(Section& s, const std::string& key, const std::string& value) {
    for (auto& [k, v] : s.values)
      if (Same(k, key)) {
        v = value;
        return;
      }
    s.values.emplace_back(key, value);
  }

  std::string path_;
  std::vector<Section> sections_;
};

const char* const kLabelSetupFile = "LabelSetup.cfg";

// Sections count from zero like the layout numbers: layout 0 is in "LABEL0", layout 2 in "LABEL2".
std::string LabelSection(std::int32_t n) { return "LABEL" + IntText(n); }

}  // namespace

// ---------------------------------------------------------------------------
// The system's printer

std::int32_t SystemPrinterIndex() { return systemPrinter; }

// An index outside the present printer list is refused and the old choice stays. -1 is accepted
// even on a workstation without printers, where it is the only valid value.
bool SetSystemPrinterIndex(std::int32_t Index) {
  if (Index < -1 || Index >= TAllBox::PrinterNames().size()) return false;
  systemPrinter = Index;
  return true;
}

// ---------------------------------------------------------------------------
// Construction and the window

TPrint::TPrint(QWidget* AOwner) : TPrintTables(AOwner) {
  // The language is taken once, at creation.
  PrintLanguage = CurrentLan;
  // The handler gets the tool by reference, so it can cancel the display's own action by setting
  // the number to 0.
  Display()->OnToolClick = [this](int& tool) { AllBoxToolClick(tool); };
  chCustomToolBarClick();

  // The preview closes with its Close button and with Escape.
  BtnClose = new TMyBitBtn("&Lukk", "&Close", "&Lukk", StatusBar1);
  BtnClose->setObjectName("BtnClose");
  BtnClose->SetUserLevel(-2);
  BtnClose->SetLan(CurrentLan);
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  StatusBar1->addPermanentWidget(BtnClose);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Window scope lets Escape work whichever control in the preview has the focus.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, [this] { close(); });

  // Along the right edge of the main form's monitor, nearly its full height,
  // from the top of its work area. The measures are those of the window
  // with its frame, so the title bar stays on the screen.
  int left = 0, top = 0, width = 0, height = 0;
  // Example: a work area of 1920 x 1040 at 0,0 gives a width of 676 (0.65 x 1040) and a height of
  // 988 (0.95 x 1040), so the frame starts at x = 1244. The width follows the height to give an
  // upright page shape, but never exceeds the monitor. Without a known area the window keeps its
  // ordinary place.
  if (GetFormMonitorArea(MainForm() ? MainForm() : this, left, top, width, height)) {
    const int w = std::min(RoundEven(0.65 * height), width);
    const int h = RoundEven(0.95 * height);
    const QRect frame(left + width - w, top, w, h);
    // setGeometry measures the window without its frame, hence the margins are taken off first.
    setGeometry(frame.marginsRemoved(WindowFrameMargins(this)));
  }
}

TPrint::~TPrint() = default;

// Returns a report that is open and ready to be drawn on, or null when the document cannot be
// started. With a PdfFile the output goes to that file, without one to the preview. The caller
// draws, then calls FinishDoc. The window is not shown here.
TPrint* TPrint::StartReport(QWidget* Owner, const std::string& Title, bool Landscape,
                            const std::string& PdfFile) {
  auto* print = new TPrint(Owner);
  // The window frees itself when its closing is accepted, so a pointer to it must not be used
  // after that.
  print->setAttribute(Qt::WA_DeleteOnClose);
  print->Title = Title;
  print->Document->Title = QString::fromStdString(Title);
  // Orientation and output channel are settled before StartDoc opens the document.
  print->Document->SetOrientation(Landscape ? TAllBoxOrientation::Landscape
                                            : TAllBoxOrientation::Portrait);
  if (!PdfFile.empty()) {
    std::string full;
    // SetPdfFileName also stores the full name in the document, so the returned copy is not needed
    // here.
    print->SetPdfFileName(PdfFile, full);
    print->Document->OutputChannel = TAllBoxOutput::Pdf;
  } else {
    print->IsPreview = true;
    print->Document->OutputChannel = TAllBoxOutput::Display;
  }
  if (!print->StartDoc()) {
    delete print;
    return nullptr;
  }
  return print;
}

// Makes a complete landscape report of one drawing: opened, painted and finished in a single call.
// Null means that the start or the finish failed; the half-made object is already deleted then.
TPrint* TPrint::DrawingReport(QWidget* Owner, const std::string& Title, const TAllBoxPaint& Paint,
                              QSize ScreenSize, const std::string& PdfFile) {
  TPrint* print = StartReport(Owner, Title, true, PdfFile);
  if (print == nullptr) return nullptr;
  print->PrintChart(Paint, ScreenSize, 0, 2, 0, 0);
  if (!print->FinishDoc()) {
    delete print;
    return nullptr;
  }
  return print;
}

// OnPrintClose may change Action, which closeEvent sets to Hide beforehand; without a handler the
// window is simply hidden.
void TPrint::FormClose(TCloseAction& Action) {
  if (OnPrintClose) OnPrintClose(this, Action);
}

// Turns the close action into Qt's accept or ignore. Accepting lets the window close, and also
// frees it when WA_DeleteOnClose is set, as in StartReport. Ignoring keeps it open.
void TPrint::closeEvent(QCloseEvent* Event) {
  TCloseAction action = TCloseAction::Hide;
  FormClose(action);
  switch (action) {
    case TCloseAction::Hide:
      Event->accept();
      break;
    case TCloseAction::Free:
      Event->accept();
      // Deletion waits for the event loop, because this object is still handling its own close
      // event.
      deleteLater();
      break;
    case TCloseAction::Minimize:
      Event->ignore();
      showMinimized();
      break;
    case TCloseAction::None:
      Event->ignore();
      break;
  }
}

void TPrint::chCustomToolBarClick() {
  // Print-now and print-dialog have no button in this list, though AllBoxToolClick handles them.
  // Their enabled state is kept up to date by AllBoxToolBarChange.
  Display()->OnToolBarChange = [this] { AllBoxToolBarChange(); };
  Display()->SetTools({kToolFirstPage, kToolPriorPage, kToolNextPage, kToolLastPage, kToolFitWidth,
                       kToolSeparator, kToolZoomIn, kToolZoomOut, kToolWholePage, kToolSeparator, kToolPrint,
                       kToolMail, kToolSavePdf});
}

void TPrint::AllBoxToolBarChange() {
  // Print-now follows the print button and the printer dialog follows the PDF button, so a change
  // to either pair must be made on the visible button.
  Display()->SetToolEnabled(kToolPrintNow, Display()->ToolEnabled(kToolPrint));
  Display()->SetToolEnabled(kToolPrintDialog, Display()->ToolEnabled(kToolSavePdf));
}

void TPrint::AllBoxToolClick(int& ToolID) {
  // Paging and zooming are the kit's own and never locked.
  if (!IsOutputTool(ToolID)) return;
  // ToolWarning has two roles: with the tools locked it is the error shown at each click,
  // otherwise it is a question asked before the first output.
  if (ToolsLocked) {
    if (IsBlank(ToolWarning))
      ToolWarning = LanText("¦Funksjon er ikke tilgjengelig¦Function not available¦Funksjon er ikkje tilgjengeleg¦¦");
    LanMessageDlg(this, ToolWarning, TMsgDlgType::Error, mbOK);
    ToolID = 0;
    return;
  }
  if (!IsBlank(ToolWarning)) {
    // Asked once, whatever the answer.
    const std::string warning = ToolWarning;
    // Cleared before the question is shown, hence the copy above. After a No this click does
    // nothing, but the next one goes straight on.
    ToolWarning.clear();
    if (LanMessageDlg(this, warning, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
      ToolID = 0;
      return;
    }
  }
  // The number is copied because ToolID is set to 0 before the switch needs it.
  const int tool = ToolID;
  ToolID = 0;  // each output is done here, so that its result is known
  switch (tool) {
    case kToolPrint:
    case kToolPrintNow:
    case kToolPrintDialog: PrintOnPrinter(tool); break;
    case kToolSavePdf: SaveAsPdf(); break;
    case kToolMail: MailAsPdf(); break;
    default: break;
  }
}

void TPrint::PrintOnPrinter(int Tool) {
  // Print at once prints one copy on the workstation's current printer; the
  // printer dialog starts from the document's printer and copies and may
  // choose others. The document's own two settings are back afterwards.
  // A printer that cannot be reached is named with its reason, and the PDF
  // file is offered instead (the preview is already shown).
  const int oldCopies = Document->Copies;
  const int oldPrinter = Document->PrinterIndex;
  if (Tool == kToolPrintNow) {
    Document->Copies = 1;
    Document->PrinterIndex = SystemPrinterIndex();
  }
  // Without any printer the dialog would have nothing to offer, so this tool then takes the other
  // branch, where PrintOrOffer explains the problem and offers a PDF file.
  if (Tool == kToolPrintDialog && !TAllBox::PrinterNames().isEmpty()) {
    const QStringList names = TAllBox::PrinterNames();
    // An index of -1, or one past the end of the list, starts the dialog on the system's default
    // printer.
    const QPrinterInfo info = Document->PrinterIndex >= 0 && Document->PrinterIndex < names.size()
                                  ? QPrinterInfo::printerInfo(names[Document->PrinterIndex])
                                  : QPrinterInfo::defaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(std::max(1, Document->Copies));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
      // The choices made in the dialog travel in the QPrinter object; the document's own Copies
      // and PrinterIndex are not changed by them.
      if (Document->PrintTo(printer))
        Printed = true;
      else
        LanMessageDlg(this, Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    }
  } else {
    PrintOrOffer(this, false);
  }
  Document->Copies = oldCopies;
  Document->PrinterIndex = oldPrinter;
}

// Tries the printer first and asks the user only when that fails. Cancelled covers every way of
// ending without output: Cancel in the question, but also a PDF dialog that was cancelled or a PDF
// file that could not be written.
TPrint::TPrinterOutcome TPrint::PrintOrOffer(QWidget* Parent, bool OfferPreview) {
  const TPrinterProblem problem = FindPrinterProblem(Document->PrinterIndex);
  std::string why;
  if (problem == TPrinterProblem::None) {
    if (Document->Print()) {
      Printed = true;
      return TPrinterOutcome::Printed;
    }
    // The printer seemed reachable but the print failed, so the document's own error is added in
    // parentheses when there is one.
    why = LanText("¦Skriveren tok ikke imot utskriften¦The printer did not take the printout¦Skrivaren tok "
                  "ikkje imot utskrifta¦¦");
    if (!Document->LastError().isEmpty()) why += " (" + Document->LastError().toStdString() + ")";
  } else {
    why = LanText(PrinterProblemText(problem));
  }
  std::string title = LanText(Title);
  if (IsBlank(title)) title = Document->Title.toStdString();
  std::string text = LanText("¦Kunne ikke skrive ut¦Could not print¦Kunne ikkje skriva ut¦¦");
  if (!IsBlank(title)) text += " \"" + title + "\"";
  // The finished text reads like: Could not print "Deliveries": reason, an empty line, and then
  // the question.
  text += ": " + why + "\n\n";
  text += OfferPreview ? LanText("¦Vil du se utskriften i forhåndsvisning eller lagre den som PDF-fil?¦Do you want "
                                 "to see the printout in the preview or save it as a PDF file?¦Vil du sjå "
                                 "utskrifta i førehandsvising eller lagra ho som PDF-fil?¦¦")
                       : LanText("¦Vil du lagre utskriften som PDF-fil?¦Do you want to save the printout as a PDF "
                                 "file?¦Vil du lagra utskrifta som PDF-fil?¦¦");
  // Yes is the preview, No the PDF file, Cancel nothing.
  const TMsgDlgButtons buttons = OfferPreview ? (mbYes | mbNo | mbCancel) : (mbNo | mbCancel);
  // A null Parent makes this window the owner of the question.
  std::unique_ptr<TMessageForm> ask(
      CreateLanMessageDlg(Parent ? Parent : this, text, TMsgDlgType::Warning, buttons));
  // The Yes button exists only when the preview is offered, so it is looked up and tested before
  // its caption is changed.
  if (QPushButton* preview = ask->Button(mrYes))
    preview->setText(Q(LanText("¦&Forhåndsvisning¦Pre&view¦&Førehandsvising¦¦")));
  if (QPushButton* pdf = ask->Button(mrNo)) pdf->setText(Q(LanText("¦&Lagre som PDF¦&Save as PDF¦&Lagra som PDF¦¦")));
  const int answer = ask->exec();
  // The question is removed before the preview or the file dialog appears.
  ask.reset();
  if (answer == mrYes && OfferPreview) {
    IsPreview = true;
    Document->OutputChannel = TAllBoxOutput::Display;
    show();
    raise();
    activateWindow();
    return TPrinterOutcome::Previewed;
  }
  if (answer == mrNo && SaveAsPdf()) return TPrinterOutcome::SavedAsPdf;
  return TPrinterOutcome::Cancelled;
}

// Returns true only when the file was written. The current folder of the process is noted here and
// put back at the end, whatever happened in between.
bool TPrint::SaveAsPdf() {
  const QString oldFolder = QDir::currentPath();
  std::string name = LanText(Title);
  // The printout's title suggests the file name, with the document's title as a fallback. It is
  // cleaned because titles may hold characters that file names cannot.
  if (IsBlank(name)) name = Document->Title.toStdString();
  name = CleanFileName(name);

  QFileDialog dialog(this, Q(LanText("¦Lagre som PDF¦Save as PDF¦Lagra som PDF¦¦")));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("PDF (*.pdf)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  // Starts in the working folder, as the program's own folder.
  dialog.setDirectory(Q(WorkFolder()));
  dialog.selectFile(Q(name));
  bool saved = false;
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString file = dialog.selectedFiles().first();
    // The chosen name remains the document's output file afterwards, whereas MailAsPdf puts the
    // old name back.
    Document->OutputFileName = file;
    if (Document->SavePdf(file)) {
      SavedAsPdf = true;
      saved = true;
    } else {
      LanMessageDlg(this, Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
    }
  }
  QDir::setCurrent(oldFolder);
  return saved;
}

void TPrint::MailAsPdf() {
  const QString oldFolder = QDir::currentPath();
  // A blank subject is filled from the title and stays in MailSubject for later mails from this
  // window.
  if (IsBlank(MailSubject)) MailSubject = LanText(Title);

  // The file is named after the printout's title with the switch on, after
  // the document's title without it.
  const std::string title = LanText(Title);
  const std::string docTitle = Document->Title.toStdString();
  // Both orders fall back to the other title when the preferred one is blank, and to "File.pdf"
  // when neither has text.
  std::string name = OverridePDFEmail ? (!IsBlank(title) ? title : docTitle) : (!IsBlank(docTitle) ? docTitle : title);
  if (IsBlank(name)) name = "File.pdf";
  // Only a real PDF ending is kept: "list.PDF" stays as it is, while "Report 1.5" has the ending
  // "5" and becomes "Report 1.5.pdf".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || UpperText(name.substr(dot + 1)) != "PDF") name += ".pdf";
  name = CleanFilePath(name, false);
  // The attachment is written below TMP and given as an absolute path, so it does not depend on
  // the current folder.
  std::string file = QFileInfo(Q(LocalPath("TMP\\" + name))).absoluteFilePath().toStdString();
  file = UsableFileName(file);

  // The attachment is a by-product, so the document's own output name is saved and restored around
  // it.
  const QString oldOutput = Document->OutputFileName;
  Document->OutputFileName = Q(file);
  const bool written = Document->SavePdf(Q(file));
  Document->OutputFileName = oldOutput;
  if (!written)
    LanMessageDlg(this, Document->LastError().toStdString(), TMsgDlgType::Error, mbOK);
  else if (SendEmail(MailTo, "", "", "", MailSubject, MailBody, file, true))
    Mailed = true;
  QDir::setCurrent(oldFolder);
}

// ---------------------------------------------------------------------------
// Forms and lists

bool TPrint::FindLabelFor(QWidget* Container, QWidget* Control, QLabel*& Label) const {
  // Cleared first, so a caller never sees an old label when the result is false.
  Label = nullptr;
  if (!Container || !Control) return false;
  const QRect c = Control->geometry();
  for (QObject* child : Container->children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label || label->parentWidget() != Container) continue;
    const QRect l = label->geometry();
    // The match is by position in pixels. For a control at x 120, y 40, height 24, a label at x
    // 10, y 44, height 16 fits: 120 is less than 10 + 140, and 60 lies above the control's bottom
    // at 64. The first fitting child wins; a label as tall as its control never fits.
    const bool leftOf = l.x() < c.x() && c.x() < l.x() + 140;
    const bool within = l.y() >= c.y() && l.y() + l.height() < c.y() + c.height();
    if (leftOf && within) {
      Label = label;
      return true;
    }
  }
  return false;
}

double TPrint::PrintControls(QWidget* Container, double Y) {
  if (!Container) return Y;
  // Pending layout work is done now, because FindLabelFor compares positions that would otherwise
  // be out of date.
  if (Container->layout()) Container->layout()->activate();
  SetFontName("Times New Roman");
  SetFontSize(12);
  SetBold(false);

  // The direct children in tab order (the focus chain), then the rest.
  std::vector<QWidget*> ordered;
  auto isChild = [Container](QWidget* w) { return w && w->parentWidget() == Container; };
  // The focus chain is a ring that also runs through widgets outside the container, so the walk
  // ends when it is back at the start and keeps direct children only. The size limit below is a
  // further stop.
  for (QWidget* w = Container->nextInFocusChain(); w && w != Container; w = w->nextInFocusChain()) {
    if (isChild(w) && std::find(ordered.begin(), ordered.end(), w) == ordered.end()) ordered.push_back(w);
    if (ordered.size() > 10000) break;
  }
  // Picks up children the walk did not collect, without adding one twice.
  for (QObject* child : Container->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (isChild(w) && std::find(ordered.begin(), ordered.end(), w) == ordered.end()) ordered.push_back(w);
  }

  // Two columns grow independently: fields with their captions at the left, check boxes, radio
  // buttons and marked labels from 100. The lower end of the two is returned, so the caller can
  // continue beneath both.
  double left = Y, right = Y;
  for (QWidget* w : ordered) {
    // isHidden looks at the widget's own state, so the controls of a form that is not on the
    // screen can still be printed. A tag of 11099 keeps a control off the paper.
    if (w->isHidden() || TagOf(w) == 11099) continue;
    std::string value;
    bool row = true;
    if (auto* date = qobject_cast<QDateTimeEdit*>(w))
      value = DateText(false, false, DayNumberOf(date->date()));
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
      value = edit->text().toStdString();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
      value = combo->currentText().toStdString();
    else
      row = false;
    if (row) {
      QLabel* label = nullptr;
      // A field without a matching label is still printed, with an empty caption.
      const std::string caption = FindLabelFor(Container, w, label) ? StripAccelerators(label->text()) : "";
      left = PrintLabelValue(caption, ": " + value, 2, left, 25);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      right = PrintCheckBox(StripAccelerators(check->text()), check->isChecked(), 100, right);
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      right = PrintRadioButton(StripAccelerators(radio->text()), radio->isChecked(), 100, right);
    }
  }
  for (QObject* child : Container->children()) {
    auto* label = qobject_cast<QLabel*>(child);
    if (!label || label->parentWidget() != Container || label->isHidden()) continue;
    // Free-standing labels are printed only when their object name contains "print" in any case;
    // each uses its own bold setting, and the former one is restored after it.
    if (!label->objectName().contains(QLatin1String("print"), Qt::CaseInsensitive)) continue;
    const bool oldBold = SetBold(label->font().bold());
    right = PrintAt(StripAccelerators(label->text()), 0, 100, right, 0);
    SetBold(oldBold);
  }
  return std::max(left, right);
}

void TPrint::PrintFormList(TStrFpList& List, std::string_view Title, bool OnlySelected, QWidget* Container) {
  this->Title = std::string(Title);
  double y = PrintHeader();
  y = PrintControls(Container, y) + 0.5;
  // The font is set again because PrintControls leaves size 12 behind, or sets none at all when
  // Container is null.
  SetFontName("Times New Roman");
  SetFontSize(10);
  // Converts the usable width to characters: a printable width of 190 and a mean character width
  // of 2 give 93.75, rounded to 94. The test avoids dividing by zero.
  if (MeanCharWidth > 0) List.AutoColumnWidths(RoundEven((PrintableWidth() - 2.5) / MeanCharWidth));
  PrintTable("", List, 0, y, 0, OnlySelected, 0, false, false, true);
}

double TPrint::PrintListLine(TStrFpList& List, std::int32_t Row) {
  double y = PrintHeader() + 2;
  // A row outside the list gives a page with only the header. This comes before the font is
  // changed, so there is nothing to restore.
  if (Row < 0 || Row >= List.Count()) return y;
  const std::string oldFont = SetFontName("Times New Roman");
  const std::int32_t oldSize = SetFontSize(11);
  const bool oldBold = SetBold(false);

  // The printed columns with their titles; the labels are as wide as the
  // widest title, within a third of the page.
  struct Field {
    std::string Title, Value;
  };
  // Two passes are needed: all fields are collected first, since the label column can be placed
  // only when its widest title is known.
  std::vector<Field> fields;
  double labelWidth = 0;
  for (std::int32_t c = 0; c < List.ColumnCount(); ++c) {
    const TColumnCtl* column = List.Column(c);
    if (!column || !column->Printed || column->Kind == ' ') continue;
    std::string value = TrimText(std::string(List.CellView(Row, c)));
    // A symbol cell ("#" and one character) is a picture in the grid.
    if (Utf8Length(value) == 2 && value.front() == '#') continue;
    // Empty cells are left out: the page shows what the line holds.
    if (IsBlank(value)) continue;
    std::string title = TrimText(LanText(column->Title));
    if (!IsBlank(title)) {
      // Bold is switched on just for measuring, so the width is that of the bold title with its
      // colon.
      SetBold(true);
      labelWidth = std::max(labelWidth, TextWidthMm(title + ":"));
      SetBold(false);
    }
    fields.push_back({std::move(title), std::move(value)});
  }
  // With a printable width of 190, a widest title of 40 gives a column of 43, while one of 70 is
  // held at 63.3. The value then gets the rest, 143 in the first case.
  labelWidth = std::min(labelWidth + 3, PrintableWidth() / 3);
  const double x = 2;
  const double width = PrintableWidth() - x - labelWidth - 2;
  const double bottom = PrintableHeight() - LineHeight();
  for (const Field& f : fields) {
    // Starts a new page, with its header, when not even one line fits. Longer values are given the
    // same lower limit, so they can be divided further on.
    if (y + LineHeight() > bottom) {
      NewPage();
      y = PrintHeader() + 2;
    }
    y = PrintLabelBlockPaged(IsBlank(f.Title) ? std::string() : f.Title + ":", f.Value, x, y, labelWidth, bottom,
                             width, true);
  }
  SetBold(oldBold);
  SetFontSize(oldSize);
  SetFontName(oldFont);
  return y;
}

// ---------------------------------------------------------------------------
// Label layouts

LabelLayout DefaultLabelLayout(std::int32_t Nr) {
  // Layouts other than number 2 keep the initial values of LabelLayout and get only a name, such
  // as "Label0".
  LabelLayout l;
  l.Desc = "Label" + IntText(Nr);
  if (Nr == 2) {
    // The big labels: the crate label's A4 design scaled to the label, and
    // the pallet label.
    l.Width = 100;
    l.Height = 180;
    l.FontSize = 12;
  }
  return l;
}

void TPrint::LoadLabelSetups() {
  // The current number may be negative before loading; from here on it can be used as an index
  // from 0.
  CurrentLabelSetup = std::max(0, CurrentLabelSetup);
  const TSectionIni ini(SettingsFolder + kLabelSetupFile);
  // Layout numbers run from 0 to kLastLabelSetupNr, hence the + 1. At least one layout always
  // results, so an empty LabelSetups can mean "not loaded yet" in PrepareLabelSetup.
  const std::int32_t count = std::clamp(ini.ReadInteger("MAIN", "NoOfLabels", 1), 1, kLastLabelSetupNr + 1);
  LabelSetups.assign(count, LabelLayout{});
  // A key the file lacks takes the layout's default, the same default a
  // layout past the file's end gets (SetLabelSetupCount).
  for (std::int32_t n = 0; n < count; ++n) {
    const std::string s = LabelSection(n);
    const LabelLayout d = DefaultLabelLayout(n);
    LabelLayout& l = LabelSetups[n];
    l.Desc = Utf8Left(ini.ReadString(s, "Desc", d.Desc), 40);
    l.Width = ini.ReadFloat(s, "Width", d.Width);
    l.Height = ini.ReadFloat(s, "Height", d.Height);
    l.XOffset = ini.ReadFloat(s, "XOffset", d.XOffset);
    l.YOffset = ini.ReadFloat(s, "YOffset", d.YOffset);
    l.FontSize = ini.ReadInteger(s, "FontSize", d.FontSize);
    l.Rotate = ini.ReadBool(s, "Rotate", d.Rotate);
    l.PrinterIdx = ini.ReadInteger(s, "PrinterIdx", d.PrinterIdx);
  }
}

void TPrint::SaveLabelSetups() {
  // The file is read again before writing, so sections and keys not set here survive. Sections
  // past NoOfLabels also stay in the file, but loading ignores them.
  TSectionIni ini(SettingsFolder + kLabelSetupFile);
  ini.WriteInteger("MAIN", "NoOfLabels", static_cast<std::int32_t>(LabelSetups.size()));
  for (std::size_t n = 0; n < LabelSetups.size(); ++n) {
    const std::string s = LabelSection(static_cast<std::int32_t>(n));
    const LabelLayout& l = LabelSetups[n];
    ini.WriteString(s, "Desc", Utf8Left(l.Desc, 40));
    ini.WriteFloat(s, "Width", l.Width);
    ini.WriteFloat(s, "Height", l.Height);
    ini.WriteFloat(s, "XOffset", l.XOffset);
    ini.WriteFloat(s, "YOffset", l.YOffset);
    ini.WriteInteger(s, "FontSize", l.FontSize);
    ini.WriteBool(s, "Rotate", l.Rotate);
    ini.WriteInteger(s, "PrinterIdx", l.PrinterIdx);
  }
  if (!ini.Save())
    LanMessageDlg(this, "¦Kan ikke lagre¦Cannot save¦Kan ikkje lagra¦¦ " + SettingsFolder + kLabelSetupFile,
                  TMsgDlgType::Error, mbOK);
}

void TPrint::SetLabelSetupCount(std::int32_t Count) {
  Count = std::clamp(Count, 0, kLastLabelSetupNr + 1);
  const std::size_t old = LabelSetups.size();
  // Shrinking drops the layouts at the end; growing leaves the existing ones alone and gives the
  // new ones their numbered defaults.
  LabelSetups.resize(static_cast<std::size_t>(Count));
  for (std::size_t n = old; n < LabelSetups.size(); ++n)
    LabelSetups[n] = DefaultLabelLayout(static_cast<std::int32_t>(n));
}

// Every access to a single layout passes through here first: it checks the number, loads the file
// on first use and extends the list. After true, LabelSetups[Nr] exists. With one layout in the
// file, asking for number 2 makes three, the last being the 100 x 180 default. Nothing is saved.
bool TPrint::PrepareLabelSetup(std::int32_t Nr) {
  if (Nr < 0 || Nr > kLastLabelSetupNr) {
    LanMessageDlg(this, "LabelSetupNr: invalid " + IntText(Nr), TMsgDlgType::Error, mbOK);
    return false;
  }
  if (LabelSetups.empty()) LoadLabelSetups();
  if (Nr >= static_cast<std::int32_t>(LabelSetups.size())) SetLabelSetupCount(Nr + 1);
  return true;
}

// Also makes the layout the current one. Save writes all layouts, not just this one; an invalid
// number changes nothing.
void TPrint::SetLabelSetup(std::int32_t Nr, const LabelLayout& Layout, bool Save) {
  if (!PrepareLabelSetup(Nr)) return;
  LabelSetups[Nr] = Layout;
  LabelSetups[Nr].Desc = Utf8Left(Layout.Desc, 40);
  CurrentLabelSetup = Nr;
  if (Save) SaveLabelSetups();
}

// When the number is invalid, Layout is left as the caller passed it.
bool TPrint::GetLabelSetup(std::int32_t Nr, LabelLayout& Layout) {
  if (!PrepareLabelSetup(Nr)) return false;
  Layout = LabelSetups[Nr];
  return true;
}

bool TPrint::UseLabelSetup(std::int32_t Nr, std::int32_t PrinterIdx) {
  if (!PrepareLabelSetup(Nr)) return false;
  CurrentLabelSetup = Nr;
  LabelLayout& l = LabelSetups[Nr];
  // A printer given by the caller is remembered in the layout, in memory only; a negative one
  // keeps the layout's own choice.
  if (PrinterIdx >= 0) l.PrinterIdx = PrinterIdx;

  // The layout's printer, or the first one; on a workstation without
  // printers the label pages can still go to PDF.
  const std::int32_t printers = static_cast<std::int32_t>(TAllBox::PrinterNames().size());
  bool ok = true;
  std::int32_t printer = l.PrinterIdx;
  // With two printers, -1 becomes 0 and an index of 3 fails. With none, -1 stays -1 and still
  // succeeds.
  if (printer < 0) printer = printers > 0 ? 0 : -1;
  if (printer >= printers) ok = false;
  if (ok) {
    SetSystemPrinterIndex(printer);
    Document->PrinterIndex = printer;
  }

  // The page is set up even when the printer was refused. Margins are zero because the layout's
  // offsets are part of the paper size instead.
  LeftMargin = 0;
  TopMargin = 0;
  Document->SetOrientation(TAllBoxOrientation::Portrait);
  // Sizes go from mm to tenths of a mm: an offset of 2 and a width of 100 give 1020. Portrait is
  // set first, so a turned label used earlier has no effect on this one; turning comes last.
  Document->SetPaperSize(RoundEven((l.XOffset + l.Width) * 10), RoundEven((l.YOffset + l.Height) * 10));
  if (l.Rotate) Document->SetOrientation(TAllBoxOrientation::Landscape);
  return ok;
}

bool TPrint::UseLabelSetupAndSave(std::int32_t Nr, std::int32_t PrinterIdx, bool Save) {
  const bool ok = UseLabelSetup(Nr, PrinterIdx);
  // A layout whose printer is not in the list is not written to the file.
  if (ok && Save) SaveLabelSetups();
  return ok;
}

std::int32_t TPrint::LabelPrinterIndex(std::int32_t Nr) {
  // -1 stands for an invalid number, but a layout without a chosen printer may give a negative
  // index too.
  if (!PrepareLabelSetup(Nr)) return -1;
  return LabelSetups[Nr].PrinterIdx;
}

// ---------------------------------------------------------------------------
// Page set-up and document

void TPrint::UseDefaultPrinterA4() { UsePrinterA4(-1); }

bool TPrint::UsePrinterA4(std::int32_t PrinterIndex) {
  // A refused index leaves both printer settings as they were, yet the A4 page and its margins are
  // set all the same. -1 is always accepted.
  const bool ok = SetSystemPrinterIndex(PrinterIndex);
  if (ok) Document->PrinterIndex = PrinterIndex;
  Document->SetOrientation(TAllBoxOrientation::Portrait);
  Document->SetPaperName(QStringLiteral("A4"));
  TopMargin = 5;
  BottomMargin = 5;
  LeftMargin = 6;
  RightMargin = 6;
  return ok;
}

void TPrint::SetPdfFileName(std::string_view FileName, std::string& FullName) {
  // Example: "C:/Reports/list" becomes "Reports\list" without the drive, then folder "Reports\"
  // and name "list", and finally "list.pdf" below the working folder. Without a folder the file
  // goes to TMP.
  std::string path(FileName);
  std::replace(path.begin(), path.end(), '/', '\\');
  // No drives here: a drive's path is taken below the working folder.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    path.erase(0, 2);
    while (!path.empty() && path.front() == '\\') path.erase(0, 1);
  }
  const std::size_t slash = path.rfind('\\');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  folder = CleanDirPath(folder);
  name = CleanFileName(name);
  if (IsBlank(name)) name = "File.pdf";
  if (IsBlank(folder)) folder = "TMP";
  // Only a name without a dot gets the ending; "list.txt" keeps its own.
  if (name.find('.') == std::string::npos) name += ".pdf";
  // Reading the last character is possible because a blank folder was replaced just above.
  if (folder.back() != '\\') folder += '\\';
  FullName = QFileInfo(Q(LocalPath(folder + name))).absoluteFilePath().toStdString();
  Document->OutputFileName = Q(FullName);
}

void TPrint::NewPageUncounted() { Document->NewPage(); }

bool TPrint::StartDoc() { return Document->BeginDoc(); }

bool TPrint::FinishDoc() { return Document->EndDoc(); }

// ---------------------------------------------------------------------------

TPrint2ButtonList::TPrint2ButtonList(QWidget* AOwner) : TPrint(AOwner) {
  pnButtons = new QWidget(this);
  pnButtons->setObjectName(QStringLiteral("pnButtons"));
  auto* buttons = new QHBoxLayout(pnButtons);
  buttons->setContentsMargins(4, 4, 4, 4);
  // The empty button row goes above everything else, which works only when the window's main
  // layout is a vertical box.
  if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(0, pnButtons);
}

void RegisterPrintForms() {
  // The factory returns a form even when the document cannot be started; it then has no sample
  // pages.
  RegisterForm(
      "TPrint",
      [](QWidget* Owner) -> QWidget* {
        auto* print = new TPrint(Owner);
        print->Title = "¦Leveranser¦Deliveries¦Leveransar¦";
        // Set before StartDoc, like the other document settings.
        print->Document->CountPages = true;
        if (print->StartDoc()) {
          for (int page = 1; page <= 3; ++page) {
            // The first page is already there after StartDoc, so only pages 2 and 3 are requested.
            if (page > 1) print->NewPage();
            double y = print->PrintHeader() + 4;
            y = print->PrintLabelValue("¦Medlem¦Member¦¦", "101 Nordgard, Kari", 0, y, 35);
            y = print->PrintLabelValue("¦Dato¦Date¦¦", "01.06.2024", 0, y, 35);
            y = print->PrintLabelValue("¦Kg levert¦Kg delivered¦¦", "12 480,5", 0, y, 35);
            print->PrintAt("¦Side¦Page¦¦ " + std::to_string(page), 0, 0, y + 4, 0);
          }
          print->FinishDoc();
        }
        return print;
      },
      "the print preview with a sample printout of three pages");
}

#include "moc_Print.cpp"
