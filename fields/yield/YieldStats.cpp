// The yield per area lists.

#include "fields/yield/YieldStats.h"

#include <QComboBox>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/fields/CropGraphLists.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Builds two read-only list screens of yield per area, one line per producer or one per variety.
// Each constructor sets up a filter bar, presets it from the arguments and the login, and then
// attaches the handlers, which lead to RefreshList. That method checks the number fields, clears
// the grid and asks for the list again with the choices as they stand. While building_ is set,
// refreshes return at once, so it must be cleared before the constructor's own first refresh. The
// per-producer screen also derives the minimum field age from the main group and sums its lines
// into an average.
constexpr int kFirstYear = 2006;

// Required choices are painted light yellow.
void PaintRequired(QWidget* Control) {
  // Starts from the control's own palette so its other colours stay; both Base and Button are set
  // because edits and buttons or combos take their background from different roles.
  QPalette p = Control->palette();
  p.setColor(QPalette::Base, QColor(255, 255, 200));
  p.setColor(QPalette::Button, QColor(255, 255, 200));
  Control->setPalette(p);
  Control->setAutoFillBackground(true);
}

// The years 2006 ... this year, the default one chosen.
void FillYears(QComboBox* Box) {
  const double today = static_cast<double>(DayNumberToday());
  int y = 0, m = 0, d = 0;
  DecodeDateValue(today, y, m, d);
  // The larger of the two years keeps 2006 in the box even if the clock stands earlier, so the
  // list is never empty.
  for (int year = kFirstYear; year <= std::max(y, kFirstYear); ++year)
    Box->addItem(QString::number(year));
  // On 15 January 2026 the box runs from 2006 to 2026 and 2025 is chosen.
  Box->setCurrentText(QString::number(YieldDefaultYear(today)));
}

// Falls back to the current year when the box holds no positive number. This differs from the
// box's default, which in January is the year before.
std::int32_t YearIn(const QComboBox* Box) {
  std::int32_t y = 0;
  if (ParseIntText(TrimText(Box->currentText().toStdString()), y) && y > 0) return y;
  int year = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), year, m, d);
  return year;
}

TMyEdit* WholeNumberEdit(TFilterRow& Bar, const char* Name, const char* Bokmal,
                         const char* English, const char* Nynorsk, const std::string& Start) {
  Bar.Label(Bokmal, English, Nynorsk);
  TMyEdit* e = Bar.Edit(Name, 60);
  // Whole numbers without a sign, since both an age and a turnover limit start at zero.
  e->SetDataType(eInt);
  e->SetAllowNegative(false);
  e->SetStr(Start);
  return e;
}

