#pragma once
// The document tree window: the archive's tree of nodes on the left, the
// documents of the selected node on the right, the search field above and
// the document buttons below. Opened for an owner record (at the owner's own
// node, TDocTreeView with the three group lookups), for the whole archive or
// a sub-tree given by path, and modally as a picker of a node or of
// documents.
//
// The whole tree comes in one list request (DOC view type 1005) and is
// placed without further requests: the lines are sorted by parent first so
// that most parents exist before their children, a hash from record number
// to entry finds a parent at once, the nodes are made off-screen and handed
// to the tree widget in one step, sorted by text once.
//
// The commands that change the archive (new documents and folders, files
// and folders dropped from the desktop, new revisions, filled-in copies of
// templates, moving, deleting, e-mail and the tools menu) are in
// DocTreeCommands.cpp; the small dialogs of the tools menu in
// DocNodeDialogs.h.
//
// User-interface thread only.

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/MyDoc.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class QMenu;
class QMimeData;
class QTreeWidgetItem;
class QLabel;
class TMyEdit;
class TMyCheck;
class TMyLabel;
class TMyBitBtn;
class TFKLookup;
class TStrFpList;
class TdBEdit;

// ---------------------------------------------------------------------------
// TBuildList: one entry per node of the tree, in the order received.

struct TBuildEntry {
  std::int32_t Fp = 0;            // record number of the node (DOC record)
  std::int32_t ParentFp = 0;      // 0: top level
  bool KeptFlag = false;          // the server's line flag 0x100, passed on to nodes made from it
  bool Publish = false;           // "P": documents may be added, deleted within 90 minutes
  bool Full = false;              // "M": add, change, move and delete
  bool DocumentNode = false;      // line flag 0x200: selecting the node lists documents
  QTreeWidgetItem* Node = nullptr;  // the tree node made for the entry (null until placed)
  std::string Text;               // node text (title)
  double Registered = 0;
  double Changed = 0;
  bool Placed = false;
};

class TBuildList {
 public:
  // Empties every entry's text, then the list.
  void Clear();
  // Makes room for Count entries.
  void Reserve(std::int32_t Count);
  // A new entry; its index.
  std::int32_t Add(const std::string& Text, std::int32_t ParentFp, std::int32_t Fp,
                   double Registered, double Changed, bool Publish, bool Full, bool KeptFlag,
                   bool DocumentNode);
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // 0 (or empty) for an index outside the list.
  std::int32_t GetFp(std::int32_t Index) const;
  std::int32_t GetParentFp(std::int32_t Index) const;
  std::string GetName(std::int32_t Index) const;
  // The first entry with that record number; false and -1 when none.
  bool IndexOfFp(std::int32_t Fp, std::int32_t& Index) const;
  // A copy of the first entry with that record number; false when none.
  bool GetEntryByFp(std::int32_t Fp, TBuildEntry& Entry) const;
  // False for an index outside the list.
  bool IsPlaced(std::int32_t Index) const;
  void SetPlaced(bool Placed, std::int32_t Index);
  // The entry (null outside the list); it stays at its address until it is
  // deleted or the list is cleared.
  TBuildEntry* GetEntry(std::int32_t Index) const;
  QTreeWidgetItem* GetNode(std::int32_t Index) const;
  // Empties the entry's text and removes the entry.
  bool Delete(std::int32_t Index);
  // Gives an entry a new record number (the hash follows).
  void SetFp(std::int32_t Index, std::int32_t Fp);

 private:
  void Reindex();
  std::vector<std::unique_ptr<TBuildEntry>> entries_;
  std::unordered_map<std::int32_t, std::int32_t> indexOfFp_;  // first entry of each number
};

// ---------------------------------------------------------------------------
// The buttons a document or node allows (EnableDocButtons), worked out from
// the record, the selected node's access and the user.

struct TDocButtonState {
  bool AddNew = false;          // BtnAddNew and the toolbar's add button
  bool NewRevision = false;     // BtnBytt
  bool Edit = false;            // BtnEditDoc
  std::int32_t EditLevel = 8;   // the level BtnEditDoc needs
  std::string EditCaption;      // triple-language; empty: the caption stays as it is
};

