/*
 * Fills a list with backup files of one local folder, previews the header of an XML file and
 * restores the marked files in turn through the server. The list comes from dropped paths, the
 * browse button or a typed folder, and Folder() is joined to a listed name whenever that file is
 * read. BtnStartClick runs the whole restore on the main thread: RestoreFile uploads a file,
 * starts a server job and polls it until it ends. The event loop runs inside that polling, so a
 * second click re-enters BtnStartClick, where running_ and stop_ turn it into a stop request. The
 * form can also be destroyed there, so a QPointer is tested before members are used again.
 */
#include "shell/admin/URestoreForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/UpDownLoad.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/BackupHeader.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/ServerFunctions.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string L(const std::string& Text) { return LanString(CurrentLan, Text); }

// The level from which newer records may be overwritten.
constexpr std::int32_t kOverwriteLevel = 10;

// Lets clicks and repaints through while a restore holds the main thread; a click on STOP or on
// Close gets to the form this way. A caller must expect the form to be gone afterwards.
void ProcessTwice() {
  QApplication::processEvents();
  QApplication::processEvents();
}

}  // namespace

// Builds the controls and lists the dropped files first and connects the signals last, so filling
// the list here sets off none of the handlers.
TRestoreForm::TRestoreForm(QWidget* Owner, const std::string& Files) : TMyOverlappedForm(Owner) {
  setObjectName("TRestoreForm");
  SetLanCaptions("Restore av Data", "Restore Data", "Restore av Data");
  auto* top = new QVBoxLayout(this);
  auto* dirRow = new QHBoxLayout;
  EDir = new TMyEdit(this);
  EDir->setObjectName("EDir");
  BtnDir = new TMyBitBtn("...", "...", "...", this);
  dirRow->addWidget(EDir, 1);
  dirRow->addWidget(BtnDir);
  top->addLayout(dirRow);

  auto* middle = new QHBoxLayout;
  View1 = new TView(this);
  View1->setObjectName("View1");
  View1->MultiSelect = true;
  View1->SetHeader("AS1040File\r\nAS0612Size");
  middle->addWidget(View1, 1);
  View2 = new QTreeWidget(this);
  View2->setObjectName("View2");
  View2->setRootIsDecorated(false);
  View2->setHeaderLabels({"Title", "Info"});
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->hide();
  middle->addWidget(View2, 1);
  middle->addWidget(ListBox1, 1);
  top->addLayout(middle, 1);

  auto* row = new QHBoxLayout;
  BtnMarkAll = new TMyBitBtn("Merk alle", "Select all", "Merk alle", this);
  LFiles = new TMyLabel(this);
  LFiles->setObjectName("LFiles");
  BtnClipboard = new TMyBitBtn("Utklippstavle", "Clipboard", "Utklippstavle", this);
  COverWriteNewer = new TMyCheck("Overskriv om mål er nyere", "Overwrite newer target",
                                 "Overskriv om mål er nyare", this);
  COverWriteNewer->setObjectName("COverWriteNewer");
  row->addWidget(BtnMarkAll);
  row->addWidget(LFiles, 1);
  row->addWidget(BtnClipboard);
  row->addWidget(COverWriteNewer);
  top->addLayout(row);

  auto* bottom = new QHBoxLayout;
  BtnStart = new TMyBitBtn("Start Restore", "Start Restore", "Start Restore", this);
  BtnStart->setObjectName("BtnStart");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar2 = new QProgressBar(this);
  BtnClose = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  bottom->addWidget(BtnStart);
  bottom->addWidget(ProgressBar1, 1);
  bottom->addWidget(ProgressBar2, 1);
  bottom->addWidget(BtnClose);
  top->addLayout(bottom);

  // BtnStartClick tests isHidden() on this box, so hiding it also keeps the overwrite option out
  // of the request for users at level 10 or below.
  COverWriteNewer->setVisible(CurrentUser.Level > kOverwriteLevel);

  if (!StrIsBlank(Files)) {
    const std::vector<std::string> paths = SplitTextLines(Files);
    bool first = true;
    for (const std::string& p : paths) {
      if (StrIsBlank(p)) continue;
      const fs::path path(p);
      // The form knows a single folder, taken from the first path. Later steps look up each listed
      // name there, so the dropped paths have to share that folder.
      if (first) {
        EDir->setText(Q(path.parent_path().string()));
        first = false;
      }
      const std::string name = path.filename().string();
      AddFileLine(name, FileByteSize(p), UpperText(path.extension().string()).find("XML") !=
                                             std::string::npos);
    }
    if (View1->LineCount() > 0) ShowHeader(0);
    UpdateCount();
  }

  connect(BtnDir, &QPushButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(this, "Select",
                                                          Q(TdbView::GetBackupPath()));
    if (dir.isEmpty()) return;
    // setText() does not emit editingFinished, so DirExit does not run here and the list has to be
    // rebuilt explicitly.
    EDir->setText(Q(TrimTrailingChar(dir.toStdString(), U'/')));
    RebuildList();
  });
  connect(EDir, &QLineEdit::editingFinished, this, [this] { DirExit(); });
  View1->OnListClicked = [this](TView*, std::int32_t LineNr, std::int32_t) { ShowHeader(LineNr); };
  View1->OnListSelChanged = [this](TView*) { UpdateCount(); };
  connect(BtnMarkAll, &QPushButton::clicked, this, [this] {
    View1->SelectAll();
    UpdateCount();
  });
  connect(BtnClipboard, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
}

