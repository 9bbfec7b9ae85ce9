// Picking days: the sales of a grower's day, the overview of the picking
// days and the day volume and economy reports.

#include "staff/picking/HentingDagForms.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingPayViews.h"
#include "records/ui/ListViews.h"
#include "staff/MyHenting.h"
#include "staff/picking/PayCommon.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

using namespace picking_pay;

namespace {

// The message numbers of the report's two buttons: the constructor gives them to NamedMsgButton
// and THentingDagRapportView::FormMessage tells the buttons apart by them.
constexpr int kTagVisHenting = 2001;
constexpr int kTagSalgsData = 2002;

// Text that does not parse counts as 0, so SumUp can add the fields while one of them is half
// typed.
double NumberIn(const TMyEdit* E) {
  double v = 0;
  return ParseFloatText(TrimText(E->GetStr()), v) ? v : 0;
}

// The header entry of column Col with Title as its title (the entry's
// type, format and widths kept).
void SetColumnTitle(TView& View, std::int32_t Col, const std::string& Title) {
  // The header is one text with an entry per column, separated by line breaks. It is split, the
  // one entry is changed and the parts are joined again in the same order, so the other columns
  // keep their entries unchanged.
  std::string header;
  View.GetHeader(header);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = header.find("\r\n", start);
    parts.push_back(header.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // Col counts from 0. A column outside the header, or an entry too short to hold the six leading
  // characters that are kept, leaves the header as it was.
  if (Col < 0 || static_cast<std::size_t>(Col) >= parts.size() || parts[Col].size() < 6) return;
  parts[Col] = parts[Col].substr(0, 6) + Title;
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "\r\n" : "") + parts[i];
  View.SetHeader(out);
}

// The first day and the last of a screen's period.
void PeriodOf(const TScreenArgs& Args, std::int32_t& First, std::int32_t& Last) {
  // A P3 below 100 is not taken as a day, and a P4 before the first day is not taken as an end.
  // With both 0 the period runs from the first day of the year to today.
  First = Args.P3 >= 100 ? Args.P3 : YearFirstDay();
  Last = Args.P4 >= First ? Args.P4 : Today();
}

}  // namespace

// ---------------------------------------------------------------------------
// THentingDagEdit