TDocButtonState DocButtonStateFor(const TDocRecord& Record, bool NodePublish, bool NodeFull,
                                  std::int32_t UserLevel, const std::string& UserDepartment);

// The level a double-click on a node needs to open its record's edit form
// (below it the document is shown instead).
std::int32_t DocNodeEditLevel(const TDocRecord& Record, const std::string& UserDepartment);

// ---------------------------------------------------------------------------
// TDocBaseTreeView

class TDocBaseTreeView : public TdBTreeForm {
  Q_OBJECT
 public:
  // Opened with view type 1005, view number OversiktNr (1001 or 1), the
  // view parameters 1, OwnerFp, OwnerDocKey, StartNode and the filter text
  // "first|main group|sub group|department|path". Builds the tree at once.
  TDocBaseTreeView(QWidget* Owner, TdbDoc* Table, std::int16_t OversiktNr, std::int32_t OwnerFp,
                   std::int32_t OwnerDocKey, std::int32_t StartNode, const std::string& Filter);
  ~TDocBaseTreeView() override;

  // ---- controls ----
  QWidget* SeekPanel;
  TMyLabel* LSeek;
  TMyEdit* ESeek;
  TMyBitBtn* BtnNext;
  TMyCheck* cShowAllDoc;
  TMyCheck* CAllowDocMove;
  TMyBitBtn* BtnShowParent;
  TMyBitBtn* BtnAddNew;
  TMyBitBtn* BtnBytt;
  TMyBitBtn* BtnShowDoc;
  TMyBitBtn* BtnSave;
  TMyBitBtn* BtnEditDoc;
  TMyBitBtn* BtnEmail;
  TMyBitBtn* BtnTools;
  TMyBitBtn* BtnSelect;
  TMyBitBtn* BtnRemoveSel;

  // ---- state readable by callers ----
  TBuildList& BuildList() { return buildList_; }
  std::int32_t OwnerFp() const { return ownerFp_; }
  std::int32_t OwnerDocKey() const { return ownerDocKey_; }
  std::int32_t StartNode() const { return startNode_; }
  // The five filter fields.
  std::string FirstField, MainGroup, SubGroup, Department, Path;
  // The defaults for new documents (blank: not used).
  std::string DefaultDepartment, DefaultMainGroup, DefaultSubGroup;
  // The chosen node (node picker) or document (document picker).
  std::int32_t ChosenFp = 0;
  std::string ChosenText;
  // The path of the selected node, as FindDocPath last found it.
  const std::string& SelectedPath() const { return selectedPath_; }
  // Whether the empty owner node is to be removed on close (set when shown).
  bool RemoveEmptyNodeOnClose() const { return removeOnClose_; }
  // Whether the tree was focused last (else the document list).
  bool TreeFocusedLast() const { return treeFocusedLast_; }
  // The timing text of the last build ("BuildList = ..."), put on the
  // clipboard at debug level 2.
  const std::string& BuildTimings() const { return timings_; }

