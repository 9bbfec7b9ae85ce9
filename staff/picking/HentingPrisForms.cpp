// Berry prices and piece-rate overrides.

#include "staff/picking/HentingPrisForms.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "codes/MyFK.h"
#include "members/MyMedlem.h"
#include "records/staff/PickingPayViews.h"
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

// Both conversions go through this, so they use the same factor in each direction and a zero,
// negative or tiny factor never becomes a divisor.
double KgOrOne(double KgPerUnit) { return KgPerUnit < 0.001 ? 1.0 : KgPerUnit; }

// A text that does not parse counts as 0, so the other price then shows zero instead of keeping
// its old figure.
double ValueIn(const TMyEdit* E) {
  double v = 0;
  return ParseFloatText(TrimText(E->GetStr()), v) ? v : 0;
}

}  // namespace

// At 0.5 kg per unit, 50 kr per kg is 25 kr per unit, and 25 / 0.5 gives 50 back. With a factor of
// 0 both prices are equal.
double PricePerUnit(double PricePerKg, double KgPerUnit) { return PricePerKg * KgOrOne(KgPerUnit); }
double PricePerKgOf(double PricePerUnitValue, double KgPerUnit) {
  return PricePerUnitValue / KgOrOne(KgPerUnit);
}

// ---------------------------------------------------------------------------
// THentingPrisEdit

THentingPrisEdit::THentingPrisEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                   std::int16_t TableNo, const void* Record,
                                   const std::string& Caption)
    : TBuiltEdit<THentingPrisRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("HentingPrisEdit");
  using R = THentingPrisRecord;
  auto& f = Fields;
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::HovedGruppe, "F1",
                          "FKHovedGruppe");
  FKUnderGruppe = CodeRow(f, "¦Undergruppe¦Sub group¦Undergruppe¦¦", &R::UnderGruppe, "F2|F1",
                          "FKUnderGruppe");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  PrisGruppeLookup = RecordRow(f, "¦Prisgruppe¦Price group¦Prisgruppe¦¦", "PrisGruppe",
                               &R::PrisGruppeNavn, &R::PrisGruppeFp, "PrisGruppeLookup");
  PrisGruppeLookup->CViewType = 1002;
  PrisGruppeLookup->COversiktNr = 101;
  // The text is built each time the lookup asks, so the price groups follow the main group that
  // stands in the form at that moment.
  PrisGruppeLookup->LooupPreFillList = [this](TDBLookup*, std::int16_t&, std::int16_t&,
                                              std::uint32_t&, std::int32_t&, std::int32_t&,
                                              std::int32_t&, std::string& Text) {
    Text = "HA|" + TrimText(FKHovedGruppe->Text());
  };
  DDate = DateRow(f, "¦Gjelder fra¦Valid from¦Gjeld frå¦¦", &R::GyldigFra, "DDate");
  EPrisPrKg = AmountRow(f, "¦Pr / Kg¦Per / Kg¦Pr / Kg¦¦", &R::PrisPrKg, "EPrisPrKg",
                        {.Decimals = 4, .AllDecimals = true});
  // Shown, not stored: the price per unit of the form's kg per unit.
  EPrisPrEnhet = Named(new TMyEdit(f.Target()), "EPrisPrEnhet");
  // AmountRow ties a box to a record member. This one has none, so its type, decimals and width
  // are set by hand and ShowPerUnit has to fill it.
  EPrisPrEnhet->SetDataType(eReal);
  EPrisPrEnhet->SetDecimals(4);
  EPrisPrEnhet->setFixedWidth(f.CharWidth(12));
  f.Row("¦Pr enhet¦Per unit¦Pr eining¦¦", EPrisPrEnhet);
  FKEnhet = CodeRow(f, "¦Enhet¦Unit¦Eining¦¦", &R::Enhet, "FI|F1", "FKEnhet");
  EMVAProsent = AmountRow(f, "¦Mva %¦VAT %¦Mva %¦¦", &R::Mva, "EMVAProsent", {.Decimals = 2});
  // The casts give the braced list one element type; without them the loop could not deduce it
  // from two different pointer types.
  for (QWidget* w : {static_cast<QWidget*>(FKHovedGruppe), static_cast<QWidget*>(PrisGruppeLookup)})
    MarkRequired(w);
  // The price groups offered are the main group's home-packed ones.
  SetRequiredWhere(PrisGruppeLookup,
                   "¦Bærprisene tar hovedgruppens hjemmepakkede prisgrupper: Økonomi → "
                   "Prisgrupper, med \"Hjemmepakket\" krysset av¦The berry prices take the main "
                   "group's home-packed price groups: Økonomi → Prisgrupper, with "
                   "\"Hjemmepakket\" ticked¦Bærprisane tek hovudgruppa sine heimepakka "
                   "prisgrupper: Økonomi → Prisgrupper, med \"Hjemmepakket\" kryssa av¦¦");
  // The date is the third field that CanSave insists on; it gets the required colour directly.
  DDate->SetColor(RequiredFieldColor);

  // Qt sends textEdited when the user types, not when code calls setText, so filling one price
  // does not count as typing in it. The converting_ counter guards the same loop from the other
  // side.
  connect(EPrisPrKg, &QLineEdit::textEdited, this, [this] { ShowPerUnit(); });
  connect(EMVAProsent, &QLineEdit::textEdited, this, [this] { ShowPerUnit(); });
  connect(EPrisPrEnhet, &QLineEdit::textEdited, this, [this] { ShowPerKg(); });
  FKEnhet->OnFKChanged = [this](TFKLookup*) { UnitChanged(); };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    FKEnhet->ChangeMaster(TrimText(FKHovedGruppe->Text()));
  };
  FinishLayout();
}

