// The manual grading line: the exit rows' price groups remembered per main
// group and sub group, the two buttons that clear and fetch them, the tick
// that only recalculates, and the two ways the delivery screens open it.

#include "sorting/manual/SorteringManuell.h"

#include <QGridLayout>
#include <QPoint>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "deliveries/MyLevering.h"
#include "deliveries/storeplace/StoreSortBatch.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/sorting/ManualSortView.h"
#include "records/sorting/SorteringCalc.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

constexpr const char* kScreenName = "TSorteringManuell";
constexpr const char* kGroupNotFoundText =
    "¦Finner ikke prisgruppe¦Price group not found¦Finn ikkje prisgruppe¦¦ ";

// The whole part of a date value is its day; the time of day is dropped.
std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }

TMyBitBtn* GroupButton(QWidget* Parent, const char* Name, const std::string& Triple) {
  auto* b = new TMyBitBtn(Parent);
  b->setObjectName(Name);
  b->SetLanCaptions(Triple);
  b->SetLan(CurrentLan);
  return b;
}

// The whole text of a local file; false when it cannot be read.
bool ReadWholeFile(const std::string& Path, std::string& Text) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  Text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes the text beside the file and puts it in the file's place, so that
// a failed write leaves the old file as it was.
bool ReplaceFile(const std::string& Path, const std::string& Text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A folder that could not be made is not reported here; opening the temporary file below then
  // fails and gives false.
  fs::create_directories(fs::path(Path).parent_path(), ec);
  const std::string temp = Path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
    // Flushing inside the block brings a write error out before the old file is touched, and the
    // end of the block closes the stream before the rename.
    if (!out.flush()) return false;
  }
  fs::rename(temp, Path, ec);
  if (ec) fs::remove(temp, ec);
  return !ec;
}

}  // namespace

TSorteringManuell::TSorteringManuell(QWidget* Owner) : TSorteringBaseQueForm(Owner) {
  setObjectName("SorteringManuell");
  // This line reads no machine and follows no queue: its own tick replaces
  // the queue form's.
  disconnect(Timer1, &QTimer::timeout, this, nullptr);
  connect(Timer1, &QTimer::timeout, this, &TSorteringManuell::ManualTick);

  BtnClrGroups = GroupButton(GPrisGruppe, "BtnClrGroups", "¦Fjern klasser¦Remove cl.¦Fjern klasser¦¦");
  BtnGetGroups = GroupButton(GPrisGruppe, "BtnGetGroups", "¦Hent klasser¦Get cl.¦Hent klasser¦¦");
  if (auto* grid = qobject_cast<QGridLayout*>(GPrisGruppe->layout())) {
    // Read once before anything is added, because adding the first button makes the grid grow;
    // both buttons then share the new row below the existing ones.
    const int row = grid->rowCount();
    grid->addWidget(BtnClrGroups, row, 0, 1, 2);
    grid->addWidget(BtnGetGroups, row, 2, 1, 3);
  }
  connect(BtnClrGroups, &QPushButton::clicked, this, [this] { ClearPriceGroups(); });
  connect(BtnGetGroups, &QPushButton::clicked, this, [this] { LoadPriceGroupsFromServer(); });
  for (int i = 1; i <= QueueExitRows; ++i)
    if (TMyEdit* gr = ExitRow(i).EGr)
      connect(gr, &QLineEdit::editingFinished, this, [this, i] { PriceGroupTyped(i); });

  // The queue form started its machine while it was being built, before
  // this line's own steps existed.
  InitMachine();
  EmptyRows();
  AnchorAtCurrentSize(this);
}

// ---------------------------------------------------------------------------
// Machine operations

bool TSorteringManuell::InitMachine() {
  // Makes price group and kg open to typing on each row and locks the average. A row may lack some
  // of its edits, so each pointer is tested.
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = ExitRow(i);
    if (row.EGr) row.EGr->SetEditable(true);
    if (row.EKg) {
      row.EKg->SetDataType(eReal);
      row.EKg->SetEditable(true);
    }
    if (row.ESnitt) row.ESnitt->SetEditable(false);
  }
  return true;
}

