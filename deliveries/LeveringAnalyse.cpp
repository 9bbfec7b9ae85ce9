/*
 * Builds analysis lists over deliveries: packaging used and its price, possible errors, gross
 * value per producer, and kilos per sub type. Each form makes its filter row in the constructor
 * and holds RefreshList back with building_ until the controls have their start values. After that
 * a changed filter generally leads to RefreshList, which empties the grid, sends the filter values
 * and the "|"-joined ListFilter to Create2, and ends in ListChanged. Sums and prices are worked
 * out from the text of the grid's cells, so they depend on the column constants matching the list.
 * Two forms also change data: one stores unit prices and makes orders, the other sets price groups
 * on selected lines.
 */
#include "deliveries/LeveringAnalyse.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <memory>

#include "codes/MyFK.h"
#include "deliveries/LeveringKgUtkast.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringAnalyseLists.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

namespace V = LeveringAnalyseView;

// The tags of the buttons in the bottom panels.
constexpr int kTagInvoiceBasis = 2101;
// A tag given to AddMsgButton comes back as Msg.Msg in FormMessage. The form tests its own tag
// before the base class sees the message, so a value the base uses would hide the base's button.
constexpr int kTagSetPriceGroup = 2102;

// Splits Text at "|" into exactly Count parts, so callers may index the result without checking
// its size. "A|B" with Count 3 gives "A", "B" and an empty part; parts beyond Count are dropped.
std::vector<std::string> AnalyseBarFields(const std::string& Text, std::size_t Count) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() < Count) {
    const std::size_t bar = Text.find('|', start);
    // A start equal to the size is a valid empty last part, as after a closing "|". Past the size
    // substr would throw, so an empty string is given instead.
    out.push_back(start <= Text.size()
                      ? Text.substr(start, bar == std::string::npos ? std::string::npos : bar - start)
                      : std::string());
    // One past the size marks the text as used up, which makes the remaining rounds add empty
    // parts.
    if (bar == std::string::npos) start = Text.size() + 1;
    else start = bar + 1;
  }
  return out;
}

std::int32_t FirstOfYear(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  return EncodeDayNumber(1, 1, y);
}

std::string CodeOf(const TFKLookup* Lookup) { return TrimText(Lookup->Text()); }

// A number in a list cell; 0 when it holds none.
double CellNumber(const TView& View, std::int32_t Line, std::int32_t Column) {
  double v = 0;
  std::string text = TrimText(View.Cell(Line, Column));
  // Spaces between digit groups would stop the parsing: "12 500" has to become "12500" first.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return ParseFloatText(text, v) ? v : 0.0;
}

}  // namespace

// The slot is made at the first call and returned by reference, so its users share the same one.
// The default sets Last to today first, because First is derived from it: 1 January of that year.
THookSlot<void(std::int32_t&, std::int32_t&)>& AnalyseDefaultPeriod() {
  static THookSlot<void(std::int32_t&, std::int32_t&)> slot(
      "AnalyseDefaultPeriod", [](std::int32_t& First, std::int32_t& Last) {
        Last = TodayDayNumber();
        First = FirstOfYear(Last);
      });
  return slot;
}

// An amount of 4500 for 300 units gives 15. A count within 1e-9 of zero gives 0 and avoids the
// division; negative counts are divided as usual.
double EmballasjePrisPrEnhet(double Units, double Amount) {
  return std::fabs(Units) < 1e-9 ? 0.0 : Amount / Units;
}

// ---------------------------------------------------------------------------
// Packaging used

TLeveringEmballasjeOversikt::TLeveringEmballasjeOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TLeveringEmballasjeOversikt(Owner, Args.Table, Args.Text, static_cast<std::int32_t>(Args.P1),
                                  Args.P2, Args.P3) {}

