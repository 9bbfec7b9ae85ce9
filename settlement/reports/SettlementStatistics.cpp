/*
 * Provides two read-only list screens whose filter bars decide what Create2 is asked to fetch.
 * Each constructor fills its fields from the arguments and the login, connects the handlers, calls
 * InitOverview and then clears building_; until then RefreshList returns at once. Later a changed
 * filter leads to RefreshList, which empties the grid, passes the member, the first and last day
 * and the "|"-separated filter text to Create2, and ends with ListChanged. The sub-packer screen
 * also needs fetching_ set before Create2 does anything. In both, memberFp_ limits the list to one
 * member, and 0 means no such limit.
 */
#include "settlement/reports/SettlementStatistics.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/settlement/ReportLists.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace V = SettlementReportView;

namespace {

// Trimmed because the code is placed between the "|" separators of the filter texts, where padding
// would become part of the value.
std::string CodeText(const TFKLookup* Lookup) { return TrimText(Lookup->Text()); }

// Changes only the Base role in a copy of the field's own palette, so its other colours stay as
// they were.
void MarkRequired(QWidget* Field) {
  QPalette p = Field->palette();
  p.setColor(QPalette::Base, QColor(RedOf(RequiredFieldColor), GreenOf(RequiredFieldColor),
                                    BlueOf(RequiredFieldColor)));
  Field->setPalette(p);
}

}  // namespace

// The slot is a function-local static: it is created at the first call and the same one is
// returned afterwards, so a rule set by the main window is the one the constructor below uses.
// Without such a rule, an opening on 15 March 2024 gives 1 January 2024 to 15 March 2024.
THookSlot<void(std::int32_t&, std::int32_t&)>& SubPackerDefaultPeriod() {
  static THookSlot<void(std::int32_t&, std::int32_t&)> slot(
      "SubPackerDefaultPeriod", [](std::int32_t& First, std::int32_t& Last) {
        Last = TodayDayNumber();
        int y = 0, m = 0, d = 0;
        DecodeDateValue(static_cast<double>(Last), y, m, d);
        First = static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
      });
  return slot;
}

// ---------------------------------------------------------------------------
// The sub-packers' volumes

TUnderpakkeriOmsetningView::TUnderpakkeriOmsetningView(QWidget* Owner, TdbView* Table,
                                                       std::int16_t ViewType, std::int16_t ViewNo,
                                                       std::uint32_t P1, std::int32_t P2, std::int32_t P3,
                                                       std::int32_t P4)
    : TdBForm(Owner, Table, TBareTag{}), viewNo_(ViewNo > 0 ? ViewNo : V::SubPackerNo) {
  SetFormName("UnderpakkeriOmsetningView");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  bar.Period(Date1, Date2);
  EMedlem = bar.MemberSearch("EMedlem", 180, [this] { EMedlemClick(); });
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  bar.Label("Pris pr kg", "Price per kg", "Pris pr kg", "LPrisPrKg");
  EPrisPrKg = bar.Edit("EPrisPrKg", 60);
  bar.Label("Om avregningspris mangler", "If the settlement price is missing",
            "Om avrekningspris manglar", "LPrisNote");
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  EPrisPrKg->SetDataType(eReal);
  EPrisPrKg->SetDecimals(2);
  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;

  // A negative member number is treated as 0, all members.
  memberFp_ = std::max(P2, 0);
  // P4 alone decides whether the caller's period counts. When it is not 0, P3 is taken as the
  // first day whatever its value; when it is 0, P3 is ignored and both days come from the slot.
  if (P4 != 0) {
    Date1->SetDayNumber(P3);
    Date2->SetDayNumber(P4);
  } else {
    std::int32_t first = 0, last = 0;
    SubPackerDefaultPeriod()(first, last);
    Date1->SetDayNumber(first);
    Date2->SetDayNumber(last);
  }
  // The group fields are emptied before their change handlers are attached further down, so this
  // cannot start a refresh.
  FKHovedGruppe->SetItem("");
  FKUnderGruppe->SetItem("");
  std::string memberText;
  if (memberFp_ > 0 && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    // The record is zeroed as raw memory before GetRecord fills it, so no field holds a leftover
    // value.
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    if (dBMedlem->GetRecord(memberFp_, m.get())) memberText = MedlemNrAndName(*m);
  }
  ShowMember(memberText);
  // A grower's and a worker's own login keep to their member.
  if (LoginProfile.MemberLogin || LoginProfile.WorkerLogin) EMedlem->setEnabled(false);

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The sub group field gets its new master first, because RefreshList reads both codes through
    // ListFilter and would otherwise send the sub group as it stood under the old main group.
    FKUnderGruppe->ChangeMaster(CodeText(FKHovedGruppe));
    RefreshList();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // The opening's own values (the menu's first parameter, no filter); the
  // refresh sends its own.
  InitOverview(ViewType > 0 ? ViewType : V::SubPackerType, viewNo_, P1 > 0 ? P1 : 1001, memberFp_,
               Date1->GetDayNumber(), Date2->GetDayNumber(), "", 0);
  // After the overview's own caption.
  SetLanCaptions("Omsetning underpakkerier, beregnet ut i fra avregninger",
                 "Sub-Packery volumes, caculated from payments",
                 "Omsetning underpakkerier, rekna ut i frå avregningar");
  SetCaption(LanText("¦Omsetning underpakkerier, beregnet ut i fra avregninger¦Sub-Packery "
                     "volumes, caculated from payments¦Omsetning underpakkerier, rekna ut i frå "
                     "avregningar¦¦"));
  // Taken from Caption() only after SetCaption, so the printed title matches the window.
  View->PrintTitle = Caption();
  // From here on a changed filter fetches. The constructor itself does not call RefreshList, so
  // the grid waits for the first change or a click on the refresh button.
  building_ = false;
  resize(std::max(width(), 1000), std::max(height(), 450));
}

