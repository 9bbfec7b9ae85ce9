/*
 * Keeps documents with the record of an edit form: the panel finds or makes the owner's node in
 * the archive tree, lists the documents there and turns dropped or chosen files into new ones.
 * FillDocumentList or RecordBrowsed has to run first, since they set the owner and node that the
 * later steps work on. Drops and the add button meet in AddFile, which copies the file locally,
 * uploads it and then writes the record, in that order. The small dialog after it only hands back
 * the user's choice as its modal result.
 */
#include "archive/DocAttach.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

// The level above which a user adds, drops and deletes documents here.
constexpr std::int32_t kMayAddLevel = 5;

std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

constexpr const char* kNotUploaded =
    "¦Filen ble ikke lastet opp. Dokumentet er ikke lagret.¦The file was not uploaded. The "
    "document was not saved.¦Fila vart ikkje lasta opp. Dokumentet er ikkje lagra.¦¦";
constexpr const char* kNotSaved =
    "¦Dokumentet ble ikke lagret¦The document was not saved¦Dokumentet vart ikkje lagra¦¦";
constexpr const char* kNoNode =
    "¦Posten har ingen dokumentmappe¦The record has no document folder¦Posten har inga "
    "dokumentmappe¦¦";
constexpr const char* kCopyFailed =
    "¦Feil ved kopiering av fil (er filen i bruk?) til¦Error copying file (is file in use ?) "
    "to¦Feil ved kopiering av fil (er fila i bruk ?) til¦¦ \\DOC\\";

}  // namespace

// ---------------------------------------------------------------------------
// TDocAttachPanel

TDocAttachPanel::TDocAttachPanel(TdBEdit* Form, TdbView* OwnerTable)
    : QGroupBox(Form), form_(Form), ownerTable_(OwnerTable) {
  setObjectName("GSert");
  setTitle(Q(Lan("¦Dokumenter / Sertifikater¦Documents / Certificates¦Dokument / Sertifikat¦¦")));
  auto* box = new QVBoxLayout(this);
  SertView = new TView(this);
  SertView->setObjectName("SertView");
  SertView->setToolTip(Q(Lan("¦Dra og slipp filer, dobbeltklikk for å vise¦Drag and drop files, "
                             "double click to show¦Dra og slepp filer, dobbeltklikk for å vise¦¦")));
  box->addWidget(SertView, 1);
  auto* row = new QHBoxLayout;
  BtnShowDoc = new TMyBitBtn("Vis dokument", "Display", "Vis dokument", this);
  BtnShowDoc->setObjectName("BtnShowDoc");
  BtnShowDoc->SetUserLevel(0);
  BtnDelDoc = new TMyBitBtn("Slett dokument", "Delete", "Slett dokument", this);
  BtnDelDoc->setObjectName("BtnDelDoc");
  BtnDelDoc->SetUserLevel(8);
  BtnAddDoc = new TMyBitBtn("Nytt dokument", "New document", "Nytt dokument", this);
  BtnAddDoc->setObjectName("BtnAddDoc");
  BtnAddDoc->SetUserLevel(6);
  for (TMyBitBtn* b : {BtnShowDoc, BtnDelDoc, BtnAddDoc}) {
    b->setAutoDefault(false);
    b->SetLan(CurrentLan);
    row->addWidget(b);
  }
  box->addLayout(row);

  // A copy of the level test, taken here and again in FormShown; a change of user level in between
  // does not reach the flag by itself.
  mayAdd_ = CurrentUser.Level > kMayAddLevel;
  SertView->OnListSelChanged = [this](TView*) { UpdateButtons(); };
  SertView->OnListClicked = [this](TView*, std::int32_t, std::int32_t) { UpdateButtons(); };
  SertView->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t) { BtnShowDocClick(); };
  connect(BtnShowDoc, &QPushButton::clicked, this, [this] { BtnShowDocClick(); });
  connect(BtnDelDoc, &QPushButton::clicked, this, [this] { BtnDelDocClick(); });
  connect(BtnAddDoc, &QPushButton::clicked, this, [this] { BtnAddDocClick(); });
  // The panel listens to the form's events, so files dropped on the form outside the list reach
  // eventFilter as well.
  if (form_ != nullptr) form_->installEventFilter(this);
  UpdateButtons();
}

// Reads the global at each call instead of keeping a pointer, so the callers test for null each
// time.
TdbDoc* TDocAttachPanel::Doc() const { return dbDoc; }

void TDocAttachPanel::FormShown() {
  mayAdd_ = CurrentUser.Level > kMayAddLevel;
  if (form_ != nullptr) form_->setAcceptDrops(mayAdd_);
  UpdateButtons();
}

