/*
 * Lets the user drag documents out of the archive window as real files. An event filter on the
 * list and the tree waits for a press followed by enough movement; StartDrag then collects the
 * selected lines or the node's contents, copies the files into a folder of their own under the
 * run's temporary folder, and offers their paths to the receiver. The copying ends before the drag
 * begins, so the files are on disk when they are dropped. A drag from the tree also carries the
 * node's number for the program's own windows.
 */
#include "archive/DocDrag.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <memory>
#include <set>

#include "archive/DocExport.h"
#include "archive/DocFiles.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kTooMany =
    "¦Du kan ikke dra ut mer enn 501 filer og kataloger om gangen¦You cannot drag out more than "
    "501 files and directories at a time¦Du kan ikkje dra ut meir enn 501 filer og katalogar om "
    "gongen¦¦";
constexpr const char* kNotFetched =
    "¦Disse filene kunne ikke hentes fra serveren og er ikke med¦These files could not be "
    "fetched from the server and are left out¦Desse filene kunne ikkje hentast frå serveren og "
    "er ikkje med¦¦:";

// A plain file or folder name from a text: no separators, nothing a file
// name may not hold, trimmed; empty for nothing usable, "." or "..".
std::string PlainName(const std::string& Text) {
  std::string name = TrimText(StripFileNameChars(Text));
  while (!name.empty() && (name.back() == ' ' || name.back() == ',')) name.pop_back();
  // As a part of a path these two would mean the folder itself or the one above it, not a name
  // below it.
  if (name == "." || name == "..") return {};
  return name;
}

bool EndsWithIgnoringCase(const std::string& Text, const std::string& End) {
  // Needed before the subtraction below, which is unsigned and would wrap round for an End longer
  // than Text.
  if (End.size() > Text.size()) return false;
  return UpperText(Text.substr(Text.size() - End.size())) == UpperText(End);
}

// The name with " (n)" before its extension, the first n >= 2 not in Taken.
std::string UniqueName(const std::string& Name, std::set<std::string>& Taken, bool Folder) {
  // Each try starts from Name again, so when "x.pdf" and "x (2).pdf" are taken the next is "x
  // (3).pdf", not a number added to a number.
  std::string name = Name;
  for (int n = 2; Taken.count(name) && n < 100000; ++n) {
    if (Folder) {
      name = Name + " (" + std::to_string(n) + ")";
    } else {
      // Only the part after the last slash is numbered; otherwise the dot in a folder name such as
      // "v1.2/notes" could be taken for the start of an extension.
      const std::size_t slash = Name.rfind('/');
      const std::string dir = slash == std::string::npos ? "" : Name.substr(0, slash + 1);
      name = dir + NumberedExportName(Name.substr(dir.size()), n);
    }
  }
  Taken.insert(name);
  return name;
}

}  // namespace

