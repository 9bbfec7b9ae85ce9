#pragma once
// Dragging documents out of the document tree window to the desktop, a
// folder window or a mail program, as real files: either the documents
// selected in the window's document list, or a whole tree node with
// everything below it (its sub-folders rebuilt).
//
// When the drag starts the documents are listed (DOC list 1009 for a node,
// the selected lines for the list), the user is asked "Kopiere n
// filer/kataloger (size)" when the total size is above 0 (No cancels), the
// files are fetched into the cache "DOC/" and copied under their offered
// names into a private temporary folder of this run of the program (made
// readable by the user only, removed when the program ends), and a Qt drag
// carries their file addresses. Every folder element and file name is a
// plain name inside that folder. More than 501 files and folders give no
// drag data; Escape during the drag cancels it.
//
// From the list a drag starts when the left button went down on a selected
// line and the mouse then moved by the desktop's drag distance (a click on
// a selected line still reaches the list); from the tree when the left
// button is held over the selected node and the mouse moves (not in the
// node picker). Users above level 2 only.
//
// User-interface thread only.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"

class QDrag;
class QMimeData;
class QMouseEvent;
class TDocBaseTreeView;
class TStrFpList;
class TView;

// A drag from the tree also carries the dragged node's record number (as
// decimal text) in this format, for windows of the program that take a
// node (a document group takes it as one of its documents). A node with no
// files below it offers that alone.
inline constexpr const char* kDocNodeMimeType = "application/x-brimvalden-doc-node";

// The most files and folders one drag offers (indexes 0 to 500).
inline constexpr std::int32_t kMaxDragEntries = 501;

// One file or folder offered by a drag.
struct TDragItem {
  std::string Name;       // path below the drag's folder, '/' between plain elements
  std::int32_t Fp = 0;    // the DOC record (0: none)
  bool Folder = false;
  std::int64_t Size = 0;  // bytes, as the list says
};

// The items of a node's list (view 1009 lines: column 0 the name with its
// folders, "\" between them, column 1 the size, column 2 "D" for a folder):
// each element a plain name ("." and ".." dropped, characters a file name
// may not hold removed); a line left without a name is skipped. Total gets
// the sum of the sizes.
std::vector<TDragItem> DragItemsOfNode(const TStrFpList& Lines, std::int64_t& Total);

// The items of the selected lines of a document list: the name is column 0
// with the extension of column 1 (the document's file name) unless it
// already ends with it, made a plain file name; the size is column 2. Two
// lines of the same name are kept apart with " (2)" before the extension.
std::vector<TDragItem> DragItemsOfLines(const TView& View, std::int64_t& Total);

// The private folder of this run's drags (made on first use, readable by
// the user only, removed at program end); empty when it cannot be made.
std::string DocDragFolder();

// The question asked before a drag with a size: "Kopiere n
// filer/kataloger (size)" in the current language.
std::string DragCopyQuestion(std::int32_t Count, std::int64_t Total);

// Runs the drag (the desktop's drag, a copy); a test puts its own in place
// and sees the drag's data.
using TDragRunner = THookSlot<Qt::DropAction(QDrag& Drag)>;
TDragRunner& DocDragRunner();

// The drag source of one tree window: watches the window's list and tree
// for the mouse gestures that start a drag.
class TDocDragSource : public QObject {
  Q_OBJECT
 public:
  explicit TDocDragSource(TDocBaseTreeView* Window);

  // The data of a drag from the tree (the selected node) or from the list
  // (its selected lines): file addresses of the fetched files and folders.
  // Null when there is nothing to offer, more than 501 entries, the user
  // said No, or a file could not be fetched (the user told).
  QMimeData* MakeDragData(bool FromTree);
  // Makes the data and runs the drag; true when a target took it.
  bool StartDrag(bool FromTree);
  // Whether a drag is running.
  bool Dragging() const { return dragging_; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Copies the listed items into a fresh folder of the drag folder,
  // fetching each document into the cache first; false (the user told)
  // when one could not be fetched or copied.
  bool MaterialiseItems(const std::vector<TDragItem>& Items, std::string& Folder);
  bool GridMouse(QEvent* Event);
  bool TreeMouse(QEvent* Event);

  QPointer<TDocBaseTreeView> window_;
  bool dragging_ = false;
  bool gridPending_ = false;
  bool replaying_ = false;
  QPoint pressAt_;
  Qt::KeyboardModifiers pressModifiers_;
  QPoint treePressAt_;
  bool treePending_ = false;
};

// Puts a drag source on the tree window (it lives with the window).
TDocDragSource* InstallDocDrag(TDocBaseTreeView* Window);
