/*
 * Shows the document archive as a tree of nodes beside a list of the selected node's documents,
 * and runs the commands on both. The table's lines become TBuildList entries, each entry is given
 * a place under its parent, and sorted tree items are then made from them. Item and entry point at
 * each other, so the widget and buildList_ must change together. Selecting a node goes through
 * TreeViewChange, which sets the title, rights, buttons and list. The same window serves as a
 * picker once BtnSelect is shown with a tag, and TDocTreeView adds group lookups that rebuild the
 * tree.
 */
#include "archive/DocTree.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QDropEvent>
#include <QTimer>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "archive/DocDrag.h"
#include "archive/DocExport.h"
#include "archive/DocPrint.h"
#include "archive/UndeleteView.h"
#include "archive/UpDownLoad.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

// The longest walk up the tree (placing, paths, selection, parent chains):
// a cycle of parent links ends it.
constexpr int kMaxWalk = 100;

// The user level above which a user may add documents or change them.
constexpr std::int32_t kAddLevel = 3;

// The texts hold their language versions between broken bars, in the order Bokmål, English,
// Nynorsk, which Part reads as 1, 2 and 3.
constexpr const char* kNoNewRecord =
    "¦Kan ikke lage ny record¦Cannot make new record¦Kan ikkje laga ny post";
constexpr const char* kSelectNode =
    "¦Merk posistion i tree der nytt dokument skal inn¦Please select tree node¦Merk posisjon i "
    "treet der dokument skal inn";
// Ends with a blank after the closing bars because DoAdd appends the node's name there.
constexpr const char* kCannotAdd =
    "¦Du kan ikke legge til dokumenter i¦You can not add documents in¦Du kan ikkje leggja til "
    "dokumenter i¦¦ ";
constexpr const char* kNewDocFor = "¦Nytt dokument under¦New document for¦¦ ";
constexpr const char* kFileMissing =
    "¦Filen mangler på server¦The file is not found on the server¦Fila manglar på server¦¦";
constexpr const char* kFullAccess =
    " (¦Publisere/Endre/Slette¦Publish/Modify/Delete¦Publisera/Endra/Sletta¦¦)";
constexpr const char* kPublishAccess =
    " (¦Publisere - slette innen 90 minutter¦Publish - delete within 90 minutes¦Publisera - "
    "sletta innen 90 minutter¦¦)";
constexpr const char* kReadAccess = " (¦lesetilgang¦read only¦lesetilgang¦¦)";
constexpr const char* kSearch = "¦Søk¦Search¦Søk¦¦";
constexpr const char* kNext = "¦Neste¦Next¦Neste¦¦";
constexpr const char* kFromTop = "¦Fra toppen¦From top¦Frå toppen¦¦";
constexpr const char* kSelect = "¦Velg¦Select¦Velg¦¦";
constexpr const char* kSelected = " ¦Valgt¦Selected¦Valt¦¦";
constexpr const char* kCopyPath = "¦Kopier bane¦Copy path";
constexpr const char* kWindowHint =
    "¦Dra og slipp (Drag and drop) files til/fra Windows¦Drag and Drop files to/from "
    "Windows¦Dra og slepp (Drag and drop) files til/frå Windows¦¦";

// The three language parts of a triple-language text.
std::string Part(int Lan, const std::string& Text) {
  return LanString(static_cast<std::uint16_t>(Lan), Text);
}

// Sets a button's caption in every language from a triple-language text
// followed by a plain suffix, and shows it in the current language.
void SetButtonText(TMyBitBtn* Button, const std::string& Text, const std::string& Suffix = {}) {
  Button->SetCaptions(Part(1, Text) + Suffix, Part(2, Text) + Suffix, Part(3, Text) + Suffix);
  Button->SetLan(CurrentLan);
}

bool Blank(const std::string& Text) { return StrIsBlank(Text); }

std::string Trimmed(std::string_view Text) { return TrimText(Text); }

// from_chars accepts neither leading blanks nor a plus sign, so they are removed first. Digits are
// read up to the first other character: " 42" gives 42 and "12x" gives 12. Text without a number,
// or a number too large for 32 bits, leaves 0, which PlaceEntry takes as "no parent".
std::int32_t CellInt(std::string_view Cell) {
  while (!Cell.empty() && (Cell.front() == ' ' || Cell.front() == '+')) Cell.remove_prefix(1);
  std::int32_t value = 0;
  std::from_chars(Cell.data(), Cell.data() + Cell.size(), value);
  return value;
}

// The sort key of a node text: case folded, so that the tree's order does
// not depend on capitals.
QString SortKey(const QTreeWidgetItem* Item) { return Item->text(0).toCaseFolded(); }

// A department code equal to the user's (as the code tables compare codes:
// trailing blanks do not count, a blank code is nobody's).
bool SameDepartment(const std::string& A, const std::string& B) {
  return !StrIsBlank(A) && TrimTrailing(A) == TrimTrailing(B);
}

// The access letter of a tree line's cell.
bool IsLetter(std::string_view Cell, const char* Letter) { return TrimText(Cell) == Letter; }

// Seconds with one decimal.
std::string Seconds1(double Seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", Seconds);
  return text;
}

TDocRecord EmptyDocRecord() {
  // Clears the whole memory of the record, padding included, because records are handed on as raw
  // memory and copied with memcpy in ShowEditFormFor.
  TDocRecord r;
  std::memset(&r, 0, sizeof r);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// A node of the tree: it knows its entry of the build list.

class TDocNodeItem : public QTreeWidgetItem {
 public:
  // An item type of its own lets EntryOf recognise these items before it casts them.
  static constexpr int Type = QTreeWidgetItem::UserType + 1;
  explicit TDocNodeItem(TBuildEntry* Entry) : QTreeWidgetItem(Type), Entry(Entry) {}
  // Not owned. TBuildList keeps each entry in its own allocation, so the pointer survives growth
  // of the list, but not Delete of the entry or Clear.
  TBuildEntry* const Entry;
};

// ---------------------------------------------------------------------------
// TBuildList

void TBuildList::Reserve(std::int32_t Count) {
  // A negative count is raised to 0, since converted to size_t it would ask for an enormous block.
  entries_.reserve(static_cast<std::size_t>(std::max(Count, 0)));
  indexOfFp_.reserve(static_cast<std::size_t>(std::max(Count, 0)));
}

// Destroys the entries, so the Entry pointers of existing tree items must not be followed
// afterwards. BuildTreeFromLines empties the widget straight after this call.
void TBuildList::Clear() {
  for (auto& e : entries_) e->Text.clear();
  entries_.clear();
  indexOfFp_.clear();
}

std::int32_t TBuildList::Add(const std::string& Text, std::int32_t ParentFp, std::int32_t Fp,
                             double Registered, double Changed, bool Publish, bool Full,
                             bool KeptFlag, bool DocumentNode) {
  auto e = std::make_unique<TBuildEntry>();
  e->Text = Text;
  e->ParentFp = ParentFp;
  e->Fp = Fp;
  e->Registered = Registered;
  e->Changed = Changed;
  e->Publish = Publish;
  e->Full = Full;
  e->KeptFlag = KeptFlag;
  e->DocumentNode = DocumentNode;
  const auto index = static_cast<std::int32_t>(entries_.size());
  entries_.push_back(std::move(e));
  // emplace keeps the first index when a record number comes twice: with number 7 at index 2 and
  // again at index 5, lookups give 2. The second entry can still be reached by its index.
  indexOfFp_.emplace(Fp, index);
  return index;
}

// The other accessors go through this range check, so an index of -1 from a failed lookup gives
// null here and 0, false or an empty text there. The pointer stays valid while entries are added.
TBuildEntry* TBuildList::GetEntry(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return entries_[static_cast<std::size_t>(Index)].get();
}

std::int32_t TBuildList::GetFp(std::int32_t Index) const {
  const TBuildEntry* e = GetEntry(Index);
  return e ? e->Fp : 0;
}

std::int32_t TBuildList::GetParentFp(std::int32_t Index) const {
  const TBuildEntry* e = GetEntry(Index);
  return e ? e->ParentFp : 0;
}

std::string TBuildList::GetName(std::int32_t Index) const {
  const TBuildEntry* e = GetEntry(Index);
  return e ? e->Text : std::string();
}

bool TBuildList::IndexOfFp(std::int32_t Fp, std::int32_t& Index) const {
  const auto it = indexOfFp_.find(Fp);
  // Index is written in both cases: the position when found, -1 when not.
  Index = it == indexOfFp_.end() ? -1 : it->second;
  return Index >= 0;
}

// Gives a copy, so changes to it do not reach the list. When the number is unknown, Entry is left
// as the caller passed it.
bool TBuildList::GetEntryByFp(std::int32_t Fp, TBuildEntry& Entry) const {
  std::int32_t index = -1;
  if (!IndexOfFp(Fp, index)) return false;
  Entry = *GetEntry(index);
  return true;
}

bool TBuildList::IsPlaced(std::int32_t Index) const {
  const TBuildEntry* e = GetEntry(Index);
  return e != nullptr && e->Placed;
}

void TBuildList::SetPlaced(bool Placed, std::int32_t Index) {
  if (TBuildEntry* e = GetEntry(Index)) e->Placed = Placed;
}

QTreeWidgetItem* TBuildList::GetNode(std::int32_t Index) const {
  const TBuildEntry* e = GetEntry(Index);
  return e ? e->Node : nullptr;
}

// Entries after the removed one move down by one, so the number index is rebuilt as a whole. The
// tree item that points at the entry is not touched here; its Entry pointer must not be used after
// this.
bool TBuildList::Delete(std::int32_t Index) {
  TBuildEntry* e = GetEntry(Index);
  if (e == nullptr) return false;
  e->Text.clear();
  entries_.erase(entries_.begin() + Index);
  Reindex();
  return true;
}

void TBuildList::SetFp(std::int32_t Index, std::int32_t Fp) {
  TBuildEntry* e = GetEntry(Index);
  // An unchanged number returns early and saves the rebuild of the whole index.
  if (e == nullptr || e->Fp == Fp) return;
  e->Fp = Fp;
  Reindex();
}

// Goes through the entries in order and, as Add does, keeps the first one for a repeated record
// number.
void TBuildList::Reindex() {
  indexOfFp_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i)
    indexOfFp_.emplace(entries_[i]->Fp, static_cast<std::int32_t>(i));
}