std::vector<TDragItem> DragItemsOfNode(const TStrFpList& Lines, std::int64_t& Total) {
  std::vector<TDragItem> items;
  std::set<std::string> taken;
  Total = 0;
  for (std::int32_t row = 0; row < Lines.Count(); ++row) {
    const std::string text(Lines.CellView(row, 0));
    std::string path;
    std::string part;
    auto take = [&] {
      const std::string name = PlainName(part);
      // Emptied before the test for an unusable name, or a rejected part would run into the next
      // one.
      part.clear();
      if (name.empty()) return;
      if (!path.empty()) path += '/';
      path += name;
    };
    for (char ch : text) {
      if (ch == '\\' || ch == '/')
        take();
      else
        part += ch;
    }
    // The last part has no separator after it, so the loop leaves it to be taken here.
    take();
    if (path.empty()) continue;
    TDragItem item;
    item.Folder = UpperText(std::string(Lines.CellView(row, 2))).find('D') != std::string::npos;
    item.Fp = Lines.GetFp(row);
    // A negative parse result counts as 0, so it cannot lower the total shown in the question.
    item.Size = item.Folder ? 0 : std::max<std::int64_t>(ParseByteSizeText(TrimText(Lines.CellView(row, 1))), 0);
    item.Name = UniqueName(path, taken, item.Folder);
    Total += item.Size;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TDragItem> DragItemsOfLines(const TView& View, std::int64_t& Total) {
  std::vector<TDragItem> items;
  std::set<std::string> taken;
  Total = 0;
  // NextSelectedFp goes on from row, so -1 makes it begin with the first line.
  std::int32_t row = -1, fp = 0;
  while (View.NextSelectedFp(row, fp)) {
    const std::string file = View.Cell(row, 1);
    const std::string ext = ExportExtension(file);
    // The name comes from the first column, else from the file name, else it is "document". With
    // the extension ".pdf", "Avtale" becomes "Avtale.pdf", while "Avtale.PDF" stays as it is
    // because case is ignored.
    std::string name = PlainName(View.Cell(row, 0));
    if (name.empty()) name = PlainName(PlainDocFileName(file));
    if (name.empty()) name = "document";
    if (!ext.empty() && !EndsWithIgnoringCase(name, ext)) name += ext;
    TDragItem item;
    item.Fp = fp;
    item.Size = std::max<std::int64_t>(ParseByteSizeText(TrimText(View.Cell(row, 2))), 0);
    item.Name = UniqueName(name, taken, false);
    Total += item.Size;
    items.push_back(std::move(item));
  }
  return items;
}

std::string DocDragFolder() {
  // One folder for the run, removed with its contents when the program ends.
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder) {
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/brimvalden-drag-XXXXXX");
    if (!folder->isValid()) {
      LogError("The folder for dragged documents could not be made: " +
               folder->errorString().toStdString());
      // Lets the next drag try again; a folder object kept after a failure would be taken for a
      // good one.
      folder.reset();
      return {};
    }
    // Removes the folder while the application object still lives; without one, the static's own
    // destruction does it.
    if (qApp != nullptr)
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { folder.reset(); });
  }
  return folder->path().toStdString();
}

std::string DragCopyQuestion(std::int32_t Count, std::int64_t Total) {
  return LanString(CurrentLan, "¦Kopiere¦Copy¦Kopiere¦¦") + " " + std::to_string(Count) + " " +
         LanString(CurrentLan, "¦filer/kataloger¦files/directories¦filer/kataloger¦¦") + " (" +
         ByteSizeText(Total) + ")";
}

TDragRunner& DocDragRunner() {
  // The default runs the drag with copying as the one action allowed, so the receiver is not
  // offered a move. A replacement set in the slot can answer without a real drag.
  static TDragRunner slot("DocDragRunner",
                          [](QDrag& Drag) { return Drag.exec(Qt::CopyAction, Qt::CopyAction); });
  return slot;
}

// ---------------------------------------------------------------------------
// TDocDragSource

TDocDragSource::TDocDragSource(TDocBaseTreeView* Window) : QObject(Window), window_(Window) {
  if (Window == nullptr) return;
  // The filters sit on the inner widgets, since those receive the mouse events, not the list or
  // tree around them.
  if (Window->View != nullptr) Window->View->RowArea()->installEventFilter(this);
  if (Window->TreeView != nullptr) Window->TreeView->viewport()->installEventFilter(this);
}

// The window becomes the QObject parent and deletes the source; the caller must not.
TDocDragSource* InstallDocDrag(TDocBaseTreeView* Window) { return new TDocDragSource(Window); }