// Loading goes by the group fields on the form, while the save in FinishLotHook goes by the groups
// stored in the running sorting.
void TSorteringManuell::LoadExitPriceGroups() { LoadPriceGroupFile(); }

void TSorteringManuell::FinishLotHook() { SavePriceGroupFile(); }

void TSorteringManuell::FinishSortering() {
  // A kg that is not a number would be saved as 0.
  if (!CheckNumberFields(this)) return;
  // The totals as the rows stand now: the kg typed since the last tick
  // count.
  RecalcTotals();
  TSorteringBaseQueForm::FinishSortering();
}

void TSorteringManuell::showEvent(QShowEvent* Event) {
  TSorteringBaseQueForm::showEvent(Event);
  // The line needs no machine: it opens on the batch and its tick runs.
  PageControl1->setCurrentWidget(TabSorteres);
  // Started only when idle, so showing the form again does not begin a running interval anew.
  if (!Timer1->isActive()) Timer1->start();
}

// The timer stands still during the work, so a tick cannot start inside another one, and the next
// interval counts from the end of the recalculation.
void TSorteringManuell::ManualTick() {
  Timer1->stop();
  RecalcTotals();
  UpdateNextLotButton();
  Timer1->start();
}

// ---------------------------------------------------------------------------
// Price groups of the rows

void TSorteringManuell::EmptyRows() {
  // The earlier value is put back rather than false, so a caller that had already turned booking
  // off keeps it off.
  const bool was = ExitBookingOff;
  ExitBookingOff = true;
  for (int i = 1; i <= QueueExitRows; ++i) {
    SetRowGroup(i, 0, "", 0);
    if (TMyEdit* kg = ExitRow(i).EKg) kg->setText(QString::fromStdString(FloatText(2, 0.0)));
  }
  ExitBookingOff = was;
}

// Keeps the copies of a row's group in step: the screen row, the running sorting's exit, the
// edit's text and the shown name that PriceGroupTyped compares with. Rows count from 1, the arrays
// from 0, so row 1 is Utgang[0]. Fp 0 means no group, even when a name is given. The row's kg is
// not touched.
void TSorteringManuell::SetRowGroup(int Row, std::int32_t Fp, const std::string& Name,
                                    std::int32_t Klasse) {
  if (Row < 1 || Row > QueueExitRows) return;
  TQueueExitRow& row = ExitRow(Row);
  row.PrisGruppe = Fp;
  row.Klasse = Klasse;
  auto& u = RunningSorting.Utgang[Row - 1];
  u.PrisGruppe = Fp;
  // The sorting record takes at most 15 characters of the name; the edit and shownNames_ keep it
  // whole.
  u.PrisGruppeNavn.set(Utf8Left(Name, 15));
  u.Klasse = static_cast<std::uint8_t>(Klasse < 0 ? 0 : Klasse);
  if (row.EGr) {
    // Keeps the edit from signalling a text change that comes from the program and not from the
    // operator.
    const QSignalBlocker block(row.EGr);
    row.EGr->setText(QString::fromStdString(Name));
    // Takes away the red mark of an earlier unknown name, so a caller that wants the mark must set
    // it after this call.
    row.EGr->setProperty("classMissing", false);
    row.EGr->setStyleSheet(QString());
  }
  if (Row <= static_cast<int>(shownNames_.size())) shownNames_[Row - 1] = Name;
}

