/*
 * Builds the edit form for one spray treatment and keeps its figures consistent while the user
 * types. Four panels create and bind the controls to the edit record; the form then adds the tank
 * plan and buttons, sets the tab order and connects the handlers. A typed figure goes through a
 * handler that reworks water, doses, cost, speeds and the tank plan, and the box with keyboard
 * focus counts as the input. While a record is loaded, filling_ holds most handlers back, and
 * divisor_ converts amounts into the unit that prices use. Field links are written to the table at
 * once rather than on save, so EditDone has to undo them when the user cancels.
 */
#include "fields/spray/SproytEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/middel/MiddelScreens.h"
#include "records/fields/MiddelRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Marks the controls that UpdateEditState makes read-only after the day limit. The product and
// dose lines use their tag for the row number, so they are locked through their group boxes
// instead.
constexpr int kSproytLockTag = 1013;
// Differs from the lock tag on purpose: the effect of a treatment can still be judged after the
// day limit.
constexpr int kSproytEffectTag = 1014;

// The 14 in this text is fixed and has to follow the limit tested in DayLimitApplies.
const char* const kSproytDayLimitCaption =
    "¦Du kan ikke endre sprøyting etter ¦You can not change treatment¦Du kan ikkje endra sprøyting "
    "etter¦¦ 14 ¦dager¦days¦dagar¦¦";
const char* const kSproytNoType =
    "¦Behandlingstype er ikke valgt¦Treatment not selected¦Benhandling ikkje valgt¦¦";
const char* const kSproytNoMix = "¦Kan ikke blandes med¦Can not be mixed with¦¦";
const char* const kSproytPickingMissing = "¦Hentefrist mangler¦Banned days missing¦Hentefrist manglar";

// Halves to the even number, as the form rounds litres.
double SproytRoundEven(double Value) { return std::nearbyint(Value); }

// A zero or negative divisor gives 0, so an empty area, length, tree or water box shows 0 for the
// derived figure instead of infinity.
double SproytDiv(double A, double B) { return B > 0 ? A / B : 0; }

// Returns 0 for a missing date. EHenteFristChange relies on that to tell "no year" from a real
// change of year.
std::int16_t SproytYearOf(std::int32_t Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  return static_cast<std::int16_t>(y);
}

// Fractions are rounded before they are shown. Later calculations read the boxes back with
// GetFloat, so they continue from the rounded figure and not from the exact one.
void SproytSetNumber(TMyEdit* E, double Value) { E->SetFloat(RoundViaText(3, Value)); }

using R = TSproytRecord;

// A figure the form works out: shown, never typed.
const TRowRule kShown{.ReadOnly = true};

// The controls the day limit makes read-only carry its tag.
template <class T>
T* DayLocked(T* Control) {
  SetTagOf(Control, kSproytLockTag);
  return Control;
}

