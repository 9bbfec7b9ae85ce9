/*
 * Rebuilds a branch of the document tree as folders and files on disk. OpenDocExport makes the
 * window; its button hands a checked target folder to Run, which asks the table for the rows below
 * the node, brings each document's file into the local cache and copies it from there. The free
 * functions turn node paths and titles into names the file system can take. Run works in the user
 * interface thread and lets events in between documents, so button and close handlers run in the
 * middle of it. They talk to it through running_, stop_ and closeRequested_.
 */
#include "archive/DocExport.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// One caption text per language between the bars; SetButtonCaption takes them apart with LanString
// 1 to 3.
constexpr const char* kStart = "¦START¦START¦START¦¦";
constexpr const char* kStop = "¦STOPP¦STOP¦STOPP¦¦";
constexpr const char* kNoTarget = "No valid target directory";

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

void SetButtonCaption(TMyBitBtn* Button, const std::string& Text) {
  Button->SetCaptions(LanString(1, Text), LanString(2, Text), LanString(3, Text));
  Button->SetLan(CurrentLan);
}

// The text without trailing blanks and commas.
std::string TrimBlanksAndCommas(std::string Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == ',')) Text.pop_back();
  return Text;
}

// Target must already end in "/", which BtnStartStopClick sees to. The result ends in "/" too, so
// a file name can be appended directly: "/tmp/" with A and B gives "/tmp/A/B/".
std::string JoinFolder(const std::string& Target, const std::vector<std::string>& Elements) {
  std::string path = Target;
  for (const std::string& e : Elements) path += e + "/";
  return path;
}

}  // namespace

// Cuts the path at either separator and cleans each piece by itself. "\A\B, \..\C" gives A, B, C:
// the piece before the first separator is empty and dropped, "B, " loses its tail, and ".." is
// dropped.
std::vector<std::string> ExportFolderElements(const std::string& NodePath) {
  std::vector<std::string> out;
  std::string part;
  auto take = [&] {
    // A folder name: no separator, nothing a name may not hold, no
    // trailing blanks or commas; "." and ".." name no folder of their own.
    std::string name = TrimBlanksAndCommas(TrimText(StripFileNameChars(part)));
    part.clear();
    // Tested after the cleaning, since trimming can itself leave an empty name or bare dots, as
    // with ".. ,".
    if (name.empty() || name == "." || name == "..") return;
    out.push_back(name);
  };
  for (char ch : NodePath) {
    if (ch == '\\' || ch == '/')
      take();
    else
      part += ch;
  }
  // The last element has no separator after it, so it is taken here.
  take();
  return out;
}

// The part from the last dot: "a.tar.gz" gives ".gz". A name that only begins with a dot, or ends
// with one, counts as having no extension, and Run then skips the document.
std::string ExportExtension(const std::string& FileName) {
  const std::string plain = PlainDocFileName(FileName);
  const auto dot = plain.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == plain.size()) return {};
  return plain.substr(dot);
}

// Settles the stem in three steps: the cleaned title, then the stem of the local file name, then
// the fixed word "document". The title "Plan.docx" with the extension ".pdf" gives "Plan.pdf".
std::string ExportFileName(const std::string& Title, const std::string& LocalFileName,
                           const std::string& Extension) {
  std::string stem = TrimText(StripFileNameChars(Title));
  // The title's own extension gives way to the file's. Only what looks like
  // an extension goes (up to 6 characters, no blank): "Rapport v1.2
  // endelig" keeps its words.
  const auto dot = stem.rfind('.');
  // The condition dot > 0 keeps a title that begins with its only dot from being cut to nothing.
  if (dot != std::string::npos && dot > 0 && stem.size() - dot - 1 <= 6 &&
      stem.find(' ', dot) == std::string::npos)
    stem = TrimText(stem.substr(0, dot));
  if (stem.empty() || stem == "." || stem == "..") {
    stem = PlainDocFileName(LocalFileName);
    const auto d = stem.rfind('.');
    if (d != std::string::npos && d > 0) stem = stem.substr(0, d);
  }
  if (stem.empty() || stem == "." || stem == "..") stem = "document";
  return stem + Extension;
}

// "Plan.pdf" with 2 gives "Plan (2).pdf"; without an extension the number simply ends the name.
std::string NumberedExportName(const std::string& Name, int N) {
  const std::string ext = ExportExtension(Name);
  const std::string stem = Name.substr(0, Name.size() - ext.size());
  return stem + " (" + std::to_string(N) + ")" + ext;
}

