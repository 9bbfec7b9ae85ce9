// The exit rows of the grading queue form: the 26 rows with their price
// groups, kg, shares, mean fruit weights and outputs; the classes a machine
// puts on them; the exit map files below "SORTCONFIG\"; the bookings of the
// outputs while a batch runs (items into stock, kg into silos and
// intermediate stores) and what happens to them when the batch ends.

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "deliveries/MySilo.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "sorting/queue/ExitCalc.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

// Keeps the exit row widgets, the batch record RunningSorting and the stock and silo bookings in
// step. Rule functions work on TExitRowState copies made by ExitStateOf, and the methods here copy
// the results back field by field. A changed kg runs ExitKgChanged, which works out a count; the
// changed count text runs ExitCountChanged, which books through BookExitOutput. ExitBookingOff
// silences this chain while code fills in fields, and TrackOutputs decides whether outputs are
// followed at all. CreateExitRows makes the widgets and connects the chain, so it has to run
// first.
bool ValidExitRow(int Row) { return Row >= 1 && Row <= QueueExitRows; }

// The output kind chosen on a row.
TExitOutputKind ExitKindOf(const TQueueExitRow& r) {
  // The index follows the order in which CreateExitRows fills the combo. A missing combo, or one
  // with nothing chosen (index -1), counts as an item.
  const int i = r.CProdType ? r.CProdType->currentIndex() : 0;
  return i == 1 ? TExitOutputKind::Silo
                : i == 2 ? TExitOutputKind::IntermediateStore : TExitOutputKind::Item;
}

double ExitCountOf(const TQueueExitRow& r) {
  double v = 0;
  // Blank or unreadable text gives 0. A caller that must tell a blank field from a zero has to
  // look at the text itself, as ExitKgChanged does.
  if (!r.EAnt || !ParseFloatText(r.EAnt->text().toStdString(), v)) return 0;
  return v;
}

// Calls Action when the watched field is double-clicked (price-group
// fields) or gets the focus (output combos).
class TExitFieldFilter : public QObject {
 public:
  TExitFieldFilter(QObject* Parent, QEvent::Type Type, std::function<void()> Action)
      : QObject(Parent), type_(Type), action_(std::move(Action)) {}
  // The action runs before the widget handles the event, and the event is then passed on, so
  // normal focus and click handling still take place.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == type_) action_();
    return QObject::eventFilter(Watched, Event);
  }

 private:
  QEvent::Type type_;
  std::function<void()> action_;
};

// A changed text fires textChanged and with it ExitCountChanged. Callers that must not cause a
// booking set ExitBookingOff around this.
void SetExitCountText(TQueueExitRow& r, const std::string& Text) {
  if (r.EAnt) r.EAnt->setText(QString::fromStdString(Text));
}

std::string ExitOutputText(const TQueueExitRow& r) {
  return r.CGruppe ? r.CGruppe->currentText().toStdString() : std::string();
}

void SetExitOutputText(TQueueExitRow& r, const std::string& Text) {
  if (!r.CGruppe) return;
  // Replaces the whole list with at most one entry, so a name can be shown without loading all the
  // others. EnterExitOutput takes a list this short as the sign that the names have to be fetched.
  r.CGruppe->clear();
  if (!Text.empty()) r.CGruppe->addItem(QString::fromStdString(Text));
  r.CGruppe->setCurrentText(QString::fromStdString(Text));
}

void ShowExitPriceGroupText(TQueueExitRow& r, const std::string& Text, bool Missing) {
  if (!r.EGr) return;
  r.EGr->setText(QString::fromStdString(Text));
  QPalette p = r.EGr->palette();
  p.setColor(QPalette::Text, Missing ? Qt::red : Qt::black);
  r.EGr->setPalette(p);
  // The mark is kept as a property so that ExitStateOf can read it back without judging by the
  // colour.
  r.EGr->setProperty("classMissing", Missing);
}