// A drop-down list of a panel bound to a whole number of the treatment:
// entry k stands for k, a number outside the list shows the first entry.
QComboBox* BoundList(TRecordBuilder<R>& F, QComboBox* List, std::int32_t R::*Field) {
  const auto field = record_rows::FieldValue(Field);
  F.Bind(
      List,
      [List, field](const R& r) {
        // The fallback also affects saving: a stored number outside the list shows entry 0, and
        // reading the form back then writes 0 over it.
        const std::int32_t v = field.Get(r);
        List->setCurrentIndex(v >= 0 && v < List->count() ? v : 0);
      },
      [List, field](R& r) {
        // A list with no current entry has index -1 in Qt, which is stored as 0.
        field.Set(r, std::max(0, List->currentIndex()));
        return true;
      });
  return List;
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

TSproytEditJournal::TSproytEditJournal(TRecordBuilder<R>& F, TSproytEdit& Form)
    : TRecordPanel(F, TPanelBox::Here) {
  Head(Form);
  Named(Group("¦Hentefrist¦When allowed to pick¦Hentefrist¦¦"), "GHenteFrist");
  // Both delays can be typed, but EFristAllExit overwrites them with the longest delay among the
  // product lines whenever a line's delay box is left or a product is chosen or removed.
  Form.EHandteringsFrist = DayLocked(Count("¦Handteringsfrist¦Handling days¦Handteringsfrist¦¦",
                                           &R::HandteringsFrist, "EHandteringsFrist", {.Width = 50}));
  Form.EHenteFrist = DayLocked(
      Count("¦Hentefrist¦Banned days¦Hentefrist¦¦", &R::HenteFrist, "EHenteFrist", {.Width = 50}));
  // Worked out from the date and the picking delay.
  Form.DHenteDato = Rule(Add("¦Kan hentes¦Can be picked¦Kan hentast¦¦", NamedDate(F.Target(), "DHenteDato", 90)),
                         kShown);

  Named(Group("¦Kommentar¦Comment¦Kommentar¦¦"), "GKommentar");
  Form.EKl1 = DayLocked(Count("¦Kl start¦Hour started¦Kl start¦¦", &R::TimeStart, "EKl1", {.Width = 40}));
  Form.EKl2 = DayLocked(Count("¦Kl slutt¦Hour finished¦Kl slutt¦¦", &R::TimeSlutt, "EKl2", {.Width = 40}));
  // Carries no lock tag, so the note can still be written between day 15 and day 89.
  Form.MAnmerk = Memo("", &R::Anmerk, "MAnmerk", {.Width = 260, .Height = 50, .Grows = true, .Wide = true});
  Form.MAnmerk->setFixedHeight(50);
}

void TSproytEditJournal::Head(TSproytEdit& Form) {
  Form.GDato = Named(Group("¦Dato og beskrivelse¦Date and description¦Dato og beskriving¦¦"), "GDato");
  Form.LMedlem = Add("", NamedLabel(F.Target(), "LMedlem", ""));
  // A change here moves the picking day, and a typed change of year also drops the linked fields
  // (EHenteFristChange).
  Form.DDato = DayLocked(Date("¦Dato¦Date¦Dato¦¦", &R::Dato, "DDato"));
  Form.ESproytAv = DayLocked(Text("¦Sprøytet av¦Treated by¦Sprøyta av¦¦", &R::BehandletAv, "ESproytAv"));
  Form.FKHovedGruppe =
      DayLocked(Code("¦Frukt gruppe¦Main group¦Frukt gruppe¦¦", &R::Hovedgruppe, "F1", "FKHovedGruppe"));
  // Without the lock tag, like the note, so the description also stays open after the day limit.
  Form.EBeskrivelse = Text("¦Beskrivelse¦Description¦Beskriving¦¦", &R::Tittel, "EBeskrivelse");
  // The type is taken by the form as the user chooses it: the units, the
  // water and the reasons follow it.
  Form.ComboType = DayLocked(Add("¦Behandling¦Treatment¦Behandling¦¦", Named(new QComboBox(F.Target()), "ComboType")));
  // Entries are added in type order because BoundList stores the entry's index as the type number.
  // Reordering them would change the meaning of stored treatments.
  for (int t = 0; t < SproytType::Count; ++t)
    Form.ComboType->addItem(QString::fromStdString(SprayTypeText(CurrentLan, t)));
  BoundList(F, Form.ComboType, &R::JobType);
  Form.ESkadegjerar = DayLocked(Text("¦Skadegjører¦Pest¦Skadegjerar¦¦", &R::Skadegjorer, "ESkadegjerar"));
  // The reasons offered follow the type; the user may write his own.
  QComboBox* reason = DayLocked(Add("¦Begrunnelse¦Reason¦Grunn¦¦", Named(new QComboBox(F.Target()), "ComboGrunn")));
  reason->setEditable(true);
  reason->setToolTip(QString::fromStdString(LanText(
      "¦Velg eller legg inn egen begrunnelse¦Select or enter your own reason¦Velg eller legg inn eigen grunn¦¦")));
  // The reason is stored as its text and not as a list index, so a reason of the user's own is
  // kept, and so is one written in another language than the current one.
  F.Bind(
      reason, [reason](const R& r) { reason->setEditText(QString::fromStdString(r.Begrunnelse.get())); },
      [reason](R& r) {
        r.Begrunnelse.set(reason->currentText().toStdString());
        return true;
      });
  Form.ComboGrunn = reason;
  Form.ESproytAv->setFixedWidth(160);
  for (TMyEdit* e : {Form.EBeskrivelse, Form.ESkadegjerar}) e->setFixedWidth(220);
  // ApplyType enables this box for type 1 and disables it for the other types.
  Form.CJudgeOther = DayLocked(Check("¦Andre alternativ enn sprøyting er vurdert¦Other alternatives than spraying "
                                     "considered¦Andre alternativ enn sprøyting er vurdert¦¦",
                                     &R::AlternativVurdert, "CJudgeOther"));
  Form.CKravMotVann = DayLocked(Check("¦Krav til tiltak mot bekk/vatn  er følgd¦Requirements for streams and water "
                                      "followed¦Krav til tiltak mot bekk/vatn  er følgd¦¦",
                                      &R::VannKravFulgt, "CKravMotVann"));
}

TSproytEditProducts::TSproytEditProducts(TRecordBuilder<R>& F, TSproytEdit& Form)
    : TRecordPanel(F, TPanelBox::Column) {
  Form.GFelt = Named(Group("¦Felt¦Fields¦Felt¦¦"), "GFelt");
  const TNumberLook number{.Width = 70, .Decimals = 3};
  Form.ERowLen = DayLocked(Amount("¦Radlengde m¦Row length m¦Radlengd m¦¦", &R::RadLengde, "ERowLen", number));
  Form.EAreal = DayLocked(Amount("¦Areal daa¦Area daa¦Areal daa¦¦", &R::Areal, "EAreal", number));
  Form.EAntTre = DayLocked(Count("¦Antall tre¦Trees¦Tal tre¦¦", &R::AntTre, "EAntTre", {.Width = 70}));
  Form.PanelHentFelt = Add("", Named(new QWidget(F.Target()), "PanelHentFelt"));
  // The tag of this button is a switch: RecordLoaded sets it to 1 when the day limit applies, and
  // BtnGetRowClick then shows the linked fields without letting them be changed.
  Form.BtnGetRow = NamedButton(Form.PanelHentFelt, "BtnGetRow", "Hent fra dine felt", "Get from your fields",
                               "Hent frå dine felt");
  (new QHBoxLayout(Form.PanelHentFelt))->addWidget(Form.BtnGetRow);
  Form.PanelHentFelt->layout()->setContentsMargins(0, 0, 0, 0);

  // The caption names the unit of the amounts (UpdateUnitCaptions).
  Form.GMiddel = Named(Group(""), "GMiddel");
  ProductLines(Form);

  // Any effect but good, medium or bad shows as not rated.
  Form.GEffect = Named(Group("¦Effekt av behandling¦Effect of treatment¦Effekt av behandling¦¦"), "GEffect");
  Form.GEffect->SetTag(kSproytEffectTag);
  // The radios are picked out by position below, so the order of this list has to match the four
  // assignments that follow.
  const std::vector<TMyRadio*> effect =
      Radios("", &R::Effekt,
             {{"REffectGood", "¦God¦Good¦God¦¦", 1}, {"REffectMedium", "¦Middels¦Medium¦Middels¦¦", 2},
              {"REffectBad", "¦Dårlig¦Bad¦Dårleg¦¦", 3}, {"REffectNotRated", "¦Ikke vurdert¦Not rated¦Ikkje vurdert¦¦", 0}});
  for (TMyRadio* r : effect) r->SetTag(kSproytEffectTag);
  Form.REffectGood = effect[0];
  Form.REffectMedium = effect[1];
  Form.REffectBad = effect[2];
  Form.REffectNotRated = effect[3];
}

// Creates the left half of each product line: name, amount, delay and cost. The boxes are not
// bound to the record here, because the binding of a line also needs its dose boxes, which
// TSproytEditDoses creates later.
void TSproytEditProducts::ProductLines(TSproytEdit& Form) {
  auto* lines = Add("", new QWidget(F.Target()));
  auto* grid = new QGridLayout(lines);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* heads[] = {"¦Navn¦Name¦Namn¦¦", "¦Mengd¦Amount¦Mengd¦¦", "¦Frist¦Days¦Frist¦¦",
                         "¦Kostnad¦Cost¦Kostnad¦¦"};
  for (int c = 0; c < 4; ++c) grid->addWidget(NamedLabel(lines, "", heads[c]), 0, c);
  for (int r = 0; r < SproytMiddelRader; ++r) {
    const std::string n = std::to_string(r);
    auto edit = [&](const char* Base, int Width, FDataTypeItems Type) {
      TMyEdit* e = Own(NamedEdit(lines, Base + n, Width, Type));
      // The tag holds the row number, which leaves no room for the lock tag. UpdateEditState
      // therefore disables the whole group GMiddel.
      e->SetTag(r);
      return e;
    };
    // The product box shows the product chosen; a click or a key opens the choice.
    Form.EMiddel[r] = edit("EMiddel", 150, eString);
    Form.EMiddel[r]->setReadOnly(true);
    // The form's eventFilter recognises the box by comparing it with the EMiddel array and opens
    // the product choice for that row.
    Form.EMiddel[r]->installEventFilter(&Form);
    Form.EMengd[r] = edit("EMengd", 70, eReal);
    Form.EFrist[r] = edit("EFrist", 40, eInt);
    // The line's cost: the unit price of the amount in its unit.
    Form.EPris[r] = Rule(edit("EPris", 70, eReal), kShown);
    int c = 0;
    // Grid row 0 holds the headings, so product line r stands in grid row r + 1, as it does in the
    // dose grid.
    for (TMyEdit* e : {Form.EMiddel[r], Form.EMengd[r], Form.EFrist[r], Form.EPris[r]}) grid->addWidget(e, r + 1, c++);
  }
}

// Has to be constructed after TSproytEditProducts: DoseLines binds each line with boxes from both
// panels.
TSproytEditDoses::TSproytEditDoses(TRecordBuilder<R>& F, TSproytEdit& Form)
    : TRecordPanel(F, TPanelBox::Column) {
  Form.GVann = Named(Group("¦Vannmengde og konsentrasjon¦Water and concentration¦Vassmengd og konsentrasjon¦¦"),
                     "GVann");
  Form.EKonsFact = DayLocked(Amount("¦Konsentrasjon¦Concentration¦Konsentrasjon¦¦", &R::KonsFaktor, "EKonsFact",
                                    {.Width = 60, .Decimals = 3}));
  Form.ETotLiter = DayLocked(
      Count("¦Liter ved kons 1¦Litres at cons 1¦Liter ved kons 1¦¦", &R::LiterVann, "ETotLiter", {.Width = 60}));
  // The litres at the concentration: worked out, or typed to work out the factor.
  Form.EKonsLiter = DayLocked(
      Add("¦Liter ved kons¦Litres at cons¦Liter ved kons¦¦", NamedEdit(F.Target(), "EKonsLiter", 60, eInt)));
  Form.CBlandesMedVann = DayLocked(Check("¦Blandes i vann (sprøyting)¦Mixed in water (spraying)¦Blandast i vatn "
                                         "(sprøyting)¦¦",
                                         &R::BlandetIVann, "CBlandesMedVann"));

  Form.GMengd = Named(Group(""), "GMengd");
  DoseLines(Form);

  Named(Group("¦Sprøyte type¦Spraying type¦Sprøyte type¦¦"), "GSproyteType");
  Form.CForebygg = DayLocked(CheckField("¦Forebyggende¦Preventive¦Førebyggjande¦¦", &R::Forebyggende, "CForebygg"));
  Form.CKurativ = DayLocked(CheckField("¦Kurativ¦Curative¦Kurativ¦¦", &R::Kurativ, "CKurativ"));
  AddRow("", {Form.CForebygg, Form.CKurativ});
}

// Creates the right half of the product lines, the dose per 100 litres, per 100 m, per daa and per
// tree, and then binds the complete line.
void TSproytEditDoses::DoseLines(TSproytEdit& Form) {
  auto* lines = Add("", new QWidget(F.Target()));
  auto* grid = new QGridLayout(lines);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* heads[] = {"¦Pr 100 l¦Per 100 l¦Pr 100 l¦¦", "¦Pr 100 m¦Per 100 m¦Pr 100 m¦¦", "¦Pr daa¦Per daa¦Pr daa¦¦",
                         "¦Pr tre¦Per tree¦Pr tre¦¦"};
  for (int c = 0; c < 4; ++c) grid->addWidget(NamedLabel(lines, "", heads[c]), 0, c);
  for (int r = 0; r < SproytMiddelRader; ++r) {
    const std::string n = std::to_string(r);
    int c = 0;
    // Goes through pointers to the form's four box arrays, so one loop creates each box, places it
    // in its column and stores it at index r. The base name plus the row gives names such as
    // EPrDa0.
    for (auto [box, base] : {std::pair{&Form.EPr100l, "EPr100l"}, std::pair{&Form.EPr100m, "EPr100m"},
                             std::pair{&Form.EPrDa, "EPrDa"}, std::pair{&Form.EPrTre, "EPrTre"}}) {
      TMyEdit* e = Own(NamedEdit(lines, base + n, 60, eReal));
      e->SetTag(r);
      (*box)[static_cast<std::size_t>(r)] = e;
      grid->addWidget(e, r + 1, c++);
    }
    // Comes after the inner loop because the binding copies the box pointers as they are used; the
    // row's four dose boxes must exist by then.
    Form.BindProductLine(F, r);
  }
}

TSproytEditConditions::TSproytEditConditions(TRecordBuilder<R>& F, TSproytEdit& Form)
    : TRecordPanel(F, TPanelBox::Column) {
  FluidAndSpeed(Form);
  Named(Group("¦Sum kostnad¦Sum cost¦Sum kostnad¦¦"), "GSum");
  // The sum of the lines' cost, worked out by the form.
  Form.ESum = Rule(Amount("", &R::TotalKost, "ESum", {.Width = 80, .Decimals = 3}), kShown);
  Protection(Form);
}

void TSproytEditConditions::FluidAndSpeed(TSproytEdit& Form) {
  // The fluid per unit at concentration 1 and at the treatment's (worked out).
  Named(Group("¦Væske kontroll¦Fluid check¦Væske kontroll¦¦"), "GKontroll");
  TMyLabel* plain = Own(NamedLabel(F.Target(), "", "¦Kons=1¦Cons=1¦Kons=1¦¦"));
  plain->setFixedWidth(60);
  Form.LKons = Own(NamedLabel(F.Target(), "LKons", ""));
  F.Row("", {plain, Form.LKons});
  // The boxes whose names end in 2 show the same figure at the treatment's concentration. With 40
  // litres per daa and a factor of 2, the second box shows 20.
  Form.ELiterPr100m2 = Own(NamedEdit(F.Target(), "ELiterPr100m2", 60, eInt));
  Form.ELiterPr100m = Count("¦Liter pr 100 m¦Litres per 100 m¦Liter pr 100 m¦¦", &R::LiterPr100m, "ELiterPr100m",
                            {.Width = 60, .After = Form.ELiterPr100m2});
  Form.ELiterPrDaa2 = Rule(Own(NamedEdit(F.Target(), "ELiterPrDaa2", 60, eInt)), kShown);
  Form.ELiterPrDaa = Count("¦Liter pr daa¦Litres per daa¦Liter pr daa¦¦", &R::LiterPrDaa, "ELiterPrDaa",
                           {.Width = 60, .After = Form.ELiterPrDaa2});
  Form.ELiterPrTre = Rule(NamedEdit(F.Target(), "ELiterPrTre", 60, eReal), kShown);
  Form.ELiterPrTre2 = Rule(NamedEdit(F.Target(), "ELiterPrTre2", 60, eReal), kShown);
  AddRow("¦Liter pr tre¦Litres per tree¦Liter pr tre¦¦", {Form.ELiterPrTre, Form.ELiterPrTre2});

  Named(Group("¦Min sprøytetank¦My spray tank¦Min sprøytetank¦¦"), "GTank");
  // AfterFill puts the result of TankVolume here, so a record without a usable tank size shows the
  // grower's sprayer or the default, and saving the form stores that size.
  Form.ETankVol = Count("", &R::TankVolum, "ETankVol",
                        {.Width = 60, .After = Own(NamedLabel(F.Target(), "", "¦liter¦litres¦liter¦¦"))});

  // Output, speed and seconds per 100 m of the three nozzle states; the
  // speed and the seconds follow from the output.
  Named(Group("¦Kjørehastighet¦Driving speed¦Køyrefart¦¦"), "GFart");
  auto* states = Add("", new QWidget(F.Target()));
  auto* grid = new QGridLayout(states);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* heads[] = {"¦l/min¦l/min¦l/min¦¦", "¦km/t¦km/h¦km/t¦¦", "¦sek/100 m¦sec/100 m¦sek/100 m¦¦"};
  for (int c = 0; c < 3; ++c) grid->addWidget(NamedLabel(states, "", heads[c]), 0, c + 1);
  const char* captions[3] = {"¦Alle åpne¦All open¦Alle opne¦¦", "¦1 stengt¦1 closed¦1 stengd¦¦",
                             "¦2 stengt¦2 closed¦2 stengde¦¦"};
  // Only the output per minute is typed. ComputeSpeeds works out the other two boxes of the row
  // from it.
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    Form.ELPrMin[k] = Own(NamedEdit(states, "ELPrMin" + n, 60, eReal));
    Form.EKmh[k] = Rule(Own(NamedEdit(states, "EKmh" + n, 60, eReal)), kShown);
    Form.ESec[k] = Rule(Own(NamedEdit(states, "ESec" + n, 60, eReal)), kShown);
    AddCaptioned(grid, k + 1, 0, captions[k], Form.ELPrMin[k]);
    grid->addWidget(Form.EKmh[k], k + 1, 2);
    grid->addWidget(Form.ESec[k], k + 1, 3);
  }
  // Called once after the loop, because it needs the boxes of all three states.
  Form.BindNozzleStates(F);
}

