// The commands of the document tree window that change the archive: files
// and folders dropped on the document list, new revisions, filled-in copies
// of templates, e-mail, moving (by dragging in the tree and through the
// tools menu), deleting under the level and time rules, and the tools menu
// (replication marks, trimming, renaming, the XML structure export,
// duplicating a node, a new top-level folder).
//
// Every change goes to the server first and is mirrored in the window's
// tree and list only when the server stored it. A document is stored only
// after its file went up completely. Documents are lines of the document
// list; folders are nodes of the tree.

#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/DocNodeDialogs.h"
#include "archive/DocTree.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"

namespace {

// The most parents IsInSubtree looks at on its way up, so the climb ends after 100 steps whatever
// the tree holds.
constexpr int kMaxWalk = 100;
// The deepest folder a folder import goes into.
constexpr int kMaxImportDepth = 64;
// A publisher deletes within 90 minutes of the registration (in seconds).
constexpr long long kPublishDeleteSeconds = 90 * 60;

// The message constants hold one sentence in several languages between ¦ signs. Tell and Ask hand
// them on untranslated, with plain text such as a node's name appended after the closing ¦¦, so
// the trailing space of some of them matters.
constexpr const char* kNoDrop =
    "¦Du har ikke tillatelse til å slippe filer i¦No access to drop files in¦Du har ikkje lov til "
    "å sleppa filer i¦¦ ";
constexpr const char* kNoDropDir =
    "¦Du han ikke tillatelse til å slippe kataloger i¦No access to drop directories in¦Du har "
    "ikkje lov til å sleppa kataloger i¦¦ ";
constexpr const char* kOneDirAtATime =
    "¦Du kan bare dra inn en katalog om gangen¦Directories must be selected one by one¦Du kan "
    "berre dra inn en katalog om gangen¦¦";
constexpr const char* kCopyFailed =
    "¦Feil ved kopiering av fil (er filen i bruk?) til¦Error copying file (is file in use ?) "
    "to¦Feil ved kopiering av fil (er fila i bruk ?) til¦¦ \\DOC\\";
constexpr const char* kNotUploaded =
    "¦Filen ble ikke lastet opp. Dokumentet er ikke lagret.¦The file was not uploaded. The "
    "document was not saved.¦Fila vart ikkje lasta opp. Dokumentet er ikkje lagra.¦¦";
constexpr const char* kNotSaved =
    "¦Dokumentet ble ikke lagret¦The document was not saved¦Dokumentet vart ikkje lagra¦¦";
// The publish rule as it is: deleting is allowed within the 90 minutes.
constexpr const char* kPublishDelete =
    "¦Du kan bare slette publiserte filer innen 90 minutter etter opplasting¦You can only delete "
    "published files within 90 minutes of upload¦Du kan berre sletta publiserte filer innan 90 "
    "minutter etter opplasting¦¦ ";
constexpr const char* kNoDeleteAccess =
    "¦Du kan ikke tillatelse til å sletta i¦No access to delete in¦Du har ikkje lov til å sletta "
    "i¦¦ ";
constexpr const char* kNotMoved =
    "¦Noden ble ikke flyttet¦The node was not moved¦Noden vart ikkje flytta¦¦";

// Needed where a marked text goes straight to a Qt widget. Tell and Ask don't need it, since
// LanMessageDlg gets the marked text itself.
std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }

// Returns the code of the chosen button. Callers go on only at mrYes, so another answer counts as
// a no; the delete loops also tell mrAbort apart.
std::int32_t Ask(QWidget* Owner, const std::string& Text, TMsgDlgButtons Buttons = mbYes | mbNo) {
  return LanMessageDlg(Owner, Text, TMsgDlgType::Confirmation, Buttons);
}

void Tell(QWidget* Owner, const std::string& Text, TMsgDlgType Type = TMsgDlgType::Information) {
  LanMessageDlg(Owner, Text, Type, mbOK);
}

bool Blank(const std::string& Text) { return StrIsBlank(Text); }

// A record with all its bytes zero: number 0 stands for not stored yet, and the texts are empty.
// Clearing with memset needs TDocRecord to stay plain data, without members that own memory.
TDocRecord EmptyDoc() {
  TDocRecord r;
  std::memset(&r, 0, sizeof r);
  return r;
}

std::string UserName() { return CurrentUser.Name.get(); }

// The first address of this workstation (IPv4, not the loopback), else the
// loopback's.
std::string WorkstationAddress() {
  // Stays the answer when the interfaces can't be read or none has a usable IPv4 address.
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* at = list; at != nullptr; at = at->ifa_next) {
    // An interface can be listed without an address, so the pointer is tested before its family is
    // read.
    if (at->ifa_addr == nullptr || at->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(at->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) continue;
    if (std::string(text).rfind("127.", 0) == 0) continue;
    found = text;
    // Leaves the loop instead of returning, so that the list is still freed below.
    break;
  }
  // getifaddrs allocates the list and leaves it to the caller to free; text was already copied
  // into found.
  freeifaddrs(list);
  return found;
}

// The user's department as the code tables compare codes.
bool SameCode(const std::string& A, const std::string& B) {
  // A blank code matches nothing, not even another blank one, so a record without a department
  // never counts as belonging to the user's. Blanks around a code don't matter: "12 " equals "12".
  return !Blank(A) && TrimText(A) == TrimText(B);
}

// Files and folders in a folder, its sub-folders counted with theirs;
// symbolic links are not followed.
std::int32_t CountFilesInDir(const QString& Folder, int Depth = 0) {
  // The same depth limit as in ImportFolder; here a folder that lies too deep counts as empty
  // instead of stopping the work.
  if (Depth > kMaxImportDepth) return 0;
  std::int32_t n = 0;
  const QFileInfoList entries =
      QDir(Folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
  for (const QFileInfo& fi : entries) {
    // Leaves out the same entries as ImportFolder, links and names that start with a dot, so that
    // the number in the question agrees with what is imported. Change both together.
    if (fi.isSymLink() || fi.fileName().startsWith('.')) continue;
    // A folder counts as one and its contents are added to it: a folder holding a.txt and a
    // sub-folder with b.txt gives 3. The folder asked about isn't counted itself.
    ++n;
    if (fi.isDir()) n += CountFilesInDir(fi.absoluteFilePath(), Depth + 1);
  }
  return n;
}

// The level a number of records to delete needs (Limits: the counts above
// which 10, 9, 8, 7 and 6 are needed).
std::int32_t LevelForCount(std::int32_t N, const std::int32_t (&Limits)[5]) {
  static constexpr std::int32_t kLevels[5] = {10, 9, 8, 7, 6};
  // The limits must fall from left to right, since the first one exceeded decides; a negative
  // limit switches its level off. With {100, 50, 10, 5, 1}, 12 records pass 100 and 50, exceed 10
  // and need level 8, while 3 records exceed only the last limit and need level 6.
  for (int i = 0; i < 5; ++i)
    if (Limits[i] >= 0 && N > Limits[i]) return kLevels[i];
  // No limit is exceeded, so the count asks for no particular level.
  return 0;
}

// Used by both delete commands when LevelForCount asks for more than the user has. The number
// stands between two marked texts, each with its own set of languages.
void ShowDeleteLevelMessage(QWidget* Owner, std::int32_t N) {
  Tell(Owner,
       "¦Du kan ikke slette¦You can not delete¦Du kan ikkje sletta¦¦ " + std::to_string(N) +
           " ¦dokumenter med ditt brukernivå¦documents with your user level¦dokumenter med ditt "
           "brukarnivå¦¦",
       TMsgDlgType::Warning);
}

}  // namespace

// ---------------------------------------------------------------------------
// Slots

TDocDropChoice& DocDropChoice() {
  // Static, so it is built at the first call and shared by all callers. FilesDropped acts on the
  // result: mrRetry stores a new revision of the document on the line, mrOk adds the file as a
  // separate document, and with mrCancel nothing happens.
  static TDocDropChoice slot(
      "DocDropChoice",
      [](QWidget* Owner, const std::string& Title, const std::string& FileName) -> std::int32_t {
        QMessageBox box(Owner);
        box.setObjectName("DocDropOneFile");
        box.setWindowTitle(QString::fromStdString(FileName));
        box.setText(QString::fromStdString(
            Lan("¦Filen er er sluppet på¦The file is droppen on¦Fila er sleppt på¦¦ ") + Title +
            Lan(" ¦og du kan velge mellom¦and you can select to¦og du kan velgja å¦¦:")));
        QPushButton* revision = box.addButton(
            QString::fromStdString(Lan("¦Legge inn ny revisjon¦Update as new revition¦Legge inn ny "
                                       "revisjon¦¦")),
            QMessageBox::AcceptRole);
        revision->setObjectName("BtnRevisjon");
        QPushButton* copy = box.addButton(
            QString::fromStdString(Lan("¦Kopier til dokumenttre¦Copy to the document tree¦Kopier "
                                       "til dokumenttre¦¦")),
            QMessageBox::AcceptRole);
        copy->setObjectName("BtnCopy");
        QPushButton* cancel = box.addButton(
            QString::fromStdString(Lan("¦Avbryt¦Cancel¦Avbryt¦¦")), QMessageBox::RejectRole);
        cancel->setObjectName("BtnCancel");
        // Enter picks the copy, the choice that leaves the document on the line as it is.
        box.setDefaultButton(copy);
        box.exec();
        // The buttons are told apart by their pointers, because revision and copy have the same
        // role. Closing the box with Esc matches neither and ends as mrCancel.
        if (box.clickedButton() == revision) return mrRetry;
        if (box.clickedButton() == copy) return mrOk;
        return mrCancel;
      });
  return slot;
}

// ---------------------------------------------------------------------------
// Helpers of the window

void TDocBaseTreeView::StampChange(TDocRecord& Record, std::uint8_t Kind, const std::string& Info,
                                   std::int32_t From, std::int32_t To) {
  // Changes only the record in memory. The stamp reaches the server with the next write, so
  // callers stamp between reading the record and writing it.
  Record.ChangeKind = Kind;
  Record.ChangeUserFp = CurrentUser.RecNo;
  Record.ChangeIp.set(WorkstationAddress());
  Record.ChangeUserName.set(Utf8Left(UserName(), 20));
  // A long note loses its end here: callers put the kind of change first, so that part survives
  // the cut at 40.
  Record.ChangeInfo.set(Utf8Left(Info, 40));
  Record.ChangeFromFp = From;
  Record.ChangeToFp = To;
  Record.ChangeTime = NowDateTime();
}

