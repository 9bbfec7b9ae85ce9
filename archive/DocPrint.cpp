/*
 * Prints documents' own files by handing each one to the system's lp command.
 * ShowDocumentsPrintForm wraps an overview's lines in a TPrintFormDocs, whose print button either
 * prints the list or opens a TDlgPrintDocuments with one ticked entry per document. That dialog
 * does not know the document table: it gets a LocalFileOf function, which brings the local copy up
 * to date and names it. PrintTicked runs that function for a ticked entry, checks the resulting
 * file on disk and passes it to PrintDocumentFile, which blocks until lp ends or its time runs
 * out.
 */
#include "archive/DocPrint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>

#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyString.h"
#include "archive/UpDownLoad.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/udBForm.h"

std::vector<std::string> SystemPrinterNames() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string SystemDefaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

// Runs in the calling thread: up to 10 seconds for lp to start, 60 for it to finish and 2 more
// after a kill, during which the window does not react. Message is emptied first, so it stays
// empty on success.
bool PrintDocumentFile(const std::string& Path, const std::string& Printer, std::string& Message) {
  Message.clear();
  QStringList args;
  if (!Printer.empty() && Printer != SystemDefaultPrinterName())
    args << "-d" << QString::fromStdString(Printer);
  // The "--" ends the options, so a path that begins with a dash is still read as a file name.
  args << "--" << QString::fromStdString(Path);
  QProcess lp;
  // lp writes its complaints to standard error; merging the channels lets the one readAll below
  // fetch them.
  lp.setProcessChannelMode(QProcess::MergedChannels);
  lp.start("lp", args);
  const std::string failed =
      LanString(CurrentLan, "¦Utskrift feilet¦Printing failed¦Utskrift feila¦¦") + ": " + Path;
  if (!lp.waitForStarted(10000)) {
    Message = failed + ": " +
              LanString(CurrentLan,
                        "¦utskriftskommandoen lp finnes ikke¦the print command lp was not "
                        "found¦utskriftskommandoen lp finst ikkje¦¦");
    return false;
  }
  if (!lp.waitForFinished(60000)) {
    // The process is ended and waited for here, so that the QProcess is not destroyed while its
    // child still runs.
    lp.kill();
    lp.waitForFinished(2000);
    Message = failed + ": lp " +
              LanString(CurrentLan, "¦svarte ikke¦did not answer¦svara ikkje¦¦");
    return false;
  }
  // The exit code only means something after a normal exit, so a crashed lp counts as a failure
  // whatever its code.
  if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    Message = failed + ": " + QString::fromLocal8Bit(lp.readAll()).trimmed().toStdString();
    return false;
  }
  return true;
}