void TSproytEditConditions::Protection(TSproytEdit& Form) {
  // Everything made through this helper gets the lock tag: equipment and weather are facts of the
  // day and close with the day limit.
  auto check = [&](const char* Caption, std::uint8_t R::*Flag, const char* Name) {
    return DayLocked(CheckField(Caption, Flag, Name));
  };
  Named(Group("¦Verneutstyr¦Protective equipement¦Verneutstyr¦¦"), "GVern");
  Form.CTettTraktor = check("¦Tett traktor¦Closed tractor¦Tett traktor¦¦", &R::TettTraktor, "CTettTraktor");
  Form.CHanskar = check("¦Hansker¦Gloves¦Hanskar¦¦", &R::Hansker, "CHanskar");
  AddRow("", {Form.CTettTraktor, Form.CHanskar});
  Form.CBoots = check("¦Støvler¦Boots¦Støvlar¦¦", &R::Stovler, "CBoots");
  Form.CMaske = check("¦Maske¦Mask¦Maske¦¦", &R::Maske, "CMaske");
  AddRow("", {Form.CBoots, Form.CMaske});
  Form.CVerneKle = check("¦Verneklær¦Protective clothes¦Verneklede¦¦", &R::Verneklaer, "CVerneKle");
  Form.CBriller = check("¦Briller¦Goggles¦Briller¦¦", &R::Briller, "CBriller");
  AddRow("", {Form.CVerneKle, Form.CBriller});

  Named(Group("¦Værforhold¦Weather¦Vêrtilhøve¦¦"), "GVer");
  Form.CVindRetning = DayLocked(
      Add("¦Vindretning¦Wind direction¦Vindretning¦¦", Named(new QComboBox(F.Target()), "CVindRetning")));
  // Nine entries, 0 to 8, where the index itself is the stored direction.
  for (int d = 0; d <= 8; ++d) Form.CVindRetning->addItem(QString::fromStdString(CompassDirText(d, CurrentLan)));
  BoundList(F, Form.CVindRetning, &R::VindRetning);
  Form.EVindStyrke = DayLocked(Count("¦Vind m/s¦Wind m/s¦Vind m/s¦¦", &R::VindStyrke, "EVindStyrke", {.Width = 50}));
  Form.ETemp = DayLocked(Count("¦Temperatur¦Temperature¦Temperatur¦¦", &R::Temperatur, "ETemp", {.Width = 50}));
  Form.CSol = check("¦Sol¦Sun¦Sol¦¦", &R::Sol, "CSol");
  Form.CSkya = check("¦Skyet¦Cloudy¦Skya¦¦", &R::Skyet, "CSkya");
  Form.CRegn = check("¦Regn¦Rain¦Regn¦¦", &R::Regn, "CRegn");
  AddRow("", {Form.CSol, Form.CSkya, Form.CRegn});

  Named(Group("¦Sprøyteutstyr¦Spraying equipment¦Sprøyteutstyr¦¦"), "GUtstyr");
  Form.CRifle = check("¦Rifle¦Rifle¦Rifle¦¦", &R::Rifle, "CRifle");
  Form.CTokesproyt = check("¦Tåkesprøyte¦Fog sprayer¦Tåkesprøyte¦¦", &R::Taakesproyte, "CTokesproyt");
  AddRow("", {Form.CRifle, Form.CTokesproyt});
  Form.CManuell = check("¦Manuell¦Manual¦Manuell¦¦", &R::Manuell, "CManuell");
  Form.CSpreder = check("¦Spreder¦Spreader¦Spreiar¦¦", &R::Spreder, "CSpreder");
  AddRow("", {Form.CManuell, Form.CSpreder});
  Form.CSproyteBom = check("¦Sprøytebom¦Boom sprayer¦Sprøytebom¦¦", &R::SproyteMedBom, "CSproyteBom");
  AddRow("", {Form.CSproyteBom});
}

// One function slot shared by all instances of the form. When it is set, EMiddelClick calls it in
// place of the product dialog.
TSproytProductChooser& TSproytEdit::ProductChooser() {
  static TSproytProductChooser chooser;
  return chooser;
}

// Works like ProductChooser, but for the field selection in BtnGetRowClick.
TSproytFieldChooser& TSproytEdit::FieldChooser() {
  static TSproytFieldChooser chooser;
  return chooser;
}

// The order matters. The dose panel binds boxes made by the product panel, FinishControls measures
// the finished panels and creates View1 and BtnHelp, and KeepEntryOrder needs both of those.
// Handlers are connected last and filling_ is set throughout, so building the form triggers no
// calculation.
TSproytEdit::TSproytEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("SproytEdit");
  Panel->setObjectName("PanelSproyt");
  divisor_ = 1000;
  filling_ = true;
  journal_ = std::make_unique<TSproytEditJournal>(Fields, *this);
  products_ = std::make_unique<TSproytEditProducts>(Fields, *this);
  doses_ = std::make_unique<TSproytEditDoses>(Fields, *this);
  conditions_ = std::make_unique<TSproytEditConditions>(Fields, *this);
  FinishControls();
  KeepEntryOrder();
  ConnectHandlers();
  filling_ = false;
}

TSproytEdit::~TSproytEdit() = default;

// The record being edited. Values with no box of their own, such as a line's product number, unit
// price and handling delay, are read and written directly through this reference.
TSproytRecord& TSproytEdit::Rec() { return *static_cast<TSproytRecord*>(EditRecord()); }

// ---------------------------------------------------------------------------
// Building

void TSproytEdit::BindProductLine(TRecordBuilder<R>& F, int Row) {
  // One binding serves the whole line, attached to its amount box. Reading goes on after a bad
  // number, so the other boxes still reach the record, and the line as a whole reports failure.
  // The cost box is left out: it is derived from the unit price kept in the record.
  F.Bind(
      EMengd[Row], [this, Row](const R& r) { ShowRow(Row, r.Middel[Row]); },
      [this, Row](R& r) {
        TSproytMiddel& m = r.Middel[Row];
        m.Navn.set(EMiddel[Row]->GetStr());
        bool valid = true;
        for (auto [box, field] : {std::pair{EMengd[Row], &TSproytMiddel::Mengde},
                                  std::pair{EPr100l[Row], &TSproytMiddel::Pr100Liter},
                                  std::pair{EPr100m[Row], &TSproytMiddel::Pr100m},
                                  std::pair{EPrDa[Row], &TSproytMiddel::PrDaa},
                                  std::pair{EPrTre[Row], &TSproytMiddel::PrTre}}) {
          // A text that cannot be read as a number leaves the field at its former value.
          double v = 0;
          if (ParseFloatText(box->GetStr(), v))
            m.*field = static_cast<float>(v);
          else
            valid = false;
        }
        std::int32_t delay = 0;
        if (ParseIntText(EFrist[Row]->GetStr(), delay))
          m.HenteFrist = delay;
        else
          valid = false;
        return valid;
      });
}

// Binds each nozzle state as a group of three figures attached to its output box, in the order
// output, speed, seconds. That order has to be the same in the field table and in the box array.
void TSproytEdit::BindNozzleStates(TRecordBuilder<R>& F) {
  const std::array<std::array<double R::*, 3>, 3> fields = {{{&R::Ytelse0, &R::Fart0, &R::Sek100m0},
                                                             {&R::Ytelse1, &R::Fart1, &R::Sek100m1},
                                                             {&R::Ytelse2, &R::Fart2, &R::Sek100m2}}};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::array<TMyEdit*, 3> boxes = {ELPrMin[k], EKmh[k], ESec[k]};
    std::array<TEntryValue<R, double>, 3> values;
    for (std::size_t i = 0; i < 3; ++i) values[i] = record_rows::FieldValue(fields[k][i]);
    // The lambdas copy the arrays, since they run long after this function has returned.
    F.Bind(
        ELPrMin[k],
        [boxes, values](const R& r) {
          for (std::size_t i = 0; i < 3; ++i) SproytSetNumber(boxes[i], values[i].Get(r));
        },
        [boxes, values](R& r) {
          bool valid = true;
          for (std::size_t i = 0; i < 3; ++i) {
            double v = 0;
            if (ParseFloatText(boxes[i]->GetStr(), v))
              values[i].Set(r, v);
            else
              valid = false;
          }
          return valid;
        });
  }
}