// The state of a row as the rules see it, and back.
TExitRowState ExitStateOf(const TQueueExitRow& r) {
  // A detached copy: a rule may change it freely, and nothing reaches the row until the caller
  // copies it back. Missing widgets read as empty text or 0.
  TExitRowState s;
  s.MachineExit = r.MachineExit;
  s.PrisGruppe = r.PrisGruppe;
  s.Klasse = r.Klasse;
  s.PriceGroupText = r.EGr ? r.EGr->text().toStdString() : std::string();
  s.PriceGroupMissing = r.EGr && r.EGr->property("classMissing").toBool();
  s.Kg = r.EKg ? r.EKg->GetFloat() : 0;
  s.MeanWeight = r.MeanWeight;
  s.Outlet = r.EOutlet ? r.EOutlet->GetInt() : 0;
  s.MachineValue1 = r.MachineValue1;
  s.MachineValue2 = r.MachineValue2;
  s.ClassSeen = r.ClassSeen;
  s.Fixed = r.Fixed;
  s.Kind = ExitKindOf(r);
  s.OutputName = ExitOutputText(r);
  s.Count = ExitCountOf(r);
  s.OutputFp = r.OutputFp;
  s.KgPrEnhet = r.KgPrEnhet;
  s.BookingFp = r.BookingFp;
  s.BookedCount = r.BookedCount;
  s.SiloKgBooked = r.SiloKgBooked;
  s.EarlierSiloKg = r.EarlierSiloKg;
  s.MachineTotalKg = r.MachineTotalKg;
  s.StartOffsetKg = r.StartOffsetKg;
  s.RemoveAtFinish = r.RemoveAtFinish;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// The rows

void TSorteringBaseQueForm::CreateExitRows() {
  if (Exits[0].EKg) return;  // bound already
  if (!GPrisGruppe) {
    GPrisGruppe = new TMyGroup(TabSorteres ? TabSorteres : this);
    GPrisGruppe->setObjectName("GPrisGruppe");
  }
  if (!GFerdigVare) {
    GFerdigVare = new TMyGroup(TabSorteres ? TabSorteres : this);
    GFerdigVare->setObjectName("GFerdigVare");
  }
  GFerdigVare->SetLanCaptions("¦Ferdigvare¦Finished goods¦¦");
  auto* grid = new QGridLayout(GPrisGruppe);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(1);
  auto* outGrid = new QGridLayout(GFerdigVare);
  outGrid->setContentsMargins(4, 4, 4, 4);
  outGrid->setSpacing(1);
  // The order item, silo, intermediate store has to match ExitKindOf, and also the values of
  // TExitOutputKind, which LoadExitMap casts to an index.
  const QStringList kinds = {QString::fromStdString(LanText("¦V¦I")), "S",
                             QString::fromStdString(LanText("¦M¦T"))};
  // The kind a row starts with: a silo where grading goes into silos, else
  // an intermediate store where it goes there, else an item.
  const TGradingSystemSettings sys = GradingSystemSettings()();
  const int startKind = sys.SortToSilo ? 1 : sys.SortToIntermediate ? 2 : 0;
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    row.EGr = new TMyEdit(GPrisGruppe);
    row.EGr->setObjectName(QString("EGr%1").arg(i));
    row.EGr->SetTag(1015);
    // On the machine rows the text is set by SetExitClass, so only the rows after them can be
    // typed in.
    row.EGr->SetEditable(i > QueueMachineRows);
    row.EGr->setMinimumWidth(90);
    row.EOutlet = new TMyEdit(GPrisGruppe);
    row.EOutlet->setObjectName(QString("EOutLet%1").arg(i));
    row.EOutlet->SetTag(i);
    row.EOutlet->SetEditable(false);
    row.EOutlet->setMaximumWidth(28);
    row.EKg = new TMyEdit(GPrisGruppe);
    row.EKg->setObjectName(QString("EKg%1").arg(i));
    row.EKg->SetTag(i);
    row.EKg->SetEditable(false);
    row.EKg->setMaximumWidth(70);
    // Only machine rows have a mean weight field, so ESnitt is null on the others and must be
    // tested before use.
    if (i <= QueueMachineRows) {
      row.ESnitt = new TMyEdit(GPrisGruppe);
      row.ESnitt->setObjectName(QString("ESnitt%1").arg(i));
      row.ESnitt->SetTag(1017);
      row.ESnitt->setMaximumWidth(44);
    }
    row.Pro = new TMyLabel(GPrisGruppe);
    row.Pro->setObjectName(QString("Pro%1").arg(i));
    row.Pro->SetTag(i);
    row.Pro->setMinimumWidth(40);
    // Two blocks of 13 rows, five columns each: exit 1 is at row 0, column 0, exit 14 at row 0,
    // column 5, and exit 26 at row 12, column 5. The output grid below does the same with three
    // columns.
    const int r = (i - 1) % 13, c = (i - 1) / 13 * 5;
    grid->addWidget(row.EGr, r, c);
    grid->addWidget(row.EOutlet, r, c + 1);
    grid->addWidget(row.EKg, r, c + 2);
    if (row.ESnitt) grid->addWidget(row.ESnitt, r, c + 3);
    grid->addWidget(row.Pro, r, c + 4);

    row.CProdType = new QComboBox(GFerdigVare);
    row.CProdType->setObjectName(QString("CProdType%1").arg(i));
    SetTagOf(row.CProdType, i);
    row.CProdType->addItems(kinds);
    row.CProdType->setCurrentIndex(startKind);
    row.CProdType->setMaximumWidth(44);
    row.CGruppe = new QComboBox(GFerdigVare);
    row.CGruppe->setObjectName(QString("CGruppe%1").arg(i));
    SetTagOf(row.CGruppe, i);
    row.CGruppe->setMinimumWidth(110);
    row.EAnt = new TMyEdit(GFerdigVare);
    row.EAnt->setObjectName(QString("EAnt%1").arg(i));
    row.EAnt->SetTag(i);
    row.EAnt->setMaximumWidth(60);
    const int orow = (i - 1) % 13, ocol = (i - 1) / 13 * 3;
    outGrid->addWidget(row.CProdType, orow, ocol);
    outGrid->addWidget(row.CGruppe, orow, ocol + 1);
    outGrid->addWidget(row.EAnt, orow, ocol + 2);

    // Focus tells typing from code: a change while the field has the focus is taken as made by the
    // user.
    connect(row.EKg, &QLineEdit::textChanged, this,
            [this, i] { ExitKgChanged(i, Exits[i - 1].EKg->hasFocus()); });
    connect(row.EAnt, &QLineEdit::textChanged, this,
            [this, i] { ExitCountChanged(i, Exits[i - 1].EAnt->hasFocus()); });
    // activated comes only from a choice by the user. Setting the index from code therefore does
    // not run ExitKindChanged, which would wipe the output.
    connect(row.CProdType, qOverload<int>(&QComboBox::activated), this,
            [this, i] { ExitKindChanged(i); });
    connect(row.CGruppe, qOverload<int>(&QComboBox::activated), this, [this, i] {
      // Items are not picked from this list but through the search in EnterExitOutput, so only
      // stores go on to ChooseExitSilo.
      if (ExitKindOf(Exits[i - 1]) != TExitOutputKind::Item)
        ChooseExitSilo(i, Exits[i - 1].CGruppe->currentText().toStdString());
    });
    row.EGr->installEventFilter(
        new TExitFieldFilter(row.EGr, QEvent::MouseButtonDblClick, [this, i] { ChooseExitPriceGroup(i); }));
    row.CGruppe->installEventFilter(
        new TExitFieldFilter(row.CGruppe, QEvent::FocusIn, [this, i] { EnterExitOutput(i); }));
  }
  if (!BtnRemoveVarer) {
    BtnRemoveVarer = new TMyBitBtn(GFerdigVare);
    BtnRemoveVarer->setObjectName("BtnRemoveVarer");
    BtnRemoveVarer->SetLanCaptions("¦Fjern alle varer¦Remove all items¦Fjern alle varer¦¦");
    BtnRemoveVarer->SetLanHints("¦Fjerner alle ferdigvarer¦Removes all finished goods¦¦");
    outGrid->addWidget(BtnRemoveVarer, 13, 0, 1, 9);
    connect(BtnRemoveVarer, &QPushButton::clicked, this, [this] { BtnRemoveVarerClick(); });
  }
}