THentingDagEdit::THentingDagEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit<THentingDagRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("HentingDagEdit");
  using R = THentingDagRecord;
  auto& f = Fields;
  DDate = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dag, "DDate");
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::HovedGruppe, "F1",
                          "FKHovedGruppe");
  // The unit is not a field of the record, so this lookup is built by hand instead of with
  // CodeRow, and Fields neither fills nor reads it. AfterFill sets it from unit_, and UnitChanged
  // takes over what the user picks.
  FKEnhet = new TFKLookup(f.Target());
  FKEnhet->setObjectName("FKEnhet");
  FKEnhet->SetFKCode("FI|F1");
  FKEnhet->setMinimumWidth(f.CharWidth(12));
  LEnhet = Named(new TMyLabel(f.Target()), "LEnhet");
  f.Row("¦Enhet¦Unit¦Eining¦¦", {FKEnhet, LEnhet});
  FKHovedGruppe->FKSlave = FKEnhet;

  // The quantities shown in the form's unit, stored in kg.
  double R::*kg[Kinds] = {&R::KgDirekte, &R::KgButikk,    &R::KgGrossist,
                          &R::KgFryst,   &R::KgSelvplukk, &R::KgKassert};
  // These arrays, the names and the captions below all list the kinds in the same order, since one
  // index i picks from all of them. A kind added or moved in one must be added or moved in each.
  double R::*kr[Kinds] = {&R::BelopDirekte, &R::BelopButikk,    &R::BelopGrossist,
                          &R::BelopFryst,   &R::BelopSelvplukk, &R::BelopKassert};
  const char* kgNames[Kinds] = {"EKgDirekte", "EKgButikk",    "EKgGrossist",
                                "EKgFryst",   "EKgSelvplukk", "EKgKassert"};
  const char* krNames[Kinds] = {"EKrDirekte", "EKrButikk",    "EKrGrossist",
                                "EKrFryst",   "EKrSelvplukk", "EKrKassert"};
  const char* captions[Kinds] = {"¦Direktesalg¦Direct sale¦Direktesal¦¦", "¦Butikk¦Shop¦Butikk¦¦",
                                 "¦Grosisst¦Wholesaler¦Grosisst¦¦",      "¦Fryst¦Frozen¦Fryst¦¦",
                                 "Selvplukk",                            "¦Kassert¦Disposed¦Kassert¦¦"};
  // A quantity the user left as shown (two decimals) keeps its stored kg:
  // converting the rounded quantity back would change the kg on every save
  // (100 kg at 12 kg a unit shows 8.33, which is 99.96 kg).
  auto quantity = [this](double R::*Field) {
    // Both functions look up kgPerUnit_ when they are called, not when the field is built. The
    // same fields therefore convert with the new factor as soon as SetUnit has changed it. The
    // factor is a divisor here, so it must not be 0.
    return TEntryValue<R, double>{
        [this, Field](const R& r) { return r.*Field / kgPerUnit_; },
        [this, Field](R& r, double v) {
          // The stored value is rounded the same way as the field shows it before the two are
          // compared. With 100 kg at 12 kg a unit, an untouched 8.33 keeps 100 kg, while a typed 9
          // stores 108 kg.
          const double shown = std::round(r.*Field / kgPerUnit_ * 100) / 100;
          if (std::fabs(v - shown) < 1e-9) return;
          r.*Field = v * kgPerUnit_;
        }};
  };
  for (int i = 0; i < Kinds; ++i) {
    EKg[i] = AmountField(f, quantity(kg[i]), kgNames[i], {.Decimals = 2});
    EKr[i] = AmountField(f, record_rows::AmountValue(kr[i]), krNames[i], {.Decimals = 2});
  }
  EKgSum = AmountField(f, quantity(&R::SumKg), "EKgSum", {.Decimals = 2});
  EKrSum = AmountField(f, record_rows::AmountValue(&R::SumBelop), "EKrSum", {.Decimals = 2});
  EKrPrKg = AmountField(f, record_rows::AmountValue(&R::PrisPrEnhet), "EKrPrKg", {.Decimals = 2});
  f.Group("¦Faktisk levert¦Actual delivery¦Faktisk levert¦¦");
  for (int i = 0; i < Kinds; ++i) f.Row(captions[i], EKg[i]);
  f.Row("SUM", EKgSum);
  f.NextColumn();
  f.Group("¦Sum solgt for¦Sum sale¦Sum selt for¦¦");
  for (int i = 0; i < Kinds; ++i) f.Row(captions[i], EKr[i]);
  f.Row("¦Sum inkl. mva¦Sum inc. vat¦Sum inkl. mva¦¦", EKrSum);
  f.Row("¦Kr / Enhet¦Kr / unit¦Kr / Eining¦¦", EKrPrKg);
  f.EndGroup();
  // SumUp writes these three from the other fields, so the user cannot type in them.
  for (TMyEdit* e : {EKrPrKg, EKrSum, EKgSum}) {
    e->SetEditable(false);
    f.AddRule(e, TRowRule{.ReadOnly = true});
  }
  // Typing in any quantity or amount renews the totals. While UnitChanged refills the fields
  // filling_ is set, since a sum taken halfway would mix quantities in the old and the new unit.
  for (int i = 0; i < Kinds; ++i)
    for (TMyEdit* e : {EKg[i], EKr[i]})
      connect(e, &QLineEdit::textChanged, this, [this] {
        if (!filling_) SumUp();
      });
  MarkRequired(FKHovedGruppe);
  MarkRequired(FKEnhet);
  FKEnhet->OnFKChanged = [this](TFKLookup*) { UnitChanged(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    FKEnhet->ChangeMaster(TrimText(FKHovedGruppe->Text()));
  };
  FinishLayout();
}

void THentingDagEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// A factor below 0.001 in size, 0 included, becomes 1, because the quantity fields divide by it.
// Only the two members change here; the caller must fill the fields again if they already show
// quantities in the old unit.
void THentingDagEdit::SetUnit(const std::string& Unit, double KgPerUnit) {
  unit_ = TrimText(Unit);
  kgPerUnit_ = std::fabs(KgPerUnit) < 0.001 ? 1.0 : KgPerUnit;
}