// StartText holds sales organisation, main group and packaging unit, divided by "|". P1 is the
// last day and P2 the first, the order in which the list requests take them too; P3 is passed on
// unchanged. The bare base constructor leaves the list setup to InitOverview, called once the
// controls can supply their values.
TLeveringEmballasjeOversikt::TLeveringEmballasjeOversikt(QWidget* Owner, TdbView* Table,
                                                         const std::string& StartText,
                                                         std::int32_t P1, std::int32_t P2,
                                                         std::int32_t P3)
    : TdBForm(Owner, Table, TBareTag{}), p3_(P3) {
  SetFormName("LeveringEmballasjeOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  bar.Period(Date1, Date2);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  bar.Label("Emballasje", "Box type", "Emballasje", "LEmballasje");
  FKEmballasje = bar.Code("FKEmballasje", "FI|F1", 120);
  bar.Label("Pris pr enhet", "Cost per unit", "Pris pr eining", "LKr");
  EKr = bar.Edit("EKr", 80);
  EKr->SetDataType(eReal);
  EKr->SetDecimals(4);
  BtnUpdate = bar.Refresh();
  BtnPris = bar.Button("BtnPris", "Pris", "Price", "Pris");
  // "Pris" waits for a refresh or a unit chosen, whatever the user's level.
  BtnPris->SetUserLevel(-2);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  BtnExport = AddMsgButton("Lag fakturagrunnlag", "Make invoice records", kTagInvoiceBasis, 160, 0);
  if (BtnExport) BtnExport->setObjectName("BtnExport");
  View->PrintLayouts = "WEL";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  SetLanCaptions("Oversikt Emballasjeforbruk beregnet i fra leveringer",
                 "View box usage according to deliveries",
                 "Oversikt Emballasjeforbruk rekna ut i frå leveringer");
  SetCaption(LanText("¦Oversikt Emballasjeforbruk beregnet i fra leveringer¦View box usage "
                     "according to deliveries¦Oversikt Emballasjeforbruk rekna ut i frå "
                     "leveringer¦¦"));

  // Asking for three parts guarantees f[0] to f[2], even when StartText is empty.
  const std::vector<std::string> f = AnalyseBarFields(StartText, 3);
  FKSalgOrg->SetItem(TrimText(f[0]));
  FKHovedGruppe->SetItem(TrimText(f[1]));
  // The unit codes belong to a main group, so the master is set before the unit is chosen.
  FKEmballasje->SetMasterNameCode(TrimText(f[1]));
  FKEmballasje->SetItem(TrimText(f[2]));
  const std::int32_t today = TodayDayNumber();
  // The menu gives the record mask 1 here, which is no day (31.12.1899):
  // only a day number past it is a "Til" date.
  Date2->SetDayNumber(P1 > 1 ? static_cast<std::int32_t>(P1) : today);
  // Without a first day the period starts on 1 January of this year, even when P1 gave a last day
  // in another year.
  Date1->SetDayNumber(P2 > 0 ? P2 : FirstOfYear(today));
  BtnPris->setEnabled(false);
  // Prices and invoice orders are the office's.
  if (LoginProfile.MemberLogin) {
    // Hiding is not the only barrier: BtnPrisClick and BtnExportClick also turn a member's login
    // away.
    BtnPris->hide();
    if (BtnExport) BtnExport->hide();
  }

  // This handler narrows the unit codes but does not fetch the list itself.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The units are those of the main group.
    FKEmballasje->ChangeMaster(CodeOf(FKHovedGruppe));
  };
  FKEmballasje->OnFKChanged = [this](TFKLookup*) {
    RefreshList();
    BtnPris->setEnabled(true);
  };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] {
    RefreshList();
    BtnPris->setEnabled(true);
  });
  connect(BtnPris, &QPushButton::clicked, this, [this] { BtnPrisClick(); });

  InitOverview(V::PackagingType, V::PackagingNo, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
               p3_, ListFilter(), 0);
  // RefreshList returns at once while building_ is set, so the flag must be cleared before the
  // first call.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 450));
}