// Mirrors a stored record as a node of the tree: an entry in buildList_ first, then a tree item
// that refers to it by index. The entry takes its access, Publish and Full, from Under, because
// the record itself isn't asked for it.
QTreeWidgetItem* TDocBaseTreeView::AddEntryFor(const TDocRecord& Record, const TBuildEntry& Under) {
  const std::int32_t fp = Record.Header.RecNo;
  std::int32_t existing = -1;
  // A number that already has an entry is not added twice; the caller gets the node it has. A
  // record without a number was never stored and gets no entry.
  if (fp <= 0 || buildList_.IndexOfFp(fp, existing)) return NodeOfFp(fp);
  const std::int32_t index =
      buildList_.Add(Record.Tittel.get(), Record.ParentFp, fp, Record.Registered, Record.Changed,
                     Under.Publish, Under.Full, false, false);
  // Parent number 0 means a top folder, which AddNode gets as a null parent.
  QTreeWidgetItem* parent = Record.ParentFp > 0 ? NodeOfFp(Record.ParentFp) : nullptr;
  return AddNode(parent, index);
}

// Takes a node, all nodes below it and their entries out of the window. It does nothing on the
// server, so callers delete the record there first.
void TDocBaseTreeView::RemoveEntryAndNode(std::int32_t Fp) {
  QTreeWidgetItem* node = NodeOfFp(Fp);
  if (node != nullptr) {
    // The entries of the nodes below go with it.
    std::vector<QTreeWidgetItem*> stack{node};
    // The numbers are collected before the items are deleted, because afterwards there is nothing
    // left to ask EntryOf about. The stack walks the branch without recursion.
    std::vector<std::int32_t> fps;
    while (!stack.empty()) {
      QTreeWidgetItem* at = stack.back();
      stack.pop_back();
      if (const TBuildEntry* e = EntryOf(at)) fps.push_back(e->Fp);
      for (int i = 0; i < at->childCount(); ++i) stack.push_back(at->child(i));
    }
    // Cleared before the delete, so that it can't go on pointing to an item of the branch that
    // disappears.
    if (searchFrom_ != nullptr) searchFrom_ = nullptr;
    // Deleting a QTreeWidgetItem also takes it out of its tree and deletes its children, so one
    // delete is enough for the branch.
    delete node;
    // Each number is looked up again, so no index is kept across a Delete that may move the
    // entries behind it.
    for (std::int32_t fp : fps) {
      std::int32_t index = -1;
      if (buildList_.IndexOfFp(fp, index)) buildList_.Delete(index);
    }
    return;
  }
  // Without a node, as for a document that is only a line of the list, at most an entry is left to
  // remove.
  std::int32_t index = -1;
  if (buildList_.IndexOfFp(Fp, index)) buildList_.Delete(index);
}

// Builds the new record for a dropped file or folder in memory; nothing is stored or copied yet.
// Department and groups are left to the callers, which choose them differently, and so is the
// message when it returns false.
bool TDocBaseTreeView::FillDroppedRecord(TDocRecord& Record, const std::string& Path,
                                         const TDocRecord& Node, const std::string& NodeText,
                                         const std::string& Info) {
  const QFileInfo source(QString::fromStdString(Path));
  const std::string name = source.fileName().toStdString();
  // Only a plain name is taken into "DOC\".
  if (PlainDocFileName(name) != name || name.empty()) return false;
  Record = EmptyDoc();
  // For a file, the server name the record has after this call is kept, and the callers upload
  // under it; a folder's is emptied below.
  if (!doc_->InitNewRecord("DocTree", &Record, View)) return false;
  const bool folder = source.isDir();
  Record.Header.ChangeDate = TodayDayNumber();
  Record.Header.ChangedBy.set(Utf8Left(UserName(), 16));
  if (folder) {
    // A folder holds no file: it has no stored file and no local name.
    Record.ServerFileName.set("");
    // A folder's whole name becomes the title, since a dot in it doesn't start an extension.
    Record.Tittel.set(Utf8Left(name, 60));
  } else {
    Record.Userfn.set(Utf8Left(name, 160));
    // Only the last extension is dropped: plan.v2.pdf gets the title plan.v2, while Userfn keeps
    // the full name.
    Record.Tittel.set(Utf8Left(source.completeBaseName().toStdString(), 60));
    // Size and time are taken from the dropped file itself, since the copy in "DOC\" doesn't exist
    // yet.
    Record.FileSize = FileByteSize(Path);
    Record.FileDate = PackedFileDate(FileModifiedTime(Path));
  }
  // This number places the record in the tree; Position below only holds the node's text.
  Record.ParentFp = Node.Header.RecNo;
  Record.Position.set(Utf8Left(NodeText, 40));
  Record.Registered = NowDateTime();
  Record.RegisteredBy.set(Utf8Left(UserName(), 40));
  // Zero means not changed since the registration; RevisionTitle then falls back on the time of
  // registration.
  Record.Changed = 0;
  Record.ReplicationMark = 0;
  // Gives notes such as "Directory add plan.pdf", which StampChange cuts to 40. From and To are 0
  // because nothing was moved.
  StampChange(Record, DocChangeKind::Dropped, Info + name, 0, 0);
  return true;
}

namespace {

// Copies the file Path into "DOC\" under its plain name; the copy's path,
// empty (the user told) when it failed.
std::string CopyIntoDoc(QWidget* Owner, const std::string& Path, const std::string& Message) {
  const std::string name = QFileInfo(QString::fromStdString(Path)).fileName().toStdString();
  std::string target, why;
  // When the name gives no path in "DOC\", why holds the reason and is shown as it is.
  if (!DocLocalPath(name, target, why)) {
    Tell(Owner, why, TMsgDlgType::Warning);
    return {};
  }
  // Made before the copying, which needs the folder to be there.
  EnsureFolder("DOC");
  const QFileInfo from(QString::fromStdString(Path)), to(QString::fromStdString(target));
  // A file dropped from "DOC\" itself is already in place; copying it over itself is avoided and
  // its path returned as if it had been copied.
  if (from.absoluteFilePath() == to.absoluteFilePath()) return target;
  if (CopyFileOver(from.absoluteFilePath().toStdString(), target)) return target;
  // Only kCopyFailed gets the file name added. The other message, from ArkiverDoc, already names
  // both ends of the copy.
  Tell(Owner, Message + (Message == kCopyFailed ? name : std::string()), TMsgDlgType::Error);
  return {};
}

}  // namespace

// Lists the node again and puts the selection back. Record numbers are remembered instead of rows,
// because a new listing may place the documents on other rows. Callers that want only the new line
// selected clear the selection first.
void TDocBaseTreeView::ShowNewLine(std::int32_t Fp, bool Click) {
  // The node's list as the server lists it (its columns), the lines
  // selected before and the new one selected.
  std::vector<std::int32_t> selected;
  // Row -1 starts the walk from the top; NextSelectedFp moves row on at each call.
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) selected.push_back(fp);
  ListNodeDocs(SelectedNode());
  for (std::int32_t before : selected)
    if (View->FindFp(before, row)) View->AddToSelection(row);
  // A document the new listing doesn't contain is not selected, and no click is made.
  if (!View->FindFp(Fp, row)) return;
  View->AddToSelection(row);
  // Does what a click on the line does. AddDroppedFile and FillTemplateCopy ask for it;
  // AddFileAsDoc only selects.
  if (Click) ViewListClicked(row, Fp);
}

// ---------------------------------------------------------------------------
// Dropped files and folders

std::vector<std::string> TDocBaseTreeView::DroppedPaths(const QMimeData* Data) {
  std::vector<std::string> out;
  // No data and data without URLs both give an empty list, which FilesDropped ignores. Addresses
  // that are not local files are left out of the result.
  if (Data == nullptr || !Data->hasUrls()) return out;
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) out.push_back(url.toLocalFile().toStdString());
  return out;
}

// Checks the node and the user first, then picks the case: one folder is imported, one file on a
// document line becomes a revision or a copy, and other files become new documents under the
// selected node. OnLine is the row dropped on; a value outside the list means no line.
void TDocBaseTreeView::FilesDropped(const std::vector<std::string>& Paths, std::int32_t OnLine) {
  // The questions below run their own event loop, so another drop can arrive while one is being
  // handled; it is ignored until the first is finished.
  if (Paths.empty() || dropping_) return;
  dropping_ = true;
  // Clears the flag at every return below. Without it, one early return would block all later
  // drops.
  struct TReset {
    bool& flag;
    ~TReset() { flag = false; }
  } reset{dropping_};
  QTreeWidgetItem* node = SelectedNode();
  const TBuildEntry* e = EntryOf(node);
  // 1. A node the user may add to.
  if (e == nullptr || !(e->Publish || e->Full) || CurrentUser.Level <= 3) {
    Tell(this, kNoDrop + (e ? e->Text : std::string()), TMsgDlgType::Warning);
    return;
  }
  // Copied, because the entry may move or change while files are being added.
  const std::string nodeText = e->Text;
  // Symbolic links are not followed, not even when dropped themselves.
  std::vector<std::string> paths;
  // Counted so that a folder among several items can be refused further down.
  int folders = 0;
  for (const std::string& p : Paths) {
    const QFileInfo fi(QString::fromStdString(p));
    // Items that no longer exist are dropped silently as well, so the tests on the number of paths
    // see only what can be handled.
    if (fi.isSymLink() || !fi.exists()) continue;
    if (fi.isDir()) ++folders;
    paths.push_back(p);
  }
  if (paths.empty()) return;
  const QFileInfo first(QString::fromStdString(paths.front()));
  // 2. One folder.
  if (paths.size() == 1 && first.isDir()) {
    // A folder needs level 6 or more, while files were already allowed from level 4 by the test
    // above.
    if (CurrentUser.Level <= 5) {
      Tell(this, kNoDropDir + nodeText, TMsgDlgType::Warning);
      return;
    }
    // The count is made before the question, so the user sees how much would be stored before
    // anything is sent.
    const std::string question =
        "¦Importere katalogen¦Import the directory¦Importere katalogen¦¦ " +
        first.fileName().toStdString() + " ¦med¦with¦med¦¦ " +
        std::to_string(CountFilesInDir(first.absoluteFilePath())) +
        " ¦kataloger/filer¦directories/files¦kataloger/filer¦¦";
    if (Ask(this, question) != mrYes) return;
    // A null result means that the import stopped on the way. The selection then stays where it
    // was, and nodes made before that remain.
    if (QTreeWidgetItem* made = ImportFolder(node, first.absoluteFilePath().toStdString()))
      if (const TBuildEntry* m = EntryOf(made)) SelectNodeByFp(m->Fp, true);
    return;
  }
  // 3. One file another program holds.
  if (paths.size() == 1 && !CanOpenExclusive(paths.front())) {
    Tell(this, "¦Fil er låst¦File locked¦Fil er låst¦¦: " + first.fileName().toStdString(),
         TMsgDlgType::Warning);
    return;
  }
  // 5. One file on a document line: a new revision or a copy.
  if (paths.size() == 1 && OnLine >= 0 && OnLine < View->LineCount()) {
    const std::int32_t fp = View->LineFp(OnLine);
    // Column 0 of the line is shown as the name of the document that the file was dropped on.
    const std::int32_t choice =
        DocDropChoice()(this, View->Cell(OnLine, 0), first.fileName().toStdString());
    if (choice == mrOk) {
      // Cleared so that ShowNewLine has no earlier selection to bring back and only the new
      // document ends up selected.
      View->UnselectAll();
      AddFileAsDoc(SelectedNode(), paths.front());
    } else if (choice == mrRetry) {
      TDocRecord record = EmptyDoc();
      const TBuildEntry under = *EntryOf(SelectedNode());
      if (fp > 0 && doc_->ReadRecordMode2(fp, &record) && TdbView::IsActive(&record))
        ArkiverDoc(under, record, paths.front(), record.Tittel.get());
    }
    return;
  }
  // 4. Several files, or one where no document line is.
  if (folders > 0) {
    // Several items are accepted only when all of them are files; one folder among them refuses
    // the whole drop before anything is stored.
    Tell(this, kOneDirAtATime, TMsgDlgType::Warning);
    return;
  }
  // As each new file is shown, ShowNewLine keeps those selected before it. Starting from none
  // leaves exactly the files of this drop selected.
  View->UnselectAll();
  const std::string question =
      paths.size() > 1
          ? "¦Importere¦Import¦Importera¦¦ " + std::to_string(paths.size()) +
                " ¦filer som legges under¦files to be added under¦filer som blir lagt under¦¦ " +
                nodeText
          : "¦Importere filen under¦Import the file under¦Importera fila som under¦¦ " + nodeText;
  if (Ask(this, question) != mrYes) return;
  // One file gets the user's department through AddFileAsDoc; several go through AddDroppedFile,
  // which takes the node's department.
  if (paths.size() == 1) {
    AddFileAsDoc(SelectedNode(), paths.front());
    return;
  }
  // The first file that fails ends the drop. Those already stored stay, and the rest are not
  // tried.
  for (const std::string& p : paths)
    if (!AddDroppedFile(p)) break;
}