void TSorteringBaseQueForm::ClearExits() {
  TExitRows rows;
  // The rule sees all the rows at once and clears the batch record as well; the loop below brings
  // the widgets into line with the result.
  for (int i = 1; i <= QueueExitRows; ++i) rows[i - 1] = ExitStateOf(Exits[i - 1]);
  ClearExitRows(rows, RunningSorting);
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    const TExitRowState& s = rows[i - 1];
    row.ClassSeen = false;
    // A fixed row belongs to its scales and keeps its group and kg. Its class mark has already
    // been taken off, since the line above comes before this test.
    if (i > QueueMachineRows && row.Fixed) continue;
    row.MachineExit = s.MachineExit;
    row.PrisGruppe = s.PrisGruppe;
    row.Klasse = s.Klasse;
    // The rows after the machine rows keep the text of their price group; only their kg, outlet
    // and share fields are emptied.
    if (i <= QueueMachineRows) {
      ShowExitPriceGroupText(row, "", false);
      row.MeanWeight = 0;
      if (row.ESnitt) row.ESnitt->clear();
    }
    if (row.EKg) row.EKg->clear();
    if (row.EOutlet) row.EOutlet->clear();
    if (row.Pro) row.Pro->clear();
  }
}

void TSorteringBaseQueForm::ClearExitMarks() {
  // Takes off the marks alone and leaves kg and groups standing, then has the totals worked out
  // again.
  for (auto& row : Exits) row.ClassSeen = false;
  RecalcTotals();
}

std::string TSorteringBaseQueForm::ExitMainGroup() const {
  // The choice on the form goes first; the group stored in the batch is used when the field is
  // missing or empty. ExitSubGroup works the same way.
  if (FKHovedGruppe && !FKHovedGruppe->Text().empty()) return FKHovedGruppe->Text();
  return RunningSorting.Hovedgruppe.get();
}

std::string TSorteringBaseQueForm::ExitSubGroup() const {
  if (FKUnderGruppe && !FKUnderGruppe->Text().empty()) return FKUnderGruppe->Text();
  return RunningSorting.Undergruppe.get();
}