// The parts come in the same order as in the constructor's StartText. Main group E alone gives
// "|E|".
std::string TLeveringEmballasjeOversikt::ListFilter() const {
  return CodeOf(FKSalgOrg) + "|" + CodeOf(FKHovedGruppe) + "|" + CodeOf(FKEmballasje);
}

// Fetches the list and sets the price box from its first line, whatever lines follow. This
// overwrites a price typed in the box, so BtnPrisClick has to read the box before it calls this.
void TLeveringEmballasjeOversikt::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(V::PackagingType, V::PackagingNo, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), p3_,
          ListFilter());
  EKr->SetFloat(View->LineCount() > 0
                    ? EmballasjePrisPrEnhet(CellNumber(*View, 0, V::PackagingUnitsColumn),
                                            CellNumber(*View, 0, V::PackagingAmountColumn))
                    : 0.0);
  ListChanged();
}

// The form's own table is not asked here, so the screen can be opened with the member table while
// the lines come from the delivery table.
void TLeveringEmballasjeOversikt::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                          std::uint32_t RecMask, std::int32_t L1,
                                          std::int32_t L2, std::int32_t L3,
                                          const std::string& AStr) {
  // The list is the delivery table's; its lines are members.
  if (CheckWired(dBLevering != nullptr, "the delivery table of TLeveringEmballasjeOversikt"))
    dBLevering->RequestView(ViewType, OversiktNr, RecMask, L1, L2, L3, AStr, *View);
}

// Stores the typed price on the packaging code and tells whether it was written. Nothing is stored
// for a member's login, without a number in the box, without a unit chosen, or when the code is
// not found under the main group.
bool TLeveringEmballasjeOversikt::BtnPrisClick() {
  if (LoginProfile.MemberLogin) return false;
  if (!EKr->HoldsNumber()) {
    EKr->ReportNotNumber();
    return false;
  }
  bool stored = false;
  const std::string unit = CodeOf(FKEmballasje);
  const std::string main = CodeOf(FKHovedGruppe);
  if (dBFK != nullptr && !unit.empty()) {
    auto code = std::make_unique<TFKRecord>();
    // The code is read whole before one field is changed, so WriteRecord puts the other values
    // back as they were.
    if (dBFK->GetSlaveCodeMode1(FKEmballasje->FKCode(), main, unit, code.get()) &&
        code->Header.RecNo > 0) {
      // The price per unit has a field of its own; the tare at 211 stays
      // the weighing's.
      code->Real217.set(EKr->GetFloat());
      stored = dBFK->WriteRecord(code.get());
    }
  }
  // Runs whether or not the price was stored, so the box goes back to the price that follows from
  // the list.
  RefreshList();
  return stored;
}