// Stores one file or folder under Node in a fixed order: record filled, file copied to "DOC\",
// file uploaded, record saved, window updated. Returns the new node for a folder, Node itself for
// a file and null after a failure, which ImportFolder takes as the sign to stop.
QTreeWidgetItem* TDocBaseTreeView::AddFileAsDoc(QTreeWidgetItem* Node, const std::string& Path) {
  TBuildEntry* e = EntryOf(Node);
  if (e == nullptr || doc_ == nullptr) return nullptr;
  // A copy, because the upload and the messages below can let the tree change while the pointer is
  // held.
  const TBuildEntry under = *e;
  TDocRecord nodeRecord = EmptyDoc();
  doc_->GetRecord(under.Fp, &nodeRecord);
  // The number comes from the entry, so the new record gets the right parent even if GetRecord
  // filled in nothing.
  nodeRecord.Header.RecNo = under.Fp;
  TDocRecord r;
  const QFileInfo source(QString::fromStdString(Path));
  if (!FillDroppedRecord(r, Path, nodeRecord, under.Text, "Directory add ")) {
    Tell(this, std::string(kNotSaved) + ": " + source.fileName().toStdString(), TMsgDlgType::Error);
    return nullptr;
  }
  // The department is the user's own, while the groups are taken from the folder.
  r.Department.set(CurrentUser.DepartmentCode.get());
  r.MainGroup.set(nodeRecord.MainGroup.get());
  r.SubGroup.set(nodeRecord.SubGroup.get());
  const bool folder = source.isDir();
  if (!folder) {
    // 2. The copy in "DOC\", then the whole file up before anything is
    // stored.
    const std::string copy = CopyIntoDoc(this, Path, kCopyFailed);
    if (copy.empty()) return nullptr;
    // Nothing has been stored on the server's list yet, so a failed upload can simply end here
    // without a record that points to a missing file.
    if (!DocUploader()(*doc_, this, copy, r.ServerFileName.get())) {
      Tell(this, std::string(kNotUploaded) + "\n" + source.fileName().toStdString(),
           TMsgDlgType::Error);
      return nullptr;
    }
  }
  // 4. The record.
  std::string line;
  // A save counts only when the record also came back with a number, since the tree and the list
  // find records by it.
  if (!doc_->SaveRecord(&r, DocView::NodeDocsNumber, line, 3) || r.Header.RecNo <= 0) {
    Tell(this, std::string(kNotSaved) + ": " + source.fileName().toStdString(), TMsgDlgType::Error);
    return nullptr;
  }
  // Folders are nodes, so a folder gets an entry and an item; it isn't shown in the document list.
  if (folder) return AddEntryFor(r, under);
  // The entry is fetched again instead of using e, which may no longer be valid after the upload
  // and the save. DocumentNode tells that the folder holds documents.
  if (TBuildEntry* again = EntryOf(Node)) again->DocumentNode = true;
  // The list shows the selected node only. During a folder import the files go under nodes that
  // aren't selected, so the list isn't read again for each of them.
  if (SelectedNode() == Node) ShowNewLine(r.Header.RecNo, false);
  return Node;
}

// Adds one of several dropped files to the selected node and shows it at once. It follows the same
// order as AddFileAsDoc, but differs in the codes, in the note of the change and in the click on
// the new line.
bool TDocBaseTreeView::AddDroppedFile(const std::string& Path) {
  QTreeWidgetItem* node = SelectedNode();
  TBuildEntry* e = EntryOf(node);
  if (e == nullptr || doc_ == nullptr) return false;
  const TBuildEntry under = *e;
  TDocRecord nodeRecord = EmptyDoc();
  doc_->GetRecord(under.Fp, &nodeRecord);
  nodeRecord.Header.RecNo = under.Fp;
  const QFileInfo source(QString::fromStdString(Path));
  // Folders end here, although FilesDropped has refused them before; this path has no step that
  // makes a node.
  if (!source.isFile()) return false;
  TDocRecord r;
  if (!FillDroppedRecord(r, Path, nodeRecord, under.Text, "Dropped from ")) {
    Tell(this, std::string(kNotSaved) + ": " + source.fileName().toStdString(), TMsgDlgType::Error);
    return false;
  }
  // A folder without a code would give a document without one, so a blank value is replaced by the
  // default.
  auto orDefault = [](const std::string& Value, const std::string& Default) {
    return Blank(Value) ? Default : Value;
  };
  // Taken from the folder and not from the user, unlike in AddFileAsDoc.
  r.Department.set(orDefault(nodeRecord.Department.get(), DefaultDepartment));
  r.MainGroup.set(orDefault(nodeRecord.MainGroup.get(), DefaultMainGroup));
  r.SubGroup.set(orDefault(nodeRecord.SubGroup.get(), DefaultSubGroup));
  const std::string copy = CopyIntoDoc(this, Path, kCopyFailed);
  if (copy.empty()) return false;
  if (!DocUploader()(*doc_, this, copy, r.ServerFileName.get())) {
    Tell(this, std::string(kNotUploaded) + "\n" + source.fileName().toStdString(),
         TMsgDlgType::Error);
    return false;
  }
  std::string line;
  if (!doc_->SaveRecord(&r, DocView::NodeDocsNumber, line, 3) || r.Header.RecNo <= 0) {
    Tell(this, std::string(kNotSaved) + ": " + source.fileName().toStdString(), TMsgDlgType::Error);
    return false;
  }
  if (TBuildEntry* again = EntryOf(node)) again->DocumentNode = true;
  // The node is the selected one, so its list can be read again without a test; earlier files of
  // the same drop stay selected.
  ShowNewLine(r.Header.RecNo, true);
  return true;
}

// Returns the node of the top folder, or null as soon as one file or folder at any depth couldn't
// be stored. Nothing is taken back then: what was stored before stays in the archive. The inner
// function is a std::function so that it can call itself by name.
QTreeWidgetItem* TDocBaseTreeView::ImportFolder(QTreeWidgetItem* Node, const std::string& Folder) {
  // Depth-first, each folder's node made before its contents; a walk that
  // goes deeper than any real folder tree stops.
  std::function<QTreeWidgetItem*(QTreeWidgetItem*, const QString&, int)> import =
      [&](QTreeWidgetItem* Under, const QString& Path, int Depth) -> QTreeWidgetItem* {
    // Too deep counts as a failure and stops the whole import; the folder isn't merely passed
    // over. The dropped folder has depth 0.
    if (Depth > kMaxImportDepth) return nullptr;
    // The folder's own record comes first, because its number is the parent number of everything
    // in it.
    QTreeWidgetItem* made = AddFileAsDoc(Under, Path.toStdString());
    if (made == nullptr) return nullptr;
    // Sorted by name with folders first, so sub-folders are finished before the files beside them.
    const QFileInfoList entries = QDir(Path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& fi : entries) {
      // Keep the same as the test in CountFilesInDir, whose number the user has agreed to.
      if (fi.isSymLink() || fi.fileName().isEmpty() || fi.fileName().startsWith('.')) continue;
      QTreeWidgetItem* done = fi.isDir() ? import(made, fi.absoluteFilePath(), Depth + 1)
                                         : AddFileAsDoc(made, fi.absoluteFilePath().toStdString());
      // The null is passed up through each level, which ends the walk instead of going on with the
      // next entry.
      if (done == nullptr) return nullptr;
    }
    return made;
  };
  return import(Node, QString::fromStdString(Folder), 0);
}

// ---------------------------------------------------------------------------
// New revisions

std::string TDocBaseTreeView::RevisionTitle(const TDocRecord& Record, const std::string& Title) {
  // The date is that of the contents being put away: the last change, or the registration when
  // there was none. It must be read before ArkiverDoc writes the new time into the record.
  const double when = Record.Changed > 0 ? Record.Changed : Record.Registered;
  const std::string date = DateText(true, true, when);
  // Tries the numbers from 1 until no child of the document has the title. If "rev <date>-1 Plan"
  // is taken, the next try is "rev <date>-2 Plan".
  for (std::int32_t n = 1; n < 10000; ++n) {
    // The number stands in front of the title, so the cut at 60 shortens the title and doesn't
    // remove the number that sets two revisions apart.
    const std::string title = Utf8Left("rev " + date + "-" + std::to_string(n) + " " + Title, 60);
    std::int32_t child = -1;
    if (!doc_->FindChildByTitle(title, "", Record.Header.RecNo, child, true)) return title;
  }
  // After 9999 taken titles the search gives up, and the title goes without a number.
  return Utf8Left("rev " + date + " " + Title, 60);
}

