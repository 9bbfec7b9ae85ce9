/*
 * Lets a user edit a named group of archive documents, pick several documents for it, and start
 * staff actions on them. The group form's list, View1, keeps one line per link record, keyed by
 * the link's record number; the buttons start from its selection and read the link to reach the
 * document behind it. Links store the group's record number, so the group must have one before a
 * link is made. Changes go to the link or document table first, and the list line follows only
 * when that succeeded. Redo, mail and check leave through slots, and the usage list through a
 * screen opened by name.
 */
#include "archive/docgroup/DocGroupEdit.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "archive/MyDoc.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/entity/RecordHeader.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }
QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// The parts between the ¦ marks are the same text in different languages; Lan or LanText picks one
// by the current language.
constexpr const char* kMultiCaption = "¦Velg dokument posisjoner¦Select document positions¦Vel "
                                      "dokument posisjonar¦¦";
constexpr const char* kPickCaption =
    "¦Velg dokument posisjon¦Select document position¦Vel dokument posisjon¦¦";
constexpr const char* kNoneFound = "¦Ingen funnet¦None found¦Ingen funnen¦¦";
constexpr const char* kFoundInClipboard =
    " ¦funnet, info i utklippstavle¦found, info in clipboard¦funnen, info i utklippstavle¦¦";

// Copies the front of a raw record into a typed struct, so Record must hold at least that many
// bytes. Whatever lies beyond the struct stays in the buffer, which is why callers copy the
// changed struct back into the same buffer before saving.
TDocGroupLinkRecord LinkOf(const void* Record) {
  TDocGroupLinkRecord r{};
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// The lines of an answer (CR LF or LF between them).
int LineCount(const std::string& Text) {
  // An answer of nothing but white space counts as no lines, although it may hold line breaks.
  if (TrimText(Text).empty()) return 0;
  int lines = 1;
  // A break adds a line only when something follows it: "a\nb\n" gives 2, because the last break
  // ends the text.
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (Text[i] == '\n' && i + 1 < Text.size()) ++lines;
  return lines;
}

}  // namespace

// The slot is a local static, built on the first call, so code that sets it during startup does
// not depend on the order in which source files are initialised. Every call returns the same slot.
THookSlot<bool(const std::string&)>& ProcedureRedo() {
  static THookSlot<bool(const std::string&)> slot("ProcedureRedo");
  return slot;
}

THookSlot<bool(QWidget*, std::int32_t, std::int32_t, const std::string&)>& ProcedureMail() {
  static THookSlot<bool(QWidget*, std::int32_t, std::int32_t, const std::string&)> slot(
      "ProcedureMail");
  return slot;
}

THookSlot<bool(std::int32_t, bool, const std::string&, std::string&)>& ProcedureCheck() {
  static THookSlot<bool(std::int32_t, bool, const std::string&, std::string&)> slot(
      "ProcedureCheck");
  return slot;
}

// ---------------------------------------------------------------------------
// TDocMultiselectNode

