// The edit form and overview of the settlement's deduction and addition
// definitions.

#include "settlement/trekk/PakkeTrekkForms.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "records/products/PrisGruppeRecord.h"
#include "settlement/MyPakkeTrekk.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// Builds the edit form for one settlement deduction or addition and the overview that lists them.
// The form is put together from panels whose controls are bound to record fields by pairs of
// functions, one showing the record and one reading the control back. Whether the record is an
// addition is decided when the form is built, and that choice steers captions, enabled controls
// and what is saved. The overview turns its filter row into one filter string and reloads the grid
// when a choice changes. The registration functions at the end must run before the screens can be
// opened by name or through the table's makers.
const char* const kTrekkTypeItems[] = {"%", "Pr/Kg", "Pr/Underenhet", "Pr/ProsentDiff"};

// By this hint the levels work in turn: with a base of 1000 and 10 % on each of two levels, level
// 1 takes 100 and level 2 takes 10 % of the remaining 900, which is 90.
const char* const kLevelHint =
    "¦Ett nivå trekkes om gangen før nytt grunnlag beregnes¦One level is subtracted before new "
    "base is calculated for the next level¦Eit blir trekt og nytt grunnlag rekna ut før neste "
    "nivå¦¦";

// The packing-house names one a line, then one blank item (selected).
void FillPakkeriCombo(QComboBox* Combo) {
  // Clearing first lets the combo be filled again without doubled names. The blank item goes last
  // so that the positions of the names match PakkeriList, which GlnOfPakkeriChoice relies on for
  // item 0.
  Combo->clear();
  for (const TPakkeri& p : PakkeriList()) Combo->addItem(QString::fromStdString(p.Name));
  Combo->addItem(QString());
  Combo->setCurrentIndex(Combo->count() - 1);
}

// Item 0 is the own company; another item the GLN the server knows for the
// name (0 when none or blank).
std::int64_t GlnOfPakkeriChoice(const QComboBox* Combo) {
  // No selection gives index -1 and so GLN 0, the same result as the blank item. The index is
  // tested before the text, so item 0 never goes through the name lookup.
  const int i = Combo->currentIndex();
  if (i < 0) return 0;
  if (i == 0) return OwnPakkeri().Gln;
  const std::string name = TrimText(Combo->currentText().toStdString());
  return name.empty() ? 0 : PakkeriGln(name);
}

// The parent widget owns the combo and deletes it under Qt's rules, so callers keep a plain
// pointer and must not free it.
QComboBox* PakkeTrekkCombo(QWidget* Parent, const char* Name) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(Name);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPakkeTrekkEdit

TPakkeTrekkDefinition::TPakkeTrekkDefinition(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Group, "¦Trekk definisjon¦Cost definition¦Trekk definisjon¦¦") {
  GDef = static_cast<TMyGroup*>(Box());
  ETittel = Text("¦Tittel¦Title¦Tittel¦¦", &R::Tittel, "ETittel", 30);
  CDeaktiver = Check("¦Deaktiver¦DeActivate¦Deaktiver¦¦", &R::Deaktivert, "CDeaktiver");
  CTrekkLevel = Add("¦Trekknivå¦Level¦Trekknivå¦¦", PakkeTrekkCombo(F.Target(), "CTrekkLevel"));
  // Items run from 0 up to and including the highest level, so an item's index equals its text.
  // The binding below stores the index while TrekkLevelChanged and CanSave compare the text, and
  // both depend on this.
  for (int l = 0; l <= PakkeTrekkMaxLevel; ++l) CTrekkLevel->addItem(QString::number(l));
  CTrekkLevel->setToolTip(QString::fromStdString(LanText(kLevelHint)));
  // The first function fills the control from the record, the second writes the control back to
  // it. A stored 0 selects item 1, so an untouched record with level 0 reads back as 1.
  F.Bind(
      CTrekkLevel,
      [this](const R& r) {
        // A stored level below 1 is shown, and saved back, as level 1.
        CTrekkLevel->setCurrentIndex(std::clamp<std::int32_t>(r.TrekkLevel, 1, PakkeTrekkMaxLevel));
      },
      [this](R& r) {
        // With nothing selected the index is -1, which is stored as level 0.
        r.TrekkLevel = std::max(0, CTrekkLevel->currentIndex());
        return true;
      });
  FKSalgOrg = Code("¦SalgsOrg¦Sale Org.¦SalgsOrg¦¦", &R::SalgOrg, "SS", "FKSalgOrg", 20);
  FKHovedGruppe = Code("¦Frukt type¦Fruit Type¦Frukt type¦¦", &R::HovedGruppe, "F1", "FKHovedGruppe", 20);
  FKUnderGruppe = Code("¦Undergruppe¦Sub Group¦Undergruppe¦¦", &R::UnderGruppe, "F2|F1", "FKUnderGruppe", 20);
  FKEnhet = Code("¦Enhet¦Unit¦Eining¦¦", &R::Enhet, "FI|F1", "FKEnhet", 20);
  // The sub group follows the main group through the lookup's own slave link, while the unit
  // lookup is updated by hand in the handler below.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  // Dropping the loaded items is what forces a new fetch; without it the unit list would still
  // offer the units of the previous main group. The code is trimmed and cut to 30, as in
  // AfterFill, so both places give the lookup the same master.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The units of the new main group are fetched at the next drop-down.
    FKEnhet->SetMasterNameCode(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
    FKEnhet->ClearItems();
  };
  FKArea = Code("¦Område¦Area¦Område¦¦", &R::Area, "MG", "FKArea", 20);
  ComboPakkeri = Add("¦Pakkeri¦Packing house¦Pakkeri¦¦", PakkeTrekkCombo(F.Target(), "ComboPakkeri"));
  F.Bind(
      ComboPakkeri,
      [this](const R& r) {
        // The names are loaded at the first fill only. Since FillPakkeriCombo always adds a blank
        // item, the count is never 0 afterwards and later records reuse the list.
        if (ComboPakkeri->count() == 0) FillPakkeriCombo(ComboPakkeri);
        const QString name = QString::fromStdString(TrimText(r.Pakkeri.get()));
        // An empty name and a name not in the list both end as index -1, and the reader below then
        // leaves the record alone. This differs from the blank item, which is a real choice.
        ComboPakkeri->setCurrentIndex(name.isEmpty() ? -1 : ComboPakkeri->findText(name));
      },
      [this](R& r) {
        // A stored packing house the list no longer holds is kept as it is.
        if (ComboPakkeri->currentIndex() < 0) return true;
        const std::string name = TrimText(ComboPakkeri->currentText().toStdString());
        r.Pakkeri.set(Utf8Left(name, 60));
        // Name and GLN are written together so they cannot drift apart. Choosing the blank item
        // clears both: the name becomes empty and the GLN 0.
        r.PakkeriGLN = name.empty() ? 0 : GlnOfPakkeriChoice(ComboPakkeri);
        return true;
      });
  CBoxAppliesTo = Add("¦Gjelder¦Applies to¦Gjeld¦¦", PakkeTrekkCombo(F.Target(), "CBoxAppliesTo"));
  for (const char* item : {"¦Øko og konvensjonell¦Eco and Non-Eco", "¦Bare økologisk¦Ecological only",
                           "¦Bare konvensjonell¦Non-Ecological only"})
    CBoxAppliesTo->addItem(QString::fromStdString(LanText(item)));
  F.Bind(
      CBoxAppliesTo,
      [this](const R& r) {
        // The stored value is the item's position, so the order of the three items must not
        // change. A value other than 1 or 2 is shown as item 0 and is saved back as 0.
        CBoxAppliesTo->setCurrentIndex(r.AppliesTo == 1 || r.AppliesTo == 2 ? r.AppliesTo : 0);
      },
      [this](R& r) {
        const int i = CBoxAppliesTo->currentIndex();
        r.AppliesTo = static_cast<std::uint8_t>(i == 1 || i == 2 ? i : 0);
        return true;
      });
  DBLookupPrisGruppe = Record("¦Prisgruppe¦Price group¦Prisgruppe¦¦", "PrisGruppe", &R::PrisGruppe,
                              &R::PrisGruppeFp, "DBLookupPrisGruppe");
  DBLookupPrisGruppe->CViewType = PrisGruppeView::ListType;
  DBLookupPrisGruppe->SetRefill(true);
  // The filter is built each time the list is about to fill, so it follows the form's current
  // choices and not the stored record. With both boxes ticked and main group X it becomes "ASH|X";
  // with only home-packed ticked, "AH|X". The two check boxes are created further down and are
  // reached through this, so the list must not be filled before the constructor has finished.
  DBLookupPrisGruppe->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType, std::int16_t&,
                                                std::uint32_t&, std::int32_t&, std::int32_t&,
                                                std::int32_t&, std::string& Filter) {
    ViewType = PrisGruppeView::ListType;
    Filter = std::string("A") + (CSortert->isChecked() ? "S" : "") +
             (CHeimepakka->isChecked() ? "H" : "") + "|" + TrimText(FKHovedGruppe->Text());
  };
  CSortert = Check("¦Sortert på lageret¦Sorted at the packing house¦Sortert på lageret¦¦", &R::Sortert,
                   "CSortert");
  CHeimepakka = Check("¦Heime Pakket¦Home packed¦Heime Pakka¦¦", &R::Heimepakka, "CHeimepakka");
  CSalgsOrgIsFraktbrevMottaker =
      Check("SalgsOrg = kunde SalgsOrg", &R::SalgsOrgIsFraktbrevMottaker, "CSalgsOrgIsFraktbrevMottaker");
  CBareForAvrekningUtenGrunnPris = Check("Gjelder bare avregning uten grunnpris",
                                         &R::BareForAvrekningUtenGrunnPris, "CBareForAvrekningUtenGrunnPris");
  CBareForAvrekningUtenGrunnPris->setToolTip(QString::fromStdString(LanText("For ekstratrekk på kr pr kg")));
}