// Gives the document a new file and keeps the old one as a child record. The document's own number
// doesn't change, so whatever refers to it now finds the new file. Copy and upload come before the
// lock, so a failure in either leaves the records untouched.
bool TDocBaseTreeView::ArkiverDoc(const TBuildEntry& Entry, TDocRecord& Record,
                                  const std::string& Path, const std::string& Title) {
  (void)Entry;
  const QFileInfo source(QString::fromStdString(Path));
  const std::string name = source.fileName().toStdString();
  if (!source.isFile()) return false;
  const std::int32_t fp = Record.Header.RecNo;
  // A new name, because the old file must stay on the server under its old one: the child record
  // written below goes on using it.
  const std::string server = TdbDoc::NewServerFileName();
  // 1. The copy in "DOC\".
  const std::string copy = CopyIntoDoc(
      this, Path,
      "¦Kunne ikke kopiere¦Could not copy¦Kunne ikkje kopiera¦¦ \n¦Fra¦From¦Frå¦¦ " + Path +
          "\n¦Til¦To¦Til¦¦ DOC\\" + name);
  if (copy.empty()) return false;
  // 2. The new file up under its own server name.
  if (!DocUploader()(*doc_, this, copy, server)) {
    Tell(this, "¦Kunne ikke lagra på server¦Could not store on server¦Kunne ikkje lagra på server¦¦ \nDOC\\" + name,
         TMsgDlgType::Error);
    return false;
  }
  // 3. The document with its lock.
  if (!TdbView::IsLockedByMe(&Record) && !doc_->ReadAndCheckLock(fp, &Record)) {
    // The lock was not obtained, so there is none to release here, unlike in the failures further
    // down.
    Tell(this, std::string(kNotSaved) + ": " + Title, TMsgDlgType::Error);
    return false;
  }
  // 4. The old file as a child record of the document.
  TDocRecord old = Record;
  // Number 0 makes WriteRecord store it as a new record and fill in the number, which is tested
  // afterwards. File name, server name, size and date come along from the document and still
  // describe the old file.
  old.Header.RecNo = 0;
  // Only the lowest bit is carried over, so no other flag of the locked document follows into the
  // child.
  old.Header.Flags = static_cast<std::uint8_t>(Record.Header.Flags & 1);
  old.ParentFp = fp;
  old.Position.set(Utf8Left(std::string(Record.Position.get()) + "\\" + Title, 40));
  // The document's place with its title behind it, for example Contracts\Plan.
  old.ReplicationMark = 0;
  // The put-away file is history: it takes no automatic saves and can't serve as a template.
  old.AutoSave = 0;
  old.Template = 0;
  // Record still has its old times here. After step 5 the title would get the date of the new file
  // instead.
  old.Tittel.set(RevisionTitle(Record, Title));
  // The child is written before the document is changed, so the old file has a record of its own
  // before the document lets go of it.
  if (!doc_->WriteRecord(&old) || old.Header.RecNo <= 0) {
    // The document hasn't been changed yet; it only has to be released so that others can use it.
    doc_->UnlockRecord(&Record);
    Tell(this, "TDocBaseTreeView.ArkiverDoc Error saving " + Title + " to " + std::to_string(fp),
         TMsgDlgType::Error);
    return false;
  }
  // 5. The document holds the new file; its number and links stay.
  Record.Header.RecId = 0;
  Record.Header.SysId = 0;
  Record.Userfn.set(Utf8Left(name, 160));
  Record.ServerFileName.set(server);
  // From here on the document counts as changed, and the next revision's title takes this time.
  Record.Changed = NowDateTime();
  Record.ChangedBy.set(Utf8Left(UserName(), 40));
  // Read from the copy in "DOC\", the file that was uploaded, and not from the path the user
  // chose.
  Record.FileSize = FileByteSize(copy);
  Record.FileDate = PackedFileDate(FileModifiedTime(copy));
  Record.ReplicationMark = 0;
  if (!doc_->WriteRecord(&Record)) {
    doc_->UnlockRecord(&Record);
    Tell(this, "TDocBaseTreeView.ArkiverDoc Error saving " + Title + " to " + std::to_string(fp),
         TMsgDlgType::Error);
    return false;
  }
  // Cached records may still hold the old file name and server name, so they go before the list is
  // read again.
  TdbView::ClearAllRecordCaches();
  ListNodeDocs(SelectedNode());
  std::int32_t row = -1;
  // The document keeps its number, so it is found again by it, whatever row it has now.
  if (View->FindFp(fp, row)) View->SelectAndClick(row);
  return true;
}

void TDocBaseTreeView::BtnByttClick() {
  // With no line marked the command still goes on, using the current line; only two or more are
  // refused.
  if (View->SelectedCount() >= 2) {
    Tell(this, "¦Merk bare et dokument¦Select one document¦Merk berre eit dokument¦¦");
    return;
  }
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr) {
    Tell(this, "INTERNAL ERROR:BtnByttClick - Selected TreeRec not found", TMsgDlgType::Error);
    return;
  }
  const std::int32_t fp = View->CurrentFp();
  TDocRecord record = EmptyDoc();
  if (fp <= 0 || doc_ == nullptr || !doc_->ReadRecordMode2(fp, &record) ||
      !TdbView::IsActive(&record))
    return;
  const std::string title = record.Tittel.get();
  const std::string caption = Lan("¦Oppdater¦Update¦¦ ") + "\"" + Utf8Left(title, 80) + "\" " +
                              Lan("¦med¦with¦¦ :");
  const std::string path = DocFileChooser()(this, caption, std::string(), false);
  // An empty path means that the user chose no file, and nothing has been changed so far.
  if (path.empty()) return;
  // A copy, because ArkiverDoc lists the node again while the entry is in use.
  const TBuildEntry under = *e;
  ArkiverDoc(under, record, path, title);
}

// ---------------------------------------------------------------------------
// Templates

std::int32_t TDocBaseTreeView::FillTemplateCopy(const TDocRecord& Template) {
  const std::int32_t templateFp = Template.Header.RecNo;
  // 0 is the result for each failure in this method; a stored copy gives its record number.
  if (templateFp <= 0 || doc_ == nullptr) return 0;
  TDocRecord copy = Template;
  // Number 0 makes it a new record; the main and sub group stay those of the template, as they are
  // not touched below.
  copy.Header.RecNo = 0;
  copy.Header.Flags = 1;
  copy.Header.RecId = 0;
  copy.Header.SysId = 0;
  // The copy lies under its template, which is why the template's children can be counted for the
  // number below.
  copy.ParentFp = templateFp;
  // The copy is a working document: saved automatically and no longer a template itself.
  copy.AutoSave = 1;
  copy.Template = 0;
  copy.Department.set(CurrentUser.DepartmentCode.get());
  // The number after the user's name: the template's children and one.
  TStrFpList children;
  // Listed before the copy is stored, so the copy isn't among the children.
  doc_->RequestList(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, 0, 0, templateFp, "|||",
                    children, false);
  // With four children the suffix is " 0005". It goes into both the title and the file name.
  const std::string suffix = " " + PadZeros(4, std::to_string(children.Count() + 1));
  // Drops the time of day and leaves the whole date.
  double today = std::floor(NowDateTime());
  int year = 0, month = 0, day = 0;
  DecodeDateValue(today, year, month, day);
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d", year, month, day);
  // Gives a title such as "user:2024-03-05 Name 0005 - Contract". The template's title stands
  // last, so it is what the cut at 60 shortens.
  copy.Tittel.set(Utf8Left("user:" + std::string(stamp) + " " + UserName() + suffix + " - " +
                               std::string(Template.Tittel.get()),
                           60));
  const std::string local = PlainDocFileName(Template.Userfn.get());
  const std::size_t dot = local.rfind('.');
  // The suffix goes in before the last dot, so that the extension still tells which program opens
  // the file: letter.doc becomes "letter 0005.doc".
  const std::string name = dot == std::string::npos
                               ? local + suffix + "." + local
                               : local.substr(0, dot) + suffix + "." + local.substr(dot + 1);
  copy.Userfn.set(Utf8Left(name, 160));
  // The copy's own stored file: the template's, fetched and sent up under
  // a new name, so that the copy's automatic uploads never reach the
  // template's.
  copy.ServerFileName.set(TdbDoc::NewServerFileName());
  std::string from, to, why;
  if (!DocLocalPath(Template.Userfn.get(), from, why) ||
      !DocLocalPath(copy.Userfn.get(), to, why)) {
    Tell(this, why, TMsgDlgType::Warning);
    return 0;
  }
  // The template's file must lie in "DOC\" before it can be copied to the new name beside it.
  if (!doc_->EnsureLocalCopy(this, Template)) return 0;
  if (!CopyFileOver(from, to)) {
    Tell(this, std::string(kCopyFailed) + copy.Userfn.get(), TMsgDlgType::Error);
    return 0;
  }
  if (!DocUploader()(*doc_, this, to, copy.ServerFileName.get())) {
    Tell(this, std::string(kNotUploaded) + "\n" + copy.Userfn.get(), TMsgDlgType::Error);
    return 0;
  }
  // Measured on the copy after it was made, so the record describes the copy's own file and not
  // the template's.
  copy.FileSize = FileByteSize(to);
  copy.FileDate = PackedFileDate(FileModifiedTime(to));
  copy.Registered = NowDateTime();
  copy.RegisteredBy.set(Utf8Left(UserName(), 40));
  copy.Changed = 0;
  copy.ReplicationMark = 0;
  std::string line;
  if (!doc_->SaveRecord(&copy, DocView::NodeDocsNumber, line, 3) || copy.Header.RecNo <= 0) {
    Tell(this, std::string(kNotSaved) + ": " + copy.Tittel.get(), TMsgDlgType::Error);
    return 0;
  }
  const std::int32_t fp = copy.Header.RecNo;
  // Makes the copy the only selected line, since ShowNewLine would otherwise bring back the
  // earlier selection.
  View->UnselectAll();
  ShowNewLine(fp, true);
  // Opened only once file and record are both stored, so the user never fills in a copy that the
  // archive doesn't have.
  doc_->OpenDocument(this, copy);
  return fp;
}