TDocMultiselectNode::TDocMultiselectNode(QWidget* Owner)
    : TDocBaseTreeView(Owner, dbDoc, DocView::TreeNumber, 0, 0, 0, "") {
  setObjectName("DocMultiselectNode");
  // AddDocuments holds the picker as a local variable and reads Chosen() after it has closed, so
  // closing must not delete it.
  SetFreeOnClose(false);
  SetSelectNodeMode();
  SetCaption(LanText(kMultiCaption));
  // The node's documents stay listed beside the tree (in this archive the
  // documents are the lines of their node); the chosen ones are listed
  // right of them.
  View->show();
  ChosenView = new TView(this);
  ChosenView->setObjectName("ChosenView");
  ChosenView->SetHeader("AS4080¦Tittel¦Title¦¦");
  Splitter->addWidget(ChosenView);
  TreeView->setMinimumWidth(300);
  // The width is set outright, but the height is only raised: 400 becomes 480, while 700 stays.
  resize(1000, std::max(height(), 480));
  // One size for each of the tree, the document list and the chosen list, so this has to come
  // after the chosen list is added to the splitter.
  Splitter->setSizes({400, 300, 300});
  // The select button puts documents (or the node) on the chosen list;
  // "Fjern" takes chosen lines off it.
  disconnect(BtnSelect, &QPushButton::clicked, nullptr, nullptr);
  disconnect(BtnRemoveSel, &QPushButton::clicked, nullptr, nullptr);
  // Connected after the disconnects above, which cut every receiver of the signal. In the other
  // order these handlers would be lost too, and without the disconnects any earlier handler would
  // run beside them.
  connect(BtnSelect, &QPushButton::clicked, this, [this] { SelectClick(); });
  connect(BtnRemoveSel, &QPushButton::clicked, this, [this] { RemoveClick(); });
  BtnSelect->setEnabled(false);
  BtnLagre = TViewForm::AddMsgButton("Lagre", "Save", 0, 80, 0);
  BtnLagre->setObjectName("BtnLagre");
  BtnLagre->SetCaption3("Lagre");
  BtnLagre->SetLan(CurrentLan);
  BtnLagre->show();
  connect(BtnLagre, &QPushButton::clicked, this, [this] {
    // The documents marked in the list go with the save, whether or not
    // they were put on the chosen list first.
    if (View->SelectedCount() > 0) SelectClick();
    // A modal run ends through the result that ShowModal returns; shown any other way nobody waits
    // for it, so the window closes itself.
    SetModalResult(mrOk);
    if (!ShownModally()) close();
  });
  ChosenView->OnListClicked = [this](TView*, std::int32_t, std::int32_t) {
    // Working in the chosen list: nothing to select from.
    BtnSelect->setEnabled(false);
    UpdateRemove();
  };
  ChosenView->OnListSelChanged = [this](TView*) { UpdateRemove(); };
  UpdateRemove();
}

// Returns copies, so the caller's list does not depend on the view. The numbers are the keys the
// lines were inserted with, and column 0 holds the text.
std::vector<std::pair<std::int32_t, std::string>> TDocMultiselectNode::Chosen() const {
  std::vector<std::pair<std::int32_t, std::string>> out;
  for (std::int32_t row = 0; row < ChosenView->LineCount(); ++row)
    out.emplace_back(ChosenView->LineFp(row), ChosenView->Cell(row, 0));
  return out;
}

// Gathers the picks first and inserts them afterwards. Marked documents win; the tree's node is
// used only when no marked line has a positive record number.
void TDocMultiselectNode::SelectClick() {
  std::vector<std::pair<std::int32_t, std::string>> picked;
  // The search moves on from the given row, so -1 makes it begin at the top line.
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    if (fp > 0) picked.emplace_back(fp, View->Cell(row, 0));
  if (picked.empty()) {
    const TBuildEntry* e = EntryOf(SelectedNode());
    // Without a node, or with one that has no record number, there is nothing a link could point
    // to.
    if (e == nullptr || e->Fp <= 0) return;
    picked.emplace_back(e->Fp, e->Text);
  }
  // Each pick goes in at row 0, so walking backwards keeps their order: A, B, C are inserted as C,
  // B, A and read A, B, C above the older lines. A pick that is already listed keeps its old
  // place.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
    std::int32_t at = -1;
    if (ChosenView->FindFp(it->first, at)) continue;  // chosen already
    ChosenView->InsertLine(0, it->second, it->first);
  }
  ChosenView->update();
  UpdateRemove();
}

void TDocMultiselectNode::RemoveClick() {
  // Runs from the bottom because a deletion moves the lines below it up. Going down with rows 1
  // and 2 marked, deleting row 1 would move the other into its place and the loop would pass it
  // by.
  for (std::int32_t row = ChosenView->LineCount() - 1; row >= 0; --row)
    if (ChosenView->IsSelected(row)) ChosenView->DeleteLine(row);
  ChosenView->update();
  UpdateRemove();
}