// ---------------------------------------------------------------------------
// Button rules

TDocButtonState DocButtonStateFor(const TDocRecord& Record, bool NodePublish, bool NodeFull,
                                  std::int32_t UserLevel, const std::string& UserDepartment) {
  // Combines the record's flags, the rights of the selected node and the user's level. Edit starts
  // from AutoSave, so a record without that flag cannot be edited at whatever level; the branches
  // below only decide the caption and the level needed.
  TDocButtonState s;
  const bool autoSave = Record.AutoSave != 0;
  s.Edit = autoSave;
  // Adding needs either right on the node and at least level 4; a new revision needs the full
  // right and at least level 5.
  s.AddNew = (NodePublish || NodeFull) && UserLevel > kAddLevel;
  s.NewRevision = NodeFull && UserLevel > 4;
  if (Record.Template != 0) {
    s.EditCaption = "¦Fyll ut¦Fill form";
    s.EditLevel = 3;
  } else {
    // Without AutoSave the caption stays empty, which tells EnableDocButtons to leave the button's
    // present text alone.
    s.EditLevel = 8;
    const std::string department = Record.Department.get();
    if (autoSave) {
      s.EditCaption = "¦Endre¦Edit";
      s.EditLevel = 5;
      // A record with a department is easier for its own people and harder for others. With
      // AutoSave set, no template and department "A", a user in "A" needs level 4 and a user
      // elsewhere level 8; without a department the need is 5.
      if (!Blank(department)) s.EditLevel = SameDepartment(department, UserDepartment) ? 4 : 8;
    }
  }
  s.Edit = s.Edit && UserLevel >= s.EditLevel;
  return s;
}

// The level needed to open the edit form by a double click in the tree. A template needs 3; an
// AutoSave record with a department needs 3 in that department and 8 outside it; everything else
// needs 5. These are not the levels of the edit button: the own department is 3 here and 4 in
// DocButtonStateFor.
std::int32_t DocNodeEditLevel(const TDocRecord& Record, const std::string& UserDepartment) {
  if (Record.Template != 0) return 3;
  const std::string department = Record.Department.get();
  if (Record.AutoSave != 0 && !Blank(department))
    return SameDepartment(department, UserDepartment) ? 3 : 8;
  return 5;
}

// ---------------------------------------------------------------------------
// TDocBaseTreeView: creation

TDocBaseTreeView::TDocBaseTreeView(QWidget* Owner, TdbDoc* Table, std::int16_t OversiktNr,
                                   std::int32_t OwnerFp, std::int32_t OwnerDocKey,
                                   std::int32_t StartNode, const std::string& Filter)
    : TdBTreeForm(Owner, Table, TBareTag{}), doc_(Table) {
  // The controls come first because Create2 and the tree building write to them.
  BuildControls();
  InitOverview(DocView::TreeType, OversiktNr, 1, OwnerFp, OwnerDocKey, StartNode, Filter, 0);
  // Documents and nodes dragged out to the desktop as files.
  InstallDocDrag(this);
}

// CloseDown does its work once, so this call has no effect when the window was already closed
// down.
TDocBaseTreeView::~TDocBaseTreeView() { CloseDown(); }

void TDocBaseTreeView::BuildControls() {
  resize(900, 480);
  TreeView->setObjectName("TreeView");
  TreeView->installEventFilter(this);
  View->installEventFilter(this);
  // Clicks and the arrow keys make a node the selected one; the tree's own
  // change notification is not used.
  connect(TreeView, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* Item, int) { TreeViewChange(Item); });
  connect(TreeView, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* Item, int) { TreeViewDblClick(Item); });

  // The search row above the tree and the list.
  SeekPanel = new QWidget(this);
  SeekPanel->setObjectName("SeekPanel");
  auto* row = new QHBoxLayout(SeekPanel);
  row->setContentsMargins(8, 2, 8, 2);
  row->setSpacing(6);
  LSeek = new TMyLabel("Søk", "Search", "Søk", SeekPanel);
  LSeek->setObjectName("LSeek");
  ESeek = new TMyEdit(SeekPanel);
  ESeek->setObjectName("ESeek");
  ESeek->setMinimumWidth(140);
  BtnNext = new TMyBitBtn("Neste", "Next", "Neste", SeekPanel);
  BtnNext->setObjectName("BtnNext");
  BtnNext->setAutoDefault(false);
  cShowAllDoc = new TMyCheck("Vis filer i understrukturer", "Show files in sublevels",
                             "Vis filer i understrukturer", SeekPanel);
  cShowAllDoc->setObjectName("cShowAllDoc");
  CAllowDocMove = new TMyCheck("Flytt dokument med høyre musknapp",
                               "Move dokument with right mouse button",
                               "Flytt dokument med høgre musknapp", SeekPanel);
  CAllowDocMove->setObjectName("CAllowDocMove");
  BtnShowParent = new TMyBitBtn("ShowParent", "ShowParent", "ShowParent", SeekPanel);
  BtnShowParent->setObjectName("BtnShowParent");
  BtnShowParent->SetHints("Export top part of tree", "Export top part of tree",
                          "Export top part of tree");
  BtnShowParent->setAutoDefault(false);
  BtnShowParent->hide();
  row->addWidget(LSeek);
  row->addWidget(ESeek, 1);
  row->addWidget(BtnNext);
  row->addWidget(cShowAllDoc);
  row->addWidget(CAllowDocMove);
  row->addWidget(BtnShowParent);
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
    // Inserting at the splitter's own position pushes the splitter down and leaves the search row
    // just above it. If the splitter is not directly in this layout, position 1 is used.
    const int at = box->indexOf(Splitter);
    box->insertWidget(at < 0 ? 1 : at, SeekPanel);
  }
  connect(ESeek, &QLineEdit::textChanged, this, [this] { ESeekChange(); });
  connect(ESeek, &QLineEdit::returnPressed, this, [this] { BtnNextClick(); });
  connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
  connect(cShowAllDoc, &QCheckBox::toggled, this, [this] { ListNodeDocs(SelectedNode()); });
  connect(BtnShowParent, &QPushButton::clicked, this, [this] { ShowParentChain(); });

  // The buttons below, with the user level each needs.
  auto add = [this](const char* name, const std::string& no, const std::string& en,
                    const std::string& nn, int width, int level, const std::string& hintNo,
                    const std::string& hintEn) {
    TMyBitBtn* b = TViewForm::AddMsgButton(no, en, 0, width, level);
    b->setObjectName(name);
    b->SetCaption3(nn);
    b->SetHints(hintNo, hintEn, hintNo);
    b->SetLan(CurrentLan);
    return b;
  };
  BtnAddNew = add("BtnAddNew", "Ny", "New", "Ny", 60, 0, "Nytt dokument / katalog",
                  "New document or directory");
  BtnBytt = add("BtnBytt", "Ny revisjon", "New revision", "Ny revisjon", 90, 0,
                "Oppdater et dokument med en ny versjon",
                "Update an existing document wiht a new revision");
  BtnShowDoc = add("BtnShowDoc", "Vis", "Display", "Vis", 70, 0,
                   "Vis fil i standard visningsprogram",
                   "Display the file in the associated program");
  BtnSave = add("BtnSave", "Lagre fil som", "Save file as", "Lagre fil som", 100, 1,
                "Last ned og lagre en kopi på din datamaskin", "Download and save a copy of the file");
  BtnEditDoc = add("BtnEditDoc", "Endre", "Modify", "Endre", 70, 0,
                   "Endre fil i standard visningsprogram", "Edit the file in the associated program");
  BtnEmail = add("BtnEmail", "E-Post", "E-Mail", "E-Post", 70, 2, "Send merkede filer via epost",
                 "Email selected documents");
  BtnTools = add("BtnTools", "Tools", "Tools", "Tools", 60, 2, "", "");
  BtnSelect = add("BtnSelect", "Velg", "Select", "Velg", 120, 5, "", "");
  BtnRemoveSel = add("BtnRemoveSel", "Fjern", "Remove", "Fjern", 70, 2, "", "");
  // Hidden until one of the picker modes is set. NodePickerMode and DocPickerMode test exactly
  // this, so showing BtnSelect with tag 1 or 2 changes how the whole window behaves.
  BtnSelect->hide();
  BtnRemoveSel->hide();
  connect(BtnAddNew, &QPushButton::clicked, this, [this] { DoAdd(); });
  connect(BtnShowDoc, &QPushButton::clicked, this, [this] { BtnShowDocClick(); });
  connect(BtnEditDoc, &QPushButton::clicked, this, [this] { BtnShowDocClick(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(BtnBytt, &QPushButton::clicked, this, [this] { BtnByttClick(); });
  connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnEmailClick(); });
  connect(BtnTools, &QPushButton::clicked, this, [this] { BtnToolsClick(); });
  connect(BtnSelect, &QPushButton::clicked, this, [this] { BtnSelectClick(); });
  connect(BtnRemoveSel, &QPushButton::clicked, this, [this] { BtnRemoveSelClick(); });

  // Right-click on a document line: copy the node's path.
  View->OnRowRightClick = [this](TView*, std::int32_t, int X, int Y, std::int32_t) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QString::fromStdString(LanString(CurrentLan, kCopyPath)));
    // exec waits for the menu and returns null when it is dismissed, so nothing is copied then.
    // The path is that of the node selected in the tree, not of the clicked line.
    if (menu.exec(View->RowArea()->mapToGlobal(QPoint(X, Y))) == copy) CopyPathToClipboard();
  };
  AllowAdd = CurrentUser.Level > kAddLevel;
  HideDelete = false;
}