void THentingPrisEdit::AfterFormCreate() { AddPrevNextButtons(); }

void THentingPrisEdit::RecordLoaded(void* Record) {
  THentingPrisRecord r;
  std::memcpy(&r, Record, sizeof r);
  // A price of the current main group shows the current unit.
  if (!TrimText(r.HovedGruppe.get()).empty() &&
      TdBFK::SameCode(r.HovedGruppe.get(), CurrentMainGroup())) {
    // Unit and factor are taken together, because the price per unit is worked out with kgPerUnit_
    // and shown beside this unit. A price of another main group keeps its stored unit.
    r.Enhet.set(CurrentUnit());
    kgPerUnit_ = CurrentKgPerUnit();
  }
  std::memcpy(Record, &r, sizeof r);
}

void THentingPrisEdit::AfterFill(const THentingPrisRecord& Record) {
  // The unit's master is set before its item, since unit codes are looked up under the main group.
  // The price per unit is not in the record, so it is worked out last from the filled price per
  // kg.
  FKEnhet->SetMasterNameCode(TrimText(Record.HovedGruppe.get()));
  FKEnhet->SetItem(TrimText(Record.Enhet.get()));
  ShowPerUnit();
}

void THentingPrisEdit::AfterRead(THentingPrisRecord& Record) {
  // The group's name is stored beside its id, taken from the text the lookup shows and cut to 40.
  Record.PrisGruppeNavn.set(Utf8Left(TrimText(PrisGruppeLookup->CurrentText()), 40));
}

void THentingPrisEdit::ShowPerUnit() {
  // While one price is being written from the other, a nested call returns here, so the figure the
  // user is typing is not overwritten. At 0.4 kg per unit, 62.5 per kg shows as 25 per unit.
  if (converting_) return;
  ++converting_;
  EPrisPrEnhet->SetStr(FloatText(4, PricePerUnit(ValueIn(EPrisPrKg), kgPerUnit_)));
  --converting_;
}

void THentingPrisEdit::ShowPerKg() {
  if (converting_) return;
  ++converting_;
  // Only the price per kg is stored, with four decimals, so a typed price per unit may come back
  // slightly changed: 10 per unit at 3 kg becomes 3.3333 per kg, which works out to 9.9999 when
  // shown again.
  EPrisPrKg->SetStr(FloatText(4, PricePerKgOf(ValueIn(EPrisPrEnhet), kgPerUnit_)));
  --converting_;
}

