/*
 * Runs the page where an employee's document groups are chosen and the resulting procedures are
 * listed, signed off, added, deleted and printed. ApplyRights turns user level, the user's own
 * employee number and the form's read-only state into three flags, and the methods that change
 * data test them again before acting. Group changes go into the form's record buffer, are stored
 * at once and are followed by a new to-do list. A to-do line with LineFp 0 is the employee's own
 * link, numbered in LineTag; otherwise LineFp is the number of a group's document link. In the
 * finished list LineFp is the employee's link itself.
 */
#include "staff/procedures/AnsattProcedureTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/MyDoc.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/archive/DocGroupRecords.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/StaffDialogs.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }
QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Who chooses the groups and the department box, and who adds and deletes
// procedures.
constexpr std::int32_t kGroupLevel = 9;
constexpr std::int32_t kAddDeleteLevel = 7;

// Serves both as the tab's title and as the heading given to the selection checks, so the two stay
// alike.
constexpr const char* kToDoCaption =
    "¦Prosedyrer til gjennomgang¦Outstanding procedures¦Prosedyrer til gjennomgang¦¦";
constexpr const char* kDoneCaption = "¦Ferdige prosedyrer¦Finished procedures¦Ferdige prosedyrer¦¦";

TMyBitBtn* Button(QWidget* Parent, const char* Name, const char* No, const char* En,
                  const char* Nn) {
  auto* b = new TMyBitBtn(No, En, Nn, Parent);
  b->setObjectName(Name);
  b->SetUserLevel(0);
  // In a dialog Qt lets Enter press an auto-default button; switched off, Enter in a field cannot
  // set off a deletion or a sign-off.
  b->setAutoDefault(false);
  b->SetLan(CurrentLan);
  return b;
}

// The height of each procedure list, in pixels.
constexpr int kListHeight = 180;

}  // namespace

