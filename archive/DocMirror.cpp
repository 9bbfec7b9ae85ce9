/*
 * Compares the server's stored document files with a local folder and downloads those that differ.
 * BtnUpdateClick walks the record pages, drops unusable names and current copies, and leaves the
 * rest as lines in View1; BtnCopyClick takes its work from those lines, so a refresh has to come
 * first. Both runs process window events inside their loops, and running_, stop_ and
 * closeRequested_ carry the user's clicks into them. BeginRun and EndRun frame each run, and a
 * close asked for in between is carried out by EndRun.
 */
#include "archive/DocMirror.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "records/shell/ServerBlocks.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kNoFolder =
    "¦Katalog ikke spesifisert¦Directory not specified¦Katalog ikkje spesifisert";
constexpr const char* kFolderMissing =
    "¦Katalog eksisterer ikke¦Directory not found¦Katalog finnes ikkje";
constexpr const char* kFiles = " ¦Filer¦Files¦Filer¦¦";
constexpr const char* kNoBound =
    "¦Antall poster i dokumenttabellen kunne ikke leses fra serveren¦The number of records of "
    "the document table could not be read from the server¦Talet på postar i dokumenttabellen "
    "kunne ikkje lesast frå serveren¦¦";
constexpr const char* kRefused =
    "¦Avvist (filnavnet er ikke et rent filnavn)¦Refused (the name is not a plain file "
    "name)¦Avvist (filnamnet er ikkje eit reint filnamn)¦¦: ";

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }

// The view's columns: the server file name, its date and time, its size
// in megabytes.
constexpr const char* kHeader =
    "¦Filnavn¦File name¦Filnamn¦¦,S,0,0,A,S,40,40\r\n"
    "¦Dato¦Date¦Dato¦¦,S,0,0,A,S,16,16\r\n"
    "¦MB¦MB¦MB¦¦,S,0,0,A,S,10,10";

}  // namespace

bool MirrorCopyIsCurrent(const std::string& Path, const TMirrorServerFile& File) {
  const std::int64_t size = FileByteSize(Path);
  // The negative test comes first so that a failed size lookup can never match a negative
  // File.Size.
  if (size < 0 || size != File.Size) return false;
  // A server date of 0 stands for one that could not be used; the size then decides for any copy
  // dated 0 or later.
  return FileModifiedTime(Path) >= File.DateTime;
}

std::int32_t MirrorRecordBound(std::int32_t Positions) {
  if (Positions <= 0) return 1;
  // The highest int32 value stays as it is, since adding 1 would overflow. Otherwise 600 gives
  // 601, and an empty table gives 1, which yields no pages.
  return Positions == INT32_MAX ? Positions : Positions + 1;
}

std::vector<std::int32_t> MirrorPageStarts(std::int32_t Bound) {
  std::vector<std::int32_t> starts;
  // Counts in 64 bits because the last step may pass the int32 range. With pages of 250, a bound
  // of 601 gives 1, 251 and 501; a bound of 1 gives none.
  for (std::int64_t start = 1; start <= static_cast<std::int64_t>(Bound) - 1;
       start += DocView::StoredFilesPage)
    starts.push_back(static_cast<std::int32_t>(start));
  return starts;
}