// Strips trailing separators of both kinds but keeps a single character, so "/data/in//" gives
// "/data/in" while the root "/" stays "/".
std::string TRestoreForm::Folder() const {
  std::string dir = EDir->text().toStdString();
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// Size may be negative; it is then shown as 0.
void TRestoreForm::AddFileLine(const std::string& Name, std::int64_t Size, bool AtTop) {
  // A line is the file name, CR and the size as a byte-size text.
  const std::string line = Name + "\r" + ByteSizeText(std::max<std::int64_t>(Size, 0));
  if (AtTop)
    View1->InsertLine(0, line, 0);
  else
    View1->AddLine(line, 0);
}

// Tidies the typed folder and writes it back if that changed it. Text that is not a folder empties
// the list and the header, so no files of the previous folder stay on offer.
void TRestoreForm::DirExit() {
  std::string dir = TrimTrailing(TrimLeadingSeps(EDir->text().toStdString()));
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  if (dir != EDir->text().toStdString()) EDir->setText(Q(dir));
  if (IsDirectoryPath(dir)) {
    RebuildList();
  } else {
    View1->ClearLines();
    View2->clear();
    UpdateCount();
  }
}

void TRestoreForm::RebuildList() {
  View1->ClearLines();
  const QDir dir(Q(Folder()));
  for (const char* pattern : {"*.XML", "*.FIL", "*.FORM"}) {
    for (const QFileInfo& info : dir.entryInfoList({pattern}, QDir::Files, QDir::Name))
      AddFileLine(info.fileName().toStdString(), info.size(), false);
  }
  if (View1->LineCount() > 0) ShowHeader(0);
  UpdateCount();
  // Takes away the FINISHED caption that an earlier run may have left on the button.
  BtnStart->setText(Q(L("¦START RESTORE¦START RESTORE¦¦")));
}

// Switches the right-hand side from the job's messages back to the header. The tree is cleared
// before the tests, so a line out of range or a file without a header leaves it empty.
void TRestoreForm::ShowHeader(int Line) {
  View2->show();
  View2->clear();
  ListBox1->hide();
  if (Line < 0 || Line >= View1->LineCount()) return;
  const std::string name = View1->Cell(Line, 0);
  if (UpperText(name).find("XML") == std::string::npos) return;
  const std::string text = ReadBackupHeader(CurrentLan, Folder() + "/" + name);
  for (const std::string& line : SplitTextLines(text)) {
    // Title and info are parted by the first tab; a line without a tab becomes a title with empty
    // info.
    const std::size_t tab = line.find('\t');
    View2->addTopLevelItem(new QTreeWidgetItem(
        {Q(line.substr(0, tab)), Q(tab == std::string::npos ? "" : line.substr(tab + 1))}));
  }
}

// With 3 of 8 lines marked the label says "3 of 8". With none or all marked it gives the total,
// which is also what BtnStartClick would restore in both cases.
void TRestoreForm::UpdateCount() {
  const std::int32_t all = View1->LineCount();
  const std::int32_t marked = View1->SelectedCount();
  if (marked > 0 && marked < all)
    LFiles->setText(Q(std::to_string(marked) + L(" ¦av¦of¦¦ ") + std::to_string(all)));
  else
    LFiles->setText(Q(std::to_string(all) + L(" ¦filer¦files¦¦")));
}

// Copies whichever of the two right-hand lists is showing; for the header, title and info are
// joined by a tab again.
void TRestoreForm::CopyToClipboard() {
  QStringList lines;
  if (View2->isVisible()) {
    for (int i = 0; i < View2->topLevelItemCount(); ++i)
      lines << View2->topLevelItem(i)->text(0) + "\t" + View2->topLevelItem(i)->text(1);
  } else {
    for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->text();
  }
  QApplication::clipboard()->setText(lines.join("\r\n"));
}

bool TRestoreForm::RestoreFile(const std::string& FileName, const std::string& Option) {
  // The name goes to the server inside "REPLICATE\IN\": a bare file name.
  std::string path;
  if (!LocalFileInFolder(Folder(), FileName, path)) {
    LanMessageDlg(this, "¦Ugyldig filnavn¦Invalid file name¦Ugyldig filnamn¦¦: " + FileName,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  std::error_code ec;
  // The list can be older than the folder, so the file is looked for again just before the upload.
  if (!fs::is_regular_file(path, ec)) {
    LanMessageDlg(this, "¦Filen finnes ikke lenger¦The file no longer exists¦Fila finst ikkje lenger¦¦: " + path,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  {
    TUpLoadFile upload(this, "REPLICATE\\IN\\" + FileName, path, FileName, false, true);
    // The dialog lives on the stack and Done() is read after it closes, so it must not delete
    // itself on closing.
    upload.SetFreeOnClose(false);
    upload.ShowModal();
    if (!upload.Done()) return false;
  }
  std::string message;
  if (dBLink == nullptr ||
      !dBLink->StartServerJob(ServerJob::BackupOrRestore, "", Option, "", FileName, "", message)) {
    LanMessageDlg(this, message.empty() ? std::string("¦Restore kunne ikke starte¦Restore could not start¦¦")
                                        : message,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The form may be closed while the user interface runs between polls.
  QPointer<TRestoreForm> self(this);
  std::uint8_t state = 0;
  do {
    ProcessTwice();
    if (!self) return false;
    TServerJobStatus status{};
    // Emptied before each poll, so that the text of the previous poll cannot be listed a second
    // time.
    message.clear();
    if (!dBLink->GetServerJobStatus(&status, message)) {
      LanMessageDlg(this, "¦Mistet kontakt med serveren¦Lost contact with the server¦¦",
                    TMsgDlgType::Error, mbOK);
      return false;
    }
    state = status.State;
    if (StrNotBlank(message)) {
      for (const std::string& line : SplitTextLines(message)) ListBox1->addItem(Q(line));
      ListBox1->scrollToBottom();
    }
    ProgressBar1->setValue(std::clamp(status.Restore.Progress, 0, 100));
    ProcessTwice();
    // The second pass of the event loop can destroy the form as well, and the next round would use
    // its members.
    if (!self) return false;
  } while (state != ServerJobState::Finished && state != ServerJobState::Aborted &&
           state != ServerJobState::None);
  // The loop also ends on Aborted and None; of the three end states just Finished counts as a
  // restored file.
  if (state != ServerJobState::Finished) {
    LanMessageDlg(this, "¦Restore feilet¦Restore failed¦Restore feila¦¦: " + FileName,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  return true;
}

void TRestoreForm::BtnStartClick() {
  // While a restore runs, this call comes from inside the polling of RestoreFile. It leaves a mark
  // and returns; the loop below reads it before the next file, so the current file is still
  // completed.
  if (running_) {
    stop_ = true;
    return;
  }
  running_ = true;
  stop_ = false;
  startCaption_ = BtnStart->text().toStdString();
  BtnStart->setText(Q(L("¦STOPP¦STOP¦¦ !!")));
  View2->hide();
  ListBox1->clear();
  ListBox1->show();
  // The names are copied before the first upload, so marking other lines during the run does not
  // change what is restored.
  std::vector<std::string> names;
  const bool any = View1->SelectedCount() > 0;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i)
    if (!any || View1->IsSelected(i)) names.push_back(View1->Cell(i, 0));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  // Shows the number of the file at work: with 3 files the bar goes 1, 2, 3, and the step to 4
  // after the last file is outside the range, which QProgressBar ignores. The lower limit of 1
  // keeps the range valid for an empty list.
  ProgressBar2->setRange(1, std::max<int>(1, static_cast<int>(names.size())));
  ProgressBar2->setValue(1);
  const std::string option =
      !COverWriteNewer->isHidden() && COverWriteNewer->isChecked() ? ",OverWriteNewer" : "";
  bool ok = true;
  QPointer<TRestoreForm> self(this);
  for (const std::string& name : names) {
    if (stop_) break;
    const bool restored = RestoreFile(name, option);
    // The form no longer exists here, so not even running_ may be reset.
    if (!self) return;
    if (!restored) {
      ok = false;
      break;
    }
    ProgressBar2->setValue(ProgressBar2->value() + 1);
  }
  running_ = false;
  // FINISHED needs a run without failure or stop; otherwise the button gets back the caption it
  // had before.
  BtnStart->setText(Q(ok && !stop_ ? L("¦FERDIG¦FINISHED¦¦ !!") : startCaption_));
}

#include "moc_URestoreForm.cpp"