// The button follows the selection in the chosen list, so this has to be called after each change
// to that list's lines or marks.
void TDocMultiselectNode::UpdateRemove() {
  BtnRemoveSel->setEnabled(ChosenView->SelectedCount() > 0);
}

// The base class handles the click first; the button state is then worked out from the selection
// as it stands afterwards.
void TDocMultiselectNode::ListClicked(std::int32_t LineNr, std::int32_t Fp) {
  TDocBaseTreeView::ListClicked(LineNr, Fp);
  // A document line may be chosen.
  BtnSelect->setEnabled(View->SelectedCount() > 0 || EntryOf(SelectedNode()) != nullptr);
}

// Entering the tree turns the remove button off, since the user has left the chosen list. The base
// class's answer is passed on unchanged, so the tree still gets its focus event.
bool TDocMultiselectNode::eventFilter(QObject* Watched, QEvent* Event) {
  const bool handled = TDocBaseTreeView::eventFilter(Watched, Event);
  if (Watched == TreeView && Event->type() == QEvent::FocusIn) BtnRemoveSel->setEnabled(false);
  return handled;
}

// ---------------------------------------------------------------------------
// TDlgProcedureToDoCheck

TDlgProcedureToDoCheck::TDlgProcedureToDoCheck(QWidget* Owner, std::int32_t Count)
    : TMyLanForm2(Owner) {
  setObjectName("DlgProcedureToDoCheck");
  const std::string n = std::to_string(Count);
  SetLanCaptions(n + " dokumenter", n + " documents", n + " dokument");
  TFormBuilder rows(Panel1);
  LInfo = NamedLabel(Panel1, "LInfo",
                     "Sett utført på prosedyrer som er utført tidligere med samme tittel. "
                     "Utføres på alle eller valgte dokumenter");
  LInfo->setWordWrap(true);
  LInfo->setMinimumWidth(rows.CharWidth(50));
  rows.WideRow(LInfo);
  DDate = NamedDate(Panel1, "DDate", rows.CharWidth(12));
  int year = 0, month = 0, day = 0;
  DecodeDateValue(TodayDayNumber(), year, month, day);
  // Run on 14 March 2024 this gives 1 March 2023. Using day 1 also avoids 29 February, which has
  // no counterpart in the year before.
  DDate->SetDayNumber(static_cast<std::int32_t>(EncodeDateValue(year - 1, month, 1)));
  rows.Row("¦Sjekk mot prosedyrer som er uført etter¦Check against procedure done after¦Sjekk "
           "mot prosedyrar som er utførte etter¦¦",
           DDate);
  CTest = NamedCheck(Panel1, "CTest", "Bare test, ikke endre data",
                     "Check only, do not change data", "Berre test, ikkje endra data");
  // Starts as a test, so pressing the button straight away only reports; changing data takes a
  // deliberate untick.
  CTest->setChecked(true);
  rows.WideRow(CTest);
  FitToRows();
  BtnOK->SetCaptions("Utfør", "Do check", "Utfør");
  BtnOK->SetLan(CurrentLan);
}

// ---------------------------------------------------------------------------
// TDocGroupEdit