// ---------------------------------------------------------------------------
// E-mail

void TDocBaseTreeView::BtnEmailClick() {
  if (View->SelectedCount() == 0) {
    Tell(this,
         "¦Velg en eller flere filer i listen på høyre side¦Select one or more files in the right "
         "pane¦Velg ei eller fleire filer i lista på høgre side");
    return;
  }
  std::string attachments;
  std::int32_t row = -1, fp = 0;
  // The files are collected first and sent as one mail.
  while (View->NextSelectedFp(row, fp)) {
    TDocRecord record = EmptyDoc();
    // A document whose record or file can't be fetched is passed over, and the others are still
    // attached.
    if (!doc_->GetRecord(fp, &record) || !doc_->EnsureLocalCopy(this, record)) continue;
    std::string path, why;
    // SendEmail gets all the paths in one text, each ended by a line break.
    if (DocLocalPath(record.Userfn.get(), path, why)) attachments += path + "\n";
  }
  // Not one file could be fetched, so no empty mail is opened.
  if (attachments.empty()) return;
  const std::string subject =
      Lan("¦Vedlegg fra¦Attachment from¦¦ ") + LanString(CurrentLan, VersionInfo.ProgramName);
  SendEmail("", "", "", "", subject, UserName(), attachments, true);
}

// ---------------------------------------------------------------------------
// The tools menu

THookSlot<int()>& DocReplicationFlags() {
  // The value is read as bits by MakeToolsMenu: anything but 0 shows the marking of files, and bit
  // 2 also the marking of a node. With the default of 0 both stay out of the menu.
  static THookSlot<int()> slot("DocReplicationFlags", [] { return 0; });
  return slot;
}

// Builds the menu anew for each use, since rights, selection and focus may have changed. What the
// user has no right to is left out; what doesn't fit the present selection is shown grey. Returns
// null when nothing is left, and otherwise the caller disposes of the menu.
QMenu* TDocBaseTreeView::MakeToolsMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("ToolsMenu");
  const std::int32_t level = CurrentUser.Level;
  const bool node = SelectedNode() != nullptr && EntryOf(SelectedNode()) != nullptr;
  const bool special = TdbDoc::SpecialUser()();
  const int replication = DocReplicationFlags()();
  auto add = [&](const char* name, const std::string& text, bool shown, bool enabled,
                 std::function<void()> action) {
    // Not adding the item at all is what lets the test for an empty menu below work.
    if (!shown) return;
    QAction* a = menu->addAction(QString::fromStdString(Lan(text)));
    a->setObjectName(name);
    a->setEnabled(enabled);
    // With this as the context object, Qt drops the connection when the window goes away.
    QObject::connect(a, &QAction::triggered, this, [action] { action(); });
  };
  add("MnuAddTopNode", "¦Lag nytt hovedkatalog¦Create new top level directory¦Lag nytt hovudkatalog¦¦",
      level > 7, true, [this] { BtnAddTopNodeClick(); });
  // treeFocusedLast_ tells whether the user last worked in the tree or in the list. Commands for
  // documents need the list, those for a node need the tree.
  add("MnuMarkFiles", "¦Merk filer for replisering¦Mark files for replication¦¦",
      replication != 0 && level > 5, !treeFocusedLast_ && View->SelectedCount() > 0,
      [this] { BtnMarkReplicateClick(); });
  // Needs bit 2 of the replication flags: a value of 1 shows the command above but not this one.
  add("MnuMarkNode", "¦Merk node for replisering¦Mark node for replication¦¦",
      (replication & 2) != 0 && level > 8, treeFocusedLast_ && node, [this] { MarkNodeClick(); });
  add("MnuShowParent", "¦Show parent¦Show Parent¦¦", special, View->SelectedCount() == 1,
      [this] { ShowParentChain(); });
  add("MnuRename", "¦Bytt navn¦Rename¦¦", special, treeFocusedLast_ && node,
      [this] { RenameClick(); });
  add("MnuTrim", "¦Fjern ubrukte undernode for valgt hovednode¦Remove unused child nodes¦¦",
      level > 5, treeFocusedLast_ && node, [this] { TrimNodesClick(); });
  add("MnuExportXml",
      "¦Eksporter dokumentstruktur som XML backup fil¦Export document structure as XML backup "
      "file¦¦",
      level > 7, node, [this] { ExportStructureClick(); });
  add("MnuExportFiles",
      "¦Eksporter filer fra valgt node til filsystem katalog¦Export files from selected node to "
      "file system¦¦",
      level > 7, node, [this] { ExportFilesClick(); });
  add("MnuDuplicate", "¦Dupliser node¦Duplicate node¦¦", level > 7, node,
      [this] { DuplicateNodeClick(); });
  // Always enabled for those who see it, as it works from the tree and the list alike; MoveClick
  // checks the selection itself.
  add("MnuMove", "¦Flytt node eller merkede dokumenter¦Move node or selected items¦¦", level > 7,
      true, [this] { MoveClick(); });
  // The menu would otherwise live on as a child of the window until that closes.
  if (menu->actions().isEmpty()) {
    delete menu;
    return nullptr;
  }
  return menu;
}

void TDocBaseTreeView::BtnToolsClick() {
  QMenu* menu = MakeToolsMenu();
  if (menu == nullptr) {
    Tell(this,
         "¦Ingen verktøy tilgjengelig for bruker¦No tools available for the user¦Ingen verktøy "
         "tilgjengeleg for brukar¦¦");
    return;
  }
  // Opens just below the button and returns when the menu is closed.
  menu->exec(BtnTools->mapToGlobal(QPoint(0, BtnTools->height())));
  // Left to the event loop, so the menu isn't destroyed while events for it may still be waiting.
  menu->deleteLater();
}


void TDocBaseTreeView::BtnAddTopNodeClick() {
  TDocRecord record = EmptyDoc();
  if (doc_ == nullptr || !doc_->InitNewRecord("DocTree", &record, View)) {
    Tell(this, "¦Kan ikke lage ny record¦Cannot make new record¦Kan ikkje laga ny post",
         TMsgDlgType::Error);
    return;
  }
  InitNewRecordForm(&record);
  // Set after InitNewRecordForm, which fills the record for the form, so that the top level is
  // what remains.
  record.ParentFp = 0;
  record.Position.set("");
  // A folder: no stored file unless the user gives it one.
  record.ServerFileName.set("");
  // The edit form fills a new record from the window as well (the chosen
  // node as its parent); a top folder keeps parent 0.
  addingTopNode_ = true;
  // The function passed in gets the record from the form; the tree is then built anew and the new
  // folder, found by its number, is selected.
  ShowEditFormFor(&record, std::string(), x() + 60, y() + 50, [this](const TDocRecord& r) {
    BuildTreeView();
    SelectNodeByFp(r.Header.RecNo, false);
  });
  // Reset as soon as the call is back. Left on, it would make the next ordinary document a top
  // folder too.
  addingTopNode_ = false;
}

void TDocBaseTreeView::BtnMarkReplicateClick() {
  // Numbers are gathered before the question, so the count shown and the records marked are the
  // same.
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp)) fps.push_back(fp);
  if (fps.empty()) return;
  const std::string n = std::to_string(fps.size());
  if (Ask(this, "¦Marker¦Mark¦¦ " + n + " ¦filer for replisering¦files for replication¦¦") != mrYes)
    return;
  std::int32_t marked = 0;
  for (std::int32_t doc : fps) {
    TDocRecord r = EmptyDoc();
    // A record that can't be locked is passed over; the message at the end then shows a lower
    // number than the question did.
    if (!doc_->ReadAndCheckLock(doc, &r)) continue;
    // Marking means setting the field to 0, the same value that new and revised records get.
    r.ReplicationMark = 0;
    if (doc_->WriteRecord(&r))
      ++marked;
    else
      doc_->UnlockRecord(&r);
  }
  // Counts the records that were really written, not those selected.
  Tell(this, "¦Markert¦Marked¦¦ " + std::to_string(marked) +
                 " ¦poster for replisering¦records for replication¦¦");
}

void TDocBaseTreeView::MarkNodeClick() {
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr) return;
  // The number is kept before the dialog opens, so the entry isn't needed again afterwards.
  const std::int32_t fp = e->Fp;
  TDocTreeReplicateNodeDlg dialog(this, doc_, fp);
  if (dialog.ShowModal() != mrOk) return;
  const bool set = dialog.RSetFlag->isChecked();
  // One method both sets and removes the mark. The count it returns goes into the message, whose
  // wording follows the same choice.
  const std::int32_t count = doc_->MarkForReplication(fp, set, dialog.CFiles->isChecked(),
                                                      dialog.CDocuments->isChecked());
  Tell(this, std::string(set ? "¦Markert¦Marked¦¦ " : "¦Av-Markert¦Un-Marked¦¦ ") +
                 std::to_string(count) + " ¦poster for replisering¦records for replication¦¦");
}

void TDocBaseTreeView::TrimNodesClick() {
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr) return;
  // Copied now, because building the tree again may make e invalid, and the node has to be found
  // again by its number.
  const std::int32_t fp = e->Fp;
  TDocTrimNodes dialog(this, e->Text);
  if (dialog.ShowModal() != mrOk) return;
  const std::int32_t count =
      doc_->TrimNodes(fp, !dialog.CRecursive->isChecked(), Department, SubGroup, MainGroup);
  Tell(this, std::to_string(count) + " ¦noder trimmet¦nodes trimmed¦noder trimma¦¦");
  // The tree is built anew only when something was removed; otherwise the open and closed nodes
  // stay as the user has them.
  if (count > 0) {
    BuildTreeView();
    SelectNodeByFp(fp, false);
  }
}

void TDocBaseTreeView::RenameClick() {
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr) return;
  const std::int32_t fp = e->Fp;
  TDlgDocReplaceText dialog(this, e->Text);
  if (dialog.ShowModal() != mrOk) return;
  const std::int32_t count = doc_->ReplaceInTitles(
      fp, MainGroup, SubGroup, Department, dialog.CRecursive->isChecked(),
      dialog.EFindText->GetStr(), dialog.EReplaceText->GetStr(), dialog.Mode());
  Tell(this, std::to_string(count) + " ¦Endret¦Changed¦¦");
  // Titles are the nodes' texts, so any change means a new tree. The chosen node is found again by
  // its number, which renaming doesn't alter.
  if (count > 0) {
    BuildTreeView();
    SelectNodeByFp(fp, false);
  }
}