void TSproytEdit::FinishControls() {
  // The tank plan below the columns, over the form's width, and the
  // buttons below it; without water the plan is hidden and the buttons
  // move up (UpdateWaterLayout). The product lines stand level across
  // their two boxes.
  const int head = std::max(GFelt->sizeHint().height(), GVann->sizeHint().height());
  // Gives the top groups of the two neighbouring columns the same minimum height, so the product
  // and dose groups below them start level.
  for (TMyGroup* g : {GFelt, GVann}) g->setMinimumHeight(head);
  // The panel must be resized before its height and width are read, or the plan would be placed by
  // an outdated size.
  Panel->adjustSize();
  const int top = Panel->height() + 4;
  const int width = std::max(Panel->width(), 900);
  View1 = Named(new TView(this), "View1");
  gridHeight_ = 110;
  View1->setGeometry(6, top, width - 12, gridHeight_);
  const int bottom = top + gridHeight_ + 6;
  CloseBtn->move(8, bottom);
  OKBtn->move(88, bottom);
  BtnHelp = NamedButton(this, "BtnHelp", "Hjelp", "Help", "Hjelp");
  BtnHelp->setGeometry(width - 90, bottom, 75, 25);
  // baseHeight_ is the form's height with the tank plan shown. With a panel 600 high, the plan
  // starts at 604, the buttons stand at 604 + 110 + 6 = 720 and the height is 753.
  // UpdateWaterLayout works back from this figure with the same 33.
  baseHeight_ = bottom + 33;
  resize(width, baseHeight_);
  // Done after the final resize, since the anchors take the current size as their base.
  AnchorAtCurrentSize(this);
}

