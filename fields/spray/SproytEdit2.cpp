// The extended treatment form.

#include "fields/spray/SproytEdit2.h"

#include "fields/spray/SproytOversikt.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "fields/FeltOversikt.h"
#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/middel/MiddelScreens.h"
#include "fields/spray/SproytEdit2Calc.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

// Runs the extended edit form of a treatment: four panels create the controls and bind them to
// record fields, and the form class recalculates water, doses, prices, speeds, tank plan and
// fertiliser as the user types. RecordLoaded prepares divisor, sprayer list and the copy for
// Cancel; RecordToForm sets the type and its layout before filling the boxes; FormToRecord
// collects them again. Choosing fields and recalculating fertiliser write to the server before OK,
// so EditDone has to put those writes back on Cancel. The counter busy_ marks the form's own
// changes, and filled_ holds fertiliser recalculation back until the record is shown.
constexpr const char* kSe2ExpiredText = "¦Middel gikk ut i¦Last usage year is¦Middel gjekk ut i¦¦ ";
constexpr const char* kSe2LastYearText =
    "¦Siste bruksår - bruk resten i år¦Last usage year, use the rest this year"
    "¦Siste bruksår - bruk resten i år¦¦ !!";
constexpr const char* kSe2NoPickingDelay = "¦Hentefrist mangler¦Banned days missing¦Hentefrist manglar";
constexpr const char* kSe2NoAlternative =
    "¦Avhuking for alternativ sprøyting mangler¦Check for alternative treatment missing"
    "¦Avhuking for alternativ sprøyting manglar";
constexpr const char* kSe2NoType =
    "¦Behandlingstype er ikke valgt¦Treatment not selected¦Benhandling ikkje valgt¦¦";
constexpr const char* kSe2CannotMix = "¦Kan ikke blandes med¦Can not be mixed with¦¦";
constexpr const char* kSe2Locked90 =
    "¦Du kan ikke endre noen data etter 90 dager¦You cannot edit after 90 days"
    "¦Du kan ikkje endra noko etter 90 dagar¦¦";
constexpr const char* kSe2NoteOnly =
    "¦Du kan bare endre anmerk og effekt etter 90 dager¦You can only edit note and effect after 90 days"
    "¦Du kan berre endra anmerk og effekt etter 90 dagar¦¦";
constexpr const char* kSe2NotMinutes =
    "¦er ikke et gyldig antall minutter¦is not a valid number of minutes"
    "¦er ikkje eit gyldig tal minutt¦¦";
constexpr const char* kSe2MinutesCaption =
    "¦Minutter gjødselvanning pr dag¦Fertilizer irrigation minutes per day"
    "¦Minutter gjødselvatning pr dag¦¦";

// The record's float and int fields copied bytewise (packed record).
template <class T>
T Se2Get(const T& Field) {
  // The bytes go into an aligned local, since a field of a packed record may sit at an address
  // where a direct load of T is not allowed.
  T v;
  std::memcpy(&v, &Field, sizeof v);
  return v;
}
// Value is converted to the field's own type before the copy, so a double given to a float field
// is narrowed first. Copying the bytes of Value directly would put part of a double's bit pattern
// into the field.
template <class T, class V>
void Se2Set(T& Field, V Value) {
  const T v = static_cast<T>(Value);
  std::memcpy(&Field, &v, sizeof v);
}

std::int32_t Se2Year(std::int32_t Day) {
  // Day numbers under 100 count as no date and give year 0. DDatoExit relies on that 0 to leave
  // the field links alone while the date box is empty.
  if (Day < 100) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

}  // namespace

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// The panels

namespace {

using R = TSproytRecord;

// The controls the day limit makes read-only carry its tag.
template <class T>
T* Limited(T* Control) {
  // FormShow searches the child controls for this tag when a treatment falls under the day limit.
  // A new control that must lock with age has to pass through here; the product rows are the
  // exception, as FormShow disables their group boxes instead.
  SetTagOf(Control, SproytEdit2Tag::DayLimited);
  return Control;
}

// A figure of the record the form shows but never writes back.
template <class TValue, class T>
TEntryValue<R, TValue> ShownOnly(T R::*Field) {
  // The empty setter means that reading the form back leaves the record's figure as it is. Row
  // length and number of trees are written to the record by ApplyFieldSums, from the sums of the
  // linked fields.
  return {[Field](const R& r) {
            T v;
            std::memcpy(&v, &(r.*Field), sizeof v);
            return static_cast<TValue>(v);
          },
          [](R&, TValue) {}};
}

// A number of the record shown and stored.
template <class T>
TEntryValue<R, double> Stored(T R::*Field) {
  // The accessor is copied into both lambdas, because they run long after this function has
  // returned. On the way back the double is cast to the field's type, so an integer field drops
  // the decimals: 2.7 is stored as 2.
  const auto field = record_rows::FieldValue(Field);
  return {[field](const R& r) { return static_cast<double>(field.Get(r)); },
          [field](R& r, double v) { field.Set(r, static_cast<T>(v)); }};
}

// A group box of a panel with its object name.
TMyGroup* NamedGroup(TMyGroup* Group, const char* Name) {
  Group->setObjectName(Name);
  return Group;
}

}  // namespace

TSproytEdit2Journal::TSproytEdit2Journal(TRecordBuilder<R>& F, TSproytEdit2& Form)
    : TRecordPanel(F, TPanelBox::Here) {
  Head(Form);
  NamedGroup(Group("¦Hentefrist¦When allowed to pick¦Hentefrist¦¦"), "GHentefrist");
  Form.EHandteringsFrist = Limited(Count("¦Handteringsfrist¦Handling delay¦Handteringsfrist¦¦",
                                         &R::HandteringsFrist, "EHandteringsFrist", {.Width = 60}));
  Form.EHenteFrist = Limited(
      Count("¦Hentefrist¦Picking delay¦Hentefrist¦¦", &R::HenteFrist, "EHenteFrist", {.Width = 60}));
  // Worked out from the date and the picking delay.
  Form.DHenteDato = Rule(Add("¦Kan hentes¦Can be picked¦Kan hentast¦¦", NamedDate(F.Target(), "DHenteDato", 90)),
                         {.ReadOnly = true});
  EffectAndComment(Form);
}