void TDocAttachPanel::UpdateButtons() {
  const std::int32_t selected = SertView->SelectedCount();
  BtnShowDoc->setEnabled(selected == 1);
  // Deleting asks for level 8 besides the flag. At level 6 with two lines selected, showing is off
  // because it takes exactly one line, deleting is off because of the level, and adding is on.
  BtnDelDoc->setEnabled(selected >= 1 && mayAdd_ && CurrentUser.Level >= 8);
  BtnAddDoc->setEnabled(mayAdd_);
}

bool TDocAttachPanel::EnsureNode() {
  TdbDoc* doc = Doc();
  if (doc == nullptr || ownerTable_ == nullptr || ownerFp_ <= 0) return false;
  // A node already known is reused without a look-up, so a change of owner must set NodeFp back to
  // 0; otherwise new documents would land in the previous record's node.
  if (NodeFp <= 0) {
    std::int32_t node = 0;
    bool made = false;
    if (!doc->GetOwnerNode(ownerFp_, ownerTable_->DocKey, ownerText_, 3, node, made) || node <= 0)
      return false;
    NodeFp = node;
  }
  // RecordBrowsed finds the node but leaves the path empty, so the first file added after browsing
  // gets its path here.
  if (NodePath.empty()) NodePath = doc->GetNodePath(NodeFp);
  return true;
}

void TDocAttachPanel::FillDocumentList(std::int32_t OwnerFp, const void* OwnerRecord) {
  TdbDoc* doc = Doc();
  ownerFp_ = OwnerFp;
  if (ownerTable_ != nullptr && OwnerRecord != nullptr && OwnerFp > 0)
    ownerTable_->GetRecordText(OwnerRecord, ownerText_);
  if (doc == nullptr) return;
  if (OwnerFp <= 0) {
    // A record not stored yet: the columns only.
    SertView->ClearLines();
    // The header is fetched only while the list has no columns; an empty answer or "?" counts as
    // no header and sets nothing.
    if (SertView->ColumnCount() == 0) {
      std::string header;
      doc->GetViewHeader(1, header);
      if (!header.empty() && header != "?") SertView->SetHeader(header);
    }
    SertView->ViewCtl.OversiktNr = 1;
    UpdateButtons();
    return;
  }
  // Forgets the previous owner's node, so that EnsureNode looks up the one for this record.
  NodeFp = 0;
  NodePath.clear();
  if (!EnsureNode()) {
    SertView->ClearLines();
    UpdateButtons();
    return;
  }
  // The last text carries the three group filters; with all of them blank it is "F|||".
  doc->RequestView(DocView::NodeDocsType, ListViewNumber, 1, ownerFp_, ownerTable_->DocKey, NodeFp,
                   "F|" + MainGroup + "|" + SubGroup + "|" + Department, *SertView);
  if (SertView->LineCount() > 1) SertView->SortByColumn(0, true);
  UpdateButtons();
}

void TDocAttachPanel::RecordBrowsed(std::int32_t OwnerFp) {
  TdbDoc* doc = Doc();
  ownerFp_ = OwnerFp;
  ownerText_.clear();
  NodeFp = 0;
  NodePath.clear();
  std::int32_t node = 0;
  // Looks without making anything, so paging through records adds no nodes to the tree. For a
  // record without one NodeFp stays 0, and the first AddFile makes the node through EnsureNode.
  if (doc != nullptr && ownerTable_ != nullptr && OwnerFp > 0 &&
      doc->FindOwnerNode(OwnerFp, ownerTable_->DocKey, node)) {
    NodeFp = node;
    doc->RequestView(DocView::NodeDocsType, ListViewNumber, 1, ownerFp_, ownerTable_->DocKey,
                     NodeFp, "F|" + MainGroup + "|" + SubGroup + "|" + Department, *SertView);
    if (SertView->LineCount() > 1) SertView->SortByColumn(0, true);
  } else {
    SertView->ClearLines();
  }
  UpdateButtons();
}