// Makes one order for each selected line that has a readable member and a count, and returns how
// many were saved. The user confirms the number of lines first, and the tables are checked before
// the order overview opens. A line that fails is passed over; orders already saved stay.
int TLeveringEmballasjeOversikt::BtnExportClick() {
  if (LoginProfile.MemberLogin || View->LineCount() == 0) return 0;
  // No selection means the whole list. The lines remain selected even if the user then answers no.
  if (View->SelectedCount() == 0) View->SelectAll();
  const std::int32_t count = View->SelectedCount();
  if (UiBridge().MessageDlg(LanText("¦Lag fakturagrunnlag for ¦Make invoice records for ¦Lag "
                                    "fakturagrunnlag for ¦¦") +
                                std::to_string(count) + LanText("¦ linjer¦ lines¦ linjer¦¦"),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return 0;
  TdbView* orders = TableList.Find("Bestilling");
  if (!CheckWired(orders != nullptr && dBMedlem != nullptr,
                  "the order and member tables of the invoice basis"))
    return 0;
  // The orders made show in an order overview of their own.
  TScreenArgs args;
  args.Table = orders;
  args.ViewType = 1002;
  args.ViewNo = 1;
  args.Caption = "¦Bestillingar generert av kasseforbruk¦Orders made from box usage¦Bestillingar "
                 "generert av kasseforbruk¦¦";
  args.Left = 200;
  args.Top = 100;
  args.Options = {"NoAddCopy"};
  QWidget* overview = OpenScreen("TBestillingsOversikt", this, args);
  // The result is null if the screen did not open or is not a view form. The orders are then still
  // made, they are just not listed.
  auto* orderForm = dynamic_cast<TViewForm*>(overview);
  if (orderForm) {
    // Emptied so that the overview shows the orders made here, added one by one in the loop below.
    orderForm->View->ClearAll();
    orderForm->HideFilterControls();
  }
  orders_ = overview;

  const std::string main = CodeOf(FKHovedGruppe);
  const std::string unit = CodeOf(FKEmballasje);
  const std::string user = TrimText(CurrentUser.Name.get());
  const double today = static_cast<double>(TodayDayNumber());
  int made = 0, noUnits = 0;
  std::int32_t line = -1;
  while (View->NextSelected(line)) {
    // A line's number is a member's record number. Lines without one, such as a sum line would be,
    // are skipped together with members that cannot be read, and they are not counted in noUnits.
    const std::int32_t memberFp = View->LineFp(line);
    auto m = std::make_unique<TMedlemRecord>();
    if (memberFp <= 0 || !dBMedlem->GetRecord(memberFp, m.get())) continue;
    // Orders are for whole units, so 0.4 becomes 0 and is left out, while 12.6 becomes 13.
    const double units = std::round(CellNumber(*View, line, V::PackagingUnitsColumn));
    if (std::fabs(units) < 0.5) {
      // No units: no price per unit, so no order.
      ++noUnits;
      continue;
    }
    const double amount = CellNumber(*View, line, V::PackagingAmountColumn);
    auto o = std::make_unique<TBestillingRecord>();
    // The record gets its starting values first; done later, this could overwrite the fields
    // filled in below.
    orders->InitRecord(o.get());
    o->BestillingType = BestillingDirect;
    o->KundeNr = m->MedlemsNr;
    o->MedlemFp = memberFp;
    o->KundeNavn.set(Utf8Left(TrimText(m->EtterNavn.get()) + " " + TrimText(m->ForNavn.get()), 60));
    o->BestillingsDato = today;
    o->LevertDato = today;
    o->Antall = units;
    o->AntallPakket = units;
    // The price is divided by the rounded count, so that price times count gives the list's amount
    // again. For 12.6 units and 130 kr, the count is 13, the price 10 and the amount 130.
    o->Pris = amount / units;
    o->Belop = o->Pris * units;
    o->MvaProsent = 25;
    o->AnnenVare = 1;
    o->VareTekst.set("Emballasje " + main + " " + unit);
    o->Enhet.set("Komplett");
    o->Anmerkning.set("Generert frå antall leverte kassar");
    o->LevertAv.set("Lager");
    o->BestilltAv.set(user);
    std::string text;
    // The text passed in is used afterwards as the order's line in the overview. An order without
    // a record number counts as not saved.
    if (!orders->SaveRecord(o.get(), 1, text, 3) || o->Header.RecNo <= 0) continue;
    ++made;
    if (orderForm) orderForm->View->AddLine(text, o->Header.RecNo);
  }
  if (orderForm) orderForm->View->update();
  if (noUnits > 0)
    UiBridge().MessageDlg(std::to_string(noUnits) +
                              LanText("¦ linjer uten antall ble ikke tatt med¦ lines without a count "
                                      "were left out¦ linjer utan tal vart ikkje tekne med¦¦"),
                          TMsgDlgType::Information, mbOK);
  return made;
}

// The invoice button arrives here by its tag. Other messages must go on to the base form, or its
// own buttons would stop working.
void TLeveringEmballasjeOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kTagInvoiceBasis) {
    BtnExportClick();
    return;
  }
  TdBForm::FormMessage(Msg);
}

// ---------------------------------------------------------------------------
// Possible errors