// Splits at each bar and keeps empty parts, so positions hold: "|EPLE|" gives "", "EPLE" and "",
// while "EPLE" gives one part. An empty text gives one empty part, so the result has at least one
// element.
std::vector<std::string> BarParts(const std::string& Text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = Text.find('|', start);
    out.push_back(Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

// The upper limits belong to their step: 8 years gives 0, 9 to 12 give 1, 13 to 20 give 2 and 21
// or more give 3. A lifetime of zero, as for a code without one, gives 0.
std::int32_t YieldMinimumFieldAge(std::int32_t Lifetime) {
  if (Lifetime <= 8) return 0;
  if (Lifetime <= 12) return 1;
  if (Lifetime <= 20) return 2;
  return 3;
}

std::int32_t YieldDefaultYear(double Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  // In January the year before is still the one of interest, so 31 January 2026 gives 2025.
  return m == 1 ? y - 1 : y;
}

std::string YieldAverageText(double Kg, double Area) {
  // Written as a negated comparison so that a NaN area also gives an empty text, and a division by
  // zero can't happen. With 4500 kg on 4 decares the text ends in "1125 kg/da".
  if (!(Area > 0)) return {};
  return LanText("¦Snitt¦Average¦Snitt¦¦") + " = " + FloatText(0, Kg / Area) + " kg/da";
}

// ---------------------------------------------------------------------------
// Per producer

TMedlemStatistikkKgPrAreal::TMedlemStatistikkKgPrAreal(QWidget* Owner, TdbView* Table,
                                                       std::int32_t Param,
                                                       const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}), param_(Param > 0 ? Param : 1) {
  // The controls are made first and preset next, and their handlers come last, so the presets
  // below don't ask for the list once for each control.
  SetFormName("MedlemStatistikkKgPrAreal");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
  bar.Label("År", "Year", "År");
  ComboAar = bar.Combo("ComboAar", 70);
  FillYears(ComboAar);
  bar.Label("Salgs.Org", "Sales Org.", "Salgs.Org");
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 90);
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  bar.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  // Ties the sub group to the main group, whose code narrows the F2 codes to choose from.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  EMinKg = WholeNumberEdit(bar, "EMinKg", "Minimum omsetning", "Minimum turnover",
                           "Minimum omsetnad", "100");
  EMinAlder = WholeNumberEdit(bar, "EMinAlder", "Minimum alder felt", "Minimum field age",
                              "Minimum alder felt", "0");
  BtnUpdate = bar.Refresh();
  bar.NextLine();
  LSnitt = bar.Figure("LSnitt", 200);
  LForklaring = bar.Caption("¦KrPrKg = Kr utbetalt uten mva / kg innlevert¦KrPrKg = Kr paid "
                            "without VAT / kg delivered¦KrPrKg = Kr utbetalt utan mva / kg "
                            "innlevert¦¦",
                            "LForklaring");
  bar.Finish();
  TopPanel->setFixedHeight(96);
  PaintRequired(FKHovedGruppe);

  SetScreenCaption(
      "¦Avlingsresultat i total kg produsert (hjemmepakket + press + levert til sortering) for "
      "alle produsenter¦Result in total kg produced (packed at home + press + delivered to "
      "sorting) for alle producers¦Avlingsresultat i total kg produsert (heimmepakka + press + "
      "levert til sortering) for alle produsentar¦¦");

  // The filter given: "first|main group|sub group"; the first is not used.
  const std::vector<std::string> f = BarParts(Filter);
  // "|EPLE|" gives EPLE here, but a plain "EPLE" has one part and falls through to the default
  // main group below.
  std::string main = f.size() > 1 ? TrimText(f[1]) : std::string();
  const std::string sub = f.size() > 2 ? TrimText(f[2]) : std::string();
  if (main.empty() && dBMedlem) main = dBMedlem->GetDefaultHovedGruppe();
  FKHovedGruppe->SetItem(main);
  // The master is changed before the sub group is set, as a sub group code has its meaning within
  // a main group.
  FKUnderGruppe->ChangeMaster(main);
  FKUnderGruppe->SetItem(sub);
  // A login tied to a sales organisation gets it filled in and locked, so the list can't be asked
  // for another one.
  if (!TrimText(LoginProfile.SalesOrg).empty()) {
    FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgsOrg->setEnabled(false);
  }
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  HideText = true;

  // A new main group also changes the minimum age, so it goes through MainGroupChanged; the other
  // choices just refresh.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { MainGroupChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKSalgsOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(ComboAar, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  // A number typed is taken when the field is left or Enter is pressed.
  connect(EMinKg, &QLineEdit::editingFinished, this, [this] { RefreshList(); });
  connect(EMinAlder, &QLineEdit::editingFinished, this, [this] { RefreshList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  InitOverview(YieldView::PerProducerType, YieldView::Number, static_cast<std::uint32_t>(param_),
               EMinAlder->GetInt(), EMinKg->GetInt(), Year(), "", 0);
  // Must be cleared before the call below, which would otherwise return without setting the age or
  // filling the list.
  building_ = false;
  MainGroupChanged();
  // Widens a small window to fit the columns and leaves a larger one as it is.
  resize(std::max(width(), 1100), std::max(height(), 450));
}

std::int32_t TMedlemStatistikkKgPrAreal::Year() const { return YearIn(ComboAar); }

void TMedlemStatistikkKgPrAreal::MainGroupChanged() {
  if (building_) return;
  // Stays 0 when no main group is chosen or its code isn't found. An age the user has typed is
  // replaced too, so that it doesn't carry over to a group with another lifetime.
  std::int32_t age = 0;
  TFKRecord code{};
  const std::string main = TrimText(FKHovedGruppe->Text());
  if (dBFK && !main.empty() && dBFK->GetCode("F1", main, &code))
    age = YieldMinimumFieldAge(HovedGruppeLevetid(code));
  // Set before the refresh, which reads the age from this edit.
  EMinAlder->SetInt(age);
  RefreshList();
}

void TMedlemStatistikkKgPrAreal::RefreshList() {
  if (building_) return;
  // A number field holding letters asks nothing; the user is told.
  for (TMyEdit* e : {EMinKg, EMinAlder})
    if (!e->HoldsNumber()) {
      // Checked before the grid is cleared, so a mistyped number leaves the old lines and average
      // standing.
      e->ReportNotNumber();
      return;
    }
  View->ClearAll();
  // Here the first part is the sales organisation, unlike the filter given to the constructor,
  // whose first part is skipped.
  const std::string filter = TrimText(FKSalgsOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) +
                             "|" + TrimText(FKUnderGruppe->Text());
  Create2(YieldView::PerProducerType, YieldView::Number, static_cast<std::uint32_t>(param_),
          EMinAlder->GetInt(), EMinKg->GetInt(), Year(), filter);
  // The average is total kg over total area, not the mean of the lines: 3000 kg on 3.0 and 1500 kg
  // on 1.0 give 4500 / 4 = 1125, where the mean of 1000 and 1500 would be 1250. The sums use the
  // figures as the cells show them, and a cell that isn't a number adds nothing.
  double area = 0, kg = 0;
  for (std::int32_t line = 0; line < View->LineCount(); ++line) {
    double a = 0, k = 0;
    if (ParseFloatText(TrimText(View->Cell(line, YieldView::AreaColumn)), a)) area += a;
    if (ParseFloatText(TrimText(View->Cell(line, YieldView::KgColumn)), k)) kg += k;
  }
  // With no lines both sums are zero and the text is empty, which also removes the average of the
  // list before.
  LSnitt->setText(QString::fromStdString(YieldAverageText(kg, area)));
  ListChanged();
}

// ---------------------------------------------------------------------------
// Per variety

TMedlemStatistikkSortKgPrAreal::TMedlemStatistikkSortKgPrAreal(QWidget* Owner, TdbView* Table,
                                                               std::int32_t MemberFp,
                                                               const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("MedlemStatistikkSortKgPrAreal");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  bar.Label("Avlingsår", "Crop year", "Avlingsår");
  ComboAar = bar.Combo("ComboAar", 70);
  FillYears(ComboAar);
  bar.Label("Medlem", "Member", "Medlem");
  EMedlem = bar.MemberSearch("EMedlem", 200, [this] { SearchMember(); });
  EMinAlder = WholeNumberEdit(bar, "EMinAlder", "Minimum alder felt", "Minimum field age",
                              "Minimum alder felt", "0");
  BtnUpdate = bar.Refresh();
  bar.NextLine();
  LForklaring = bar.Caption("¦PrDa = Kr utbetalt netto / Da¦PrDa = Kr paid net / Da¦PrDa = Kr "
                            "utbetalt netto / Da¦¦",
                            "LForklaring");
  bar.Finish();
  TopPanel->setFixedHeight(96);
  PaintRequired(FKHovedGruppe);
  PaintRequired(EMedlem);
  SetScreenCaption(
      "¦Avlingsresultat i totalt kg produsert (hjemmepakket + press + levert til sortering) for "
      "hver sort¦Result in total kg produced (packed at home + press + delivered to sorting) for "
      "each variety¦Avlingsresultat i totalt kg produsert (heimepakka + press + levert til "
      "sortering) for kvar sort¦¦");

  // The whole text is the main group here, not a list of parts split by bars as on the
  // per-producer screen.
  FKHovedGruppe->SetItem(TrimText(Filter));
  // A member's login sees its own member only.
  if (LoginProfile.MemberLogin) {
    // Takes the place of the MemberFp argument, so a grower who opens the screen with another
    // member's number still gets its own list.
    memberFp_ = LoginProfile.MemberFp;
    EMedlem->SetStr(TrimText(LoginProfile.MemberName1 + " " + LoginProfile.MemberName2));
  } else {
    // Zero means all members, and a negative number is turned into it.
    memberFp_ = MemberFp > 0 ? MemberFp : 0;
    TMedlemRecord m{};
    if (memberFp_ > 0 && dBMedlem && dBMedlem->GetRecord(memberFp_, &m))
      EMedlem->SetStr(std::to_string(m.MedlemsNr) + " " + MedlemName(m));
  }
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  HideText = true;

  // Unlike the per-producer screen, a new main group leaves the minimum age as the user set it.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(ComboAar, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  connect(EMinAlder, &QLineEdit::editingFinished, this, [this] { RefreshList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // The numbers differ from the per-producer call: the member takes the place of the age, and the
  // age that of the minimum turnover. RefreshList must pass them in the same order.
  InitOverview(YieldView::PerVarietyType, YieldView::Number, 1, memberFp_, EMinAlder->GetInt(),
               Year(), "", 0);
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 450));
}