// RefreshList sets fetching_ around its own call and clears it again, so a call from elsewhere
// returns here without touching the grid.
void TUnderpakkeriOmsetningView::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                         std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                         std::int32_t L3, const std::string& AStr) {
  // The list is fetched only when asked for (refresh), never at opening.
  if (!fetching_) return;
  TdBForm::Create2(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr);
}

// Shows the given text only together with a chosen member; an empty text or memberFp_ 0 gives the
// text for all members.
void TUnderpakkeriOmsetningView::ShowMember(const std::string& Text) {
  EMedlem->SetStr(memberFp_ > 0 && !Text.empty()
                      ? Text
                      : LanText("¦Alle medlemmer¦All members¦Alle medlemmer¦¦"));
}

// Five fields, of which the first is left empty and the fourth is a fixed 0. Main group 10, sub
// group 12 and price 3,50 give "|10|12|0|3,50"; with nothing filled in the result is "|||0|".
// Blank fields keep their separators, so the positions do not shift.
std::string TUnderpakkeriOmsetningView::ListFilter() const {
  return "|" + CodeText(FKHovedGruppe) + "|" + CodeText(FKUnderGruppe) + "|0|" +
         TrimText(EPrisPrKg->GetStr());
}

void TUnderpakkeriOmsetningView::RefreshList() {
  if (building_) return;
  // Without a chosen member, whatever stands in the member field is replaced, so the field agrees
  // with the member number sent below.
  if (memberFp_ <= 0) ShowMember("");
  View->ClearAll();
  // Opens the gate in Create2 for this one call; it must be closed again afterwards, or later
  // calls from elsewhere would fetch too.
  fetching_ = true;
  Create2(V::SubPackerType, viewNo_, 1, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          ListFilter());
  fetching_ = false;
  ListChanged();
}

void TUnderpakkeriOmsetningView::EMedlemClick() {
  // The field is already disabled for these logins; the test here also holds when the method is
  // called directly.
  if (LoginProfile.MemberLogin || LoginProfile.WorkerLogin || !dBMedlem) return;
  std::int32_t recNo = memberFp_;
  const std::int32_t result = SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "VP", recNo);
  std::string text;
  // Cleared before the result is examined, so a cancelled search, a search without a pick and a
  // record that cannot be read all end with all members. The list is refreshed in each of these
  // cases.
  memberFp_ = 0;
  if (result == mrOk && recNo > 0) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    if (dBMedlem->GetRecord(recNo, m.get())) {
      memberFp_ = recNo;
      text = MedlemNrAndName(*m);
    }
  }
  ShowMember(text);
  RefreshList();
}

// ---------------------------------------------------------------------------
// The crop result per sub group