// False means that no list could be had; true with no lines means that the list was read but held
// nothing usable.
bool TSorteringManuell::ReadGroupList(std::vector<TManualPriceGroupLine>& Lines) {
  Lines.clear();
  if (!dBPrisGruppe) return false;
  // The filter is "SA", main group and sub group parted by "|", each group cut to 30 characters; a
  // blank sub group leaves the last part empty.
  const std::string filter = "SA|" + Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
                             Utf8Left(TrimText(FKUnderGruppe->Text()), 30);
  TStrFpList list;
  if (!dBPrisGruppe->RequestList(PrisGruppeView::ListType, ManualSortView::PriceGroups, 1, 0, 0,
                                 0, filter, list, false)) {
    AddLogLine("Price groups could not be read (" + filter + ")");
    return false;
  }
  for (std::int32_t r = 0; r < list.Count(); ++r) {
    TManualPriceGroupLine l;
    l.Fp = list.GetFp(r);
    if (l.Fp <= 0) continue;
    l.Name = TrimText(list.SubString(r, 0));
    l.Klasse = list.GetInt(r, 1);
    // Columns count from 0 here, so index 3 is the fourth column, which ManualRowGroups tests.
    l.Fourth = list.GetFloat(r, 3);
    Lines.push_back(std::move(l));
  }
  return true;
}

// Fills the rows from the top with what ManualRowGroups lets through. The rows are emptied first,
// kg included, so a blank main group or a failed read leaves them empty. A blank sub group is
// accepted here, unlike in LoadPriceGroupFile.
void TSorteringManuell::LoadPriceGroupsFromServer() {
  EmptyRows();
  if (TrimText(FKHovedGruppe->Text()).empty()) return;
  std::vector<TManualPriceGroupLine> lines;
  if (!ReadGroupList(lines)) return;
  const std::vector<TManualPriceGroupLine> rows = ManualRowGroups(std::move(lines));
  for (std::size_t j = 0; j < rows.size(); ++j)
    SetRowGroup(static_cast<int>(j) + 1, rows[j].Fp, rows[j].Name, rows[j].Klasse);
}

// Puts the remembered groups back on their own rows, gaps included. Needs both groups; with no
// usable file it falls back on the server's order.
void TSorteringManuell::LoadPriceGroupFile() {
  EmptyRows();
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string sub = TrimText(FKUnderGruppe->Text());
  if (main.empty() || sub.empty()) return;
  const std::string file = ManualPriceGroupFileName(main, sub);
  std::string text;
  // A saved text has two characters or more per row, so one character or less counts as no file. A
  // file of only zeros does count: rows finished without groups come back empty instead of being
  // filled from the server.
  if (file.empty() || !ReadWholeFile(LocalPath(file), text) || text.size() <= 1) {
    LoadPriceGroupsFromServer();
    return;
  }
  std::vector<TManualPriceGroupLine> lines;
  // The file holds record numbers only, so name and class come from the current list. The fourth
  // column is not tested on this path, so a remembered group may return that ManualRowGroups would
  // leave out.
  if (!ReadGroupList(lines)) return;
  const TManualPriceGroupRows rows = ParseManualPriceGroupFile(text);
  for (int j = 0; j < ManualSortRows; ++j) {
    if (rows[j] <= 0) continue;
    // A group no longer in the list leaves its row empty.
    for (const TManualPriceGroupLine& l : lines)
      if (l.Fp == rows[j]) {
        SetRowGroup(j + 1, l.Fp, l.Name, l.Klasse);
        break;
      }
  }
}

void TSorteringManuell::SavePriceGroupFile() {
  TManualPriceGroupRows rows{};
  // Taken from the running sorting, where SetRowGroup stored the numbers; a row with an unknown
  // typed name is therefore remembered as 0.
  for (int i = 0; i < ManualSortRows; ++i) rows[i] = RunningSorting.Utgang[i].PrisGruppe;
  const std::string file = ManualPriceGroupFileName(RunningSorting.Hovedgruppe.get(),
                                                    RunningSorting.Undergruppe.get());
  if (file.empty()) {
    AddLogLine("Price groups not remembered: no file name for the groups \"" +
               RunningSorting.Hovedgruppe.get() + "\" and \"" + RunningSorting.Undergruppe.get() +
               "\"");
    return;
  }
  if (!ReplaceFile(LocalPath(file), ManualPriceGroupFileText(rows)))
    AddLogLine("Price groups not remembered: " + file + " could not be written");
}