// Works on a copy of the record and writes it back at the end. For a new record it fills in only
// what is still unset, so a day or grower that the caller put there is kept; a stored record keeps
// its values.
void THentingDagEdit::RecordLoaded(void* Record) {
  THentingDagRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (IsNew) {
    if (r.Dag == 0) r.Dag = Today();
    if (r.MedlemFp <= 0 && LoginProfile.MemberFp > 0) {
      r.MedlemFp = LoginProfile.MemberFp;
      r.MedlemNr = LoginProfile.MemberNo;
      // The outer trim removes the blank between the names when one of them is empty.
      r.MedlemNavn.set(Utf8Left(
          TrimText(TrimText(LoginProfile.MemberName2) + " " + TrimText(LoginProfile.MemberName1)),
          60));
    }
  }
  // A current unit, when there is one, replaces the unit and factor the form had; without one both
  // stay as they are.
  if (!TrimText(CurrentUnit()).empty()) SetUnit(CurrentUnit(), CurrentKgPerUnit());
  std::memcpy(Record, &r, sizeof r);
}

// Sets the unit controls, which Fields does not reach. The main group's code goes in before the
// unit because the list of units depends on it.
void THentingDagEdit::AfterFill(const THentingDagRecord& Record) {
  filling_ = true;
  FKEnhet->SetMasterNameCode(TrimText(Record.HovedGruppe.get()));
  FKEnhet->SetItem(unit_);
  LEnhet->setText(QString::fromStdString(unit_));
  filling_ = false;
}

void THentingDagEdit::AfterRead(THentingDagRecord& Record) {
  // The total is the sum of the six stored kg, not the rounded total shown.
  Record.SumKg = Record.KgDirekte + Record.KgButikk + Record.KgGrossist + Record.KgFryst +
                 Record.KgSelvplukk + Record.KgKassert;
  // The amount and the price are taken as shown, with no unit conversion. The price is per unit of
  // the form, not per kg, whatever the field's name says.
  Record.SumBelop = NumberIn(EKrSum);
  Record.PrisPrEnhet = NumberIn(EKrPrKg);
}

// Adds the numbers as shown, so kg here counts units of the form, not kilograms. 10 units for 250
// and 5 units for 100 give 15, 350 and a price of 23.33. Without a quantity the price is 0 instead
// of a division by zero.
void THentingDagEdit::SumUp() {
  double kg = 0, kr = 0;
  for (int i = 0; i < Kinds; ++i) {
    kg += NumberIn(EKg[i]);
    kr += NumberIn(EKr[i]);
  }
  EKgSum->SetStr(FloatText(2, kg));
  EKrSum->SetStr(FloatText(2, kr));
  EKrPrKg->SetStr(FloatText(2, kr == 0 || std::fabs(kg) < 1e-10 ? 0 : kr / kg));
}

// Changing the unit changes how the quantities are shown and not the stored kg. The steps depend
// on their order: read with the old factor, keep the result in the edit record, change the factor,
// fill again.
void THentingDagEdit::UnitChanged() {
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string unit = TrimText(FKEnhet->Text());
  double kg = 0;
  // A unit the code table lacks changes nothing.
  if (!UnitKgPerUnit(main, unit, kg)) return;
  // The quantities as shown go into the record in the old unit, and are
  // shown again in the new one.
  THentingDagRecord r = Current();
  Fields.Read(r);
  AfterRead(r);
  std::memcpy(EditRecord(), &r, sizeof r);
  // Must stand between Fields.Read, which converts with the old factor, and Fields.Fill, which
  // uses the new one. 100 kg shown as 8.33 at 12 kg a unit is shown as 20.00 at 5 kg a unit.
  SetUnit(unit, kg);
  filling_ = true;
  Fields.Fill(r);
  filling_ = false;
  LEnhet->setText(QString::fromStdString(unit_));
  SetCurrentUnit(main, unit, kgPerUnit_);
  // The sums were held back during the refill, and the price per unit has to follow the new unit.
  SumUp();
}