TDocBackupDocs::TDocBackupDocs(QWidget* Owner, TdbDoc* Table) : TMyLanForm(Owner), doc_(Table) {
  setObjectName("DocBackupDocs");
  SetLanCaptions("Backup dokumenter", "Backup documents", "Backup dokumenter");
  resize(640, 460);
  auto* box = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  LDir = new TMyLabel("Kopier dokumenter til", "Backup documents to", "Kopier dokument til", this);
  LDir->setObjectName("LDir");
  EDir = new TMyEdit(this);
  EDir->setObjectName("EDir");
  EDir->setText(Q(LocalPath("DOCS")));
  top->addWidget(LDir);
  top->addWidget(EDir, 1);
  box->addLayout(top);

  LView = new TMyLabel("Nye eller modifiserte filer på server", "New or modified files on the server",
                       "Nye eller endra filer på server", this);
  LView->setObjectName("LView");
  box->addWidget(LView);
  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->SetHeader(kHeader);
  box->addWidget(View1, 1);

  LInfo = new TMyLabel(this);
  LInfo->setObjectName("LInfo");
  box->addWidget(LInfo);
  LRefused = new TMyLabel(this);
  LRefused->setObjectName("LRefused");
  LRefused->setWordWrap(true);
  LRefused->hide();
  box->addWidget(LRefused);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  // A range of 0 to 0 would make the bar show a busy animation, so the maximum is kept at 1 or
  // more here and after a refresh.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  box->addWidget(ProgressBar1);

  auto* buttons = new QHBoxLayout;
  BtnUpdate = new TMyBitBtn("Oppdater", "Refresh", "Oppdater", this);
  BtnUpdate->setObjectName("BtnUpdate");
  BtnCopy = new TMyBitBtn("Kopier filer til lokal katalog", "Copy files to local directory",
                          "Kopier filer til lokal katalog", this);
  BtnCopy->setObjectName("BtnCopy");
  BtnStopCopy = new TMyBitBtn("Stopp", "Stop", "Stopp", this);
  BtnStopCopy->setObjectName("BtnStopCopy");
  BtnStopCopy->setEnabled(false);
  for (TMyBitBtn* b : {BtnUpdate, BtnCopy, BtnStopCopy}) {
    b->SetUserLevel(0);
    // Buttons in a dialog are auto-default, and Enter in the folder field would otherwise press
    // one of them.
    b->setAutoDefault(false);
    b->SetLan(CurrentLan);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  box->addLayout(buttons);

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(BtnCopy, &QPushButton::clicked, this, [this] { BtnCopyClick(); });
  connect(BtnStopCopy, &QPushButton::clicked, this, [this] { BtnStopCopyClick(); });
}

// Checks the folder anew for each run. Only the exact default path is created when needed; any
// other folder must already exist.
std::string TDocBackupDocs::TargetFolder() {
  std::string folder = TrimText(EDir->text().toStdString());
  // The default folder below the working folder is made on first use.
  if (!folder.empty() && folder == LocalPath("DOCS")) EnsureFolder("DOCS");
  const char* problem = nullptr;
  if (folder.empty())
    problem = kNoFolder;
  else if (!IsDirectoryPath(folder))
    problem = kFolderMissing;
  if (problem != nullptr) {
    LanMessageDlg(this, problem, TMsgDlgType::Error, mbOK);
    EDir->setFocus();
    return {};
  }
  // The folder cannot be empty here, so back() is valid; a separator already typed is not doubled.
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Clears a stop left from the run before. The start buttons go off because the loops process
// events, and a click could otherwise start a second run inside the first.
void TDocBackupDocs::BeginRun() {
  running_ = true;
  stop_ = false;
  BtnUpdate->setEnabled(false);
  BtnCopy->setEnabled(false);
  BtnStopCopy->setEnabled(true);
}

void TDocBackupDocs::EndRun() {
  running_ = false;
  BtnUpdate->setEnabled(true);
  BtnCopy->setEnabled(true);
  BtnStopCopy->setEnabled(false);
  // running_ is already false here, as it must be: FormClose would otherwise put the close off
  // again. Closing may destroy the window, so the callers use no member after EndRun.
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}


void TDocBackupDocs::BtnStopCopyClick() {
  // Only sets the flag. The refresh tests it between rows and pages, the copy after each file.
  if (running_) stop_ = true;
}

void TDocBackupDocs::FormClose(TCloseAction& Action) {
  if (running_) {
    // The run must not outlive the window: it stops after its current
    // file, and the window closes then.
    stop_ = true;
    closeRequested_ = true;
    Action = TCloseAction::None;
    return;
  }
  TMyLanForm::FormClose(Action);
}

// Leaving out the base call keeps the dialog open during a run. Result is dropped then, and EndRun
// ends the window through close() instead.
void TDocBackupDocs::done(int Result) {
  if (running_) {
    stop_ = true;
    closeRequested_ = true;
    return;
  }
  TMyLanForm::done(Result);
}

bool TDocBackupDocs::BtnUpdateClick() {
  if (running_ || doc_ == nullptr) return false;
  // 1. The folder.
  const std::string folder = TargetFolder();
  if (folder.empty()) return false;
  // 2. The list and the total afresh; the bound of the record numbers.
  View1->ClearLines();
  total_ = 0;
  pageStarts_.clear();
  refused_.clear();
  LRefused->clear();
  LRefused->hide();
  TTableInfoBlock info{};
  if (!doc_->GetTableInfo(&info)) {
    LanMessageDlg(this, kNoBound, TMsgDlgType::Error, mbOK);
    return false;
  }
  const std::int32_t bound = MirrorRecordBound(info.Positions);
  ProgressBar1->setRange(0, std::max(bound, 1));
  ProgressBar1->setValue(0);
  // Events handled during the run can destroy the window; this pointer then becomes null.
  QPointer<TDocBackupDocs> self(this);
  BeginRun();
  // 3. The server's files, a page at a time.
  for (std::int32_t start : MirrorPageStarts(bound)) {
    TStrFpList page;
    // Noted before the request, so PageStarts() also holds a page whose request failed.
    pageStarts_.push_back(start);
    if (!doc_->RequestList(DocView::StoredFilesType, DocView::StoredFilesNumber, 0, start,
                           DocView::StoredFilesPage, 0, "", page, false))
      break;
    // 4. Each file: listed unless its local copy is current.
    for (std::int32_t row = 0; row < page.Count() && !stop_; ++row) {
      // The window repaints and takes the user's clicks between the lines.
      if (row % 16 == 0) {
        QApplication::processEvents();
        // self is tested before stop_, because stop_ is a member and must not be read once the
        // window is gone.
        if (!self) return false;
        if (stop_) break;
      }
      TMirrorServerFile file;
      file.Name = TrimText(page.CellView(row, 0));
      // A negative result becomes 0, which is shown as an empty date cell below.
      file.DateTime = std::max(ParseDateTimeText(page.CellView(row, 1)), 0.0);
      file.Size = ParseByteSizeText(TrimText(page.CellView(row, 2)));
      if (file.Name.empty()) continue;
      if (!IsPlainServerFileName(file.Name)) {
        refused_.push_back(file.Name);
        continue;
      }
      std::string local;
      // A name that passed the plain test can still be turned down for this folder; both kinds end
      // up in the same list.
      if (!LocalFileInFolder(folder, file.Name, local)) {
        refused_.push_back(file.Name);
        continue;
      }
      if (MirrorCopyIsCurrent(local, file)) continue;
      const std::string mb = FloatText(2, static_cast<double>(file.Size) / 1048576.0);
      // "\r" parts the cells, in the order of kHeader. The name must stay in cell 0, where
      // BtnCopyClick reads it back.
      View1->AddLine(file.Name + "\r" + (file.DateTime > 0 ? DateTimeText(false, file.DateTime) : "") +
                         "\r" + mb,
                     page.GetFp(row));
      total_ += file.Size;
    }
    // The sum is made in 64 bits and held at the bound: with a bound of 601 the bar goes to 251,
    // 501 and 601.
    ProgressBar1->setValue(static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(start) + DocView::StoredFilesPage, std::max(bound, 1))));
    if (stop_) break;
  }
  // 5. The summary.
  LInfo->setText(Q(std::to_string(View1->LineCount()) + Lan(kFiles) + " \\ " +
                   ByteSizeText(total_)));
  if (!refused_.empty()) {
    std::string names;
    for (const std::string& n : refused_) names += (names.empty() ? "" : ", ") + n;
    // Only the label's text is shortened; refused_ keeps all the names.
    LRefused->setText(Q(Lan(kRefused) + Utf8Left(names, 400)));
    LRefused->show();
  }
  // From here the bar counts lines instead of record numbers, ready for the copy.
  ProgressBar1->setRange(0, std::max<std::int32_t>(View1->LineCount(), 1));
  ProgressBar1->setValue(0);
  EndRun();
  return true;
}