  // ---- the tree ----
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  // Rebuilds the tree from the server.
  void BuildTreeView();
  // Builds the tree from the lines of a tree reply (columns 0-5);
  // RequestSeconds: how long fetching them took (for the timings).
  void BuildTreeFromLines(TStrFpList& Lines, double RequestSeconds = 0);
  // Creates the entry's tree node, its ancestors first.
  void PlaceEntry(std::int32_t Index);
  // A tree node for the entry under Parent (the top for null); null for an
  // index outside the list.
  QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, std::int32_t Index);
  // A node's text and its entry's record number, parent and text.
  void SetNodeData(QTreeWidgetItem* Node, std::int32_t Fp, const std::string& Text,
                   std::int32_t ParentFp);
  // The entry of a tree node (null for none).
  TBuildEntry* EntryOf(QTreeWidgetItem* Node) const;
  // The tree node of a record number; null when it is not in the tree.
  QTreeWidgetItem* NodeOfFp(std::int32_t Fp) const;
  QTreeWidgetItem* SelectedNode() const;
  // Selects the node of the record number (ancestors expanded, the node
  // itself when Expand), lists its documents; false when not in the tree.
  bool SelectNodeByFp(std::int32_t Fp, bool Expand);
  // The node texts from the top down, each followed by "\"; remembered as
  // the selected node's path.
  bool FindDocPath(QTreeWidgetItem* Node, std::string& Path);
  // Publish or full access and a user level above 3 (top nodes in bold).
  virtual bool IsWritableNode(QTreeWidgetItem* Node);
  bool IsBoldNode(QTreeWidgetItem* Node) override { return IsWritableNode(Node); }

  // ---- browsing ----
  // A node counts as selected: captions, buttons, documents.
  void TreeViewChange(QTreeWidgetItem* Node);
  virtual void ListNodeDocs(QTreeWidgetItem* Node);
  void EnableDocButtons(const TDocRecord& Record);
  void ViewListClicked(std::int32_t LineNr, std::int32_t Fp);
  void BtnSelectClick();
  void BtnRemoveSelClick();
  void TreeViewDblClick(QTreeWidgetItem* Node);
  void ESeekChange();
  void BtnNextClick();
  // "\" + the selected node's path without its trailing "\" (the right-click
  // item "Kopier bane" puts it on the clipboard).
  std::string CopyPathText();
  void CopyPathToClipboard();
  // The parent chain of the current document line (or of the selected
  // node when the tree was focused last) in a small overview; shown.
  TdBForm* ShowParentChain();

  // ---- pickers ----
  void SetSelectNodeMode();
  void SetSelectDocMode();
  bool NodePickerMode() const;
  bool DocPickerMode() const;

  // ---- commands ----
  void DoAdd() override;
  // The record saved by the new document's form: its entry and tree node
  // under the node it was filed in.
  void NewDocSaved(const TDocRecord& Record, std::int32_t NodeFp);
  void BtnShowDocClick();
  void BtnSaveClick();
  // Where BtnSave saves the copy: asks the user (a save dialog) unless a
  // test sets it; empty: cancelled.
  std::function<std::string(const std::string& Suggested)> AskSavePath;
  // The export of the selected node's files to a folder (the tools menu's
  // "Eksporter filer fra valgt node til filsystem katalog").
  void ExportFilesClick();
  void DoPrint() override;
  void DoDelete() override;
  void TBtnDeleteClick() override;

  // ---- commands that change the archive (DocTreeCommands.cpp) ----
  // Files and folders dropped on the document grid; OnLine the grid line
  // they were dropped on (-1: no line).
  void FilesDropped(const std::vector<std::string>& Paths, std::int32_t OnLine);
  // The local paths of dropped data (local files and folders only).
  static std::vector<std::string> DroppedPaths(const QMimeData* Data);
  // A file (or a folder, without a file) as a new document under Node:
  // copied into "DOC", uploaded, stored with its change record; its new
  // tree node (a folder) or Node itself (a document); null when nothing was
  // stored.
  QTreeWidgetItem* AddFileAsDoc(QTreeWidgetItem* Node, const std::string& Path);
  // One of several dropped files as a new document under the selected node.
  bool AddDroppedFile(const std::string& Path);
  // A folder with everything in it (symbolic links are not followed) under
  // Node; the folder's new node, null when the import stopped.
  QTreeWidgetItem* ImportFolder(QTreeWidgetItem* Node, const std::string& Folder);
  // The document Record (of the node Entry) gets the file Path as its new
  // revision; its old file becomes a child record "rev dd.mm.yyyy-n title".
  // True when the document now holds the new file.
  bool ArkiverDoc(const TBuildEntry& Entry, TDocRecord& Record, const std::string& Path,
                  const std::string& Title);
  // The next free title of an archive copy of a document: "rev " + date +
  // "-" + n + " " + title, the first n whose title no child of the document
  // has.
  std::string RevisionTitle(const TDocRecord& Record, const std::string& Title);
  void BtnByttClick();
  // The filled-in copy of the template Record: stored with a new server
  // file name, the template's file copied to it, then opened. Its record
  // number, 0 when nothing was made.
  std::int32_t FillTemplateCopy(const TDocRecord& Template);
  void BtnEmailClick();
  // The tools menu as the user sees it (null when it has no item for the
  // user); the caller owns it.
  QMenu* MakeToolsMenu();
  void BtnToolsClick();
  void BtnAddTopNodeClick();
  void BtnMarkReplicateClick();
  void MarkNodeClick();
  void TrimNodesClick();
  void RenameClick();
  // Writes "TMP\DOC_TREE_EXP.xml"; its path, empty when nothing was written.
  std::string ExportStructureClick();
  // Copies the selected node with everything below it; the new node's
  // record number, 0 when nothing was copied.
  std::int32_t DuplicateNodeClick();
  void MoveClick();
  bool MoveNode(std::int32_t Fp, const TBuildEntry& Target);
  void MoveDocs(const TBuildEntry& Target);
  // The drop of a node dragged in the tree onto Target; true when moved.
  bool TreeViewDragDrop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target);
  // Whether the tree lets the user drop a dragged node on Target.
  bool TreeViewDragOver(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target);
  // Whether Node lies below Ancestor in the tree (at most 100 steps up).
  bool IsInSubtree(QTreeWidgetItem* Node, QTreeWidgetItem* Ancestor) const;
  // Deleting with the tree focused (the node and everything below it) and
  // with the document list focused (the selected documents).
  void DeleteNodeClick();
  void DeleteDocsClick();
  // Whether the user may delete in a node of these access flags a record
  // registered at Registered (the publish access's 90 minutes from now);
  // else Why holds the refusal (empty when nothing is said).
  bool MayDeleteIn(bool Publish, bool Full, double Registered, const std::string& NodeText,
                   std::string& Why) const;

  // ---- overview ----
  void FormShow() override;
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void MouseWheelScroll(int Delta) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void SelectionChanged() override;
  void InitNewRecordForm(void* Record) override;

  // Runs the closing steps now (the destructor runs them otherwise): the
  // start node is checked again and, when it is still empty, the server's
  // clean-up of the empty owner node (2032) is sent; the archive's status
  // window is cleared. True when 2032 was sent.
  bool CloseDown();
  // Whether the start node has neither documents nor child nodes on the
  // server now.
  bool StartNodeStillEmpty();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  TdbDoc* Doc() const { return doc_; }
  // The filter of the tree request: the five fields joined by "|".
  std::string TreeFilter() const;
  void ApplyPathCaption();

 private:
  void BuildControls();
  // Places an entry under the placed entry ParentIndex (-1: at the top).
  void AttachEntry(std::int32_t ParentIndex, std::int32_t Index);
  // The tree nodes of a build, each level sorted by node text.
  void MakeSortedNodes();
  void InsertSorted(QTreeWidgetItem* Parent, QTreeWidgetItem* Item);
  QTreeWidgetItem* NextInOrder(QTreeWidgetItem* Item) const;
  void ShowEditFormFor(void* Record, const std::string& Caption, std::int32_t Left,
                       std::int32_t Top, std::function<void(const TDocRecord&)> Saved);
  // A new entry and tree node for a stored record under the entry Under.
  QTreeWidgetItem* AddEntryFor(const TDocRecord& Record, const TBuildEntry& Under);
  // The new document of a dropped or imported file (or folder) under the
  // node record Node, its change record of kind 4 with Info.
  bool FillDroppedRecord(TDocRecord& Record, const std::string& Path, const TDocRecord& Node,
                         const std::string& NodeText, const std::string& Info);
  // The selected node's documents listed again, the new document Fp
  // selected beside the lines selected before (Click: treated as clicked).
  void ShowNewLine(std::int32_t Fp, bool Click);
  // Deletes an entry with its tree node and everything below it.
  void RemoveEntryAndNode(std::int32_t Fp);
  // The record's change record of a move (kind, info, old and new parent).
  static void StampChange(TDocRecord& Record, std::uint8_t Kind, const std::string& Info,
                          std::int32_t From, std::int32_t To);
  bool dropping_ = false;
  QTreeWidgetItem* dragged_ = nullptr;
  QPoint dragStart_;
  bool dragMoved_ = false;

  TdbDoc* doc_;
  TBuildList buildList_;
  std::int16_t treeViewNumber_ = 1001;
  std::int32_t ownerFp_ = 0;
  std::int32_t ownerDocKey_ = 0;
  std::int32_t startNode_ = 0;
  bool removeOnClose_ = false;
  bool closedDown_ = false;
  bool treeFocusedLast_ = true;
  // While "Lag nytt hovedkatalog" opens its edit form: the new record is no
  // child of the chosen node.
  bool addingTopNode_ = false;
  bool building_ = false;
  std::vector<std::int32_t> placedUnder_;  // while building: the entry each one goes under
  std::string selectedPath_;
  std::string timings_;
  QTreeWidgetItem* searchFrom_ = nullptr;
  int selectWidth_ = 0;
};

