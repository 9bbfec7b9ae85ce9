/*
 * Shows the sorting, firmness and class 1 statistics as read-only lists behind one filter bar,
 * with a kind set at construction deciding which controls appear, what filter text goes out and
 * whether a sum line is added. The constructor fills the filters from the caller, the login and
 * the stored default, then loads the list. Later changes to the filters, the member or the view
 * end in RefreshList, which clears the list, requests it again and rebuilds the foot. While
 * building_ is set, that reload does nothing. The registration functions at the end tie each
 * screen to its kind, table and view numbers.
 */
#include "sorting/stats/SorteringStatistikk.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The two variants ChangeView switches between. They are sent as the variant of the list request,
// so a new one also needs its own entry in the alternative views set by RefreshList.
constexpr std::int16_t kStatByKg = 1003;
constexpr std::int16_t kStatByPercent = 1004;
// The list type of the export behind BtnExport; it is not shown in this view.
constexpr std::int16_t kStatBasisType = 1019;

// Splits at each bar and keeps empty fields, so positions stay fixed: "x|A||B" gives "x", "A", ""
// and "B". An empty text still gives one empty field, so callers check the size before they index.
std::vector<std::string> StatBarFields(const std::string& Text) {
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

// The year is taken by writing today's day number as date text and splitting that again, so
// SplitDateText must understand the form DateText produces here.
std::int32_t StatFirstOfYear() {
  int d = 0, m = 0, y = 0;
  SplitDateText(DateText(true, true, static_cast<double>(DayNumberToday())), d, m, y);
  return EncodeDayNumber(1, 1, y);
}

}  // namespace

// Rounds to a whole number, halves away from zero, and puts a blank between groups of three
// digits. The sign is taken off first so that it does not count as a digit: -1234567.4 gives the
// digits "1234567", blanks before the second and fifth, and then "-1 234 567". A value such as
// -0.4 rounds to zero and gets no minus.
std::string StatistikkSumText(double Value) {
  const double rounded = std::round(Value);
  const bool negative = rounded < 0;
  std::string digits = FloatText(0, std::fabs(rounded));
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ' ';
    out += digits[static_cast<std::size_t>(i)];
  }
  return negative ? "-" + out : out;
}

// Adds up the displayed cell texts, not the records behind them, so the sum follows what the list
// shows. ByKgTitle picks the columns whose title contains "KG" in any case; otherwise the columns
// of type 'I' are summed. With fewer than MinLines lines nothing is added and the result is false.
bool AddStatistikkSumLine(TView& View, bool ByKgTitle, std::int32_t MinLines) {
  const std::int32_t lines = View.LineCount();
  if (lines < MinLines) return false;
  const std::int32_t columns = View.ColumnCount();
  std::string text = "SUM";
  for (std::int32_t col = 0; col < columns; ++col) {
    bool summed = false;
    if (ByKgTitle) {
      summed = UpperText(View.ColumnTitle(col)).find("KG") != std::string::npos;
    } else {
      summed = View.Lines().ColumnType(col) == 'I';
    }
    if (summed) {
      double sum = 0;
      for (std::int32_t line = 0; line < lines; ++line) {
        double v = 0;
        // A cell that does not parse as a number is left out and does not stop the sum.
        if (ParseFloatText(TrimText(View.Cell(line, col)), v)) sum += v;
      }
      text += StatistikkSumText(sum);
    }
    // Cells are separated by a carriage return, with none after the last. Columns that are not
    // summed still need theirs, or later sums would move to the left.
    if (col + 1 < columns) text += '\r';
  }
  View.AddSeparatorLine();
  View.AddLine(text, 0);
  View.AddSeparatorLine();
  // Counts the three lines just added: separator, sum, separator. Keep it equal to the number of
  // lines added here.
  View.Lines().FootLines = 3;
  return true;
}