TPakkeTrekkCost::TPakkeTrekkCost(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Group, "¦Trekk¦Cost¦Trekk¦¦") {
  GTrekk = static_cast<TMyGroup*>(Box());
  CTrekkType = Add("¦Type¦Type¦Type¦¦", PakkeTrekkCombo(F.Target(), "CTrekkType"));
  // The position in kTrekkTypeItems is the value stored in TrekkType. Reordering the items would
  // change the meaning of saved records, and a new kind also needs the limit of 3 in the binding
  // below raised.
  for (const char* item : kTrekkTypeItems) CTrekkType->addItem(item);
  F.Bind(
      CTrekkType, [this](const R& r) { CTrekkType->setCurrentIndex(r.TrekkType <= 3 ? r.TrekkType : 0); },
      [this](R& r) {
        // A stored type above 3 was shown as item 0, so saving such a record writes 0 in its
        // place.
        r.TrekkType = static_cast<std::uint8_t>(std::max(0, CTrekkType->currentIndex()));
        return true;
      });
  ESats = Own(Named(F.Float("¦Sats¦Rate¦Sats¦¦", &R::Sats, 4), "ESats"));
  ESats->SetLanHints("Trekksats");
  EMVA = Own(Named(F.Float("¦MVA %¦VAT %¦MVA %¦¦", &R::MVA, 2), "EMVA"));
  EMVAKode = Text("¦MVA kode¦VAT code¦MVA kode¦¦", &R::MVAKode, "EMVAKode", 10);
  EKonto = Text("¦Konto¦Account¦Konto¦¦", &R::Konto, "EKonto", 10);
  CSortLessThan = Check("¦Sorteringsresultat mindre enn¦Sorting result less than¦Sorteringsresultat mindre enn¦¦",
                        &R::SortLessThanOn, "CSortLessThan");
  ESortLessThan = Own(Named(F.Float("%", &R::SortLessThan, 1), "ESortLessThan"));
  CLessVolume = Check("¦Brutto verdi mindre enn¦Gross value less than¦Brutto verdi mindre enn¦¦",
                      &R::LessVolumeOn, "CLessVolume");
  ELessVolume = Own(Named(F.Int("Kr", &R::LessVolume, 10), "ELessVolume"));
  // The tag lets ApplyControlRules find these four controls among all the form's children and make
  // them read-only for an addition. A new condition control needs the same tag to be covered.
  for (QWidget* w : std::initializer_list<QWidget*>{CSortLessThan, ESortLessThan, CLessVolume, ELessVolume})
    SetTagOf(w, TPakkeTrekkEdit::TagConditions);
}

TPakkeTrekkClasses::TPakkeTrekkClasses(TRecordBuilder<R>& F) : TRecordPanel(F, TPanelBox::Column) {
  GKlassifisering = Group("¦Gjeld sorterings typer¦Applies to sorting types¦Gjeld sorterings typer¦¦");
  // Classes are numbered from 1 but the arrays start at 0, so class 1 is the control named
  // CKlasse1, kept in CKlasse[0] and stored in Klasse[0].
  for (int k = 1; k <= PakkeTrekkClasses; ++k) {
    const std::string name = SorteringKlasseName(k);
    auto* c = new TMyCheck(name, name, name, F.Target());
    c->setObjectName(QString("CKlasse%1").arg(k));
    c->SetLan(CurrentLan);
    Add("", c);
    // The control and the number are captured by value, because both are loop variables that are
    // gone when the form later fills or reads the record.
    F.Bind(
        c, [c, k](const R& r) { c->setChecked(r.Klasse[k - 1] != 0); },
        [c, k](R& r) {
          r.Klasse[k - 1] = c->isChecked() ? 1 : 0;
          return true;
        });
    CKlasse[k - 1] = c;
  }
  EndGroup();
}