// Returns the name of the written file. An empty text stands for a cancelled question, a wrong
// number or a file that couldn't be written.
std::string TDocBaseTreeView::ExportStructureClick() {
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr || doc_ == nullptr) return {};
  const std::int32_t fp = e->Fp;
  // The suggested number of levels, which the user can change in the question.
  std::string levels = "99";
  if (!AskShortStr(this, "Antall undernivåer", "Kopier topnivå tre", levels)) return {};
  std::int32_t n = 0;
  // Only a whole number from 0 up is accepted; "3a" and "-1" give the warning and nothing is
  // written.
  if (!ParseIntText(TrimText(levels), n) || n < 0) {
    Tell(this, "¦Skriv et helt tall¦Enter a whole number¦Skriv eit heilt tal¦¦: " + levels,
         TMsgDlgType::Warning);
    return {};
  }
  EnsureFolder("TMP");
  std::string written;
  {
    // The writer lives only inside this block, so it is gone before the user is told that the file
    // is saved.
    TXMLDiskWriter writer("TMP\\DOC_TREE_EXP.xml", true);
    if (!writer.IsOpen()) {
      Tell(this, "¦Filen kunne ikke skrives¦The file could not be written¦Fila kunne ikkje skrivast¦¦: TMP\\DOC_TREE_EXP.xml",
           TMsgDlgType::Error);
      return {};
    }
    doc_->ExportStructureXml(fp, n, writer);
    written = writer.GetFileName();
    // A write error empties the name, so the message that the file was saved isn't shown for a
    // broken one.
    if (writer.Failed()) written.clear();
  }
  if (written.empty()) return {};
  Tell(this, "Saved as " + written);
  return written;
}

// Copies the chosen node with everything below it and places the copy beside the original. The
// whole branch is listed first, then copied from the top down, since each copy needs the number of
// its new parent. Returns the number of the new top node, or 0 when none was made.
std::int32_t TDocBaseTreeView::DuplicateNodeClick() {
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr || doc_ == nullptr) return 0;
  // A copy, since each AddEntryFor below adds to the list that e points into.
  const TBuildEntry source = *e;
  TStrFpList lines;
  doc_->RequestList(DocView::NodeDocsType, DocView::NodeDocsWithParentNumber, 1, 0, 0, source.Fp,
                    "R|" + MainGroup + "|" + SubGroup + "|" + Department, lines, true);
  // Each listed record under its parent (the node's own line left out).
  std::multimap<std::int32_t, std::int32_t> below;
  std::int32_t listed = 0;
  for (std::int32_t row = 0; row < lines.Count(); ++row) {
    const std::int32_t fp = lines.GetFp(row);
    // The node itself is copied separately, under a new title, and so must not be copied again as
    // its own child.
    if (fp == source.Fp) continue;
    std::int32_t parent = 0;
    // In this listing column 0 holds the number of the parent, not a title.
    ParseIntText(TrimText(lines.CellView(row, 0)), parent);
    below.emplace(parent, fp);
    ++listed;
  }
  // One is added for the node itself, which isn't among the listed records.
  if (Ask(this, "¦Duplisere¦Duplicate¦Duplisere¦¦ " + std::to_string(listed + 1) +
                    " ¦dokumenter¦documents¦dokumenter¦¦") != mrYes)
    return 0;
  TDocRecord node = EmptyDoc();
  if (!doc_->ReadRecordMode2(source.Fp, &node) || !TdbView::IsActive(&node)) return 0;
  // Titles that couldn't be copied, shown together at the end so that one bad file doesn't stop
  // the rest.
  std::vector<std::string> refused;
  // A copy of Record under Parent; a document gets a file of its own,
  // fetched and sent up under a new name. 0 when it was not stored.
  auto copyOf = [&](const TDocRecord& Record, std::int32_t Parent, const std::string& Title) {
    TDocRecord r = Record;
    // Number 0 makes WriteRecord store a new record and hand back its number.
    r.Header.RecNo = 0;
    r.Header.Flags = 1;
    r.Header.RecId = 0;
    r.Header.SysId = 0;
    r.ParentFp = Parent;
    r.Tittel.set(Title);
    const std::string stored = Record.ServerFileName.get();
    // Folders have no server name and skip this part. A document must get a new one, or original
    // and copy would share the same stored file.
    if (IsPlainServerFileName(stored)) {
      r.ServerFileName.set(TdbDoc::NewServerFileName());
      // An empty document gets its own name too, but there is nothing to fetch or send.
      if (Record.FileSize > 0) {
        std::string local, why;
        // The three steps depend on each other from left to right: a local path, the file fetched
        // to it, then the upload from it. The first that fails ends the copy before a record is
        // written.
        if (!DocLocalPath(Record.Userfn.get(), local, why) || !doc_->EnsureLocalCopy(this, Record) ||
            !DocUploader()(*doc_, this, local, r.ServerFileName.get())) {
          refused.push_back(Record.Tittel.get());
          return std::int32_t(0);
        }
      }
    }
    if (!doc_->WriteRecord(&r) || r.Header.RecNo <= 0) {
      refused.push_back(Record.Tittel.get());
      return std::int32_t(0);
    }
    return r.Header.RecNo;
  };
  std::string title = std::string(node.Tittel.get()) + "(2)";
  // Makes room for the "(2)": a title of 59 would become 62 long, so it is cut to 57 and ends at
  // 60.
  if (Utf8Length(title) > 60) title = Utf8Left(node.Tittel.get(), 57) + "(2)";
  // The same parent as the original, so the two lie side by side.
  const std::int32_t made = copyOf(node, node.ParentFp, title);
  // Without the top copy there is no parent for the rest, so nothing more is tried.
  if (made <= 0) {
    Tell(this, std::string(kNotSaved) + ": " + node.Tittel.get(), TMsgDlgType::Error);
    return 0;
  }
  TDocRecord madeRecord = node;
  madeRecord.Header.RecNo = made;
  madeRecord.Tittel.set(title);
  TBuildEntry under = source;
  AddEntryFor(madeRecord, under);
  // DuplicateChildren: each level under its new copy; every record once.
  std::set<std::int32_t> done{source.Fp};
  // Pairs of an original and its copy whose children are still to be done. If node 10 became 50,
  // the pair (10, 50) copies child 11 under 50, say as 51, and (11, 51) then takes care of the
  // children of 11.
  std::vector<std::pair<std::int32_t, std::int32_t>> work{{source.Fp, made}};
  while (!work.empty()) {
    const auto [from, to] = work.back();
    work.pop_back();
    const auto [first, last] = below.equal_range(from);
    for (auto it = first; it != last; ++it) {
      const std::int32_t fp = it->second;
      // Each record is taken once, so parents that refer to each other in a ring can't keep the
      // loop going.
      if (!done.insert(fp).second) continue;
      TDocRecord r = EmptyDoc();
      if (!doc_->ReadRecordMode2(fp, &r) || !TdbView::IsActive(&r)) continue;
      const std::int32_t copy = copyOf(r, to, r.Tittel.get());
      // Without a stored copy no pair is added, so what lies below that record isn't copied
      // either.
      if (copy <= 0) continue;
      std::int32_t index = -1;
      // Only records with an entry of their own, the nodes, get a node for the copy. Documents
      // turn up when their folder is listed.
      if (buildList_.IndexOfFp(fp, index)) {
        TDocRecord c = r;
        c.Header.RecNo = copy;
        c.ParentFp = to;
        // The copy gets the same access as the node it was made from.
        AddEntryFor(c, *buildList_.GetEntry(index));
      }
      work.emplace_back(fp, copy);
    }
  }
  SelectNodeByFp(made, false);
  if (!refused.empty()) {
    std::string names;
    for (const std::string& n : refused) names += "\n" + n;
    Tell(this,
         "¦Disse ble ikke kopiert (filen kunne ikke kopieres)¦These were not copied (the file "
         "could not be copied)¦Desse vart ikkje kopierte (fila kunne ikkje kopierast)¦¦:" + names,
         TMsgDlgType::Warning);
  }
  return made;
}

// ---------------------------------------------------------------------------
// Moving

bool TDocBaseTreeView::IsInSubtree(QTreeWidgetItem* Node, QTreeWidgetItem* Ancestor) const {
  if (Node == nullptr || Ancestor == nullptr) return false;
  // Starts at the parent, so a node isn't in its own subtree; callers that must refuse the node
  // itself test for that separately.
  QTreeWidgetItem* at = Node->parent();
  for (int step = 0; at != nullptr && step < kMaxWalk; ++step, at = at->parent())
    if (at == Ancestor) return true;
  return false;
}

bool TDocBaseTreeView::TreeViewDragOver(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) {
  const std::int32_t level = CurrentUser.Level;
  // From level 10 a drag is allowed anywhere, below 6 nowhere. Levels 6 to 9 need full access to
  // both the dragged node and the target.
  if (level >= 10) return true;
  if (level < 6) return false;
  const TBuildEntry* a = EntryOf(Dragged);
  const TBuildEntry* b = EntryOf(Target);
  return a != nullptr && b != nullptr && a->Full && b->Full;
}

// Moves a node that was dragged onto another. The record is locked, changed and written first;
// only then are the entry and the tree item moved, so a refusal leaves the tree as it was.
bool TDocBaseTreeView::TreeViewDragDrop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) {
  if (!CAllowDocMove->isChecked()) {
    Tell(this, "¦Flytte dokumentnode er ikke tillatt¦Move document node not allowed",
         TMsgDlgType::Warning);
    return false;
  }
  if (Dragged == nullptr || Target == nullptr || Dragged == Target) return false;
  TBuildEntry* moved = EntryOf(Dragged);
  const TBuildEntry* target = EntryOf(Target);
  if (moved == nullptr || target == nullptr) return false;
  // Top nodes can be dragged only from level 8.
  if (CurrentUser.Level <= 7 && Dragged->parent() == nullptr) {
    QApplication::beep();
    Tell(this, "Cant drag/drop the root", TMsgDlgType::Warning);
    return false;
  }
  // A node placed below itself would form a ring that no longer hangs on the rest of the tree.
  if (IsInSubtree(Target, Dragged)) {
    Tell(this,
         "¦Kan ikke flytte til sin egen underkatalog¦Can not move to its own sub directory¦Kan "
         "ikkje flyttast til sin egen underkatalog¦¦",
         TMsgDlgType::Warning);
    return false;
  }
  const std::int32_t fp = moved->Fp, to = target->Fp;
  TDocRecord r = EmptyDoc();
  if (!doc_->ReadAndCheckLock(fp, &r)) {
    Tell(this, kNotMoved, TMsgDlgType::Warning);
    return false;
  }
  // The old parent is taken from the record just read, not from the tree, which may be behind the
  // server.
  const std::int32_t from = r.ParentFp;
  // Stamped while the record still has its old place, which goes into the note.
  StampChange(r, DocChangeKind::Move, "Move from " + std::string(r.Position.get()), from, to);
  r.ParentFp = to;
  if (!doc_->WriteRecord(&r)) {
    // The record was locked by the read above; after a failed write it has to be released here.
    doc_->UnlockRecord(&r);
    Tell(this, kNotMoved, TMsgDlgType::Warning);
    return false;
  }
  // The node under its new parent.
  moved->ParentFp = to;
  // An item must be taken out of its old place before it can be inserted elsewhere. A top node has
  // no parent item and is taken out of the tree widget instead. Its children go with it.
  QTreeWidgetItem* parent = Dragged->parent();
  if (parent)
    parent->removeChild(Dragged);
  else
    TreeView->takeTopLevelItem(TreeView->indexOfTopLevelItem(Dragged));
  InsertSorted(Target, Dragged);
  if (Target->childCount() > 2 && !Target->isExpanded()) Target->setExpanded(false);
  return true;
}