TDocGroupEdit::TDocGroupEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                             std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TDocGroupRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("DocGroupEdit");
  auto& f = Fields;
  EName = TextRow(f, "¦Navn¦Name¦Namn¦¦", &TDocGroupRecord::Navn, "EName", 40);
  // The buttons and the list are placed from the panel's height, so the panel must have its final
  // size before that.
  Panel->adjustSize();

  auto button = [this](const char* Name, const char* No, const char* En, const char* Nn,
                       int Level) {
    auto* b = new TMyBitBtn(No, En, Nn, this);
    b->setObjectName(Name);
    b->SetUserLevel(Level);
    // Otherwise pressing Enter in the name field could trigger one of these buttons when the form
    // works as a dialog.
    b->setAutoDefault(false);
    b->SetLan(CurrentLan);
    return b;
  };
  // The small toolbar above the list.
  BtnAdd = button("BtnAdd", "+", "+", "+", 3);
  BtnAdd->SetHints("Legg til dokument fra dokumenttre", "Add document from the document tree",
                   "Legg til dokument frå dokumenttreet");
  BtnRemove = button("BtnRemove", "-", "-", "-", 3);
  BtnRemove->SetHints("Fjern valgt dokument", "Remove selected documents", "Fjern valgte dokument");
  BtnPrint = button("BtnPrint", "Skriv ut", "Print", "Skriv ut", 0);
  // The list of the group's documents.
  View1 = new TView(this);
  View1->setObjectName("View1");
  // The buttons below the list.
  BtnUpdate = button("BtnUpdate", "Oppdater", "Update", "Oppdater", 0);
  BtnReplace = button("BtnReplace", "Oppdater dok.", "Update doc.", "Oppdater dok.", 3);
  BtnReplace->SetHints(
      "Oppdater dokument med my versjon. Oppdaterer versjonnummer slik at alle må ta denne på nytt",
      "Update document with new document. Increases version number making all to redo the "
      "document",
      "Oppdater dokument med ny versjon. Oppdaterer versjonsnummer slik at alle må ta denne på "
      "nytt");
  BtnVis = button("BtnVis", "Vis fil", "Display file", "Vis fil", 0);
  BtnVis->SetHints("Vis fil i standard visnings-program", "Show file in standard viewer",
                   "Vis fil i standard visingsprogram");
  BtnShowUsage = button("BtnShowUsage", "Brukt av", "Used by", "Brukt av", 3);
  BtnForceRedo = button("BtnForceRedo", "Ta på nytt", "Redo", "Ta på nytt", 3);
  BtnForceRedo->SetHints("Mannskap må gå gjennom  dette dokumentet på nytt",
                         "The crew must redo the document",
                         "Mannskap må gå gjennom dette dokumentet på nytt");
  BtnEmail = button("BtnEmail", "E-Post", "E-Mail", "E-Post", 3);
  BtnEmail->SetHints("Send epost til brukere av denne prosedyren", "Send email to users of this file",
                     "Send e-post til brukarar av denne prosedyren");
  BtnCheckProcToDo = button("BtnCheckProcToDo", "Sjekk prosedyrer til gjennomgang",
                            "Check procedures to do", "Sjekk prosedyrar til gjennomgang", 10);
  BtnCheckProcToDo->SetHints(
      "Fjerer prosedyrer til gjennomgang om prosedyre med samme navn er blitt utført",
      "Removes procedure to do if a finished procedure with the same name exists",
      "Fjernar prosedyrar til gjennomgang om prosedyre med same namn er utført");

  // Placed by hand: the name, the toolbar, the list, the buttons, then the
  // form's cancel and save buttons.
  const int width = 640;
  // From here y is the top of the next row and x the left edge of the next button; each step adds
  // the control's size plus a gap of 4 or more.
  int y = Panel->height() + 4;
  int x = 8;
  for (TMyBitBtn* b : {BtnAdd, BtnRemove, BtnPrint}) {
    const int w = b == BtnPrint ? 80 : 28;
    b->setGeometry(x, y, w, 25);
    x += w + 4;
  }
  y += 29;
  View1->setGeometry(8, y, width - 16, 300);
  y += 304;
  x = 8;
  // Six buttons of 90 at steps of 94 start at 8 and end at 568, inside the width of 640. One more
  // would end at 662 and be cut off.
  for (TMyBitBtn* b : {BtnUpdate, BtnReplace, BtnVis, BtnShowUsage, BtnForceRedo, BtnEmail}) {
    b->setGeometry(x, y, 90, 25);
    x += 94;
  }
  y += 29;
  BtnCheckProcToDo->setGeometry(8, y, 240, 25);
  y += 33;
  resize(width, y + 33);
  CloseBtn->move(8, y);
  OKBtn->move(88, y);
  // The places just given are the ones the anchored buttons keep: "Lagre"
  // and "Avbryt" stay at the bottom edge when the form is fitted to the
  // screen.
  AnchorAtCurrentSize(this);

  connect(BtnAdd, &QPushButton::clicked, this, [this] { AddDocuments(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { RemoveDocuments(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { LoadDocuments(); });
  connect(BtnReplace, &QPushButton::clicked, this, [this] { ReplaceDocument(); });
  connect(BtnVis, &QPushButton::clicked, this, [this] { ShowDocument(); });
  connect(BtnShowUsage, &QPushButton::clicked, this, [this] { ShowUsage(); });
  connect(BtnForceRedo, &QPushButton::clicked, this, [this] { ForceRedo(); });
  connect(BtnEmail, &QPushButton::clicked, this, [this] { Email(); });
  connect(BtnCheckProcToDo, &QPushButton::clicked, this, [this] { CheckProcToDo(); });
  // The line's key is the link's record number, not the document's, so the link is read first to
  // find the document. A link without a document opens nothing. The edit form takes its top before
  // its left.
  View1->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t Fp) {
    // The document's edit form, 100 pixels right and 50 down.
    TDocGroupLinkRecord l{};
    if (dBDocGroupLink == nullptr || dbDoc == nullptr || !dBDocGroupLink->GetRecord(Fp, &l) ||
        l.DocFp <= 0)
      return;
    if (TRecordEditForm* f =
            dbDoc->OpenEditFormByFp(this, l.DocFp, this->y() + 50, this->x() + 100, ""))
      f->ShowForm();
  };
  // Qt delivers drag and drop events only to widgets that accept drops; without this the two
  // handlers below would not be called.
  setAcceptDrops(true);
}

void TDocGroupEdit::AfterFormCreate() { AddPrintButton(); }

void TDocGroupEdit::AfterFill(const TDocGroupRecord&) { LoadDocuments(); }

// Who registered the group and when are filled in only while empty, so later edits by others keep
// the first values.
void TDocGroupEdit::AfterRead(TDocGroupRecord& Record) {
  Record.Navn.set(TrimText(EName->GetStr()));
  if (StrIsBlank(Record.RegistrertAv.get())) Record.RegistrertAv.set(CurrentUser.Name.get());
  if (Record.RegistrertDag == 0) Record.RegistrertDag = TodayDayNumber();
}

// Reads only the record header, so the same test serves both groups and links. The message appears
// only on refusal, which lets callers simply stop on false.
bool TDocGroupEdit::MayChange(const void* Record, const char* TableName) {
  const std::uint8_t flags = HeaderFlags(Record);
  // A record without a number, or still flagged as new, passes at every user level, so anyone who
  // can open the form can create a group.
  if (HeaderRecNo(Record) <= 0 || (flags & RecFlagNew) != 0 ||
      CurrentUser.Level >= DocGroupChangeLevel)
    return true;
  const std::string table = TableName;
  UiBridge().MessageDlg(Lan("¦Du kan ikke endre " + table + "¦You can not change message¦Du kan "
                            "ikkje endra " + table + "¦¦"),
                        TMsgDlgType::Warning, mbOK);
  return false;
}

bool TDocGroupEdit::CanSave() { return MayChange(EditRecord(), "DocGroup"); }

std::int32_t TDocGroupEdit::GroupFp() { return HeaderRecNo(EditRecord()); }

void TDocGroupEdit::LoadDocuments() {
  if (dBDocGroupLink == nullptr) return;
  // A group that is not yet saved has no number to ask for, so NoGroup is sent in its place.
  const std::int32_t group = GroupFp() > 0 ? GroupFp() : DocGroupLinkView::NoGroup;
  dBDocGroupLink->RequestView(DocGroupLinkView::GroupDocsType, DocGroupLinkView::GroupDocsNumber,
                              1, group, 0, 0, "", *View1);
  // Saved links come back in view 1's lines.
  View1->ViewCtl.OversiktNr = DocGroupLinkView::LineNumber;
}

// The group must already have its record number, because it is copied into the link here; both
// callers run EnsureRecNo first. The document is read before anything is written, so an unreadable
// one gets no link.
bool TDocGroupEdit::AddLink(std::int32_t DocFp, std::int32_t Day) {
  if (dBDocGroupLink == nullptr || dbDoc == nullptr || DocFp <= 0) return false;
  TDocRecord doc{};
  if (!dbDoc->GetRecord(DocFp, &doc)) return false;
  // The buffer has the table's full record size and is prepared by InitRecord. Only the typed
  // front part is taken out, changed and copied back, so the remaining bytes stay as InitRecord
  // left them.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(DocGroupLinkRecordSize), 0);
  dBDocGroupLink->InitRecord(buffer.data());
  TDocGroupLinkRecord l = LinkOf(buffer.data());
  l.GroupFp = GroupFp();
  l.DocFp = DocFp;
  l.Tittel = doc.Tittel;
  l.Dag = Day;
  std::memcpy(buffer.data(), &l, sizeof l);
  std::string line;
  if (!dBDocGroupLink->SaveRecord(buffer.data(), DocGroupLinkView::LineNumber, line)) return false;
  // The new line goes in without reloading the list. Its key is the link's number, taken from the
  // buffer after the save, which the other buttons need to find the record again.
  View1->AddLine(line, HeaderRecNo(buffer.data()));
  View1->update();
  return true;
}

// The group's number is secured before the picker opens, since every link stores it. Cancelling
// the picker makes no links.
int TDocGroupEdit::AddDocuments() {
  if (!EnsureRecNo() || dbDoc == nullptr) return 0;
  TDocMultiselectNode picker(this);
  picker.move(x() + 110, y() + 50);
  if (picker.ShowModal() != mrOk) return 0;
  // A link that fails does not stop the rest: three chosen with one failure returns 2.
  int made = 0;
  for (const auto& [fp, text] : picker.Chosen())
    if (AddLink(fp, TodayDayNumber())) ++made;
  return made;
}

// The dragged data is a document's record number written as text. It is checked in full before
// EnsureRecNo runs, so an unusable drop does not touch the group.
bool TDocGroupEdit::DropNode(const QMimeData* Data) {
  if (Data == nullptr || !Data->hasFormat(kDocNodeMimeType) || ReadOnly()) return false;
  std::int32_t fp = 0;
  if (!ParseIntText(Data->data(kDocNodeMimeType).toStdString(), fp) || fp <= 0) return false;
  if (!EnsureRecNo()) return false;
  return AddLink(fp, 0);
}

// Looks only at the data's format, to decide whether a drop is offered; the content is first read
// in DropNode when the drop happens.
void TDocGroupEdit::dragEnterEvent(QDragEnterEvent* Event) {
  // Only a node dragged from a tree window of the program.
  if (!ReadOnly() && Event->mimeData()->hasFormat(kDocNodeMimeType))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

// The drop is accepted only when the link was saved, so the drag's source also learns of a
// failure.
void TDocGroupEdit::dropEvent(QDropEvent* Event) {
  if (DropNode(Event->mimeData()))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

// Deletes the links, not the documents they point to.
void TDocGroupEdit::RemoveDocuments() {
  if (dBDocGroupLink == nullptr || !View1->RequireSelection(Caption())) return;
  const std::int32_t count = View1->SelectedCount();
  if (LanMessageDlg(this,
                    Lan("¦Slette¦Delete¦Slette¦¦") + " " + std::to_string(count) + " " +
                        Lan("¦poster¦records¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // From the bottom up, so that deleting a line does not shift the rows still to be visited.
  for (std::int32_t row = View1->LineCount() - 1; row >= 0; --row) {
    if (!View1->IsSelected(row)) continue;
    // A line disappears only when its record was deleted; a refused one stays in the list, still
    // selected.
    if (dBDocGroupLink->DeleteRecord(View1->LineFp(row), 0, 0, 0, "")) View1->DeleteLine(row);
  }
  View1->update();
}

// On success Row is the line's place in the list, which callers use to refresh it. Tables or
// selections that do not fit end in false, so callers need only return.
bool TDocGroupEdit::OneSelectedLink(TDocGroupLinkRecord& Link, std::int32_t& Row) {
  if (dBDocGroupLink == nullptr || !View1->RequireOneSelected(Caption())) return false;
  Row = -1;
  std::int32_t fp = 0;
  if (!View1->NextSelectedFp(Row, fp) || fp <= 0) return false;
  return dBDocGroupLink->GetRecord(fp, &Link);
}

// Holds two locks, the new document first and then the link. Each early exit after that must
// release what has been taken so far, or the records stay locked.
bool TDocGroupEdit::ReplaceDocument() {
  TDocGroupLinkRecord l{};
  std::int32_t row = -1;
  if (!OneSelectedLink(l, row) || dbDoc == nullptr || !EnsureRecNo()) return false;
  std::int32_t newFp = 0;
  std::string text;
  if (PickDocNode(this, kPickCaption, newFp, text) != mrYes || newFp <= 0) return false;
  // The new document, the link and the old document.
  TDocRecord newDoc{}, oldDoc{};
  if (!dbDoc->ReadAndLock(newFp, &newDoc)) return false;
  std::vector<std::uint8_t> link(static_cast<std::size_t>(DocGroupLinkRecordSize), 0);
  if (!dBDocGroupLink->ReadAndLock(View1->LineFp(row), link.data())) {
    dbDoc->UnlockRecord(&newDoc);
    return false;
  }
  // Read again under the lock, because the copy from OneSelectedLink was made before the user
  // spent time in the picker.
  l = LinkOf(link.data());
  if (!MayChange(link.data(), "DocGroupLink")) {
    dBDocGroupLink->UnlockRecord(link.data());
    dbDoc->UnlockRecord(&newDoc);
    return false;
  }
  // Must come before DocFp is overwritten, as this is the last place the old document's number is
  // known. The old document is only read, not locked.
  const bool hadOld = l.DocFp > 0 && dbDoc->GetRecord(l.DocFp, &oldDoc);
  l.DocFp = newFp;
  l.Tittel = newDoc.Tittel;
  std::memcpy(link.data(), &l, sizeof l);
  std::string line;
  // The link is saved before the revision is written, so a refused save leaves the new document's
  // revision as it was.
  if (!dBDocGroupLink->SaveRecord(link.data(), DocGroupLinkView::LineNumber, line)) {
    dBDocGroupLink->UnlockRecord(link.data());
    dbDoc->UnlockRecord(&newDoc);
    return false;
  }
  View1->SetLine(row, line, HeaderRecNo(link.data()));
  View1->update();
  // Old revision 4 gives the new document 5; without a readable old document it becomes 1. The
  // revision the new document had before does not count.
  newDoc.Revision = (hadOld ? oldDoc.Revision : 0) + 1;
  return dbDoc->WriteRecord(&newDoc);
}

void TDocGroupEdit::ForceRedo() {
  TDocGroupLinkRecord l{};
  std::int32_t row = -1;
  if (!OneSelectedLink(l, row)) return;
  // Serves only the text of the question; what is sent to the slot is the link's record number.
  std::int32_t number = 0;
  ParseIntText(TrimText(View1->Cell(View1->CurrentLine() >= 0 ? View1->CurrentLine() : row, 1)),
               number);
  if (LanMessageDlg(this,
                    std::to_string(number) + " " +
                        Lan("¦prosedyrer tas på nytt¦procedures to redo¦prosedyrer som skal tas på "
                            "nytt¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // Exactly one line is selected here, so the text is a single number without a comma.
  std::int32_t count = 0;
  if (!ProcedureRedo()(SelectedFps(false, false, count))) return;
  // The line shows the link as it is now.
  std::string line;
  dBDocGroupLink->GetViewLine(DocGroupLinkView::LineNumber, View1->LineFp(row), line);
  // An empty line or "?" is not shown; the old text stays instead.
  if (!line.empty() && line != "?") View1->SetLine(row, line, View1->LineFp(row));
  View1->update();
}

// The title comes from the link, where it was copied when the link was made or last replaced, so
// the document itself is not read.
void TDocGroupEdit::Email() {
  TDocGroupLinkRecord l{};
  std::int32_t row = -1;
  if (!OneSelectedLink(l, row)) return;
  ProcedureMail()(this, GroupFp(), l.DocFp, l.Tittel.get());
}

void TDocGroupEdit::ShowUsage() {
  TDocGroupLinkRecord l{};
  std::int32_t row = -1;
  if (!OneSelectedLink(l, row)) return;
  TScreenArgs a;
  // The screen gets the group and the document; the list line knows only the link's number, hence
  // the read above.
  a.P1 = 1;
  a.P2 = GroupFp();
  a.P3 = l.DocFp;
  a.Left = 60;
  a.Top = 100;
  OpenScreen("TDocGroupShowUsageView", this, a);
}

std::string TDocGroupEdit::SelectedFps(bool All, bool Trailing, std::int32_t& Count) const {
  std::string text;
  Count = 0;
  const bool none = View1->SelectedCount() == 0;
  for (std::int32_t row = 0; row < View1->LineCount(); ++row) {
    if (!(View1->IsSelected(row) || (All && none))) continue;
    if (!text.empty() && !Trailing) text += ",";
    text += std::to_string(View1->LineFp(row));
    if (Trailing) text += ",";
    ++Count;
  }
  return text;
}

// The selection is gathered before the dialog opens, because its title shows the count. With
// nothing selected the whole list is checked.
void TDocGroupEdit::CheckProcToDo() {
  std::int32_t count = 0;
  const std::string fps = SelectedFps(true, true, count);
  TDlgProcedureToDoCheck dlg(this, count);
  if (dlg.ShowModal() != mrOk) return;
  std::string answer;
  if (!ProcedureCheck()(dlg.DDate->GetDayNumber(), dlg.CTest->isChecked(), fps, answer)) return;
  if (TrimText(answer).empty()) {
    LanMessageDlg(this, Lan(kNoneFound), TMsgDlgType::Information, mbOK);
    return;
  }
  // Reloaded after a test run as well as a real one, so the list shows what the server holds now.
  LoadDocuments();
  if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(Q(answer));
  const int lines = LineCount(answer);
  std::string text = std::to_string(lines) + Lan(kFoundInClipboard);
  // Up to 11 findings are also shown in the message; from 12 on the box would grow too tall, and
  // the clipboard has them all.
  if (lines < 12) text += "\n" + answer;
  LanMessageDlg(this, text, TMsgDlgType::Information, mbOK);
}

// Opens the document itself, whereas a double click on the line opens its edit form.
void TDocGroupEdit::ShowDocument() {
  TDocGroupLinkRecord l{};
  std::int32_t row = -1;
  if (!OneSelectedLink(l, row) || dbDoc == nullptr) return;
  dbDoc->OpenDocByFp(this, l.DocFp);
}

// The heading is the name as it stands in the field, saved or not.
void TDocGroupEdit::PrintList() { View1->PrintList(TrimText(EName->GetStr()), false, false); }

// ---------------------------------------------------------------------------
// Registration

void RegisterDocGroups() {
  SetEditFormMaker<TDocGroupEdit>(TdBDocGroup::EditFormMaker());
  // The menu's document groups: the groups' overview, whose lines open the
  // group form.
  RegisterScreen("TDocGroupOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // Runs each time the screen is opened, so the table pointer is read then and not at
    // registration. Without a table no window is made.
    TdbView* table = ScreenTable(a, dBDocGroup, "TDocGroupOversikt");
    if (table == nullptr) return nullptr;
    // A caller that gives no positive view type or number gets 1002 and 1; the remaining arguments
    // pass through as they are.
    auto* form = new TdBForm(Owner, table, a.ViewType > 0 ? a.ViewType : 1002,
                             a.ViewNo > 0 ? a.ViewNo : 1, 1, a.P2, a.P3, a.P4, a.Text);
    form->SetLanCaptions("Dokumentgrupper", "Document Groups", "Dokumentgrupper");
    return form;
  });
}

#include "moc_DocGroupEdit.cpp"