TPakkeTrekkSpecial::TPakkeTrekkSpecial(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Group,
                   "¦Spesialtrekk på innlevering¦Special cost on deliveries¦Spesialtrekk på innlevering¦¦") {
  GSpesialtrekk = static_cast<TMyGroup*>(Box());
  // Captures by reference, which holds because the helper is called only inside this constructor.
  auto radio = [&](const char* Name, const char* Caption) {
    auto* r = new TMyRadio(Caption, Caption, Caption, F.Target());
    r->setObjectName(Name);
    r->SetLan(CurrentLan);
    return Add("", r);
  };
  RLevKg = radio("RLevKg", "Kg levert brutto (kun trekk på kg)");
  RLevKasser = radio("RLevKasser", "Kasser levert (pr stk = pr kg)");
  RAntLeveringer = radio("RAntLeveringer", "Antall leveringer (pr stk = pr kg)");
  RLevSpesialNone = radio("RLevSpesialNone", "Ingen");
  // One button is ticked from the start, so the group has a valid choice even before a record is
  // filled in.
  RLevSpesialNone->setChecked(true);
  // The whole radio group is bound through its first button, so the three record flags are shown
  // and read in one place.
  F.Bind(
      RLevKg,
      [this](const R& r) {
        // Exactly one of the four conditions is true for any record, with kg before crates before
        // deliveries. A record with LevKg 0 and both other flags set to 1 shows RLevKasser.
        RLevKg->setChecked(r.LevKg != 0);
        RLevKasser->setChecked(r.LevKg == 0 && r.LevKasser != 0);
        RAntLeveringer->setChecked(r.LevKg == 0 && r.LevKasser == 0 && r.AntLeveringer != 0);
        RLevSpesialNone->setChecked(!r.LevKg && !r.LevKasser && !r.AntLeveringer);
      },
      [this](R& r) {
        // All three flags are rewritten from the buttons, so at most one is 1 after a save. A
        // record that came in with several flags set keeps only the one shown.
        r.LevKg = RLevKg->isChecked() ? 1 : 0;
        r.LevKasser = RLevKasser->isChecked() ? 1 : 0;
        r.AntLeveringer = RAntLeveringer->isChecked() ? 1 : 0;
        return true;
      });
  COnlyProdusentLevert = Check(
      "¦Bare leveringer levert av produsent¦Only deliveries brought by the grower¦Berre leveringar levert av produsent¦¦",
      &R::OnlyProdusentLevert, "COnlyProdusentLevert");
  COnlyProdusentNotLevert = Check(
      "¦Bare leveringer IKKE levert av produsent¦Only deliveries NOT brought by the grower¦Berre leveringar IKKJE "
      "levert av produsent¦¦",
      &R::OnlyProdusentNotLevert, "COnlyProdusentNotLevert");
}

// The panels are constructed in the order the class declares them, whatever order is written here,
// and all add to the same Fields builder. The reference members that give the controls short names
// are declared after the panels they point into.
TPakkeTrekkEdit::TPakkeTrekkEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit<TPakkeTrekkRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Definition(Fields),
      Cost(Fields),
      Classes(Fields),
      Special(Fields) {
  setObjectName("PakkeTrekkEdit");
  // The kind is taken from the record once and set nowhere else. Captions, control rules and
  // AfterRead all go by this field and not by the record's flag.
  addition_ = Current().Tillegg != 0;
  auto& f = Fields;
  using R = TPakkeTrekkRecord;
  f.EndGroup();
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Merknad¦¦", &R::Anmerk, "MAnmerk", {.Width = f.CharWidth(30)});
  FinishLayout();

  // Qt sends clicked for the user's action but not for setChecked, so filling in a stored special
  // record does not run SetSpecialMode(true) and overwrite its type and conditions.
  for (TMyRadio* r : {RLevKg, RLevKasser, RAntLeveringer})
    connect(r, &QRadioButton::clicked, this, [this] { SetSpecialMode(true); });
  connect(RLevSpesialNone, &QRadioButton::clicked, this, [this] { SetSpecialMode(false); });
  // Unlike clicked, this signal also comes when code changes the index, so the conditions follow
  // the level during a fill too.
  connect(CTrekkLevel, &QComboBox::currentIndexChanged, this, [this] { TrekkLevelChanged(); });
  // The limit can be typed only while its check box is both ticked and enabled. This also runs
  // when code unticks the box, as SetSpecialMode and TrekkLevelChanged do.
  connect(CSortLessThan, &QCheckBox::toggled, this,
          [this](bool on) { ESortLessThan->SetEditable(on && CSortLessThan->isEnabled()); });
  connect(CLessVolume, &QCheckBox::toggled, this, [this](bool on) {
    // The gross-value condition takes a percent of the base only.
    if (on) CTrekkType->setCurrentIndex(PakkeTrekkProsent);
    CTrekkType->setEnabled(!on);
  });
  ShowKindCaptions();
  // The limits and the level are set to 0 directly, because TrekkLevelChanged, which clears the
  // limits for a deduction, returns at once for an addition.
  if (addition_) {
    ESortLessThan->SetStr("0");
    ELessVolume->SetStr("0");
    CTrekkLevel->setCurrentIndex(0);
    ApplyControlRules();
  }
}