// Puts itself into Page's layout and builds the controls from the top down. The widgets end up
// with Qt parents, which delete them, so the public pointers are plain references and must not be
// deleted by hand.
TAnsattProcedureTab::TAnsattProcedureTab(TdBEdit* Form, QWidget* Page) : QWidget(Page), form_(Form) {
  setObjectName("AnsattProcedureTab");
  auto* layout = new QVBoxLayout(Page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this);

  auto* box = new QVBoxLayout(this);
  // The eight groups in two rows of four, and the department box.
  auto* groups = new QGridLayout;
  for (int k = 0; k < 8; ++k) {
    auto* label = new QLabel(Q("Gr." + std::to_string(k + 1)), this);
    auto* l = new TDBLookup(this);
    l->setObjectName(Q("Gr" + std::to_string(k + 1)));
    l->setMinimumWidth(130);
    // Two grid columns per group, label then lookup: k = 5 lands in row 1, columns 2 and 3.
    groups->addWidget(label, k / 4, (k % 4) * 2);
    groups->addWidget(l, k / 4, (k % 4) * 2 + 1);
    // k is captured by value, because the callback runs long after the loop variable is gone.
    l->LookupChange = [this, k](TDBLookup*, const std::string& Text, std::int32_t Fp) {
      GroupChosen(k, Text, Fp);
    };
    Gr[static_cast<std::size_t>(k)] = l;
  }
  box->addLayout(groups);
  CInclAvd = new TMyCheck("Inkluder prosedyrer for avdeling", "Include procedures for department",
                          "Inkluder prosedyrar for avdeling", this);
  CInclAvd->setObjectName("CInclAvd");
  CInclAvd->SetLan(CurrentLan);
  box->addWidget(CInclAvd);

  // The two lists, each with its buttons.
  Lists = new QTabWidget(this);
  Lists->setObjectName("ProcedureLists");
  // Made without a parent; addTab hands the page over to Lists.
  auto* toDoPage = new QWidget;
  auto* toDoBox = new QVBoxLayout(toDoPage);
  ViewToDo = new TView(toDoPage);
  ViewToDo->setObjectName("ViewToDo");
  // The grid asks for no height of its own: room for about eight lines.
  ViewToDo->setMinimumHeight(kListHeight);
  toDoBox->addWidget(ViewToDo, 1);
  auto* toDoButtons = new QHBoxLayout;
  BtnDocDone = Button(toDoPage, "BtnDocDone", "Dokument gjennomgått", "Document done",
                      "Dokument gjennomgått");
  BtnShowToDo = Button(toDoPage, "BtnShowToDo", "Vis dokument", "Show document", "Vis dokument");
  toDoButtons->addWidget(BtnDocDone);
  toDoButtons->addWidget(BtnShowToDo);
  toDoButtons->addStretch(1);
  toDoBox->addLayout(toDoButtons);
  Lists->addTab(toDoPage, Q(Lan(kToDoCaption)));

  auto* donePage = new QWidget;
  auto* doneBox = new QVBoxLayout(donePage);
  ViewDone = new TView(donePage);
  ViewDone->setObjectName("ViewDone");
  ViewDone->setMinimumHeight(kListHeight);
  doneBox->addWidget(ViewDone, 1);
  auto* doneButtons = new QHBoxLayout;
  BtnShowDone = Button(donePage, "BtnShowDone", "Vis dokument", "Show document", "Vis dokument");
  doneButtons->addWidget(BtnShowDone);
  doneButtons->addStretch(1);
  doneBox->addLayout(doneButtons);
  Lists->addTab(donePage, Q(Lan(kDoneCaption)));
  box->addWidget(Lists, 1);

  // Add, delete, print and spreadsheet.
  auto* row = new QHBoxLayout;
  BtnAdd = Button(this, "BtnAddProcedure", "Legg til", "Add", "Legg til");
  BtnDelete = Button(this, "BtnDeleteProcedure", "Slett", "Delete", "Slett");
  BtnPrint = Button(this, "BtnPrintProcedures", "Skriv ut", "Print", "Skriv ut");
  BtnExcel = Button(this, "BtnExcelProcedures", "Regneark", "Spreadsheet", "Rekneark");
  for (TMyBitBtn* b : {BtnAdd, BtnDelete, BtnPrint, BtnExcel}) row->addWidget(b);
  row->addStretch(1);
  box->addLayout(row);

  // clicked comes from the user, not from setChecked, so showing a record in ShowGroups does not
  // store it again.
  connect(CInclAvd, &QCheckBox::clicked, this, [this] { InclAvdClicked(); });
  // The finished procedures are fetched when their tab comes to the front. Index 1 is the second
  // page added above, and the other methods rely on the same order.
  connect(Lists, &QTabWidget::currentChanged, this, [this](int Index) {
    if (Index == 1) LoadDone();
  });
  connect(BtnDocDone, &QPushButton::clicked, this, [this] { DocumentDone(); });
  connect(BtnShowToDo, &QPushButton::clicked, this, [this] { ShowDocument(false); });
  connect(BtnShowDone, &QPushButton::clicked, this, [this] { ShowDocument(true); });
  connect(BtnAdd, &QPushButton::clicked, this, [this] { AddProcedure(); });
  connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteProcedures(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { Print(); });
  connect(BtnExcel, &QPushButton::clicked, this, [this] { ExportList(); });
  // Has to come last, since it enables or disables lookups and buttons that must exist by then.
  ApplyRights();
}

// Gives the form's own edit buffer, not a copy: whatever is assigned through it goes along with
// the next store of the employee. form_ must be set.
TAnsattRecord& TAnsattProcedureTab::Rec() {
  return *static_cast<TAnsattRecord*>(form_->EditRecord());
}

// A record that has not been stored yet has no positive number; StoreRecord and ApplyRights both
// depend on that.
std::int32_t TAnsattProcedureTab::EmployeeFp() { return HeaderRecNo(form_->EditRecord()); }

void TAnsattProcedureTab::ApplyRights() {
  const std::int32_t level = CurrentUser.Level;
  const std::int32_t fp = form_ ? EmployeeFp() : 0;
  // The test for a positive number keeps a new record, numbered 0, from matching a user who has no
  // employee linked and so also holds 0.
  linked_ = fp > 0 && CurrentUser.EmployeeRecNo == fp && level > 1;
  // The linked employee gets past a read-only form, but the level limits below still hold. On
  // their own record a level 3 user may sign off documents and nothing more, while a level 7 user
  // may also add and delete, and choosing groups takes level 9.
  const bool readOnly = form_ == nullptr || (form_->ReadOnly() && !linked_);
  groupsEditable_ = level >= kGroupLevel && !readOnly;
  mayAddDelete_ = level >= kAddDeleteLevel && !readOnly;
  for (TDBLookup* l : Gr) l->setEnabled(groupsEditable_);
  CInclAvd->setEnabled(groupsEditable_);
  BtnAdd->setEnabled(mayAddDelete_);
  BtnDelete->setEnabled(mayAddDelete_);
  BtnDocDone->setEnabled(linked_);
}