TDlgPrintDocuments::TDlgPrintDocuments(QWidget* Owner, const std::string& Folder,
                                       std::vector<TPrintDocLine> Lines)
    : TOverlappedEditForm(Owner), folder_(LocalPath(Folder)), lines_(std::move(Lines)) {
  setObjectName("DlgPrintDocuments");
  SetLanCaptions("Skriv ut dokumenter", "Print documents", "Skriv ut dokument");
  TFormBuilder rows(this);

  CheckListBox = new QListWidget(this);
  CheckListBox->setObjectName("CheckListBox");
  CheckListBox->setMinimumSize(404, 220);
  rows.WideRow(CheckListBox);
  // Item i of the list stands for lines_[i], and PrintTicked relies on that match. The items must
  // therefore not be sorted, inserted or removed on their own.
  for (const TPrintDocLine& line : lines_) {
    auto* item = new QListWidgetItem(QString::fromStdString(line.Title), CheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  LFileCount = new QLabel(this);
  LFileCount->setObjectName("LFileCount");
  rows.WideRow(LFileCount);

  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName("PrinterCombo");
  PrinterCombo->setMinimumWidth(rows.CharWidth(25));
  rows.Row("¦Skriver¦Printer¦¦", PrinterCombo);
  const std::string defaultPrinter = SystemDefaultPrinterName();
  // The first name added becomes the current one, so it stays chosen when no name equals the
  // default. Without printers the text is empty, and PrintDocumentFile then leaves out "-d".
  for (const std::string& name : SystemPrinterNames()) {
    PrinterCombo->addItem(QString::fromStdString(name));
    if (name == defaultPrinter) PrinterCombo->setCurrentIndex(PrinterCombo->count() - 1);
  }

  // Each file goes to the printing system (lp), which prints it only when a
  // filter for the file's type is installed there.
  auto* note = new TMyLabel("Sender hver fil til utskriftssystemet. Det må ha et filter som kan "
                            "skrive ut filtypen",
                            "Sends each file to the printing system. It needs a filter that can "
                            "print the file's type",
                            "Sender kvar fil til utskriftssystemet. Det må ha eit filter som kan "
                            "skriva ut filtypen",
                            this);
  note->setWordWrap(true);
  note->setMinimumSize(404, 50);
  note->SetLan(CurrentLan);
  rows.WideRow(note);

  BtnPrint = new TMyBitBtn("Skriv ut", "Print", "Skriv ut", this);
  BtnPrint->setObjectName("BtnPrint");
  BtnPrint->setDefault(true);
  BtnOK->hide();
  BtnCancel->SetCaptions("Lukk", "Close", "Lukk");
  BtnPrint->SetLan(CurrentLan);
  BtnCancel->SetLan(CurrentLan);
  rows.AddButtons({BtnCancel, BtnPrint});
  rows.Finish();

  // Connected only after the items are made, so building the list does not recount for each one;
  // the call below sets the first text.
  connect(CheckListBox, &QListWidget::itemChanged, this, [this] { UpdateFileCount(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintTicked(); });
  UpdateFileCount();
}

void TDlgPrintDocuments::UpdateFileCount() {
  int ticked = 0;
  for (int i = 0; i < CheckListBox->count(); ++i)
    if (CheckListBox->item(i)->checkState() == Qt::Checked) ++ticked;
  std::string text;
  if (ticked == 0)
    text = LanString(CurrentLan, " ¦ingen filer valgt¦no files selected¦¦");
  else if (ticked == 1)
    text = "1" + LanString(CurrentLan, " ¦fil¦file¦¦");
  else
    text = std::to_string(ticked) + LanString(CurrentLan, " ¦filer¦files¦¦");
  LFileCount->setText(QString::fromStdString(text));
}

// Prints one file after another and waits for each. A document without a usable file is passed
// over silently, while a failed lp run adds its message to one common box. With five ticked, one
// of them missing and one refused by lp, the result is 3 and one error.
int TDlgPrintDocuments::PrintTicked() {
  const std::string printer = PrinterCombo->currentText().toStdString();
  std::string failures;
  int printed = 0;
  for (int i = 0; i < CheckListBox->count() && i < static_cast<int>(lines_.size()); ++i) {
    if (CheckListBox->item(i)->checkState() != Qt::Checked) continue;
    if (!LocalFileOf) continue;
    const std::string name = PlainDocFileName(LocalFileOf(lines_[i].RecordNumber));
    std::string path;
    if (name.empty() || !LocalFileInFolder(folder_, name, path)) continue;
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile() || info.size() == 0) continue;
    std::string message;
    // The absolute path makes the result independent of the working directory that lp inherits.
    if (PrintDocumentFile(info.absoluteFilePath().toStdString(), printer, message))
      ++printed;
    else
      failures += message + "\n";
  }
  if (!failures.empty()) LanMessageDlg(this, failures, TMsgDlgType::Error, mbOK);
  return printed;
}

// ---------------------------------------------------------------------------
// TPrintFormDocs

TPrintFormDocs::TPrintFormDocs(QWidget* Owner, TPrintFormSource Source, TdbDoc* Table)
    : TPrintForm(Owner, std::move(Source)), table_(Table) {
  setObjectName("PrintFormDocs");
  // The full print: one document, or several.
  const TStrFpList* lines = this->Source.Lines;
  // Read from the member, because the Source parameter has already been moved into the base class.
  // A null list counts as several documents.
  const bool one = lines && (lines->SelectedCount() == 1 || lines->Count() == 1);
  RFullPrt->SetCaptions(one ? "Dokument" : "Dokumenter", one ? "Document" : "Documents",
                        one ? "Dokument" : "Dokument");
  RFullPrt->SetLan(CurrentLan);
  // The print button decides between the documents' dialog and the list.
  disconnect(PrintBtn, &QPushButton::clicked, this, nullptr);
  // The base class's own click handler had to be disconnected first; otherwise one click would run
  // both it and PrintClick.
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintClick(); });
  // After each layout's own handler, preview and file follow the choice.
  for (TMyRadio* r : {RFullPrt, RMediumPrt, RViewTallPrt, RViewWidePrt, RLabelPrt})
    connect(r, &QRadioButton::clicked, this, [this] { UpdateOutputButtons(); });
  UpdateOutputButtons();
}