TDocEksporterFiler::TDocEksporterFiler(QWidget* Owner, TdbDoc* Table, std::int32_t NodeFp,
                                       const std::string& MainGroup, const std::string& SubGroup,
                                       const std::string& Department)
    : TMyLanForm(Owner),
      doc_(Table),
      nodeFp_(NodeFp),
      mainGroup_(MainGroup),
      subGroup_(SubGroup),
      department_(Department) {
  setObjectName("DocEksporterFiler");
  SetLanCaptions("Eksporter filer", "Export files", "Eksporter filer");
  resize(600, 440);
  auto* box = new QVBoxLayout(this);
  CExportEmpty = new TMyCheck("Eksporter tomme kataloger", "Export empty directories",
                              "Eksporter tomme katalogar", this);
  CExportEmpty->setObjectName("CExportEmpty");
  CExportEmpty->setChecked(true);
  box->addWidget(CExportEmpty);

  auto* from = new QHBoxLayout;
  MyLabel2 = new TMyLabel("Eksporter fra", "Export from", "Eksporter frå", this);
  MyLabel2->setObjectName("MyLabel2");
  ENodeFrom = new TMyEdit(this);
  ENodeFrom->setObjectName("ENodeFrom");
  ENodeFrom->setReadOnly(true);
  from->addWidget(MyLabel2);
  from->addWidget(ENodeFrom, 1);
  box->addLayout(from);

  auto* to = new QHBoxLayout;
  MyLabel1 = new TMyLabel("Eksporter filer til", "Export files to", "Eksporter filer til", this);
  MyLabel1->setObjectName("MyLabel1");
  EDir = new TMyEdit(this);
  EDir->setObjectName("EDir");
  EDir->setText("/tmp");
  to->addWidget(MyLabel1);
  to->addWidget(EDir, 1);
  box->addLayout(to);

  auto* run = new QHBoxLayout;
  BtnStartStop = new TMyBitBtn(this);
  BtnStartStop->setObjectName("BtnStartStop");
  BtnStartStop->SetUserLevel(0);
  // Enter presses an auto-default button in a Qt dialog; switched off so that Enter in the folder
  // field does not start a run.
  BtnStartStop->setAutoDefault(false);
  SetButtonCaption(BtnStartStop, kStart);
  LFn = new TMyLabel(this);
  LFn->setObjectName("LFn");
  run->addWidget(BtnStartStop);
  run->addWidget(LFn, 1);
  box->addLayout(run);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  box->addWidget(ProgressBar1);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  box->addWidget(Memo1, 1);

  if (doc_ != nullptr && doc_->TableNo > 0) ENodeFrom->setText(Q(doc_->GetNodePath(nodeFp_)));
  connect(BtnStartStop, &QPushButton::clicked, this, [this] { BtnStartStopClick(); });
}

void TDocEksporterFiler::Log(std::int32_t Fp, const std::string& Text) {
  Memo1->appendPlainText(Q(std::to_string(Fp) + " " + Text));
}

// Refuses the close while Run is still on the call stack, since Run goes on using the members and
// controls. BtnStartStopClick closes the window once Run has returned.
void TDocEksporterFiler::FormClose(TCloseAction& Action) {
  if (running_) {
    // The run must not outlive the window: it stops after the current
    // document, and the window closes then.
    stop_ = true;
    closeRequested_ = true;
    SetButtonCaption(BtnStartStop, kStart);
    Action = TCloseAction::None;
    return;
  }
  TMyLanForm::FormClose(Action);
}

// Same postponement as in FormClose, for endings that reach the dialog through done.
void TDocEksporterFiler::done(int Result) {
  if (running_) {
    stop_ = true;
    closeRequested_ = true;
    SetButtonCaption(BtnStartStop, kStart);
    return;
  }
  TMyLanForm::done(Result);
}

void TDocEksporterFiler::BtnStartStopClick() {
  // A click during a run arrives through Run's event processing, so it must not start a second run
  // inside the first. It only raises the flag, and Run leaves its loop at the next check.
  if (running_) {
    stop_ = true;
    SetButtonCaption(BtnStartStop, kStart);
    return;
  }
  std::string target = TrimText(EDir->text().toStdString());
  if (target.empty() || !IsDirectoryPath(target)) {
    LanMessageDlg(this, kNoTarget, TMsgDlgType::Error, mbOK);
    return;
  }
  if (target.back() != '/') target += '/';
  SetButtonCaption(BtnStartStop, kStop);
  // The window can be destroyed while Run handles events; after that no member may be touched.
  QPointer<TDocEksporterFiler> self(this);
  Run(target);
  if (!self) return;
  // One run per window.
  BtnStartStop->setEnabled(false);
  SetButtonCaption(BtnStartStop, kStart);
  // Carries out the close that FormClose or done put off. running_ is false again by now, so this
  // close is not refused.
  if (closeRequested_) {
    closeRequested_ = false;
    close();
  }
}