// Empties the rows and their kg on the screen and in the running sorting's groups; the remembered
// file changes first when FinishLotHook saves.
void TSorteringManuell::ClearPriceGroups() { EmptyRows(); }

// Looks the typed name up within the main group and books the group it finds. Empty text clears
// the row's group but leaves its kg.
void TSorteringManuell::PriceGroupTyped(int Row) {
  if (Row < 1 || Row > QueueExitRows) return;
  TQueueExitRow& row = ExitRow(Row);
  if (!row.EGr) return;
  const std::string typed = TrimText(row.EGr->text().toStdString());
  // The edit reports finished editing on Enter and again when it loses focus, also without a
  // change. Comparing with the shown name stops a second lookup and a second message for the same
  // text.
  if (typed == shownNames_[Row - 1]) return;
  if (typed.empty()) {
    SetRowGroup(Row, 0, "", 0);
    return;
  }
  auto pg = std::make_unique<TPrisGruppeRecord>();
  std::memset(static_cast<void*>(pg.get()), 0, sizeof *pg);
  const std::string main = TrimText(FKHovedGruppe->Text());
  if (dBPrisGruppe && !main.empty() && dBPrisGruppe->FindPriceGroupByName(main, typed, pg.get())) {
    SetRowGroup(Row, pg->Header.RecNo, TrimText(pg->Navn.get()), pg->Klasse);
    return;
  }
  // Not a group of the main group: the row keeps the typed name in red and
  // no price group, and the operator is told.
  SetRowGroup(Row, 0, typed, 0);
  row.EGr->setProperty("classMissing", true);
  row.EGr->setStyleSheet("color: red;");
  UiBridge().MessageDlg(LanText(kGroupNotFoundText) + typed, TMsgDlgType::Warning, mbOK);
}

// ---------------------------------------------------------------------------
// Opening with deliveries

void TSorteringManuell::TellIfSorted(const TLeveringRecord& Delivery) {
  if (!dBSortering || Delivery.LeveringNr <= 0) return;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Now(), year, month, day);
  std::int32_t i1 = 0, date = 0, i3 = 0;
  if (dBSortering->IsDeliverySorted(Delivery.LeveringNr, DayOf(EncodeDateValue(year, 1, 1)),
                                    DayOf(Now()), i1, date, i3))
    UiBridge().MessageDlg(LanText("¦Levering¦Delivery¦¦ ") + std::to_string(Delivery.LeveringNr) +
                              " " + LanText("¦allerede pakket¦already packed¦allerede pakka¦¦ ") +
                              DateToDMYText(date, "."),
                          TMsgDlgType::Information, mbOK);
}

bool TSorteringManuell::AddToBatch(const TLeveringRecord& Delivery) {
  TellIfSorted(Delivery);
  // A record number in the first entry means that a batch is already running, so the delivery just
  // joins it and the member is not read again.
  if (RunningSorting.Levering[0].LeveringFp > 0) return AddDeliveryToBatch(Delivery);
  // The first delivery starts the batch with its member.
  auto member = std::make_unique<TMedlemRecord>();
  std::memset(static_cast<void*>(member.get()), 0, sizeof *member);
  if (!dBMedlem || !dBMedlem->GetMedlemByNr(Delivery.MedlemNr, false, member.get())) {
    // Cleared again because the failed read may have left part of a record; the batch still
    // starts, with a blank member.
    std::memset(static_cast<void*>(member.get()), 0, sizeof *member);
    AddLogLine("Member " + std::to_string(Delivery.MedlemNr) + " of delivery " +
               std::to_string(Delivery.LeveringNr) + " could not be read");
  }
  // Leftover entries are reset before the first delivery goes in, since the totals and the count
  // are taken from this array.
  for (auto& e : RunningSorting.Levering) e = TSorteringLevering{};
  // A refused delivery returns before StartNewSorting, so no lot is marked as running without a
  // delivery.
  if (!AddDeliveryToBatch(Delivery)) return false;
  StartNewSorting(Delivery, *member);
  LotRunning = true;
  return true;
}