void TSproytEdit2Journal::Head(TSproytEdit2& Form) {
  NamedGroup(Group("¦Dato og beskrivelse¦Date and description¦Dato og beskriving¦¦"), "GDato");
  Form.DDato = Limited(Date("¦Dato¦Date¦Dato¦¦", &R::Dato, "DDato"));
  Form.ESproytAv = Limited(Text("¦Behandlet av¦Treated by¦Behandla av¦¦", &R::BehandletAv, "ESproytAv"));
  Form.FKHovedGruppe =
      Limited(Code("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::Hovedgruppe, "F1", "FKHovedGruppe"));
  Form.EBeskrivelse = Text("¦Beskrivelse¦Description¦Beskriving¦¦", &R::Tittel, "EBeskrivelse");
  // The type is shown and taken by the form: the layout follows it.
  Form.ComboType = Limited(Add("¦Type¦Type¦Type¦¦", Named(new QComboBox(F.Target()), "ComboType")));
  Form.ESkadegjerar = Limited(Text("¦Skadegjører¦Cause¦Skadegjerar¦¦", &R::Skadegjorer, "ESkadegjerar"));
  QComboBox* reason = Limited(Add("¦Begrunnelse¦Reason¦Grunngjeving¦¦", Named(new QComboBox(F.Target()), "ComboGrunn")));
  reason->setEditable(true);
  // The text is bound and not the item index, because FillReasons changes the list with the type
  // and a reason typed freely must survive too. The reader returns true for whatever was typed,
  // unlike BindLine, which can report a bad number.
  F.Bind(
      reason, [reason](const R& r) { reason->setEditText(QString::fromStdString(r.Begrunnelse.get())); },
      [reason](R& r) {
        r.Begrunnelse.set(reason->currentText().toStdString());
        return true;
      });
  Form.ComboGrunn = reason;
  for (TMyEdit* e : {Form.ESproytAv, Form.EBeskrivelse, Form.ESkadegjerar}) e->setFixedWidth(140);
  for (QComboBox* c : {Form.ComboType, Form.ComboGrunn, static_cast<QComboBox*>(Form.FKHovedGruppe)})
    c->setMaximumWidth(170);
  Form.ComboGrunn->setMinimumWidth(140);
  Form.CJudgeOther = Limited(Check("¦Andre alternativ enn sprøyting er vurdert¦Alternatives to chemical "
                                   "treatment are considered¦Andre alternativ enn sprøyting er vurdert¦¦",
                                   &R::AlternativVurdert, "CJudgeOther"));
  Form.CKravMotVann = Limited(Check("¦Krav til tiltak mot bekk/vatn  er følgd¦Avoiding rivers / water"
                                    "¦Krav til tiltak mot bekk/vatn  er følgd¦¦",
                                    &R::VannKravFulgt, "CKravMotVann"));
  Form.LMedlem = Add("", NamedLabel(F.Target(), "LMedlem", ""));
}

void TSproytEdit2Journal::EffectAndComment(TSproytEdit2& Form) {
  // The effect and the comment carry this tag in place of the day-limit tag, which keeps them out
  // of FormShow's locking loop. They can therefore still be filled in on a treatment between 15
  // and 89 days old.
  const int note = SproytEdit2Tag::NoteAndEffect;
  Form.GEffect = NamedGroup(Group("¦Effekt av behandling¦Treatment effect¦Effekt av behandling¦¦"), "GEffect");
  Form.GEffect->SetTag(note);
  Form.REffectGood = NamedRadio(F.Target(), "REffectGood", "God", "Good", "God");
  Form.REffectMedium = NamedRadio(F.Target(), "REffectMedium", "Middels", "Medium", "Middels");
  Form.REffectBad = NamedRadio(F.Target(), "REffectBad", "Dårlig", "Bad", "Dårleg");
  Form.REffectNotRated = NamedRadio(F.Target(), "REffectNotRated", "Ikke vurdert", "Not rated", "Ikkje vurdert");
  for (TMyRadio* r : {Form.REffectGood, Form.REffectMedium, Form.REffectBad, Form.REffectNotRated})
    r->SetTag(note);
  AddRow("", {Form.REffectGood, Form.REffectMedium, Form.REffectBad, Form.REffectNotRated});
  // Any value but good, medium or bad shows as not rated.
  const TSproytFormControls* controls = &Form;
  // The four buttons show one value, so a single binding, hung on the first of them, reads and
  // sets the whole group through the shared controls. Separate bindings would store the same field
  // four times.
  F.Bind(
      Form.REffectGood, [controls](const R& r) { SproytEffectToForm(*controls, r.Effekt); },
      [controls](R& r) {
        r.Effekt = SproytEffectOfForm(*controls);
        return true;
      });

  SetTagOf(NamedGroup(Group("¦Kommentar¦Comment¦Kommentar¦¦"), "GKommentar"), note);
  Form.EKl1 = Limited(CountField(&R::TimeStart, "EKl1", {.Width = 40}));
  Form.EKl2 = Limited(CountField(&R::TimeSlutt, "EKl2", {.Width = 40}));
  AddRow("¦Klokka¦Hour¦Klokka¦¦", {Form.EKl1, NamedLabel(F.Target(), "", "-"), Form.EKl2});
  Form.MAnmerk = Memo("", &R::Anmerk, "MAnmerk", {.Width = 260, .Height = 50, .Grows = true, .Wide = true});
  Form.MAnmerk->setFixedHeight(50);
  SetTagOf(Form.MAnmerk, note);
}

TSproytEdit2Conditions::TSproytEdit2Conditions(TRecordBuilder<R>& F, TSproytEdit2& Form)
    : TRecordPanel(F, TPanelBox::Column) {
  // Makes a check box that is bound and tagged for the day limit but not yet placed, so that
  // AddRow can put two or three of them on one line.
  auto check = [&](const char* Caption, std::uint8_t R::*Flag, const char* Name) {
    return Limited(CheckField(Caption, Flag, Name));
  };
  NamedGroup(Group("¦Verneutstyr¦Protective equipement¦Verneutstyr¦¦"), "GVern");
  Form.CTettTraktor = check("¦Tett traktor¦Closed tractor¦Tett traktor¦¦", &R::TettTraktor, "CTettTraktor");
  Form.CHanskar = check("¦Hansker¦Gloves¦Hanskar¦¦", &R::Hansker, "CHanskar");
  AddRow("", {Form.CTettTraktor, Form.CHanskar});
  Form.CBoots = check("¦Støvler¦Boots¦Støvlar¦¦", &R::Stovler, "CBoots");
  Form.CMaske = check("¦Maske¦Mask¦Maske¦¦", &R::Maske, "CMaske");
  AddRow("", {Form.CBoots, Form.CMaske});
  Form.CVerneKle = check("¦Verneklær¦Protective clothing¦Verneklede¦¦", &R::Verneklaer, "CVerneKle");
  Form.CBriller = check("¦Briller¦Goggles¦Briller¦¦", &R::Briller, "CBriller");
  AddRow("", {Form.CVerneKle, Form.CBriller});

  NamedGroup(Group("¦Værforhold¦Weather¦Vêrtilhøve¦¦"), "GVer");
  QComboBox* wind = Limited(Add("¦Vindretning¦Wind direction¦Vindretning¦¦",
                                Named(new QComboBox(F.Target()), "CVindRetning")));
  // Items are added in order from 0 to 8, so the item index is the stored direction itself. The
  // binding clamps what it reads: a stored 12 shows as item 8, and a box with nothing selected
  // (-1) is stored as 0.
  for (std::int32_t d = 0; d <= 8; ++d)
    wind->addItem(QString::fromStdString(CompassDirText(d, CurrentLan)));
  F.Bind(
      wind, [wind](const R& r) { wind->setCurrentIndex(std::clamp<std::int32_t>(r.VindRetning, 0, 8)); },
      [wind](R& r) {
        r.VindRetning = std::max(0, wind->currentIndex());
        return true;
      });
  Form.CVindRetning = wind;
  Form.EVindStyrke = Limited(Count("¦Vindstyrke m/s¦Wind speed m/s¦Vindstyrke m/s¦¦", &R::VindStyrke,
                                   "EVindStyrke", {.Width = 60}));
  Form.ETemp = Limited(Count("¦Temperatur¦Temperature¦Temperatur¦¦", &R::Temperatur, "ETemp", {.Width = 60}));
  Form.CSol = check("¦Sol¦Sunny¦Sol¦¦", &R::Sol, "CSol");
  Form.CSkya = check("¦Skyet¦Cloudy¦Skya¦¦", &R::Skyet, "CSkya");
  Form.CRegn = check("¦Regn¦Rain¦Regn¦¦", &R::Regn, "CRegn");
  AddRow("", {Form.CSol, Form.CSkya, Form.CRegn});

  NamedGroup(Group("¦Sprøyte type¦Spraying kind¦Sprøyte type¦¦"), "GSproyteType");
  Form.CForebygg = check("¦Forebyggende¦Preventive¦Forebyggjande¦¦", &R::Forebyggende, "CForebygg");
  Form.CKurativ = check("¦Kurativ¦Curing¦Kurativ¦¦", &R::Kurativ, "CKurativ");
  AddRow("", {Form.CForebygg, Form.CKurativ});

  NamedGroup(Group("¦Sprøyteutstyr¦Spraying equipment¦Sprøyteutstyr¦¦"), "GUtstyr");
  Form.CRifle = check("¦Rifle¦Rifle¦Rifle¦¦", &R::Rifle, "CRifle");
  Form.CTokesproyt = check("¦Tåkesprøyte¦Fogsprayer¦Tåkesprøyte¦¦", &R::Taakesproyte, "CTokesproyt");
  AddRow("", {Form.CRifle, Form.CTokesproyt});
  Form.CManuell = check("¦Manuell (hand)¦Manual (hand)¦Manuell (hand)¦¦", &R::Manuell, "CManuell");
  Form.CSpreder = check("¦Spreder¦Mechanical¦Spredar¦¦", &R::Spreder, "CSpreder");
  AddRow("", {Form.CManuell, Form.CSpreder});
  Form.CSproyteBom = check("¦Sprøyte m/bom¦Sprayer w/boom¦Sprøyte m/bom¦¦", &R::SproyteMedBom, "CSproyteBom");
  AddRow("", {Form.CSproyteBom});

  NamedGroup(Group("¦Min tank¦My tank¦Min tank¦¦"), "GTank");
  // RecordToForm overwrites this box with the result of TankVolumeOf after the bound value has
  // been filled in. The box is what gets saved, so a record with volume 0 can come back with the
  // default of 500.
  Form.ETankVol = Count("¦Tankvolum¦Tank volume¦Tankvolum¦¦", &R::TankVolum, "ETankVol", {.Width = 70});
}

TSproytEdit2Fluid::TSproytEdit2Fluid(TRecordBuilder<R>& F, TSproytEdit2& Form)
    : TRecordPanel(F, TPanelBox::Column) {
  FieldsAndWater(Form);
  // Ends the fluid check group, so that the tab control stands below it as a row of the column and
  // not inside the group.
  EndGroup();
  Form.PC_Fert_Speed = Named(new QTabWidget(F.Target()), "PC_Fert_Speed");
  Form.TabSheetSpeed = SpeedPage(Form);
  Form.TabSheetFertilizer = FertiliserPage(Form);
  // The tabs get empty titles here; the form's constructor sets the translated ones. Later code
  // finds each tab through its page pointer and indexOf, so the order of the two tabs can change
  // without harm.
  Form.PC_Fert_Speed->addTab(Form.TabSheetSpeed, "");
  Form.PC_Fert_Speed->addTab(Form.TabSheetFertilizer, "");
  Add("", Form.PC_Fert_Speed);
  for (QWidget* w : {static_cast<QWidget*>(Form.GField), static_cast<QWidget*>(Form.PC_Fert_Speed)})
    w->setMaximumWidth(280);
}

void TSproytEdit2Fluid::FieldsAndWater(TSproytEdit2& Form) {
  const TRowRule shown{.ReadOnly = true};
  Form.GField = NamedGroup(Group("¦Felt¦Fields¦Felt¦¦"), "GField");
  Form.ERowLen = Limited(Rule(Amount("¦Rad lengde m¦Row length m¦Rad lengd m¦¦", ShownOnly<double>(&R::RadLengde),
                                     "ERowLen", {.Width = 70, .Decimals = 1}), shown));
  // The area treated depends on the type: the form shows it.
  Form.EAreal = Limited(Rule(Add("¦Areal daa¦Area daa¦Areal daa¦¦", NamedEdit(F.Target(), "EAreal", 70, eReal)),
                             shown));
  // Changed only where the fields have trees (ApplyFieldSums).
  Form.EAntTre = Limited(Count("¦Ant tre¦No of trees¦Tal tre¦¦", ShownOnly<std::int32_t>(&R::AntTre), "EAntTre",
                               {.Width = 70}));
  // The caption is kept because its wording depends on the main group: FKHovedGruppeFKChanged puts
  // in the group's own word for trees, and ApplyFieldSums greys it when the fields have none.
  Form.LAntTre = Named(F.CaptionOf(Form.EAntTre), "LAntTre");
  Form.PanelHentFelt = Named(new QWidget(F.Target()), "PanelHentFelt");
  auto* line = new QHBoxLayout(Form.PanelHentFelt);
  line->setContentsMargins(0, 0, 0, 0);
  Form.BtnGetRow = NamedButton(Form.PanelHentFelt, "BtnGetRow", "Hent fra dine felt",
                               "Get from your fields", "Hent frå dine felt");
  line->addWidget(Form.BtnGetRow);
  Add("", Form.PanelHentFelt);
  Form.BtnVatningstid = NamedButton(F.Target(), "BtnVatningstid", "Tid", "Time", "Tid");
  Form.BtnVatningstid->SetHints("Vanningstid pr felt", "Irrigation time per field", "Vatningstid pr felt");
  Form.LGjVatnPrTime = NamedLabel(F.Target(), "LGjVatnPrTime", "");
  Form.LGjVatnPrTime->setWordWrap(true);
  AddRow("", {Form.BtnVatningstid, Form.LGjVatnPrTime});

  NamedGroup(Group("¦Vannmengde¦Amount of water¦Vassmengd¦¦"), "GVann")->setMaximumWidth(280);
  Form.ELiterTot = Limited(Count("¦Liter totalt¦Litres in all¦Liter totalt¦¦", &R::LiterVann, "ELiterTot",
                                 {.Width = 70}));
  Form.CBlandesMedVann = Limited(Check("¦Midler blandes i vann¦Items mixed with water¦Midlar blandast i vatn¦¦",
                                       &R::BlandetIVann, "CBlandesMedVann"));
  NamedGroup(Group("¦Væske kontroll¦Fluid check¦Væske kontroll¦¦"), "GKontroll")->setMaximumWidth(280);
  Form.ELiterPrDaa = Limited(Count("¦Liter pr daa¦Litres per daa¦Liter pr daa¦¦", &R::LiterPrDaa,
                                   "ELiterPrDaa", {.Width = 70}));
  // This figure follows from the total and the row length and is read-only. The litres per daa
  // above can be typed, and then it is the total that is recalculated.
  Form.ELiterPr100m = Rule(Count("¦Liter pr 100m¦Litres per 100m¦Liter pr 100m¦¦", &R::LiterPr100m,
                                 "ELiterPr100m", {.Width = 70}), shown);
}

// Makes a bound number box for a tab page: the panel's own helper creates and binds it, then it is
// moved under Page, and the caller places it in the page's grid. A Tag of 0 leaves the box without
// a tag.
TMyEdit* TSproytEdit2Fluid::PageNumber(QWidget* Page, TEntryValue<R, double> Value, const char* Name,
                                       int Decimals, int Tag, int Width) {
  // Decimals below 0: a whole number.
  TMyEdit* e = nullptr;
  if (Decimals < 0) {
    TEntryValue<R, std::int32_t> whole{[Value](const R& r) { return static_cast<std::int32_t>(Value.Get(r)); },
                                       {}};
    // The setter is wrapped only when there is one. A lambda around an empty setter would look
    // usable to the binding and fail when called. In the other direction the getter cuts the
    // decimals, so 2.9 shows as 2.
    if (Value.Set) whole.Set = [Value](R& r, std::int32_t v) { Value.Set(r, v); };
    e = CountField(std::move(whole), Name, {.Width = Width});
  } else {
    e = AmountField(std::move(Value), Name, {.Width = Width, .Decimals = Decimals});
  }
  e->setParent(Page);
  Own(e);
  if (Tag) e->SetTag(Tag);
  return e;
}

QWidget* TSproytEdit2Fluid::FertiliserPage(TSproytEdit2& Form) {
  auto* page = Named(new QWidget, "TabSheetFertilizer");
  auto* grid = new QGridLayout(page);
  grid->addWidget(NamedLabel(page, "", "Kg"), 0, 1);
  grid->addWidget(NamedLabel(page, "", "Kg / da"), 0, 2);
  const int fert = SproytEdit2Tag::Fertiliser;
  const TRowRule shown{.ReadOnly = true};
  // Kg in the whole treatment (stored) and per daa (worked out from the area).
  struct TLine {
    const char* Caption;
    TEntryValue<R, double> Kg;
    TMyEdit** KgEdit;
    const char* KgName;
    TMyEdit** PerDaa;
    const char* PerDaaName;
  };
  // Nitrogen in all is the sum of its two forms: shown, not stored.
  const TEntryValue<R, double> nitrogen{[](const R& r) {
                                          return static_cast<double>(Se2Get(r.NitrogenNO3)) + Se2Get(r.NitrogenNH4);
                                        },
                                        [](R&, double) {}};
  const TLine lines[] = {{"NO3", Stored(&R::NitrogenNO3), &Form.EGjNO3, "EGjNO3", &Form.EkgDaNO3, "EkgDaNO3"},
                         {"NH4", Stored(&R::NitrogenNH4), &Form.EGjNH4, "EGjNH4", &Form.EKgDaNH4, "EKgDaNH4"},
                         {"N", nitrogen, &Form.EGjNitrogen, "EGjNitrogen", &Form.EKgDaNitrogen, "EKgDaNitrogen"},
                         {"P", Stored(&R::Fosfor), &Form.EGjFosfor, "EGjFosfor", &Form.EKgDaFosfor, "EKgDaFosfor"},
                         {"K", Stored(&R::Kalium), &Form.EGjKalium, "EGjKalium", &Form.EKgDaKalium, "EKgDaKalium"},
                         {"Ca", Stored(&R::Kalsium), &Form.EGjKalsium, "EGjKalsium", &Form.EKgDaKalsium,
                          "EKgDaKalsium"}};
  int row = 1;
  // The table holds the addresses of the form's pointers, so the loop can create both boxes of a
  // line and store them where ShowFertilizer and RecalcFertilizer look for them. Row 0 of the grid
  // is taken by the two headings, hence the start at 1.
  for (const TLine& l : lines) {
    *l.KgEdit = Rule(PageNumber(page, l.Kg, l.KgName, 2, fert), shown);
    *l.PerDaa = Rule(Own(NamedEdit(page, l.PerDaaName, 70, eReal)), shown);
    (*l.PerDaa)->SetDecimals(3);
    (*l.PerDaa)->SetTag(fert);
    AddCaptioned(grid, row, 0, l.Caption, *l.KgEdit);
    grid->addWidget(*l.PerDaa, row++, 2);
  }
  Form.ENK = Rule(PageNumber(page, Stored(&R::NKFaktor), "ENK", 2, fert), shown);
  AddCaptioned(grid, row++, 0, "N:K faktor", Form.ENK);
  // Fertigation only: shown while the type is fertigation.
  const int fertigation = SproytEdit2Tag::Fertigation;
  Form.ENGrDagDa = Rule(PageNumber(page, Stored(&R::GjVannNPrDagDaa), "ENGrDagDa", 1, fertigation), shown);
  Form.ENGrDaM = Rule(PageNumber(page, Stored(&R::GjVannNPrDagMeter), "ENGrDaM", 3, fertigation), shown);
  Form.ETankDager = Rule(PageNumber(page, Stored(&R::GjVannDagerPrTank), "ETankDager", -1, fertigation), shown);
  // The injector share: stored; a record without one shows 1 %.
  const TEntryValue<R, double> injector{[](const R& r) {
                                          const double v = Se2Get(r.GjVannInjektorProsent);
                                          return v > 0 ? v : 1.0;
                                        },
                                        Stored(&R::GjVannInjektorProsent).Set};
  Form.EInjectorProsent = PageNumber(page, injector, "EInjectorProsent", 2, fertigation);
  const struct {
    const char* Caption;
    TMyEdit* Edit;
    const char* Unit;
  } fertigationLines[] = {{"¦gr N pr dag/daa¦g N per day/daa¦gr N pr dag/daa¦¦", Form.ENGrDagDa, ""},
                          {"¦gr N pr dag/m¦g N per day/m¦gr N pr dag/m¦¦", Form.ENGrDaM, ""},
                          {"¦Tank varer¦Tank lasts¦Tank varer¦¦", Form.ETankDager, "¦dager¦days¦dagar¦¦"},
                          {"Injector", Form.EInjectorProsent, "%"}};
  for (const auto& l : fertigationLines) {
    // The caption needs the tag as well as the box, and so does the unit label below. Without it
    // the texts would stay on the page when the boxes are hidden.
    SetTagOf(AddCaptioned(grid, row, 0, l.Caption, l.Edit), fertigation);
    if (*l.Unit) {
      TMyLabel* unit = NamedLabel(page, "", l.Unit);
      SetTagOf(unit, fertigation);
      grid->addWidget(unit, row, 2);
    }
    ++row;
  }
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TSproytEdit2Fluid::SpeedPage(TSproytEdit2& Form) {
  auto* page = Named(new QWidget, "TabSheetSpeed");
  auto* grid = new QGridLayout(page);
  Form.ComboSproyte = Own(Named(new QComboBox(page), "ComboSproyte"));
  // The sprayers are the grower's (RecordLoaded lists them).
  QComboBox* sprayer = Form.ComboSproyte;
  // The index runs from 0 to 3 because RecordLoaded fills the list with one blank item and three
  // sprayers. The list must be filled before the record is shown: on an empty combo box
  // setCurrentIndex selects nothing, and 0 would be stored.
  F.Bind(
      sprayer, [sprayer](const R& r) { sprayer->setCurrentIndex(std::clamp<std::int32_t>(Se2Get(r.ValgtSproyte), 0, 3)); },
      [sprayer](R& r) {
        Se2Set(r.ValgtSproyte, std::max(0, sprayer->currentIndex()));
        return true;
      });
  grid->addWidget(NamedLabel(page, "", "¦Sprøyte¦Sprayer¦Sprøyte¦¦"), 0, 0);
  grid->addWidget(Form.ComboSproyte, 0, 1, 1, 2);
  Form.EBar = PageNumber(page, Stored(&R::Trykk), "EBar", -1, 0, 60);
  AddCaptioned(grid, 1, 0, "¦Trykk¦Pressure¦Trykk¦¦", Form.EBar);
  grid->addWidget(NamedLabel(page, "", "l/min"), 2, 1);
  grid->addWidget(NamedLabel(page, "", "km/h"), 2, 2);
  grid->addWidget(NamedLabel(page, "", "¦sek/100m¦sec/100m¦sek/100m¦¦"), 2, 3);
  // Output, speed and seconds per 100 m of the three nozzle states.
  const struct {
    const char* Caption;
    double R::*Output;
    double R::*Speed;
    double R::*Seconds;
  } states[3] = {{"¦Alle åpne¦All open¦Alle opne¦¦", &R::Ytelse0, &R::Fart0, &R::Sek100m0},
                 {"¦1 stengt¦1 closed¦1 stengd¦¦", &R::Ytelse1, &R::Fart1, &R::Sek100m1},
                 {"¦2 stengt¦2 closed¦2 stengde¦¦", &R::Ytelse2, &R::Fart2, &R::Sek100m2}};
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    Form.ELPrMin[k] = PageNumber(page, Stored(states[k].Output), ("ELPrMin" + n).c_str(), 2, 0, 60);
    Form.EKmh[k] = PageNumber(page, Stored(states[k].Speed), ("EKmh" + n).c_str(), 2, k + 1, 60);
    Form.ESec[k] = Rule(PageNumber(page, Stored(states[k].Seconds), ("ESec" + n).c_str(), 1, 0, 60),
                        {.ReadOnly = true});
    AddCaptioned(grid, 3 + k, 0, states[k].Caption, Form.ELPrMin[k]);
    grid->addWidget(Form.EKmh[k], 3 + k, 2);
    grid->addWidget(Form.ESec[k], 3 + k, 3);
  }
  // Rows 0 to 5 hold the sprayer, the pressure, the headings and the three nozzle states. The
  // stretch on the unused row 6 takes the spare height, so the lines stay together at the top.
  grid->setRowStretch(6, 1);
  return page;
}

TSproytEdit2Products::TSproytEdit2Products(TRecordBuilder<R>& F, TSproytEdit2& Form)
    : TRecordPanel(F, TPanelBox::Column) {
  // The product lines: a grid of fixed columns, and the amount per tree
  // beside it in a box of its own (shown for the types dosed per tree).
  auto* lines = new QWidget(F.Target());
  auto* side = new QHBoxLayout(lines);
  side->setContentsMargins(0, 0, 0, 0);
  Form.GMiddel = NamedGroup(new TMyGroup(lines), "GMiddel");
  // The caption names the unit of the lines (UpdateUnitCaption).
  Form.GMiddel->SetLanCaptions("¦Middel (gram eller ml)¦Ingredience (gr or ml)¦Middel (gram eller ml)¦¦");
  Form.GTre = NamedGroup(new TMyGroup(lines), "GTre");
  Form.GTre->SetLanCaptions("¦Pr tre¦Per tree¦Pr tre¦¦");
  for (TMyGroup* g : {Form.GMiddel, Form.GTre}) g->SetLan(CurrentLan);
  side->addWidget(Form.GMiddel);
  side->addWidget(Form.GTre);
  auto* grid = new QGridLayout(Form.GMiddel);
  grid->setVerticalSpacing(1);
  grid->setHorizontalSpacing(3);
  const char* heads[] = {"¦Middel¦Product¦Middel¦¦", "¦Mengd¦Amount¦Mengd¦¦", "¦Frist¦Delay¦Frist¦¦",
                         "Kr", "pr100m", "prDaa"};
  for (int c = 0; c < 6; ++c) grid->addWidget(NamedLabel(Form.GMiddel, "", heads[c]), 0, c);
  auto* trees = new QGridLayout(Form.GTre);
  trees->setVerticalSpacing(1);
  trees->addWidget(NamedLabel(Form.GTre, "", "prTre"), 0, 0);
  for (int r = 0; r < SproytMiddelRader; ++r) {
    const std::string n = std::to_string(r);
    // Makes one box of a product row with the row number as its tag. As the tag is taken by the
    // row, these boxes cannot carry the day-limit tag and are locked through their group boxes.
    auto edit = [&](QWidget* Parent, const char* Base, FDataTypeItems Type, int Decimals, int Width) {
      TMyEdit* e = Own(NamedEdit(Parent, Base + n, Width, Type));
      e->SetDecimals(Decimals);
      e->SetTag(r);
      return e;
    };
    Form.EMiddel[r] = edit(Form.GMiddel, "EMiddel", eString, 0, 95);
    Form.EMengd[r] = edit(Form.GMiddel, "EMengd", eReal, 0, 52);
    Form.EFrist[r] = edit(Form.GMiddel, "EFrist", eInt, 0, 34);
    Form.EPris[r] = Rule(edit(Form.GMiddel, "EPris", eReal, 0, 52), {.ReadOnly = true});
    Form.EPr100m[r] = edit(Form.GMiddel, "EPr100m", eReal, 0, 52);
    Form.EPrDa[r] = edit(Form.GMiddel, "EPrDa", eReal, 0, 52);
    Form.EPrTre[r] = edit(Form.GTre, "EPrTre", eReal, 3, 52);
    int c = 0;
    for (TMyEdit* e : {Form.EMiddel[r], Form.EMengd[r], Form.EFrist[r], Form.EPris[r], Form.EPr100m[r],
                       Form.EPrDa[r]})
      grid->addWidget(e, r + 1, c++);
    trees->addWidget(Form.EPrTre[r], r + 1, 0);
    // The product box shows the product chosen; a click or a key opens the choice.
    Form.EMiddel[r]->setReadOnly(true);
    // The box is read-only, so typing would have no effect in it. The form's eventFilter receives
    // the clicks and keys first and turns them into a call of EMiddel0Click for this row.
    Form.EMiddel[r]->installEventFilter(&Form);
    BindLine(Form, r);
  }
  Add("", lines);

  Form.BtnHelp = NamedButton(F.Target(), "BtnHelp", "Hjelp", "Help", "Hjelp");
  // The sum of the lines' prices, worked out by the form.
  Form.ESum = Rule(Amount("¦Sum kostnad¦Sum cost¦Sum kostnad¦¦", &R::TotalKost, "ESum",
                          {.Width = 80, .Decimals = 0, .After = Form.BtnHelp}),
                   {.ReadOnly = true});
  Own(Form.BtnHelp);
  Form.View1 = Add("", Named(new TView(F.Target()), "View1"));
  Form.View1->setFixedHeight(110);
  Form.View1->setMinimumWidth(lines->sizeHint().width());
}

// Binds a whole product row as one unit hung on the amount box, since its boxes are filled,
// cleared and checked together. The form's divisor must be right before the fill, because the
// price shown depends on it; RecordToForm sets it first.
void TSproytEdit2Products::BindLine(TSproytEdit2& Form, int Row) {
  TSproytFormControls* c = &Form;
  const TSproytEdit2* form = &Form;
  F.Bind(
      c->EMengd[Row],
      [c, form, Row](const R& r) {
        const TSproytMiddel& m = r.Middel[Row];
        c->EMiddel[Row]->SetStr(m.Navn.get());
        // A row is empty only when it has neither a name nor a product number. Its boxes are then
        // cleared, so that unused rows stay blank and do not show zeros.
        if (StrIsBlank(m.Navn.get()) && Se2Get(m.MiddelFp) == 0) {
          for (TMyEdit* e : {c->EMengd[Row], c->EFrist[Row], c->EPrDa[Row], c->EPrTre[Row], c->EPr100m[Row],
                             c->EPris[Row]})
            e->clear();
          return;
        }
        c->EMengd[Row]->SetFloat(Se2Get(m.Mengde));
        c->EFrist[Row]->SetInt(Se2Get(m.HenteFrist));
        c->EPrDa[Row]->SetFloat(Se2Get(m.PrDaa));
        c->EPrTre[Row]->SetFloat(Se2Get(m.PrTre));
        c->EPr100m[Row]->SetFloat(Se2Get(m.Pr100m));
        // The line's price: the unit price of the amount in its unit.
        c->EPris[Row]->SetFloat(Se2Get(m.Pris) * Se2Get(m.Mengde) / form->Divisor());
      },
      [c, Row](R& r) {
        // Product number, unit price, handling delay and mixing order have no place in this
        // reader. They stay as EMiddel0Click wrote them in the record, so the reader must change
        // single fields and not rebuild the line.
        TSproytMiddel& m = r.Middel[Row];
        m.Navn.set(c->EMiddel[Row]->GetStr());
        // One unreadable number does not stop the reading: that field keeps its earlier value, the
        // remaining boxes are still read, and the false at the end reports the row as not valid.
        bool valid = true;
        auto number = [&](TMyEdit* e, float& Field) {
          double v = 0;
          if (ParseFloatText(e->GetStr(), v))
            Se2Set(Field, v);
          else
            valid = false;
        };
        number(c->EMengd[Row], m.Mengde);
        number(c->EPrDa[Row], m.PrDaa);
        number(c->EPrTre[Row], m.PrTre);
        number(c->EPr100m[Row], m.Pr100m);
        std::int32_t delay = 0;
        if (ParseIntText(c->EFrist[Row]->GetStr(), delay))
          Se2Set(m.HenteFrist, delay);
        else
          valid = false;
        return valid;
      });
}

// ---------------------------------------------------------------------------

TSproytEdit2::TProductChooser& TSproytEdit2::ProductChooser() {
  // A static inside the function is created at the first call and shared by the forms of this
  // class. EMiddel0Click reads the result: 7 empties the row, and mrOk with a number above 0 in Fp
  // brings a product.
  static TProductChooser slot(
      "TSproytEdit2::ProductChooser",
      [](QWidget* Owner, std::int32_t Type, const std::string& SearchText, std::int32_t& Fp) {
        return ChooseTreatmentProduct(Owner, Type, SearchText, Fp);
      });
  return slot;
}

// The panels are members built in the initialiser list, so they run before this body and may only
// create controls and store pointers in the form. The body then finishes the layout, connects the
// handlers and fills the lists. Connecting needs the pointers of all four panels, so it cannot
// move ahead of them.
TSproytEdit2::TSproytEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      journal_(Fields, *this),
      conditions_(Fields, *this),
      fluid_(Fields, *this),
      products_(Fields, *this) {
  setObjectName("SproytEdit2");
  Panel->setObjectName("PanelMain");
  // Four columns fill the width of a laptop screen: they stand closer
  // together than a form of fewer columns needs.
  if (QLayout* main = Panel->layout()) {
    main->setContentsMargins(4, 4, 4, 4);
    if (QLayout* columns = main->itemAt(0)->layout()) columns->setSpacing(8);
  }
  FinishLayout();
  ConnectControls();
  // The buttons to the previous and next record need a list to step through, so they are added
  // only when the form was opened from one.
  if (SourceGrid) AddPrevNextButtons();
  AddPrintButton();
  // The texts are added in the order of the type numbers, so the item index is the type itself.
  // SelectedType and RecordToForm depend on that. The list can be filled after connecting, as Qt
  // sends activated for the user's choice and not for addItem.
  for (std::int32_t t = 0; t < SproytType::Count; ++t)
    ComboType->addItem(QString::fromStdString(SprayTypeText(CurrentLan, t)));
  ComboGrunn->setToolTip(QString::fromStdString(
      LanText("¦Velg eller legg inn egen begrunnelse¦Select or enter your own reason"
              "¦Velg eller legg inn eigen grunn¦¦")));
  PC_Fert_Speed->setTabText(PC_Fert_Speed->indexOf(TabSheetFertilizer),
                            QString::fromStdString(LanText("¦Gjødselinnhold¦Fertilizer value¦¦")));
  PC_Fert_Speed->setTabText(
      PC_Fert_Speed->indexOf(TabSheetSpeed),
      QString::fromStdString(LanText("¦Kjørehastighet tåkesprøyte¦Driving speed fog sprayer"
                                     "¦Køyrefart tåkesprøyte¦¦")));
  // The number of trees is typed only where the fields have trees.
  EAntTre->SetEditable(false);
  LGjVatnPrTime->clear();
  // Both heights are taken while the tank grid is still part of the form. CBlandesMedVannClick
  // uses them to shrink the form when the grid is hidden and to restore the same height when it
  // returns.
  formHeight_ = height();
  gridHeight_ = View1->height();
}

TSproytEdit2::~TSproytEdit2() {
  // A form destroyed without being closed counts as cancelled. This has to happen here, while the
  // form's own members still exist and the call still reaches this class's EditDone.
  if (!Closed()) EditDone(1);
}

// What the controls do.
void TSproytEdit2::ConnectControls() {
  // The amount, dose and litre boxes listen to textEdited, which Qt sends for typing but not for
  // text set by code, so figures written by the form do not start another round. EHenteFrist and
  // EPris use textChanged, because the form fills them itself and the picking date and the sum
  // must follow.
  connect(ComboType, QOverload<int>::of(&QComboBox::activated), this,
          [this](int) { ComboTypeSelect(true); });
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  // The check for a new year waits until the date is finished, because a half-typed date can name
  // another year and DDatoExit would then remove the field links. The picking date does no such
  // harm and follows each key.
  connect(DDato, &TMyDate::editingFinished, this, [this] { DDatoExit(); });
  connect(DDato, &QLineEdit::textEdited, this, [this] { EHenteFristChange(); });
  connect(EHenteFrist, &QLineEdit::textChanged, this, [this] { EHenteFristChange(); });
  connect(BtnGetRow, &QPushButton::clicked, this, [this] { BtnGetRowClick(); });
  connect(BtnVatningstid, &QPushButton::clicked, this, [this] { BtnVatningstidClick(); });
  connect(EAntTre, &QLineEdit::textEdited, this, [this] { RowArealChange(); });
  connect(ELiterTot, &QLineEdit::textEdited, this, [this] { ELiterTotChange(true); });
  connect(ELiterPrDaa, &QLineEdit::textEdited, this, [this] { ELiterPrDaaChange(); });
  connect(CBlandesMedVann, &QCheckBox::clicked, this, [this] { CBlandesMedVannClick(); });
  connect(ETankVol, &QLineEdit::textEdited, this, [this] { ETankVolChange(); });
  for (int r = 0; r < SproytMiddelRader; ++r) {
    // The row's own figures follow each key, while the tank plan and the fertiliser wait until the
    // box is left. Recalculating fertiliser writes the record to the server, which should not
    // happen per key.
    connect(EMengd[r], &QLineEdit::textEdited, this, [this, r] { MengdChange(r); });
    connect(EMengd[r], &TMyEdit::Exited, this, [this, r] { EMengdExit(r); });
    connect(EPr100m[r], &QLineEdit::textEdited, this, [this, r] { EPr100mChange(r); });
    connect(EPrDa[r], &QLineEdit::textEdited, this, [this, r] { EPrDaChange(r); });
    connect(EPrTre[r], &QLineEdit::textEdited, this, [this, r] { EPrTreChange(r); });
    for (TMyEdit* e : {EPr100m[r], EPrDa[r], EPrTre[r]})
      connect(e, &TMyEdit::Exited, this, [this] { MengdPrAllExit(); });
    connect(EFrist[r], &TMyEdit::Exited, this, [this] { EFristAllExit(); });
    connect(EPris[r], &QLineEdit::textChanged, this, [this] { EPrisChange(); });
  }
  for (int k = 0; k < 3; ++k) {
    connect(EKmh[k], &QLineEdit::textEdited, this, [this, k] { EKmhChange(k); });
    connect(ELPrMin[k], &QLineEdit::textEdited, this, [this] { UpdateSpeeds(-1); });
  }
  connect(ComboSproyte, QOverload<int>::of(&QComboBox::activated), this,
          [this](int) { ComboSproyteChange(); });
  connect(EInjectorProsent, &QLineEdit::textEdited, this, [this] { EInjectorProsentChange(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
}


// ---------------------------------------------------------------------------
// The record

TSproytRecord& TSproytEdit2::Rec() { return *static_cast<TSproytRecord*>(EditRecord()); }

TSproytRecord TSproytEdit2::Current() const {
  // The caller gets a snapshot: later changes through Rec() do not show in it. It holds the record
  // in the form's buffer, so text typed in a bound box is missing until FormToRecord has read it.
  TSproytRecord r;
  std::memcpy(&r, const_cast<TSproytEdit2*>(this)->EditRecord(), sizeof r);
  return r;
}

std::int32_t TSproytEdit2::SelectedType() const {
  // A combo box without a selection gives -1, which becomes type 0. Type 0 stands for no type
  // chosen, and EMiddel0Click refuses to open the product choice for it.
  return std::max(0, ComboType->currentIndex());
}

double TSproytEdit2::TreatedArea() const {
  // Weed treatment along the rows covers the stripes alone, so its area is the stripe area; the
  // other types use the whole area. The figures come from the record, where ApplyFieldSums puts
  // them, and not from the area box.
  TSproytRecord r = Current();
  return SelectedType() == SproytType::UgrasRad ? Se2Get(r.StripeAreal) : Se2Get(r.Areal);
}

void TSproytEdit2::SetRowDecimals() {
  // With a divisor of 1 the amounts are in kg or litres and need a decimal; in grams or
  // millilitres whole numbers will do. The dose per tree is left out and keeps the three decimals
  // given when it was made.
  const int dec = divisor_ == 1 ? 1 : 0;
  for (int r = 0; r < SproytMiddelRader; ++r)
    for (TMyEdit* e : {EMengd[r], EPr100m[r], EPrDa[r]}) e->SetDecimals(dec);
}

void TSproytEdit2::RecordLoaded(void* Record) {
  auto* r = static_cast<TSproytRecord*>(Record);
  // The divisor is taken before anything is shown, since decimals, prices and the product caption
  // depend on it. A record without one is treated as grams or millilitres, 1000 to the unit.
  divisor_ = Se2Get(r->MengdeDivisor) > 0 ? Se2Get(r->MengdeDivisor) : 1000;
  SetRowDecimals();
  waterRate_ = Se2Get(r->LiterPrDaa);
  if (Se2Get(r->ValgtSproyte) < 0) Se2Set(r->ValgtSproyte, 1);
  // The names stored with the treatment win. The member's present sprayers are fetched only when
  // the record has no first name, so an older treatment keeps the names it was saved with.
  if (StrIsBlank(r->SproyteNavn1.get()) && dBMedlem && Se2Get(r->MedlemFp) > 0) {
    std::string n1, n2, n3;
    if (dBMedlem->GetSprayerNames(Se2Get(r->MedlemFp), n1, n2, n3)) {
      r->SproyteNavn1.set(n1);
      r->SproyteNavn2.set(n2);
      r->SproyteNavn3.set(n3);
    }
  }
  ComboSproyte->clear();
  // The blank item takes index 0, so the three sprayers get the indexes 1 to 3. The same number is
  // stored in the record and passed to GetSprayerData by ComboSproyteChange. A missing name still
  // gets an item, or the sprayers after it would move up.
  ComboSproyte->addItem("");
  for (const std::string& n : {r->SproyteNavn1.get(), r->SproyteNavn2.get(), r->SproyteNavn3.get()})
    ComboSproyte->addItem(QString::fromStdString(
        StrIsBlank(n) ? "-- " + LanText("¦Ingen¦None¦¦") + " --" : n));
  ComboSproyte->setCurrentIndex(1);
  // The copy for Cancel is taken after the defaults above, so EditDone writes back a record that
  // includes them. Clearing the two flags makes the early writes of a previously shown record stop
  // counting for this one.
  loaded_.Take(*r);
  wroteBeforeOk_ = false;
  numberedHere_ = false;
}

void TSproytEdit2::RecordToForm(const void* Record) {
  // While busy_ is above 0 the litre and main group handlers return at once, so filling the boxes
  // does not recalculate what is being shown. It is a counter because such sections can be nested.
  ++busy_;
  filled_ = false;
  TSproytRecord r;
  std::memcpy(&r, Record, sizeof r);
  auto& live = Rec();
  // The divisor is corrected in the copy alone, since FormToRecord stores divisor_ in any case. No
  // control in these panels writes KonsFaktor back, so its default has to go into the live record.
  if (Se2Get(r.MengdeDivisor) <= 0) Se2Set(r.MengdeDivisor, 1000);
  if (Se2Get(r.KonsFaktor) <= 0) Se2Set(live.KonsFaktor, 1.0f);
  divisor_ = Se2Get(r.MengdeDivisor);
  SetRowDecimals();
  year_ = Se2Year(Se2Get(r.Dato));
  // The type first: the layout it gives decides what the rows may show.
  const std::int32_t type = std::clamp(Se2Get(r.JobType), 0, SproytType::Count - 1);
  ComboType->setCurrentIndex(type);
  ApplyTypeLayout(type, true);
  LMedlem->setText(QString::fromStdString(std::to_string(Se2Get(r.MedlemsNr)) + " " + r.MedlemNavn.get()));
  Fields.Fill(r);
  // What the form works out from the record.
  DHenteDato->SetDayNumber(Se2Get(r.Dato) + Se2Get(r.HenteFrist));
  EAreal->SetFloat(type == SproytType::UgrasRad ? Se2Get(r.StripeAreal) : Se2Get(r.Areal));
  // This must come after Fill, which has just put the stored volume, perhaps 0, into the same box.
  // The sum below is likewise worked out from the price boxes over the stored total.
  ETankVol->SetInt(TankVolumeOf(r));
  EPrisChange();
  ShowFertilizer(r);
  // For a new treatment the divisor, the row decimals and the area are set from its type. The
  // argument false keeps the call from fetching and linking fields while the form is still being
  // filled.
  if (IsNew) ComboTypeSelect(false);
  --busy_;
  UpdateTankPlan();
  // Set last, because RecalcFertilizer returns until it is true. Filling the form therefore writes
  // nothing to the server.
  filled_ = true;
}

// A volume of 5 or less in the record makes it ask for the member's first sprayer, but only under
// a member login. A record with 0 and a sprayer of 800 litres gives 800; with no such login it
// gives 500.
std::int32_t TSproytEdit2::TankVolumeOf(const TSproytRecord& R) const {
  // The record's, else the logged-in member's, else 500.
  std::int32_t tank = Se2Get(R.TankVolum);
  if (tank <= 5 && dBMedlem && LoginProfile.MemberLogin && LoginProfile.MemberFp > 0) {
    std::int32_t vol = 0, bar = 0;
    double a = 0, b = 0, c = 0;
    if (dBMedlem->GetSprayerData(LoginProfile.MemberFp, 1, vol, bar, a, b, c)) tank = vol;
  }
  return tank < 5 ? 500 : tank;
}

void TSproytEdit2::ShowFertilizer(const TSproytRecord& R) {
  // The three arrays run in the same order, so one index joins value, kg box and per daa box. The
  // area box must be set before the call: 12 kg on 8 daa shows 1.5 per daa, and without an area
  // the box is left blank.
  const double values[6] = {Se2Get(R.NitrogenNO3), Se2Get(R.NitrogenNH4),
                            Se2Get(R.NitrogenNO3) + Se2Get(R.NitrogenNH4), Se2Get(R.Fosfor),
                            Se2Get(R.Kalium), Se2Get(R.Kalsium)};
  TMyEdit* kg[6] = {EGjNO3, EGjNH4, EGjNitrogen, EGjFosfor, EGjKalium, EGjKalsium};
  TMyEdit* perDaa[6] = {EkgDaNO3, EKgDaNH4, EKgDaNitrogen, EKgDaFosfor, EKgDaKalium, EKgDaKalsium};
  const double area = EAreal->GetFloat();
  for (int i = 0; i < 6; ++i) {
    kg[i]->SetFloat(values[i]);
    if (area > 0)
      perDaa[i]->SetFloat(values[i] / area);
    else
      perDaa[i]->clear();
  }
}

void TSproytEdit2::FormToRecord(void* Record) {
  auto* r = static_cast<TSproytRecord*>(Record);
  Fields.Read(*r);
  // Type and divisor have no binding, because the form handles them itself, so they are added
  // after the bound fields. RecalcFertilizer passes a buffer of its own here, so nothing in this
  // method may assume that Record is the form's record.
  Se2Set(r->JobType, SelectedType());
  Se2Set(r->MengdeDivisor, divisor_);
}

// ---------------------------------------------------------------------------
// Showing and the day limit

void TSproytEdit2::FormShow() {
  TdBEdit::FormShow();
  if (ReadOnly()) return;
  const TSproytRecord r = Current();
  if (StrIsBlank(EMiddel[0]->GetStr()) || EPrDa[0]->GetFloat() <= 0) {
    // The controls have different types, so they are listed as plain widgets and the cast picks
    // those that can take the colour. The date gets its colour in a separate call below.
    for (QWidget* w : std::initializer_list<QWidget*>{DDato, EMiddel[0], EPrDa[0], EBeskrivelse, EKl1, EKl2})
      if (auto* e = qobject_cast<TMyEdit*>(w)) e->SetColor(RequiredFieldColor);
    DDato->SetColor(RequiredFieldColor);
  }
  // A new treatment that opens with a main group already filled in gets its tree caption and its
  // fields right away, as if the user had just chosen the group.
  if (IsNew && !StrIsBlank(FKHovedGruppe->Text())) FKHovedGruppeFKChanged();
  const std::int32_t age = TodayDayNumber() - Se2Get(r.Dato);
  // Up to 14 days the treatment is open, and users of level 10 or higher are not limited by age.
  // From 15 days only the untagged controls stay open, and from 90 the whole form is locked,
  // except that special users keep the milder limit.
  if (CurrentUser.Level >= 10 || age <= 14) return;
  // BtnGetRowClick takes tag 1 as a sign to show the linked fields without letting them be
  // changed.
  BtnGetRow->SetTag(1);
  const std::string showFields = LanText("¦Vis felt¦Show fields¦Vis felt¦¦");
  if (age >= 90 && !FeltSpecialUser()()) {
    SetReadOnly(true);
    SetControlsReadOnly();
    OKBtn->setEnabled(false);
    // This has to follow SetControlsReadOnly, so that the button still works on a locked form and
    // the user can look at the fields.
    BtnGetRow->setEnabled(true);
    BtnGetRow->setText(QString::fromStdString(showFields));
    SetCaption(LanText(kSe2Locked90));
    return;
  }
  OKBtn->setDefault(false);
  OKBtn->setAutoDefault(false);
  OKBtn->setEnabled(true);
  CloseBtn->setEnabled(true);
  // Every control of the day limit's tag becomes read-only.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (TagOf(w) != SproytEdit2Tag::DayLimited) continue;
    // Edit boxes are made read-only rather than disabled, so their text can still be read and
    // copied. Other controls, such as check boxes and lists, are disabled.
    if (auto* e = qobject_cast<TMyEdit*>(w))
      e->SetEditable(false);
    else if (auto* d = qobject_cast<TMyMaskEdit*>(w))
      d->SetEditable(false);
    else
      w->setEnabled(false);
  }
  // Disabling the group box locks all the boxes of the rows at once. EMiddel0Click tests the same
  // state, so the product choice cannot be opened either.
  GMiddel->setEnabled(false);
  GTre->setEnabled(false);
  BtnGetRow->setText(QString::fromStdString(showFields));
  SetCaption(LanText(kSe2NoteOnly));
}

// ---------------------------------------------------------------------------
// Treatment type

void TSproytEdit2::FillReasons(std::int32_t Type, bool Loading) {
  // The text is saved first, because clearing an editable combo box also empties its edit line. It
  // is put back at the end, so a change of type replaces the suggestions but keeps the reason
  // already written.
  const std::string typed = ComboGrunn->currentText().toStdString();
  std::vector<const char*> items;
  bool selectFirst = false;
  switch (Type) {
    case 1:
      items = {"¦Etter varsel¦According to warning¦Etter varsel¦¦",
               "¦Egen overservasjon¦Own observation¦Eigen observasjon¦¦",
               "¦Over skadeterskel¦Over damge level¦Over skadeterskel¦¦"};
      break;
    case 2: case 3: case 4:
      items = {"¦Etter gjødslingsplan¦According to fertilizer plan¦Etter gjødslingsplan¦¦",
               "¦Egen overservasjon¦Own observation¦Eigen observasjon¦¦"};
      break;
    case 5: case 6: case 7: case 9:
      items = {"¦Etter anbefaling¦After recommendation¦Etter anbefaling¦¦",
               "¦Egen overservasjon¦Own observation¦Eigen observasjon¦¦"};
      break;
    case 8:
      items = {"¦Etter anbefaling¦After recommendation¦Etter anbefaling¦¦",
               "¦Egen overservasjon¦Own observation¦Eigen observasjon¦¦",
               "¦Etter gjødslingsplan¦According to fertilizer plan¦Etter gjødslingsplan¦¦"};
      break;
    case 11: case 12:
      items = {"¦Pollinering¦Pollination¦Pollinering¦¦", "¦Rotskjæring¦Root cutting¦Rotskjæring¦¦"};
      selectFirst = true;
      break;
    default: break;
  }
  ComboGrunn->clear();
  for (const char* t : items) ComboGrunn->addItem(QString::fromStdString(LanText(t)));
  // For types 11 and 12 the reason follows from the type, so it is selected: item 0 for 11 and
  // item 1 for 12. While a record is loading its own text is kept instead.
  if (selectFirst && !Loading)
    ComboGrunn->setCurrentIndex(Type == 12 ? 1 : 0);
  else
    ComboGrunn->setEditText(QString::fromStdString(typed));
}

void TSproytEdit2::SetRowsEditable(bool Editable) {
  // Product name and price are left out on purpose of the loop's list: the name is set through the
  // product choice and the price is calculated, so both stay read-only for every type.
  for (int r = 0; r < SproytMiddelRader; ++r)
    for (TMyEdit* e : {EMengd[r], EFrist[r], EPr100m[r], EPrDa[r], EPrTre[r]}) e->SetEditable(Editable);
}

void TSproytEdit2::UpdateUnitCaption() {
  const std::int32_t type = SelectedType();
  std::string caption = divisor_ == 1 ? "¦Middel (kg)¦Ingredience (kg)¦Middel (kg)¦¦"
                                      : "¦Middel (gram eller ml)¦Ingredience (gr or ml)¦Middel (gram eller ml)¦¦";
  // These tests come after the unit captions and override them, since for equipment and hives the
  // rows do not hold weighed amounts.
  if (type == 9 || type == 10 || type == 12) caption = "¦Utstyr¦Equipment¦Utstyr¦¦";
  if (type == 11) caption = "¦Kuber¦Hives¦Kuber¦¦";
  // Kept as the box's captions, so that translating the form keeps it.
  GMiddel->SetLanCaptions(caption);
  GMiddel->SetLan(CurrentLan);
}

void TSproytEdit2::ApplyTypeLayout(std::int32_t Type, bool Loading) {
  // The rows can be edited for types 1 to 6, 8 and 11. For type 0 they stay locked, which makes
  // the user choose a type before any product.
  const bool rowsEditable = (Type >= 1 && Type <= 6) || Type == 8 || Type == 11;
  if (!ReadOnly()) SetRowsEditable(rowsEditable);
  CJudgeOther->setEnabled(Type == 1);
  BtnVatningstid->setVisible(false);
  if (Type != 0) {
    // Types 1 and 4 to 8 use water. For the others the box is unticked and the total emptied, so
    // that no tank plan is made from litres left by an earlier type.
    const bool water = !(Type == 2 || Type == 3 || Type >= 9);
    CBlandesMedVann->setEnabled(water);
    ELiterTot->setEnabled(water);
    if (!water) {
      CBlandesMedVann->setChecked(false);
      ELiterTot->clear();
    }
    const bool effect = Type == 1 || (Type >= 5 && Type <= 7) || Type >= 9;
    GEffect->setVisible(effect);
    // The fertiliser page belongs to types 1 to 4 and 8, the speed page to types 1 to 8. From type
    // 9 on neither is needed and the whole tab control is hidden.
    const bool fertPage = Type <= 4 || Type == 8;
    const bool speedPage = Type <= 8;
    PC_Fert_Speed->setVisible(fertPage || speedPage);
    PC_Fert_Speed->setTabVisible(PC_Fert_Speed->indexOf(TabSheetSpeed), speedPage);
    PC_Fert_Speed->setTabVisible(PC_Fert_Speed->indexOf(TabSheetFertilizer), fertPage);
    if (Type == 2 || Type == 3 || Type == 4)
      PC_Fert_Speed->setCurrentWidget(TabSheetFertilizer);
    else if (speedPage)
      PC_Fert_Speed->setCurrentWidget(TabSheetSpeed);
    for (QWidget* w : TabSheetFertilizer->findChildren<QWidget*>())
      if (TagOf(w) == SproytEdit2Tag::Fertigation) w->setVisible(Type == 4);
    if (Type == 4) {
      BtnVatningstid->setVisible(true);
      // During the first fill the stored figures are shown as they are. Once the user chooses this
      // type they are fetched anew, and the water comes first because the fertigation figures are
      // worked out from it.
      if (!Loading || filled_) {
        FetchFertigationWater();
        RecalcFertilizer();
      }
    }
  }
  UpdateUnitCaption();
  FillReasons(Type, Loading);
}

void TSproytEdit2::ComboTypeSelect(bool ByUser) {
  const std::int32_t type = SelectedType();
  EAreal->SetFloat(TreatedArea());
  // The divisor must be set before ApplyTypeLayout, whose caption names the unit from it. A type
  // for which no divisor above 0 is given falls back to 1000.
  divisor_ = SprayTypeAmountDivisor(type);
  if (divisor_ <= 0) divisor_ = 1000;
  SetRowDecimals();
  ApplyTypeLayout(type, !ByUser);
  if (ByUser) FetchFields(true);
  UpdateTankPlan();
}

// ---------------------------------------------------------------------------
// Fields

bool TSproytEdit2::FetchFields(bool SelectAllWhenNone) {
  if (!dBFelt || !dBSproytLink || ReadOnly()) return false;
  // Field links are stored under the treatment's number, so a new treatment has to get one before
  // the fields can be linked. numberedHere_ then tells EditDone that Cancel must remove the links
  // and not restore old ones.
  if (!EnsureRecNo()) return false;
  if (Appended()) numberedHere_ = true;
  const TSproytRecord r = Current();
  TStrFpList list;
  if (!dBFelt->RequestList(1002, 1013, 1, Se2Get(r.MedlemFp), 0, DDato->GetDayNumber(),
                           "|" + TrimText(FKHovedGruppe->Text()) + "|", list, false))
    return false;
  std::string linked;
  dBSproytLink->GetFieldLinks(r.Header.RecNo, linked);
  std::vector<std::int32_t> linkedFps;
  std::string rest = linked;
  while (!rest.empty()) {
    std::int32_t v = 0;
    if (ParseIntText(TrimText(TakeField(rest, U',')), v) && v > 0) linkedFps.push_back(v);
  }
  std::string fps;
  // Only fields that are still offered stay linked. With 3, 7 and 9 linked and 7, 9 and 12 in the
  // list the text becomes "7,9,". If no linked field is left and the caller allows it, all offered
  // fields are taken.
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    const std::int32_t fp = list.GetItem(row)->Fp;
    if (std::find(linkedFps.begin(), linkedFps.end(), fp) != linkedFps.end())
      fps += std::to_string(fp) + ",";
  }
  if (fps.empty() && SelectAllWhenNone)
    for (std::int32_t row = 0; row < list.Count(); ++row)
      fps += std::to_string(list.GetItem(row)->Fp) + ",";
  ApplyFieldSums(fps, list.Count());
  return true;
}

void TSproytEdit2::ApplyFieldSums(const std::string& FieldFps, std::int32_t Offered) {
  auto& rec = Rec();
  double area = 0, stripe = 0, rowLength = 0;
  std::int32_t trees = 0, minutes = 0;
  // One call replaces the links on the server and returns the sums of the chosen fields, so the
  // record's areas cannot differ from the links. With 10 daa in all and 3 daa of stripe, 7 daa are
  // stored as outside the stripe.
  dBSproytLink->SetFieldLinksWithSums(rec.Header.RecNo, DDato->GetDayNumber(), FieldFps, area,
                                      stripe, rowLength, trees, minutes);
  NoteServerWrite();
  Se2Set(rec.Areal, area);
  Se2Set(rec.ArealUtenforStripe, area - stripe);
  Se2Set(rec.StripeAreal, stripe);
  Se2Set(rec.RadLengde, rowLength);
  Se2Set(rec.AntTre, trees);
  Se2Set(rec.AntFeltTilbudt, Offered);
  Se2Set(rec.GjVannMinutter, minutes);
  ++busy_;
  ERowLen->SetFloat(rowLength);
  const std::int32_t type = SelectedType();
  const double treated = type == SproytType::UgrasRad ? stripe : area;
  double rate = 0;
  // Types 5 to 7 keep the rate in the box, or 30 if it is under 1. The others try the record's
  // rate, the main group's, the box and at last 40. With 12 daa and a group rate of 25 the total
  // becomes 300 litres.
  if (type == 5 || type == 6 || type == 7) {
    rate = ELiterPrDaa->GetFloat();
    if (rate < 1) rate = 30;
  } else {
    rate = waterRate_;
    if (rate <= 0) {
      auto code = std::make_unique<TFKRecord>();
      if (dBFK && dBFK->GetCode("F1", FKHovedGruppe->Text(), code.get()))
        rate = HovedGruppeLiterPrDa(*code);
    }
    if (rate < 1) rate = ELiterPrDaa->GetFloat();
    if (rate < 1) rate = 40;
  }
  EAreal->SetFloat(treated);
  // For fertigation the total is left alone, as the water does not follow from a rate per daa
  // there. Where the type uses no water the box is disabled and gets 0.
  if (type != SproytType::Gjodselvanning) {
    if (ELiterTot->isEnabled())
      ELiterTot->SetInt(SprayRoundEven(treated * rate));
    else
      ELiterTot->SetInt(0);
  }
  EAntTre->SetInt(trees);
  EAntTre->SetEditable(trees > 0 && !ReadOnly());
  LAntTre->setEnabled(trees > 0);
  --busy_;
  // When the rows can be edited the dose per daa is held and the amounts follow the new area. With
  // locked rows the amounts must not change, so only the figures per unit are recalculated from
  // them.
  const bool rowsReadOnly = EMengd[0]->isReadOnly();
  if (rowsReadOnly)
    UpdateAllRowUnits();
  else
    UpdateAmountsFromDoses();
  // Must run after busy_ has been counted down, or it would return at once and leave litres per
  // daa, speeds and tank plan on the old fields.
  ELiterTotChange(false);
}

void TSproytEdit2::BtnGetRowClick() {
  if (!dBFelt || !dBSproytLink) return;
  // In show-only mode no record number is fetched and the answer is ignored below, so looking at
  // the fields of a locked treatment changes nothing.
  const bool showOnly = BtnGetRow->Tag() == 1 || ReadOnly();
  if (!showOnly) {
    if (!EnsureRecNo()) return;
    if (Appended()) numberedHere_ = true;
  }
  const TSproytRecord r = Current();
  auto* chooser = new TdbSelectForm(this, dBFelt, 1002, 1013, 1, Se2Get(r.MedlemFp), 0,
                                    DDato->GetDayNumber(), "|" + TrimText(FKHovedGruppe->Text()) + "|",
                                    true, false);
  chooser->setObjectName("SproytEdit2Fields");
  chooser->move(x() + 60, y() + 60);
  std::string linked;
  if (r.Header.RecNo > 0) dBSproytLink->GetFieldLinks(r.Header.RecNo, linked);
  chooser->View->SelectFpsText(linked);
  if (showOnly) {
    chooser->BtnSelect->setVisible(false);
    chooser->BtnSelectAll->setVisible(false);
    chooser->BtnRemove->SetUserLevel(99);
    chooser->View->EditLocked = true;
    chooser->View->setEnabled(false);
  }
  const int result = chooser->ShowModal();
  std::string fps;
  std::int32_t line = -1, fp = 0;
  // The selection and the number of lines are read before the chooser is deleted, since both live
  // in its grid.
  while (chooser->View->NextSelectedFp(line, fp))
    if (fp > 0) fps += std::to_string(fp) + ",";
  const std::int32_t offered = chooser->View->LineCount();
  delete chooser;
  if (result != mrOk || showOnly) return;
  ApplyFieldSums(fps, offered);
  if (SelectedType() == SproytType::Gjodselvanning) {
    FetchFertigationWater();
    const TSproytGjodselInnhold c = dBSproyt ? dBSproyt->GetFertilizerContent(Rec().Header.RecNo)
                                             : TSproytGjodselInnhold{};
    // The contents go into a copy that is only used to fill the boxes. The record gets them later
    // through the bindings, when the form is read.
    TSproytRecord shown = Current();
    Se2Set(shown.NitrogenNO3, c.NitrogenNO3);
    Se2Set(shown.NitrogenNH4, c.NitrogenNH4);
    Se2Set(shown.Fosfor, c.Fosfor);
    Se2Set(shown.Kalium, c.Kalium);
    Se2Set(shown.Kalsium, c.Kalsium);
    ShowFertilizer(shown);
    // Replaces the sum of nitrate and ammonium that ShowFertilizer has just put here with the
    // total the server gives. UpdateFertigation reads this box, so it must come after.
    EGjNitrogen->SetFloat(c.NitrogenTotal);
    ENK->SetFloat(SprayNKFactor(c.NitrogenTotal, c.Kalium));
    UpdateFertigation();
  }
  if (ELiterTot->isVisible() && ELiterTot->isEnabled() && !ELiterTot->isReadOnly()) ELiterTot->setFocus();
}

void TSproytEdit2::FKHovedGruppeFKChanged() {
  const std::string group = TrimText(FKHovedGruppe->Text());
  std::string word;
  auto code = std::make_unique<TFKRecord>();
  if (dBFK && !group.empty() && dBFK->GetCode("F1", group, code.get()))
    word = TrimText(HovedGruppeTreNavn(*code));
  if (word.empty()) word = LanText("¦tre¦trees¦¦");
  LAntTre->setText(QString::fromStdString((CurrentLan == 2 ? "No of " : "Ant ") + word));
  // The caption above is set even while the form is filling or read-only. What follows saves the
  // group as the member's default and links fields, so it is kept for a real change of group.
  if (ReadOnly() || Busy()) return;
  if (dBMedlem && !group.empty()) dBMedlem->SetDefaultHovedGruppe(group);
  FetchFields(true);
}

void TSproytEdit2::DDatoExit() {
  EHenteFristChange();
  const std::int32_t y = Se2Year(DDato->GetDayNumber());
  // Only a change to another valid year goes on. Moving the date within the same year keeps the
  // fields that were chosen.
  if (ReadOnly() || y == 0 || y == year_ || !dBSproytLink) return;
  const std::int32_t fp = Rec().Header.RecNo;
  // If the links could not be removed, year_ keeps the old year and the sums stay, so the next
  // time the date is left it is tried again.
  if (fp > 0 && !dBSproytLink->RemoveLinksForYearChange(fp)) return;
  if (fp > 0) NoteServerWrite();
  year_ = y;
  auto& rec = Rec();
  // The sums belonged to the links just removed, so record and boxes are emptied together. The
  // user has to fetch the fields for the new year.
  Se2Set(rec.RadLengde, 0.0f);
  Se2Set(rec.Areal, 0.0f);
  Se2Set(rec.AntTre, 0);
  for (TMyEdit* e : {ERowLen, EAreal, EAntTre, ELiterPrDaa}) e->clear();
}

void TSproytEdit2::EHenteFristChange() {
  DHenteDato->SetDayNumber(DDato->GetDayNumber() + EHenteFrist->GetInt());
}

// ---------------------------------------------------------------------------
// Fluid, speed and rows

void TSproytEdit2::RowArealChange() { ELiterTotChange(false); }

void TSproytEdit2::ELiterTotChange(bool Typed) {
  if (Busy()) return;
  const TSproytRecord r = Current();
  const double total = ELiterTot->GetFloat();
  const double rowLength = Se2Get(r.RadLengde);
  const double area = EAreal->GetFloat();
  ++busy_;
  // With 1300 litres, 2600 m of rows and 13 daa this gives 50 litres per 100 m and 100 per daa. A
  // missing length or area gives 0 and avoids a division by zero.
  ELiterPr100m->SetInt(rowLength > 0 ? SprayRoundEven(total / rowLength * 100) : 0);
  ELiterPrDaa->SetInt(area > 0 ? SprayRoundEven(total / area) : 0);
  --busy_;
  UpdateSpeeds(-1);
  UpdateTankPlan();
  // Fertigation follows here only when the user typed the total. After a field choice
  // BtnGetRowClick does it itself, once the new water and nitrogen figures are in place.
  if (Typed && SelectedType() == SproytType::Gjodselvanning) UpdateFertigation();
}

void TSproytEdit2::ELiterPrDaaChange() {
  // Rates under 9 are ignored, so typing 120 leaves the total alone at "1" and recalculates at
  // "12" and "120". The work is not passed to ELiterTotChange, since that would write a rounded
  // rate back into the box being typed in.
  if (Busy() || ELiterPrDaa->GetFloat() < 9) return;
  const TSproytRecord r = Current();
  const double total = EAreal->GetFloat() * ELiterPrDaa->GetFloat();
  ++busy_;
  ELiterTot->SetInt(SprayRoundEven(total));
  const double rowLength = Se2Get(r.RadLengde);
  ELiterPr100m->SetInt(rowLength > 0 ? SprayRoundEven(total / rowLength * 100) : 0);
  --busy_;
  UpdateSpeeds(-1);
  UpdateTankPlan();
}

void TSproytEdit2::UpdateSpeeds(int FocusedState) {
  const double rowLength = Se2Get(Current().RadLengde);
  const double total = ELiterTot->GetFloat();
  for (int k = 0; k < 3; ++k) {
    // The state whose speed is being typed is skipped so that its box is not overwritten; -1
    // recalculates all three. When no valid speed can be worked out, the old figures stay.
    if (k == FocusedState) continue;
    const TSprayDrive d = SprayDriveForFluid(total, ELPrMin[k]->GetFloat(), rowLength);
    if (!d.Valid) continue;
    EKmh[k]->SetFloat(d.Kmh);
    ESec[k]->SetFloat(d.SecondsPer100m);
  }
}

void TSproytEdit2::EKmhChange(int State) {
  const double rowLength = Se2Get(Current().RadLengde);
  const double output = ELPrMin[State]->GetFloat();
  const double kmh = EKmh[State]->GetFloat();
  if (output <= 0 || kmh <= 0) return;
  // Here the calculation runs backwards, from output and speed to the total of fluid. The total is
  // common to the three nozzle states, so UpdateSpeeds at the end moves the other two to match it.
  const double fluid = SprayFluidFromSpeed(output, kmh, rowLength);
  ++busy_;
  ELiterTot->SetInt(SprayRoundEven(fluid));
  ELiterPr100m->SetInt(rowLength > 0 ? SprayRoundEven(fluid / rowLength * 100) : 0);
  const double area = EAreal->GetFloat();
  ELiterPrDaa->SetInt(area > 0 ? SprayRoundEven(fluid / area) : 0);
  --busy_;
  UpdateTankPlan();
  UpdateSpeeds(State);
}

void TSproytEdit2::ComboSproyteChange() {
  const int item = ComboSproyte->currentIndex();
  // Item 0 is the blank one and changes nothing. From 1 on the item index is the member's sprayer
  // number.
  if (item <= 0 || !dBMedlem) return;
  std::int32_t tank = 0, bar = 0;
  double a = 0, b = 0, c = 0;
  if (!dBMedlem->GetSprayerData(Se2Get(Current().MedlemFp), item, tank, bar, a, b, c)) return;
  auto& rec = Rec();
  Se2Set(rec.Ytelse0, a);
  Se2Set(rec.Ytelse1, b);
  Se2Set(rec.Ytelse2, c);
  ELPrMin[0]->SetFloat(a);
  ELPrMin[1]->SetFloat(b);
  ELPrMin[2]->SetFloat(c);
  ETankVol->SetInt(tank);
  EBar->SetInt(bar);
  UpdateSpeeds(-1);
  UpdateTankPlan();
}

void TSproytEdit2::UpdateRowUnits(int Row) {
  // While the form is hidden the stored doses and prices stay as the record has them;
  // recalculating is left for the visible form.
  if (!isVisible()) return;
  const double amount = EMengd[Row]->GetFloat();
  if (amount < 0.01) return;
  const double area = EAreal->GetFloat();
  const double rowLength = ERowLen->GetFloat();
  const double trees = EAntTre->GetFloat();
  // An amount of 300 on 10 daa gives 30 per daa, with 2500 m of rows 12 per 100 m, and with 150
  // trees 2 per tree. Where area or length is missing the box keeps its figure.
  const double perDaa = area > 0 ? amount / area : 0;
  const double per100m = rowLength > 2 ? amount / rowLength * 100 : 0;
  // The box with the focus is skipped. The user may be typing the dose that produced this amount,
  // and writing to it would change the text under the cursor.
  if (perDaa > 0 && !EPrDa[Row]->hasFocus()) EPrDa[Row]->SetFloat(perDaa);
  if (per100m > 0 && !EPr100m[Row]->hasFocus()) EPr100m[Row]->SetFloat(per100m);
  if (!EPrTre[Row]->hasFocus()) EPrTre[Row]->SetFloat(trees > 0 ? amount / trees : 0);
  EPris[Row]->SetFloat(amount / divisor_ * Se2Get(Current().Middel[Row].Pris));
}

void TSproytEdit2::UpdateAllRowUnits() {
  for (int r = 0; r < SproytMiddelRader; ++r) UpdateRowUnits(r);
}

void TSproytEdit2::UpdateAmountsFromDoses() {
  const double area = EAreal->GetFloat();
  for (int r = 0; r < SproytMiddelRader; ++r) {
    const double dose = EPrDa[r]->GetFloat();
    // With 30 per daa an area that grows from 10 to 12 daa raises the amount from 300 to 360. A
    // row without a dose per daa keeps its amount and only gets new figures per unit.
    if (dose > 0 && area > 0) EMengd[r]->SetFloat(dose * area);
    UpdateRowUnits(r);
  }
}

void TSproytEdit2::MengdChange(int Row) { UpdateRowUnits(Row); }

void TSproytEdit2::EMengdExit(int Row) {
  (void)Row;
  // Qt sets this mark when the user edits and drops it when code sets the text. Passing through an
  // untouched box therefore costs no recalculation, and clearing the mark stops the next exit from
  // repeating it.
  if (!EMengd[Row]->isModified()) return;
  EMengd[Row]->setModified(false);
  UpdateTankPlan();
  if (PC_Fert_Speed->isVisible() && PC_Fert_Speed->isTabVisible(PC_Fert_Speed->indexOf(TabSheetFertilizer)))
    RecalcFertilizer();
}

void TSproytEdit2::EPrDaChange(int Row) {
  const double amount = EPrDa[Row]->GetFloat() * EAreal->GetFloat();
  // An emptied dose gives 0 and leaves the amount standing, so the amount is not lost while a new
  // dose is being typed.
  if (amount > 0) EMengd[Row]->SetFloat(amount);
  UpdateRowUnits(Row);
}

void TSproytEdit2::EPr100mChange(int Row) {
  // The dose is per 100 m, so 2500 m at 12 gives 2500 * 12 / 100 = 300.
  const double amount = ERowLen->GetFloat() * EPr100m[Row]->GetFloat() / 100;
  if (amount > 0) EMengd[Row]->SetFloat(amount);
  UpdateRowUnits(Row);
}

void TSproytEdit2::EPrTreChange(int Row) {
  EMengd[Row]->SetFloat(EAntTre->GetFloat() * EPrTre[Row]->GetFloat());
  UpdateRowUnits(Row);
}

void TSproytEdit2::MengdPrAllExit() {
  UpdateTankPlan();
  if (PC_Fert_Speed->isVisible() && PC_Fert_Speed->isTabVisible(PC_Fert_Speed->indexOf(TabSheetFertilizer)))
    RecalcFertilizer();
}

void TSproytEdit2::GatherDelays() {
  std::int32_t handling = 0, picking = 0;
  const TSproytRecord r = Current();
  for (int i = 0; i < SproytMiddelRader; ++i) {
    // The longest delay of the products counts for the treatment: 7, 14 and 0 days give 14. The
    // handling delay has no box in the row and comes from the record, while the picking delay
    // comes from the box, where the user may have changed it.
    handling = std::max(handling, Se2Get(r.Middel[i].HandteringsFrist));
    picking = std::max(picking, EFrist[i]->GetInt());
  }
  EHandteringsFrist->SetInt(handling);
  EHenteFrist->SetInt(picking);
  EHenteFristChange();
}

void TSproytEdit2::EFristAllExit() { GatherDelays(); }

void TSproytEdit2::EPrisChange() {
  double sum = 0;
  for (int r = 0; r < SproytMiddelRader; ++r) sum += EPris[r]->GetFloat();
  ESum->SetFloat(sum);
}

void TSproytEdit2::CBlandesMedVannClick() {
  // Fertigation gets no tank plan even when the items are mixed with water, so the grid is hidden
  // and the total set to 0 as if the box were unticked.
  const bool show = CBlandesMedVann->isChecked() && SelectedType() != SproytType::Gjodselvanning;
  if (show) {
    if (ELiterTot->GetInt() <= 0) ELiterTot->SetInt(800);
  } else {
    ELiterTot->SetInt(0);
  }
  // The form is resized only when the grid really appears or disappears. The height is worked out
  // from the one stored at construction, so repeated clicks do not let it drift.
  if (View1->isVisible() != show) {
    View1->setVisible(show);
    resize(width(), formHeight_ + (show ? 0 : -gridHeight_));
  }
  UpdateTankPlan();
}

void TSproytEdit2::ETankVolChange() { UpdateTankPlan(); }

void TSproytEdit2::UpdateTankPlan() {
  View1->ClearAll();
  std::string header = "JF05Tank\r\nJF06Liter\r\nJF13" + EMiddel[0]->GetStr();
  for (int r = 1; r < SproytMiddelRader; ++r) header += "\r\nJF13" + EMiddel[r]->GetStr();
  View1->SetHeader(header);
  if (CBlandesMedVann->isChecked() && SelectedType() != SproytType::Gjodselvanning) {
    const double total = ELiterTot->GetInt();
    double fluid = total;
    double tank = ETankVol->GetInt();
    // A missing tank volume must not reach the loop: with 0 litres taken per round the fluid would
    // not go down and the loop would not end.
    if (tank <= 5) tank = 500;
    // Each round fills one tank. 1300 litres with a 500 litre tank give lines of 500, 500 and 300,
    // and 300 g of a product is split into about 115, 115 and 69. With a total of 0 no round runs,
    // so the division by it is not reached.
    for (int n = 1; fluid > 0; ++n) {
      const double litres = std::min(tank, fluid);
      fluid -= litres;
      std::string line = std::to_string(n) + "\r\n" + FloatText(0, litres);
      for (int r = 0; r < SproytMiddelRader; ++r)
        line += "\r\n" + FloatText(0, EMengd[r]->GetFloat() * litres / total);
      View1->AddLine(line, 0);
    }
  }
  View1->update();
}

// ---------------------------------------------------------------------------
// Products

bool TSproytEdit2::eventFilter(QObject* Watched, QEvent* Event) {
  // Returning true stops the event here, so the product box does not handle the same click or key
  // again.
  if (SproytProductBoxEvent(EMiddel, Watched, Event,
                            [this](int Row, const std::string& Typed) { EMiddel0Click(Row, Typed); }))
    return true;
  return TdBEdit::eventFilter(Watched, Event);
}

void TSproytEdit2::ClearRow(int Row) {
  TSproytMiddel& m = Rec().Middel[Row];
  // The whole line of the record is zeroed, because the row's binding does not write the product
  // number. If it stayed, the emptied row would still count in the do-not-mix check.
  std::memset(&m, 0, sizeof m);
  for (TMyEdit* e : {EMiddel[Row], EMengd[Row], EFrist[Row], EPris[Row], EPr100m[Row], EPrDa[Row], EPrTre[Row]})
    e->clear();
}

void TSproytEdit2::EMiddel0Click(int Row, const std::string& SearchText) {
  if (ReadOnly() || !GMiddel->isEnabled()) return;
  // Without a type the rows are locked too; the user is told why first.
  if (SelectedType() == 0) {
    UiBridge().MessageDlg(LanText(kSe2NoType), TMsgDlgType::Warning, mbOK);
    ComboType->setFocus();
    return;
  }
  if (EMengd[Row]->isReadOnly()) return;
  std::int32_t fp = 0;
  // A character typed in the box starts the search in place of the name already there. A plain
  // click sends no text and searches with the current name.
  const std::int32_t result = ProductChooser()(this, SelectedType(),
                                               SearchText.empty() ? EMiddel[Row]->GetStr() : SearchText, fp);
  if (result == 7) {
    ClearRow(Row);
    GatherDelays();
    UpdateTankPlan();
    EPrisChange();
    return;
  }
  if (result != mrOk || fp <= 0 || !dBMiddel) return;
  auto product = std::make_unique<TMiddelRecord>();
  if (!dBMiddel->GetRecord(fp, product.get())) return;
  // The last usage year of the register against the treatment's year.
  const std::int32_t treatmentYear = Se2Year(DDato->GetDayNumber());
  // A product past its last year is refused, while one in its last year only gives a warning and
  // is still taken. The year compared is that of the treatment's date, not today's.
  switch (SprayUsageYearCheck(Se2Get(product->SisteBruksAar), treatmentYear)) {
    case TSprayUsageYear::Expired:
      UiBridge().MessageDlg(LanText(kSe2ExpiredText) + std::to_string(Se2Get(product->SisteBruksAar)),
                            TMsgDlgType::Warning, mbOK);
      return;
    case TSprayUsageYear::LastYear:
      UiBridge().MessageDlg(LanText(kSe2LastYearText), TMsgDlgType::Warning, mbOK);
      break;
    case TSprayUsageYear::Fine: break;
  }
  // The do-not-mix check against the products of the other rows.
  std::string others;
  // The other rows are read from the record, where the product numbers are. Nothing of the new
  // product has been written yet, so a refusal here leaves the row as it was.
  const TSproytRecord r = Current();
  for (int i = 0; i < SproytMiddelRader; ++i)
    if (i != Row && Se2Get(r.Middel[i].MiddelFp) > 0)
      others += std::to_string(Se2Get(r.Middel[i].MiddelFp)) + ",";
  std::string conflict;
  if (!others.empty() && dBMiddelIkkeBlande && dBMiddelIkkeBlande->CheckMix(others, fp, conflict)) {
    UiBridge().MessageDlg(product->Navn.get() + "\n" + LanText(kSe2CannotMix) + "\n" + conflict,
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  // Number, price, delays and mixing order are written straight to the live record, since the
  // boxes cannot carry them all. GatherDelays and UpdateRowUnits read them from there and so must
  // come after.
  TSproytMiddel& m = Rec().Middel[Row];
  m.Navn.set(product->Navn.get());
  Se2Set(m.MiddelFp, fp);
  Se2Set(m.Pris, static_cast<float>(Se2Get(product->Pris)));
  Se2Set(m.HandteringsFrist, Se2Get(product->HandteringsFrist));
  Se2Set(m.HenteFrist, Se2Get(product->HenteFrist));
  Se2Set(m.BlandeRekkefolge, Se2Get(product->BlandeRekkefolge));
  EMiddel[Row]->SetStr(m.Navn.get());
  EFrist[Row]->SetInt(Se2Get(product->HenteFrist));
  const TSprayDose dose = SprayDoseFromRegister(Se2Get(product->PrDaa), Se2Get(product->Pr100m),
                                                divisor_, EAreal->GetFloat(), ERowLen->GetFloat());
  if (dose.ByArea) EPrDa[Row]->SetFloat(dose.PrDaa);
  if (dose.ByRow) EPr100m[Row]->SetFloat(dose.Pr100m);
  if (dose.ByArea || dose.ByRow) EMengd[Row]->SetFloat(dose.Amount);
  UpdateRowUnits(Row);
  // UpdateRowUnits returns early when the row has no amount and then leaves the price of the
  // former product. Setting it here makes it 0 until an amount is typed.
  EPris[Row]->SetFloat(EMengd[Row]->GetFloat() / divisor_ * Se2Get(m.Pris));
  GatherDelays();
  UpdateTankPlan();
  EPrisChange();
  if (EPrDa[Row]->isReadOnly())
    EMengd[Row]->setFocus();
  else
    EPrDa[Row]->setFocus();
  if (PC_Fert_Speed->isVisible() && PC_Fert_Speed->isTabVisible(PC_Fert_Speed->indexOf(TabSheetFertilizer)))
    RecalcFertilizer();
}

// ---------------------------------------------------------------------------
// Fertiliser content and fertigation

void TSproytEdit2::RecalcFertilizer() {
  if (!filled_ || ReadOnly() || !dBSproyt || !Table()) return;
  // The server computes from the products as the form holds them now.
  if (Rec().Header.RecNo <= 0) {
    // The server works out the contents from a stored treatment, so a new one is numbered here.
    // numberedHere_ lets Cancel treat it as new.
    if (!EnsureRecNo()) return;
    numberedHere_ = true;
  }
  std::vector<std::uint8_t> copy(static_cast<std::uint8_t*>(EditRecord()),
                                 static_cast<std::uint8_t*>(EditRecord()) + sizeof(TSproytRecord));
  // The boxes are read into a copy, so what the user has only half finished does not enter the
  // form's own record. The copy is what the server gets and calculates from.
  FormToRecord(copy.data());
  if (Table()->WriteKeepLock(copy.data())) NoteServerWrite();
  const TSproytGjodselInnhold c = dBSproyt->GetFertilizerContent(Rec().Header.RecNo);
  TMyEdit* kg[6] = {EGjNO3, EGjNH4, EGjNitrogen, EGjFosfor, EGjKalium, EGjKalsium};
  TMyEdit* perDaa[6] = {EkgDaNO3, EKgDaNH4, EKgDaNitrogen, EKgDaFosfor, EKgDaKalium, EKgDaKalsium};
  const double values[6] = {c.NitrogenNO3, c.NitrogenNH4, c.NitrogenTotal, c.Fosfor, c.Kalium, c.Kalsium};
  const double area = EAreal->GetFloat();
  for (int i = 0; i < 6; ++i) {
    kg[i]->SetFloat(values[i]);
    perDaa[i]->SetFloat(area < 0.001 ? 0 : values[i] / area);
  }
  ENK->SetFloat(SprayNKFactor(c.NitrogenTotal, c.Kalium));
  // Comes last, because it reads the nitrogen box that the loop has just filled.
  UpdateFertigation();
}

void TSproytEdit2::FetchFertigationWater() {
  // Both figures start at 0, so without the treatment table the label and the record do not keep
  // numbers from an earlier call. They have no boxes of their own and therefore go straight into
  // the record.
  litresPerDay_ = maxLitresPerHour_ = 0;
  const std::int32_t fp = Rec().Header.RecNo;
  if (dBSproyt) dBSproyt->GetFertigationWater(fp, litresPerDay_, maxLitresPerHour_);
  auto& rec = Rec();
  Se2Set(rec.GjVannLiterPrDag, litresPerDay_);
  Se2Set(rec.GjVannMaxLiterPrTime, maxLitresPerHour_);
  LGjVatnPrTime->setText(QString::fromStdString(
      std::to_string(litresPerDay_) + LanText(" ¦liter vann/dag¦liters water/day¦¦ ") + "\n" +
      std::to_string(maxLitresPerHour_) + LanText(" ¦maks l pr time¦max l per hour¦¦ ")));
}

void TSproytEdit2::UpdateFertigation() {
  // The inputs are taken from the boxes, so water, nitrogen, area and row length must be up to
  // date before the call. A figure that could not be worked out clears its box, which keeps it
  // apart from a real 0.
  const TFertigation f = FertigationValues(ELiterTot->GetFloat(), litresPerDay_,
                                           EInjectorProsent->GetFloat(), ETankDager->GetInt(),
                                           EGjNitrogen->GetFloat(), EAreal->GetFloat(),
                                           ERowLen->GetFloat());
  if (f.DaysComputed)
    ETankDager->SetInt(f.Days);
  else
    ETankDager->clear();
  if (f.HasPerDaa)
    ENGrDagDa->SetFloat(f.NGramPerDayDaa);
  else
    ENGrDagDa->clear();
  if (f.HasPerMetre)
    ENGrDaM->SetFloat(f.NGramPerDayMetre);
  else
    ENGrDaM->clear();
}

void TSproytEdit2::EInjectorProsentChange() { UpdateFertigation(); }

void TSproytEdit2::BtnVatningstidClick() {
  if (!dBSproytLink) return;
  const std::int32_t fp = Rec().Header.RecNo;
  // The minutes belong to the field links, and those need a numbered treatment. Without a number
  // there is nothing to list.
  if (fp <= 0) return;
  auto* dialog = new TdBForm(this, dBSproytLink, 0, 1003, 1, fp, 0, 0, "");
  dialog->setObjectName("SproytEdit2Minutes");
  dialog->SetCaption(LanText(kSe2MinutesCaption));
  dialog->move(x() + 200, y() + 140);
  TView* view = dialog->View;
  view->OnEditCellExit = [this](TView* V, std::int32_t Line, std::int32_t Col,
                                const std::string& OrgStr, std::string& NewStr) {
    if (Col != 4) return;  // only the minutes are typed
    std::int32_t minutes = 0;
    const std::string typed = TrimText(NewStr);
    if (!IsNumberText(typed) || !ParseIntText(typed, minutes) || minutes < 0) {
      // The cell keeps the minutes it had; the user is told why.
      UiBridge().MessageDlg("\"" + typed + "\" " + LanText(kSe2NotMinutes), TMsgDlgType::Warning,
                            mbOK);
      NewStr = OrgStr;
      return;
    }
    const TStrLongRec* item = V->Lines().GetItem(Line);
    if (!item || item->Fp <= 0) return;
    TSproytLinkRecord link{};
    // The link is read and locked before the change, so the rest of its fields are written back
    // unchanged. The lock is released whether or not the write succeeds.
    if (!dBSproytLink->ReadAndLock(item->Fp, &link)) return;
    Se2Set(link.Minutter, minutes);
    if (dBSproytLink->WriteRecord(&link)) NoteServerWrite();
    dBSproytLink->UnlockRecord(&link);
  };
  dialog->ShowModal();
  double sum = 0;
  for (std::int32_t line = 0; line < view->LineCount(); ++line) {
    double v = 0;
    // The sum is taken from the grid after the dialog has closed but before it is deleted. Fields
    // with 30 and 45 minutes give 75, and a cell that is not a number is passed over.
    if (ParseFloatText(TrimText(view->Cell(line, 4)), v)) sum += v;
  }
  delete dialog;
  FetchFertigationWater();
  RecalcFertilizer();
  Se2Set(Rec().GjVannMinutter, SprayRoundEven(sum));
}

void TSproytEdit2::BtnHelpClick() { OpenScreen("TSproytEditInfo", this, TScreenArgs{}); }

// ---------------------------------------------------------------------------
// Saving and cancelling

void TSproytEdit2::OKBtnClick(QObject* Sender) {
  // The questions are asked only when the user presses the button. The overview's recalculation
  // calls this method without a sender, so a long run does not stop at a message box.
  if (Sender == OKBtn && !Closed() && OKBtn->isEnabled()) {
    bool anyProduct = false;
    for (int r = 0; r < SproytMiddelRader; ++r) anyProduct |= !StrIsBlank(EMiddel[r]->GetStr());
    // A picking delay above 0 is required for plant protection with at least one product. Other
    // types, and a treatment whose product rows are empty, can be saved without it.
    if (anyProduct && SelectedType() == SproytType::Plantevern &&
        (StrIsBlank(EHenteFrist->GetStr()) || EHenteFrist->GetInt() <= 0)) {
      UiBridge().MessageDlg(LanText(kSe2NoPickingDelay), TMsgDlgType::Warning, mbOK);
      EHenteFrist->setFocus();
      return;
    }
    // ApplyTypeLayout enables this box for type 1 alone, so testing that it is enabled limits the
    // demand to that type. It also drops the demand when the day limit has disabled the box.
    if (CJudgeOther->isVisible() && CJudgeOther->isEnabled() && !CJudgeOther->isChecked()) {
      UiBridge().MessageDlg(LanText(kSe2NoAlternative), TMsgDlgType::Warning, mbOK);
      CJudgeOther->setFocus();
      return;
    }
  }
  TdBEdit::OKBtnClick(Sender);
}

void TSproytEdit2::EditDone(int Cancelled) {
  // There is something to undo only when the form was cancelled after it had written to the
  // server. The flag is cleared at once, since the destructor may also call this method.
  if (!Cancelled || !wroteBeforeOk_ || !Table() || !dBSproytLink) return;
  wroteBeforeOk_ = false;  // put back once
  const std::int32_t fp = Rec().Header.RecNo;
  if (fp <= 0) return;
  const std::int32_t day = DDato->GetDayNumber();
  if (IsNew || numberedHere_) {
    // Numbered only for the fields and the fertiliser: its links go; the
    // table deletes the record itself.
    dBSproytLink->SetFieldLinks(fp, day, "");
    return;
  }
  if (loaded_.Record.size() == sizeof(TSproytRecord)) {
    std::vector<std::uint8_t> back = loaded_.Record;
    // The record is put back as RecordLoaded kept it, by way of a copy, so the kept one is not
    // changed by the write.
    Table()->WriteKeepLock(back.data());
  }
  if (loaded_.LinksKnown) {
    std::string text;
    // The stored links are rebuilt in the form the link table is given elsewhere here, each number
    // followed by a comma: "3, 7" becomes "3,7,". Empty parts are dropped.
    std::string rest = loaded_.Links;
    while (!rest.empty()) {
      const std::string one = TrimText(TakeField(rest, U','));
      if (!one.empty()) text += one + ",";
    }
    const TSproytRecord original = [&] {
      TSproytRecord r;
      std::memcpy(&r, loaded_.Record.data(), sizeof r);
      return r;
    }();
    // Uses the date the treatment was loaded with and not the one in the date box, which the user
    // may have moved to another year before cancelling.
    dBSproytLink->SetFieldLinks(fp, Se2Get(original.Dato), text);
  }
}

// ---------------------------------------------------------------------------

void RegisterSproytEdit2() {
  SetEditFormMaker<TSproytEdit2>(TdBSproyt::EditFormMaker2());
  // The overview's "Recalc": each treatment's fertiliser content fetched
  // anew in its form, then saved.
  TSproytOversikt::RecalcStep().Set([](QWidget* Form) {
    // The step may be handed another kind of edit form; the cast then gives null and the treatment
    // is reported as not recalculated.
    auto* f = dynamic_cast<TSproytEdit2*>(Form);
    if (!f) return false;
    // A treatment that cannot be changed here (held by another workstation,
    // past the day limit) is skipped, its form closed unsaved.
    if (f->ReadOnly()) {
      f->CloseBtnClick();
      return false;
    }
    // The recalculation fills the boxes and the OK then saves them, so the order matters. Calling
    // OKBtnClick without a sender skips the questions meant for the user.
    f->RecalcFertilizer();
    f->OKBtnClick();
    return true;
  });
}

void RegisterSproytEdit2FormsForLayout() {
  RegisterForm(
      "TSproytEdit2",
      [](QWidget* Owner) -> QWidget* {
        TSproytRecord r{};
        std::memset(&r, 0, sizeof r);
        // With today's date the age is 0 days, so the day limit does not apply and the layout is
        // checked with all controls open.
        r.Dato = TodayDayNumber();
        r.JobType = SproytType::Plantevern;
        r.MengdeDivisor = 1000;
        r.KonsFaktor = 1;
        r.Hovedgruppe.set("EPLE");
        r.MedlemNavn.set("Ola Nordmann");
        r.Middel[0].Navn.set("Captan");
        r.Middel[0].Mengde = 300;
        // Mixed with water, 1300 litres and a 500 litre tank give a tank plan of three lines, so
        // the grid is checked with content.
        r.BlandetIVann = 1;
        r.LiterVann = 1300;
        r.TankVolum = 500;
        // A treatment table of its own, not bound: the form needs its
        // record size; the server figures then read 0.
        static TdBSproyt table(nullptr);
        auto* f = new TSproytEdit2(Owner, nullptr, &table, 0, &r, "");
        f->FormCreated();
        return f;
      },
      "The extended treatment form");
}

#include "moc_SproytEdit2.cpp"