// The group captions are built for a deduction, so only an addition has to replace them.
// SetCaptions is followed by SetLan so that the text in the current language is put on the
// control. Calling this repeatedly gives the same result, which UpdateEditState makes use of.
void TPakkeTrekkEdit::ShowKindCaptions() {
  if (addition_) {
    SetLanCaptions("Tilegg ved avregning", "Extra payment when paying", "Tillegg ved avrekning");
    GDef->SetCaptions("Tillegg definisjon", "Addition definition", "Tillegg definisjon");
    GTrekk->SetCaptions("Tillegg", "Additional payment", "Tillegg");
    GSpesialtrekk->SetCaptions("Spesialtillegg på innlevering", "Spesial addition on deliveries",
                               "Spesialtillegg på innlevering");
    CSortLessThan->SetCaptions("Sorteringsprosent større enn", "Sorting result larger than",
                               "Sorteringsprosent større enn");
    GDef->SetLan(CurrentLan);
    GTrekk->SetLan(CurrentLan);
    GSpesialtrekk->SetLan(CurrentLan);
    CSortLessThan->SetLan(CurrentLan);
  } else {
    SetLanCaptions("Trekk ved avregning", "Costs when paying", "Trekk ved avrekning");
  }
}

void TPakkeTrekkEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

void TPakkeTrekkEdit::AfterFill(const TPakkeTrekkRecord& Record) {
  // The unit lookup gets its master from the record itself, so its list is tied to the right main
  // group from the first drop-down, before the user has changed anything.
  FKEnhet->SetMasterNameCode(Utf8Left(TrimText(Record.HovedGruppe.get()), 30));
  ApplyControlRules();
}

void TPakkeTrekkEdit::UpdateEditState() {
  // The base class goes first because it sets the general editable state, which the rules below
  // then narrow.
  TdBEdit::UpdateEditState();
  // The rules also switch controls on, the type combo for one, so they must not run on a read-only
  // form.
  if (ReadOnly()) return;
  ShowKindCaptions();
  ApplyControlRules();
}

// Brings the enabled state of the controls in line with the values now shown; AfterFill,
// UpdateEditState and the constructor run it. The steps build on each other: special mode first,
// then the level, then the two states that depend on both.
void TPakkeTrekkEdit::ApplyControlRules() {
  if (addition_) {
    for (QWidget* w : findChildren<QWidget*>())
      if (TagOf(w) == TagConditions) SetControlEditable(w, false);
  }
  // A record with a special flag is shown as it is; one without has the
  // special mode off.
  if (RLevSpesialNone->isChecked()) SetSpecialMode(false);
  TrekkLevelChanged();
  // TrekkLevelChanged looks only at the level and the tick, so the enabled state of the check box
  // is added here. Additions are left out to keep the limit read-only.
  if (!addition_) ESortLessThan->SetEditable(CSortLessThan->isChecked() && CSortLessThan->isEnabled());
  // SetSpecialMode(false) above enables the type without regard to the gross-value condition, so
  // the state is worked out again last. The type is free only when that condition is off and no
  // special button is ticked.
  CTrekkType->setEnabled(!CLessVolume->isChecked() && !RLevKg->isChecked() &&
                         !RLevKasser->isChecked() && !RAntLeveringer->isChecked());
}

void TPakkeTrekkEdit::AfterRead(TPakkeTrekkRecord& Record) {
  // Marks the record as an addition on each read, since no control on the form is bound to
  // Tillegg. For a deduction the flag is left as it was.
  if (addition_) Record.Tillegg = 1;
}