void THentingPrisEdit::UnitChanged() {
  if (!dBHenting) return;
  // The unit must be passed on before the factor is fetched, as CurrentKgPerUnit answers for the
  // current unit. The price per kg stays fixed and the price per unit is worked out anew. Without
  // the picking table nothing changes.
  dBHenting->SetEnhetLookup(TrimText(FKHovedGruppe->Text()), TrimText(FKEnhet->Text()));
  kgPerUnit_ = CurrentKgPerUnit();
  ShowPerUnit();
}

bool THentingPrisEdit::CanSave() {
  QWidget* blank = nullptr;
  // The fields are tested in form order and only the first blank one is reported. This test does
  // not ask for a sub group, price, unit or VAT rate, so a price of 0 passes.
  if (TrimText(FKHovedGruppe->Text()).empty())
    blank = FKHovedGruppe;
  else if (PrisGruppeLookup->CurrentFp() <= 0)
    blank = PrisGruppeLookup;
  else if (DDate->GetDayNumber() <= 0)
    blank = DDate;
  if (!blank) return true;
  LanMessageDlg(this, LanText("¦Feltet må fylles ut¦The field must be filled in¦Feltet må fyllast ut¦¦"),
                TMsgDlgType::Warning, mbOK);
  // Focus moves after the dialog has closed, so that the user lands in the field to fill in.
  blank->setFocus();
  return false;
}

// ---------------------------------------------------------------------------
// THentingPrisOversikt

THentingPrisOversikt::THentingPrisOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("HentingPrisOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Period(Date1, Date2);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  SetScreenCaption("¦Bærpriser¦Berrie Prices¦Bærprisar¦¦");
  HideText = true;
  HideDocuments = true;

  medlemFp_ = GrowerFor(Args.P2);
  // P3 and P4 are day numbers; zero or less means not given, and the period then runs from the
  // first day of the year until today.
  Date1->SetDayNumber(Args.P3 > 0 ? Args.P3 : YearFirstDay());
  Date2->SetDayNumber(Args.P4 > 0 ? Args.P4 : Today());
  FKHovedGruppe->SetItem(dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string());
  // Both group boxes share one handler, attached after the main group has its starting value. A
  // change here only lists again and, unlike in the picking overview, does not alter the default
  // main group.
  auto changed = [this](TFKLookup*) { RefreshList(); };
  FKHovedGruppe->OnFKChanged = changed;
  FKUnderGruppe->OnFKChanged = changed;
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });

  // The grower, days and "|main|sub" text must keep the same order and layout as in RefreshList,
  // which asks for the same list type.
  InitOverview(PickingPayView::ListType, 1, 1, medlemFp_, Date1->GetDayNumber(),
               Date2->GetDayNumber(),
               "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text()), 0);
  View->PrintLayouts = "WE";
  // RefreshList does nothing before this, so the call below is the first one that gets through.
  building_ = false;
  RefreshList();
  resize(std::max(width(), 860), std::max(height(), 420));
}

void THentingPrisOversikt::RefreshList() {
  if (building_) return;
  Create2(PickingPayView::ListType, 1, 1, medlemFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          "|" + TrimText(FKHovedGruppe->Text()) + "|" + TrimText(FKUnderGruppe->Text()));
  View->ToggleSortColumn(0);
  ListChanged();
}

void THentingPrisOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  THentingPrisRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.MedlemFp = medlemFp_;
  r.HovedGruppe.set(TrimText(FKHovedGruppe->Text()));
  r.UnderGruppe.set(TrimText(FKUnderGruppe->Text()));
  // A new price is valid from today, whatever period the filters show.
  r.GyldigFra = Today();
  r.Mva = HentingPrisNyMva;
  // CurrentUnit belongs to the current main group, so the unit is filled in only for that group;
  // for another one it stays as the base class left it.
  if (TdBFK::SameCode(r.HovedGruppe.get(), CurrentMainGroup())) r.Enhet.set(CurrentUnit());
  std::memcpy(Record, &r, sizeof r);
}