// The order matters: the controls are created, shown or hidden by kind, and filled before the
// handlers are connected, and only then is the list loaded. MemberFp is ignored for a member's
// login, and the caller's period and Filter count only for the per-producer kind.
TSorteringStatistikkView::TSorteringStatistikkView(QWidget* Owner, TdbView* Table, TKind Kind,
                                                   std::int16_t ViewType, std::int16_t Variant,
                                                   std::int32_t MemberFp, std::int32_t FromDay,
                                                   std::int32_t ToDay, const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}), kind_(Kind), viewType_(ViewType), variant_(Variant) {
  SetFormName(Kind == TKind::PerClass      ? "SorteringStatistikkKlasser"
              : Kind == TKind::PerSubGroup ? "SorteringStatistikkPrUnderGruppe"
              : Kind == TKind::Firmness    ? "LeveringTrykkfastStatistikk"
              : Kind == TKind::Class1      ? "Levering_Kl1_Statistikk"
                                           : "SorteringStatistikk");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1400);
  bar.Period(Date1, Date2);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2", 90);
  CPremium = bar.Check("CPremium", "Kun Premium produsenter", "Only premium producers",
                       "Berre Premium produsentar");
  CCombine = bar.Check("CCombine", "Slå sammen like prisgrupper", "Combine equal price groups",
                       "Slå saman like prisgrupper");
  CResult = bar.Check("CResult", "Vis sorteringsresultat", "Show sorting result",
                      "Vis sorteringsresultat");
  CEco = bar.Choices("CEco", {"¦Alle¦All¦Alle¦¦", "¦Økologisk¦Ecological¦Økologisk¦¦",
                              "¦Ikke-Økologisk¦Non-ecological¦Ikkje-Økologisk¦¦"});
  CMeasure = bar.Choices("CMeasure", {"¦TRYKKFASTHET¦HARDNESS¦TRYKKFASTLEIK", "¦STIVE¦STIVE¦STIVE",
                                      "¦SUKKER¦SUGAR¦SUKKER", "¦STREIF¦STREIF¦STREIF"});
  EMedlem = bar.MemberSearch("EMedlem", 150, [this] { SearchMember(); });
  BtnUpdate = bar.Refresh();
  BtnExport = bar.Button("BtnExport", "Eksporter grunnlag", "Export basis data",
                         "Eksporter grunnlag");
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // Which controls each view offers.
  const bool sorting = kind_ == TKind::PerProducer || kind_ == TKind::PerClass ||
                       kind_ == TKind::PerSubGroup;
  FKSalgOrg->setVisible(sorting);
  FKHovedGruppe->setVisible(sorting || kind_ == TKind::Firmness);
  FKUnderGruppe->setVisible(kind_ == TKind::PerProducer || kind_ == TKind::PerClass);
  CEco->setVisible(sorting);
  CPremium->setVisible(kind_ == TKind::PerProducer && !LoginProfile.MemberLogin);
  CCombine->setVisible(kind_ == TKind::PerProducer && viewType_ == 1005);
  CResult->setVisible((kind_ == TKind::PerProducer && viewType_ == 1005) ||
                      kind_ == TKind::PerSubGroup);
  CMeasure->setVisible(kind_ == TKind::Firmness);
  BtnExport->setVisible(kind_ == TKind::PerSubGroup);
  EMedlem->setVisible(kind_ != TKind::PerProducer && kind_ != TKind::PerClass);

  // The period: the caller's when it gives both ends.
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // Both ends must be given. With only one of them, or for another kind, the period runs from 1
  // January of this year to today.
  const bool callerPeriod = FromDay > 0 && ToDay > 0 && kind_ == TKind::PerProducer;
  Date1->SetDayNumber(callerPeriod ? FromDay : StatFirstOfYear());
  Date2->SetDayNumber(callerPeriod ? ToDay : today);

  // Sales organisation, main group and sub-group.
  std::string org, main, sub;
  if (kind_ == TKind::PerProducer) {
    // The caller's text holds main group, sub-group and sales organisation in fields 1 to 3; field
    // 0 is skipped. "x|A|B|C" gives main A, sub B and organisation C. ListFilter writes the
    // organisation first, so its text does not fit here unchanged.
    const std::vector<std::string> f = StatBarFields(Filter);
    if (f.size() > 1) main = TrimText(f[1]);
    if (f.size() > 2) sub = TrimText(f[2]);
    if (f.size() > 3) org = TrimText(f[3]);
  }
  // An empty main group falls back to the stored default, which ParameterChanged keeps up to date.
  // The firmness view overrides both with a fixed group.
  if (main.empty() && dBMedlem) main = dBMedlem->GetDefaultHovedGruppe();
  if (kind_ == TKind::Firmness) main = "EPLE";
  if (org.empty()) org = LoginProfile.SalesOrg;
  FKHovedGruppe->SetItem(main);
  FKUnderGruppe->SetItem(sub);
  FKSalgOrg->SetItem(org);
  // A login with a sales organisation of its own cannot pick another in this field.
  if (!TrimText(LoginProfile.SalesOrg).empty()) FKSalgOrg->setEnabled(false);

  // The member: a member's login sees its own only.
  if (LoginProfile.MemberLogin) {
    memberFp_ = LoginProfile.MemberFp;
    memberNo_ = LoginProfile.MemberNo;
    EMedlem->SetStr(std::to_string(memberNo_) + " " + LoginProfile.MemberName1 + " " +
                    LoginProfile.MemberName2);
  } else {
    memberFp_ = MemberFp;
    if (kind_ == TKind::Firmness || kind_ == TKind::Class1)
      EMedlem->SetStr(LanText("¦Alle¦All¦Alle¦¦"));
  }
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;

  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { ParameterChanged(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { ParameterChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { ParameterChanged(); };
  connect(CEco, &QComboBox::currentIndexChanged, this, [this] { ParameterChanged(); });
  connect(CPremium, &QCheckBox::clicked, this, [this] { ParameterChanged(); });
  connect(CResult, &QCheckBox::clicked, this, [this] { ParameterChanged(); });
  // The measure is chosen through the variant, not the filter text: index 0 to 3 becomes variant 1
  // to 4, so SUKKER at index 2 asks for variant 3. The order of the choices in CMeasure must
  // therefore match the variants.
  connect(CMeasure, &QComboBox::currentIndexChanged, this, [this] {
    variant_ = static_cast<std::int16_t>(CMeasure->currentIndex() + 1);
    RefreshList();
  });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { ParameterChanged(); });
  connect(BtnExport, &QPushButton::clicked, this, [this] {
    // Inside the constructor the bare name Table is the parameter, which this lambda does not
    // capture; this-> reaches the method instead.
    if (!this->Table()) return;
    const std::string filter = "|" + TrimText(FKSalgOrg->Text()) + "|" +
                               TrimText(FKHovedGruppe->Text());
    // A temporary form with the same period and member produces the export and is deleted when the
    // handler returns. Its filter has an empty first field, so the ecological choice and CResult
    // do not affect the export.
    auto basis = std::make_unique<TdBForm>(this, this->Table(), kStatBasisType, 1001, 1,
                                           Date2->GetDayNumber(), Date1->GetDayNumber(),
                                           MemberSent(), filter);
    basis->TBtnExcelClick();
  });
  // Matches the first choice in CMeasure, whatever variant the caller passed.
  if (kind_ == TKind::Firmness) variant_ = 1;

  // The end of the period goes before its start, here as in Create2 and in the export.
  InitOverview(viewType_, variant_, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
               MemberSent(), ListFilter(), 0);
  // Must come before RefreshList, which returns at once while building_ is set.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

std::int32_t TSorteringStatistikkView::MemberSent() const {
  // The per-class view names the member of a member's login by number.
  if (kind_ == TKind::PerClass) return LoginProfile.MemberLogin ? memberNo_ : 0;
  return memberFp_;
}

// Builds the filter text, whose layout differs by kind. Per producer, with premium and result
// ticked, ecological chosen, organisation X, main group EPLE and no sub-group, it is "
// PSE|X|EPLE|". The leading blank is part of the first field, and empty fields keep their bars.
std::string TSorteringStatistikkView::ListFilter() const {
  const std::string org = TrimText(FKSalgOrg->Text());
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string sub = TrimText(FKUnderGruppe->Text());
  std::string eco;
  if (CEco->currentIndex() == 1) eco = "E";
  if (CEco->currentIndex() == 2) eco = "N";
  switch (kind_) {
    case TKind::PerProducer: {
      std::string flags = " ";
      // A box that is not visible adds no letter, even when it is checked.
      if (CPremium->isVisible() && CPremium->isChecked()) flags += "P";
      if (CCombine->isVisible() && CCombine->isChecked()) flags += "C";
      if (CResult->isVisible() && CResult->isChecked()) flags += "S";
      return flags + eco + "|" + org + "|" + main + "|" + sub;
    }
    case TKind::PerClass:
      return " S" + eco + "|" + org + "|" + main + "|" + sub;
    case TKind::PerSubGroup:
      // Here the ecological letter comes before the S and there is no leading blank, unlike the
      // per-producer text: "ES|X|EPLE".
      return eco + (CResult->isChecked() ? "S" : "") + "|" + org + "|" + main;
    case TKind::Firmness:
      return main;
    case TKind::Class1:
      return {};
  }
  return {};
}

// Sets the member, updates the shown name and reloads. A member's login is turned away first, so
// the member set from the login in the constructor stays. A MemberFp of 0 means no single member.
void TSorteringStatistikkView::ChooseMember(std::int32_t MemberFp, std::int32_t MemberNo,
                                            const std::string& Name) {
  if (LoginProfile.MemberLogin) return;
  memberFp_ = MemberFp;
  memberNo_ = MemberNo;
  EMedlem->SetStr(MemberFp > 0 ? std::to_string(MemberNo) + " " + Name
                               : (kind_ == TKind::PerSubGroup ? std::string()
                                                              : LanText("¦Alle¦All¦Alle¦¦")));
  if (kind_ == TKind::Firmness || kind_ == TKind::Class1)
    SetScreenCaption(LanText("¦Levering for ¦Delivery for ¦Levering for ¦¦") +
                     std::to_string(MemberNo) + " " + Name);
  RefreshList();
}

void TSorteringStatistikkView::SearchMember() {
  // Staff choose in the per-sub-group view; every login but a member's in
  // the firmness and class-1 views.
  const bool may = kind_ == TKind::PerSubGroup
                       ? LoginProfile.StaffLogin
                       : (kind_ == TKind::Firmness || kind_ == TKind::Class1);
  if (!may || LoginProfile.MemberLogin) return;
  SearchMemberRecord(this, dBMedlem, memberFp_, [this](const TMedlemRecord* m) {
    // "None" clears the member in the per-sub-group view only.
    if (!m) {
      if (kind_ == TKind::PerSubGroup) ChooseMember(0, 0, "");
      return;
    }
    ChooseMember(m->Header.RecNo, m->MedlemsNr, MedlemName(*m));
  });
}

// Stores the main group as the default for views opened later, then reloads. Firmness is left out
// because its group is fixed, and class 1 because its main group field is hidden; either would
// overwrite the default with a group the user did not choose there.
void TSorteringStatistikkView::ParameterChanged() {
  if (building_) return;
  const std::string main = TrimText(FKHovedGruppe->Text());
  if (dBMedlem && !main.empty() && kind_ != TKind::Firmness && kind_ != TKind::Class1)
    dBMedlem->SetDefaultHovedGruppe(main);
  RefreshList();
}

// Loads the list from the current filters. The old lines and alternative views are cleared first,
// and the sum line is added last because it reads the loaded cells. Per producer and per class
// need at least 2 lines for a sum, per sub-group at least 4; the other kinds get none.
void TSorteringStatistikkView::RefreshList() {
  if (building_) return;
  sumAdded_ = false;
  View->ClearAll();
  View->AlternativeViews().clear();
  Create2(viewType_, variant_, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), MemberSent(),
          ListFilter());
  const bool offersKgPercent = (kind_ == TKind::PerProducer && viewType_ == 1005) ||
                               (kind_ == TKind::PerSubGroup && viewType_ == 1016) ||
                               kind_ == TKind::PerClass;
  // Fills in the kg and percent choices only when loading gave no alternatives. Kg must stay first
  // and percent second, since ChangeView goes by that number.
  if (offersKgPercent && View->AlternativeViews().empty()) {
    View->AlternativeViews() = {LanText("¦Statistikk fordelt på kg¦Statistics by kg¦Statistikk fordelt på kg¦¦"),
                                LanText("¦Statistikk fordelt på %¦Statistics by %¦Statistikk fordelt på %¦¦")};
    ViewBtn->show();
  }
  if (kind_ == TKind::PerProducer || kind_ == TKind::PerClass)
    sumAdded_ = AddStatistikkSumLine(*View, false, 2);
  else if (kind_ == TKind::PerSubGroup)
    sumAdded_ = AddStatistikkSumLine(*View, true, 4);
  ListChanged();
}

// Number 2 selects percent; every other number selects kg. The choice stays in variant_, so later
// filter changes keep it.
void TSorteringStatistikkView::ChangeView(std::int32_t OversiktNr) {
  variant_ = OversiktNr == 2 ? kStatByPercent : kStatByKg;
  RefreshList();
}

// ---------------------------------------------------------------------------
// Screens

namespace {

// Passes on P2 as the member, P3 and P4 as the first and last day, and Text as the filter. Without
// a table no view is created and the result is null.
QWidget* NewStatView(QWidget* Owner, const TScreenArgs& a, TdbView* Table,
                     TSorteringStatistikkView::TKind Kind, std::int16_t ViewType,
                     std::int16_t Variant) {
  if (!Table) return nullptr;
  return new TSorteringStatistikkView(Owner, Table, Kind, ViewType, Variant, a.P2, a.P3, a.P4,
                                      a.Text);
}

}  // namespace

void RegisterSortingStatisticsScreens() {
  using K = TSorteringStatistikkView::TKind;
  RegisterScreen(SorteringStatistikkScreen, [](QWidget* Owner, const TScreenArgs& a) {
    const std::int16_t type = a.ViewType > 0 ? a.ViewType : 1005;
    // Without a ViewNo the default depends on the type: 1005 opens with variant 1003 (by kg), any
    // other type with 1001. The screens registered below fix both numbers and ignore those of the
    // caller.
    const std::int16_t variant = a.ViewNo > 0 ? a.ViewNo : (type == 1005 ? 1003 : 1001);
    return NewStatView(Owner, a, dBMedlem, K::PerProducer, type, variant);
  });
  RegisterScreen(SorteringStatistikkKlasserScreen, [](QWidget* Owner, const TScreenArgs& a) {
    return NewStatView(Owner, a, dBMedlem, K::PerClass, 1006, 1003);
  });
  RegisterScreen(SorteringStatistikkPrUnderGruppeScreen, [](QWidget* Owner, const TScreenArgs& a) {
    return NewStatView(Owner, a, dBMedlem, K::PerSubGroup, 1016, 1003);
  });
  // The measurements are the delivery table's.
  RegisterScreen(LeveringTrykkfastStatistikkScreen, [](QWidget* Owner, const TScreenArgs& a) {
    return NewStatView(Owner, a, dBLevering, K::Firmness, 1007, 1);
  });
  RegisterScreen(LeveringKl1StatistikkScreen, [](QWidget* Owner, const TScreenArgs& a) {
    return NewStatView(Owner, a, dBMedlem, K::Class1, 1010, 1001);
  });
}

void RegisterSortingStatisticsFormsForLayout() {
  RegisterForm(
      "TSorteringStatistikk",
      [](QWidget* Owner) -> QWidget* {
        // Static because the view goes on using its table after this call returns. It is created
        // when the form is first made and shared by later ones.
        static TdBMedlem table;
        return new TSorteringStatistikkView(Owner, &table,
                                            TSorteringStatistikkView::TKind::PerProducer, 1005,
                                            1003, 0, 0, 0, "");
      },
      "Sorting statistics per producer");
}

#include "moc_SorteringStatistikk.cpp"