void TSorteringBaseQueForm::SetExitClass(int Row, const std::string& ClassName,
                                         std::int32_t Outlet, std::int32_t Value1,
                                         std::int32_t Value2) {
  if (!ValidExitRow(Row)) return;
  TQueueExitRow& row = Exits[Row - 1];
  const std::string main = ExitMainGroup();
  std::optional<TPriceGroupMatch> match;
  TPrisGruppeRecord pg;
  std::memset(&pg, 0, sizeof pg);
  // If no price group of that name exists in the main group, match stays empty. ApplyExitClass
  // learns from this that the class is unknown.
  if (dBPrisGruppe && dBPrisGruppe->FindPriceGroupByName(main, ClassName, &pg))
    match = TPriceGroupMatch{pg.Header.RecNo, pg.Navn.get(), pg.Klasse, pg.Gram};
  TExitRows rows;
  // Only this one row is filled in and the others hold default values, so no result may be read
  // from any other row.
  rows[Row - 1] = ExitStateOf(row);
  const std::string log = ApplyExitClass(rows, RunningSorting, Row, ClassName, main, Outlet,
                                         Value1, Value2, match);
  const TExitRowState& s = rows[Row - 1];
  ShowExitPriceGroupText(row, s.PriceGroupText, s.PriceGroupMissing);
  row.PrisGruppe = s.PrisGruppe;
  row.Klasse = s.Klasse;
  row.MachineExit = s.MachineExit;
  row.MachineValue1 = s.MachineValue1;
  row.MachineValue2 = s.MachineValue2;
  // The mean weight is taken over on machine rows only, as the others have no field for it.
  if (Row <= QueueMachineRows) {
    row.MeanWeight = s.MeanWeight;
    if (row.ESnitt) row.ESnitt->SetFloat(s.MeanWeight);
  }
  if (row.Pro) row.Pro->setText("0.0%");
  if (row.EOutlet) {
    // An outlet of 0 or less is shown as blank, not as a number.
    if (Outlet > 0)
      row.EOutlet->SetInt(Outlet);
    else
      row.EOutlet->clear();
  }
  if (cShowClassAndResult && cShowClassAndResult->isChecked()) AddLogLine(log);
}

void TSorteringBaseQueForm::ChooseExitPriceGroup(int Row) {
  if (!ValidExitRow(Row) || !dBPrisGruppe) return;
  TQueueExitRow& row = Exits[Row - 1];
  TPrisGruppeRecord pg;
  std::memset(&pg, 0, sizeof pg);
  // Cancelling the choice returns here, before the row or the batch has been changed.
  if (!dBPrisGruppe->SelectPriceGroupBySubGroup(this, ExitMainGroup(), ExitSubGroup(),
                                                row.PrisGruppe, &pg))
    return;
  TExitRows rows;
  rows[Row - 1] = ExitStateOf(row);
  ApplyChosenPriceGroup(rows, RunningSorting, Row,
                        TPriceGroupMatch{pg.Header.RecNo, pg.Navn.get(), pg.Klasse, pg.Gram});
  row.PrisGruppe = rows[Row - 1].PrisGruppe;
  row.Klasse = rows[Row - 1].Klasse;
  // A group picked by hand takes the row out of the fixed ones, so ClearExits empties it like the
  // rest, and its kg can be typed.
  row.Fixed = false;
  ShowExitPriceGroupText(row, pg.Navn.get(), false);
  if (row.EKg) row.EKg->SetEditable(true);
}

// ---------------------------------------------------------------------------
// Exit map files

void TSorteringBaseQueForm::LoadExitMap() {
  // The file depends on both main group and sub group. With no name or no such file the rows stay
  // as they are.
  const std::string file = ExitMapFileName(ExitMainGroup(), ExitSubGroup());
  if (file.empty() || !std::filesystem::exists(LocalPath(file))) return;
  TIniFile ini(file);
  const TExitMap map = ReadExitMap(ini);
  TExitRows rows;
  for (int i = 1; i <= QueueExitRows; ++i) rows[i - 1] = ExitStateOf(Exits[i - 1]);
  ApplyExitMap(map, rows, RunningSorting, [](std::int32_t Fp) -> std::optional<TMapItem> {
    TVareRecord v;
    std::memset(&v, 0, sizeof v);
    // An item that can no longer be read gives no value, which leaves it to ApplyExitMap to handle
    // the gap.
    if (!dBVare || !dBVare->GetRecord(Fp, &v)) return std::nullopt;
    return TMapItem{v.Navn.get(), v.KgPrEnhet};
  });
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    const TExitRowState& s = rows[i - 1];
    const TExitMapRow& m = map[i - 1];
    // The saved price group is put back only on the rows after the machine rows; the machine rows
    // get theirs from the classes the machine sends.
    if (i > QueueMachineRows && m.PrisGrfp > 0) {
      row.PrisGruppe = s.PrisGruppe;
      row.Klasse = s.Klasse;
      ShowExitPriceGroupText(row, s.PriceGroupText, false);
      if (row.EKg) row.EKg->SetEditable(true);
    }
    // No kind in the map means that no output was saved for the row, so its present output is
    // kept.
    if (m.GruppeType.empty()) continue;
    if (row.CProdType) row.CProdType->setCurrentIndex(static_cast<int>(s.Kind));
    row.KgPrEnhet = s.KgPrEnhet;
    // The name and count are replaced only when the output really changes. Loading the same map
    // again leaves the counts alone.
    if (s.OutputFp != row.OutputFp) {
      row.OutputFp = s.OutputFp;
      SetExitOutputText(row, s.OutputName);
      SetExitCountText(row, "");
    }
  }
}