bool TDocEksporterFiler::MakeFolder(const std::string& Target,
                                    const std::vector<std::string>& Elements, std::string& Folder) {
  // Folder is filled before the attempt, so that the caller can name the path in the log when
  // creation fails.
  Folder = JoinFolder(Target, Elements);
  return CreateDirPath(Folder);
}

// Works through the list one record at a time. A document that fails is logged and passed over, so
// one bad record does not end the run. After each call that may let events in, self is tested
// before any member is used.
void TDocEksporterFiler::Run(const std::string& Target) {
  if (doc_ == nullptr) return;
  QPointer<TDocEksporterFiler> self(this);
  running_ = true;
  stop_ = false;
  exported_ = 0;
  written_.clear();
  // 1. Everything below the node.
  const bool empty = CExportEmpty->isChecked();
  TStrFpList lines;
  const std::string filter = std::string(empty ? "R" : "RF") + "|" + mainGroup_ + "|" + subGroup_ +
                             "|" + department_;
  doc_->RequestList(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, 0, 0, nodeFp_, filter, lines,
                    false);
  const std::int32_t count = lines.Count();
  // At least 1, because a QProgressBar with the range 0 to 0 shows a busy indicator instead of an
  // empty bar.
  ProgressBar1->setRange(0, std::max(count, 1));
  ProgressBar1->setValue(0);
  // 2. Each document.
  for (std::int32_t row = 0; row < count && !stop_; ++row) {
    // Lets the window repaint and delivers clicks on stop and close. Both may change stop_ or
    // remove the window, hence the two tests that follow, self first.
    QApplication::processEvents();
    if (!self) return;
    if (stop_) break;
    const std::int32_t n = lines.GetFp(row);
    TDocRecord r{};
    // The list holds only record numbers taken at the start; the record itself is read now and may
    // no longer be there.
    if (n <= 0 || !doc_->GetRecord(n, &r)) {
      Log(n, "Record not found");
      continue;
    }
    const std::string local = r.Userfn.get();
    if (!empty && r.FileSize <= 1) {
      Log(n, "No file size " + local);
      continue;
    }
    LFn->setText(Q(std::to_string(n) + " " + local));
    std::vector<std::string> elements = ExportFolderElements(doc_->GetNodePath(n));
    std::string folder;
    // The whole path is used here, the node's own name included, so the folder appears even when
    // nothing is put into it.
    if (r.FileSize == 0 && empty) {
      // A node without a file becomes a folder.
      if (!MakeFolder(Target, elements, folder)) Log(n, "Error creating dir " + folder);
      ProgressBar1->setValue(row + 1);
      continue;
    }
    // The record's own name is not a folder.
    if (!elements.empty()) elements.pop_back();
    if (!doc_->DownloadToCache(this, r)) {
      if (!self) return;
      Log(n, "Download failed " + local);
      continue;
    }
    if (!self) return;
    const std::string extension = ExportExtension(local);
    if (extension.empty()) {
      Log(n, "no file extension " + local);
      continue;
    }
    std::string name = ExportFileName(r.Tittel.get(), local, extension);
    if (!MakeFolder(Target, elements, folder)) {
      Log(n, "Error creating dir " + folder);
      continue;
    }
    // A second document of this run with the same file keeps its own copy.
    std::string file = folder + name;
    if (written_.count(file)) {
      // Each try numbers the original name, not the previous try, so a third "Plan.pdf" in one
      // folder becomes "Plan (3).pdf" rather than "Plan (2) (3).pdf".
      for (int k = 2; k < 10000 && written_.count(file); ++k)
        file = folder + NumberedExportName(name, k);
      Log(n, "Same file name as an earlier document, saved as " + file);
    }
    std::string source, message;
    // The source is the cached copy that DownloadToCache fetched above. On failure the intended
    // target path is also put on the clipboard.
    if (!DocLocalPath(local, source, message) || !CopyFileOver(source, file)) {
      if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(Q(file));
      Log(n, "Error copy file " + source + " to " + file);
      continue;
    }
    // Entered only after the copy succeeded, so a failed copy does not use up the name for a later
    // document.
    written_.insert(file);
    ++exported_;
    ProgressBar1->setValue(row + 1);
  }
  running_ = false;
}

// Returns null when there is no document table. With an owner, the window is placed 60 right of
// and 50 below the corner of the owner's top-level window.
TDocEksporterFiler* OpenDocExport(QWidget* Owner, std::int32_t NodeFp, const std::string& MainGroup,
                                  const std::string& SubGroup, const std::string& Department) {
  if (dbDoc == nullptr) return nullptr;
  auto* form = new TDocEksporterFiler(Owner, dbDoc, NodeFp, MainGroup, SubGroup, Department);
  if (Owner != nullptr) {
    const QPoint at = Owner->window()->pos();
    form->move(at.x() + 60, at.y() + 50);
  }
  form->show();
  return form;
}

#include "moc_DocExport.cpp"
