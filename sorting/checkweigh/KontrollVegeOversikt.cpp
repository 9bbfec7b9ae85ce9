/*
 * Lists the check weighings of a period, weighing type and packing house, and can start new
 * weighings by timer. The constructor fills the controls and settles the GLN while building_ is
 * set, so RefreshList returns early until the form is ready; later reloads go through it with the
 * text from ListFilter. The minutes field and the Autostart box set and run the timer. A tick ends
 * in AutoTick, which starts a weighing through DoAdd or raises the form that EditFormCreated kept
 * in openEdit_.
 */
#include "sorting/checkweigh/KontrollVegeOversikt.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/checkweigh/KontrollVegeEdit.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {
constexpr int kDeleteLevel = 8;
}  // namespace

std::int32_t CheckWeighingFirstDay(std::int32_t Today) {
  int day = 0, month = 0, year = 0;
  SplitDateText(DateText(true, true, Today), day, month, year);
  month -= 6;
  // August gives 2, so 1 February of the same year. March gives -3, which becomes 9, so 1
  // September of the year before. June gives 0 and must wrap too, to December, hence the test
  // against 1 and not 0.
  if (month < 1) {
    month += 12;
    --year;
  }
  return EncodeDayNumber(1, month, year);
}

TKontrollVegeOversikt::TKontrollVegeOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TKontrollVegeOversikt(Owner, Args.Table, Args.P3, Args.P4, Args.Text) {}