void TSorteringBaseQueForm::SaveExitMap() {
  const std::string file = ExitMapFileName(ExitMainGroup(), ExitSubGroup());
  if (file.empty()) return;
  TExitRows rows;
  // The map is taken from the rows as they are on screen now, under the groups chosen at this
  // moment.
  for (int i = 1; i <= QueueExitRows; ++i) rows[i - 1] = ExitStateOf(Exits[i - 1]);
  TIniFile ini(file);
  WriteExitMap(rows, ini);
  if (!ini.SaveToFile(file)) AddLogLine("SaveExitMap: " + file + " could not be written");
}

// ---------------------------------------------------------------------------
// Outputs

void TSorteringBaseQueForm::ExitKindChanged(int Row) {
  if (!ValidExitRow(Row)) return;
  TQueueExitRow& row = Exits[Row - 1];
  SetExitOutputText(row, "");
  // The record number of an item means nothing among the silos, and the other way round, so a
  // change of kind has to drop the old output.
  row.OutputFp = 0;
  // ExitKgChanged and BookExitOutput pass over a row whose KgPrEnhet is not above 0, so the value
  // has to stay positive even with no output chosen.
  row.KgPrEnhet = 1.0;
  const TExitOutputKind kind = ExitKindOf(row);
  if (kind == TExitOutputKind::Item || !dBSilo || !row.CGruppe) return;
  const std::string names = dBSilo->GetSiloNames(kind == TExitOutputKind::Silo,
                                                 kind == TExitOutputKind::IntermediateStore);
  for (const std::string& n : SplitTextLines(names))
    if (!n.empty()) row.CGruppe->addItem(QString::fromStdString(n));
  // Adding the first entry to an empty combo selects it. Without this the first silo would look
  // chosen although OutputFp is still 0.
  row.CGruppe->setCurrentIndex(-1);
}