// The panels are built column by column, so the order of creation would not give the order of
// work. The list names the controls explicitly, and a new control has to be added here to get its
// place in the sequence.
void TSproytEdit::KeepEntryOrder() {
  // The keyboard goes through a treatment as it is written down: the
  // journal head and the delays, protection, weather, kind and equipment,
  // the fields and the water, the product lines one by one, the fluid
  // check, the tank, the speeds and the cost, the effect and the comment.
  std::vector<QWidget*> order = {
      DDato, ESproytAv, FKHovedGruppe, EBeskrivelse, ComboType, ESkadegjerar, ComboGrunn, CJudgeOther,
      CKravMotVann, EHandteringsFrist, EHenteFrist, DHenteDato, CTettTraktor, CHanskar, CBoots, CMaske,
      CVerneKle, CBriller, CVindRetning, EVindStyrke, ETemp, CSol, CSkya, CRegn, CForebygg, CKurativ, CRifle,
      CTokesproyt, CManuell, CSpreder, CSproyteBom, ERowLen, EAreal, EAntTre, BtnGetRow, EKonsFact, ETotLiter,
      EKonsLiter, CBlandesMedVann};
  for (int r = 0; r < SproytMiddelRader; ++r)
    order.insert(order.end(), {EMiddel[r], EMengd[r], EFrist[r], EPris[r], EPr100l[r], EPr100m[r], EPrDa[r],
                               EPrTre[r]});
  order.insert(order.end(), {ELiterPr100m, ELiterPrDaa, ELiterPrTre, ELiterPr100m2, ELiterPrDaa2, ELiterPrTre2,
                             ETankVol});
  for (int k = 0; k < 3; ++k) order.insert(order.end(), {ELPrMin[k], EKmh[k], ESec[k]});
  order.insert(order.end(), {ESum, REffectGood, REffectMedium, REffectBad, REffectNotRated, EKl1, EKl2, MAnmerk,
                             View1, CloseBtn, OKBtn, BtnHelp});
  // Qt places the second widget right after the first one, so the pairs must be linked from front
  // to back to form one chain.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// The choice of signal keeps the calculations from triggering each other. Qt sends textEdited,
// activated and clicked for user actions, while textChanged also comes when the program sets the
// text.
void TSproytEdit::ConnectHandlers() {
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  // Date and delay listen to textChanged, so the picking day also follows when EFristAllExit
  // writes the delay.
  connect(DDato, &QLineEdit::textChanged, this, [this] { EHenteFristChange(); });
  connect(EHenteFrist, &QLineEdit::textChanged, this, [this] { EHenteFristChange(); });
  // Loading sets the list through setCurrentIndex, which does not send activated. The stored
  // divisor and water choice therefore survive the loading of an existing record.
  connect(ComboType, QOverload<int>::of(&QComboBox::activated), this, [this] { ComboTypeSelect(); });
  connect(BtnGetRow, &QPushButton::clicked, this, [this] { BtnGetRowClick(); });
  for (TMyEdit* e : {ERowLen, EAreal, EAntTre})
    connect(e, &QLineEdit::textEdited, this, [this] { RowArealChange(); });
  connect(EKonsFact, &QLineEdit::textEdited, this, [this] { EKonsFactChange(); });
  connect(ETotLiter, &QLineEdit::textEdited, this, [this] { ETotLiterChange(); });
  connect(EKonsLiter, &QLineEdit::textEdited, this, [this] { EKonsLiterChange(); });
  connect(ELiterPr100m, &QLineEdit::textEdited, this, [this] { ELiterPr100mChange(); });
  connect(ELiterPrDaa, &QLineEdit::textEdited, this, [this] { ELiterPrDaaChange(); });
  // ApplyType ticks this box with setChecked, which sends no clicked signal, so choosing a type
  // does not put the default 800 litres in or clear the water.
  connect(CBlandesMedVann, &QCheckBox::clicked, this, [this] { CBlandesMedVannClick(); });
  for (int r = 0; r < SproytMiddelRader; ++r) {
    connect(EMengd[r], &QLineEdit::textEdited, this, [this, r] { MengdChange(r); });
    for (TMyEdit* e : {EPr100l[r], EPr100m[r], EPrDa[r], EPrTre[r]}) {
      connect(e, &QLineEdit::textEdited, this, [this, r, e] { PerUnitChange(r, e); });
      connect(e, &TMyEdit::Exited, this, [this] { MengdPrAllExit(); });
    }
    connect(EFrist[r], &TMyEdit::Exited, this, [this] { EFristAllExit(); });
    // The cost box is filled by the program, so the sum has to listen to textChanged.
    connect(EPris[r], &QLineEdit::textChanged, this, [this] { EPrisChange(); });
  }
  for (int k = 0; k < 3; ++k)
    connect(ELPrMin[k], &QLineEdit::textEdited, this, [this] { ELPrMin0Change(); });
  connect(ETankVol, &QLineEdit::textEdited, this, [this] { ETankVolChange(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
}

void TSproytEdit::AfterFormCreate() {
  // Stepping to the previous or next treatment needs the list the form was opened from.
  if (SourceGrid != nullptr) AddPrevNextButtons();
  AddPrintButton();
}

bool TSproytEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // A click or key in a product box is consumed when it opens the product choice; the text typed
  // is passed on as the search text. Other events go to the base form.
  if (SproytProductBoxEvent(EMiddel, Watched, Event,
                            [this](int Row, const std::string& Typed) { EMiddelClick(Row, Typed); }))
    return true;
  return TBuiltEdit::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Loading and the day limit

bool TSproytEdit::DayLimitApplies(std::int32_t Day) const {
  // A treatment exactly 14 days old is still open and one of 15 days is limited. Records without a
  // date and users from level 11 up are exempt.
  return CurrentUser.Level < 11 && Day > 0 && TodayDayNumber() - Day > 14;
}

// Takes the snapshot of the treatment and its links that EditDone restores from, and resets the
// state left by a record shown earlier in the same form. The snapshot has to be taken before any
// handler can write links.
void TSproytEdit::RecordLoaded(void* Record) {
  auto* r = static_cast<TSproytRecord*>(Record);
  loaded_.Take(*r);
  linksWritten_ = false;
  numberedFp_ = 0;

  dayLocked_ = false;
  SetTagOf(BtnGetRow, 0);
  if (!DayLimitApplies(r->Dato)) return;
  dayLocked_ = true;
  SetTagOf(BtnGetRow, 1);
  // From day 90 the whole form is read-only. Before that, UpdateEditState closes just part of it.
  if (TodayDayNumber() - r->Dato >= 90) SetReadOnly(true);
  SetFormCaption(LanText(kSproytDayLimitCaption));
}

void TSproytEdit::UpdateEditState() {
  // The base sets the general state first; the day limit then narrows it. In the opposite order
  // the base could open the locked controls again.
  TBuiltEdit::UpdateEditState();
  if (!dayLocked_ || ReadOnly()) return;
  // Days 15 to 89: the note, the effect, the tank and the driving speeds
  // stay open, and the record can still be saved.
  OKBtn->setDefault(false);
  // With both default flags off, Enter in a box does not press the save button.
  OKBtn->setAutoDefault(false);
  SetEditableByTag(nullptr, kSproytLockTag, false, true);
  // The lines in these two groups carry row numbers as tags, so the call above does not reach
  // them.
  GMiddel->setEnabled(false);
  GMengd->setEnabled(false);
}

// Repairs missing values before anything is shown: a divisor or concentration factor of 0 or less
// would break the divisions in ShowRow and AfterFill. The repaired copy is also written to the
// edit record, so that Rec() and the boxes agree.
void TSproytEdit::RecordToForm(const void* Record) {
  filling_ = true;
  TSproytRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.MengdeDivisor <= 0) r.MengdeDivisor = 1000;
  if (r.KonsFaktor <= 0) r.KonsFaktor = 1;
  std::memcpy(EditRecord(), &r, sizeof r);
  // Must be set before the base fills the boxes, because ShowRow divides by it to get each line's
  // cost.
  divisor_ = r.MengdeDivisor;
  TBuiltEdit::RecordToForm(&r);
  filling_ = false;
  // The cost boxes were filled while EPrisChange was held back, so the sum is worked out once
  // here.
  EPrisChange();
}

// Fills what no field binding shows: the grower, the fluid at the treatment's concentration and
// the tank. With 800 litres, 100 trees and a factor of 2 it shows 400 litres, and 8 and 4 litres
// per tree.
void TSproytEdit::AfterFill(const TSproytRecord& r) {
  // Kept so that EHenteFristChange can see when a typed date moves the treatment into another
  // year.
  loadedYear_ = SproytYearOf(r.Dato);
  LMedlem->setText(QString::fromStdString(std::to_string(r.MedlemsNr) + " " + r.MedlemNavn.get()));
  // The fluid at the treatment's concentration, per tree and per unit.
  EKonsLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(r.LiterVann / r.KonsFaktor)));
  const double perTree = SproytDiv(r.LiterVann, r.AntTre);
  SproytSetNumber(ELiterPrTre, perTree);
  SproytSetNumber(ELiterPrTre2, perTree / r.KonsFaktor);
  ELiterPr100m2->SetInt(static_cast<std::int32_t>(SproytRoundEven(r.LiterPr100m / r.KonsFaktor)));
  ELiterPrDaa2->SetInt(static_cast<std::int32_t>(SproytRoundEven(r.LiterPrDaa / r.KonsFaktor)));
  LKons->setText(QString::fromStdString(LanText("¦Kons¦Cons¦¦=") + EKonsFact->GetStr()));
  ETankVol->SetInt(TankVolume(r));

  ShowPickingDay();
  // A new treatment gets the defaults of its type. An existing one keeps the water choice and
  // divisor it was saved with.
  if (IsNew) ApplyType(true);
  UpdatePerUnitEditable();
  UpdateWaterLayout();
  // Needs the litres and the tank volume set above.
  BuildTankPlan();
  UpdateUnitCaptions();
}

// Picks the first usable size: the one in the record if above 5, then the sprayer of the logged-in
// member, then 500. A record with 0 and a sprayer of 1000 gives 1000; with no sprayer it gives
// 500.
std::int32_t TSproytEdit::TankVolume(const TSproytRecord& Record) const {
  if (Record.TankVolum > 5) return Record.TankVolum;
  std::int32_t tank = 0;
  if (LoginProfile.MemberFp > 0 && dBMedlem != nullptr) {
    std::int32_t vol = 0, bar = 0;
    double a = 0, b = 0, c = 0;
    if (dBMedlem->GetSprayerData(LoginProfile.MemberFp, 1, vol, bar, a, b, c))
      tank = static_cast<std::int32_t>(SproytRoundEven(vol));
  }
  return tank < 5 ? 500 : tank;
}

void TSproytEdit::ShowRow(int Row, const TSproytMiddel& m) {
  // A line with a name but no product number still counts as filled. A really empty line gets
  // blank boxes instead of a row of zeros.
  const bool empty = m.MiddelFp == 0 && StrIsBlank(m.Navn.get());
  EMiddel[Row]->SetStr(m.Navn.get());
  if (empty) {
    for (TMyEdit* e : {EMengd[Row], EFrist[Row], EPris[Row], EPr100l[Row], EPr100m[Row],
                       EPrDa[Row], EPrTre[Row]})
      e->clear();
    return;
  }
  SproytSetNumber(EMengd[Row], m.Mengde);
  EFrist[Row]->SetInt(m.HenteFrist);
  SproytSetNumber(EPr100l[Row], m.Pr100Liter);
  SproytSetNumber(EPr100m[Row], m.Pr100m);
  SproytSetNumber(EPrDa[Row], m.PrDaa);
  SproytSetNumber(EPrTre[Row], m.PrTre);
  // The price applies to divisor_ units of the amount. With a price of 300, 240 grams and a
  // divisor of 1000, the cost is 72.
  SproytSetNumber(EPris[Row], m.Pris * m.Mengde / divisor_);
}

// The divisor has no box, so it is added to the record here. Without it, the stored amounts would
// be read in the wrong unit after a change of type.
void TSproytEdit::AfterRead(TSproytRecord& Record) { Record.MengdeDivisor = divisor_; }
// Marks the boxes still to be filled in. Once the first line has a product and a dose per daa, the
// treatment counts as begun and nothing is marked.
void TSproytEdit::MarkRequired() {
  const TSproytMiddel& m0 = Rec().Middel[0];
  if (!StrIsBlank(EMiddel[0]->GetStr()) && EPrDa[0]->GetFloat() > 0 && !StrIsBlank(m0.Navn.get()))
    return;
  // A box the user cannot type in is not asked for (the product name is
  // filled by the choice).
  for (TMyEdit* e : {EMiddel[0], EPrDa[0], EKonsLiter, EBeskrivelse, ESkadegjerar, EKl1, EKl2})
    if (e == EMiddel[0] || !e->isReadOnly()) e->SetColor(RequiredFieldColor);
  DDato->SetColor(RequiredFieldColor);
}

void TSproytEdit::FormShow() {
  TBuiltEdit::FormShow();
  if (ReadOnly()) return;
  MarkRequired();
  // A new treatment opened with its main group already filled in fetches the group's fields at
  // once, as if the user had just chosen the group.
  if (IsNew && !StrIsBlank(FKHovedGruppe->Text()) && !dayLocked_) FKHovedGruppeFKChanged();
}

// ---------------------------------------------------------------------------
// Treatment type

std::int32_t TSproytEdit::TypeIndex() const { return std::max(0, ComboType->currentIndex()); }

void TSproytEdit::ComboTypeSelect() { ApplyType(false); }

// Sets the unit, the water and the visible parts for the chosen type, and then reworks the figures
// that depend on them. Types 0, 8, 11 and 12 have no case of their own and keep the divisor, water
// and effect group as they stand.
void TSproytEdit::ApplyType(bool FromLoad) {
  (void)FromLoad;
  TSproytRecord& r = Rec();
  // The area shown is the one outside the stripe, unless the type treats the stripe itself (type
  // 6).
  double treated = r.ArealUtenforStripe;
  CJudgeOther->setEnabled(false);
  const std::int32_t t = TypeIndex();
  auto water = [&](bool Checked, bool Enabled) {
    CBlandesMedVann->setChecked(Checked);
    CBlandesMedVann->setEnabled(Enabled);
  };
  switch (t) {
    case 1:
      divisor_ = 1000;
      water(true, true);
      CJudgeOther->setEnabled(true);
      GEffect->setVisible(true);
      break;
    // These types are measured in kilograms without water: divisor 1 makes the price apply per
    // kilogram, and the concentration is fixed at 1.
    case 2:
    case 3:
    case 4:
      divisor_ = 1;
      water(false, false);
      EKonsFact->SetFloat(1);
      GEffect->setVisible(false);
      break;
    case 5:
    case 7:
      divisor_ = 1000;
      water(true, true);
      GEffect->setVisible(false);
      break;
    case 6:
      divisor_ = 1000;
      treated = r.StripeAreal;
      water(true, true);
      GEffect->setVisible(false);
      break;
    case 9:
    case 10:
      divisor_ = 1000;
      water(false, false);
      GEffect->setVisible(true);
      break;
    default:
      break;
  }
  if (t != 0 && t != 8 && t != 11 && t != 12) UpdateWaterLayout();
  SproytSetNumber(EAreal, treated);
  // Comes after the area box is set, because the dose per daa divides by it. An amount of 240 is
  // 24 per daa on 10 daa, but 60 on a stripe of 4 daa.
  for (int i = 0; i < SproytMiddelRader; ++i) PerUnitFromAmount(i);
  UpdatePerUnitEditable();
  UpdateUnitCaptions();
  UpdateReasonList();
}

// Type UgrasFlekk is not dosed by length, area or tree, so those boxes are closed for it. The dose
// per 100 litres depends on the water alone.
void TSproytEdit::UpdatePerUnitEditable() {
  const bool perUnit = TypeIndex() != SproytType::UgrasFlekk;
  const bool water = CBlandesMedVann->isChecked();
  for (int i = 0; i < SproytMiddelRader; ++i) {
    EPr100m[i]->SetEditable(perUnit);
    EPrDa[i]->SetEditable(perUnit);
    EPrTre[i]->SetEditable(perUnit);
    EPr100l[i]->SetEditable(water);
  }
  if (perUnit && EPrDa[0]->GetFloat() <= 0) EKonsLiter->SetColor(RequiredFieldColor);
}

// The unit is taken from divisor_ and not from the type, so this has to be called after divisor_
// changes.
void TSproytEdit::UpdateUnitCaptions() {
  const std::int32_t t = TypeIndex();
  const bool kg = divisor_ == 1;
  std::string products = kg ? "¦Middel (kg)¦Ingredience (kg)¦Middel (kg)¦¦"
                            : "¦Middel (gram eller ml)¦Ingredience (gr or ml)¦Middel (gram eller ml)¦¦";
  if (t == 9 || t == 10 || t == 12)
    products = "¦Utstyr¦Equipment¦Utstyr¦¦";
  else if (t == 11)
    products = "¦Kuber¦Hives¦Kuber¦¦";
  GMengd->SetLanCaptions(kg ? "¦Mengd Middel (kg)¦Volume ingredience (kg)¦Mengd Middel (kg)¦¦"
                            : "¦Mengd Middel (gram eller ml)¦Volume ingredience (gr or ml)¦Mengd Middel (gram "
                              "eller ml)¦¦");
  GMiddel->SetLanCaptions(products);
  for (TMyGroup* g : {GMengd, GMiddel}) g->SetLan(CurrentLan);
}

// Replaces the suggested reasons to suit the type while keeping what the user has written, and
// opens, marks or clears the pest box. Type 0 and unknown types leave both untouched.
void TSproytEdit::UpdateReasonList() {
  const std::int32_t t = TypeIndex();
  // Saved first, because clearing the list also clears the text in its edit field.
  const QString typed = ComboGrunn->currentText();
  std::vector<const char*> items;
  int pest = 0;  // 1 editable and required, 2 cleared and read-only, 3 plain colour, 0 unchanged
  bool select = false;
  const char* own = "¦Egen overservasjon¦Own observation¦Eigen observasjon¦¦";
  switch (t) {
    case 1:
      items = {"¦Etter varsel¦According to warning¦Etter varsel¦¦", own,
               "¦Over skadeterskel¦Over damge level¦Over skadeterskel¦¦"};
      pest = 1;
      break;
    case 2: case 3: case 4: case 5: case 6: case 7: case 9:
      items = {"¦Etter gjødslingsplan¦According to fertilizer plan¦Etter gjødslingsplan¦¦", own};
      pest = 2;
      break;
    case 8:
      items = {"¦Etter anbefaling¦After recommendation¦Etter anbefaling¦¦", own};
      pest = 2;
      break;
    case 10:
      pest = 3;
      break;
    case 11:
      items = {"¦Pollinering¦Pollination¦Pollinering¦¦"};
      pest = 2;
      select = true;
      break;
    case 12:
      items = {"¦Rotskjæring¦Root cutting¦Rotskjæring¦¦"};
      pest = 2;
      select = true;
      break;
    default:
      return;
  }
  ComboGrunn->clear();
  for (const char* i : items) ComboGrunn->addItem(QString::fromStdString(LanText(i)));
  // Qt makes the first item added to an empty list current, which puts its text in the box. The
  // saved text must therefore be restored after the items are added. Types 11 and 12 have a single
  // reason, which is chosen directly.
  if (select)
    ComboGrunn->setCurrentIndex(0);
  else
    ComboGrunn->setEditText(typed);
  if (pest == 1) {
    if (!dayLocked_) ESkadegjerar->SetEditable(true);
    ESkadegjerar->SetColor(RequiredFieldColor);
  } else if (pest == 2) {
    // The pest text is erased and not just hidden, so switching from type 1 to a type without a
    // pest and back loses it.
    ESkadegjerar->clear();
    ESkadegjerar->SetEditable(false);
  } else if (pest == 3) {
    ESkadegjerar->SetColor(EditableColor);
  }
}

void TSproytEdit::UpdateWaterLayout() {
  const bool water = CBlandesMedVann->isChecked();
  View1->setVisible(water);
  // Continuing the example of a full height of 753: without the plan the form is 643 high and the
  // buttons stand at 610 instead of 720.
  const int h = water ? baseHeight_ : baseHeight_ - gridHeight_;
  const int bottom = h - 33;
  CloseBtn->move(CloseBtn->x(), bottom);
  OKBtn->move(OKBtn->x(), bottom);
  BtnHelp->move(BtnHelp->x(), bottom);
  // Moves the other buttons placed directly on the form, such as those added in AfterFormCreate.
  // The test against the top of the plan leaves buttons higher up alone. It still finds the lower
  // ones while the plan is hidden, since they then stand 6 below that top.
  for (QWidget* w : findChildren<TMyBitBtn*>())
    if (w->parentWidget() == this && w->y() > View1->y()) w->move(w->x(), bottom);
  // The former state is put back afterwards, so a caller that is already adjusting the size does
  // not lose its flag.
  const bool adjusting = AdjustingSize();
  SetAdjustingSize(true);
  resize(width(), h);
  SetAdjustingSize(adjusting);
  for (int i = 0; i < SproytMiddelRader; ++i) EPr100l[i]->SetEditable(water && !dayLocked_);
}

// Ticking the box suggests 800 litres if none are given; removing the tick sets the water to 0.
// The layout comes first, then the fluid figures, and then the plan that is based on them.
void TSproytEdit::CBlandesMedVannClick() {
  if (CBlandesMedVann->isChecked()) {
    if (ETotLiter->GetInt() <= 0) ETotLiter->SetInt(800);
  } else {
    ETotLiter->SetInt(0);
  }
  UpdateWaterLayout();
  ComputeFluid();
  BuildTankPlan();
}

// ---------------------------------------------------------------------------
// Fluid, speed, products

void TSproytEdit::ComputeFluid() {
  // T is the litres at concentration 1, K the factor and G = T / K the litres actually sprayed.
  // The focused box is taken as given and the others follow from it, so the function has to run
  // while the user is still in that box.
  double T = ETotLiter->GetFloat();
  double K = EKonsFact->GetFloat();
  // An empty or tiny factor is treated as 0.1 to keep the division possible. The box itself is
  // left alone while the user is typing in it.
  if (K < 0.1) K = 0.1;
  double C = 0;
  if (ETotLiter->hasFocus() || EKonsFact->hasFocus()) {
    // 800 litres at a factor of 2 gives 400 litres.
    C = T / K;
    EKonsLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(C)));
  } else {
    C = EKonsLiter->GetFloat();
  }
  // The reverse: typing 400 litres when the total is 800 gives the factor 2.
  if (EKonsLiter->hasFocus() && C > 0) {
    K = T / C;
    SproytSetNumber(EKonsFact, K);
  }
  // Typing the litres per 100 m or per daa sets the total: 50 litres per daa on 10 daa gives 500.
  // The litres at the concentration are corrected further down.
  if (ELiterPr100m->hasFocus()) {
    T = ELiterPr100m->GetFloat() / 100 * ERowLen->GetFloat();
    ETotLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(T)));
  } else if (ELiterPrDaa->hasFocus()) {
    T = EAreal->GetFloat() * ELiterPrDaa->GetFloat();
    ETotLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(T)));
  }
  LKons->setText(QString::fromStdString(LanText("¦Kons¦Cons¦¦=") + EKonsFact->GetStr()));
  if (K < 0.1) K = 0.1;
  // Small differences are left alone, so rounding does not change a figure the user has entered:
  // up to 0.1 for the factor here and up to 1 litre for the litres below.
  if (!EKonsFact->hasFocus() && std::fabs(EKonsFact->GetFloat() - K) > 0.1) SproytSetNumber(EKonsFact, K);
  const double G = T / K;
  if (!EKonsLiter->hasFocus() && std::fabs(EKonsLiter->GetFloat() - G) > 1)
    EKonsLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(G)));
  // Length, area and trees come from the record and not from the boxes. TakeFieldSums therefore
  // fills the record before it starts the calculation.
  const TSproytRecord& r = Rec();
  const double L = r.RadLengde, A = r.Areal, N = r.AntTre;
  // 800 litres over 2000 m gives 40 litres per 100 m; with a factor of 2 the box beside it shows
  // 20. The box being typed in is skipped, or the user's digits would be replaced.
  if (!ELiterPr100m->hasFocus())
    ELiterPr100m->SetInt(static_cast<std::int32_t>(SproytRoundEven(L > 0 ? T / L * 100 : 0)));
  ELiterPr100m2->SetInt(static_cast<std::int32_t>(SproytRoundEven(L > 0 ? G / L * 100 : 0)));
  if (!ELiterPrDaa->hasFocus())
    ELiterPrDaa->SetInt(static_cast<std::int32_t>(SproytRoundEven(SproytDiv(T, A))));
  ELiterPrDaa2->SetInt(static_cast<std::int32_t>(SproytRoundEven(SproytDiv(G, A))));
  SproytSetNumber(ELiterPrTre, SproytDiv(T, N));
  SproytSetNumber(ELiterPrTre2, SproytDiv(G, N));
  // Last, because the speeds are based on the litres per 100 m just written.
  ComputeSpeeds();
}