bool TDocDragSource::MaterialiseItems(const std::vector<TDragItem>& Items, std::string& Folder) {
  static int serial = 0;
  const std::string base = DocDragFolder();
  if (base.empty()) return false;
  // A new number for each drag keeps its files apart from those of earlier drags, which a receiver
  // may still be reading.
  Folder = base + "/" + std::to_string(++serial);
  if (!CreateDirPath(Folder)) return false;
  auto* doc = dynamic_cast<TdbDoc*>(window_->Table());
  std::string missing;
  for (const TDragItem& item : Items) {
    const std::string target = Folder + "/" + item.Name;
    if (item.Folder) {
      CreateDirPath(target);
      continue;
    }
    // A file's folder is made here too, as the file may come before the folder's own line. A slash
    // is always found, because target begins with Folder and "/".
    const std::size_t slash = target.rfind('/');
    CreateDirPath(target.substr(0, slash));
    TDocRecord r{};
    std::string source, message;
    // The order counts: the record gives the file name, EnsureLocalCopy brings the file to the
    // local folder, and only then is there something to copy from.
    const bool fetched = doc != nullptr && item.Fp > 0 && doc->GetActiveRecord(item.Fp, &r) &&
                         doc->EnsureLocalCopy(window_.data(), r) &&
                         DocLocalPath(r.Userfn.get(), source, message) &&
                         CopyFileOver(source, target);
    if (!window_) return false;
    if (!fetched) {
      DebugTrace("DocDrop CreateFileContents: File not found fp = " + std::to_string(item.Fp) + " " +
                 r.Tittel.get());
      missing += "\n" + item.Name;
    }
  }
  // A file that could not be fetched does not stop the drag; the names are gathered and shown in
  // one message after the loop.
  if (!missing.empty())
    LanMessageDlg(window_.data(), std::string(kNotFetched) + missing, TMsgDlgType::Warning, mbOK);
  return true;
}