void TSorteringBaseQueForm::EnterExitOutput(int Row) {
  if (!ValidExitRow(Row)) return;
  TQueueExitRow& row = Exits[Row - 1];
  const TExitOutputKind kind = ExitKindOf(row);
  // Silo kg are checked and booked against a delivery, so one has to be loaded before a silo can
  // be picked.
  if (kind == TExitOutputKind::Silo && CurrentDelivery.Header.RecNo <= 0) {
    LanMessageDlg(this,
                  "¦Kan ikke velge silo før levering er klar til sortering¦Cannot select silo "
                  "before delivery is ready to be sorted¦Kan ikkje velgja silo før levering er "
                  "klar til sortering¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (kind != TExitOutputKind::Item) {
    // One entry or none means that the list holds at most the present output, as SetExitOutputText
    // leaves it. A full list is not fetched again at each focus.
    if (row.CGruppe && row.CGruppe->count() <= 1 && dBSilo) {
      const std::string current = ExitOutputText(row);
      row.CGruppe->clear();
      for (const std::string& n : SplitTextLines(dBSilo->GetSiloNames(
               kind == TExitOutputKind::Silo, kind == TExitOutputKind::IntermediateStore)))
        if (!n.empty()) row.CGruppe->addItem(QString::fromStdString(n));
      row.CGruppe->setCurrentText(QString::fromStdString(current));
      ExitBookingOff = true;
      SetExitCountText(row, "0");
      ExitBookingOff = false;
      // The count restarts at 0, so the kg already booked move to the earlier ones: 30 earlier and
      // 120 booked become 150 and 0. If 120 stayed, the next count would be measured against it.
      row.EarlierSiloKg += row.SiloKgBooked;
      row.SiloKgBooked = 0;
    }
    return;
  }
  // The item search of the batch's main group; cancel keeps the output.
  const std::int32_t fp = SearchVareOfMainGroup(this, ExitMainGroup());
  if (fp > 0) SetExitItem(Row, fp);
  if (row.EAnt) row.EAnt->setFocus();
}

void TSorteringBaseQueForm::SetExitItem(int Row, std::int32_t VareFp) {
  if (!ValidExitRow(Row)) return;
  TQueueExitRow& row = Exits[Row - 1];
  TVareRecord v;
  std::memset(&v, 0, sizeof v);
  // A number of 0 or less, or an item that cannot be read, empties the output. Callers can use
  // that to remove an item.
  if (VareFp > 0 && dBVare && dBVare->GetRecord(VareFp, &v)) {
    SetExitOutputText(row, v.Navn.get());
    row.OutputFp = VareFp;
    row.KgPrEnhet = v.KgPrEnhet;
  } else {
    SetExitOutputText(row, "");
    row.OutputFp = 0;
    row.KgPrEnhet = 1.0;
  }
  // Emptying the count here is no change in production, so the booking chain is held off.
  ExitBookingOff = true;
  SetExitCountText(row, "");
  ExitBookingOff = false;
}

bool TSorteringBaseQueForm::ChooseExitSilo(int Row, const std::string& SiloName) {
  if (!ValidExitRow(Row) || !dBSilo) return false;
  TQueueExitRow& row = Exits[Row - 1];
  const TExitOutputKind kind = ExitKindOf(row);
  if (kind == TExitOutputKind::Item) return false;
  const std::int32_t silo = dBSilo->FindByName(SiloName);
  // A refused choice leaves the row without an output, so the name on screen cannot differ from
  // OutputFp.
  auto undo = [&] {
    SetExitOutputText(row, "");
    row.OutputFp = 0;
  };
  if (silo <= 0) {
    undo();
    return false;
  }
  if (kind == TExitOutputKind::Silo) {
    bool noWarning = true;
    std::string message;
    // Two outcomes are kept apart: a false return refuses the silo and shows the message as an
    // error, while noWarning turned false accepts it and shows the message as a warning.
    if (!dBSilo->CheckFill(silo, RunningSorting.Levering[0].LeveringFp, noWarning, message)) {
      undo();
      LanMessageDlg(this, message, TMsgDlgType::Error, mbOK);
      return false;
    }
    if (!noWarning)
      LanMessageDlg(this,
                    LanText("¦Du sender¦You are sending¦¦ ") + ExitSubGroup() +
                        LanText(" ¦til silo som inneholder¦to a silo containing¦til silo som "
                                "inneheld¦¦ ") +
                        message,
                    TMsgDlgType::Warning, mbOK);
  }
  ExitBookingOff = true;
  SetExitOutputText(row, SiloName);
  row.OutputFp = silo;
  row.KgPrEnhet = 1.0;
  SetExitCountText(row, "0");
  // Same carry-over as in EnterExitOutput: what was booked so far becomes earlier kg, and the new
  // silo starts from 0.
  row.EarlierSiloKg += row.SiloKgBooked;
  row.SiloKgBooked = 0;
  TSiloRecord s;
  std::memset(&s, 0, sizeof s);
  // The silo's own record decides whether RemoveExitsAtFinish takes the kg off this row. If the
  // record cannot be read, the kg stay.
  row.RemoveAtFinish = dBSilo->GetRecord(silo, &s) && s.IkkeBeholdSortering != 0;
  ExitBookingOff = false;
  return true;
}

void TSorteringBaseQueForm::ExitKgChanged(int Row, bool Typed) {
  if (!ValidExitRow(Row) || !TrackOutputs || ExitBookingOff || !isVisible()) return;
  TQueueExitRow& row = Exits[Row - 1];
  if (!(row.KgPrEnhet > 0)) return;
  // Only typed kg are stored here. Code that sets the field has to update the batch itself, as
  // ReadScalesAndInputs does.
  if (Typed && row.EKg) RunningSorting.Utgang[Row - 1].Kg = static_cast<float>(row.EKg->GetFloat());
  // While the user types a count, the kg follow from the count. Working the count out again from
  // those kg would change the text under the cursor.
  if (row.EAnt && row.EAnt->hasFocus()) return;
  const TExitRowState s = ExitStateOf(row);
  const double count = CountFromExitKg(s);
  // An unchanged count is not written again, with one exception: a blank field reads as 0, so a
  // computed 0 is still written to make the zero visible.
  if (count == s.Count && !(row.EAnt && row.EAnt->text().isEmpty() && count == 0)) return;
  // Items are shown as whole numbers, the cast dropping any fraction; stores are shown with two
  // decimals.
  if (s.Kind == TExitOutputKind::Item)
    SetExitCountText(row, std::to_string(static_cast<long long>(count)));
  else
    SetExitCountText(row, FloatText(2, count));
}

void TSorteringBaseQueForm::ExitCountChanged(int Row, bool Typed) {
  if (!ValidExitRow(Row) || !isVisible() || ExitBookingOff) return;
  // With this box ticked, changed counts neither alter the kg nor get booked.
  if (cStopUpdate && cStopUpdate->isChecked()) return;
  TQueueExitRow& row = Exits[Row - 1];
  // A typed item count sets the kg: 40 units of 2.5 kg give 100. This is left out while the kg
  // field has the focus, so the two fields do not drive each other.
  if (Typed && ExitKindOf(row) == TExitOutputKind::Item && row.EKg && !row.EKg->hasFocus())
    row.EKg->SetFloat(ExitCountOf(row) * row.KgPrEnhet);
  if (TrackOutputs) BookExitOutput(Row, Typed);
}

void TSorteringBaseQueForm::BookExitOutput(int Row, bool TypedByUser) {
  if (!ValidExitRow(Row)) return;
  TQueueExitRow& row = Exits[Row - 1];
  if (!(row.KgPrEnhet > 0)) return;
  const double count = ExitCountOf(row);
  if (ExitKindOf(row) == TExitOutputKind::Item) {
    // Only whole units are booked, so 12.9 counts as 12. Nothing is sent until the whole number
    // differs from the last one.
    const auto whole = static_cast<std::int32_t>(std::trunc(count));
    if (row.OutputFp <= 0 || whole == row.BookedCount || !dBVareBookIn) return;
    row.BookedCount = whole;
    const std::string user = CurrentUser.Name.get();
    // The full count is passed, not the difference, together with the number of the row's earlier
    // booking, which is 0 at the start of a batch. The number returned is kept for the next
    // change.
    row.BookingFp = dBVareBookIn->BookFromSorting(
        row.BookingFp, row.OutputFp, whole, user,
        ProducedItemNote(RunningSorting, user, ELotNr ? ELotNr->text().toStdString() : ""));
    if (row.BookingFp <= 0)
      AddLogLine("BookExitOutput: the stock booking of exit " + std::to_string(Row) + " failed");
    return;
  }
  // Silos: small changes are carried until they pass 0.1 kg; what the
  // server refuses goes with the next change.
  TCarriedKg carried{row.SiloKgBooked};
  // With 120 kg booked, a count of 120.05 that was not typed is held back, since 0.05 is below the
  // threshold. The comparison is with what was booked, so small steps add up and are not lost.
  const std::optional<double> due = carried.Due(count, ExitSiloThresholdKg, TypedByUser);
  if (!due || !dBSiloInnUt) return;
  const std::string text =
      "¦Sorter¦Sorting¦¦ " + (GPrisGruppe ? GPrisGruppe->title().toStdString() : std::string()) +
      " ¦som¦as¦¦ " + (row.EGr ? row.EGr->text().toStdString() : std::string());
  if (dBSiloInnUt->AddMovement(row.OutputFp, RunningSorting.Levering[0].LeveringFp, *due,
                               row.KgPerMinute, 0, 0, row.PrisGruppe,
                               ELotNr ? ELotNr->text().toStdString() : "", text))
    row.SiloKgBooked += *due;
  else
    AddLogLine("BookExitOutput: the silo movement of exit " + std::to_string(Row) +
               " is carried to the next change");
}

void TSorteringBaseQueForm::BookProducedItems() {
  if (!GradingSystemSettings()().SortToStock) return;
  const std::string user = CurrentUser.Name.get();
  // Made once before the loop, so all the bookings of this batch carry the same note.
  const std::string note =
      ProducedItemNote(RunningSorting, user, ELotNr ? ELotNr->text().toStdString() : "");
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    if (ExitKindOf(row) != TExitOutputKind::Item) continue;
    const auto count = static_cast<std::int32_t>(std::trunc(ExitCountOf(row)));
    auto& f = RunningSorting.Ferdigvare[i - 1];
    // The batch gets its list of finished goods before the item is looked up, so a row whose item
    // cannot be read is still recorded.
    f.Vare = row.OutputFp;
    f.KgPrEnhet = row.KgPrEnhet;
    f.VareNavn.set(ExitOutputText(row));
    f.Antall = count;
    TVareRecord v;
    std::memset(&v, 0, sizeof v);
    if (row.OutputFp <= 0 || !dBVare || !dBVare->GetRecord(row.OutputFp, &v) || !dBVareBookUt)
      continue;
    // Each finished item uses up other goods, listed in its record. These are booked out of stock
    // here, while the finished item itself is booked by BookExitOutput.
    for (const TVareForbruk& c : v.Forbruk) {
      if (c.VareFp <= 0) continue;
      TVareBookUtRecord b;
      std::memset(&b, 0, sizeof b);
      dBVareBookUt->InitRecord(&b);
      b.Header.ChangedBy.set(user);
      // The fraction of the time value is dropped, leaving a whole number.
      b.Dato = std::floor(Now());
      b.Bruker.set(user);
      // Rounded once for the whole row, not per unit: 25 items using 0.5 each give 12.5, which is
      // booked as 13.
      b.Antall = static_cast<std::int32_t>(std::lround(count * c.Antall));
      b.VareNavn.set(c.VareNavn.get());
      b.VareFp = c.VareFp;
      b.Anmerk.set(note);
      b.Lager = 1;
      // A failed booking is logged and the loop goes on, so one bad line does not hold up the
      // others.
      if (!dBVareBookUt->WriteRecord(&b))
        AddLogLine("BookProducedItems: the stock booking out of " + c.VareNavn.get() + " failed");
    }
  }
}