TLeveringErrorOversikt::TLeveringErrorOversikt(QWidget* Owner, TdbView* Table)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("LeveringErrorOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  bar.Period(Date1, Date2);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  bar.Label("Type", "Type", "Type", "LType");
  CErrorType = bar.Combo("CErrorType", 220);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  BtnSetPriceGroup = AddMsgButton("Sett prisgruppe", "Set Price group", kTagSetPriceGroup, 130, 0);
  if (BtnSetPriceGroup) BtnSetPriceGroup->setObjectName("BtnSetPriceGroup");
  View->PrintLayouts = "FWEL";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  SetLanCaptions("Oversikt mulige feil", "Errors", "Oversikt moglege feil");
  SetCaption(LanText("¦Oversikt mulige feil¦Errors¦Oversikt moglege feil¦¦"));

  std::int32_t first = 0, last = 0;
  // The period comes from the shared slot and not from a rule of this form, so a change to the
  // slot also moves the dates shown here.
  AnalyseDefaultPeriod()(first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  FKSalgOrg->SetItem("");
  FKUnderGruppe->SetItem("");
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  FKUnderGruppe->SetMasterNameCode(main);
  // Adds texts for code 0, 1, 2 and on until an empty one ends the list. The position in the combo
  // is therefore the error code, which ViewNumber relies on: sorting the entries or adding one in
  // front would open the wrong list.
  for (int code = 0;; ++code) {
    const std::string text = LeveringErrorText(CurrentLan, code);
    if (text.empty()) break;
    CErrorType->addItem(QString::fromStdString(text));
  }
  // Set before the change handler is connected, so it does not start a fetch.
  CErrorType->setCurrentIndex(0);

  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The sub group gets its new master before the fetch, because ListFilter reads both groups.
    FKUnderGruppe->ChangeMaster(CodeOf(FKHovedGruppe));
    RefreshList();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(CErrorType, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  InitOverview(V::ErrorsType, ViewNumber(), 1, Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
               ListFilter(), 0);
  building_ = false;
  resize(std::max(width(), 1000), std::max(height(), 450));
}

std::string TLeveringErrorOversikt::ListFilter() const {
  return CodeOf(FKSalgOrg) + "|" + CodeOf(FKHovedGruppe) + "|" + CodeOf(FKUnderGruppe);
}

// Each error type has a list of its own, numbered upwards from ErrorsFirstNo: the fourth entry,
// index 3, gives ErrorsFirstNo + 3. With nothing chosen the index is -1 and counts as 0.
std::int16_t TLeveringErrorOversikt::ViewNumber() const {
  return static_cast<std::int16_t>(V::ErrorsFirstNo + std::max(CErrorType->currentIndex(), 0));
}

void TLeveringErrorOversikt::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(V::ErrorsType, ViewNumber(), 1, Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
          ListFilter());
  ListChanged();
}

// Copies price groups from the first selected line to the selection. It needs selected lines and a
// main group, since the groups are set for that main group, and it stops without changes when one
// is missing.
void TLeveringErrorOversikt::BtnSetPriceGroupClick() {
  if (!View->RequireSelection(windowTitle().toStdString())) return;
  const std::string main = CodeOf(FKHovedGruppe);
  if (main.empty()) {
    UiBridge().MessageDlg(LanText("¦Velg hovedgruppe¦Choose main group¦Vel hovudgruppe¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  if (!CheckWired(dBLevering != nullptr, "the delivery table of TLeveringErrorOversikt")) return;
  float share = 0;
  std::int32_t group1 = 0, group2 = 0;
  // Fills share and the two groups from the first selected line. When that fails they still hold
  // 0, and they must not be written to the other lines.
  if (!dBLevering->FirstSelectedPrisGrupper(*View, share, group1, group2)) return;
  dBLevering->SetPrisGrupperOnSelected(this, *View, share, group1, group2, main);
}

void TLeveringErrorOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kTagSetPriceGroup) {
    BtnSetPriceGroupClick();
    return;
  }
  TdBForm::FormMessage(Msg);
}

// ---------------------------------------------------------------------------
// Gross value per producer

int SumBruttoDefaultYear(double Day) {
  // The current year counts from October on; before that the year before is the default. 30
  // September 2023 gives 2022 and 1 October 2023 gives 2023.
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return m >= 10 ? y : y - 1;
}

std::string SumBruttoText(const TView& View) {
  const TStrFpList& lines = View.Lines();
  const std::int32_t first = std::max(lines.HeadLines, 0);
  const std::int32_t end = View.LineCount() - std::max(lines.FootLines, 0);
  const std::int32_t columns = View.ColumnCount();
  // Besides an empty list, this keeps out the division by zero below.
  if (end <= first || columns <= 0) return {};
  double sum = 0;
  for (std::int32_t line = first; line < end; ++line) sum += CellNumber(View, line, columns - 1);
  const double average = sum / (end - first);
  return "Sum = " + FloatGroupedText(0, sum) + ", Snitt = " + FloatGroupedText(0, average) + " Kr";
}

TSumBruttoLevering2::TSumBruttoLevering2(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                         std::int16_t ViewNo)
    : TdBForm(Owner, Table, TBareTag{}),
      viewType_(ViewType > 0 ? ViewType : V::GrossType),
      viewNo_(ViewNo > 0 ? ViewNo : V::GrossNo) {
  SetFormName("SumBruttoLevering2");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Label("År", "Year", "År", "LYear");
  CYear = bar.Combo("CYear", 70);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  bar.Label("Område", "Area", "Område", "LArea");
  FKArea = bar.Code("FKArea", "MG", 90);
  LSum = bar.Figure("LSum", 260);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  SetLanCaptions("Sum Kr Brutto Levering", "Sum NOK Fruit Delivery", "Sum Kr Brutto Levering");
  SetCaption(LanText("¦Sum Kr Brutto Levering¦Sum NOK Fruit Delivery¦Sum Kr Brutto Levering¦¦"));

  int thisYear = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(TodayDayNumber()), thisYear, m, d);
  // The years run from 2006 to this one. The combo is filled before its handler is connected, so
  // choosing the default year does not start a fetch.
  FillYearCombo(2006, thisYear, CYear, SumBruttoDefaultYear(TodayDayNumber()), false);
  FKSalgOrg->SetItem("");
  FKArea->SetItem("");

  // One of sales organisation and area filters the list.
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) {
    // The other filter is cleared only when this one got a value. Emptying one leaves the other
    // alone, so the two handlers cannot keep clearing each other.
    if (!CodeOf(FKSalgOrg).empty()) FKArea->SetItem("");
    RefreshList();
  };
  FKArea->OnFKChanged = [this](TFKLookup*) {
    if (!CodeOf(FKArea).empty()) FKSalgOrg->SetItem("");
    RefreshList();
  };
  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });

  InitOverview(viewType_, viewNo_, 1, 0, 0, 0, ListFilter(), 0);
  building_ = false;
  RefreshList();
  resize(std::max(width(), 800), std::max(height(), 450));
}