// Moves one node to a target picked in the dialog. It refuses only the node itself as target; that
// the target doesn't lie below the node must be tested before, as MoveClick does.
bool TDocBaseTreeView::MoveNode(std::int32_t Fp, const TBuildEntry& Target) {
  if (Fp <= 0 || Fp == Target.Fp) return false;
  // Either may be null when it isn't in the tree now; the record is moved all the same and only
  // the drawing is left out.
  QTreeWidgetItem* node = NodeOfFp(Fp);
  QTreeWidgetItem* target = NodeOfFp(Target.Fp);
  TDocRecord r = EmptyDoc();
  if (!doc_->ReadAndCheckLock(Fp, &r)) {
    Tell(this, kNotMoved, TMsgDlgType::Warning);
    return false;
  }
  const std::int32_t from = r.ParentFp;
  const std::string nodeText = r.Tittel.get();
  StampChange(r, DocChangeKind::MoveToSelected,
              "MoveNode2 from " + nodeText + " to " + Target.Text, from, Target.Fp);
  r.ParentFp = Target.Fp;
  // The node's place text follows its new parent.
  r.Position.set(Utf8Left(Target.Text, 40));
  if (!doc_->WriteRecord(&r)) {
    doc_->UnlockRecord(&r);
    Tell(this, kNotMoved, TMsgDlgType::Warning);
    return false;
  }
  // The entry is changed only after the write, so that it never says more than the server stored.
  if (TBuildEntry* e = EntryOf(node)) e->ParentFp = Target.Fp;
  if (node != nullptr && target != nullptr) {
    if (QTreeWidgetItem* parent = node->parent())
      parent->removeChild(node);
    else
      TreeView->takeTopLevelItem(TreeView->indexOfTopLevelItem(node));
    InsertSorted(target, node);
  }
  return true;
}

void TDocBaseTreeView::MoveDocs(const TBuildEntry& Target) {
  // All numbers are collected before the first move, because each moved line is deleted from the
  // list and the rows below it shift.
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    if (fp != Target.Fp) fps.push_back(fp);
  for (std::int32_t doc : fps) {
    TDocRecord r = EmptyDoc();
    // A document that can't be locked stays where it is, still selected in the list, and the
    // others are moved.
    if (!doc_->ReadAndCheckLock(doc, &r)) continue;
    const std::int32_t from = r.ParentFp;
    StampChange(r, DocChangeKind::MoveToSelected,
                "MoveList2 from " + std::string(r.Position.get()) + " to " + Target.Text, from,
                Target.Fp);
    r.ParentFp = Target.Fp;
    r.Position.set(Utf8Left(Target.Text, 40));
    if (!doc_->WriteRecord(&r)) {
      doc_->UnlockRecord(&r);
      continue;
    }
    std::int32_t at = -1;
    // The row is searched for again each time, as earlier deletions have changed the numbering.
    if (View->FindFp(doc, at)) View->DeleteLine(at);
    // The target now holds a document, so its entry is marked as having some.
    if (TBuildEntry* target = EntryOf(NodeOfFp(Target.Fp))) target->DocumentNode = true;
  }
}

void TDocBaseTreeView::MoveClick() {
  // Remembered before the picker opens, since that takes the focus and the choice between node and
  // documents must not change on the way.
  const bool tree = treeFocusedLast_;
  if (!tree && !View->RequireSelection(Lan("¦Flytt¦Move¦Flytt¦¦"))) return;
  const TBuildEntry* selected = EntryOf(SelectedNode());
  if (tree && selected == nullptr) return;
  std::int32_t fp = 0;
  std::string text;
  const QPoint at = mapToGlobal(QPoint(110, 50));
  const std::string caption = tree ? "¦Flytt node til:¦Move node to:¦Flytt node til:¦¦"
                                   : "¦Flytt vedlegg til¦Move attachments to¦Flytt vedlegg til¦¦";
  // Starts at the selected node where there is one, else at 0. Any answer but yes leaves
  // everything in place.
  if (PickDocNode(this, caption, fp, text, selected ? selected->Fp : 0, at) != mrYes) return;
  std::int32_t index = -1;
  if (!buildList_.IndexOfFp(fp, index)) return;
  // A copy of the entry, as the moves below change entries in the list it comes from.
  const TBuildEntry target = *buildList_.GetEntry(index);
  // Applies to documents as well: they are listed under the selected node, so moving them to it
  // would change nothing.
  if (selected != nullptr && target.Fp == selected->Fp) {
    Tell(this, "¦Fra / til er samme node¦From / to is the same node", TMsgDlgType::Warning);
    return;
  }
  if (tree) {
    QTreeWidgetItem* moved = SelectedNode();
    // The node itself and all below it are refused as targets here, because MoveNode doesn't look
    // for that.
    if (NodeOfFp(target.Fp) == moved || IsInSubtree(NodeOfFp(target.Fp), moved)) {
      Tell(this, "¦Kan ikke flyttes til en undernode¦Cannot move to a child node",
           TMsgDlgType::Warning);
      return;
    }
    MoveNode(selected->Fp, target);
    return;
  }
  MoveDocs(target);
}

// ---------------------------------------------------------------------------
// Deleting

bool TDocBaseTreeView::MayDeleteIn(bool Publish, bool Full, double Registered,
                                   const std::string& NodeText, std::string& Why) const {
  // Emptied first, so that a false with an empty Why can only mean the case where nothing is to be
  // said.
  Why.clear();
  const std::int32_t level = CurrentUser.Level;
  // Full access needs level 4 or more and has no time limit.
  if (Full && level > 3) return true;
  // Times are counted in days, so the difference is multiplied by 86400 and rounded to whole
  // seconds.
  const long long seconds = std::llround((NowDateTime() - Registered) * 86400.0);
  // The limit is 5400 seconds and must not be reached: 89 minutes give 5340 and are allowed,
  // exactly 90 are not. An unknown time of registration, 0, never passes.
  if (Publish && level > 3 && Registered > 0 && seconds < kPublishDeleteSeconds) return true;
  if (Full) return false;  // full access and a low level: nothing is said
  // With publish access the user is told about the 90 minutes, even if it was the level that was
  // too low; without it, that there is no access.
  Why = (Publish ? kPublishDelete : kNoDeleteAccess) + NodeText;
  return false;
}

void TDocBaseTreeView::TBtnDeleteClick() {
  // In a window opened to pick a node or a document, deleting does nothing at all.
  if (doc_ == nullptr || NodePickerMode() || DocPickerMode()) return;
  if (treeFocusedLast_)
    DeleteNodeClick();
  else
    DeleteDocsClick();
}

void TDocBaseTreeView::DoDelete() { TBtnDeleteClick(); }