bool TDocAttachPanel::AddFile(const std::string& Path) {
  TdbDoc* doc = Doc();
  if (doc == nullptr || !mayAdd_) return false;
  // 1. The form's own rule.
  if (MayAddDocuments && !MayAddDocuments()) return false;
  if (BeforeAddDocuments) BeforeAddDocuments();
  const QFileInfo source(Q(Path));
  // A folder among the dropped paths is no file: it is passed over here without a message, and
  // AddFiles goes on with the next path.
  if (!source.isFile()) return false;
  // 2. The new document under the owner's node.
  if (!EnsureNode()) {
    LanMessageDlg(form_, kNoNode, TMsgDlgType::Error, mbOK);
    return false;
  }
  TDocRecord r{};
  // Has to come before the fields below, which are set on top of it. ServerFileName is not set in
  // this method, so the upload gets what InitRecord left there.
  doc->InitRecord(&r);
  // 3. Its fields.
  const std::string name = source.fileName().toStdString();
  const std::string user = CurrentUser.Name.get();
  r.Userfn.set(name);
  r.Header.ChangeDate = TodayDayNumber();
  r.Header.ChangedBy.set(Utf8Left(user, 16));
  // completeBaseName takes off the last extension only: "report.v2.pdf" gets the title
  // "report.v2", while Userfn keeps the whole name.
  r.Tittel.set(source.completeBaseName().toStdString());
  // Size and date come from the chosen file, not from the copy made further down, whose date may
  // be another.
  r.FileSize = FileByteSize(Path);
  r.FileDate = PackedFileDate(FileModifiedTime(Path));
  r.ParentFp = NodeFp;
  r.Position.set(Utf8Left(NodePath, 40));
  r.Registered = NowDateTime();
  r.RegisteredBy.set(user);
  r.Changed = 0;
  // 4. The copy in "DOC/".
  std::string target, message;
  const QFileInfo cached(Q(DocLocalPath(name, target, message) ? target : std::string()));
  // No target means that no local path came from the name; message then holds the text for the
  // user.
  if (target.empty()) {
    LanMessageDlg(form_, message, TMsgDlgType::Warning, mbOK);
    return false;
  }
  // A file chosen from the local document folder may already be the target, and is then not copied
  // over itself. Both paths are made absolute, so a relative and an absolute spelling of the same
  // file compare equal.
  if (cached.absoluteFilePath() != source.absoluteFilePath()) {
    CreateDirPath(cached.absolutePath().toStdString());
    if (!CopyFileOver(source.absoluteFilePath().toStdString(), target)) {
      LanMessageDlg(form_, Lan(kCopyFailed) + name, TMsgDlgType::Error, mbOK);
      return false;
    }
  }
  // 5. The upload; only a file that went up completely makes a document.
  if (!DocUploader()(*doc, form_, target, r.ServerFileName.get())) {
    LanMessageDlg(form_, Lan(kNotUploaded) + "\n" + name, TMsgDlgType::Error, mbOK);
    return false;
  }
  // 6. The document, its line at the top of the list.
  if (!doc->WriteRecord(&r) || r.Header.RecNo <= 0) {
    LanMessageDlg(form_, Lan(kNotSaved) + ": " + name, TMsgDlgType::Error, mbOK);
    return false;
  }
  TStrFpList lines;
  std::string text;
  // The node's list is requested again just to get the new document's line with its column texts;
  // the other lines are not used, and the visible list keeps its order.
  if (doc->RequestList(DocView::NodeDocsType, ListViewNumber, 1, ownerFp_, ownerTable_->DocKey,
                       NodeFp, "F|" + MainGroup + "|" + SubGroup + "|" + Department, lines, false)) {
    if (SertView->ColumnCount() == 0) SertView->SetHeader(lines.GetHeader());
    const std::int32_t row = lines.FindFp(r.Header.RecNo);
    if (row >= 0) text = lines.GetLineText(row);
  }
  // When the request fails or does not hold the new number, the title alone serves as the line.
  if (text.empty()) text = r.Tittel.get();
  SertView->InsertLine(0, text, r.Header.RecNo);
  // Adds to the selection instead of replacing it. AddFiles and BtnAddDocClick clear it once
  // beforehand, so the documents of one batch are gathered in it.
  SertView->AddToSelection(0);
  SertView->CurrentLineNr = 0;
  SertView->ScrollToTop();
  SertView->update();
  UpdateButtons();
  return true;
}

int TDocAttachPanel::AddFiles(const std::vector<std::string>& Paths) {
  if (!mayAdd_) return 0;
  SertView->UnselectAll();
  int made = 0;
  for (const std::string& p : Paths)
    if (AddFile(p)) ++made;
  return made;
}

bool TDocAttachPanel::BtnAddDocClick() {
  if (!mayAdd_) return false;
  const std::string path =
      DocFileChooser()(form_, Lan("¦Nytt dokument¦New document¦Nytt dokument¦¦"), "", false);
  // Without a chosen path the selection stays as it was, since it is cleared only after this test.
  if (path.empty()) return false;
  SertView->UnselectAll();
  return AddFile(path);
}