void THentingPrisOversikt::BeforeEditForm(void* Record) {
  TdBForm::BeforeEditForm(Record);
  THentingPrisRecord r;
  std::memcpy(&r, Record, sizeof r);
  // For another main group the early return leaves the record untouched, with its stored unit.
  // RecordLoaded in the edit form makes the same test and also takes the kg factor.
  if (!TdBFK::SameCode(r.HovedGruppe.get(), CurrentMainGroup())) return;
  r.Enhet.set(CurrentUnit());
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------
// TAkkordOverstyringEdit

TAkkordOverstyringEdit::TAkkordOverstyringEdit(QWidget* Owner, TLinkView* SourceGrid,
                                               TdbView* Table, std::int16_t TableNo,
                                               const void* Record, const std::string& Caption)
    : TBuiltEdit<TAkkordOverstyringRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("AkkordOverstyringEdit");
  using R = TAkkordOverstyringRecord;
  auto& f = Fields;
  DDate = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dag, "DDate");
  EKrPgKg = AmountRow(f, "¦Kr pr kg¦Per kg¦Kr pr kg¦¦", &R::BelopPrKg, "EKrPgKg",
                      {.Decimals = 2});
  EInfo = Named(f.Text("¦Anmerk¦Info¦Merknad¦¦", &R::Merknad, 40), "EInfo");
  FinishLayout();
}

void TAkkordOverstyringEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// ---------------------------------------------------------------------------
// TAkkordOverstyringOversikt

TAkkordOverstyringOversikt::TAkkordOverstyringOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TdBForm(Owner, Args.Table, TBareTag{}) {
  SetFormName("AkkordOverstyringOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 700);
  bar.Period(Date1, Date2);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  SetScreenCaption(
      "¦Akkordoverstyringer¦Payment per kg overrides¦Akkordoverstyringar¦¦");
  HideText = true;
  HideDocuments = true;
  medlemFp_ = GrowerFor(Args.P2);
  // The period starts as the whole current year; P3 and P4 are not read here as they are in the
  // price overview.
  Date1->SetDayNumber(YearFirstDay());
  Date2->SetDayNumber(YearLastDay());
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // There are no group filters on this screen, so the filter text is empty here and in
  // RefreshList.
  InitOverview(PickingPayView::ListType, 1, 1, medlemFp_, Date1->GetDayNumber(),
               Date2->GetDayNumber(), "", 0);
  View->PrintLayouts = "WE";
  building_ = false;
  RefreshList();
  resize(std::max(width(), 640), std::max(height(), 400));
}

void TAkkordOverstyringOversikt::RefreshList() {
  if (building_) return;
  Create2(PickingPayView::ListType, 1, 1, medlemFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
          "");
  ListChanged();
}

void TAkkordOverstyringOversikt::BeforeNewRecordForm(void* Record) {
  TdBForm::BeforeNewRecordForm(Record);
  TAkkordOverstyringRecord r;
  std::memcpy(&r, Record, sizeof r);
  // Today lies within the whole-year period the screen opens with, so a new override shows up in
  // the list unless the user has narrowed the dates or changed the day.
  r.Dag = Today();
  r.MedlemFp = medlemFp_;
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------

void RegisterBerryPriceScreens() {
  // The table pointers are read inside the lambdas, when a screen is opened and not when it is
  // registered, so registration may run before the tables are set.
  RegisterScreen("THentingPrisOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<THentingPrisOversikt>(Owner, a, dBHentingPris, "THentingPrisOversikt");
  });
  RegisterScreen("TAkkordOverstyringOversikt",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   return NewOverview<TAkkordOverstyringOversikt>(Owner, a, dBAkkordOverstyring,
                                                                  "TAkkordOverstyringOversikt");
                 });
}

#include "moc_HentingPrisForms.cpp"