// Special mode fixes the type to the per-kg kind and shuts out the sorting classes and both
// conditions; the two grower check boxes are open only in this mode. Turning it off does not bring
// back the earlier type or conditions.
void TPakkeTrekkEdit::SetSpecialMode(bool On) {
  if (On) {
    CTrekkType->setCurrentIndex(PakkeTrekkPrKg);
    CSortLessThan->setChecked(false);
    // If this was ticked, unticking it runs the toggled handler, which enables the type combo. The
    // setEnabled call below must therefore come after it, or the type would stay open in special
    // mode.
    CLessVolume->setChecked(false);
  }
  CTrekkType->setEnabled(!On);
  GKlassifisering->setEnabled(!On);
  CSortLessThan->setEnabled(!On && !addition_);
  CLessVolume->setEnabled(!On && !addition_);
  COnlyProdusentLevert->setEnabled(On);
  COnlyProdusentNotLevert->setEnabled(On);
  // The lines above enable the conditions for a deduction at any level; this call closes them
  // again unless the level is 1.
  if (!On) TrekkLevelChanged();
}

// The sorting and gross-value conditions belong to level 1 only. Moving from level 1 to 2 unticks
// both and sets both limits to 0, and going back to 1 opens the controls without restoring the old
// numbers.
void TPakkeTrekkEdit::TrekkLevelChanged() {
  if (addition_) return;
  const bool level1 = CTrekkLevel->currentText() == "1";
  const bool special = RLevKg->isChecked() || RLevKasser->isChecked() || RAntLeveringer->isChecked();
  if (!level1) {
    CSortLessThan->setChecked(false);
    CLessVolume->setChecked(false);
    ESortLessThan->SetStr("0");
    ELessVolume->SetStr("0");
  }
  CSortLessThan->setEnabled(level1 && !special);
  CLessVolume->setEnabled(level1 && !special);
  ESortLessThan->SetEditable(level1 && CSortLessThan->isChecked());
  ELessVolume->SetEditable(level1);
}

std::int64_t TPakkeTrekkEdit::PakkeriGlnOfChoice() const {
  return GlnOfPakkeriChoice(ComboPakkeri);
}