void TAnsattProcedureTab::ShowGroups() {
  const TdbView* groups = TableList.Find("DocGroup");
  const TAnsattRecord& r = Rec();
  for (int k = 0; k < 8; ++k) {
    const TAnsattDocGroup& g = r.DocGroups[k];
    TDBLookup* l = Gr[static_cast<std::size_t>(k)];
    l->ClearItems();
    // The record number decides whether a group is set: with Fp 0 the lookup is shown empty,
    // whatever name the entry still carries.
    l->SetValue(groups ? groups->TableNo : 0, g.Fp > 0 ? g.Name.get() : std::string(), g.Fp);
  }
  CInclAvd->setChecked(r.IncludeAvdProsedyrer != 0);
}

// Empties both lists at once, so that no lines of the previous employee stay behind. Fetching
// waits until the page is visible; browsing through employees on another tab then costs no list
// requests.
void TAnsattProcedureTab::RecordShown() {
  ApplyRights();
  ShowGroups();
  ViewToDo->ClearLines();
  ViewDone->ClearLines();
  if (isVisible()) PageShown();
}

// Works out the rights again, since the form's read-only state may have changed while another page
// was in front.
void TAnsattProcedureTab::PageShown() {
  ApplyRights();
  LoadToDo();
  if (Lists->currentIndex() == 1) LoadDone();
}

void TAnsattProcedureTab::LoadToDo() {
  if (dBAnsattDocLink == nullptr || form_ == nullptr) return;
  // The list is asked for by employee number, so a new record has to get one first. If that fails
  // the method leaves before clearing, and the lines shown remain.
  if (!form_->EnsureRecNo()) return;
  ViewToDo->ClearLines();
  // The filter letter follows the check box as it stands on the screen, so InclAvdClicked must
  // have settled the box before it loads the list.
  dBAnsattDocLink->RequestView(AnsattDocLinkView::ToDoType, AnsattDocLinkView::ListNumber, 1,
                               EmployeeFp(), 0, 0, CInclAvd->isChecked() ? "A|" : "N|",
                               *ViewToDo);
  if (ViewToDo->LineCount() > 1) ViewToDo->SortByColumn(1, false);
}

void TAnsattProcedureTab::LoadDone() {
  // Unlike LoadToDo this does not number a new record: an employee without a number cannot have
  // finished anything, so there is nothing to fetch.
  if (dBAnsattDocLink == nullptr || form_ == nullptr || EmployeeFp() <= 0) return;
  ViewDone->ClearLines();
  dBAnsattDocLink->RequestView(AnsattDocLinkView::DoneType, AnsattDocLinkView::ListNumber, 1,
                               EmployeeFp(), 0, 0, "|", *ViewDone);
  if (ViewDone->LineCount() > 1) ViewDone->SortByColumn(1, false);
}

// Takes one of two ways: a record without a number is appended through the form, while a numbered
// one is written in place. A false result leaves the edit buffer changed, so the callers put the
// old values back themselves.
bool TAnsattProcedureTab::StoreRecord() {
  if (HeaderRecNo(form_->EditRecord()) <= 0) return form_->AppendNewRecord();
  TdbView* table = form_->Table();
  return table != nullptr && table->WriteKeepLock(form_->EditRecord());
}