// Null means that there is nothing to drag or that the user said no. Otherwise the result belongs
// to StartDrag until the QDrag takes it over.
QMimeData* TDocDragSource::MakeDragData(bool FromTree) {
  if (!window_) return nullptr;
  auto* doc = dynamic_cast<TdbDoc*>(window_->Table());
  if (doc == nullptr) return nullptr;
  std::vector<TDragItem> items;
  std::int64_t total = 0;
  std::int32_t node = 0;
  if (FromTree) {
    const TBuildEntry* entry = window_->EntryOf(window_->SelectedNode());
    if (entry == nullptr || entry->Fp <= 0) return nullptr;
    node = entry->Fp;
    TStrFpList lines;
    if (!doc->RequestList(DocView::DragFilesType, DocView::DragFilesNumber, 1, 0, 0, entry->Fp,
                          "R", lines, true))
      return nullptr;
    items = DragItemsOfNode(lines, total);
  } else {
    items = DragItemsOfLines(*window_->View, total);
  }
  if (items.empty() && node > 0) {
    // Nothing to copy out: the node itself, for the program's own windows.
    auto* data = new QMimeData;
    // The number travels as decimal text: record 42 becomes the two characters "42".
    data->setData(kDocNodeMimeType, QByteArray::number(node));
    return data;
  }
  if (items.empty()) return nullptr;
  // Counts files and folders alike, and comes before the question and the fetching, so a drag that
  // is too large costs no downloads.
  if (static_cast<std::int32_t>(items.size()) > kMaxDragEntries) {
    LanMessageDlg(window_.data(), kTooMany, TMsgDlgType::Information, mbOK);
    return nullptr;
  }
  // Folders and files without a readable size add 0, so a drag of empty folders alone starts
  // without a question.
  if (total > 0 &&
      LanMessageDlg(window_.data(), DragCopyQuestion(static_cast<std::int32_t>(items.size()), total),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return nullptr;
  std::string folder;
  if (!MaterialiseItems(items, folder) || !window_) return nullptr;
  // The top-level files and folders; a folder carries what is below it.
  QList<QUrl> urls;
  for (const TDragItem& item : items) {
    if (item.Name.find('/') != std::string::npos) continue;
    const std::string path = folder + "/" + item.Name;
    // A file that could not be fetched is not on disk and gets no link; if none is left, there is
    // no drag.
    if (!QFileInfo::exists(QString::fromStdString(path))) continue;
    urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  if (urls.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setUrls(urls);
  if (node > 0) data->setData(kDocNodeMimeType, QByteArray::number(node));
  return data;
}

bool TDocDragSource::StartDrag(bool FromTree) {
  if (dragging_ || !window_) return false;
  // Set before the data is made, because the question and messages there run their own event
  // loops, in which another mouse move could start a second drag.
  dragging_ = true;
  QMimeData* data = MakeDragData(FromTree);
  if (data == nullptr || !window_) {
    delete data;
    dragging_ = false;
    return false;
  }
  // The source is a child of the window, so a window closed during the drag takes it along; self
  // tells whether dragging_ may still be written.
  QPointer<TDocDragSource> self(this);
  auto* drag = new QDrag(window_.data());
  drag->setMimeData(data);
  const Qt::DropAction result = DocDragRunner()(*drag);
  drag->deleteLater();
  if (!self) return false;
  dragging_ = false;
  return result != Qt::IgnoreAction;
}

// True holds an event back from the list. After a press on a selected line gridPending_ is set,
// until the mouse moves far enough, is let go, or is pressed again.
bool TDocDragSource::GridMouse(QEvent* Event) {
  TView* view = window_->View;
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(Event);
      gridPending_ = false;
      // The press sent from the release branch comes through this same filter and would be held
      // back again without replaying_. Presses with Shift or Ctrl go straight to the list, which
      // uses them to change the selection.
      if (replaying_ || e->button() != Qt::LeftButton ||
          (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) || dragging_ ||
          CurrentUser.Level <= 2)
        return false;
      std::int32_t line = -1;
      const QPoint p = e->position().toPoint();
      if (!view->LineAtBoxPoint(p.x(), p.y(), line) || !view->IsSelected(line)) return false;
      // A press on a selected line may begin a drag: the list sees it only
      // when the mouse is let go without moving.
      gridPending_ = true;
      pressAt_ = p;
      pressModifiers_ = e->modifiers();
      return true;
    }
    case QEvent::MouseMove: {
      if (!gridPending_) return false;
      auto* e = static_cast<QMouseEvent*>(Event);
      if (!(e->buttons() & Qt::LeftButton)) {
        gridPending_ = false;
        return false;
      }
      // The distance is the sum of both directions: with a start distance of 10, a move of 6
      // across and 3 down gives 9 and is still held, while 6 and 4 starts the drag.
      if ((e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return true;
      gridPending_ = false;
      StartDrag(false);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!gridPending_) return false;
      gridPending_ = false;
      // A click on a selected line: the list gets its press now.
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(pressAt_),
                        QPointF(view->RowArea()->mapToGlobal(pressAt_)), Qt::LeftButton,
                        Qt::LeftButton, pressModifiers_);
      replaying_ = true;
      QApplication::sendEvent(view->RowArea(), &press);
      replaying_ = false;
      // The release goes on to the list after the replayed press, so the list sees an ordinary
      // click in the right order.
      return false;
    }
    default:
      return false;
  }
}

bool TDocDragSource::TreeMouse(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(Event);
      // Unlike in the list, the press is not held back: the tree needs it to select the node,
      // which MakeDragData then asks for.
      treePending_ = e->button() == Qt::LeftButton &&
                     window_->TreeView->itemAt(e->position().toPoint()) != nullptr;
      treePressAt_ = e->position().toPoint();
      return false;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(Event);
      if (!treePending_ || !(e->buttons() & Qt::LeftButton)) return false;
      if ((e->position().toPoint() - treePressAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
      // Cleared before the tests below, so a refused drag is not tried again at each further move
      // of the same press.
      treePending_ = false;
      if (CurrentUser.Level <= 2 || dragging_ || window_->NodePickerMode() ||
          window_->SelectedNode() == nullptr)
        return false;
      StartDrag(true);
      return true;
    }
    case QEvent::MouseButtonRelease:
      treePending_ = false;
      return false;
    default:
      return false;
  }
}

bool TDocDragSource::eventFilter(QObject* Watched, QEvent* Event) {
  if (window_) {
    if (window_->View != nullptr && Watched == window_->View->RowArea()) return GridMouse(Event);
    if (window_->TreeView != nullptr && Watched == window_->TreeView->viewport())
      return TreeMouse(Event);
  }
  return QObject::eventFilter(Watched, Event);
}

#include "moc_DocDrag.cpp"