std::int32_t TMedlemStatistikkSortKgPrAreal::Year() const { return YearIn(ComboAar); }

void TMedlemStatistikkSortKgPrAreal::SearchMember() {
  if (LoginProfile.MemberLogin || !dBMedlem) return;
  // The search works on a copy, so a cancelled search or a member that can't be read leaves the
  // present choice and its list untouched.
  std::int32_t fp = memberFp_;
  const std::int32_t result = SearchMedlem(this, dBMedlem, 12, "VA", fp);
  if (result != mrOk || fp <= 0) return;
  TMedlemRecord m{};
  if (!dBMedlem->GetRecord(fp, &m)) return;
  // Reached once the dialog was confirmed and the record read, so the number kept and the name
  // shown belong to the same member.
  memberFp_ = fp;
  EMedlem->SetStr(std::to_string(m.MedlemsNr) + " " + MedlemName(m));
  RefreshList();
}

void TMedlemStatistikkSortKgPrAreal::RefreshList() {
  if (building_) return;
  if (!EMinAlder->HoldsNumber()) {
    EMinAlder->ReportNotNumber();
    return;
  }
  // Names the choice when no single member is set; the name of a chosen member was written when it
  // was chosen and is left alone.
  if (memberFp_ <= 0) EMedlem->SetStr(LanText("¦Alle medlemmer¦All members¦Alle medlemmer¦¦"));
  View->ClearAll();
  Create2(YieldView::PerVarietyType, YieldView::Number, 1, memberFp_, EMinAlder->GetInt(), Year(),
          TrimText(FKHovedGruppe->Text()));
  // Sorts on the variety in the first column, which has to wait until the new lines are in the
  // grid.
  View->SortByColumn(0, true);
  ListChanged();
}

// ---------------------------------------------------------------------------

void RegisterYieldStatsScreens() {
  RegisterScreen("TMedlemStatistikkKgPrAreal", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The global member table is looked up when the screen is opened, not when it is registered,
    // so registering may come before the table is set. With neither table the opener gets null.
    TdbView* table = a.Table ? a.Table : dBMedlem;
    if (!table) return nullptr;
    return new TMedlemStatistikkKgPrAreal(Owner, table, a.P1, a.Text);
  });
  RegisterScreen("TMedlemStatistikkSortKgPrAreal",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = a.Table ? a.Table : dBMedlem;
                   if (!table) return nullptr;
                   // The member's record number comes in P2, while the per-producer screen takes
                   // its parameter from P1.
                   return new TMedlemStatistikkSortKgPrAreal(Owner, table, a.P2, a.Text);
                 });
}

#include "moc_YieldStats.cpp"