// The checks run in order and stop at the first that fails, so the user sees one message at a time
// and the focus lands on the control to correct. Nothing in the record is changed here.
bool TPakkeTrekkEdit::CanSave() {
  if (!CSortert->isChecked() && !CHeimepakka->isChecked()) {
    UiBridge().MessageDlg("¦Du må velge enten sortert og/eller hjemmepakket¦You must selecte either "
                          "sorted and/or self packed¦Du må velgja enter sortert og/eller heimepakka",
                          TMsgDlgType::Error, mbOK);
    CSortert->setFocus();
    return false;
  }
  if (CSortLessThan->isChecked() && CLessVolume->isChecked()) {
    UiBridge().MessageDlg(
        "¦Du kan ikke velge både Sorteringsresultat minde enn OG Brutto verdi mindre enn¦You can "
        "not select both Sorting result less than AND Gross value less than¦Du kan ikkje velge "
        "både Sorteringsresultat minde enn OG Brutto verdi mindre enn",
        TMsgDlgType::Error, mbOK);
    CSortLessThan->setFocus();
    return false;
  }
  // The comparison is on item texts, so it depends on the level items being plain numbers and on
  // "%" being spelled the same in kTrekkTypeItems.
  if (CTrekkLevel->currentText() == "9" && CTrekkType->currentText() != "%") {
    UiBridge().MessageDlg(
        "¦Pakketrekk på nivå 9 trekker på totalsum og kan bare være %-trekk¦Fee on level 9 will "
        "use base value from total sum, og can only be a %-fee¦Pakketrekk på nivå 9 trekkjer på "
        "totalsum og kan berre vera %-trekk",
        TMsgDlgType::Error, mbOK);
    CTrekkLevel->setFocus();
    return false;
  }
  // A definition without a title cannot be told apart in the lists, on the
  // statements or in the payment's deduction lines.
  if (StrIsBlank(ETittel->GetStr())) {
    UiBridge().MessageDlg("¦Tittel må fylles ut¦Title missing¦Tittel må fyllast ut¦¦", TMsgDlgType::Error,
                          mbOK);
    ETittel->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TPakkeTrekkOversikt

TPakkeTrekkOversikt::TPakkeTrekkOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TPakkeTrekkOversikt(Owner, Args.Table,
                          Args.ViewType ? Args.ViewType : PakkeTrekkView::ListType,
                          Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1 ? Args.P1 : 1, Args.P2,
                          Args.P3, Args.P4, Args.Text) {}

TPakkeTrekkOversikt::TPakkeTrekkOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                         std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                         std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text) {
  SetFormName("PakkeTrekkOversikt");
  // The mode is settled at opening and has no control in the filter row. ListFilter repeats it as
  // the first letter at each reload.
  additions_ = UpperText(Text).find('A') != std::string::npos;
  if (additions_)
    SetLanCaptions("Oversikt tillegg ved avrekning", "View added values",
                   "Oversikt tillegg ved avregning");
  else
    SetLanCaptions("Oversikt trekksatser ved avrekning", "View costs",
                   "Oversikt Trekksatser ved avrekning");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  FKSalgOrg = bar.Code("FKSalgOrg", "SS", 90);
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  FKEnhet = bar.Code("FKEnhet", "FI|F1", 90);
  FKArea = bar.Code("FKArea", "MG", 90);
  // The overview links both dependent lookups to the main group through the two slave slots, where
  // the edit form uses a handler for the unit.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  FKHovedGruppe->FKSlave2 = FKEnhet;
  CEco = bar.Choices("CEco", {"¦ALLE¦ALL¦ALLE", "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK",
                              "¦KONVENSJONELL¦CONVENTIONAL"});
  CPakkeType = bar.Choices("CPakkeType", {"¦ALLE¦ALL¦ALLE", "¦HJEMMEPAKKET¦HOMEPACKED¦HEIMEPAKKA",
                                          "¦SORTERES¦TO BE SORTED¦SORTERES"});
  TPakkeriCombo* houses = bar.PackingHouses("ComboPakkeri", 120);
  // The list is filled before the change signal is connected further down, so filling it starts no
  // lookup or reload.
  houses->Fill();
  ComboPakkeri = houses;
  CVisDeaktivert = bar.Check("CVisDeaktivert", "Vis deaktiverte", "Show deactivated", "Vis deaktiverte");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  for (TFKLookup* l : {FKSalgOrg, FKHovedGruppe, FKUnderGruppe, FKEnhet, FKArea})
    connect(l, &QComboBox::currentTextChanged, this, [this] { ParamsChanged(); });
  connect(CEco, &QComboBox::currentIndexChanged, this, [this] { ParamsChanged(); });
  connect(CPakkeType, &QComboBox::currentIndexChanged, this, [this] { ParamsChanged(); });
  connect(ComboPakkeri, &QComboBox::currentIndexChanged, this, [this] { PakkeriChanged(); });
  connect(CVisDeaktivert, &QCheckBox::toggled, this, [this] { ParamsChanged(); });

  // The tag is what comes back in FormMessage when the button is pressed. The result may be null,
  // so both pointers are tested before use.
  BtnActivate = AddMsgButton("Aktiver", "Activate", TagActivate, 80, 3);
  BtnDeActivate = AddMsgButton("Deaktiver", "Deactivate", TagDeActivate, 80, 3);
  if (BtnActivate) BtnActivate->setObjectName("BtnActivate");
  if (BtnDeActivate) BtnDeActivate->setObjectName("BtnDeActivate");
  resize(std::max(width(), 1000), std::max(height(), 420));
  // Until this is set ParamsChanged does nothing, so signals sent while the filter row is being
  // built cannot load a half-made form. The call below then does the first load with all controls
  // in place.
  built_ = true;
  ParamsChanged();
}

// The parts are told apart by position, so an empty choice still keeps its bar. Deductions,
// ecological, home-packed, deactivated shown, main group X and nothing else give "TEHD||X||||0".
// The first item of each choice combo means all and adds no letter.
std::string TPakkeTrekkOversikt::ListFilter() const {
  std::string letters = additions_ ? "A" : "T";
  if (CEco->currentIndex() == 1) letters += "E";
  if (CEco->currentIndex() == 2) letters += "K";
  if (CPakkeType->currentIndex() == 1) letters += "H";
  if (CPakkeType->currentIndex() == 2) letters += "S";
  if (CVisDeaktivert->isChecked()) letters += "D";
  auto code = [](const TFKLookup* l) { return Utf8Left(TrimText(l->Text()), 30); };
  return letters + "|" + code(FKSalgOrg) + "|" + code(FKHovedGruppe) + "|" + code(FKUnderGruppe) +
         "|" + code(FKEnhet) + "|" + code(FKArea) + "|" + std::to_string(pakkeriGln_);
}

std::string TPakkeTrekkOversikt::FilterText() { return ListFilter(); }

void TPakkeTrekkOversikt::ParamsChanged() {
  if (!built_) return;
  // A copy of the view's settings is taken before Create2 rebuilds the list, so the reload keeps
  // the view number, mask and limits of the list on screen. An unset view number or mask becomes
  // 1.
  const TViewCtl c = View->ViewCtl;
  Create2(PakkeTrekkView::ListType,
          static_cast<std::int16_t>(c.OversiktNr > 0 ? c.OversiktNr : 1), c.RecMask ? c.RecMask : 1,
          c.L1, c.L2, c.L3, ListFilter());
}

void TPakkeTrekkOversikt::PakkeriChanged() {
  // The GLN is kept in a field so that the name is looked up only when the house changes, not each
  // time ListFilter is built.
  pakkeriGln_ = GlnOfPakkeriChoice(ComboPakkeri);
  ParamsChanged();
}

int TPakkeTrekkOversikt::SetMarkedDeactivated(bool Deactivated) {
  // Without a table there is nothing to change, and 0 is returned as for a list with no changed
  // records.
  if (!Table()) return 0;
  // A record that cannot be locked or saved is left as it is, without a
  // message.
  const TMarkedChange done = ChangeMarked<TPakkeTrekkRecord>(
      *Table(), *View, [Deactivated](TPakkeTrekkRecord& r) {
        // The flag is set to a fixed value and not flipped, so a marked record already in the
        // wanted state keeps it.
        r.Deaktivert = Deactivated ? 1 : 0;
        return true;
      });
  return done.Changed;
}

void TPakkeTrekkOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagActivate: SetMarkedDeactivated(false); break;
    case TagDeActivate: SetMarkedDeactivated(true); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Registration

namespace {

// Finds the mode by walking up from the grid to the overview that holds it. A null view, a view
// that is not a widget, or a grid outside such an overview gives false, meaning deductions.
bool PakkeTrekkGridInAdditions(TLinkView* View) {
  for (QWidget* w = dynamic_cast<QWidget*>(View); w; w = w->parentWidget())
    if (auto* o = qobject_cast<TPakkeTrekkOversikt*>(w)) return o->AdditionsMode();
  return false;
}

}  // namespace

void RegisterPakkeTrekkScreens() {
  // This hook lets the table class ask for the mode of a grid without knowing the overview class.
  TdBPakkeTrekk::AdditionsModeOf = PakkeTrekkGridInAdditions;
  SetEditFormMaker<TPakkeTrekkEdit>(TdBPakkeTrekk::EditFormMaker());
  // The table's own way to open the overview: a view type of 0 falls back to the list, and the
  // view number is always 1. The screen registered by name below goes through the TScreenArgs
  // constructor instead, which can take another view number.
  TdBPakkeTrekk::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBPakkeTrekk* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TPakkeTrekkOversikt(WindowWidget(Owner), Table,
                                       ViewType ? ViewType : PakkeTrekkView::ListType, 1, RecMask,
                                       L1, L2, L3, Filter);
      });
  RegisterScreen("TPakkeTrekkOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TPakkeTrekkOversikt>(Owner, a, dBPakkeTrekk, "TPakkeTrekkOversikt");
  });
}