// ---------------------------------------------------------------------------
// TDocTreeView: the window for an owner record, with the group lookups.

class TDocTreeView : public TDocBaseTreeView {
  Q_OBJECT
 public:
  TDocTreeView(QWidget* Owner, TdbDoc* Table, std::int16_t OversiktNr, std::int32_t OwnerFp,
               std::int32_t OwnerDocKey, std::int32_t StartNode, const std::string& Filter);

  TMyLabel* LHovedGruppe;
  TFKLookup* FKGr1;
  TMyLabel* LUnderGruppe;
  TFKLookup* FKGr2;
  TMyLabel* LAvd;
  TFKLookup* FKAvd;

  // A lookup's new text goes into its filter field and the tree is built
  // again.
  void GroupChanged(TFKLookup* Sender);

  // The folder as an outside login sees it: no "Vis filer i
  // understrukturer", no department, main group or sub group choice, no
  // search text and no "Neste".
  void HideSearchAndGroups();
};

// ---------------------------------------------------------------------------
// Slots of the commands

// The choice of a file dropped on a document line: 4 a new revision of the
// document titled Title, 1 a copy into the tree, anything else nothing. The
// default asks with three buttons ("Legge inn ny revisjon", "Kopier til
// dokumenttre", "Avbryt").
using TDocDropChoice =
    THookSlot<std::int32_t(QWidget* Owner, const std::string& Title, const std::string& FileName)>;