// Finds the seconds the nozzles need to deliver the fluid for 100 m, and from that the speed. With
// 40 litres per 100 m, a factor of 2 and 10 litres per minute, it takes 20 / 10 * 60 = 120
// seconds, which is 3 km/h.
void TSproytEdit::ComputeSpeeds() {
  double K = EKonsFact->GetFloat();
  if (K == 0) K = 1;
  const double per100 = ELiterPr100m->GetFloat();
  for (int k = 0; k < 3; ++k) {
    const double P = ELPrMin[k]->GetFloat();
    // A state without an output keeps what its boxes show.
    if (P <= 0) continue;
    const double S = (per100 / K) / P * 60;
    SproytSetNumber(ESec[k], S);
    // At one second or less the speed is shown as 0, which also avoids a division by zero.
    SproytSetNumber(EKmh[k], S > 1 ? 100 / S * 3600 / 1000 : 0);
  }
}

// Works out the four doses and the cost from a line's amount. With 240 grams, 800 litres, 2000 m,
// 10 daa and 100 trees the doses are 30, 12, 24 and 2.4.
void TSproytEdit::PerUnitFromAmount(int Row) {
  const double M = EMengd[Row]->GetFloat();
  const double T = ETotLiter->GetFloat(), L = ERowLen->GetFloat(), A = EAreal->GetFloat(),
               N = EAntTre->GetFloat();
  auto put = [](TMyEdit* e, double v) {
    // The focused box keeps the user's text. This is what lets PerUnitChange call this function
    // while a dose is being typed.
    if (!e->hasFocus()) SproytSetNumber(e, v);
  };
  // An unused line stays blank instead of being filled with zeros.
  if (StrIsBlank(EMiddel[Row]->GetStr()) && M == 0) return;
  put(EPr100l[Row], SproytDiv(M, T) * 100);
  put(EPr100m[Row], SproytDiv(M, L) * 100);
  put(EPrDa[Row], SproytDiv(M, A));
  put(EPrTre[Row], SproytDiv(M, N));
  SproytSetNumber(EPris[Row], M / divisor_ * Rec().Middel[Row].Pris);
}

void TSproytEdit::MengdChange(int Row) {
  if (filling_) return;
  PerUnitFromAmount(Row);
}

// Turns one typed dose into the line's amount and lets PerUnitFromAmount derive the other doses.
// Typing 24 per daa on 10 daa gives an amount of 240.
void TSproytEdit::PerUnitChange(int Row, TMyEdit* Box) {
  if (filling_ || !Box->hasFocus()) return;
  const double v = Box->GetFloat();
  double M = 0;
  if (Box == EPr100l[Row])
    M = SproytRoundEven(ETotLiter->GetFloat()) / 100 * v;
  else if (Box == EPr100m[Row])
    M = ERowLen->GetFloat() / 100 * v;
  else if (Box == EPrDa[Row])
    M = EAreal->GetFloat() * v;
  else
    M = EAntTre->GetFloat() * v;
  SproytSetNumber(EMengd[Row], M);
  PerUnitFromAmount(Row);
}

void TSproytEdit::MengdPrAllExit() { BuildTankPlan(); }

// The strictest product decides: delays of 7 and 21 days give 21. The picking delay is read from
// the boxes, where it can be edited, but the handling delay from the record, since a line has no
// box for it.
void TSproytEdit::EFristAllExit() {
  std::int32_t handling = 0, picking = 0;
  for (int i = 0; i < SproytMiddelRader; ++i) {
    handling = std::max(handling, Rec().Middel[i].HandteringsFrist);
    picking = std::max(picking, EFrist[i]->GetInt());
  }
  EHandteringsFrist->SetInt(handling);
  EHenteFrist->SetInt(picking);
  ShowPickingDay();
}

void TSproytEdit::ShowPickingDay() {
  const std::int32_t day = DDato->GetDayNumber();
  // Without a spraying date the picking day is cleared, so no day from an earlier date is left
  // standing.
  if (day > 0)
    DHenteDato->SetDayNumber(day + EHenteFrist->GetInt());
  else
    DHenteDato->clear();
}

void TSproytEdit::EPrisChange() {
  // The cost boxes change one at a time during loading. RecordToForm calls this once when they are
  // all filled.
  if (filling_) return;
  double sum = 0;
  for (int i = 0; i < SproytMiddelRader; ++i) sum += EPris[i]->GetFloat();
  SproytSetNumber(ESum, sum);
}

void TSproytEdit::RowArealChange() {
  if (filling_) return;
  // Reacts only while one of the three boxes has the focus.
  QWidget* f = focusWidget();
  if (f != ERowLen && f != EAreal && f != EAntTre) return;
  ComputeFluid();
  BuildTankPlan();
}

void TSproytEdit::EKonsFactChange() {
  if (filling_) return;
  ComputeFluid();
  BuildTankPlan();
}