// A delivery that cannot be read is logged and skipped, while one the batch refuses ends the loop,
// leaving out those after it. Returns the number of deliveries in the batch, where 0 tells the
// caller that there is nothing to sort.
int TSorteringManuell::AddDeliveries(const std::vector<std::int32_t>& DeliveryFps) {
  for (std::int32_t fp : DeliveryFps) {
    auto delivery = std::make_unique<TLeveringRecord>();
    std::memset(static_cast<void*>(delivery.get()), 0, sizeof *delivery);
    if (!dBLevering || !dBLevering->GetRecord(fp, delivery.get())) {
      AddLogLine("Levering ikkje funnen i fp " + std::to_string(fp));
      continue;
    }
    if (!AddToBatch(*delivery)) break;
  }
  RecalcTotals();
  UpdateNextLotButton();
  return SorteringLevCount(RunningSorting);
}

int TSorteringManuell::TakeStoreBatch(const TStoreSortBatch& Batch) {
  for (const TStoreSortEntry& e : Batch.Entries) {
    if (!AddToBatch(e.Delivery)) break;
    // The entry takes the crates standing at the delivery's position.
    for (auto& entry : RunningSorting.Levering)
      if (entry.LeveringFp == e.Delivery.Header.RecNo)
        entry.Kassar = static_cast<std::int32_t>(std::trunc(e.Crates));
  }
  const int count = SorteringLevCount(RunningSorting);
  // Leaves before the weighed-in fields are filled; the caller then deletes the form.
  if (count <= 0) return 0;
  const std::int32_t crates = static_cast<std::int32_t>(std::lround(Batch.Crates));
  // A negative total would turn into a large number in the unsigned field, so it is held at 0.
  RunningSorting.KassarInnveid = static_cast<std::uint16_t>(std::max(0, crates));
  RunningSorting.KgInnveid = Batch.Kg;
  EKgInnveid->setText(QString::fromStdString(FloatText(1, Batch.Kg)));
  EKassar->SetInt(crates);
  Memo1->SetText(Batch.Text);
  Memo2->SetText(Batch.Text);
  // Comes after the weighed-in kg and crates are stored, so the totals are worked out with them in
  // place.
  RecalcTotals();
  UpdateNextLotButton();
  return count;
}

// ---------------------------------------------------------------------------
// Registration

void RegisterSortingManual() {
  // The delivery overview's "Sorter": the chosen deliveries' record numbers
  // in the text.
  RegisterScreen(kScreenName, [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    auto* form = new TSorteringManuell(Owner);
    // The form is handed back only with at least one delivery in its batch; otherwise it is
    // deleted before it was shown, and null is returned.
    if (form->AddDeliveries(ManualSortDeliveryFps(Args.Text)) > 0) return form;
    delete form;
    return nullptr;
  });
  // The store list's "Sorter": its batch of deliveries at their positions.
  StoreSortManual().Set([](QWidget* Owner, const TStoreSortBatch& Batch) {
    auto* form = new TSorteringManuell(Owner);
    if (form->TakeStoreBatch(Batch) <= 0) {
      delete form;
      return false;
    }
    // Set 60 pixels right of and below the owner's window, so that window stays partly visible;
    // without an owner the position is left alone. This path shows the form itself, while the one
    // above returns it.
    if (Owner) form->move(Owner->window()->pos() + QPoint(60, 60));
    form->show();
    return true;
  });
}

#include "moc_SorteringManuell.cpp"