TDocDropChoice& DocDropChoice();

// The program identity's two replication flags (bit 0 the first, bit 1 the
// second): the tools menu's replication items are shown when they are set.
// The shell sets it; unset, replication is not in use.
THookSlot<int()>& DocReplicationFlags();

// ---------------------------------------------------------------------------
// Entry points for the rest of the program

// The documents of a record of Table: the owner's node (made when missing,
// mode 3) and the tree window at it, 50 pixels right of and below Owner;
// when Row is a row of Owner's overview, that row is fetched again when the
// window closes. Null when the owner has no node: the user is then told why
// (the server's reason, such as a login without the right). Shown, not
// modal.
TDocTreeView* OpenDocTreeForOwner(TdbView& Table, TEntityWindow* Owner, std::int32_t Row,
                                  const void* Record);
// The whole archive (a blank path) or the sub-tree of a path. Shown.
TDocBaseTreeView* OpenDocArchive(QWidget* Owner, const std::string& Path);
// The modal node picker captioned Caption: mrYes with the chosen node's
// record number and text, mrIgnore when the caller is to drop its choice,
// otherwise nothing chosen. It opens at StartFp when that node is in the
// tree, and at At (screen pixels) when given.
std::int32_t PickDocNode(QWidget* Owner, const std::string& Caption, std::int32_t& Fp,
                         std::string& Text, std::int32_t StartFp = 0,
                         std::optional<QPoint> At = std::nullopt);
// The modal document picker: mrYes with the selected documents (record
// number and title).
std::int32_t PickDocuments(QWidget* Owner, const std::string& Caption,
                           std::vector<std::pair<std::int32_t, std::string>>& Documents);

// Registers the tree window (with sample nodes, no server) with the form
// registry for the layout check. Calling it again changes nothing.
void RegisterDocTreeForms();
