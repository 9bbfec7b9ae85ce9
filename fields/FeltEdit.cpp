// The field edit form.

#include "fields/FeltEdit.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "fields/FeltCalc.h"
#include "fields/MyFelt.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"

namespace {

// Prefers the form's own table and falls back on the shared dBFelt when that is null or of another
// type. The result can still be null, so callers test it before asking for crop figures.
TdBFelt* FeltTable(TdbView* Table) {
  if (auto* t = dynamic_cast<TdBFelt*>(Table)) return t;
  return dBFelt;
}

// Returns the control it was given, so that a tag can be set in the same expression that builds
// the row.
TMyEdit* Tagged(TMyEdit* Edit, int Tag) {
  SetTagOf(Edit, Tag);
  return Edit;
}

}  // namespace

// Builds the rows in three columns, each bound to its record member, and connects the handlers
// once all controls exist. Controls made directly with new TMyEdit have no record member: they
// show derived figures and must be filled by AfterFill or the change handlers.
TFeltEdit::TFeltEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption)
    : TBuiltEdit<TFeltRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("FeltEdit");
  auto& f = Fields;
  using R = TFeltRecord;

  // ---- the field and its kind ----
  DBLookup1 = RecordRow(f, "¦Teig¦Plot¦Teig¦¦", "Teig", &R::TeigNavn, &R::TeigFp, "DBLookup1");
  // The lookup row shows the plot's name; the record number of the chosen plot reaches the edit
  // record through PlotChosen.
  DBLookup1->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    PlotChosen(Fp);
  };
  EFeltNavn = Named(f.Text("¦Feltnavn¦Field name¦Feltnamn¦¦", &R::FeltNavn), "EFeltNavn");
  ENr = Named(f.Int("Nr", &R::FeltNr, 8), "ENr");
  FKHovedGruppe =
      CodeRow(f, "¦Frukt gruppe¦Main group¦Frukt gruppe¦¦", &R::Hovedgruppe, "F1", "FKHovedGruppe");
  FKHovedGruppe->setToolTip(QString::fromStdString(LanText("¦Styrt av teigen¦Set by the plot¦Styrt av teigen¦¦")));
  FKUnderGruppe = CodeRow(f, "¦Sort¦Variety¦Sort¦¦", &R::Undergruppe, "F2|F1", "FKUnderGruppe");
  FKStamme = CodeRow(f, "¦Stamme¦Rootstock¦Stamme¦¦", &R::Grunnstamme, "ST|F1", "FKStamme");
  SetTagOf(FKStamme, FeltTag::Rootstock);
  // Variety and rootstock codes belong to a main group, so both lookups are tied to this one as
  // their master.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  FKHovedGruppe->FKSlave2 = FKStamme;
  EKvistopphav = Named(f.Text("¦Opphav¦Origin¦Opphav¦¦", &R::Opphav, 22), "EKvistopphav");
  EClone = Named(f.Text("¦Klone/Variant¦Clone/Variant¦Klone/Variant¦¦", &R::Klone, 22), "EClone");
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Merknad¦¦", &R::Anmerkning, "MAnmerk",
                    {.Width = 240, .Height = 60});

  // ---- distances, area and crop ----
  f.NextColumn();
  ETreAvstand = Tagged(AmountRow(f, "¦Treavstand (m)¦Tree distance (m)¦Treavstand (m)¦¦",
                                 &R::TreAvstand, "ETreAvstand", {.WidthChars = 8}),
                       FeltTag::FromDistances);
  ERadAvstand = Tagged(AmountRow(f, "¦Radavstand (m)¦Row distance (m)¦Radavstand (m)¦¦",
                                 &R::RadAvstand, "ERadAvstand", {.WidthChars = 8}),
                       FeltTag::FromDistances);
  EAntall = Tagged(CountRow(f, "¦Antall tre/busker¦No of trees/bushes¦Tal tre/buskar¦¦",
                            &R::AntallTre, "EAntall", {.WidthChars = 8}),
                   FeltTag::FromDistances);
  // Not bound to the record: row metres are trees times tree distance, so AfterFill works them out
  // from the stored values and DistancesChange keeps them up to date.
  ERadMeter = Named(new TMyEdit(f.Target()), "ERadMeter");
  ERadMeter->SetDataType(eReal);
  ERadMeter->SetDecimals(1);
  ERadMeter->setFixedWidth(f.CharWidth(8));
  Tagged(ERadMeter, FeltTag::FromDistances);
  f.Row("¦Rad meter¦Row length¦Rad meter¦¦", ERadMeter);
  EAreal = Tagged(AmountRow(f, "¦Aktivt areal (mål)¦Active area (daa)¦Aktivt areal (mål)¦¦",
                            &R::Areal, "EAreal", {.WidthChars = 8, .Decimals = 2}),
                  FeltTag::AreaTyped);
  EKg = CountRow(f, "¦Forventet kg pr mål¦Expected kg per daa¦Forventa kg pr mål¦¦",
                 &R::ForventetAvling, "EKg", {.WidthChars = 8});
  BtnAvling = new TMyBitBtn("<---", "<---", "<---", f.Target());
  BtnAvling->setObjectName("BtnAvling");
  BtnAvling->setAutoDefault(false);
  BtnAvling->setFixedWidth(40);
  // The label shows text only; the crop as a number is kept in its tag, where NormalCrop reads it.
  CNormal = NamedLabel(f.Target(), "CNormal", "");
  CNormal->setText("-");
  CNormal->setMinimumWidth(f.CharWidth(22));
  f.Row("", {BtnAvling, CNormal});
  DOppdatert = DateRow(f, "¦Bekreftet¦Confirmed¦Stadfesta¦¦", &R::BekreftetDato, "DOppdatert");
  BtnUpdate = new TMyBitBtn(f.Target());
  BtnUpdate->setObjectName("BtnUpdate");
  BtnUpdate->setAutoDefault(false);
  f.Row("", BtnUpdate);

  GAvling = f.Group("¦Snitt totalavling siste 3 år pr Da:¦Average total crop last 3 years per daa:"
                    "¦Snitt totalavling siste 3 år pr Da:¦¦");
  GAvling->setObjectName("GAvling");
  LKgFelt = NamedLabel(f.Target(), "LKgFelt", "");
  LKgFelt->setText("0 kg");
  f.Row("¦Dette feltet¦This field¦Dette feltet¦¦", LKgFelt);
  LKgSort = NamedLabel(f.Target(), "LKgSort", "");
  LKgSort->setText("0 kg");
  LAlleFelt = NamedLabel(f.Target(), "LAlleFelt", "");
  LAlleFelt->setMinimumWidth(f.CharWidth(24));
  f.Row("", {LAlleFelt, LKgSort});
  f.EndGroup();

  Named(f.Group("¦Bruk av årets avling¦Use of this year's crop¦Bruk av årets avling¦¦"), "GBruk");
  const std::vector<TMyRadio*> use =
      RadioRow(f, "", &R::AvlingBruk,
               {{"RKonsum", "¦Konsum¦Consumption¦Konsum¦¦", FeltBruk::Konsum},
                {"RIndustri", "¦Industri¦Industry¦Industri¦¦", FeltBruk::Industri},
                {"RNotHarvested", "¦Ikke høstet i år¦Not harvested this year¦Ikkje hausta i år¦¦",
                 FeltBruk::IkkeHausta}});
  RKonsum = use[0];
  RIndustri = use[1];
  RNotHarvested = use[2];
  f.EndGroup();

  // ---- dates, strip, organic status and irrigation ----
  f.NextColumn();
  DPlanta = DateRow(f, "¦Plantet¦Planted¦Planta¦¦", &R::PlanteDato, "DPlanta");
  DRydda = DateRow(f, "¦Rydde dato¦End¦Rydde dato¦¦", &R::RyddaDato, "DRydda");
  // The tag lets ApplyCultureKind lock this date for a one-year culture, where the form sets it
  // itself.
  SetTagOf(DRydda, FeltTag::OneYearReadOnly);
  DGyldigFra = DateRow(f, "¦Gyldig fra¦Valid from¦Gyldig frå¦¦", &R::GyldigFra, "DGyldigFra");
  f.Group("¦Vegetasjonsfri sone¦Vegetation free zone¦Vegetasjonsfri sone¦¦")
      ->setObjectName("GVegFree");
  EVegFreeWidth = AmountRow(f, "¦Bredde (m)¦Width (m)¦Breidd (m)¦¦", &R::VegFriBredde,
                            "EVegFreeWidth", {.WidthChars = 8});
  FKVegFree = CodeRow(f, "Type", &R::VegFriType, "VS", "FKVegFree", 14);
  EVegFreeAreal = Named(new TMyEdit(f.Target()), "EVegFreeAreal");
  EVegFreeAreal->SetDataType(eReal);
  EVegFreeAreal->SetDecimals(2);
  EVegFreeAreal->setFixedWidth(f.CharWidth(8));
  f.Row("¦Areal (mål)¦Area (daa)¦Areal (mål)¦¦", EVegFreeAreal);
  f.EndGroup();
  CEcological = Named(f.Check("¦Økologisk (DEBIO godkjennt)¦Ecological (DEBIO approved)"
                              "¦Økologisk (DEBIO godkjent)¦¦",
                              &R::Okologisk),
                      "CEcological");
  CEcological->SetCaptions("Økologisk (DEBIO godkjennt)", "Ecological (DEBIO approved)",
                           "Økologisk (DEBIO godkjent)");
  EEcoStart = CountRow(f, "¦Første år økologisk¦First ecological year¦Første år økologisk¦¦",
                       &R::ForsteOkoAar, "EEcoStart", {.WidthChars = 6, .BlankWhenZero = true});
  f.Group("¦Dryppvanning¦Drip irrigation¦Dryppvatning¦¦")->setObjectName("GDrypp");
  EDrypplpmt = AmountRow(f, "¦Liter pr meter pr time¦Litres per metre per hour"
                            "¦Liter pr meter pr time¦¦",
                         &R::Dryppvanning, "EDrypplpmt", {.WidthChars = 8});
  // Both flows are derived from the row metres and the drip rate and are not stored;
  // UpdateDripFlow fills them.
  ELPM = Tagged(Named(new TMyEdit(f.Target()), "ELPM"), FeltTag::AreaTyped);
  ELPT = Tagged(Named(new TMyEdit(f.Target()), "ELPT"), FeltTag::AreaTyped);
  for (TMyEdit* e : {ELPM, ELPT}) {
    e->SetDataType(eReal);
    e->SetDecimals(1);
    e->setFixedWidth(f.CharWidth(8));
  }
  f.Row("¦Liter pr minutt¦Litres per minute¦Liter pr minutt¦¦", ELPM);
  f.Row("¦Liter pr time¦Litres per hour¦Liter pr time¦¦", ELPT);
  CGjodselVatning = Named(f.Check("¦Gjødselvatning¦Fertigation¦Gjødselvatning¦¦",
                                  &R::Gjodselvanning),
                          "CGjodselVatning");
  f.EndGroup();

  // Computed figures, never typed.
  for (TMyEdit* e : {EAreal, ERadMeter, EVegFreeAreal}) e->SetEditable(false);

  // ---- what the controls do ----
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeChange(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { VarietyOrRootstockChange(); };
  FKStamme->OnFKChanged = [this](TFKLookup*) { VarietyOrRootstockChange(); };
  connect(EEcoStart, &QLineEdit::editingFinished, this, [this] { VarietyOrRootstockChange(); });
  // Waits for editingFinished, because a half-typed date must not move the removal date.
  connect(DPlanta, &QLineEdit::editingFinished, this, [this] { PlantingDateChange(); });
  // QLineEdit emits textEdited when the user types but not for setText, so figures that the form
  // writes itself do not start these handlers. Code that changes one of these values must
  // therefore call the follow-up handler directly, as DistancesChange does.
  for (TMyEdit* e : {ETreAvstand, ERadAvstand, EAntall, EKvistopphav, EClone})
    connect(e, &QLineEdit::textEdited, this, [this] { DistancesChange(); });
  for (TMyEdit* e : {ERadMeter, EVegFreeWidth})
    connect(e, &QLineEdit::textEdited, this, [this] { RowMetresOrStripChange(); });
  connect(EDrypplpmt, &QLineEdit::textEdited, this, [this] { UpdateDripFlow(); });
  connect(EKg, &QLineEdit::textEdited, this, [this] { EKgChange(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { BtnUpdateClick(); });
  connect(BtnAvling, &QPushButton::clicked, this, [this] { BtnAvlingClick(); });
  connect(CEcological, &QCheckBox::clicked, this, [this] { CEcologicalClick(); });

  FinishLayout();
  // The handlers and the save checks decide by fruitKind_, so it is read as soon as the lookup for
  // the main group is in place.
  ReadFruitKind();
}

// ---------------------------------------------------------------------------
// Creation and loading

void TFeltEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
  TMyBitBtn* docs = AddButton("Dokumenter", "Documents", "Dokument", 0, 90);
  if (docs) {
    docs->setObjectName("BtnDocuments");
    // Drops every handler already connected to the button's click, so that only the one below
    // runs.
    disconnect(docs, &QPushButton::clicked, nullptr, nullptr);
    connect(docs, &QPushButton::clicked, this, [this] {
      // The documents are shown for a record in a table, so nothing opens without a table or when
      // EnsureRecNo fails.
      if (!Table() || !EnsureRecNo()) return;
      Table()->ShowDocuments(this, -1, EditRecord());
    });
  }
}

// Keeps the plot the record had when it was loaded. PlotChosen later changes TeigFp but not
// LastetTeigFp, so the two can be compared. memcpy reads and writes the members whatever their
// alignment.
void TFeltEdit::RecordLoaded(void* Record) {
  auto* r = static_cast<TFeltRecord*>(Record);
  std::int32_t plot = 0;
  std::memcpy(&plot, &r->TeigFp, sizeof plot);
  std::memcpy(&r->LastetTeigFp, &plot, sizeof plot);
}

// Refreshes fruitKind_ from the code in the main group control. It is cleared first and again
// after a failed lookup, so an empty or unknown code never leaves the rules of the previous kind
// in force.
void TFeltEdit::ReadFruitKind() {
  fruitKind_ = TFKRecord{};
  const std::string kind = TrimText(FKHovedGruppe->Text());
  if (!dBFK || kind.empty()) return;
  if (!dBFK->GetCode("F1", kind, &fruitKind_)) fruitKind_ = TFKRecord{};
}

void TFeltEdit::AfterFill(const TFeltRecord& Record) {
  // While this is set, the change handlers that test it return at once. Without it, filling the
  // controls could overwrite the removal date or mark the crop figure as confirmed today.
  filling_ = true;
  const std::string today = DateText(true, true, static_cast<double>(TodayDayNumber()));
  BtnUpdate->SetCaptions("<= " + today, "<= " + today, "<= " + today);
  BtnUpdate->SetLan(CurrentLan);
  // Gives the plot lookup the record number of the grower who owns this field.
  DBLookup1->CL1 = Record.MedlemFp;
  FKUnderGruppe->SetMasterNameCode(Record.Hovedgruppe.get());
  FKStamme->SetMasterNameCode(Record.Hovedgruppe.get());
  // With 400 trees at 1.5 m this shows 600 row metres; a strip 1.2 m wide then gives 600 * 1.2 /
  // 1000 = 0.72 daa, one daa being 1000 square metres.
  ERadMeter->SetFloat(Record.AntallTre * Record.TreAvstand);
  EVegFreeAreal->SetFloat(Record.AntallTre * Record.TreAvstand * Record.VegFriBredde / 1000.0);
  ReadFruitKind();
  // The starting point for PlantingDateChange, which uses it to tell whether the removal date
  // still follows from the planting date.
  plantedShown_ = Record.PlanteDato;
  filling_ = false;
  // The crop lookups are left out while the form is hidden; FormShow makes them when it opens.
  // When another record is filled into an open form, they have to run here.
  if (isVisible()) {
    ShowNormalCrop();
    ShowAverageCrop();
  }
  // Needs the row metres set above, since the flows are computed from what that control shows.
  UpdateDripFlow();
  ApplyCultureKind();
}

// Catches up on what AfterFill leaves out for a hidden form: the crop figures and, because
// ApplyCultureKind returns early while the form is not visible, the locking of controls.
void TFeltEdit::FormShow() {
  TBuiltEdit<TFeltRecord>::FormShow();
  FKStamme->SetMasterNameCode(TrimText(FKHovedGruppe->Text()));
  ShowNormalCrop();
  ShowAverageCrop();
  ApplyCultureKind();
}

// ---------------------------------------------------------------------------
// The crop figures

std::int32_t TFeltEdit::NormalCrop() const { return TagOf(CNormal); }

// Looks up the crop by variety, rootstock and planting year as they stand in the controls, so
// unsaved changes count. Without a table, or with a result of zero or less, the label shows a dash
// and its tag becomes 0.
void TFeltEdit::ShowNormalCrop() {
  TdBFelt* table = FeltTable(Table());
  const std::int32_t n =
      table ? table->GetNormalCrop(TrimText(FKUnderGruppe->Text()), TrimText(FKStamme->Text()),
                                   FeltYearOfDay(DPlanta->GetDayNumber()))
            : 0;
  if (n <= 0) {
    CNormal->setText("-");
    SetTagOf(CNormal, 0);
  } else {
    CNormal->setText(QString::fromStdString(
        "(" + LanText("¦Normal avling¦Normal crop¦¦") + " = " + std::to_string(n) + ")"));
    SetTagOf(CNormal, n);
  }
  // Only an expected crop of 0 is filled in, so a figure already entered stays. EKgChange is not
  // called here, so the confirmed date is not moved by this proposal.
  if (EKg->GetInt() == 0 && n > 0) EKg->SetInt(n);
}

void TFeltEdit::ShowAverageCrop() {
  // The period is the three full calendar years before this one; the running year is left out. In
  // 2024 it goes from 1 January 2021 to 31 December 2023.
  const std::int32_t year = FeltYearOfDay(TodayDayNumber());
  const std::int32_t from = EncodeDayNumber(1, 1, year - 3);
  const std::int32_t to = EncodeDayNumber(31, 12, year - 1);
  // The grower and the field's record number come from the record, while group and variety are
  // read from the controls.
  const TFeltRecord r = Current();
  TdBFelt* table = FeltTable(Table());
  const std::int32_t sort =
      table ? table->GetVarietyCrop(r.MedlemFp, from, to, TrimText(FKHovedGruppe->Text()),
                                    TrimText(FKUnderGruppe->Text()))
            : 0;
  // A field that has not been saved yet has no record number to find deliveries by, so it shows 0
  // kg without asking.
  const double field = r.Header.RecNo > 0 ? FeltDeliveredKg()(r.Header.RecNo, from, to) : 0.0;
  LKgSort->setText(QString::fromStdString(FloatText(0, sort) + " kg"));
  LKgFelt->setText(QString::fromStdString(FloatText(0, field) + " kg"));
  LAlleFelt->setText(QString::fromStdString(LanText("¦For alle¦For all¦¦") + " " +
                                            TrimText(FKUnderGruppe->Text()) + " " +
                                            LanText("¦felt¦fields¦¦")));
}

// ---------------------------------------------------------------------------
// The culture kind

void TFeltEdit::ApplyCultureKind() {
  // Does nothing for a hidden or read-only form; in the read-only case, the calls below would
  // otherwise open controls for editing again.
  if (!isVisible() || ReadOnly()) return;
  // All three answers come from fruitKind_, so ReadFruitKind must have run for the current main
  // group before this method is called.
  const bool oneYear = HovedGruppeLevetid(fruitKind_) == 1;
  const bool fromDistances = HovedGruppeCalcDaFromDistance(fruitKind_);
  const bool rootstock = HovedGruppeKulturMedStamme(fruitKind_);
  // The tags work in pairs with opposite states: what one kind of culture opens, the other closes.
  // A control changes group simply by getting another tag.
  SetEditableByTag(nullptr, FeltTag::OneYearEditable, oneYear, false);
  SetEditableByTag(nullptr, FeltTag::OneYearReadOnly, !oneYear, false);
  if (oneYear) {
    // A field planted on 1 May 2024 gets 30 December 2024. Without a planting date the result is 0
    // and the date shown is left alone.
    const std::int32_t removal = FeltRemovalDayOfKind(DPlanta->GetDayNumber(), 1);
    if (removal > 0) DRydda->SetDayNumber(removal);
  }
  SetEditableByTag(nullptr, FeltTag::FromDistances, fromDistances, false);
  SetEditableByTag(nullptr, FeltTag::AreaTyped, !fromDistances, false);
  // When the area does not come from distances, these figures are set to zero, so that values
  // entered under another fruit kind do not stay in the form.
  if (!fromDistances) {
    for (TMyEdit* e : {ERadAvstand, ETreAvstand, ERadMeter}) e->SetFloat(0);
    EAntall->SetInt(0);
  }
  SetEditableByTag(nullptr, FeltTag::Rootstock, rootstock, false);
  SetEditableByTag(nullptr, FeltTag::NoRootstock, !rootstock, false);
  // Neither of these two controls has a tag, so they are set one by one: the strip area is always
  // computed, and the first organic year can be entered only while the organic box is ticked.
  EVegFreeAreal->SetEditable(false);
  EEcoStart->SetEditable(CEcological->isChecked());
}

// A new fruit kind sets a new removal date from its lifetime, also over one that was typed. The
// kind must be read first, since both the lifetime and ApplyCultureKind depend on it.
void TFeltEdit::FKHovedGruppeChange() {
  if (!isVisible() || filling_) return;
  ReadFruitKind();
  const std::int32_t planted = DPlanta->GetDayNumber();
  const std::int32_t removal = FeltRemovalDayOfKind(planted, HovedGruppeLevetid(fruitKind_));
  if (removal > 0) {
    DRydda->SetDayNumber(removal);
    // Records that the removal date now follows from this planting date, so that a later change of
    // planting date can move it along.
    plantedShown_ = planted;
  }
  ApplyCultureKind();
  // Points the rootstock lookup to the codes of the new main group.
  FKStamme->ChangeMaster(TrimText(FKHovedGruppe->Text()));
}

// Moves the removal date only if it equals what the old planting date gave. With a lifetime of 15,
// planted 2010 and removal 31 December 2025, a change to 2012 gives 31 December 2027; a removal
// date typed as 2030 stays.
void TFeltEdit::PlantingDateChange() {
  if (!isVisible() || filling_ || ReadOnly()) return;
  const std::int32_t planted = DPlanta->GetDayNumber();
  // editingFinished also comes when the user merely leaves the control, so an unchanged date ends
  // here, as does an empty one.
  if (planted <= 0 || planted == plantedShown_) return;
  // A removal date the user typed, or one of a field whose fruit kind is
  // not chosen yet, stays as it is.
  const std::uint16_t lifetime = HovedGruppeLevetid(fruitKind_);
  if (!StrIsBlank(FKHovedGruppe->Text()) &&
      DRydda->GetDayNumber() == FeltRemovalDayOfKind(plantedShown_, lifetime))
    DRydda->SetDayNumber(FeltRemovalDayOfKind(planted, lifetime));
  // Updated even when the removal date was kept, so the next comparison starts from the date now
  // shown.
  plantedShown_ = planted;
}

// Both crop figures are looked up by the chosen codes, so they are fetched again. ShowNormalCrop
// may also fill in an expected crop that is still 0.
void TFeltEdit::VarietyOrRootstockChange() {
  if (!isVisible() || filling_) return;
  ShowNormalCrop();
  ShowAverageCrop();
}

// Does nothing for a kind whose area is typed, which would otherwise be overwritten. For example,
// 1 m between trees, 3.5 m between rows and 400 trees give 1400 square metres, shown as 1.4 daa,
// and 400 row metres.
void TFeltEdit::DistancesChange() {
  if (filling_ || !HovedGruppeCalcDaFromDistance(fruitKind_)) return;
  const double plant = ETreAvstand->GetFloat();
  const double row = ERadAvstand->GetFloat();
  const std::int32_t trees = EAntall->GetInt();
  EAreal->SetFloat(plant * row * trees / 1000.0);
  ERadMeter->SetFloat(trees * plant);
  // Strip area and drip flow build on the row metres just written, so this must come after
  // ERadMeter is set.
  RowMetresOrStripChange();
}

// Works from the row metres shown, not from trees and distance: 400 m with a strip of 1 m gives
// 0.4 daa. The drip flow uses the same row metres and follows along.
void TFeltEdit::RowMetresOrStripChange() {
  if (filling_) return;
  EVegFreeAreal->SetFloat(ERadMeter->GetFloat() * EVegFreeWidth->GetFloat() / 1000.0);
  UpdateDripFlow();
}

// With 400 row metres and 2 litres per metre per hour, this shows 800 litres per hour and about
// 13.3 per minute.
void TFeltEdit::UpdateDripFlow() {
  const double perHour = ERadMeter->GetFloat() * EDrypplpmt->GetFloat();
  ELPT->SetFloat(perHour);
  ELPM->SetFloat(perHour / 60.0);
}

void TFeltEdit::BtnUpdateClick() { DOppdatert->SetDayNumber(TodayDayNumber()); }

// A change to the expected crop counts as a confirmation, so the confirmed date becomes today,
// except while a record is being filled in.
void TFeltEdit::EKgChange() {
  if (!filling_) DOppdatert->SetDayNumber(TodayDayNumber());
}

// Takes over the normal crop as the expected crop, or 0 when the label shows a dash. EKgChange is
// called directly because setting the value in code does not count as typing.
void TFeltEdit::BtnAvlingClick() {
  EKg->SetInt(NormalCrop());
  EKgChange();
}

void TFeltEdit::CEcologicalClick() {
  const bool on = CEcological->isChecked();
  EEcoStart->SetEditable(on);
  // The cursor moves on to the start year only if the user is at the box itself.
  if (on && CEcological->hasFocus()) EEcoStart->setFocus();
}

// Writes the choice straight into the edit record. A negative number is stored as 0, which stands
// for no plot, and LastetTeigFp keeps the plot from loading.
void TFeltEdit::PlotChosen(std::int32_t Fp) {
  auto* r = static_cast<TFeltRecord*>(EditRecord());
  const std::int32_t plot = std::max(0, Fp);
  std::memcpy(&r->TeigFp, &plot, sizeof plot);
}

// ---------------------------------------------------------------------------
// Saving

bool TFeltEdit::Warn(const char* Text, QWidget* Focus) {
  // The message comes before the focus change, so the cursor ends up in the control to correct
  // once the dialog closes. The fixed result false lets CheckFields warn and stop in one
  // statement.
  UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Warning, mbOK);
  if (Focus) Focus->setFocus();
  return false;
}