// L1, L2 and L3 are the owner's record number, the owner's document key and the start node. AStr
// holds five fields parted by "|" in the order TreeFilter writes them: "||||Kunder" leaves the
// first four empty and sets Path to "Kunder".
void TDocBaseTreeView::Create2(std::int16_t, std::int16_t OversiktNr, std::uint32_t,
                               std::int32_t L1, std::int32_t L2, std::int32_t L3,
                               const std::string& AStr) {
  ChosenFp = 0;
  ChosenText.clear();
  // New DOC records made from this window get this name as filter text.
  View->setObjectName("DocTree");
  buildList_.Clear();
  treeViewNumber_ = OversiktNr;
  ownerFp_ = L1;
  ownerDocKey_ = L2;
  startNode_ = L3;
  std::string rest = AStr;
  FirstField = TakeField(rest, U'|');
  MainGroup = TakeField(rest, U'|');
  SubGroup = TakeField(rest, U'|');
  Department = TakeField(rest, U'|');
  Path = TakeField(rest, U'|');
  DefaultDepartment.clear();
  DefaultMainGroup.clear();
  DefaultSubGroup.clear();
  // The fields above must be set before this call, since the request is made from them.
  BuildTreeView();
  setToolTip(QString::fromStdString(LanString(CurrentLan, kWindowHint)));
  ApplyPathCaption();
  CAllowDocMove->setVisible(CurrentUser.Level > 8);
  BtnShowParent->setVisible(TdbDoc::SpecialUser()());
  // Files and folders dropped from the desktop on the document list: for
  // users above level 3.
  const bool drops = CurrentUser.Level > kAddLevel;
  // Both the list and its row area accept drops, as either can receive the event; eventFilter
  // converts the position when it came to the list itself.
  View->setAcceptDrops(drops);
  View->RowArea()->setAcceptDrops(drops);
  View->RowArea()->installEventFilter(this);
  // Nodes are moved by dragging them with the right mouse button.
  TreeView->viewport()->installEventFilter(this);
  ESeek->clear();
}

void TDocBaseTreeView::ApplyPathCaption() {
  if (Blank(Path)) return;
  SetLanCaptions("Dokumenter i " + Path, "Documents in " + Path, "Dokumenter i " + Path);
}

// Joins the fields in the order in which Create2 takes them apart; the two must be changed
// together. With nothing set the result is "||||".
std::string TDocBaseTreeView::TreeFilter() const {
  return FirstField + "|" + MainGroup + "|" + SubGroup + "|" + Department + "|" + Path;
}

// ---------------------------------------------------------------------------
// Building the tree

void TDocBaseTreeView::BuildTreeView() {
  // Runs for a new window and again after each change of a group lookup. Without a table that has
  // a number, nothing is requested and the tree is built empty. The time of the request is passed
  // on for the timing text.
  QElapsedTimer clock;
  clock.start();
  TStrFpList lines;
  if (doc_ != nullptr && doc_->TableNo > 0)
    doc_->RequestList(DocView::TreeType, treeViewNumber_, 1, ownerFp_, ownerDocKey_, startNode_,
                      TreeFilter(), lines, true);
  BuildTreeFromLines(lines, static_cast<double>(clock.nsecsElapsed()) / 1e9);
}

// Each line holds, from cell 0: the text, the parent's record number, "P" for the publish right,
// "M" for the full right, the registered time and the changed time. The record number and two
// flags come beside the cells. FillSampleTree passes hand-made lines of the same form.
void TDocBaseTreeView::BuildTreeFromLines(TStrFpList& Lines, double RequestSeconds) {
  QElapsedTimer clock;
  clock.start();
  // 1: empty everything, the tree without its notifications.
  searchFrom_ = nullptr;
  buildList_.Clear();
  View->ClearLines();
  TreeView->setUpdatesEnabled(false);
  {
    // Between the two clearings the old items point at destroyed entries; with the signals
    // blocked, no slot can follow those pointers.
    const QSignalBlocker block(TreeView);
    TreeView->clear();
  }
  const double clearSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  clock.restart();

  // 2: the lines by parent record number, ascending (equal parents keep
  // their order).
  const std::int32_t n = Lines.Count();
  // Pairs of parent number and row: parents 5, 0, 5 in rows 0 to 2 sort to (0,1), (5,0), (5,2).
  // Entries at the top thus come first and the children of one parent stand together.
  std::vector<std::pair<std::int32_t, std::int32_t>> order(static_cast<std::size_t>(n));
  for (std::int32_t row = 0; row < n; ++row)
    order[static_cast<std::size_t>(row)] = {CellInt(Lines.CellView(row, 1)), row};
  std::sort(order.begin(), order.end());  // rows are unique: equal parents keep their order
  buildList_.Reserve(n);
  const double sortSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  clock.restart();

  // 3: the entries.
  for (const auto& [parent, row] : order) {
    const std::uint16_t flags = Lines.GetFlags(row);
    const double registered = Lines.GetDateTime(row, 4);
    const double changed = Lines.GetDateTime(row, 5);
    // A time that is not above 0 is stored as 0, so later code has a single value for "none".
    buildList_.Add(std::string(Lines.CellView(row, 0)), parent, Lines.GetFp(row),
                   registered > 0 ? registered : 0, changed > 0 ? changed : 0,
                   IsLetter(Lines.CellView(row, 2), "P"), IsLetter(Lines.CellView(row, 3), "M"),
                   (flags & DocView::TreeKeptFlag) != 0, (flags & DocView::DocumentNodeFlag) != 0);
  }
  const double buildSeconds =
      RequestSeconds + clearSeconds + static_cast<double>(clock.nsecsElapsed()) / 1e9;
  clock.restart();

  // 4: every entry placed. While building, placing only notes under which
  // entry each one goes; the tree nodes are made afterwards, each level in
  // its sorted order, and handed to the tree widget in one step.
  const std::int32_t count = buildList_.Count();
  // While this is set, AttachEntry only writes to placedUnder_, where -1 means the top level. The
  // array must have one place per entry before the loop starts.
  building_ = true;
  placedUnder_.assign(static_cast<std::size_t>(count), -1);
  // An entry may already have been placed as the ancestor of an earlier one; PlaceEntry returns at
  // once for those.
  for (std::int32_t i = 0; i < count; ++i) PlaceEntry(i);
  building_ = false;
  const double addSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  clock.restart();

  // 5: the whole tree by node text, every level.
  MakeSortedNodes();
  // The notes are only valid for this build; nodes added later go through AddNode instead.
  placedUnder_.clear();
  const double sort2Seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;

  // 6: a single top node is opened.
  if (TreeView->topLevelItemCount() == 1) TreeView->topLevelItem(0)->setExpanded(true);
  TreeView->setUpdatesEnabled(true);

  // 7: the timings.
  timings_ = "BuildList = " + Seconds1(buildSeconds) + ", Sort = " + Seconds1(sortSeconds) +
             ", AddDoc = " + Seconds1(addSeconds) + ", Sort = " + Seconds1(sort2Seconds);
  if (DebugLevel == 2 && QGuiApplication::clipboard() != nullptr)
    QGuiApplication::clipboard()->setText(QString::fromStdString(timings_));
}

// Turns the parent notes of placedUnder_ into lists of children and makes the items from the top
// down. With notes -1, 0, 0, -1 the top holds entries 0 and 3, and entry 0 has the children 1 and
// 2. The items are complete with their children before the widget sees them, so it takes in the
// tree once.
void TDocBaseTreeView::MakeSortedNodes() {
  const auto count = static_cast<std::size_t>(buildList_.Count());
  std::vector<std::vector<std::int32_t>> children(count);
  std::vector<std::int32_t> top;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t under = placedUnder_[i];
    if (under < 0)
      top.push_back(static_cast<std::int32_t>(i));
    else
      children[static_cast<std::size_t>(under)].push_back(static_cast<std::int32_t>(i));
  }
  // Each node's text once, and its sort key (case folded, so that the
  // order does not depend on capitals).
  std::vector<QString> texts(count), keys(count);
  for (std::size_t i = 0; i < count; ++i) {
    texts[i] = QString::fromStdString(buildList_.GetEntry(static_cast<std::int32_t>(i))->Text);
    keys[i] = texts[i].toCaseFolded();
  }
  // Must order exactly as SortKey does, because InsertSorted later runs a binary search over the
  // levels sorted here.
  auto byKey = [&keys](std::int32_t a, std::int32_t b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  };
  auto make = [&](std::int32_t index) {
    TBuildEntry* e = buildList_.GetEntry(index);
    auto* item = new TDocNodeItem(e);
    item->setText(0, texts[static_cast<std::size_t>(index)]);
    // Item and entry are tied together here. An index is put on the stack only after its item is
    // made, so GetNode below always finds the parent item.
    e->Node = item;
    return item;
  };
  // A stable sort leaves nodes whose texts differ only in capitals in their build order.
  std::stable_sort(top.begin(), top.end(), byKey);
  QList<QTreeWidgetItem*> topItems;
  topItems.reserve(static_cast<qsizetype>(top.size()));
  std::vector<std::int32_t> stack;
  for (std::int32_t index : top) {
    topItems.append(make(index));
    stack.push_back(index);
  }
  // Level by level without recursion (the tree may be deep).
  while (!stack.empty()) {
    const std::int32_t index = stack.back();
    stack.pop_back();
    std::vector<std::int32_t>& kids = children[static_cast<std::size_t>(index)];
    if (kids.empty()) continue;
    std::stable_sort(kids.begin(), kids.end(), byKey);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(kids.size()));
    for (std::int32_t k : kids) {
      items.append(make(k));
      stack.push_back(k);
    }
    buildList_.GetNode(index)->addChildren(items);
  }
  TreeView->addTopLevelItems(topItems);
}