// Both codes must be filled in, the unit too, although the record does not store it. The first
// empty one, main group before unit, gets the focus after the message, and the form is not saved.
bool THentingDagEdit::CanSave() {
  for (TFKLookup* l : {FKHovedGruppe, FKEnhet}) {
    if (!TrimText(l->Text()).empty()) continue;
    LanMessageDlg(this, LanText("¦Feltet må fylles ut¦The field must be filled in¦Feltet må fyllast ut¦¦"),
                  TMsgDlgType::Warning, mbOK);
    l->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// THentingDagOversikt

THentingDagOversikt::THentingDagOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("HentingDagOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Period(Date1, Date2);
  bar.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  bar.Label("Enhet", "Unit", "Eining");
  FKEnhet = bar.Code("FKEnhet", "FI|F1", 90);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  FKHovedGruppe->FKSlave = FKEnhet;

  medlemFp_ = GrowerFor(Args.P2);
  std::int32_t first = 0, last = 0;
  PeriodOf(Args, first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  // Without the member table the main group starts empty, and the list is filtered on an empty
  // code until the user picks one.
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  FKEnhet->SetMasterNameCode(main);
  FKEnhet->SetItem(CurrentUnit());
  SetScreenCaption("¦Salg pr dag¦Sales per day¦Sal pr dag¦¦");

  // The handlers are set after the start values, so opening the screen does not write those values
  // back as new defaults. A main group the user picks is kept as the default, which this overview
  // and the day reports start from.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    RefreshList();
    if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(TrimText(FKHovedGruppe->Text()));
  };
  FKEnhet->OnFKChanged = [this](TFKLookup*) {
    RefreshList();
    // The overview has no factor of its own at hand, so it passes -1 where THentingDagEdit passes
    // its kgPerUnit_.
    SetCurrentUnit(TrimText(FKHovedGruppe->Text()), TrimText(FKEnhet->Text()), -1);
  };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // Takes the same view, period and filter as Create2 in RefreshList; a change to one belongs in
  // the other too.
  InitOverview(PickingPayView::ListType, PickingPayView::DaysNo, 1, medlemFp_,
               Date1->GetDayNumber(), Date2->GetDayNumber(), ListFilter(), 0);
  View->PrintLayouts = "WE";
  // RefreshList returns at once while building_ is set, so it has to be cleared before the first
  // real refresh below.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 900), std::max(height(), 420));
}

// The first part is left empty and empty codes keep their place: main group A with unit B gives
// "|A|B", and without a unit "|A|".
std::string THentingDagOversikt::ListFilter() const {
  return "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKEnhet->Text());
}

void THentingDagOversikt::RefreshList() {
  if (building_) return;
  Create2(PickingPayView::ListType, PickingPayView::DaysNo, 1, medlemFp_, Date1->GetDayNumber(),
          Date2->GetDayNumber(), ListFilter());
  const std::string unit = TrimText(FKEnhet->Text());
  // The third column carries the chosen unit as its title. It is set after Create2, on the list
  // just made; without a unit the column keeps the title it came with.
  if (!unit.empty() && View->ColumnCount() > 2) SetColumnTitle(*View, 2, unit);
  ListChanged();
}

// The base class prepares the record first and the overview's choices go on top. The main group is
// always taken from the filter, but the grower is set only when the record has none yet and the
// member record can be read.
void THentingDagOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  THentingDagRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.HovedGruppe.set(TrimText(FKHovedGruppe->Text()));
  // A new day belongs to the overview's grower.
  if (medlemFp_ > 0 && r.MedlemFp <= 0 && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem->GetRecord(medlemFp_, m.get())) {
      r.MedlemFp = medlemFp_;
      r.MedlemNr = m->MedlemsNr;
      r.MedlemNavn.set(
          Utf8Left(TrimText(TrimText(m->ForNavn.get()) + " " + TrimText(m->EtterNavn.get())), 60));
    }
  }
  std::memcpy(Record, &r, sizeof r);
}

void THentingDagOversikt::EditFormCreated(TRecordEditForm* EditForm, void* Record) {
  TdBForm::EditFormCreated(EditForm, Record);
  if (auto* e = dynamic_cast<THentingDagEdit*>(EditForm)) {
    const std::string unit = TrimText(FKEnhet->Text());
    double kg = 1.0;
    // A unit that is not in the code table counts as 1 kg. The factor is set again here so that
    // nothing a failed lookup may have left in kg is used.
    if (!UnitKgPerUnit(TrimText(FKHovedGruppe->Text()), unit, kg)) kg = 1.0;
    e->SetUnit(unit, kg);
  }
}

// ---------------------------------------------------------------------------
// THentingDagRapport