void TPrintFormDocs::UpdateOutputButtons() {
  const bool full = RFullPrt->isChecked();
  PreviewBtn->setEnabled(!full);
  BtnToFile->setEnabled(!full);
}

void TPrintFormDocs::FormShow() {
  TPrintForm::FormShow();
  // Set again after the base class has shown the form, so the two buttons match the choice that
  // stands then.
  UpdateOutputButtons();
}

void TPrintFormDocs::PrintClick() {
  if (RFullPrt->isChecked())
    OpenDocumentsDialog();
  else
    PrintBtnClick(1);
}

TDlgPrintDocuments* TPrintFormDocs::OpenDocumentsDialog() {
  std::vector<TPrintDocLine> docs;
  if (TStrFpList* lines = Source.Lines) {
    // One selected line is enough to limit the print: with 2 of 5 selected, those 2 are offered;
    // with none selected, all 5 are.
    const bool selectedOnly = lines->SelectedCount() > 0;
    for (std::int32_t row = 0; row < lines->Count(); ++row) {
      if (selectedOnly && !lines->IsSelected(row)) continue;
      // A line without a record number has no document to fetch.
      if (lines->GetFp(row) <= 0) continue;
      docs.push_back({TrimText(lines->SubString(row, 0)), lines->GetFp(row)});
    }
  }
  auto* dialog = new TDlgPrintDocuments(this, "DOC\\", std::move(docs));
  TdbDoc* table = table_;
  // The function is stored in the dialog it captures, so that pointer lives as long as the
  // function does. When the overview gave no document table, the global dbDoc is looked up at the
  // time of printing.
  dialog->LocalFileOf = [table, dialog](std::int32_t Fp) -> std::string {
    TdbDoc* t = table ? table : dbDoc;
    TDocRecord r{};
    if (!t || Fp <= 0 || !t->GetRecord(Fp, &r) || r.FileSize == 0) return {};
    // A copy that cannot be made current is not printed.
    if (!t->EnsureLocalCopy(dynamic_cast<TEntityWindow*>(dialog), r)) return {};
    return PlainDocFileName(r.Userfn.get());
  };
  dialog->move(x() + DialogLeft, y() + DialogTop);
  dialog->show();
  // Only the latest dialog is remembered; an earlier one stays open. The QPointer turns null when
  // the dialog is destroyed.
  documents_ = dialog;
  return dialog;
}

TEntityWindow* ShowDocumentsPrintForm(TEntityViewForm* ViewForm, bool Show) {
  auto* viewForm = dynamic_cast<TViewForm*>(ViewForm);
  if (!viewForm) return nullptr;
  TdbDoc* table = nullptr;
  // The table stays null when the overview shows another kind of record; LocalFileOf then falls
  // back to dbDoc.
  if (auto* form = dynamic_cast<TdBForm*>(viewForm)) table = dynamic_cast<TdbDoc*>(form->Table());
  TPrintFormSource source = ViewFormPrintSource(*viewForm);
  auto* dialog = new TPrintFormDocs(source.Overview, std::move(source), table);
  if (Show) dialog->show();
  return dialog;
}

#include "moc_DocPrint.cpp"