// Stops at the first failing check, so the user gets one message at a time. The rootstock and the
// distances are demanded only when the fruit kind uses them.
bool TFeltEdit::CheckFields() {
  if (StrIsBlank(FKHovedGruppe->Text()))
    return Warn("¦Frukt gruppe må fylles ut¦Main group missing", FKHovedGruppe);
  if (StrIsBlank(FKUnderGruppe->Text()))
    return Warn("¦Frukt sort må fylles ut¦Sub group missing", FKUnderGruppe);
  if (HovedGruppeKulturMedStamme(fruitKind_) && StrIsBlank(FKStamme->Text()))
    return Warn("¦Frukt stamme må fylles ut (stammene ligger i kodelisten Fil → Oppsett → "
                "Forkortelser/Grupper → Stamme)¦Root system missing (the rootstocks are the code "
                "list Fil → Oppsett → Forkortelser/Grupper → Stamme)¦",
                FKStamme);
  if (HovedGruppeCalcDaFromDistance(fruitKind_)) {
    // Distances up to 1 cm count as missing, since they would give practically no area.
    if (ERadAvstand->GetFloat() <= 0.01)
      return Warn("¦Radavstand må fylles ut¦Row distance missing¦", ERadAvstand);
    if (ETreAvstand->GetFloat() <= 0.01)
      return Warn("¦Treavstand må fylles ut¦Tree distance missing¦", ETreAvstand);
    if (EAntall->GetInt() == 0)
      return Warn("¦Antall tre/busker må fylles ut¦No or tree/bushers missing¦", EAntall);
  }
  const std::int32_t planted = FeltYearOfDay(DPlanta->GetDayNumber());
  // A year below 100 is reported as missing; 100 to 1899 and anything above 2100 is reported as
  // wrong.
  if (planted < 100) return Warn("¦Planteår må fylles ut¦Planting year missing¦", DPlanta);
  if (planted < 1900 || planted > 2100)
    return Warn("¦Planteår er feil¦Error in planting year¦", DPlanta);
  const std::int32_t removed = FeltYearOfDay(DRydda->GetDayNumber());
  // The upper limit lies 50 years beyond that for planting, because removal comes years later:
  // planted in 2100 with 20 years' lifetime gives 2120.
  if (removed < 1900 || removed > 2150) return Warn("¦Ryddeeår er feil¦Last year error¦", DRydda);
  if (CEcological->isChecked()) {
    const std::int32_t first = EEcoStart->GetInt();
    if (first < 1990 || first > 2100)
      return Warn("¦Startår økologisk mangler¦Ecological start year incorrect¦", EEcoStart);
    // An organic start in the removal year itself is accepted; only a later one is refused.
    if (removed < first)
      return Warn("¦Startår økologisk er etter ryddeår¦Ecological start year after removal year¦",
                  EEcoStart);
  }
  return true;
}