void RegisterPakkeTrekkFormsForLayout() {
  // The flag is captured by value, so each of the two registered makers keeps its own kind after
  // the loop has ended.
  for (const bool addition : {false, true}) {
    RegisterForm(
        addition ? "TPakkeTrekkEdit.Tillegg" : "TPakkeTrekkEdit",
        [addition](QWidget* Owner) -> QWidget* {
          // Both makers come from the same lambda and so share this one record. Title and kind
          // must therefore be set on each call, or the second form would show the values of the
          // first. Being static, the record also outlives the call that builds the form.
          static TPakkeTrekkRecord record{};
          record.Header.Flags = 1;
          record.Header.RecNo = 3;
          record.Tittel.set(addition ? "Premie" : "Pakking");
          record.Tillegg = addition ? 1 : 0;
          record.TrekkLevel = 1;
          record.Sortert = 1;
          record.Sats = 1.25;
          for (auto& k : record.Klasse) k = 1;
          // An unbound table object gives the form its record size.
          static TdBPakkeTrekk table;
          // The form is built with no source grid, and its kind follows from the Tillegg value set
          // above, which must be in place before this line.
          auto* form = new TPakkeTrekkEdit(Owner, nullptr, &table, 0, &record, "PakkeTrekk");
          form->FormCreated();
          return form;
        },
        addition ? "An addition paid at settlement" : "A deduction charged at settlement");
  }
}

#include "moc_PakkeTrekkForms.cpp"