// ---------------------------------------------------------------------------
// Batch boundaries

// Clearing the kg after a batch is no production: nothing is booked and
// the counts stay (the next batch starts its own bookings).
void TSorteringBaseQueForm::ClearExitKg() {
  // The earlier value is put back at the end, so a caller that had already switched booking off
  // still has it off afterwards.
  const bool was = ExitBookingOff;
  ExitBookingOff = true;
  for (int i = 1; i <= QueueExitRows; ++i) SetExitKg(i, 0);
  ExitBookingOff = was;
}

std::string TSorteringBaseQueForm::RemoveExitsAtFinish() {
  std::string lines;
  const bool was = ExitBookingOff;
  ExitBookingOff = true;
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    if (!row.RemoveAtFinish) continue;
    // Read before the row is cleared, because the line for the report needs the kg that are taken
    // away.
    const double kg = ExitKg(i);
    // The line break is put in front of each line but the first, so the text neither starts nor
    // ends with one. With no such rows the result is empty.
    if (!lines.empty()) lines += "\r\n";
    lines += LanText("¦FJERNET¦REMOVED¦FJERNA¦¦") + "(" + std::to_string(i) + ") " +
             FloatText(0, kg) + " kg (" + ExitOutputText(row) + ")";
    SetExitKg(i, 0);
    // Clearing the field does not reach the batch while ExitBookingOff is set, so the stored kg
    // have to be zeroed here as well.
    RunningSorting.Utgang[i - 1].Kg = 0;
  }
  ExitBookingOff = was;
  return lines;
}