// The checks run only for a click on an enabled OK button in a form that is still open. Any other
// sender, including the default null, goes straight to the standard handling.
void TFeltEdit::OKBtnClick(QObject* Sender) {
  if (Sender == OKBtn && !Closed() && OKBtn->isEnabled() && !CheckFields()) return;
  TBuiltEdit<TFeltRecord>::OKBtnClick(Sender);
}

// ---------------------------------------------------------------------------

void RegisterFeltFormsForLayout() {
  // The factory makes a form with a small sample record, so that the layout can be built without
  // opening a database table.
  RegisterForm(
      "TFeltEdit",
      [](QWidget* Owner) -> QWidget* {
        TFeltRecord r{};
        // Clears the whole record including any padding, so that the members not set below read as
        // zero or empty.
        std::memset(&r, 0, sizeof r);
        r.PlanteDato = EncodeDayNumber(1, 5, 2020);
        r.RyddaDato = EncodeDayNumber(1, 12, 2040);
        r.Hovedgruppe.set("EPLE");
        r.Undergruppe.set("AROMA");
        // A field table of its own, not bound: the form needs its record
        // size; the crop figures then read 0.
        static TdBFelt table(nullptr);
        auto* f = new TFeltEdit(Owner, nullptr, &table, 0, &r, "");
        f->FormCreated();
        return f;
      },
      "The field edit form");
}

#include "moc_FeltEdit.cpp"