THentingDagRapport::THentingDagRapport(QWidget* Owner, const TScreenArgs& Args, TKind Kind)
    : TdBForm(Owner, Args.Table, TBareTag{}), kind_(Kind) {
  const bool volume = kind_ == TKind::Volume;
  SetFormName(volume ? "HentingDagRapportMengde" : "HentingDagRapportEconomy");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  EMedlem = bar.MemberSearch("EMedlem", 170, [this] { ChooseGrower(); });
  bar.Period(Date1, Date2);
  bar.Label("Felt", "Field", "Felt");
  DBLookupFelt1 = bar.Record("DBLookupFelt1", 120);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 80);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 80);
  FKEnhet = bar.Code("FKEnhet", "FI|F1", 80);
  LEnhet = bar.Figure("LEnhet", 60);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // The main group steers two lookups here, the subgroup and the unit, hence both slave fields.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  FKHovedGruppe->FKSlave2 = FKEnhet;
  // The economy report has the unit controls too, only hidden, so the code can use them in both
  // kinds without testing for null.
  FKEnhet->setVisible(volume);
  LEnhet->setVisible(volume);
  MarkRequired(FKHovedGruppe);

  SetScreenCaption(volume ? "¦Dagsrapport mengde¦Day report volume¦Dagsrapport mengde¦¦"
                          : "¦Dagsrapport Økonomi¦Day report economy¦Dagsrapport Økonomi¦¦");
  // Lines cannot be added, copied or deleted in the report itself. The day's sales are changed
  // through OpenSalesData, which opens the record behind the line.
  HideAddCopy = true;
  HideDelete = true;
  HideText = true;
  HideDocuments = true;
  ReadOnlyView = true;
  NoListOpen = true;

  medlemFp_ = GrowerFor(Args.P2);
  EMedlem->SetStr(GrowerText(medlemFp_));
  EMedlem->setEnabled(MayChooseGrower());
  std::int32_t first = 0, last = 0;
  PeriodOf(Args, first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  LEnhet->setText(QString::fromStdString(FloatText(1, 1.0) + " kg"));
  if (volume) {
    FKEnhet->SetMasterNameCode(main);
    FKEnhet->SetItem(CurrentUnit());
    kgPerUnit_ = CurrentKgPerUnit();
    LEnhet->setText(QString::fromStdString(FloatText(1, kgPerUnit_) + " kg"));
  }

  // The grower's fields, as of the middle of the period.
  DBLookupFelt1->CViewType = ListView::Lookup;
  DBLookupFelt1->COversiktNr = 101;
  // Called when the lookup fills its list, so it uses the grower, period and groups chosen at that
  // moment and not those from when the form was built.
  DBLookupFelt1->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType,
                                           std::int16_t& OversiktNr, std::uint32_t& RecMask,
                                           std::int32_t& L1, std::int32_t& L2, std::int32_t& L3,
                                           std::string& Text) {
    ViewType = 1002;
    OversiktNr = 101;
    RecMask = 1;
    L1 = medlemFp_;
    L2 = 0;
    // Whole-number division: days 46000 and 46011 give 46005.
    L3 = (Date1->GetDayNumber() + Date2->GetDayNumber()) / 2;
    Text = "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text());
  };
  if (TdbView* fields = TableList.Find("Felt")) DBLookupFelt1->SetTableNo(fields->TableNo);
  DBLookupFelt1->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    // A negative number from the lookup is stored as 0, so ListFilter never writes a negative
    // field number.
    feltFp_ = std::max(0, Fp);
    RefreshList();
  };

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { MainGroupChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  FKEnhet->OnFKChanged = [this](TFKLookup*) { UnitChanged(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  InitOverview(volume ? HentingView::DayVolume : HentingView::DayEconomy, 1,
               PickingPayView::ReportParam, medlemFp_, Date1->GetDayNumber(),
               Date2->GetDayNumber(), ListFilter(), 0);
  View->PrintLayouts = "WE";
  BtnVisHenting = NamedMsgButton(this, "BtnVisHenting", "Vis henting", "Show picking",
                                 kTagVisHenting, 100, 0);
  BtnSalgsData = NamedMsgButton(this, "BtnSalgsData", "Salgsregistrering", "Sale data",
                                kTagSalgsData, 120, 0);
  building_ = false;
  RefreshList();
  resize(std::max(width(), 1000), std::max(height(), 450));
}

// Each part has a fixed place. The economy report leaves the unit empty instead of dropping it, so
// the field number stays last in its own place: main group A and field 7 give "|A|||7".
std::string THentingDagRapport::ListFilter() const {
  return "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text()) + "|" +
         (kind_ == TKind::Volume ? TrimText(FKEnhet->Text()) : std::string()) + "|" +
         std::to_string(feltFp_);
}

void THentingDagRapport::RefreshList() {
  if (building_) return;
  ViewBtn->hide();
  Create2(kind_ == TKind::Volume ? HentingView::DayVolume : HentingView::DayEconomy, 1,
          PickingPayView::ReportParam, medlemFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          ListFilter());
  View->ToggleSortColumn(0);
  // A single line is its own sum, so sum lines come only from two lines up. They are added after
  // the sorting and before ListChanged is told of the list.
  if (View->LineCount() > 1) View->AddSumLines();
  ListChanged();
}

void THentingDagRapport::MainGroupChanged() {
  const std::string main = TrimText(FKHovedGruppe->Text());
  if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(main);
  if (kind_ == TKind::Volume) {
    FKEnhet->ChangeMaster(main);
    FKEnhet->SetItem(CurrentUnit());
  }
  // LooupPreFillList filters the fields by main group, so a list loaded for the previous group no
  // longer fits.
  DBLookupFelt1->ClearKeepSelection();
  RefreshList();
}

void THentingDagRapport::UnitChanged() {
  // Has to come before CurrentKgPerUnit, which would otherwise give the factor of the unit chosen
  // before.
  SetCurrentUnit(TrimText(FKHovedGruppe->Text()), TrimText(FKEnhet->Text()), -1);
  kgPerUnit_ = CurrentKgPerUnit();
  LEnhet->setText(QString::fromStdString(FloatText(2, kgPerUnit_) + " kg"));
  RefreshList();
}

// The grower must be stored before the list is refreshed, because RefreshList and the field lookup
// both read medlemFp_. The loaded fields belong to the previous grower and are dropped.
void THentingDagRapport::SetGrower(std::int32_t MedlemFp, const std::string& Text) {
  medlemFp_ = MedlemFp;
  EMedlem->SetStr(Text);
  SetScreenCaption((kind_ == TKind::Volume
                        ? LanText("¦Dagsrapport mengde¦Daily volume report for¦¦")
                        : LanText("¦Dagsrapport økonomi for¦Daily economy report for¦¦")) +
                   " " + Text);
  DBLookupFelt1->ClearKeepSelection();
  RefreshList();
}

void THentingDagRapport::ChooseGrower() {
  TMedlemRecord m{};
  // The namespace is needed: inside the class the plain name finds this method, which hides the
  // function. When no grower is chosen the report stays as it is.
  if (!picking_pay::ChooseGrower(this, medlemFp_, m)) return;
  SetGrower(m.Header.RecNo,
            TrimText(TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get())));
}

// Day and Line may be used only when the result is true. With no line or several selected
// RequireOneSelected is called, and a foot line is refused because it stands for no day.
bool THentingDagRapport::SelectedDay(std::int32_t& Day, std::int32_t& Line) {
  if (View->SelectedCount() != 1) {
    View->RequireOneSelected(windowTitle().toStdString());
    return false;
  }
  Line = -1;
  if (!View->NextSelected(Line) || Line < 0 || View->IsFootLine(Line)) return false;
  Day = DayOfCell(View->Cell(Line, 0));
  return true;
}

QWidget* THentingDagRapport::ShowPickings() {
  std::int32_t day = 0, line = -1;
  if (!SelectedDay(day, line) || day <= 0) return nullptr;
  TScreenArgs a;
  a.Table = dBHenting;
  a.ViewType = HentingView::Pickings;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = medlemFp_;
  // The day is written twice, as both ends of the period: main group A, subgroup B and day 46000
  // give "|A|B|46000|46000".
  a.Text = "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text()) + "|" +
           std::to_string(day) + "|" + std::to_string(day);
  a.Left = x() + 100;
  a.Top = y() + 100;
  a.Place = false;
  QWidget* w = OpenScreen("THentingOversikt", this, a);
  if (w) w->move(x() + 100, y() + 100);
  return w;
}

// Opens the stored sales record of the selected day, grower and main group, or prepares a new one
// with the day and, if known, the grower filled in. Returns the form's window, or null when no
// form was made.
QWidget* THentingDagRapport::OpenSalesData() {
  std::int32_t day = 0, line = -1;
  if (!SelectedDay(day, line) || !dBHentingDag) return nullptr;
  const std::string main = TrimText(FKHovedGruppe->Text());
  std::int32_t fp = 0;
  auto r = std::make_unique<THentingDagRecord>();
  // The order matters: fp has a usable value only after FindDay has succeeded, and only a positive
  // one is read and locked.
  bool found = dBHentingDag->FindDay(day, medlemFp_, main, fp) && fp > 0 &&
               dBHentingDag->ReadAndLock(fp, r.get());
  if (!found) {
    dBHentingDag->InitRecord(r.get());
    r->Dag = day;
    if (kind_ == TKind::Economy) r->HovedGruppe.set(main);
    if (medlemFp_ > 0 && dBMedlem) {
      auto m = std::make_unique<TMedlemRecord>();
      if (dBMedlem->GetRecord(medlemFp_, m.get())) {
        r->MedlemFp = medlemFp_;
        r->MedlemNr = m->MedlemsNr;
        r->MedlemNavn.set(Utf8Left(
            TrimText(TrimText(m->ForNavn.get()) + " " + TrimText(m->EtterNavn.get())), 60));
      }
    }
  }
  TRecordEditForm* form = dBHentingDag->CreateEditFormForCopy(
      nullptr, nullptr, y() + 100, x() + 400, r.get(), std::string(), !found);
  if (!form) return nullptr;
  QWidget* w = WindowWidget(form);
  if (auto* edit = dynamic_cast<THentingDagEdit*>(form)) {
    // After the save the report shows the day's figures again, on the same
    // line.
    edit->OnEditSaved = [self = QPointer<THentingDagRapport>(this), line](QObject*, TdBEdit*) {
      if (!self) return;
      self->RefreshList();
      // The refresh makes the list anew and it may have become shorter, so the old line number is
      // tested before it is used.
      if (line < self->View->LineCount()) self->View->SelectAndClick(line);
    };
  }
  if (w) {
    // Passing the window flags keeps the form a window of its own; setParent without them would
    // place it inside the report. Changing the parent also hides a widget, so ShowForm has to come
    // afterwards.
    w->setParent(this, w->windowFlags());
    w->move(x() + 400, y() + 100);
  }
  form->ShowForm();
  return w;
}

// ---------------------------------------------------------------------------
// Screens

namespace {

// The class the report screens are made from: it adds the link from the two buttons to
// ShowPickings and OpenSalesData.
class THentingDagRapportView : public THentingDagRapport {
 public:
  using THentingDagRapport::THentingDagRapport;
  void FormMessage(TViewButtonMsg& Msg) override {
    if (Msg.Msg == kTagVisHenting) ShowPickings();
    if (Msg.Msg == kTagSalgsData) OpenSalesData();
  }
};

}  // namespace

// Makes the screens known by name, so they can be opened with OpenScreen. Each function runs when
// its screen is opened, works on a copy of the arguments, and gives null when there is no table to
// show.
void RegisterPickingDayScreens() {
  RegisterScreen("THentingDagOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TScreenArgs args = a;
    args.Table = ScreenTable(a, dBHentingDag, "THentingDagOversikt");
    if (!args.Table) return nullptr;
    return new THentingDagOversikt(Owner, args);
  });
  for (const auto& [name, kind] :
       {std::pair{"THentingDagRapportMengde", THentingDagRapport::TKind::Volume},
        std::pair{"THentingDagRapportEconomy", THentingDagRapport::TKind::Economy}}) {
    // The registered function outlives the loop, so it holds its own copies of the name and the
    // kind.
    const std::string screen = name;
    const auto k = kind;
    RegisterScreen(screen, [screen, k](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
      // Worker logins get no day reports.
      if (LoginProfile.WorkerLogin) {
        LanMessageDlg(Owner, LanText("¦Ikke adgang for plukkere¦No access for pickers¦Ikkje adgang for hentarar¦¦"),
                      TMsgDlgType::Information, mbOK);
        return nullptr;
      }
      TScreenArgs args = a;
      args.Table = ScreenTable(a, dBHenting, screen.c_str());
      if (!args.Table) return nullptr;
      return new THentingDagRapportView(Owner, args, k);
    });
  }
}

#include "moc_HentingDagForms.cpp"