bool TDocAttachPanel::BtnShowDocClick() {
  TdbDoc* doc = Doc();
  if (doc == nullptr || SertView->SelectedCount() != 1) return false;
  std::int32_t row = -1, fp = 0;
  if (!SertView->NextSelectedFp(row, fp) || fp <= 0) return false;
  TDocRecord r{};
  if (!doc->GetRecord(fp, &r)) return false;
  // The file name decides: a document that has one is opened as a file even if it also holds a web
  // address, which is tried only when the name is blank.
  if (!StrIsBlank(r.Userfn.get())) return doc->OpenDocument(form_, r);
  return OpenWebAddress(form_, TrimText(r.Url.get()));
}

void TDocAttachPanel::BtnDelDocClick() {
  TdbDoc* doc = Doc();
  if (doc == nullptr || !mayAdd_ || ownerTable_ == nullptr) return;
  doc->DeleteDocsOfView(ownerFp_, ownerTable_->DocKey, *SertView, false);
  UpdateButtons();
}

bool TDocAttachPanel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == form_) {
    if (Event->type() == QEvent::DragEnter) {
      auto* e = static_cast<QDragEnterEvent*>(Event);
      if (mayAdd_ && e->mimeData()->hasUrls()) e->acceptProposedAction();
      // Answering true keeps the form from handling the event itself, also when the drag is
      // refused by leaving it unaccepted.
      return true;
    }
    if (Event->type() == QEvent::Drop) {
      auto* e = static_cast<QDropEvent*>(Event);
      if (!mayAdd_) return true;
      std::vector<std::string> paths;
      // The enter step accepts a drag with any kind of link, so links that name no local file are
      // sorted out here.
      for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
      e->acceptProposedAction();
      AddFiles(paths);
      return true;
    }
  }
  return QGroupBox::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// TDocDropOneFile

TDocDropOneFile::TDocDropOneFile(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DocDropOneFile");
  SetLanCaptions("Fil sluppet på dokument", "File dropped on a document", "Fil sleppt på dokument");
  auto* box = new QVBoxLayout(this);
  LDocName = new TMyLabel(this);
  LDocName->setObjectName("LDocName");
  QFont bold = LDocName->font();
  bold.setBold(true);
  LDocName->setFont(bold);
  LForklaring = new TMyLabel(this);
  LForklaring->setObjectName("LForklaring");
  LForklaring->setWordWrap(true);
  box->addWidget(LDocName);
  box->addWidget(LForklaring);
  auto* row = new QHBoxLayout;
  BtnRevisjon = new TMyBitBtn("Legge inn ny revisjon", "Update as new revition",
                              "Leggja inn ny revisjon", this);
  BtnRevisjon->setObjectName("BtnRevisjon");
  BtnCopy = new TMyBitBtn("Kopier til dokumenttre", "Copy to the document tree",
                          "Kopier til dokumenttre", this);
  BtnCopy->setObjectName("BtnCopy");
  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnCancel->setObjectName("BtnCancel");
  for (TMyBitBtn* b : {BtnRevisjon, BtnCopy, BtnCancel}) {
    b->SetUserLevel(0);
    b->SetLan(CurrentLan);
    row->addWidget(b);
  }
  // Enter therefore chooses the copy, not the new revision.
  BtnCopy->setDefault(true);
  box->addLayout(row);
  connect(BtnRevisjon, &QPushButton::clicked, this, [this] { SetModalResult(mrRetry); });
  connect(BtnCopy, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TDocDropOneFile::FormShow() {
  TMyLanForm::FormShow();
  // The texts are put together when the dialog is shown, because the caller sets DocTitle and
  // FileName after construction; in the constructor both would still be empty.
  LDocName->setText(Q(FileName));
  LForklaring->setText(Q(Lan("¦Filen er er sluppet på¦The file is droppen on¦Fila er sleppt på¦¦") +
                         " " + DocTitle + " " +
                         Lan("¦og du kan velge mellom¦and you can select to¦og du kan velgja å¦¦") +
                         ":"));
  BtnRevisjon->setToolTip(Q(Lan("¦Oppdater¦Update¦Oppdater¦¦") + " " + DocTitle + " " +
                            Lan("¦med ny revisjon¦with a new revition¦med ny revisjon¦¦")));
  BtnCopy->setToolTip(Q(Lan("¦Kopier¦Copy¦Kopier¦¦") + " " + FileName + " " +
                        Lan("¦til filsystemet som normalt¦Copy into filesystem as normal¦til "
                            "filsystemet som normalt¦¦")));
}

void RegisterDocAttachForms() {
  if (IsFormRegistered("TDocDropOneFile")) return;
  RegisterForm(
      "TDocDropOneFile",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TDocDropOneFile(Owner);
        // Sample texts, set before the form is shown because FormShow reads them.
        f->DocTitle = "Leveringsavtale 2026";
        f->FileName = "avtale2026-ny.pdf";
        return f;
      },
      "the choice for one file dropped on a document");
}

#include "moc_DocAttach.cpp"