void TSproytEdit::ETotLiterChange() {
  if (filling_) return;
  const double T = ETotLiter->GetFloat();
  // A change of water keeps the dose per 100 litres and scales the amounts: 30 per 100 litres at
  // 1000 litres gives 300. Below 1 litre, as when the box is emptied to type a new figure, the
  // amounts are kept.
  if (ETotLiter->hasFocus() && T >= 1) {
    for (int i = 0; i < SproytMiddelRader; ++i)
      if (!StrIsBlank(EMiddel[i]->GetStr())) SproytSetNumber(EMengd[i], T * EPr100l[i]->GetFloat() / 100);
    ComputeFluid();
    // Amounts set by the program do not trigger MengdChange, so the costs are renewed here.
    for (int i = 0; i < SproytMiddelRader; ++i)
      SproytSetNumber(EPris[i], EMengd[i]->GetFloat() / divisor_ * Rec().Middel[i].Pris);
  }
  BuildTankPlan();
}

void TSproytEdit::EKonsLiterChange() {
  if (filling_ || EKonsLiter->GetFloat() < 1) return;
  ComputeFluid();
  BuildTankPlan();
}

void TSproytEdit::ELiterPr100mChange() {
  // Values below 9 are ignored, so the 4 typed on the way to 40 does not rework the whole
  // treatment. The box for litres per daa follows the same rule.
  if (filling_ || !ELiterPr100m->hasFocus() || ELiterPr100m->GetInt() < 9) return;
  ComputeFluid();
  BuildTankPlan();
}

void TSproytEdit::ELiterPrDaaChange() {
  if (filling_ || !ELiterPrDaa->hasFocus() || ELiterPrDaa->GetInt() < 9) return;
  ComputeFluid();
  BuildTankPlan();
}

void TSproytEdit::ELPrMin0Change() {
  if (filling_) return;
  ComputeSpeeds();
}

void TSproytEdit::ETankVolChange() {
  if (filling_) return;
  BuildTankPlan();
}

void TSproytEdit::BtnHelpClick() {
  // Without a registered help screen the button does nothing.
  if (IsScreenRegistered("TSproytEditInfo")) OpenScreen("TSproytEditInfo", this, TScreenArgs{});
}

// Splits the mixed fluid into tank loads and shares each product out in proportion. With 1200
// litres, a tank of 500 and 240 grams, the loads are 500, 500 and 200 litres with 100, 100 and 40
// grams.
void TSproytEdit::BuildTankPlan() {
  if (!CBlandesMedVann->isChecked()) return;
  View1->ClearAll();
  std::string header = "JF05Tank\r\nJF06Liter\r\nJF13" + EMiddel[0]->GetStr();
  // Each product line gets a column, even a blank one, so the columns match the amounts added in
  // the same order further down.
  for (int i = 1; i < SproytMiddelRader; ++i) header += "\r\nJF13" + EMiddel[i]->GetStr();
  View1->SetHeader(header);
  const double konsLiter = EKonsLiter->GetFloat();
  double F = SproytRoundEven(konsLiter);
  if (F > 0) {
    double tank = ETankVol->GetFloat();
    // The same default as in TankVolume, for when the box is empty or holds a very small figure.
    if (tank <= 5) tank = 500;
    // The upper bound limits the plan to 9999 loads if a small tank meets a very large amount of
    // water.
    for (int n = 1; F > 0 && n < 10000; ++n) {
      const double litres = std::min(tank, F);
      std::string line = std::to_string(n) + "\r\n" + FloatText(0, litres);
      for (int i = 0; i < SproytMiddelRader; ++i) {
        const double amount = SproytRoundEven(EMengd[i]->GetFloat());
        line += "\r\n" + FloatText(0, amount * litres / konsLiter);
      }
      View1->AddLine(line, n);
      F -= litres;
    }
  }
  View1->update();
}

// ---------------------------------------------------------------------------
// Products

void TSproytEdit::EMiddelClick(int Row, const std::string& SearchText) {
  if (ReadOnly() || dayLocked_) return;
  // The choice of products depends on the type, so a type has to be chosen first.
  if (TypeIndex() == 0) {
    UiBridge().MessageDlg(LanText(kSproytNoType), TMsgDlgType::Warning, mbOK);
    ComboType->setFocus();
    return;
  }
  std::int32_t fp = 0;
  // Without typed text, the search starts from the product already in the line.
  const std::string search = SearchText.empty() ? EMiddel[Row]->GetStr() : SearchText;
  const int result = ProductChooser() ? ProductChooser()(this, TypeIndex(), search, fp)
                                      : ChooseTreatmentProduct(this, TypeIndex(), search, fp);
  // Result 7 empties the line, and 1 with a product number takes the product. Any other result
  // leaves the line as it was.
  if (result == 7) {
    EmptyRow(Row);
    // The removed product may have had the longest delay, so the delays of the treatment are
    // worked out again.
    EFristAllExit();
    BuildTankPlan();
  } else if (result == 1 && fp > 0) {
    ChooseProduct(Row, fp);
  }
}

// Clears the whole line in the record, including the product number, price and delays that have no
// editable box, and then shows it as blank.
void TSproytEdit::EmptyRow(int Row) {
  TSproytMiddel& m = Rec().Middel[Row];
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  ShowRow(Row, Rec().Middel[Row]);
  EPrisChange();
}

// Puts a product from the register into a line and suggests an amount from its registered dose.
// The product and the mix are checked first, so a refusal leaves the line unchanged.
void TSproytEdit::ChooseProduct(int Row, std::int32_t Fp) {
  if (dBMiddel == nullptr) return;
  auto product = std::make_unique<TMiddelRecord>();
  if (!dBMiddel->GetRecord(Fp, product.get()) || product->Header.RecNo <= 0) return;
  std::string others;
  // Collects the products of the other lines as a list such as "12,45,". The line being replaced
  // is left out, since its product is about to go.
  for (int i = 0; i < SproytMiddelRader; ++i)
    if (i != Row && Rec().Middel[i].MiddelFp != 0) others += std::to_string(Rec().Middel[i].MiddelFp) + ",";
  std::string conflict;
  if (!StrIsBlank(others) && dBMiddelIkkeBlande != nullptr &&
      dBMiddelIkkeBlande->CheckMix(others, Fp, conflict)) {
    UiBridge().MessageDlg(product->Navn.get() + "\n" + LanText(kSproytNoMix) + "\n" + conflict,
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  TSproytMiddel& m = Rec().Middel[Row];
  // Nothing from the former product, such as an old dose or handling delay, may remain under the
  // new name.
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  m.Navn.set(product->Navn.get());
  m.MiddelFp = Fp;
  m.Pris = static_cast<float>(product->Pris);
  // Has no box in the line; EFristAllExit reads it from the record.
  m.HandteringsFrist = product->HandteringsFrist;
  m.HenteFrist = product->HenteFrist;
  m.BlandeRekkefolge = product->BlandeRekkefolge;
  EMiddel[Row]->SetStr(m.Navn.get());
  EFrist[Row]->SetInt(m.HenteFrist);
  for (TMyEdit* e : {EMengd[Row], EPr100l[Row], EPr100m[Row], EPrDa[Row], EPrTre[Row]}) e->clear();
  double amount = 0;
  // The first registered dose counts, in the order per daa, per 100 m, per 100 litres. With 24 per
  // daa and 10 daa the amount is 240, whatever the other two doses say.
  if (product->PrDaa > 0) {
    amount = product->PrDaa * EAreal->GetFloat();
  } else if (product->Pr100m > 0) {
    amount = product->Pr100m / 100.0 * ERowLen->GetFloat();
  } else if (product->Pr100l > 0) {
    amount = ETotLiter->GetFloat() / 100 * product->Pr100l;
  }
  SproytSetNumber(EMengd[Row], amount);
  PerUnitFromAmount(Row);
  // The register's dose itself stands in its box, whatever the base.
  if (product->PrDaa > 0)
    SproytSetNumber(EPrDa[Row], product->PrDaa);
  else if (product->Pr100m > 0)
    SproytSetNumber(EPr100m[Row], product->Pr100m);
  else if (product->Pr100l > 0)
    SproytSetNumber(EPr100l[Row], product->Pr100l);
  SproytSetNumber(EPris[Row], amount / divisor_ * m.Pris);
  EPrisChange();
  // The delays and the plan depend on the finished line, so they come last.
  EFristAllExit();
  BuildTankPlan();
}

// ---------------------------------------------------------------------------
// Fields and main group

void TSproytEdit::BtnGetRowClick() {
  if (ReadOnly()) return;
  // Set by RecordLoaded for a treatment past the day limit.
  const bool showOnly = TagOf(BtnGetRow) == 1;
  if (!showOnly) {
    // Field links are stored under the treatment's number, so a new treatment has to get one
    // before it is saved. numberedFp_ remembers a number given here, so that EditDone can remove
    // the links again on cancel.
    const bool hadNumber = Rec().Header.RecNo > 0;
    if (!EnsureRecNo()) return;
    if (!hadNumber) numberedFp_ = Rec().Header.RecNo;
  }
  std::string linked;
  if (dBSproytLink != nullptr && Rec().Header.RecNo > 0)
    dBSproytLink->GetFieldLinks(Rec().Header.RecNo, linked);
  std::vector<TSproytPickedField> fields;
  bool ok = false;
  if (FieldChooser()) {
    ok = FieldChooser()(this, showOnly, linked, fields);
  } else if (dBFelt != nullptr) {
    TdbSelectForm form(this, dBFelt, 1002, 1013, 1, Rec().MedlemFp, 0, DDato->GetDayNumber(),
                       "|" + TrimText(FKHovedGruppe->Text()) + "|", true, false);
    form.setObjectName("SproytFeltSelect");
    // The form is a local variable, so it must not delete itself when closed.
    form.SetFreeOnClose(false);
    form.move(x() + 60, y() + 60);
    // Selects the fields already linked, so the user starts from the present choice. Numbers that
    // cannot be read or are not in the list are passed over.
    std::string rest = linked;
    while (!StrIsBlank(rest)) {
      std::int32_t fp = 0;
      if (ParseIntText(TakeField(rest, U','), fp) && fp > 0) {
        std::int32_t line = -1;
        if (form.View->FindFp(fp, line)) form.View->SelectLine(line);
      }
    }
    if (showOnly) {
      form.BtnSelect->setVisible(false);
      form.BtnSelectAll->setVisible(false);
      form.BtnRemove->SetUserLevel(99);
      form.View->setEnabled(false);
    }
    if (form.ShowModal() == mrOk && !showOnly) {
      for (std::int32_t i = 0; i < form.View->LineCount(); ++i) {
        if (!form.View->IsSelected(i)) continue;
        TSproytPickedField f;
        f.Fp = form.View->LineFp(i);
        f.Trees = form.View->CellInt(i, 6);
        f.RowLength = form.View->CellFloat(i, 7);
        f.Area = form.View->CellFloat(i, 8);
        f.StripeFactor = form.View->CellFloat(i, 9);
        fields.push_back(f);
      }
      ok = true;
    }
  }
  // An accepted but empty choice goes on as well: it replaces the links with an empty list and
  // sets the sums to zero.
  if (!ok || showOnly) return;
  ApplyPickedFields(fields);
}

void TSproytEdit::ApplyPickedFields(const std::vector<TSproytPickedField>& Fields) {
  double area = 0, stripe = 0, length = 0;
  std::int32_t trees = 0;
  std::string text;
  for (const TSproytPickedField& f : Fields) {
    trees += f.Trees;
    length += f.RowLength;
    area += f.Area;
    stripe += f.StripeFactor * f.RowLength / divisor_;
    text += std::to_string(f.Fp) + ",";
  }
  // The links take effect now, before the treatment is saved. linksWritten_ tells EditDone that
  // there is something to undo.
  if (dBSproytLink != nullptr && Rec().Header.RecNo > 0) {
    dBSproytLink->SetFieldLinks(Rec().Header.RecNo, TodayDayNumber(), text);
    linksWritten_ = true;
    if (IsNew) numberedFp_ = Rec().Header.RecNo;
  }
  TakeFieldSums(area, area - stripe, stripe, length, trees);
}

// Common end of both ways to fetch fields. The record is filled first, because ApplyGroupWater and
// ComputeFluid read area, length and trees from it. The tree box is filled in ApplyGroupWater.
void TSproytEdit::TakeFieldSums(double Area, double OutsideStripe, double Stripe, double Length,
                                std::int32_t Trees) {
  TSproytRecord& r = Rec();
  r.Areal = static_cast<float>(Area);
  r.ArealUtenforStripe = static_cast<float>(OutsideStripe);
  r.StripeAreal = static_cast<float>(Stripe);
  r.RadLengde = static_cast<float>(Length);
  r.AntTre = Trees;
  SproytSetNumber(ERowLen, Length);
  SproytSetNumber(EAreal, Area);
  ApplyGroupWater();
}

// Sets the water from the main group's litres per daa and then reworks the lines for the new area.
// With 10 daa and 40 litres per daa the total is 400 litres.
void TSproytEdit::ApplyGroupWater() {
  TSproytRecord& r = Rec();
  double perDaa = 0;
  const std::string group = TrimText(FKHovedGruppe->Text());
  if (dBFK != nullptr && !group.empty()) {
    auto fk = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("F1", group, fk.get())) perDaa = HovedGruppeLiterPrDa(*fk);
  }
  // Used when the group is blank, unknown or has no usable figure.
  if (perDaa < 1) perDaa = 40;
  ELiterPrDaa->SetInt(static_cast<std::int32_t>(perDaa));
  const double total = r.Areal * perDaa;
  ETotLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(total)));
  EAntTre->SetInt(r.AntTre);
  SproytSetNumber(ELiterPrTre, SproytDiv(total, r.AntTre));
  for (int i = 0; i < SproytMiddelRader; ++i) {
    if (StrIsBlank(EMiddel[i]->GetStr())) continue;
    // The dose per daa is held and the amount follows the area: 24 per daa on 10 daa gives 240.
    SproytSetNumber(EMengd[i], EPrDa[i]->GetFloat() * r.Areal);
  }
  ComputeFluid();
  // Comes after ComputeFluid, because the dose per 100 litres uses the total litres.
  for (int i = 0; i < SproytMiddelRader; ++i) PerUnitFromAmount(i);
  EPrisChange();
  BuildTankPlan();
}