std::string TSumBruttoLevering2::ListFilter() const {
  return CodeOf(FKSalgOrg) + "|" + CodeOf(FKArea);
}

// This list takes the year in the place where the others take the last day, and the member in the
// third number. A member's login is held to its own record number there; staff send 0.
void TSumBruttoLevering2::RefreshList() {
  if (building_) return;
  std::int32_t year = 0;
  // A year that cannot be read is sent as 0.
  if (!ParseIntText(TrimText(CYear->currentText().toStdString()), year)) year = 0;
  QElapsedTimer took;
  took.start();
  View->ClearAll();
  Create2(viewType_, viewNo_, 1, year, 0,
          LoginProfile.MemberLogin ? LoginProfile.MemberFp : 0, ListFilter());
  // Shows the time spent on clearing and fetching in seconds with two decimals, so 1234 ms reads
  // "1.23".
  StatusPanels[2]->setText(QString::number(took.elapsed() / 1000.0, 'f', 2));
  ListChanged();
}

// The sum is worked out from the lines now in the grid, so this has to run after Create2.
void TSumBruttoLevering2::ListChanged() {
  TdBForm::ListChanged();
  LSum->setText(QString::fromStdString(SumBruttoText(*View)));
}

// ---------------------------------------------------------------------------
// Stock and raw material per sub type