int TDocBackupDocs::BtnCopyClick() {
  if (running_ || View1->LineCount() == 0) return 0;
  const std::string folder = TargetFolder();
  if (folder.empty()) return 0;
  QPointer<TDocBackupDocs> self(this);
  BeginRun();
  int copied = 0;
  for (std::int32_t row = 0; row < View1->LineCount(); ++row) {
    View1->UnselectAll();
    View1->AddToSelection(row);
    View1->SelectAndScrollTo(row);
    const std::string name = TrimText(View1->Cell(row, 0));
    std::string local;
    // The name is tested again because it now becomes part of both a server path and a local path;
    // an unusable one is skipped without ending the run.
    if (!IsPlainServerFileName(name) || !LocalFileInFolder(folder, name, local)) continue;
    TDownLoadFile download(this, "DOCS\\" + name, local, name, true, true);
    // The dialog lives on the stack and ends with this round, so it must not free itself when it
    // closes.
    download.SetFreeOnClose(false);
    const std::int32_t result = download.ShowModal();
    if (!self) return copied;
    // A cancelled or failed download ends the copy; a file the server no
    // longer has is passed over.
    if (result != mrOk && result != mrIgnore) break;
    if (result == mrOk) ++copied;
    // Files passed over move the bar too, so the last row brings it to its maximum though copied
    // may be lower.
    ProgressBar1->setValue(row + 1);
    QApplication::processEvents();
    if (!self) return copied;
    if (stop_) break;
  }
  EndRun();
  return copied;
}

// Returns null without a document table. The window is shown without waiting, so the caller gets
// it while it is still open.
TDocBackupDocs* OpenDocMirror(QWidget* Owner) {
  if (dbDoc == nullptr) return nullptr;
  auto* form = new TDocBackupDocs(Owner, dbDoc);
  form->show();
  return form;
}

#include "moc_DocMirror.cpp"