void TSproytEdit::FKHovedGruppeFKChanged() {
  // The call below writes links to the table, so loading a record and forms that may not be
  // changed are kept out.
  if (filling_ || ReadOnly() || dayLocked_ || dBSproytLink == nullptr) return;
  const bool hadNumber = Rec().Header.RecNo > 0;
  if (!EnsureRecNo()) return;
  if (!hadNumber) numberedFp_ = Rec().Header.RecNo;
  TSproytRecord& r = Rec();
  double area = 0, stripe = 0, length = 0;
  std::int32_t trees = 0;
  // Links the grower's fields of this group to the treatment and returns their sums in the last
  // four arguments.
  dBSproytLink->LinkGroupFields(r.MedlemFp, r.Header.RecNo, DDato->GetDayNumber(),
                                TrimText(FKHovedGruppe->Text()), area, stripe, length, trees);
  linksWritten_ = true;
  if (IsNew) numberedFp_ = Rec().Header.RecNo;
  // The main group's fields: no stripe is taken off the area outside it.
  TakeFieldSums(area, area, stripe, length, trees);
}

void TSproytEdit::EHenteFristChange() {
  if (filling_) return;
  ShowPickingDay();
  // Beyond this point just a date typed by the user counts. A changed delay, or a date set by the
  // program, moves the picking day and nothing more.
  if (!DDato->isVisible() || !DDato->hasFocus()) return;
  const std::int32_t day = DDato->GetDayNumber();
  const std::int16_t year = SproytYearOf(day);
  // Nothing happens for a date without a year, a move within the same year, or a treatment without
  // a number, which can have no links.
  if (year == 0 || year == loadedYear_ || Rec().Header.RecNo <= 0) return;
  if (dBSproytLink == nullptr || !dBSproytLink->RemoveLinksForYearChange(Rec().Header.RecNo)) return;
  linksWritten_ = true;
  if (IsNew) numberedFp_ = Rec().Header.RecNo;
  loadedYear_ = year;
  TSproytRecord& r = Rec();
  // The sums belonged to the removed links, so they go from the record and the boxes together.
  // loadedYear_ has already been moved on, so further typing within the new year does not repeat
  // this.
  r.RadLengde = r.Areal = r.ArealUtenforStripe = r.StripeAreal = 0;
  r.AntTre = 0;
  for (TMyEdit* e : {ERowLen, EAreal, EAntTre, ELiterPr100m, ELiterPrDaa, ELiterPrTre,
                     ELiterPr100m2, ELiterPrDaa2, ELiterPrTre2})
    e->clear();
}

// ---------------------------------------------------------------------------
// Saving and cancelling

void TSproytEdit::OKBtnClick(QObject* Sender) {
  // A plant protection treatment with at least one registered product needs a picking delay. If it
  // is missing, the form stays open with the focus in that box; the other types are saved without
  // this check.
  int products = 0;
  for (int i = 0; i < SproytMiddelRader; ++i)
    if (Rec().Middel[i].MiddelFp > 0) ++products;
  if (products > 0 && TypeIndex() == SproytType::Plantevern && EHenteFrist->GetInt() <= 0) {
    UiBridge().MessageDlg(LanText(kSproytPickingMissing), TMsgDlgType::Warning, mbOK);
    EHenteFrist->setFocus();
    return;
  }
  TBuiltEdit::OKBtnClick(Sender);
}

// After a save there is nothing to do. After a cancel this takes back links that were written
// while the form was open.
void TSproytEdit::EditDone(int Cancelled) {
  if (!Cancelled || !linksWritten_ || dBSproytLink == nullptr) return;
  // Cleared at once, so a second call does not repeat the restore.
  linksWritten_ = false;
  const std::int32_t newFp = numberedFp_;
  if (newFp > 0 || IsNew) {
    // A new treatment, numbered only for these requests: the base dropped
    // it; its links go with it.
    if (newFp > 0) dBSproytLink->SetFieldLinks(newFp, TodayDayNumber(), "");
    numberedFp_ = 0;
    return;
  }
  // Restoring needs a complete snapshot with known links. Without one, the present links are left
  // alone, so that they are not replaced by an incomplete list.
  if (loaded_.Record.size() != sizeof(TSproytRecord) || !loaded_.LinksKnown || Table() == nullptr)
    return;
  TSproytRecord loaded;
  std::memcpy(&loaded, loaded_.Record.data(), sizeof loaded);
  if (loaded.Header.RecNo <= 0) return;
  // The treatment and its links as they were, written under its lock.
  auto current = std::make_unique<TSproytRecord>();
  // If the treatment cannot be read and locked, neither the links nor the record are touched.
  if (!Table()->ReadAndCheckLock(loaded.Header.RecNo, current.get())) return;
  dBSproytLink->SetFieldLinks(loaded.Header.RecNo, loaded.Dato, loaded_.Links);
  TSproytRecord back = loaded;
  // The old contents go back under the header just read, since the one in the snapshot dates from
  // before this lock.
  back.Header = current->Header;
  // The lock is released explicitly when the write fails, so the treatment does not stay locked.
  if (!Table()->WriteRecord(&back)) Table()->UnlockRecord(current.get());
}

// ---------------------------------------------------------------------------
// Registration

void RegisterSproytEditScreens() { SetEditFormMaker<TSproytEdit>(TdBSproyt::EditFormMaker()); }

void RegisterSproytEditFormsForLayout() {
  RegisterForm(
      "TSproytEdit",
      [](QWidget* Owner) -> QWidget* {
        // The record and the table are static because the form is given pointers to them and lives
        // on after this function returns. The record leaves its divisor at 0, which RecordToForm
        // turns into 1000.
        static TSproytRecord record{};
        record.Header.Flags = 1;
        record.MedlemsNr = 12;
        record.MedlemNavn.set("Ola Nordmann");
        record.Dato = TodayDayNumber();
        record.JobType = 1;
        record.Middel[0].Navn.set("Candit");
        record.Middel[0].MiddelFp = 1;
        record.Middel[0].Mengde = 240;
        record.LiterVann = 800;
        record.KonsFaktor = 1;
        record.BlandetIVann = 1;
        static TdBSproyt table;
        auto* form = new TSproytEdit(Owner, nullptr, &table, 0, &record, "Sprøyting");
        form->FormCreated();
        return form;
      },
      "One treatment of the spraying journal");
}

#include "moc_SproytEdit.cpp"