TLeveringBeholdningPrUndersort::TLeveringBeholdningPrUndersort(QWidget* Owner, TdbView* Table,
                                                               std::int16_t ViewType,
                                                               std::int16_t ViewNo, bool Stock)
    : TdBForm(Owner, Table, TBareTag{}),
      viewType_(ViewType > 0 ? ViewType : (Stock ? V::StockType : V::RawMaterialType)),
      viewNo_(ViewNo > 0 ? ViewNo : (Stock ? V::StockNo : V::RawMaterialNo)),
      stock_(Stock) {
  // One class serves two screens. Stock decides the form name, the captions, the default list, the
  // width and whether a kg sum is shown; filters and fetching are the same for both.
  SetFormName(Stock ? "LeveringBeholdningPrUndersort" : "OversiktInnkjopRavarer");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  bar.Period(Date1, Date2);
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  CHeimepakka = bar.Check("CHeimepakka", "Hjemmepakket", "Home packed", "Heimepakka");
  CSortert = bar.Check("CSortert", "Sortert", "Sorted", "Sortert");
  CEco = bar.Check("CEco", "Økologisk", "Ecological", "Økologisk");
  CNonEco = bar.Check("CNonEco", "Ikke økologisk", "Not ecological", "Ikkje økologisk");
  BtnUpdate = bar.Refresh();
  if (Stock) LSum = bar.Figure("LSum", 140);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // With the four boxes ticked the list starts with nothing filtered out. Their handlers are
  // connected further down, so this does not fetch.
  for (TMyCheck* c : {CHeimepakka, CSortert, CEco, CNonEco}) c->setChecked(true);
  View->PrintLayouts = "WE";
  ReadOnlyView = true;
  HideAddCopy = true;
  HideDelete = true;
  if (Stock) {
    SetLanCaptions("Beholdning pr undersort", "Fruit / Berries summed over each sub type",
                   "Behaldning pr undersort");
    SetCaption(LanText("¦Beholdning pr undersort¦Fruit / Berries summed over each sub "
                       "type¦Behaldning pr undersort¦¦"));
  } else {
    SetLanCaptions("Forbruk av råvarer pr undersort - både heimepakket og sortert",
                   "Usage for Fruit / Berries into store summed over each sub type",
                   "Forbruk av råvarer pr undersort - både heimepakka og sortert");
    SetCaption(LanText("¦Forbruk av råvarer pr undersort - både heimepakket og sortert¦Usage for "
                       "Fruit / Berries into store summed over each sub type¦Forbruk av råvarer "
                       "pr undersort - både heimepakka og sortert¦¦"));
  }

  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(FirstOfYear(today));
  Date2->SetDayNumber(today);
  // A user who belongs to a sales organisation gets it as a fixed filter: the code is set and the
  // control disabled.
  if (!TrimText(LoginProfile.SalesOrg).empty()) {
    FKSalgsOrg->SetItem(TrimText(LoginProfile.SalesOrg));
    FKSalgsOrg->setEnabled(false);
  }
  // The default main group is used only if the control does not already hold a code.
  if (CodeOf(FKHovedGruppe).empty() && dBMedlem)
    FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());

  FKSalgsOrg->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  // clicked is sent for the user's clicks and not for setChecked, so setting a box from code does
  // not fetch the list.
  for (TMyCheck* c : {CHeimepakka, CSortert, CEco, CNonEco})
    connect(c, &QCheckBox::clicked, this, [this] { RefreshList(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  InitOverview(viewType_, viewNo_, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), 0,
               ListFilter(), 0);
  building_ = false;
  if (Stock) {
    resize(450, std::max(height(), 450));
    // There is no RefreshList here, so this call works out the kg sum from what the grid holds
    // after InitOverview.
    ListChanged();
  } else {
    resize(std::max(width(), 800), std::max(height(), 450));
  }
}

// One letter for each ticked box, in a fixed order: with "Økologisk" unticked and the rest ticked
// the result is "HSN". With no box ticked it is empty, and the filter then begins with "|".
std::string TLeveringBeholdningPrUndersort::Flags() const {
  std::string flags;
  if (CHeimepakka->isChecked()) flags += "H";
  if (CSortert->isChecked()) flags += "S";
  if (CEco->isChecked()) flags += "E";
  if (CNonEco->isChecked()) flags += "N";
  return flags;
}

std::string TLeveringBeholdningPrUndersort::ListFilter() const {
  return Flags() + "|" + CodeOf(FKSalgsOrg) + "|" + CodeOf(FKHovedGruppe);
}

void TLeveringBeholdningPrUndersort::RefreshList() {
  if (building_) return;
  View->ClearAll();
  Create2(viewType_, viewNo_, 1, Date2->GetDayNumber(),
          Date1->GetDayNumber(), 0, ListFilter());
  ListChanged();
}

void TLeveringBeholdningPrUndersort::ListChanged() {
  TdBForm::ListChanged();
  // Just the stock screen makes the sum label, so the raw material screen stops here.
  if (!stock_ || !LSum) return;
  const TStrFpList& lines = View->Lines();
  double sum = 0;
  // Head and foot lines are left out, so a total in the foot is not added a second time.
  for (std::int32_t line = std::max(lines.HeadLines, 0);
       line < View->LineCount() - std::max(lines.FootLines, 0); ++line)
    sum += CellNumber(*View, line, V::StockKgColumn);
  // A sum under 0.9 kg leaves the label blank, so an empty list does not show "0 kg".
  LSum->setText(sum >= 0.9 ? QString::fromStdString(FloatGroupedText(0, sum) + " kg") : QString());
}

// ---------------------------------------------------------------------------
// Screens

void RegisterDeliveryAnalysisScreens() {
  // Opened with the member table, since the lines are members; Create2 of the form still asks the
  // delivery table.
  RegisterScreen("TLeveringEmballasjeOversikt", [](QWidget* Owner, const TScreenArgs& a) {
    return NewOverview<TLeveringEmballasjeOversikt>(Owner, a, dBMedlem,
                                                    "TLeveringEmballasjeOversikt");
  });
  // If ScreenTable gives no table, the maker returns null and no form is built.
  RegisterScreen("TLeveringErrorOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBLevering, "TLeveringErrorOversikt");
    return table ? new TLeveringErrorOversikt(Owner, table) : nullptr;
  });
  RegisterScreen("TSumBruttoLevering2", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBMedlem, "TSumBruttoLevering2");
    return table ? new TSumBruttoLevering2(Owner, table, a.ViewType, a.ViewNo) : nullptr;
  });
  // The view type and number are passed on as they come; the constructor replaces values of 0 or
  // less with the stock list's own.
  RegisterScreen("TLeveringBeholdningPrUndersort", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBLevering, "TLeveringBeholdningPrUndersort");
    return table ? new TLeveringBeholdningPrUndersort(Owner, table, a.ViewType, a.ViewNo) : nullptr;
  });
  // The same kind of screen as the one above, but built on the member table.
  RegisterScreen("TOversiktInnkjopRavarer", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBMedlem, "TOversiktInnkjopRavarer");
    return table ? new TOversiktInnkjopRavarer(Owner, table, a.ViewType, a.ViewNo) : nullptr;
  });
  // The discarded-kg screens are registered from here too, so callers need this one function for
  // the whole group.
  RegisterDiscardedKgScreens();
}

#include "moc_LeveringAnalyse.cpp"