TStatistikkTotalPrUndergruppe::TStatistikkTotalPrUndergruppe(QWidget* Owner, TdbView* Table,
                                                             const std::string& StartText)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("StatistikkTotalPrUndergruppe");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  bar.Label("År", "Year", "År", "LYear");
  CYear = bar.Combo("CYear", 70);
  const std::vector<TMyRadio*> radios =
      bar.Radios({{"RAll", "¦Alle¦All¦Alle¦¦"},
                  {"REco", "¦Økologisk¦Ecological¦Økologisk¦¦"},
                  {"RNonEco", "¦Ikke-Økologisk¦Not ecological¦Ikkje-Økologisk¦¦"}});
  RAll = radios.at(0);
  REco = radios.at(1);
  RNonEco = radios.at(2);
  bar.NextLine();
  LNote = bar.Label("Kr/Kg = utbetalt til produsent for både hjemmepakket og sortert",
                    "Kr/Kg = paid to the producer for both home-packed and sorted",
                    "Kr/Kg = utbetalt til produsent for både heimepakka og sortert", "LNote");
  bar.Finish();
  TopPanel->setFixedHeight(96);
  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  HideText = true;
  MarkRequired(FKHovedGruppe);


  // Only a login that is both member and producer is bound to its own figures; any other login
  // gets 0, all producers.
  memberFp_ = LoginProfile.MemberLogin && LoginProfile.ProducerLogin ? LoginProfile.MemberFp : 0;
  // "S1|10|x" gives organisation S1 and main group 10, and what follows the second "|" is ignored.
  // Without a "|" the whole text is the organisation, and the main group falls back to the default
  // below.
  const std::size_t bar1 = StartText.find('|');
  const std::string org = TrimText(StartText.substr(0, bar1));
  std::string main;
  if (bar1 != std::string::npos) {
    const std::string rest = StartText.substr(bar1 + 1);
    main = TrimText(rest.substr(0, rest.find('|')));
  }
  if (main.empty() && dBMedlem) main = dBMedlem->GetDefaultHovedGruppe();
  FKSalgOrg->SetItem(org);
  FKHovedGruppe->SetItem(main);
  int thisYear = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(TodayDayNumber()), thisYear, m, d);
  // Filled before currentIndexChanged is connected, so setting up the years does not trigger a
  // fetch.
  FillYearCombo(2006, thisYear, CYear, 0, true);

  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  for (TMyRadio* r : {RAll, REco, RNonEco})
    connect(r, &QRadioButton::toggled, this, [this](bool On) {
      // Choosing another radio button toggles two of them, the old one off and the new one on.
      // Reacting only to the one switched on gives one refresh per choice.
      if (On) RefreshList();
    });

  const std::int32_t year = ReportYear();
  // The year is sent as a period: 2023 becomes the day numbers of 1 January and 31 December 2023.
  // RefreshList builds the same two bounds.
  InitOverview(V::PerSubGroupType, V::PerSubGroupNo, 1, memberFp_,
               static_cast<std::int32_t>(EncodeDateValue(year, 1, 1)),
               static_cast<std::int32_t>(EncodeDateValue(year, 12, 31)), ListFilter(), 0);
  // After the overview's own caption.
  if (LoginProfile.MemberLogin && LoginProfile.ProducerLogin) {
    const std::string name = Utf8Left(TrimText(CurrentUser.Name.get()), 75);
    SetLanCaptions("Avlingsresultat pr undergruppe for " + name, "Result per sub group for " + name,
                   "Avlingsresultat pr undergruppe for " + name);
    SetCaption(LanText("¦Avlingsresultat pr undergruppe for " + name +
                       "¦Result per sub group for " + name +
                       "¦Avlingsresultat pr undergruppe for " + name + "¦¦"));
  } else {
    SetLanCaptions("Avlingsresultat pr undergruppe for alle produsenter",
                   "Result per sub group for all producers",
                   "Avlingsresultat pr undergruppe for alle produsenter");
    SetCaption(LanText("¦Avlingsresultat pr undergruppe for alle produsenter¦Result per sub "
                       "group for all producers¦Avlingsresultat pr undergruppe for alle "
                       "produsenter¦¦"));
  }
  View->PrintTitle = Caption();
  building_ = false;
  resize(std::max(width(), 700), std::max(height(), 450));
}

// Accepts 1900 to 9999 only, so EncodeDateValue receives a four-digit year: "2023" gives 2023,
// while an empty text or "23" gives the current year.
std::int32_t TStatistikkTotalPrUndergruppe::ReportYear() const {
  std::int32_t year = 0;
  if (!ParseIntText(TrimText(CYear->currentText().toStdString()), year) || year < 1900 ||
      year > 9999) {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(static_cast<double>(TodayDayNumber()), y, m, d);
    year = y;
  }
  return year;
}

// Ecological with organisation S1 and main group 10 gives "E|S1|10|"; not ecological starts with
// "N", and the choice of all leaves the first field empty, "|S1|10|".
std::string TStatistikkTotalPrUndergruppe::ListFilter() const {
  const std::string flag = REco->isChecked() ? "E" : RNonEco->isChecked() ? "N" : "";
  return flag + "|" + CodeText(FKSalgOrg) + "|" + CodeText(FKHovedGruppe) + "|";
}

void TStatistikkTotalPrUndergruppe::RefreshList() {
  if (building_) return;
  // Read once, so both ends of the period belong to the same year.
  const std::int32_t year = ReportYear();
  View->ClearAll();
  Create2(V::PerSubGroupType, V::PerSubGroupNo, 1, memberFp_,
          static_cast<std::int32_t>(EncodeDateValue(year, 1, 1)),
          static_cast<std::int32_t>(EncodeDateValue(year, 12, 31)), ListFilter());
  ListChanged();
}

// ---------------------------------------------------------------------------
// Screens

void RegisterSettlementStatisticsScreens() {
  // The factory returns null when ScreenTable finds no table, so the screen is not built without
  // one.
  RegisterScreen("TUnderpakkeriOmsetningView",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBMedlem, "TUnderpakkeriOmsetningView");
                   return table ? new TUnderpakkeriOmsetningView(Owner, table, a.ViewType,
                                                                 a.ViewNo, a.P1, a.P2, a.P3, a.P4)
                                : nullptr;
                 });
  // This screen takes its start values from the text argument alone; the numeric arguments are not
  // used.
  RegisterScreen("TStatistikkTotalPrUndergruppe",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   TdbView* table = ScreenTable(a, dBMedlem, "TStatistikkTotalPrUndergruppe");
                   return table ? new TStatistikkTotalPrUndergruppe(Owner, table, a.Text)
                                : nullptr;
                 });
}

#include "moc_SettlementStatistics.cpp"
