// The computed settlement and deductions of a period.

#include "settlement/payment/CalcAvrekningTrekkOversikt.h"

#include <algorithm>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "settlement/payment/PaymentFilterBar.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/grid/MyView.h"

// January to March still belong to last year's settlement: 31 March 2024 gives 1 January to 31
// December 2023, and 1 April 2024 gives the whole of 2024.
void CalcAvrekningPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay) {
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(Today, d, m, y);
  if (m <= 3) --y;
  FromDay = EncodeDayNumber(1, 1, y);
  ToDay = EncodeDayNumber(31, 12, y);
}

// Payments serves as the base class's table when Members is null, but Load asks Members alone, so
// the list then stays empty.
TCalcAvrekningTrekkOversikt::TCalcAvrekningTrekkOversikt(QWidget* Owner, TdbView* Payments,
                                                         TdbView* Members)
    : TdBForm(Owner, Members ? Members : Payments, TBareTag{}), members_(Members) {
  SetFormName("CalcAvrekningTrekkOversikt");
  SetLanCaptions(
      "Beregnet avregning og trekk i en periode - NB: Dette er ikke faktiske summer for "
      "historiske data",
      "Calculated payments and cost in a periode - NB: This is not actual sums for historical data",
      "Berekna avrekning og trekk i ein periode - NB: Dette er ikkje faktiske summar for "
      "historiske data");
  View->PrintLayouts = "WE";
  View->LinesFrozen = true;
  // The lines are computed, so editing, adding, copying and deleting are all turned off.
  View->EditLocked = true;
  NoListOpen = true;
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Label("Salgsorg.", "Sales org.", "Salsorg.");
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 100);
  bar.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 100);
  // The main group last stored as default is proposed, or EPLE when there is none. It is set
  // before the signals are connected, so it does not trigger a load.
  std::string group = dBMedlem ? TrimText(dBMedlem->GetDefaultHovedGruppe()) : std::string();
  if (group.empty()) group = "EPLE";
  FKHovedGruppe->SetItem(group);
  bar.Label("Undergruppe", "Sub group", "Undergruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2", 100);
  std::int32_t from = 0, to = 0;
  CalcAvrekningPeriod(TodayDayNumber(), from, to);
  bar.Period(Date1, Date2);
  Date1->SetDayNumber(from);
  Date2->SetDayNumber(to);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { ParamChanged(); });
  // A change of code reloads at once, while a change of date waits for the refresh button.
  for (TFKLookup* l : {FKHovedGruppe, FKUnderGruppe, FKSalgOrg})
    connect(l, &QComboBox::currentTextChanged, this, [this] { ParamChanged(); });
  resize(std::max(width(), 1000), std::max(height(), 460));
  AnchorAtCurrentSize(this);
  // Opens the way for Load and ParamChanged, which do nothing before this point.
  built_ = true;
  Load();
}

std::string TCalcAvrekningTrekkOversikt::FilterText() {
  // Before the lookups exist, the answer is the same three-part text with every part empty.
  if (!built_) return "||";
  return TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKUnderGruppe->Text());
}

void TCalcAvrekningTrekkOversikt::Load() {
  if (!built_ || !members_) return;
  // A member's login is held to its own member number; other logins send 0.
  const std::int32_t member = LoginProfile.MemberLogin ? LoginProfile.MemberFp : 0;
  // The last day goes before the first in this call.
  members_->RequestView(ListNo, ViewNo, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), member,
                        FilterText(), *View);
  View->AddSumLines();
}

void TCalcAvrekningTrekkOversikt::ParamChanged() {
  if (!built_) return;
  const std::string group = TrimText(FKHovedGruppe->Text());
  // Stored so that the screen proposes this group next time; an empty choice does not overwrite
  // the default.
  if (dBMedlem && !group.empty()) dBMedlem->SetDefaultHovedGruppe(group);
  Load();
}

#include "moc_CalcAvrekningTrekkOversikt.cpp"