// Binary search for the place after the last sibling whose key is not greater; the siblings must
// already be in key order. Inserting "c" among a, c, c, e tests position 2 and then 3, and lands
// at 3, behind its equals. A null Parent means the top level.
void TDocBaseTreeView::InsertSorted(QTreeWidgetItem* Parent, QTreeWidgetItem* Item) {
  const QString key = SortKey(Item);
  const int count = Parent ? Parent->childCount() : TreeView->topLevelItemCount();
  int lo = 0, hi = count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    QTreeWidgetItem* at = Parent ? Parent->child(mid) : TreeView->topLevelItem(mid);
    if (SortKey(at) <= key)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (Parent)
    Parent->insertChild(lo, Item);
  else
    TreeView->insertTopLevelItem(lo, Item);
}

// Places an entry, and first those of its ancestors that are not placed yet. Take 3 under 8, 8
// under 9 and 9 at the top. Sorted by parent the order is 9, 3, 8, so 3 comes before its parent:
// the walk collects 8, stops at the placed 9, puts 8 under 9 and 3 under 8. When the loop reaches
// 8, it is done.
void TDocBaseTreeView::PlaceEntry(std::int32_t Index) {
  TBuildEntry* e = buildList_.GetEntry(Index);
  if (e == nullptr || e->Placed) return;
  if (e->ParentFp == 0) {
    AttachEntry(-1, Index);
    return;
  }
  std::int32_t parentIndex = -1;
  if (buildList_.IndexOfFp(e->ParentFp, parentIndex) && buildList_.IsPlaced(parentIndex)) {
    AttachEntry(parentIndex, Index);
    return;
  }
  // Walk up to the first placed ancestor, remembering the ancestors on the
  // way (the outermost first).
  std::vector<std::int32_t> chain;
  std::int32_t under = -1;
  std::int32_t fp = e->ParentFp;
  bool cyclic = false;
  for (int step = 0;; ++step) {
    if (step >= kMaxWalk) {
      DebugError("Doc.BuildTreeView - cylic link starting with fp = " + std::to_string(fp));
      cyclic = true;
      break;
    }
    std::int32_t at = -1;
    // A parent number that is not in the list leaves under at -1, so the outermost ancestor found
    // goes to the top instead of being lost.
    if (!buildList_.IndexOfFp(fp, at)) break;  // not in the list: at the top
    if (buildList_.IsPlaced(at)) {
      under = at;
      break;
    }
    // Added at the front, so the finished chain runs from the outermost ancestor to the direct
    // parent.
    chain.insert(chain.begin(), at);
    fp = buildList_.GetParentFp(at);
  }
  if (cyclic) {
    // The node goes at the top; so does every member of the loop, so that
    // no part of a cycle hides below another and each shows once.
    std::vector<std::int32_t> seen;
    // A walk caught in a loop meets its members again and again, while ancestors before the loop
    // are met once. The second sighting therefore marks a member: with 1 under 2 and 2 under 1,
    // the chain alternates between them and both are put at the top.
    for (std::int32_t at : chain) {
      if (std::find(seen.begin(), seen.end(), at) != seen.end()) {
        if (!buildList_.IsPlaced(at)) AttachEntry(-1, at);
      } else {
        seen.push_back(at);
      }
    }
    if (!buildList_.IsPlaced(Index)) AttachEntry(-1, Index);
    return;
  }
  // Going from the outside in, each ancestor is in place before it becomes the parent of the next
  // one.
  for (std::int32_t at : chain) {
    if (!buildList_.IsPlaced(at)) AttachEntry(under, at);
    under = at;
  }
  if (!buildList_.IsPlaced(Index)) AttachEntry(under, Index);
}

void TDocBaseTreeView::AttachEntry(std::int32_t ParentIndex, std::int32_t Index) {
  // During a build only the parent's index is noted and the entry marked as placed; its item is
  // made later by MakeSortedNodes. Outside a build the item is made at once.
  if (building_ && Index >= 0 && static_cast<std::size_t>(Index) < placedUnder_.size()) {
    placedUnder_[static_cast<std::size_t>(Index)] = ParentIndex;
    buildList_.SetPlaced(true, Index);
    return;
  }
  AddNode(ParentIndex >= 0 ? buildList_.GetNode(ParentIndex) : nullptr, Index);
}

// For single nodes added to a finished tree. The item goes into its sorted place among the
// children of Parent, or at the top when Parent is null, and is tied to its entry. An index
// outside the list is logged and gives null.
QTreeWidgetItem* TDocBaseTreeView::AddNode(QTreeWidgetItem* Parent, std::int32_t Index) {
  TBuildEntry* e = buildList_.GetEntry(Index);
  if (e == nullptr) {
    DebugError("TDocBaseTreeView.AddNode: idx (" + std::to_string(Index) + ") out of range");
    return nullptr;
  }
  auto* item = new TDocNodeItem(e);
  item->setText(0, QString::fromStdString(e->Text));
  InsertSorted(Parent, item);
  e->Node = item;
  e->Placed = true;
  return item;
}

// Updates item and entry together after an edit. Only the data change: the item keeps its position
// in the widget even if the parent number differs. The entry does not know its own index, so it is
// searched for, and SetFp rebuilds the number index when the record number changed.
void TDocBaseTreeView::SetNodeData(QTreeWidgetItem* Node, std::int32_t Fp, const std::string& Text,
                                   std::int32_t ParentFp) {
  TBuildEntry* e = EntryOf(Node);
  if (e == nullptr) return;
  Node->setText(0, QString::fromStdString(Text));
  e->Text = Text;
  e->ParentFp = ParentFp;
  std::int32_t index = -1;
  for (std::int32_t i = 0; i < buildList_.Count(); ++i)
    if (buildList_.GetEntry(i) == e) index = i;
  if (index >= 0) buildList_.SetFp(index, Fp);
}

TBuildEntry* TDocBaseTreeView::EntryOf(QTreeWidgetItem* Node) const {
  if (Node == nullptr) return nullptr;
  // Checked before the cast, because an item of another type has no Entry to read.
  if (Node->type() != TDocNodeItem::Type) return nullptr;
  return static_cast<TDocNodeItem*>(Node)->Entry;
}

QTreeWidgetItem* TDocBaseTreeView::NodeOfFp(std::int32_t Fp) const {
  std::int32_t index = -1;
  if (!buildList_.IndexOfFp(Fp, index)) return nullptr;
  return buildList_.GetNode(index);
}

QTreeWidgetItem* TDocBaseTreeView::SelectedNode() const { return TreeView->currentItem(); }

// Opens the branches above the node so that it can be seen, then selects it. The tree's change
// signal is not connected, so TreeViewChange has to be called here. ListNodeDocs runs as well,
// which lists the documents even when the entry is not marked as a document node. An unknown
// number returns false and changes nothing.
bool TDocBaseTreeView::SelectNodeByFp(std::int32_t Fp, bool Expand) {
  QTreeWidgetItem* node = NodeOfFp(Fp);
  if (node == nullptr) return false;
  QTreeWidgetItem* up = node->parent();
  for (int step = 0; up != nullptr && step < kMaxWalk; ++step, up = up->parent())
    up->setExpanded(true);
  if (Expand) node->setExpanded(true);
  TreeView->setCurrentItem(node);
  TreeView->scrollToItem(node);
  TreeViewChange(node);
  ListNodeDocs(node);
  return true;
}

// Collects the texts from the node upwards and joins them from the top down. "Sprøyting" under
// "Prosedyrer" gives "Prosedyrer\Sprøyting\"; callers that show the path cut off the last
// backslash. The result is also kept in selectedPath_.
bool TDocBaseTreeView::FindDocPath(QTreeWidgetItem* Node, std::string& PathText) {
  PathText.clear();
  if (Node == nullptr) return false;
  std::vector<std::string> parts;
  for (int step = 0; Node != nullptr && step < kMaxWalk; ++step, Node = Node->parent())
    parts.push_back(Node->text(0).toStdString());
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) PathText += *it + "\\";
  selectedPath_ = PathText;
  return true;
}

bool TDocBaseTreeView::IsWritableNode(QTreeWidgetItem* Node) {
  const TBuildEntry* e = EntryOf(Node);
  return e != nullptr && (e->Publish || e->Full) && CurrentUser.Level > kAddLevel;
}

// ---------------------------------------------------------------------------
// Browsing

bool TDocBaseTreeView::NodePickerMode() const {
  // isHidden reads the button's own state and so is right before the window is shown, when
  // isVisible would still be false.
  return !BtnSelect->isHidden() && BtnSelect->Tag() == 1;
}

bool TDocBaseTreeView::DocPickerMode() const {
  return !BtnSelect->isHidden() && BtnSelect->Tag() == 2;
}