TKontrollVegeOversikt::TKontrollVegeOversikt(QWidget* Owner, TdbView* Table,
                                             std::int32_t FromDay, std::int32_t ToDay,
                                             const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("KontrollVegeOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Label("Vegetype", "Weighing type", "Vegetype");
  FKVegeType = bar.Code("FKVegeType", "KV", 150);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  CAutostart = bar.Check("CAutostart", "Autostart", "Autostart", "Autostart");
  EMinutter = bar.Edit("EMinutter", 50);
  EMinutter->SetDataType(eReal);
  EMinutter->setFixedWidth(50);
  EMinutter->SetStr("20");
  LMinutter = bar.Label("minutt", "minutes", "minutt", "LMinutter");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  EMinutter->hide();
  LMinutter->hide();

  AutoTimer = new QTimer(this);
  AutoTimer->setObjectName("AutoTimer");
  // Twenty minutes in milliseconds, matching the "20" put in EMinutter. Setting the interval
  // doesn't start the timer.
  AutoTimer->setInterval(20 * 60000);

  const auto today = static_cast<std::int32_t>(DayNumberToday());
  Date1->SetDayNumber(FromDay > 0 ? FromDay : CheckWeighingFirstDay(today));
  Date2->SetDayNumber(ToDay > 0 ? ToDay : today);

  // A sub-packer's login sees only its own packing house.
  if (LoginProfile.SubPacker) {
    gln_ = LoginProfile.OwnGLN;
  } else {
    // The filter's third part: the packing house's GLN (0: every one).
    const std::size_t first = Filter.find('|');
    // For "|A|123" the bars are at 0 and 2, and "123" is parsed as the GLN. With fewer than two
    // bars, or text that isn't a number, gln_ stays 0.
    const std::size_t second = first == std::string::npos ? first : Filter.find('|', first + 1);
    std::int64_t g = 0;
    if (second != std::string::npos && ParseInt64Text(TrimText(Filter.substr(second + 1)), g))
      gln_ = g;
  }
  const std::string type = TrimText(KontrollVegeFilterType(Filter));
  // Preselected before OnFKChanged is assigned, so this choice doesn't ask for a reload;
  // InitOverview below loads the list with it.
  if (!type.empty()) FKVegeType->SetItem(type);

  FKVegeType->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // textEdited comes from the user's typing and not from SetStr, so the preset "20" never starts
  // the timer.
  connect(EMinutter, &QLineEdit::textEdited, this, [this] { MinutesChanged(); });
  connect(CAutostart, &QCheckBox::clicked, this, [this] { AutostartClicked(); });
  connect(AutoTimer, &QTimer::timeout, this, [this] { AutoTick(); });

  // The last day is passed before the first, in the same order as in RefreshList.
  InitOverview(KontrollVegeView::ListType, 1, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
               ListFilter(), 0);
  HideText = true;
  HideDocuments = true;
  TBtnDelete->setEnabled(CurrentUser.Level >= kDeleteLevel);
  building_ = false;
  resize(std::max(width(), 1010), std::max(height(), 420));
}

TKontrollVegeOversikt::~TKontrollVegeOversikt() { AutoTimer->stop(); }

std::string TKontrollVegeOversikt::VegeType() const { return TrimText(FKVegeType->Text()); }

std::string TKontrollVegeOversikt::ListFilter() const { return KontrollVegeFilter(VegeType(), gln_); }

void TKontrollVegeOversikt::RefreshList() {
  if (building_) return;
  Create2(KontrollVegeView::ListType, 1, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
          ListFilter());
  ListChanged();
}

// Text that can't be read counts as 0 and stops the timer. Fractions count here: half a minute
// gives 30000 ms. Autostart isn't looked at, so the timer may run while the box is clear; AutoTick
// tests the box itself. Starting a running timer begins the wait again, so each edit postpones the
// next tick.
void TKontrollVegeOversikt::MinutesChanged() {
  double minutes = 0;
  if (!ParseFloatText(TrimText(EMinutter->GetStr()), minutes)) minutes = 0;
  const auto ms = static_cast<std::int64_t>(std::llround(minutes * 60 * 1000));
  // QTimer takes an int, so the interval is set just when the value fits; otherwise the former
  // interval stays.
  if (ms > 0 && ms < 0x7FFFFFFF) AutoTimer->setInterval(static_cast<int>(ms));
  if (ms > 100)
    AutoTimer->start();
  else
    AutoTimer->stop();
}

void TKontrollVegeOversikt::AutostartClicked() {
  const bool on = CAutostart->isChecked();
  EMinutter->setVisible(on);
  LMinutter->setVisible(on);
  // Ticking takes the whole minutes only.
  double minutes = 0;
  if (!ParseFloatText(TrimText(EMinutter->GetStr()), minutes)) minutes = 0;
  const std::int64_t ms = static_cast<std::int64_t>(std::trunc(minutes)) * 60000;
  if (ms > 0 && ms < 0x7FFFFFFF) AutoTimer->setInterval(static_cast<int>(ms));
  // ms is a multiple of 60000 here, so passing this test takes at least one whole minute: 2.9 runs
  // every 2 minutes, 0.5 stops the timer.
  if (on && ms > 10000)
    AutoTimer->start();
  else
    AutoTimer->stop();
  // The timer may already be running at this point. Its ticks do nothing until a type is chosen,
  // so the message needn't undo the tick in the box.
  if (on && VegeType().empty()) {
    LanMessageDlg(this,
                  LanText("¦Kontrollvegetype er ikke valgt¦Check weight type not selected¦"
                          "Kontrollvegetype er ikkje valgt¦¦"),
                  TMsgDlgType::Error, mbOK);
    FKVegeType->setFocus();
  }
}

void TKontrollVegeOversikt::AutoTick() {
  if (!CAutostart->isChecked() || VegeType().empty()) return;
  // openEdit_ is a QPointer and turns null by itself when the form is destroyed, which lets the
  // next tick start a new weighing.
  if (openEdit_) {
    // The last one is still being weighed: bring it forward.
    openEdit_->raise();
    openEdit_->activateWindow();
    QApplication::beep();
    return;
  }
  DoAdd();
}

void TKontrollVegeOversikt::DoAdd() { TdBForm::DoAdd(); }

void TKontrollVegeOversikt::DoDelete() {
  // The level is tested again because the disabled button doesn't stop other callers of this
  // public method.
  if (CurrentUser.Level < kDeleteLevel) {
    LanMessageDlg(this,
                  LanText("¦Brukernivå 8 kreves for å slette¦User level 8 is needed to delete¦"
                          "Brukarnivå 8 krevst for å sletta¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TdBForm::DoDelete();
}

void TKontrollVegeOversikt::EditFormCreated(TRecordEditForm* EditForm, void* Record) {
  TdBForm::EditFormCreated(EditForm, Record);
  // A later edit form replaces the earlier one here, so AutoTick looks at the latest alone.
  if (auto* f = dynamic_cast<TKontrollVegeEdit*>(EditForm)) openEdit_ = f;
}

// Out of line: the edit form is only declared in the header.
TKontrollVegeEdit* TKontrollVegeOversikt::OpenEdit() const { return openEdit_; }

#include "moc_KontrollVegeOversikt.cpp"