// Checks for a duplicate first, then changes the entry, stores the employee and loads the to-do
// list again. Index is the position from 0 to 7 in both Gr and the record's DocGroups.
void TAnsattProcedureTab::GroupChosen(int Index, const std::string& Text, std::int32_t Fp) {
  if (Index < 0 || Index >= 8 || !groupsEditable_) return;
  TAnsattRecord& r = Rec();
  TAnsattDocGroup& entry = r.DocGroups[Index];
  // Duplicates matter for real groups only; several entries may be empty, all with Fp 0.
  if (Fp > 0) {
    for (int k = 0; k < 8; ++k) {
      if (k == Index || r.DocGroups[k].Fp != Fp) continue;
      LanMessageDlg(this,
                    TrimText(Text) + ": " +
                        Lan("¦Denne gruppen er allerede valgt¦This group is already "
                            "selected¦Denne gruppa er allerede valgt¦¦"),
                    TMsgDlgType::Warning, mbOK);
      // The lookup goes back to the group it had.
      const TdbView* groups = TableList.Find("DocGroup");
      TDBLookup* l = Gr[static_cast<std::size_t>(Index)];
      // The entry has not been touched yet, so it still holds the earlier group and name.
      l->SetValue(groups ? groups->TableNo : 0, entry.Fp > 0 ? entry.Name.get() : std::string(),
                  entry.Fp);
      return;
    }
  }
  // Kept so that a failed store can be undone.
  const TAnsattDocGroup old = entry;
  // Clearing the lookup is a valid choice and is stored as number 0 with an empty name.
  entry.Fp = Fp > 0 ? Fp : 0;
  entry.Name.set(Fp > 0 ? TrimText(Text) : std::string());
  if (!StoreRecord()) {
    // Without this the refused group would stay in the edit buffer and be written with the form's
    // next save.
    Rec().DocGroups[Index] = old;
    ShowGroups();
    return;
  }
  LoadToDo();
}

void TAnsattProcedureTab::InclAvdClicked() {
  if (!groupsEditable_) return;
  Rec().IncludeAvdProsedyrer = CInclAvd->isChecked() ? 1 : 0;
  if (!StoreRecord()) {
    // The box already shows the new state, so its opposite is the old one: after a failed tick the
    // record gets 0 again, and the box is then set from the record.
    Rec().IncludeAvdProsedyrer = CInclAvd->isChecked() ? 0 : 1;
    CInclAvd->setChecked(Rec().IncludeAvdProsedyrer != 0);
    return;
  }
  LoadToDo();
}

bool TAnsattProcedureTab::AddProcedure() {
  // EnsureRecNo stands last because it may store a new employee; a user without the right, or a
  // missing table, must not cause that.
  if (!mayAddDelete_ || dBAnsattDocLink == nullptr || !form_->EnsureRecNo()) return false;
  std::int32_t docFp = 0;
  std::string title;
  if (!PickDocument(this, "¦Velg dokument posisjon¦Select document position¦Vel dokument "
                          "posisjon¦¦",
                    0, docFp, title))
    return false;
  TDocRecord doc{};
  // The document's own title is preferred; the one from the picker is used when the record cannot
  // be read.
  if (dbDoc != nullptr && dbDoc->GetRecord(docFp, &doc)) title = doc.Tittel.get();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(AnsattDocLinkRecordSize), 0);
  // The table's calls work on a raw buffer while the fields are set in a struct. InitRecord's
  // values are therefore copied out, changed and copied back; without the second copy the record
  // would be written without its employee and document.
  dBAnsattDocLink->InitRecord(buffer.data());
  TAnsattDocLinkRecord l{};
  std::memcpy(&l, buffer.data(), sizeof l);
  l.AnsattFp = EmployeeFp();
  l.DocFp = docFp;
  l.Tittel.set(title);
  // Number 0 marks a link that comes from no group, and the group text says instead that it was
  // added by hand.
  l.GroupFp = 0;
  l.Dag = TodayDayNumber();
  // Day 0 means not gone through yet; DocumentDone puts the day in.
  l.UtfortDag = 0;
  l.GruppeTekst.set("(" + Lan(AnsattDocLinkManual) + ")");
  std::memcpy(buffer.data(), &l, sizeof l);
  if (!dBAnsattDocLink->WriteRecord(buffer.data())) return false;
  LoadToDo();
  return true;
}