// Central step after a node is selected by mouse, keys, search or code. In node picker mode it
// records the choice and enables the button. Otherwise it sets the buttons from the record and
// puts the path and access into the title. Both modes end by filling or emptying the document
// list.
void TDocBaseTreeView::TreeViewChange(QTreeWidgetItem* Node) {
  if (Node == nullptr) return;
  treeFocusedLast_ = true;
  TBuildEntry* e = EntryOf(Node);
  if (e == nullptr) return;
  if (NodePickerMode()) {
    BtnSelect->setEnabled(true);
    ChosenFp = e->Fp;
    ChosenText = e->Text;
    SetButtonText(BtnSelect, kSelect, " " + e->Text);
  } else {
    ChosenFp = 0;
    ChosenText.clear();
    TDocRecord record = EmptyDocRecord();
    // When the record cannot be had, the buttons keep the state of the node before.
    if (doc_ != nullptr && doc_->TableNo > 0 && doc_->GetActiveRecord(e->Fp, &record))
      EnableDocButtons(record);
    std::string path;
    FindDocPath(Node, path);
    const std::string title = path.empty() ? path : path.substr(0, path.size() - 1);
    View->PrintTitle = title;
    // The full right is tested first, since a node can have both rights and the wider one is to be
    // shown.
    const std::string access = e->Full ? kFullAccess : (e->Publish ? kPublishAccess : kReadAccess);
    SetLanCaptions(title + Part(1, access), title + Part(2, access), title + Part(3, access));
    setWindowTitle(QString::fromStdString(title + LanString(CurrentLan, access)));
  }
  // A node not marked as holding documents is emptied locally, without a request to the server.
  if (e->DocumentNode)
    ListNodeDocs(Node);
  else
    View->ClearLines();
}

// The list is emptied before the checks, so it never shows another node's documents when nothing
// can be requested.
void TDocBaseTreeView::ListNodeDocs(QTreeWidgetItem* Node) {
  View->ClearLines();
  const TBuildEntry* e = EntryOf(Node);
  if (e == nullptr || doc_ == nullptr || doc_->TableNo <= 0) return;
  // The first field is "FR" with the box for sublevels ticked, else "F"; the groups follow. With
  // the box ticked, main group "A" and the rest empty, the filter is "FR|A||".
  const std::string filter = std::string(cShowAllDoc->isChecked() ? "FR" : "F") + "|" + MainGroup +
                             "|" + SubGroup + "|" + Department;
  doc_->RequestView(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, ownerFp_, ownerDocKey_,
                    e->Fp, filter, *View);
  if (View->LineCount() > 1) View->SortByColumn(0, true);
}

// Record may be a node or a document line, but the rights are taken from the node selected in the
// tree. With no node selected both rights count as missing, so adding and new revisions are
// disabled.
void TDocBaseTreeView::EnableDocButtons(const TDocRecord& Record) {
  const TBuildEntry* node = EntryOf(SelectedNode());
  const TDocButtonState s =
      DocButtonStateFor(Record, node && node->Publish, node && node->Full, CurrentUser.Level,
                        CurrentUser.DepartmentCode.get());
  BtnAddNew->setEnabled(s.AddNew);
  TBtnAdd->setEnabled(s.AddNew);
  BtnBytt->setEnabled(s.NewRevision);
  if (!s.EditCaption.empty()) SetButtonText(BtnEditDoc, s.EditCaption);
  BtnEditDoc->setEnabled(s.Edit);
}

// A click on a line sets the buttons for that document. In the picker modes the choice is handled
// elsewhere, and during a drag the buttons are left alone.
void TDocBaseTreeView::ViewListClicked(std::int32_t, std::int32_t Fp) {
  treeFocusedLast_ = false;
  if (View->Dragging || NodePickerMode() || DocPickerMode()) return;
  TDocRecord record = EmptyDocRecord();
  if (doc_ != nullptr && doc_->GetActiveRecord(Fp, &record)) {
    ChosenFp = 0;
    ChosenText.clear();
    EnableDocButtons(record);
  }
}

void TDocBaseTreeView::ListClicked(std::int32_t LineNr, std::int32_t Fp) {
  ViewListClicked(LineNr, Fp);
}

// Keeps the document picker's button in step with the list: with 3 lines selected it reads "3" and
// the word for selected, and with none it is disabled.
void TDocBaseTreeView::SelectionChanged() {
  if (!DocPickerMode()) return;
  const std::int32_t n = View->SelectedCount();
  BtnSelect->setEnabled(n > 0);
  const std::string count = std::to_string(n);
  BtnSelect->SetCaptions(count + Part(1, kSelected), count + Part(2, kSelected),
                         count + Part(3, kSelected));
  BtnSelect->SetLan(CurrentLan);
}

// Stores the choice, then ends with mrYes, the one result on which RunDocPicker reads it. For
// documents only the current line is stored here; PickDocuments goes through the selected lines
// itself. A window not shown modally must be closed explicitly.
void TDocBaseTreeView::BtnSelectClick() {
  if (BtnSelect->Tag() == 1) {
    const TBuildEntry* e = EntryOf(SelectedNode());
    if (e != nullptr) {
      ChosenFp = e->Fp;
      ChosenText = e->Text;
    }
  } else if (BtnSelect->Tag() == 2) {
    const std::int32_t row = View->CurrentLine();
    ChosenFp = View->LineFp(row);
    ChosenText = View->Cell(row, 0);
  }
  SetModalResult(mrYes);
  if (!ShownModally()) close();
}

// Ends with mrIgnore, which lets a caller tell "remove the present choice" from a confirmed one;
// the pickers then return empty values.
void TDocBaseTreeView::BtnRemoveSelClick() {
  SetModalResult(mrIgnore);
  if (!ShownModally()) close();
}

void TDocBaseTreeView::TreeViewDblClick(QTreeWidgetItem* Node) {
  const TBuildEntry* e = EntryOf(Node);
  if (e == nullptr || e->Fp <= 0 || doc_ == nullptr) return;
  TDocRecord record = EmptyDocRecord();
  // The lock is taken before the level is checked, because the level depends on the record just
  // read. A user below it gets the document displayed instead, after the lock is given back.
  if (!doc_->ReadAndLock(e->Fp, &record)) return;
  const std::int32_t needed = DocNodeEditLevel(record, CurrentUser.DepartmentCode.get());
  if (CurrentUser.Level < needed) {
    doc_->UnlockRecord(&record);
    BtnShowDocClick();
    return;
  }
  // The number is copied, since the tree may be rebuilt while the form is open and the entry would
  // then be gone. The callback looks the node up again by that number.
  const std::int32_t fp = e->Fp;
  ShowEditFormFor(&record, std::string(), x() + 100, y() + 100, [this, fp](const TDocRecord& r) {
    // DocEdited: the node shows the new title and is selected again.
    if (QTreeWidgetItem* node = NodeOfFp(fp)) {
      SetNodeData(node, fp, r.Tittel.get(), r.ParentFp);
      TreeView->setCurrentItem(node);
      TreeViewChange(node);
    }
  });
}

// A new search text gives the button its first caption again; the next click still starts from the
// selected node.
void TDocBaseTreeView::ESeekChange() {
  SetButtonText(BtnNext, kSearch);
  searchFrom_ = nullptr;
}

// The node after Item in reading order: its first child, else its next sibling, else the next
// sibling of the nearest ancestor that has one. For the sample nodes the order is Medlem, Andersen
// Frukt AS, Dale Gard, Prosedyrer, Sprøyting, then null. Closed branches are walked too.
QTreeWidgetItem* TDocBaseTreeView::NextInOrder(QTreeWidgetItem* Item) const {
  if (Item == nullptr) return nullptr;
  if (Item->childCount() > 0) return Item->child(0);
  for (QTreeWidgetItem* at = Item; at != nullptr; at = at->parent()) {
    QTreeWidgetItem* parent = at->parent();
    const int index = parent ? parent->indexOfChild(at) : TreeView->indexOfTopLevelItem(at);
    const int count = parent ? parent->childCount() : TreeView->topLevelItemCount();
    if (index + 1 < count) return parent ? parent->child(index + 1) : TreeView->topLevelItem(index + 1);
  }
  return nullptr;
}