// Deletes a node with everything below it. All tests of rights, the server's word on each record
// and the count come before the question, so until the user says yes nothing has been deleted.
// After that a record that stays also keeps the node.
void TDocBaseTreeView::DeleteNodeClick() {
  QTreeWidgetItem* node = SelectedNode();
  const TBuildEntry* e = EntryOf(node);
  if (e == nullptr) return;
  // A copy, since entries disappear from the list while the records are deleted and the node's
  // number and parent are needed to the end.
  const TBuildEntry entry = *e;
  const std::string text = entry.Text;
  const std::int32_t level = CurrentUser.Level;
  // 1. The top level.
  if (entry.ParentFp == 0 && level < 9) {
    Tell(this,
         "¦Du må ha brukernivå 9 for å slette hovednivå¦User level 9 is required to delete top "
         "level¦Du må ha brukernivå 9 for å sletta hovednivå¦¦",
         TMsgDlgType::Warning);
    return;
  }
  // 2. Access and the publish access's 90 minutes (the record's own time).
  TDocRecord record = EmptyDoc();
  const bool haveRecord = doc_->ReadRecordMode2(entry.Fp, &record) && TdbView::IsActive(&record);
  // The record's own time is preferred; the entry's serves when the record couldn't be read or has
  // none.
  const double registered = haveRecord && record.Registered > 0 ? record.Registered : entry.Registered;
  std::string why;
  if (!MayDeleteIn(entry.Publish, entry.Full, registered, text, why)) {
    if (!why.empty()) Tell(this, why, TMsgDlgType::Warning);
    return;
  }
  // 3. A user kept to his department.
  if (CurrentUser.OwnDepartment1 || CurrentUser.OwnDepartment2) {
    const std::string own = CurrentUser.DepartmentCode.get();
    // If the record couldn't be read its department is unknown, and that is treated as another
    // department.
    if (!haveRecord || !SameCode(record.Department.get(), own)) {
      Tell(this,
           "¦Du kan bare slette data som hører til¦You can only delete data belonging to¦Du kan "
           "berre slette data som høyrer til¦¦ " + own,
           TMsgDlgType::Warning);
      return;
    }
  }
  // 4. Everything below the node, the node itself last.
  TStrFpList lines;
  // Asks for the whole branch, not just the nearest level, so that records below sub-folders are
  // tested and counted as well.
  doc_->RequestList(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, 0, 0, entry.Fp,
                    "R|" + MainGroup + "|" + SubGroup + "|" + Department, lines, true);
  struct TItem {
    std::int32_t Fp;
    std::string Text;
  };
  std::vector<TItem> items;
  // Read from the last line to the first, so that what is listed below a folder is deleted before
  // the folder.
  for (std::int32_t row = lines.Count() - 1; row >= 0; --row)
    if (lines.GetFp(row) != entry.Fp) items.push_back({lines.GetFp(row), std::string(lines.CellView(row, 0))});
  // Added last on purpose: the loop in step 8 relies on the node coming after everything below it.
  items.push_back({entry.Fp, text});
  // 5. The server's word on each.
  for (const TItem& item : items) {
    std::string message;
    bool may = false, flag = false;
    // This round only asks. One refusal for any record ends the command while the branch is still
    // whole.
    doc_->CheckDeleteOnServer(item.Fp, message, may, flag);
    if (!may || flag) {
      Tell(this, message + "\n" + item.Text, TMsgDlgType::Warning);
      return;
    }
  }
  // 6. The level the count needs.
  const auto n = static_cast<std::int32_t>(items.size());
  // The count includes the node: alone it is 1 and needs no special level, with 11 records below
  // it is 12 and needs level 8, and above 100 level 10 is needed.
  static constexpr std::int32_t kNodeLimits[5] = {100, 50, 10, 5, 1};
  if (level < LevelForCount(n, kNodeLimits)) {
    ShowDeleteLevelMessage(this, n);
    return;
  }
  // 7. The question.
  const std::string question =
      n > 2 ? "¦Slette¦Delete¦Slett¦¦ " + text + " ¦og¦and¦og¦¦ " + std::to_string(n - 1) +
                  " ¦underdokumenter¦sub documents¦underdokumenter¦¦ ?"
            : "¦Slette¦Delete¦Slett¦¦ " + text + " ?";
  if (Ask(this, question) != mrYes) return;
  // 8. The records, deepest first; a record the server keeps keeps the
  // node (nothing is left without its parent).
  const std::uint8_t force = level >= 5 ? 1 : 0;
  bool all = true;
  for (const TItem& item : items) {
    std::string message;
    bool may = false, flag = false;
    // Asked again right before the deletion, because the answer may have changed while the
    // question stood on the screen.
    doc_->CheckDeleteOnServer(item.Fp, message, may, flag);
    if (flag) {
      const std::int32_t answer =
          Ask(this, "¦Slette¦Delete¦Slette¦¦ " + item.Text + " ?\n\n" + message,
              mbYes | mbNo | mbAbort);
      if (answer == mrAbort) {
        all = false;
        break;
      }
      // A no keeps this record and goes on with the next, while an abort ends the loop. Both keep
      // the node.
      if (answer != mrYes) {
        all = false;
        continue;
      }
    }
    // The node goes only when all below it is gone; otherwise the remaining records would have no
    // parent.
    if (item.Fp == entry.Fp && !all) break;
    if (!doc_->DeleteRecord(item.Fp, 0, 0, force, "Del node:" + text)) {
      doc_->TellDeleteRefused(item.Fp);
      all = false;
      break;
    }
    // Nodes below disappear one at a time as their records do. The node itself waits for step 9,
    // where its parent is needed first.
    if (item.Fp != entry.Fp) RemoveEntryAndNode(item.Fp);
  }
  TdbView::ClearAllRecordCaches();
  // 9. The node now selected.
  if (all) {
    // Found before the node is removed, to be the next one selected. A top node has none, so the
    // list is just emptied.
    QTreeWidgetItem* parent = NodeOfFp(entry.ParentFp);
    RemoveEntryAndNode(entry.Fp);
    if (parent != nullptr) {
      TreeView->setCurrentItem(parent);
      TreeViewChange(parent);
    } else {
      View->ClearLines();
    }
  } else {
    // Something was kept, so the tree is read anew instead of guessing what is left, and the node
    // is selected again.
    BuildTreeView();
    SelectNodeByFp(entry.Fp, false);
  }
}

// Deletes the selected lines in two rounds. The first tests each line and may end the whole
// command with nothing deleted; the second deletes line by line, and there a failure concerns only
// its own line. A line shown through a link loses the link, not the document.
void TDocBaseTreeView::DeleteDocsClick() {
  struct TLine {
    std::int32_t Fp;
    std::string Name;
    bool ThroughLink;
  };
  std::vector<TLine> lines;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    lines.push_back({fp, View->Cell(row, 0),
                     (View->LineFlags(row) & DocView::ThroughLinkFlag) != 0});
  // 2 (first): at least one line.
  if (lines.empty()) {
    View->RequireSelection(Lan("¦Slette¦Delete¦Sletta¦¦"));
    return;
  }
  const TBuildEntry* node = EntryOf(SelectedNode());
  // Documents the user has already said yes to in the first round, so that the second doesn't ask
  // about them again.
  std::set<std::int32_t> confirmed;
  // 1. Each line: its node's access, the record's registration, the server.
  std::vector<TLine> allowed;
  for (const TLine& line : lines) {
    TBuildEntry own;
    bool publish = false, full = false;
    double registered = 0;
    TDocRecord record = EmptyDoc();
    const bool haveRecord = doc_->ReadRecordMode2(line.Fp, &record) && TdbView::IsActive(&record);
    // A line that has an entry of its own is judged by that entry's access.
    if (buildList_.GetEntryByFp(line.Fp, own)) {
      publish = own.Publish;
      full = own.Full;
      registered = own.Registered;
    } else if (node != nullptr) {
      // A document line: the access of the node it is listed in.
      publish = node->Publish;
      full = node->Full;
    } else {
      // Neither an entry nor a selected node tells the access, so the line is left out instead of
      // being allowed.
      continue;
    }
    // The record's time goes before the entry's; for a plain document line it is the only one
    // there is.
    if (haveRecord && record.Registered > 0) registered = record.Registered;
    std::string why;
    // One line that may not be deleted ends the command for all of them.
    if (!MayDeleteIn(publish, full, registered, line.Name, why)) {
      if (!why.empty()) Tell(this, why, TMsgDlgType::Warning);
      return;
    }
    // The server is asked about deleting a document, and for a linked line the document isn't
    // deleted.
    if (!line.ThroughLink) {
      std::string message;
      bool may = false, flag = false;
      doc_->CheckDeleteOnServer(line.Fp, message, may, flag);
      const std::string text = "¦Slette¦Delete¦¦ " + line.Name + " ?\n" + message;
      if (!may) {
        Tell(this, text, TMsgDlgType::Warning);
        return;
      }
      if (flag) {
        if (Ask(this, text) != mrYes) return;
        confirmed.insert(line.Fp);
      }
    }
    allowed.push_back(line);
  }
  if (allowed.empty()) return;
  // 2. The level the count needs.
  const auto n = static_cast<std::int32_t>(allowed.size());
  // The -1 switches level 10 off, so even 200 lines need only level 9. With 12 lines the limit of
  // 10 is exceeded and level 7 is needed; up to 5 lines need no special level.
  static constexpr std::int32_t kListLimits[5] = {-1, 100, 50, 10, 5};
  if (CurrentUser.Level < LevelForCount(n, kListLimits)) {
    ShowDeleteLevelMessage(this, n);
    return;
  }
  // 3. The question.
  if (Ask(this, "¦Slette¦Delete¦Sletta¦¦ " + std::to_string(n) + " ¦dokumenter¦documents¦¦") != mrYes)
    return;
  // 4. Each line from the top.
  const std::uint8_t force = CurrentUser.Level >= 5 ? 1 : 0;
  const std::string note = "Delete " + std::to_string(n) + " items from list";
  for (const TLine& line : allowed) {
    bool gone = false;
    if (line.ThroughLink) {
      // Shown through a link: only this owner's link goes.
      std::int32_t link = 0;
      // The link is found by owner, the owner's key and the document. If there is none, gone stays
      // false and the line remains.
      if (dbDocIdx != nullptr &&
          dbDocIdx->FindFirstDocByDocfpReturnIdxfp(ownerFp_, ownerDocKey_, line.Fp, link))
        gone = dbDocIdx->DeleteRecord(link, 0, 0, force, note);
    } else {
      // Asks the server once more for documents not yet confirmed, since a reason to ask may have
      // come up after the first round.
      if (confirmed.count(line.Fp) == 0) {
        std::string message;
        bool may = false, flag = false;
        doc_->CheckDeleteOnServer(line.Fp, message, may, flag);
        if (flag) {
          const std::int32_t answer = Ask(
              this, message + " " + line.Name + "\n\n ¦Slette¦Delete¦Sletta¦¦", mbYes | mbNo | mbAbort);
          // Stops at this line. What was deleted before stays deleted, and the list is still read
          // again below.
          if (answer == mrAbort) break;
          if (answer != mrYes) continue;
        }
      }
      if (dbDocIdx != nullptr && dbDocIdx->GetNoOfDocLinksForDoc(line.Fp) > 0) {
        // Linked to owners: the document leaves the tree and stays
        // reachable through its links; this owner's link goes.
        TDocRecord r = EmptyDoc();
        // The record is changed, not deleted, so it needs the lock like a move does.
        if (!doc_->ReadAndCheckLock(line.Fp, &r)) {
          Tell(this, std::string(kNotSaved) + ": " + line.Name, TMsgDlgType::Warning);
          continue;
        }
        // Kept for the stamp before the parent is set to 0, which takes the document out of its
        // folder.
        const std::int32_t from = r.ParentFp;
        r.ParentFp = 0;
        StampChange(r, DocChangeKind::Delete, "Detached from " + std::string(r.Position.get()), from, 0);
        if (!doc_->WriteRecord(&r)) {
          doc_->UnlockRecord(&r);
          Tell(this, std::string(kNotSaved) + ": " + line.Name, TMsgDlgType::Warning);
          continue;
        }
        std::int32_t link = 0;
        // Without an owner in this window there is no link of its own to remove; links of other
        // owners are left alone.
        if (ownerFp_ > 0 &&
            dbDocIdx->FindFirstDocByDocfpReturnIdxfp(ownerFp_, ownerDocKey_, line.Fp, link))
          dbDocIdx->DeleteRecord(link, 0, 0, force, note);
        // The document has left the folder once the record is written, whether or not a link was
        // found here.
        gone = true;
      } else if (doc_->DeleteRecord(line.Fp, 0, 0, force, note)) {
        // Takes away the entry and the node too, if the record had them; for a plain document
        // there is usually nothing to remove.
        RemoveEntryAndNode(line.Fp);
        gone = true;
      } else {
        doc_->TellDeleteRefused(line.Fp);
      }
    }
    // A line whose deletion failed stays in the list.
    if (!gone) continue;
    std::int32_t at = -1;
    // Searched for by number, because each deleted line moves those below it up.
    if (View->FindFp(line.Fp, at)) View->DeleteLine(at);
  }
  // Done also after an abort, so the listing that follows doesn't show deleted or detached records
  // from the cache.
  TdbView::ClearAllRecordCaches();
  // 5. The node's documents again.
  ListNodeDocs(SelectedNode());
}