void TAnsattProcedureTab::DeleteProcedures() {
  if (dBAnsattDocLink == nullptr || !mayAddDelete_) return;
  // The tab in front decides which list is meant. To-do lines need the right to choose groups as
  // well, so a level 7 user can delete finished procedures but not outstanding ones.
  if (Lists->currentIndex() == 0) {
    if (!groupsEditable_) {
      LanMessageDlg(this,
                    "¦Du kan ikke slette dokumenter til gjennomgang¦You can not delete documents "
                    "to do¦Du kan ikkje sletta dokumenter til gjennomgang¦¦",
                    TMsgDlgType::Warning, mbOK);
      return;
    }
    if (!ViewToDo->RequireOneSelected(Lan(kToDoCaption))) return;
    const std::int32_t count = ViewToDo->SelectedCount();
    if (LanMessageDlg(this,
                      Lan("¦Slette¦Delete¦Slette¦¦") + " " + std::to_string(count) + " " +
                          Lan("¦prosedyrer til gjennomgang¦procedures to do¦¦"),
                      TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return;
    std::int32_t groupLines = 0;
    // Goes from the last row up, because deleting a line moves those below it. With rows 2 and 5
    // selected, 5 goes first and 2 keeps its number.
    for (std::int32_t row = ViewToDo->LineCount() - 1; row >= 0; --row) {
      if (!ViewToDo->IsSelected(row)) continue;
      const std::int32_t link = ViewToDo->LineTag(row);
      // A group's document has no link record of the employee's own to delete, so the line is
      // counted for the message and stays.
      if (ViewToDo->LineFp(row) != 0 || link <= 0) {
        ++groupLines;
        continue;
      }
      // The line leaves the list only after its record was deleted; a refused one remains visible.
      if (dBAnsattDocLink->DeleteRecord(link, 0, 0, 0, "")) ViewToDo->DeleteLine(row);
    }
    ViewToDo->update();
    if (groupLines > 0)
      LanMessageDlg(this,
                    std::to_string(groupLines) + " " +
                        Lan("¦hører til dokumentgruppe og kan ikke slettes¦belongs to the document "
                            "group and can not be deleted¦høyrer til dokumentgruppe og kan ikkje "
                            "slettast¦¦") +
                        " " + std::to_string(count) + " " + Lan("¦poster¦records¦¦"),
                    TMsgDlgType::Information, mbOK);
    return;
  }
  if (!ViewDone->RequireSelection(Lan(kDoneCaption))) return;
  const std::int32_t count = ViewDone->SelectedCount();
  if (LanMessageDlg(this,
                    Lan("¦Slette¦Delete¦Slette¦¦") + " " + std::to_string(count) + " " +
                        Lan("¦ferdige prosedyrer¦finished procedures¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // Upwards again for the same reason. Here LineFp is the link's record number, so no line has to
  // be sorted out first.
  for (std::int32_t row = ViewDone->LineCount() - 1; row >= 0; --row)
    if (ViewDone->IsSelected(row) &&
        dBAnsattDocLink->DeleteRecord(ViewDone->LineFp(row), 0, 0, 0, ""))
      ViewDone->DeleteLine(row);
  ViewDone->update();
}

// Signs off one document for the linked employee: asks for a comment, gets or builds the link
// record, stamps it with day and name, writes it and moves the line over to the finished list.
bool TAnsattProcedureTab::DocumentDone() {
  if (!linked_ || dBAnsattDocLink == nullptr || dBDocGroupLink == nullptr) return false;
  if (!ViewToDo->RequireOneSelected(Lan(kToDoCaption))) return false;
  std::int32_t row = -1;
  if (!ViewToDo->NextSelected(row)) return false;
  TAnsattDocDone dlg(this, ViewToDo->Cell(row, 0));
  // The dialog comes before any reading or locking, so no record stays locked while the user
  // types, and cancelling leaves nothing to undo.
  if (dlg.ShowModal() != mrOk) return false;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(AnsattDocLinkRecordSize), 0);
  TAnsattDocLinkRecord l{};
  const std::int32_t groupLink = ViewToDo->LineFp(row);
  if (groupLink == 0) {
    // A link of the employee's own.
    if (!dBAnsattDocLink->ReadAndLock(ViewToDo->LineTag(row), buffer.data())) return false;
    std::memcpy(&l, buffer.data(), sizeof l);
  } else {
    // A document of one of the groups: its link made now.
    TDocGroupLinkRecord g{};
    // The employee has no link record for a group's document until it is signed off. The new one
    // takes document, title, group and day from the group's link.
    if (!dBDocGroupLink->GetRecord(groupLink, &g)) return false;
    dBAnsattDocLink->InitRecord(buffer.data());
    std::memcpy(&l, buffer.data(), sizeof l);
    l.AnsattFp = EmployeeFp();
    l.DocFp = g.DocFp;
    l.Tittel = g.Tittel;
    l.GroupFp = g.GroupFp;
    l.Dag = g.Dag;
    if (dBDocGroup != nullptr) {
      std::string name;
      dBDocGroup->GetRecordTextByFp(g.GroupFp, name);
      l.GruppeTekst.set(name);
    }
    // Sets one bit and leaves the others as InitRecord gave them.
    l.Header.UserCtl = static_cast<std::uint8_t>(l.Header.UserCtl | 2);
  }
  l.UtfortDag = TodayDayNumber();
  l.UtfortAv.set(CurrentUser.Name.get());
  l.Kommentar.set(dlg.EKommentar->GetStr());
  std::memcpy(buffer.data(), &l, sizeof l);
  if (!dBAnsattDocLink->WriteRecord(buffer.data())) {
    // Only an existing link was locked above; a newly built record has no lock to give back.
    if (groupLink == 0) dBAnsattDocLink->UnlockRecord(buffer.data());
    return false;
  }
  // Taken out by hand instead of loading the to-do list again; the finished list is fetched, as
  // the new line has to come from the server.
  ViewToDo->DeleteLine(row);
  ViewToDo->update();
  LoadDone();
  return true;
}

// Both lists hold link numbers, not document numbers, so the link is read first: the group's link
// for a to-do line with LineFp set, otherwise the employee's own.
bool TAnsattProcedureTab::ShowDocument(bool Finished) {
  if (dbDoc == nullptr || dBAnsattDocLink == nullptr) return false;
  TView* view = Finished ? ViewDone : ViewToDo;
  if (!view->RequireOneSelected(Lan(Finished ? kDoneCaption : kToDoCaption))) return false;
  std::int32_t row = -1;
  if (!view->NextSelected(row)) return false;
  std::int32_t docFp = 0;
  const std::int32_t fp = view->LineFp(row);
  if (!Finished && fp != 0) {
    TDocGroupLinkRecord g{};
    if (dBDocGroupLink == nullptr || !dBDocGroupLink->GetRecord(fp, &g)) return false;
    docFp = g.DocFp;
  } else {
    TAnsattDocLinkRecord l{};
    if (!dBAnsattDocLink->GetRecord(Finished ? fp : view->LineTag(row), &l)) return false;
    docFp = l.DocFp;
  }
  return dbDoc->OpenDocByFp(form_, docFp);
}

void TAnsattProcedureTab::Print(const std::string& PdfFile) {
  const TAnsattRecord& r = Rec();
  const std::string name = TrimText(r.ForNavn.get() + " " + r.EtterNavn.get());
  // The finished list is fetched when its tab is opened, so it may still be empty here and would
  // print as if nothing were done.
  if (ViewDone->LineCount() == 0) LoadDone();
  TPrint* print = TPrint::StartReport(this, name + ": " + Lan("¦Prosedyrer¦Procedures¦Prosedyrer¦¦"),
                                      false, PdfFile);
  if (print == nullptr) return;
  double y = print->PrintHeader();
  y = print->PrintTable(Lan("¦Prosedyrer som skal gjennomgårs¦Procedures to do¦Prosedyrer som "
                            "skal gjennomgås¦¦"),
                        ViewToDo->Lines(), 3, y, 0, false, 0, true, false, false);
  print->PrintTable(Lan("¦Prosedyrer som er gjennomgått¦Procedures done¦Prosedyrer som er "
                        "gjennomgått¦¦"),
                    ViewDone->Lines(), 3, y + 5, 0, false, 0, true, false, false);
  print->FinishDoc();
  // A report written to a file is finished with here and deleted; without a file name the object
  // lives on after FinishDoc.
  if (!PdfFile.empty()) delete print;
}

void TAnsattProcedureTab::ExportList() {
  (Lists->currentIndex() == 1 ? ViewDone : ViewToDo)->ExportToSpreadsheet();
}

#include "moc_AnsattProcedureTab.cpp"