// Searches the nodes after the selected one, ignoring case, so that repeated clicks move from hit
// to hit. A hit has its branches opened and is handled like a click.
void TDocBaseTreeView::BtnNextClick() {
  SetButtonText(BtnNext, kNext);
  const QString text = ESeek->text().trimmed();
  if (text.isEmpty()) return;
  QTreeWidgetItem* start = SelectedNode();
  if (start == nullptr) start = TreeView->topLevelItem(0);
  if (start == nullptr) return;
  if (start->isExpanded()) {
    // The branch searched from is closed again, with its sub-branches.
    std::vector<QTreeWidgetItem*> stack{start};
    while (!stack.empty()) {
      QTreeWidgetItem* it = stack.back();
      stack.pop_back();
      it->setExpanded(false);
      // Only open children are followed. If the next hit lies inside this branch, the loop below
      // opens the way to it again.
      for (int i = 0; i < it->childCount(); ++i)
        if (it->child(i)->isExpanded()) stack.push_back(it->child(i));
    }
  }
  for (QTreeWidgetItem* at = NextInOrder(start); at != nullptr; at = NextInOrder(at)) {
    if (at->text(0).contains(text, Qt::CaseInsensitive)) {
      searchFrom_ = at;
      for (QTreeWidgetItem* up = at->parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
      TreeView->setCurrentItem(at);
      TreeView->scrollToItem(at);
      TreeViewChange(at);
      return;
    }
  }
  SetButtonText(BtnNext, kFromTop);
}

// Gives the path with a backslash in front and none behind, such as "\Prosedyrer\Sprøyting"; with
// no node selected only "\" remains.
std::string TDocBaseTreeView::CopyPathText() {
  std::string path;
  FindDocPath(SelectedNode(), path);
  if (!path.empty()) path.pop_back();
  return "\\" + path;
}

void TDocBaseTreeView::CopyPathToClipboard() {
  if (QClipboard* clip = QGuiApplication::clipboard())
    clip->setText(QString::fromStdString(CopyPathText()));
}

TdBForm* TDocBaseTreeView::ShowParentChain() {
  std::int32_t fp = 0;
  // The tree and the list can both have a selection, so the one that had the focus last decides
  // whose record is used.
  if (treeFocusedLast_) {
    if (const TBuildEntry* e = EntryOf(SelectedNode())) fp = e->Fp;
  } else {
    fp = View->CurrentFp();
  }
  if (fp <= 0 || doc_ == nullptr) return nullptr;
  // The record and its parents up to the top, with "Aktiver".
  auto* form = new TDocParentView(this, doc_, fp);
  form->show();
  return form;
}

// ---------------------------------------------------------------------------
// Pickers

void TDocBaseTreeView::SetSelectNodeMode() {
  for (TMyBitBtn* b : {BtnShowDoc, BtnEditDoc, BtnEmail, BtnAddNew, BtnBytt, BtnSave}) b->hide();
  View->hide();
  // Without the document list its check boxes have nothing to do.
  cShowAllDoc->hide();
  CAllowDocMove->hide();
  // Tag 1 on the shown button turns on node picker mode, in which TreeViewChange records the
  // choice.
  BtnSelect->SetTag(1);
  BtnSelect->move(BtnShowDoc->pos());
  BtnSelect->show();
  BtnRemoveSel->move(BtnAddNew->pos());
  BtnRemoveSel->show();
  BtnTools->hide();
  TreeView->setMinimumWidth(400);
  // The list's part of the splitter is set to 0, so the tree takes the whole width.
  Splitter->setSizes({400, 0});
  resize(500, height());
}

// Unlike the node picker, this keeps the document list visible, as the choice is made there. Tag 2
// turns on the mode, and the button stays disabled until SelectionChanged counts a line.
void TDocBaseTreeView::SetSelectDocMode() {
  for (TMyBitBtn* b : {BtnShowDoc, BtnEditDoc, BtnEmail, BtnAddNew, BtnBytt, BtnSave}) b->hide();
  BtnSelect->SetTag(2);
  BtnSelect->resize(120, BtnSelect->height());
  BtnSelect->move(BtnShowDoc->pos());
  BtnSelect->show();
  BtnSelect->setEnabled(false);
  BtnTools->move(BtnSelect->x() + BtnSelect->width() + MsgButtonGap, BtnTools->y());
}

// ---------------------------------------------------------------------------
// Commands

void TDocBaseTreeView::InitNewRecordForm(void* Record) {
  // Record must point at a TDocRecord. The defaults that are set replace its department and
  // groups, while parent and position are only filled in when still empty.
  auto* r = static_cast<TDocRecord*>(Record);
  if (!Blank(DefaultDepartment)) r->Department.set(DefaultDepartment);
  if (!Blank(DefaultMainGroup)) r->MainGroup.set(DefaultMainGroup);
  if (!Blank(DefaultSubGroup)) r->SubGroup.set(DefaultSubGroup);
  // A new top folder stays at the top: the chosen node is not its parent.
  if (addingTopNode_) return;
  if (const TBuildEntry* e = EntryOf(SelectedNode())) {
    if (r->ParentFp == 0) r->ParentFp = e->Fp;
    if (Blank(r->Position.get())) r->Position.set(e->Text);
  }
}

// Makes an empty record, checks that a node is selected and may be added to, and opens the edit
// form. Nothing is added to the tree until the form reports a save to NewDocSaved.
void TDocBaseTreeView::DoAdd() {
  TDocRecord record = EmptyDocRecord();
  if (doc_ == nullptr || !doc_->InitNewRecord("DocTree", &record, View)) {
    LanMessageDlg(this, kNoNewRecord, TMsgDlgType::Error, mbOK);
    return;
  }
  QTreeWidgetItem* node = SelectedNode();
  const TBuildEntry* e = EntryOf(node);
  if (e == nullptr) {
    LanMessageDlg(this, kSelectNode, TMsgDlgType::Information, mbOK);
    return;
  }
  InitNewRecordForm(&record);
  if (!e->Publish && !e->Full) {
    LanMessageDlg(this, kCannotAdd + e->Text, TMsgDlgType::Information, mbOK);
    return;
  }
  // Set without regard to what the record already held, since the new document must end up under
  // the selected node.
  record.ParentFp = e->Fp;
  record.Position.set(e->Text);
  // Copied for the callback: the entry may be gone by the time the form is saved.
  const std::int32_t nodeFp = e->Fp;
  // The saved document's line in the list is a line of the documents view.
  View->ViewCtl.ViewType = DocView::NodeDocsType;
  View->ViewCtl.OversiktNr = DocView::NodeDocsNumber;
  ShowEditFormFor(&record, kNewDocFor + e->Text, x() + 60, y() + 50,
                  [this, nodeFp](const TDocRecord& r) { NewDocSaved(r, nodeFp); });
}

// Opens the table's edit form on Record and calls Saved after a save. Record must be a TDocRecord,
// since the saved buffer is copied back as one. Without a form nothing happens, and Saved is not
// called.
void TDocBaseTreeView::ShowEditFormFor(void* Record, const std::string& Caption, std::int32_t Left,
                                       std::int32_t Top,
                                       std::function<void(const TDocRecord&)> Saved) {
  const std::string caption = LanString(CurrentLan, Caption);
  TRecordEditForm* form = doc_->CreateEditFormFor(this, this, Top, Left, Record, caption);
  if (form == nullptr) return;
  if (auto* edit = dynamic_cast<TdBEdit*>(form)) {
    // The form may be saved after this window is gone; the guarded pointer then makes the callback
    // do nothing.
    QPointer<TDocBaseTreeView> self(this);
    edit->OnEditSaved = [self, Saved](QObject*, TdBEdit* Form) {
      if (!self || Form->EditRecord() == nullptr) return;
      TDocRecord r;
      // The callback gets its own copy, so it does not depend on the form's buffer.
      std::memcpy(&r, Form->EditRecord(), sizeof r);
      Saved(r);
    };
  }
  form->ShowForm();
  // The form names its record when it shows; the window's caption follows.
  if (!caption.empty()) form->SetFormCaption(caption);
}

// Brings the tree up to date after a save under NodeFp. The node is marked as holding documents, a
// folder gets an item of its own, and the list is requested again if the node is still selected.
// If a rebuild has removed the node, nothing is done.
void TDocBaseTreeView::NewDocSaved(const TDocRecord& Record, std::int32_t NodeFp) {
  std::int32_t nodeIndex = -1;
  if (!buildList_.IndexOfFp(NodeFp, nodeIndex)) return;
  TBuildEntry* node = buildList_.GetEntry(nodeIndex);
  node->DocumentNode = true;
  const std::int32_t fp = Record.Header.RecNo;
  if (fp <= 0) return;
  std::int32_t existing = -1;
  // A record already in the tree, for instance a folder saved a second time from the same form,
  // gets no second item.
  if (buildList_.IndexOfFp(fp, existing)) return;
  // A document (a stored file or a web address) is a line of the node's
  // list, as the server lists it; only a folder is a node of the tree.
  const bool document = !Blank(Record.ServerFileName.get()) || !Blank(Record.Url.get());
  if (!document) {
    // The new folder takes over the rights of its parent node, as the saved record brings none of
    // its own for the tree.
    const std::int32_t index =
        buildList_.Add(Record.Tittel.get(), Record.ParentFp, fp, Record.Registered,
                       Record.Changed, node->Publish, node->Full, false, true);
    AddNode(node->Node, index);
    if (node->Node) node->Node->setExpanded(true);
  }
  // The list of the node shows its documents as the server lists them.
  if (node->Node != nullptr && SelectedNode() == node->Node) ListNodeDocs(node->Node);
}

// Displays the selected list line if there is one, else the record of the selected tree node.
// Several selected lines are refused.
void TDocBaseTreeView::BtnShowDocClick() {
  TdbDoc::SetStatusBar(StatusBar);
  std::int32_t fp = 0;
  if (View->SelectedCount() > 0) {
    if (!View->RequireOneSelected(LanString(CurrentLan, "¦Vis¦Display¦Vis"))) return;
    fp = View->CurrentFp();
  } else if (const TBuildEntry* e = EntryOf(SelectedNode())) {
    std::int32_t index = -1;
    if (buildList_.IndexOfFp(e->Fp, index)) fp = e->Fp;
  }
  if (fp <= 0 || doc_ == nullptr) return;
  TDocRecord record = EmptyDocRecord();
  if (!doc_->GetRecord(fp, &record)) return;
  // A document needs either a web address or a stored file with content; with neither, the user is
  // told which file is missing.
  if (Blank(record.Url.get()) && record.FileSize <= 0) {
    LanMessageDlg(this,
                  std::string(kFileMissing) + "\n(" + record.ServerFileName.get() + ")",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (record.Template != 0 && !Blank(record.Userfn.get()) && EntryOf(SelectedNode()) != nullptr) {
    // A template is not opened itself: the user fills in a copy of it.
    FillTemplateCopy(record);
    return;
  }
  doc_->ShowDocument(this, record);
}

void TDocBaseTreeView::BtnSaveClick() {
  if (!View->RequireOneSelected(LanString(CurrentLan, "¦Lagre fil som¦Save file as"))) return;
  const std::int32_t fp = View->CurrentFp();
  TDocRecord record = EmptyDocRecord();
  if (fp <= 0 || doc_ == nullptr || !doc_->GetRecord(fp, &record)) return;
  const std::string suggested = record.Userfn.get();
  std::string target;
  // AskSavePath, when set, replaces the file dialog. From either one, an empty path means that the
  // user cancelled.
  if (AskSavePath)
    target = AskSavePath(suggested);
  else
    target = QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(suggested))
                 .toStdString();
  if (target.empty()) return;
  // The stored file's name comes from the record: only a plain name in
  // "DOCS\" is fetched.
  if (!CheckServerFileName(record.ServerFileName.get())) return;
  const std::string name = std::filesystem::path(target).filename().string();
  TDownLoadFile dialog(this, "DOCS\\" + std::string(record.ServerFileName.get()), target, name,
                       true, true);
  // The dialog is a local variable and must not delete itself when it closes.
  dialog.SetFreeOnClose(false);
  dialog.ShowModal();
}

void TDocBaseTreeView::ExportFilesClick() {
  const TBuildEntry* e = EntryOf(SelectedNode());
  if (e == nullptr || e->Fp <= 0) {
    LanMessageDlg(this,
                  "¦Merk node i treoversikten som skal eksporteres¦Select node in tree to "
                  "export¦Merk node i treoversikten som skal eksporteres",
                  TMsgDlgType::Information, mbOK);
    return;
  }
  // The export starts at the selected node and carries the window's group filters along.
  OpenDocExport(this, e->Fp, MainGroup, SubGroup, Department);
}

void TDocBaseTreeView::DoPrint() { ShowDocumentsPrintForm(this, true); }


// ---------------------------------------------------------------------------
// Overview events

void TDocBaseTreeView::FormShow() {
  // Read before the base class runs, so that the start selection below is made only the first time
  // and a later show keeps the user's place.
  const bool first = !Activated();
  TdBTreeForm::FormShow();
  if (!first) return;
  // The choice button starts disabled; selecting a node or a document line enables it.
  if (!BtnSelect->isHidden()) BtnSelect->setEnabled(false);
  QTreeWidgetItem* start = startNode_ > 0 ? NodeOfFp(startNode_) : nullptr;
  if (start != nullptr) {
    SelectNodeByFp(startNode_, TreeView->topLevelItemCount() == 1);
    TreeView->setFocus();
    // A start node without documents and child nodes is noted for removal. CloseDown asks the
    // server again before it acts on this.
    removeOnClose_ = View->LineCount() == 0 && start->childCount() == 0;
  } else if (TreeView->topLevelItemCount() == 1) {
    TreeView->topLevelItem(0)->setExpanded(true);
  }
  if (ESeek->isVisible()) ESeek->setFocus();
}

void TDocBaseTreeView::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  // Delete with the tree focused is the tree's own (its event filter).
  if (TreeView->hasFocus() && Key == Qt::Key_Delete) return;
  TdBTreeForm::FormKeyDown(Key, Shift);
}

// Serves several widgets: drops on the list, right-button dragging in the tree's viewport, and
// keys and focus of the tree and the list. Returning true ends the event here; the rest goes on to
// the base class.
bool TDocBaseTreeView::eventFilter(QObject* Watched, QEvent* Event) {
  // Files dropped on the document list (on a line or beside the lines).
  if ((Watched == View || Watched == View->RowArea()) &&
      (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove ||
       Event->type() == QEvent::Drop)) {
    auto* drop = static_cast<QDropEvent*>(Event);
    if (!View->acceptDrops() || !drop->mimeData()->hasUrls()) return false;
    drop->acceptProposedAction();
    if (Event->type() == QEvent::Drop) {
      std::int32_t line = -1;
      const QPoint at = drop->position().toPoint();
      // The position is relative to the widget that got the event, while the line lookup expects
      // the row area's coordinates. A drop beside the lines gives line -1.
      const QPoint inRows =
          Watched == View ? View->RowArea()->mapFrom(View, at) : at;
      if (!View->LineAtBoxPoint(inRows.x(), inRows.y(), line)) line = -1;
      // The paths are read now, because the drop's data are only valid during the event, while
      // FilesDropped runs after it.
      const std::vector<std::string> paths = DroppedPaths(drop->mimeData());
      // The drop's own handling ends first; the questions come after it.
      QPointer<TDocBaseTreeView> self(this);
      QTimer::singleShot(0, this, [self, paths, line] {
        if (self) self->FilesDropped(paths, line);
      });
    }
    return true;
  }
  // A node dragged with the right mouse button and dropped on another.
  if (Watched == TreeView->viewport()) {
    if (Event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (m->button() == Qt::RightButton) {
        // Null when the press was beside the nodes; the move and release steps then do nothing.
        dragged_ = TreeView->itemAt(m->position().toPoint());
        dragStart_ = m->position().toPoint();
        dragMoved_ = false;
      }
    } else if (Event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(Event);
      // Separates a drag from a plain right click. With a drag distance of 10, a move of 6 across
      // and 5 down counts, as the sum is 11. Once set, the mark stays even if the pointer returns.
      if ((m->buttons() & Qt::RightButton) && dragged_ != nullptr &&
          (m->position().toPoint() - dragStart_).manhattanLength() >=
              QApplication::startDragDistance())
        dragMoved_ = true;
    } else if (Event->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(Event);
      if (m->button() == Qt::RightButton && dragged_ != nullptr) {
        QTreeWidgetItem* dragged = dragged_;
        // Cleared before the drop is handled, so that the node is not used again by a later
        // release.
        dragged_ = nullptr;
        QTreeWidgetItem* target = TreeView->itemAt(m->position().toPoint());
        if (dragMoved_ && target != nullptr && TreeViewDragOver(dragged, target)) {
          TreeViewDragDrop(dragged, target);
          return true;
        }
      }
    }
  }
  if (Watched == TreeView) {
    if (Event->type() == QEvent::FocusIn) treeFocusedLast_ = true;
    // Delete with the tree focused deletes the selected node.
    if (Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
      treeFocusedLast_ = true;
      TBtnDeleteClick();
      return true;
    }
    if (Event->type() == QEvent::KeyRelease) {
      // On release the tree has already moved its current item, so the new node is the one
      // handled. Left and Right are included because they can move to a parent or child.
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)
        TreeViewChange(TreeView->currentItem());
    }
  } else if (Watched == View && Event->type() == QEvent::FocusIn) {
    treeFocusedLast_ = false;
  }
  return TdBTreeForm::eventFilter(Watched, Event);
}