void TSorteringBaseQueForm::StartExitsForNewBatch() {
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    auto& u = RunningSorting.Utgang[i - 1];
    // The new batch takes over the price groups that stand on the rows, while its counts and kg
    // start from 0.
    u.PrisGruppe = row.PrisGruppe;
    u.PrisGruppeNavn.set(row.EGr ? row.EGr->text().toStdString() : std::string());
    u.Antall = 0;
    u.Kg = 0;
    u.Klasse = static_cast<std::uint8_t>(row.Klasse);
  }
  // The silo outputs are chosen anew for each batch; every count starts at
  // 0 and the item rows start new stock bookings.
  ExitBookingOff = true;
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    // Only silos lose their output. Items and intermediate stores keep theirs, though their counts
    // and booked amounts are zeroed like the rest.
    if (ExitKindOf(row) == TExitOutputKind::Silo) {
      SetExitOutputText(row, "");
      row.OutputFp = 0;
      row.RemoveAtFinish = false;
    }
    row.SiloKgBooked = 0;
    row.EarlierSiloKg = 0;
    row.BookingFp = 0;
    row.BookedCount = 0;
    SetExitCountText(row, "0");
  }
  ExitBookingOff = false;
  // isHidden asks about the button itself, so this also holds while its tab is not in front. Where
  // the button is in use, outputs are not followed until it has been pressed.
  if (BtnResetAndStart && !BtnResetAndStart->isHidden()) {
    TrackOutputs = false;
    BtnResetAndStart->setEnabled(true);
    BtnResetAndStart->setStyleSheet("color: red");
  }
}

double TSorteringBaseQueForm::ExitKg(int Row) const {
  if (!ValidExitRow(Row) || !Exits[Row - 1].EKg) return 0;
  return Exits[Row - 1].EKg->GetFloat();
}

void TSorteringBaseQueForm::SetExitKg(int Row, double Kg) {
  if (!ValidExitRow(Row) || !Exits[Row - 1].EKg) return;
  // Zero is shown as an empty field. ReadScalesAndInputs goes round this and calls SetFloat
  // itself, so that a fixed row can show 0.
  if (Kg == 0)
    Exits[Row - 1].EKg->clear();
  else
    Exits[Row - 1].EKg->SetFloat(Kg);
}

void TSorteringBaseQueForm::BtnResetAndStartClick() {
  // The sum serves only the question to the user; it is not stored.
  double total = 0;
  for (int i = 1; i <= QueueExitRows; ++i) total += ExitKg(i);
  if (LanMessageDlg(this,
                    LanText("¦Starte sortering i fra¦Start grading from¦¦ ") + FloatText(0, total) +
                        " kg",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  ExitBookingOff = true;
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = Exits[i - 1];
    // Remembers the machine's running total as the row's starting point. At a total of 1250 kg the
    // offset becomes 1250.
    row.StartOffsetKg = row.MachineTotalKg;
    if (row.EKg) row.EKg->setText("0");
    SetExitCountText(row, "0");
    row.SiloKgBooked = 0;
    row.EarlierSiloKg = 0;
  }
  ExitBookingOff = false;
  // Switched on only after all the fields are at 0, so the zeroing itself is not followed as
  // production.
  TrackOutputs = true;
  if (BtnResetAndStart) {
    BtnResetAndStart->setStyleSheet("");
    // The button stays off until StartExitsForNewBatch enables it for the next batch.
    BtnResetAndStart->setEnabled(false);
  }
}

void TSorteringBaseQueForm::BtnRemoveVarerClick() {
  ExitBookingOff = true;
  for (auto& row : Exits) {
    SetExitOutputText(row, "");
    // Every row goes back to being an item row, silo rows too. Setting the index does not run
    // ExitKindChanged, so the record number and the kg per unit are reset by hand below.
    if (row.CProdType) row.CProdType->setCurrentIndex(0);
    SetExitCountText(row, "");
    row.OutputFp = 0;
    row.KgPrEnhet = 1.0;
  }
  ExitBookingOff = false;
}