// Scrolls the tree if it had the focus last and has something to scroll, else the list. One wheel
// notch is 120: a Delta of 240 with a single step of 3 moves the tree up by 6.
void TDocBaseTreeView::MouseWheelScroll(int Delta) {
  QScrollBar* bar = TreeView->verticalScrollBar();
  if (treeFocusedLast_ && bar != nullptr && bar->maximum() > bar->minimum()) {
    bar->setValue(bar->value() - Delta / 120 * std::max(1, bar->singleStep()));
    return;
  }
  TdBTreeForm::MouseWheelScroll(Delta);
}

// Up to level 5 a double click displays the document; above that the base class handles it. In the
// pickers it does nothing.
void TDocBaseTreeView::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  if (NodePickerMode() || DocPickerMode()) return;
  if (CurrentUser.Level > 5)
    TdBTreeForm::ListDoubleClicked(LineNr, Fp);
  else
    BtnShowDocClick();
}

// ---------------------------------------------------------------------------
// Closing

bool TDocBaseTreeView::StartNodeStillEmpty() {
  // Answers true only when the server has replied with an empty list. A missing table or a failed
  // request gives false, so a node is not removed on doubt.
  if (startNode_ <= 0 || doc_ == nullptr || doc_->TableNo <= 0) return false;
  TStrFpList below;
  if (!doc_->RequestList(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, ownerFp_,
                         ownerDocKey_, startNode_, "R|||", below, false))
    return false;
  return below.Count() == 0;
}

// Called from the destructor and possibly before it, so the flag lets the work run once. Returns
// true when a removal was sent.
bool TDocBaseTreeView::CloseDown() {
  if (closedDown_) return false;
  closedDown_ = true;
  bool sent = false;
  // The owner node shown empty is removed only when it is still empty: a
  // document or node added meanwhile keeps it.
  if (removeOnClose_ && dBLink != nullptr && StartNodeStillEmpty()) {
    doc_->RemoveEmptyNode(startNode_);
    sent = true;
  }
  // Takes the status bar back only if it is still this window's. Another window may have set its
  // own since, and a bar left behind would point at a destroyed widget.
  if (TdbDoc::StatusBar() == StatusBar) TdbDoc::SetStatusBar(nullptr);
  return sent;
}

// ---------------------------------------------------------------------------
// TDocTreeView

TDocTreeView::TDocTreeView(QWidget* Owner, TdbDoc* Table, std::int16_t OversiktNr,
                           std::int32_t OwnerFp, std::int32_t OwnerDocKey, std::int32_t StartNode,
                           const std::string& Filter)
    : TDocBaseTreeView(Owner, Table, OversiktNr, OwnerFp, OwnerDocKey, StartNode, Filter) {
  View->setToolTip("Drag and drop files from Windows");
  // The group lookups on a row of their own below the search.
  TFilterRow groups(this, "GroupPanel", 0, width());
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
    const int at = box->indexOf(SeekPanel);
    box->insertWidget(at + 1, groups.Bar());
  }
  const QString hint = "Use the ALT key in the field to get a full view of the abbreviations";
  LHovedGruppe = groups.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKGr1 = groups.Code("FKGr1", "D1", 90);
  LUnderGruppe = groups.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKGr2 = groups.Code("FKGr2", "D2", 90);
  LAvd = groups.Label("Avdeling", "Department", "Avdeling");
  FKAvd = groups.Code("FKAvd", "AD", 90);
  for (TFKLookup* box : {FKGr1, FKGr2, FKAvd}) box->setToolTip(hint);
  // The sub groups depend on the main group: FKGr2 follows FKGr1 and is given the main group
  // before its own value is set.
  FKGr1->FKSlave = FKGr2;
  FKGr2->SetMasterNameCode(MainGroup);
  if (!Blank(MainGroup)) FKGr1->SetItem(MainGroup);
  if (!Blank(SubGroup)) FKGr2->SetItem(SubGroup);
  if (!Blank(Department)) FKAvd->SetItem(Department);
  // Connected only after the start values are set, so that setting them does not rebuild the tree.
  for (TFKLookup* box : {FKGr1, FKGr2, FKAvd})
    box->OnFKChanged = [this](TFKLookup* Sender) { GroupChanged(Sender); };
  groups.Finish();
}

// Takes over the changed lookup as a filter field and requests the whole tree again. The old nodes
// are destroyed, so the selection is lost.
void TDocTreeView::GroupChanged(TFKLookup* Sender) {
  const std::string text = Trimmed(Sender->currentText().toStdString());
  if (Sender == FKGr1)
    MainGroup = text;
  else if (Sender == FKGr2)
    SubGroup = text;
  else if (Sender == FKAvd)
    Department = text;
  BuildTreeView();
}

void TDocTreeView::HideSearchAndGroups() {
  for (QWidget* w : std::initializer_list<QWidget*>{cShowAllDoc, LSeek, ESeek, BtnNext, LHovedGruppe,
                                                    FKGr1, LUnderGruppe, FKGr2, LAvd, FKAvd})
    w->hide();
}

// ---------------------------------------------------------------------------
// Entry points

TDocTreeView* OpenDocTreeForOwner(TdbView& Table, TEntityWindow* Owner, std::int32_t Row,
                                  const void* Record) {
  // Finds the owner record's folder node through the server and opens the tree on it. Without a
  // folder no window is made, and null is returned after a log line and a message.
  if (dbDoc == nullptr || Record == nullptr) return nullptr;
  const std::int32_t ownerFp = HeaderRecNo(Record);
  std::string text;
  Table.GetRecordText(Record, text);
  std::int32_t node = 0;
  bool made = false;
  std::string refusal;
  if (!dbDoc->GetOwnerNode(ownerFp, Table.DocKey, text, 3, node, made, &refusal) || node <= 0) {
    // Said, not left to look as if the button did nothing: the server's
    // reason (a login without the right, a reader for a record without a
    // folder), else that the folder could not be had.
    const std::string head = LanString(CurrentLan,
                                       "¦Dokumentene til posten kan ikke vises¦The record's "
                                       "documents cannot be shown¦Dokumenta til posten kan ikkje "
                                       "visast¦¦");
    const std::string why =
        !refusal.empty()
            ? refusal
            : LanString(CurrentLan,
                        "¦Serveren ga ingen dokumentmappe for posten¦The server gave no document "
                        "folder for the record¦Serveren gav inga dokumentmappe for posten¦¦");
    LogError("Documents of " + Table.TableName + " " + std::to_string(ownerFp) + ": " + why);
    UiBridge().MessageDlg(head + ": " + why, TMsgDlgType::Warning, mbOK);
    return nullptr;
  }
  QWidget* owner = WindowWidget(Owner);
  auto* form = new TDocTreeView(owner, dbDoc, DocView::TreeNumber, ownerFp, Table.DocKey, node, "");
  if (owner != nullptr) {
    // The position of an embedded widget is relative to its parent, so its top-level window's
    // position is used instead.
    const QPoint at = owner->isWindow() ? owner->pos() : owner->window()->pos();
    form->move(at.x() + 50, at.y() + 50);
  }
  if (Row >= 0) {
    // When the tree window goes, the owner's line is refreshed in the overview it was opened from.
    // The overview is also the connection's context, so Qt drops the connection if it closes
    // first.
    QPointer<TdBForm> overview(dynamic_cast<TdBForm*>(Owner));
    if (overview) {
      QObject::connect(form, &QObject::destroyed, overview.data(), [overview, Row] {
        if (overview) overview->RefreshLine(Row);
      });
    }
  }
  form->show();
  return form;
}

// The four bars leave the filter fields before Path empty, so only the path limits the tree; no
// owner and no start node are given.
TDocBaseTreeView* OpenDocArchive(QWidget* Owner, const std::string& PathText) {
  if (dbDoc == nullptr) return nullptr;
  auto* form = new TDocBaseTreeView(Owner, dbDoc, DocView::TreeNumber, 0, 0, 0,
                                    "||||" + PathText);
  form->show();
  return form;
}

namespace {

// The tree window as a modal picker (Nodes: of a node, else of documents),
// captioned Caption, at StartFp and At when given; Take reads the choice
// when the user confirmed (mrYes). The dialog's result.
std::int32_t RunDocPicker(QWidget* Owner, const std::string& Caption, bool Nodes,
                          std::int32_t StartFp, std::optional<QPoint> At,
                          const std::function<void(TDocBaseTreeView&)>& Take) {
  if (dbDoc == nullptr) return mrCancel;
  TDocBaseTreeView form(Owner, dbDoc, DocView::TreeNumber, 0, 0, 0, "");
  // The form is a local variable here, so closing it must not delete it; Take still reads from it
  // after ShowModal.
  form.SetFreeOnClose(false);
  if (Nodes)
    form.SetSelectNodeMode();
  else
    form.SetSelectDocMode();
  if (!Caption.empty()) form.SetCaption(LanText(Caption));
  if (At) form.move(*At);
  // Comes after the mode is set, because TreeViewChange records a choice only in node picker mode.
  if (StartFp > 0) form.SelectNodeByFp(StartFp, false);
  const std::int32_t result = form.ShowModal();
  if (result == mrYes) Take(form);
  return result;
}

}  // namespace

// Fp and Text are emptied first and filled only on mrYes, so after a cancel or "remove" they are 0
// and empty.
std::int32_t PickDocNode(QWidget* Owner, const std::string& Caption, std::int32_t& Fp,
                         std::string& Text, std::int32_t StartFp, std::optional<QPoint> At) {
  Fp = 0;
  Text.clear();
  return RunDocPicker(Owner, Caption, true, StartFp, At, [&](TDocBaseTreeView& form) {
    Fp = form.ChosenFp;
    Text = form.ChosenText;
  });
}

std::int32_t PickDocuments(QWidget* Owner, const std::string& Caption,
                           std::vector<std::pair<std::int32_t, std::string>>& Documents) {
  Documents.clear();
  return RunDocPicker(Owner, Caption, false, 0, std::nullopt, [&](TDocBaseTreeView& form) {
    // Row -1 starts before the first line; each call moves row to the next selected line, so the
    // documents come in list order.
    std::int32_t row = -1, fp = 0;
    while (form.View->NextSelectedFp(row, fp)) Documents.emplace_back(fp, form.View->Cell(row, 0));
  });
}

// ---------------------------------------------------------------------------
// The form registry

namespace {

// A document table that never reaches a server: the sample window is filled
// by hand.
TdbDoc& SampleDocTable() {
  // Made on first use and never deleted, so it outlives the sample windows that point at it.
  static TdbDoc* table = new TdbDoc(nullptr);
  return *table;
}

// The rows use the cell order of BuildTreeFromLines. Records 1 and 4 have parent 0 and go to the
// top, 2 and 3 go under 1, and 5 goes under 4.
void FillSampleTree(TDocBaseTreeView& Form) {
  TStrFpList lines;
  const struct {
    const char* text;
    std::int32_t fp;
    std::uint16_t flags;
  } rows[] = {
      {"Medlem\r0\rP\rM\r01.03.2026 10:00\r", 1, DocView::TreeKeptFlag},
      {"Andersen Frukt AS\r1\rP\rM\r02.03.2026 09:12\r", 2,
       DocView::TreeKeptFlag | DocView::DocumentNodeFlag},
      {"Dale Gard\r1\rP\rM\r02.03.2026 11:40\r", 3, DocView::TreeKeptFlag},
      {"Prosedyrer\r0\rP\rM\r15.01.2026 08:00\r", 4, 0},
      {"Sprøyting\r4\rP\rM\r15.01.2026 08:05\r", 5, DocView::DocumentNodeFlag},
  };
  for (const auto& r : rows) {
    const std::int32_t row = lines.AddLine(r.text, r.fp);
    lines.SetFlags(row, r.flags);
  }
  Form.BuildTreeFromLines(lines);
  Form.View->SetHeader(
      "AS1040¦Tittel¦Title¦Tittel\r\nAS1030¦Filnavn¦File name¦Filnamn\r\nIS0610¦Størrelse¦Size¦"
      "Storleik\r\nDS0816¦Registrert¦File added¦Registrert");
  Form.View->AddLine("Leveringsavtale 2026\ravtale2026.pdf\r48213\r02.03.2026 09:15", 11);
  Form.View->AddLine("Kart over feltene\rkart.png\r1203311\r02.03.2026 09:20", 12);
  // Only marks the node. Calling TreeViewChange here would empty the list that was just filled by
  // hand.
  if (QTreeWidgetItem* node = Form.NodeOfFp(2)) Form.TreeView->setCurrentItem(node);
}

}  // namespace

// Registers functions, not windows: a sample window is made and filled when its function is
// called. The picker sample is filled before its mode is set.
void RegisterDocTreeForms() {
  RegisterForm(
      "TDocTreeView",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TDocTreeView(Owner, &SampleDocTable(), DocView::TreeNumber, 0, 0, 0, "");
        FillSampleTree(*f);
        return f;
      },
      "the document tree window of an owner record (sample nodes)");
  RegisterForm(
      "TDocBaseTreeView.NodePicker",
      [](QWidget* Owner) -> QWidget* {
        auto* f = new TDocBaseTreeView(Owner, &SampleDocTable(), DocView::TreeNumber, 0, 0, 0, "");
        FillSampleTree(*f);
        f->SetSelectNodeMode();
        return f;
      },
      "the document tree as a node picker (sample nodes)");
}

#include "moc_DocTree.cpp"
