#include "fields/spray/SproytEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>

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

constexpr int kSproytLockTag = 1013;
constexpr int kSproytEffectTag = 1014;

const char* const kSproytDayLimitCaption =
    "¦Du kan ikke endre sprøyting etter ¦You can not change treatment¦Du kan ikkje endra sprøyting "
    "etter¦¦ 14 ¦dager¦days¦dagar¦¦";
const char* const kSproytNoType =
    "¦Behandlingstype er ikke valgt¦Treatment not selected¦Benhandling ikkje valgt¦¦";
const char* const kSproytNoMix = "¦Kan ikke blandes med¦Can not be mixed with¦¦";
const char* const kSproytPickingMissing = "¦Hentefrist mangler¦Banned days missing¦Hentefrist manglar";

// Halves to the even number, as the form rounds litres.
double SproytRoundEven(double Value) { return std::nearbyint(Value); }

double SproytDiv(double A, double B) { return B > 0 ? A / B : 0; }

std::int16_t SproytYearOf(std::int32_t Day) {
  if (Day <= 0) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  return static_cast<std::int16_t>(y);
}

void SproytSetNumber(TMyEdit* E, double Value) { E->SetFloat(RoundViaText(3, Value)); }

QGroupBox* SproytGroup(QWidget* Parent, const char* Name, const std::string& Caption) {
  auto* g = new QGroupBox(Parent);
  g->setObjectName(Name);
  g->setTitle(QString::fromStdString(LanText(Caption)));
  return g;
}

TMyLabel* SproytLabel(QWidget* Parent, const std::string& Caption) {
  auto* l = new TMyLabel(Parent);
  l->setText(QString::fromStdString(LanText(Caption)));
  return l;
}

// Controls into a grid row, one a column from column 0.
void SproytControlsInRow(QGridLayout* Grid, int Row, std::initializer_list<QWidget*> Controls) {
  int column = 0;
  for (QWidget* c : Controls) Grid->addWidget(c, Row, column++);
}

// A caption in column 0 and its control in column 1 of a grid row.
void SproytCaptionRow(QGridLayout* Grid, int Row, QWidget* Parent, const std::string& Caption,
                      QWidget* Control) {
  Grid->addWidget(SproytLabel(Parent, Caption), Row, 0);
  Grid->addWidget(Control, Row, 1);
}

}  // namespace

TSproytProductChooser& TSproytEdit::ProductChooser() {
  static TSproytProductChooser chooser;
  return chooser;
}

TSproytFieldChooser& TSproytEdit::FieldChooser() {
  static TSproytFieldChooser chooser;
  return chooser;
}

TSproytEdit::TSproytEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("SproytEdit");
  divisor_ = 1000;
  filling_ = true;
  BuildControls();
  ConnectHandlers();
  filling_ = false;
}

TSproytEdit::~TSproytEdit() = default;

TSproytRecord& TSproytEdit::Rec() { return *static_cast<TSproytRecord*>(EditRecord()); }

// ---------------------------------------------------------------------------
// Building

void TSproytEdit::BuildControls() {
  auto* panel = new QWidget(this);
  panel->setObjectName("PanelSproyt");
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(6, 6, 6, 0);
  grid->setSpacing(4);

  auto edit = [](QWidget* p, const char* name, int w, FDataTypeItems t, int tag = 0) {
    TMyEdit* e = NamedEdit(p, name, w, t);
    if (tag) e->SetTag(tag);
    return e;
  };
  auto check = [](QWidget* p, const char* name, const char* b, const char* e, const char* n,
                  int tag = kSproytLockTag) {
    TMyCheck* c = NamedCheck(p, name, b, e, n);
    c->SetTag(tag);
    return c;
  };

  // ---- date and description ----
  GDato = SproytGroup(panel, "GDato", "¦Dato og beskrivelse¦Date and description¦Dato og beskriving¦¦");
  {
    auto* f = new QGridLayout(GDato);
    LMedlem = new QLabel(GDato);
    LMedlem->setObjectName("LMedlem");
    f->addWidget(LMedlem, 0, 0, 1, 2);
    DDato = NamedDate(GDato, "DDato", 90);
    DDato->SetTag(kSproytLockTag);
    ESproytAv = edit(GDato, "ESproytAv", 160, eString, kSproytLockTag);
    FKHovedGruppe = new TFKLookup(GDato);
    FKHovedGruppe->setObjectName("FKHovedGruppe");
    FKHovedGruppe->SetFKCode("F1");
    FKHovedGruppe->SetTag(kSproytLockTag);
    EBeskrivelse = edit(GDato, "EBeskrivelse", 220, eString);
    ComboType = new QComboBox(GDato);
    ComboType->setObjectName("ComboType");
    SetTagOf(ComboType, kSproytLockTag);
    ESkadegjerar = edit(GDato, "ESkadegjerar", 220, eString, kSproytLockTag);
    ComboGrunn = new QComboBox(GDato);
    ComboGrunn->setObjectName("ComboGrunn");
    ComboGrunn->setEditable(true);
    SetTagOf(ComboGrunn, kSproytLockTag);
    CJudgeOther = check(GDato, "CJudgeOther", "Andre alternativ enn sprøyting er vurdert",
                        "Other alternatives than spraying considered",
                        "Andre alternativ enn sprøyting er vurdert");
    CKravMotVann = check(GDato, "CKravMotVann", "Krav til tiltak mot bekk/vatn  er følgd",
                         "Requirements for streams and water followed",
                         "Krav til tiltak mot bekk/vatn  er følgd");
    int r = 1;
    auto row = [&](const char* caption, QWidget* w) {
      f->addWidget(SproytLabel(GDato, caption), r, 0);
      f->addWidget(w, r++, 1);
    };
    row("¦Dato¦Date¦Dato¦¦", DDato);
    row("¦Sprøytet av¦Treated by¦Sprøyta av¦¦", ESproytAv);
    row("¦Frukt gruppe¦Main group¦Frukt gruppe¦¦", FKHovedGruppe);
    row("¦Beskrivelse¦Description¦Beskriving¦¦", EBeskrivelse);
    row("¦Behandling¦Treatment¦Behandling¦¦", ComboType);
    row("¦Skadegjører¦Pest¦Skadegjerar¦¦", ESkadegjerar);
    row("¦Begrunnelse¦Reason¦Grunn¦¦", ComboGrunn);
    f->addWidget(CJudgeOther, r++, 0, 1, 2);
    f->addWidget(CKravMotVann, r++, 0, 1, 2);
  }

  // ---- picking ----
  auto* gHente = SproytGroup(panel, "GHenteFrist", "¦Hentefrist¦When allowed to pick¦Hentefrist¦¦");
  {
    auto* f = new QGridLayout(gHente);
    EHandteringsFrist = edit(gHente, "EHandteringsFrist", 50, eInt, kSproytLockTag);
    EHenteFrist = edit(gHente, "EHenteFrist", 50, eInt, kSproytLockTag);
    DHenteDato = NamedDate(gHente, "DHenteDato", 90);
    SproytCaptionRow(f, 0, gHente, "¦Handteringsfrist¦Handling days¦Handteringsfrist¦¦", EHandteringsFrist);
    SproytCaptionRow(f, 1, gHente, "¦Hentefrist¦Banned days¦Hentefrist¦¦", EHenteFrist);
    SproytCaptionRow(f, 2, gHente, "¦Kan hentes¦Can be picked¦Kan hentast¦¦", DHenteDato);
  }

  // ---- protection, weather, type, equipment ----
  auto* gVern = SproytGroup(panel, "GVern", "¦Verneutstyr¦Protective equipement¦Verneutstyr¦¦");
  {
    auto* f = new QGridLayout(gVern);
    CTettTraktor = check(gVern, "CTettTraktor", "Tett traktor", "Closed tractor", "Tett traktor");
    CHanskar = check(gVern, "CHanskar", "Hansker", "Gloves", "Hanskar");
    CBoots = check(gVern, "CBoots", "Støvler", "Boots", "Støvlar");
    CMaske = check(gVern, "CMaske", "Maske", "Mask", "Maske");
    CVerneKle = check(gVern, "CVerneKle", "Verneklær", "Protective clothes", "Verneklede");
    CBriller = check(gVern, "CBriller", "Briller", "Goggles", "Briller");
    SproytChecksTwoToARow(f, {CTettTraktor, CHanskar, CBoots, CMaske, CVerneKle, CBriller});
  }
  auto* gVer = SproytGroup(panel, "GVer", "¦Værforhold¦Weather¦Vêrtilhøve¦¦");
  {
    auto* f = new QGridLayout(gVer);
    CVindRetning = new QComboBox(gVer);
    CVindRetning->setObjectName("CVindRetning");
    SetTagOf(CVindRetning, kSproytLockTag);
    EVindStyrke = edit(gVer, "EVindStyrke", 50, eInt, kSproytLockTag);
    ETemp = edit(gVer, "ETemp", 50, eInt, kSproytLockTag);
    CSol = check(gVer, "CSol", "Sol", "Sun", "Sol");
    CSkya = check(gVer, "CSkya", "Skyet", "Cloudy", "Skya");
    CRegn = check(gVer, "CRegn", "Regn", "Rain", "Regn");
    SproytCaptionRow(f, 0, gVer, "¦Vindretning¦Wind direction¦Vindretning¦¦", CVindRetning);
    SproytCaptionRow(f, 1, gVer, "¦Vind m/s¦Wind m/s¦Vind m/s¦¦", EVindStyrke);
    SproytCaptionRow(f, 2, gVer, "¦Temperatur¦Temperature¦Temperatur¦¦", ETemp);
    auto* h = new QHBoxLayout;
    h->addWidget(CSol);
    h->addWidget(CSkya);
    h->addWidget(CRegn);
    f->addLayout(h, 3, 0, 1, 2);
  }
  auto* gTyp = SproytGroup(panel, "GSproyteType", "¦Sprøyte type¦Spraying type¦Sprøyte type¦¦");
  {
    auto* f = new QVBoxLayout(gTyp);
    CForebygg = check(gTyp, "CForebygg", "Forebyggende", "Preventive", "Førebyggjande");
    CKurativ = check(gTyp, "CKurativ", "Kurativ", "Curative", "Kurativ");
    f->addWidget(CForebygg);
    f->addWidget(CKurativ);
  }
  auto* gUtst = SproytGroup(panel, "GUtstyr", "¦Sprøyteutstyr¦Spraying equipment¦Sprøyteutstyr¦¦");
  {
    auto* f = new QGridLayout(gUtst);
    CRifle = check(gUtst, "CRifle", "Rifle", "Rifle", "Rifle");
    CTokesproyt = check(gUtst, "CTokesproyt", "Tåkesprøyte", "Fog sprayer", "Tåkesprøyte");
    CManuell = check(gUtst, "CManuell", "Manuell", "Manual", "Manuell");
    CSpreder = check(gUtst, "CSpreder", "Spreder", "Spreader", "Spreiar");
    CSproyteBom = check(gUtst, "CSproyteBom", "Sprøytebom", "Boom sprayer", "Sprøytebom");
    SproytChecksTwoToARow(f, {CRifle, CTokesproyt, CManuell, CSpreder, CSproyteBom});
  }

  // ---- fields ----
  auto* gFelt = SproytGroup(panel, "GFelt", "¦Felt¦Fields¦Felt¦¦");
  {
    auto* f = new QGridLayout(gFelt);
    ERowLen = edit(gFelt, "ERowLen", 70, eReal, kSproytLockTag);
    EAreal = edit(gFelt, "EAreal", 70, eReal, kSproytLockTag);
    EAntTre = edit(gFelt, "EAntTre", 70, eInt, kSproytLockTag);
    SproytCaptionRow(f, 0, gFelt, "¦Radlengde m¦Row length m¦Radlengd m¦¦", ERowLen);
    SproytCaptionRow(f, 1, gFelt, "¦Areal daa¦Area daa¦Areal daa¦¦", EAreal);
    SproytCaptionRow(f, 2, gFelt, "¦Antall tre¦Trees¦Tal tre¦¦", EAntTre);
    PanelHentFelt = new QWidget(gFelt);
    PanelHentFelt->setObjectName("PanelHentFelt");
    auto* ph = new QHBoxLayout(PanelHentFelt);
    ph->setContentsMargins(0, 0, 0, 0);
    BtnGetRow = NamedButton(PanelHentFelt, "BtnGetRow", "Hent fra dine felt", "Get from your fields",
                            "Hent frå dine felt");
    ph->addWidget(BtnGetRow);
    f->addWidget(PanelHentFelt, 3, 0, 1, 2);
  }

  // ---- water and concentration ----
  auto* gVann = SproytGroup(panel, "GVann", "¦Vannmengde og konsentrasjon¦Water and concentration¦Vassmengd og konsentrasjon¦¦");
  {
    auto* f = new QGridLayout(gVann);
    EKonsFact = edit(gVann, "EKonsFact", 60, eReal, kSproytLockTag);
    ETotLiter = edit(gVann, "ETotLiter", 60, eInt, kSproytLockTag);
    EKonsLiter = edit(gVann, "EKonsLiter", 60, eInt, kSproytLockTag);
    CBlandesMedVann = check(gVann, "CBlandesMedVann", "Blandes i vann (sprøyting)",
                            "Mixed in water (spraying)", "Blandast i vatn (sprøyting)");
    SproytCaptionRow(f, 0, gVann, "¦Konsentrasjon¦Concentration¦Konsentrasjon¦¦", EKonsFact);
    SproytCaptionRow(f, 1, gVann, "¦Liter ved kons 1¦Litres at cons 1¦Liter ved kons 1¦¦", ETotLiter);
    SproytCaptionRow(f, 2, gVann, "¦Liter ved kons¦Litres at cons¦Liter ved kons¦¦", EKonsLiter);
    f->addWidget(CBlandesMedVann, 3, 0, 1, 2);
  }

  // ---- products ----
  GMiddel = SproytGroup(panel, "GMiddel", "");
  GMengd = SproytGroup(panel, "GMengd", "");
  {
    auto* fm = new QGridLayout(GMiddel);
    auto* fd = new QGridLayout(GMengd);
    fm->addWidget(SproytLabel(GMiddel, "¦Navn¦Name¦Namn¦¦"), 0, 0);
    fm->addWidget(SproytLabel(GMiddel, "¦Mengd¦Amount¦Mengd¦¦"), 0, 1);
    fm->addWidget(SproytLabel(GMiddel, "¦Frist¦Days¦Frist¦¦"), 0, 2);
    fm->addWidget(SproytLabel(GMiddel, "¦Kostnad¦Cost¦Kostnad¦¦"), 0, 3);
    fd->addWidget(SproytLabel(GMengd, "¦Pr 100 l¦Per 100 l¦Pr 100 l¦¦"), 0, 0);
    fd->addWidget(SproytLabel(GMengd, "¦Pr 100 m¦Per 100 m¦Pr 100 m¦¦"), 0, 1);
    fd->addWidget(SproytLabel(GMengd, "¦Pr daa¦Per daa¦Pr daa¦¦"), 0, 2);
    fd->addWidget(SproytLabel(GMengd, "¦Pr tre¦Per tree¦Pr tre¦¦"), 0, 3);
    for (int r = 0; r < SproytMiddelRader; ++r) {
      const std::string n = std::to_string(r);
      auto rowEdit = [&](QWidget* p, const std::string& base, int w, FDataTypeItems t) {
        TMyEdit* e = NamedEdit(p, base + n, w, t);
        e->SetTag(r);
        return e;
      };
      EMiddel[r] = rowEdit(GMiddel, "EMiddel", 150, eString);
      EMiddel[r]->setReadOnly(true);
      EMiddel[r]->installEventFilter(this);
      EMengd[r] = rowEdit(GMiddel, "EMengd", 70, eReal);
      EFrist[r] = rowEdit(GMiddel, "EFrist", 40, eInt);
      EPris[r] = rowEdit(GMiddel, "EPris", 70, eReal);
      SproytControlsInRow(fm, r + 1, {EMiddel[r], EMengd[r], EFrist[r], EPris[r]});
      EPr100l[r] = rowEdit(GMengd, "EPr100l", 60, eReal);
      EPr100m[r] = rowEdit(GMengd, "EPr100m", 60, eReal);
      EPrDa[r] = rowEdit(GMengd, "EPrDa", 60, eReal);
      EPrTre[r] = rowEdit(GMengd, "EPrTre", 60, eReal);
      SproytControlsInRow(fd, r + 1, {EPr100l[r], EPr100m[r], EPrDa[r], EPrTre[r]});
    }
  }

  // ---- fluid check, tank, speed, cost ----
  auto* gKontroll = SproytGroup(panel, "GKontroll", "¦Væske kontroll¦Fluid check¦Væske kontroll¦¦");
  {
    auto* f = new QGridLayout(gKontroll);
    ELiterPr100m = edit(gKontroll, "ELiterPr100m", 60, eInt);
    ELiterPrDaa = edit(gKontroll, "ELiterPrDaa", 60, eInt);
    ELiterPrTre = edit(gKontroll, "ELiterPrTre", 60, eReal);
    ELiterPr100m2 = edit(gKontroll, "ELiterPr100m2", 60, eInt);
    ELiterPrDaa2 = edit(gKontroll, "ELiterPrDaa2", 60, eInt);
    ELiterPrTre2 = edit(gKontroll, "ELiterPrTre2", 60, eReal);
    LKons = new QLabel(gKontroll);
    LKons->setObjectName("LKons");
    f->addWidget(SproytLabel(gKontroll, "¦Kons=1¦Cons=1¦Kons=1¦¦"), 0, 1);
    f->addWidget(LKons, 0, 2);
    SproytCaptionRow(f, 1, gKontroll, "¦Liter pr 100 m¦Litres per 100 m¦Liter pr 100 m¦¦", ELiterPr100m);
    f->addWidget(ELiterPr100m2, 1, 2);
    SproytCaptionRow(f, 2, gKontroll, "¦Liter pr daa¦Litres per daa¦Liter pr daa¦¦", ELiterPrDaa);
    f->addWidget(ELiterPrDaa2, 2, 2);
    SproytCaptionRow(f, 3, gKontroll, "¦Liter pr tre¦Litres per tree¦Liter pr tre¦¦", ELiterPrTre);
    f->addWidget(ELiterPrTre2, 3, 2);
  }
  auto* gTank = SproytGroup(panel, "GTank", "¦Min sprøytetank¦My spray tank¦Min sprøytetank¦¦");
  {
    auto* f = new QHBoxLayout(gTank);
    ETankVol = edit(gTank, "ETankVol", 60, eInt);
    f->addWidget(ETankVol);
    f->addWidget(SproytLabel(gTank, "¦liter¦litres¦liter¦¦"));
  }
  auto* gFart = SproytGroup(panel, "GFart", "¦Kjørehastighet¦Driving speed¦Køyrefart¦¦");
  {
    auto* f = new QGridLayout(gFart);
    f->addWidget(SproytLabel(gFart, "¦l/min¦l/min¦l/min¦¦"), 0, 1);
    f->addWidget(SproytLabel(gFart, "¦km/t¦km/h¦km/t¦¦"), 0, 2);
    f->addWidget(SproytLabel(gFart, "¦sek/100 m¦sec/100 m¦sek/100 m¦¦"), 0, 3);
    const char* states[3] = {"¦Alle åpne¦All open¦Alle opne¦¦", "¦1 stengt¦1 closed¦1 stengd¦¦",
                             "¦2 stengt¦2 closed¦2 stengde¦¦"};
    for (int k = 0; k < 3; ++k) {
      const std::string n = std::to_string(k);
      ELPrMin[k] = NamedEdit(gFart, "ELPrMin" + n, 60, eReal);
      EKmh[k] = NamedEdit(gFart, "EKmh" + n, 60, eReal);
      ESec[k] = NamedEdit(gFart, "ESec" + n, 60, eReal);
      SproytControlsInRow(f, k + 1, {SproytLabel(gFart, states[k]), ELPrMin[k], EKmh[k], ESec[k]});
    }
  }
  auto* gSum = SproytGroup(panel, "GSum", "¦Sum kostnad¦Sum cost¦Sum kostnad¦¦");
  {
    auto* f = new QHBoxLayout(gSum);
    ESum = edit(gSum, "ESum", 80, eReal);
    f->addWidget(ESum);
  }
  GEffect = SproytGroup(panel, "GEffect", "¦Effekt av behandling¦Effect of treatment¦Effekt av behandling¦¦");
  SetTagOf(GEffect, kSproytEffectTag);
  {
    auto* f = new QHBoxLayout(GEffect);
    REffectGood = NamedRadio(GEffect, "REffectGood", "God", "Good", "God");
    REffectMedium = NamedRadio(GEffect, "REffectMedium", "Middels", "Medium", "Middels");
    REffectBad = NamedRadio(GEffect, "REffectBad", "Dårlig", "Bad", "Dårleg");
    REffectNotRated = NamedRadio(GEffect, "REffectNotRated", "Ikke vurdert", "Not rated", "Ikkje vurdert");
    for (TMyRadio* r : {REffectGood, REffectMedium, REffectBad, REffectNotRated}) {
      r->SetTag(kSproytEffectTag);
      f->addWidget(r);
    }
  }
  auto* gKomm = SproytGroup(panel, "GKommentar", "¦Kommentar¦Comment¦Kommentar¦¦");
  {
    auto* f = new QGridLayout(gKomm);
    EKl1 = edit(gKomm, "EKl1", 40, eInt, kSproytLockTag);
    EKl2 = edit(gKomm, "EKl2", 40, eInt, kSproytLockTag);
    MAnmerk = new QPlainTextEdit(gKomm);
    MAnmerk->setObjectName("MAnmerk");
    MAnmerk->setFixedHeight(50);
    SproytCaptionRow(f, 0, gKomm, "¦Kl start¦Hour started¦Kl start¦¦", EKl1);
    f->addWidget(SproytLabel(gKomm, "¦Kl slutt¦Hour finished¦Kl slutt¦¦"), 0, 2);
    f->addWidget(EKl2, 0, 3);
    f->addWidget(MAnmerk, 1, 0, 1, 4);
  }

  // ---- placing the groups: three columns, the tank plan below ----
  auto* col0 = new QVBoxLayout;
  col0->addWidget(GDato);
  col0->addWidget(gHente);
  col0->addWidget(gKomm);
  col0->addStretch();
  auto* col1 = new QVBoxLayout;
  auto* h1 = new QHBoxLayout;
  h1->addWidget(gFelt);
  h1->addWidget(gVann);
  col1->addLayout(h1);
  auto* h2 = new QHBoxLayout;
  h2->addWidget(GMiddel);
  h2->addWidget(GMengd);
  col1->addLayout(h2);
  col1->addWidget(GEffect);
  col1->addStretch();
  auto* col2 = new QVBoxLayout;
  col2->addWidget(gKontroll);
  col2->addWidget(gTank);
  col2->addWidget(gFart);
  col2->addWidget(gSum);
  col2->addWidget(gVern);
  col2->addWidget(gVer);
  auto* h3 = new QHBoxLayout;
  h3->addWidget(gTyp);
  h3->addWidget(gUtst);
  col2->addLayout(h3);
  col2->addStretch();
  grid->addLayout(col0, 0, 0);
  grid->addLayout(col1, 0, 1);
  grid->addLayout(col2, 0, 2);

  panel->adjustSize();
  const int top = panel->height() + 4;
  const int width = std::max(panel->width(), 900);
  View1 = new TView(this);
  View1->setObjectName("View1");
  gridHeight_ = 110;
  View1->setGeometry(6, top, width - 12, gridHeight_);
  const int bottom = top + gridHeight_ + 6;
  CloseBtn->move(8, bottom);
  OKBtn->move(88, bottom);
  BtnHelp = NamedButton(this, "BtnHelp", "Hjelp", "Help", "Hjelp");
  BtnHelp->setGeometry(width - 90, bottom, 75, 25);
  baseHeight_ = bottom + 33;
  resize(width, baseHeight_);

  // The fixed lists and the boxes nobody types in.
  for (int t = 0; t < SproytType::Count; ++t)
    ComboType->addItem(QString::fromStdString(SprayTypeText(CurrentLan, t)));
  for (int d = 0; d <= 8; ++d)
    CVindRetning->addItem(QString::fromStdString(CompassDirText(d, CurrentLan)));
  ComboGrunn->setToolTip(QString::fromStdString(LanText(
      "¦Velg eller legg inn egen begrunnelse¦Select or enter your own reason¦Velg eller legg inn eigen grunn¦¦")));
  for (int r = 0; r < SproytMiddelRader; ++r) EPris[r]->SetEditable(false);
  for (TMyEdit* e : {ELiterPrTre, ELiterPrDaa2, ELiterPrTre2, ESum}) e->SetEditable(false);
  DHenteDato->SetEditable(false);
  for (int k = 0; k < 3; ++k) {
    EKmh[k]->SetEditable(false);
    ESec[k]->SetEditable(false);
  }
  AnchorAtCurrentSize(this);
}

void TSproytEdit::ConnectHandlers() {
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  connect(DDato, &QLineEdit::textChanged, this, [this] { EHenteFristChange(); });
  connect(EHenteFrist, &QLineEdit::textChanged, this, [this] { EHenteFristChange(); });
  connect(ComboType, QOverload<int>::of(&QComboBox::activated), this, [this] { ComboTypeSelect(); });
  connect(BtnGetRow, &QPushButton::clicked, this, [this] { BtnGetRowClick(); });
  for (TMyEdit* e : {ERowLen, EAreal, EAntTre})
    connect(e, &QLineEdit::textEdited, this, [this] { RowArealChange(); });
  connect(EKonsFact, &QLineEdit::textEdited, this, [this] { EKonsFactChange(); });
  connect(ETotLiter, &QLineEdit::textEdited, this, [this] { ETotLiterChange(); });
  connect(EKonsLiter, &QLineEdit::textEdited, this, [this] { EKonsLiterChange(); });
  connect(ELiterPr100m, &QLineEdit::textEdited, this, [this] { ELiterPr100mChange(); });
  connect(ELiterPrDaa, &QLineEdit::textEdited, this, [this] { ELiterPrDaaChange(); });
  connect(CBlandesMedVann, &QCheckBox::clicked, this, [this] { CBlandesMedVannClick(); });
  for (int r = 0; r < SproytMiddelRader; ++r) {
    connect(EMengd[r], &QLineEdit::textEdited, this, [this, r] { MengdChange(r); });
    for (TMyEdit* e : {EPr100l[r], EPr100m[r], EPrDa[r], EPrTre[r]}) {
      connect(e, &QLineEdit::textEdited, this, [this, r, e] { PerUnitChange(r, e); });
      connect(e, &TMyEdit::Exited, this, [this] { MengdPrAllExit(); });
    }
    connect(EFrist[r], &TMyEdit::Exited, this, [this] { EFristAllExit(); });
    connect(EPris[r], &QLineEdit::textChanged, this, [this] { EPrisChange(); });
  }
  for (int k = 0; k < 3; ++k)
    connect(ELPrMin[k], &QLineEdit::textEdited, this, [this] { ELPrMin0Change(); });
  connect(ETankVol, &QLineEdit::textEdited, this, [this] { ETankVolChange(); });
  connect(BtnHelp, &QPushButton::clicked, this, [this] { BtnHelpClick(); });
}

void TSproytEdit::AfterFormCreate() {
  if (SourceGrid != nullptr) AddPrevNextButtons();
  AddPrintButton();
}

bool TSproytEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (SproytProductBoxEvent(EMiddel, Watched, Event,
                            [this](int Row, const std::string& Typed) { EMiddelClick(Row, Typed); }))
    return true;
  return TdBEdit::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------
// Loading and the day limit

bool TSproytEdit::DayLimitApplies(std::int32_t Day) const {
  return CurrentUser.Level < 11 && Day > 0 && TodayDayNumber() - Day > 14;
}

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
  if (TodayDayNumber() - r->Dato >= 90) SetReadOnly(true);
  SetFormCaption(LanText(kSproytDayLimitCaption));
}

void TSproytEdit::UpdateEditState() {
  TdBEdit::UpdateEditState();
  if (!dayLocked_ || ReadOnly()) return;
  // Days 15 to 89: the note, the effect, the tank and the driving speeds
  // stay open, and the record can still be saved.
  OKBtn->setDefault(false);
  OKBtn->setAutoDefault(false);
  SetEditableByTag(nullptr, kSproytLockTag, false, true);
  GMiddel->setEnabled(false);
  GMengd->setEnabled(false);
}

void TSproytEdit::RecordToForm(const void* Record) {
  filling_ = true;
  TSproytRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.MengdeDivisor <= 0) r.MengdeDivisor = 1000;
  if (r.KonsFaktor <= 0) r.KonsFaktor = 1;
  std::memcpy(EditRecord(), &r, sizeof r);
  loadedYear_ = SproytYearOf(r.Dato);
  LMedlem->setText(QString::fromStdString(std::to_string(r.MedlemsNr) + " " + r.MedlemNavn.get()));

  ComboType->setCurrentIndex(r.JobType >= 0 && r.JobType < SproytType::Count ? r.JobType : 0);
  SproytHeadToForm(*this, r);
  CVindRetning->setCurrentIndex(r.VindRetning >= 0 && r.VindRetning <= 8 ? r.VindRetning : 0);
  EVindStyrke->SetInt(r.VindStyrke);
  ETemp->SetInt(r.Temperatur);
  SproytChecksToForm(*this, r);
  SproytSetNumber(ERowLen, r.RadLengde);
  SproytSetNumber(EAreal, r.Areal);
  EAntTre->SetInt(r.AntTre);
  SproytSetNumber(EKonsFact, r.KonsFaktor);
  ETotLiter->SetInt(r.LiterVann);
  EKonsLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(r.LiterVann / r.KonsFaktor)));
  CBlandesMedVann->SetInt(r.BlandetIVann);
  ELiterPr100m->SetInt(r.LiterPr100m);
  ELiterPrDaa->SetInt(r.LiterPrDaa);
  const double perTree = SproytDiv(r.LiterVann, r.AntTre);
  SproytSetNumber(ELiterPrTre, perTree);
  SproytSetNumber(ELiterPrTre2, perTree / r.KonsFaktor);
  ELiterPr100m2->SetInt(static_cast<std::int32_t>(SproytRoundEven(r.LiterPr100m / r.KonsFaktor)));
  ELiterPrDaa2->SetInt(static_cast<std::int32_t>(SproytRoundEven(r.LiterPrDaa / r.KonsFaktor)));
  LKons->setText(QString::fromStdString(LanText("¦Kons¦Cons¦¦=") + EKonsFact->GetStr()));

  // Tank volume: the record's, else the logged-in member's sprayer, else 500.
  std::int32_t tank = r.TankVolum;
  if (tank <= 5) {
    tank = 0;
    if (LoginProfile.MemberFp > 0 && dBMedlem != nullptr) {
      std::int32_t vol = 0, bar = 0;
      double a = 0, b = 0, c = 0;
      if (dBMedlem->GetSprayerData(LoginProfile.MemberFp, 1, vol, bar, a, b, c))
        tank = static_cast<std::int32_t>(SproytRoundEven(vol));
    }
    if (tank < 5) tank = 500;
  }
  ETankVol->SetInt(tank);
  const double outputs[3] = {r.Ytelse0, r.Ytelse1, r.Ytelse2};
  const double speeds[3] = {r.Fart0, r.Fart1, r.Fart2};
  const double secs[3] = {r.Sek100m0, r.Sek100m1, r.Sek100m2};
  for (int k = 0; k < 3; ++k) {
    SproytSetNumber(ELPrMin[k], outputs[k]);
    SproytSetNumber(EKmh[k], speeds[k]);
    SproytSetNumber(ESec[k], secs[k]);
  }
  SproytSetNumber(ESum, r.TotalKost);
  SproytEffectToForm(*this, r.Effekt);
  EKl1->SetInt(r.TimeStart);
  EKl2->SetInt(r.TimeSlutt);
  MAnmerk->setPlainText(QString::fromStdString(MemoText(r.Anmerk.get())));

  divisor_ = r.MengdeDivisor;
  for (int i = 0; i < SproytMiddelRader; ++i) ShowRow(i);
  ShowPickingDay();
  if (IsNew) ApplyType(true);
  UpdatePerUnitEditable();
  UpdateWaterLayout();
  BuildTankPlan();
  UpdateUnitCaptions();
  filling_ = false;
  EPrisChange();
}

void TSproytEdit::ShowRow(int Row) {
  const TSproytMiddel& m = Rec().Middel[Row];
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
  SproytSetNumber(EPris[Row], m.Pris * m.Mengde / divisor_);
}

void TSproytEdit::FormToRecord(void* Record) {
  TSproytRecord r;
  std::memcpy(&r, Record, sizeof r);
  SproytJournalToRecord(*this, r);
  r.Hovedgruppe.set(TrimText(FKHovedGruppe->Text()));
  r.JobType = std::max(0, ComboType->currentIndex());
  r.RadLengde = static_cast<float>(ERowLen->GetFloat());
  r.Areal = static_cast<float>(EAreal->GetFloat());
  r.AntTre = EAntTre->GetInt();
  r.KonsFaktor = static_cast<float>(EKonsFact->GetFloat());
  r.LiterVann = ETotLiter->GetInt();
  r.BlandetIVann = CBlandesMedVann->isChecked();
  r.LiterPr100m = ELiterPr100m->GetInt();
  r.LiterPrDaa = ELiterPrDaa->GetInt();
  r.TankVolum = ETankVol->GetInt();
  double* outputs[3] = {&r.Ytelse0, &r.Ytelse1, &r.Ytelse2};
  double* speeds[3] = {&r.Fart0, &r.Fart1, &r.Fart2};
  double* secs[3] = {&r.Sek100m0, &r.Sek100m1, &r.Sek100m2};
  for (int k = 0; k < 3; ++k) {
    double v = ELPrMin[k]->GetFloat();
    std::memcpy(outputs[k], &v, sizeof v);
    v = EKmh[k]->GetFloat();
    std::memcpy(speeds[k], &v, sizeof v);
    v = ESec[k]->GetFloat();
    std::memcpy(secs[k], &v, sizeof v);
  }
  r.TotalKost = ESum->GetFloat();
  r.Effekt = SproytEffectOfForm(*this);
  r.TimeStart = EKl1->GetInt();
  r.TimeSlutt = EKl2->GetInt();
  r.Anmerk.set(StoredLines(MAnmerk->toPlainText().toStdString()));
  r.MengdeDivisor = divisor_;
  for (int i = 0; i < SproytMiddelRader; ++i) {
    TSproytMiddel& m = r.Middel[i];
    m.Navn.set(EMiddel[i]->GetStr());
    m.Mengde = static_cast<float>(EMengd[i]->GetFloat());
    m.Pr100Liter = static_cast<float>(EPr100l[i]->GetFloat());
    m.Pr100m = static_cast<float>(EPr100m[i]->GetFloat());
    m.PrDaa = static_cast<float>(EPrDa[i]->GetFloat());
    m.PrTre = static_cast<float>(EPrTre[i]->GetFloat());
    m.HenteFrist = EFrist[i]->GetInt();
  }
  std::memcpy(Record, &r, sizeof r);
}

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
  TdBEdit::FormShow();
  if (ReadOnly()) return;
  MarkRequired();
  if (IsNew && !StrIsBlank(FKHovedGruppe->Text()) && !dayLocked_) FKHovedGruppeFKChanged();
}

// ---------------------------------------------------------------------------
// Treatment type

std::int32_t TSproytEdit::TypeIndex() const { return std::max(0, ComboType->currentIndex()); }

void TSproytEdit::ComboTypeSelect() { ApplyType(false); }

void TSproytEdit::ApplyType(bool FromLoad) {
  (void)FromLoad;
  TSproytRecord& r = Rec();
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
  for (int i = 0; i < SproytMiddelRader; ++i) PerUnitFromAmount(i);
  UpdatePerUnitEditable();
  UpdateUnitCaptions();
  UpdateReasonList();
}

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

void TSproytEdit::UpdateUnitCaptions() {
  const std::int32_t t = TypeIndex();
  if (divisor_ == 1) {
    GMengd->setTitle(QString::fromStdString(
        LanText("¦Mengd Middel (kg)¦Volume ingredience (kg)¦Mengd Middel (kg)¦¦")));
    GMiddel->setTitle(QString::fromStdString(LanText("¦Middel (kg)¦Ingredience (kg)¦Middel (kg)¦¦")));
  } else {
    GMengd->setTitle(QString::fromStdString(LanText(
        "¦Mengd Middel (gram eller ml)¦Volume ingredience (gr or ml)¦Mengd Middel (gram eller ml)¦¦")));
    GMiddel->setTitle(QString::fromStdString(
        LanText("¦Middel (gram eller ml)¦Ingredience (gr or ml)¦Middel (gram eller ml)¦¦")));
  }
  if (t == 9 || t == 10 || t == 12)
    GMiddel->setTitle(QString::fromStdString(LanText("¦Utstyr¦Equipment¦Utstyr¦¦")));
  else if (t == 11)
    GMiddel->setTitle(QString::fromStdString(LanText("¦Kuber¦Hives¦Kuber¦¦")));
}

void TSproytEdit::UpdateReasonList() {
  const std::int32_t t = TypeIndex();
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
  if (select)
    ComboGrunn->setCurrentIndex(0);
  else
    ComboGrunn->setEditText(typed);
  if (pest == 1) {
    if (!dayLocked_) ESkadegjerar->SetEditable(true);
    ESkadegjerar->SetColor(RequiredFieldColor);
  } else if (pest == 2) {
    ESkadegjerar->clear();
    ESkadegjerar->SetEditable(false);
  } else if (pest == 3) {
    ESkadegjerar->SetColor(EditableColor);
  }
}

void TSproytEdit::UpdateWaterLayout() {
  const bool water = CBlandesMedVann->isChecked();
  View1->setVisible(water);
  const int h = water ? baseHeight_ : baseHeight_ - gridHeight_;
  const int bottom = h - 33;
  CloseBtn->move(CloseBtn->x(), bottom);
  OKBtn->move(OKBtn->x(), bottom);
  BtnHelp->move(BtnHelp->x(), bottom);
  for (QWidget* w : findChildren<TMyBitBtn*>())
    if (w->parentWidget() == this && w->y() > View1->y()) w->move(w->x(), bottom);
  const bool adjusting = AdjustingSize();
  SetAdjustingSize(true);
  resize(width(), h);
  SetAdjustingSize(adjusting);
  for (int i = 0; i < SproytMiddelRader; ++i) EPr100l[i]->SetEditable(water && !dayLocked_);
}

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
  double T = ETotLiter->GetFloat();
  double K = EKonsFact->GetFloat();
  if (K < 0.1) K = 0.1;
  double C = 0;
  if (ETotLiter->hasFocus() || EKonsFact->hasFocus()) {
    C = T / K;
    EKonsLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(C)));
  } else {
    C = EKonsLiter->GetFloat();
  }
  if (EKonsLiter->hasFocus() && C > 0) {
    K = T / C;
    SproytSetNumber(EKonsFact, K);
  }
  if (ELiterPr100m->hasFocus()) {
    T = ELiterPr100m->GetFloat() / 100 * ERowLen->GetFloat();
    ETotLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(T)));
  } else if (ELiterPrDaa->hasFocus()) {
    T = EAreal->GetFloat() * ELiterPrDaa->GetFloat();
    ETotLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(T)));
  }
  LKons->setText(QString::fromStdString(LanText("¦Kons¦Cons¦¦=") + EKonsFact->GetStr()));
  if (K < 0.1) K = 0.1;
  if (!EKonsFact->hasFocus() && std::fabs(EKonsFact->GetFloat() - K) > 0.1) SproytSetNumber(EKonsFact, K);
  const double G = T / K;
  if (!EKonsLiter->hasFocus() && std::fabs(EKonsLiter->GetFloat() - G) > 1)
    EKonsLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(G)));
  const TSproytRecord& r = Rec();
  const double L = r.RadLengde, A = r.Areal, N = r.AntTre;
  if (!ELiterPr100m->hasFocus())
    ELiterPr100m->SetInt(static_cast<std::int32_t>(SproytRoundEven(L > 0 ? T / L * 100 : 0)));
  ELiterPr100m2->SetInt(static_cast<std::int32_t>(SproytRoundEven(L > 0 ? G / L * 100 : 0)));
  if (!ELiterPrDaa->hasFocus())
    ELiterPrDaa->SetInt(static_cast<std::int32_t>(SproytRoundEven(SproytDiv(T, A))));
  ELiterPrDaa2->SetInt(static_cast<std::int32_t>(SproytRoundEven(SproytDiv(G, A))));
  SproytSetNumber(ELiterPrTre, SproytDiv(T, N));
  SproytSetNumber(ELiterPrTre2, SproytDiv(G, N));
  ComputeSpeeds();
}

void TSproytEdit::ComputeSpeeds() {
  double K = EKonsFact->GetFloat();
  if (K == 0) K = 1;
  const double per100 = ELiterPr100m->GetFloat();
  for (int k = 0; k < 3; ++k) {
    const double P = ELPrMin[k]->GetFloat();
    if (P <= 0) continue;
    const double S = (per100 / K) / P * 60;
    SproytSetNumber(ESec[k], S);
    SproytSetNumber(EKmh[k], S > 1 ? 100 / S * 3600 / 1000 : 0);
  }
}

void TSproytEdit::PerUnitFromAmount(int Row) {
  const double M = EMengd[Row]->GetFloat();
  const double T = ETotLiter->GetFloat(), L = ERowLen->GetFloat(), A = EAreal->GetFloat(),
               N = EAntTre->GetFloat();
  auto put = [](TMyEdit* e, double v) {
    if (!e->hasFocus()) SproytSetNumber(e, v);
  };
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
  if (day > 0)
    DHenteDato->SetDayNumber(day + EHenteFrist->GetInt());
  else
    DHenteDato->clear();
}

void TSproytEdit::EPrisChange() {
  if (filling_) return;
  double sum = 0;
  for (int i = 0; i < SproytMiddelRader; ++i) sum += EPris[i]->GetFloat();
  SproytSetNumber(ESum, sum);
}

void TSproytEdit::RowArealChange() {
  if (filling_) return;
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
  if (ETotLiter->hasFocus() && T >= 1) {
    for (int i = 0; i < SproytMiddelRader; ++i)
      if (!StrIsBlank(EMiddel[i]->GetStr())) SproytSetNumber(EMengd[i], T * EPr100l[i]->GetFloat() / 100);
    ComputeFluid();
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
  if (IsScreenRegistered("TSproytEditInfo")) OpenScreen("TSproytEditInfo", this, TScreenArgs{});
}

void TSproytEdit::BuildTankPlan() {
  if (!CBlandesMedVann->isChecked()) return;
  View1->ClearAll();
  std::string header = "JF05Tank\r\nJF06Liter\r\nJF13" + EMiddel[0]->GetStr();
  for (int i = 1; i < SproytMiddelRader; ++i) header += "\r\nJF13" + EMiddel[i]->GetStr();
  View1->SetHeader(header);
  const double konsLiter = EKonsLiter->GetFloat();
  double F = SproytRoundEven(konsLiter);
  if (F > 0) {
    double tank = ETankVol->GetFloat();
    if (tank <= 5) tank = 500;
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
  if (TypeIndex() == 0) {
    UiBridge().MessageDlg(LanText(kSproytNoType), TMsgDlgType::Warning, mbOK);
    ComboType->setFocus();
    return;
  }
  std::int32_t fp = 0;
  const std::string search = SearchText.empty() ? EMiddel[Row]->GetStr() : SearchText;
  const int result = ProductChooser() ? ProductChooser()(this, TypeIndex(), search, fp)
                                      : ChooseTreatmentProduct(this, TypeIndex(), search, fp);
  if (result == 7) {
    EmptyRow(Row);
    EFristAllExit();
    BuildTankPlan();
  } else if (result == 1 && fp > 0) {
    ChooseProduct(Row, fp);
  }
}

void TSproytEdit::EmptyRow(int Row) {
  TSproytMiddel& m = Rec().Middel[Row];
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  ShowRow(Row);
  EPrisChange();
}

void TSproytEdit::ChooseProduct(int Row, std::int32_t Fp) {
  if (dBMiddel == nullptr) return;
  auto product = std::make_unique<TMiddelRecord>();
  if (!dBMiddel->GetRecord(Fp, product.get()) || product->Header.RecNo <= 0) return;
  std::string others;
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
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  m.Navn.set(product->Navn.get());
  m.MiddelFp = Fp;
  m.Pris = static_cast<float>(product->Pris);
  m.HandteringsFrist = product->HandteringsFrist;
  m.HenteFrist = product->HenteFrist;
  m.BlandeRekkefolge = product->BlandeRekkefolge;
  EMiddel[Row]->SetStr(m.Navn.get());
  EFrist[Row]->SetInt(m.HenteFrist);
  for (TMyEdit* e : {EMengd[Row], EPr100l[Row], EPr100m[Row], EPrDa[Row], EPrTre[Row]}) e->clear();
  double amount = 0;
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
  EFristAllExit();
  BuildTankPlan();
}

// ---------------------------------------------------------------------------
// Fields and main group

void TSproytEdit::BtnGetRowClick() {
  if (ReadOnly()) return;
  const bool showOnly = TagOf(BtnGetRow) == 1;
  if (!showOnly) {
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
    form.SetFreeOnClose(false);
    form.move(x() + 60, y() + 60);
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
  if (dBSproytLink != nullptr && Rec().Header.RecNo > 0) {
    dBSproytLink->SetFieldLinks(Rec().Header.RecNo, TodayDayNumber(), text);
    linksWritten_ = true;
    if (IsNew) numberedFp_ = Rec().Header.RecNo;
  }
  TakeFieldSums(area, area - stripe, stripe, length, trees);
}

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

void TSproytEdit::ApplyGroupWater() {
  TSproytRecord& r = Rec();
  double perDaa = 0;
  const std::string group = TrimText(FKHovedGruppe->Text());
  if (dBFK != nullptr && !group.empty()) {
    auto fk = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("F1", group, fk.get())) perDaa = HovedGruppeLiterPrDa(*fk);
  }
  if (perDaa < 1) perDaa = 40;
  ELiterPrDaa->SetInt(static_cast<std::int32_t>(perDaa));
  const double total = r.Areal * perDaa;
  ETotLiter->SetInt(static_cast<std::int32_t>(SproytRoundEven(total)));
  EAntTre->SetInt(r.AntTre);
  SproytSetNumber(ELiterPrTre, SproytDiv(total, r.AntTre));
  for (int i = 0; i < SproytMiddelRader; ++i) {
    if (StrIsBlank(EMiddel[i]->GetStr())) continue;
    SproytSetNumber(EMengd[i], EPrDa[i]->GetFloat() * r.Areal);
  }
  ComputeFluid();
  for (int i = 0; i < SproytMiddelRader; ++i) PerUnitFromAmount(i);
  EPrisChange();
  BuildTankPlan();
}

void TSproytEdit::FKHovedGruppeFKChanged() {
  if (filling_ || ReadOnly() || dayLocked_ || dBSproytLink == nullptr) return;
  const bool hadNumber = Rec().Header.RecNo > 0;
  if (!EnsureRecNo()) return;
  if (!hadNumber) numberedFp_ = Rec().Header.RecNo;
  TSproytRecord& r = Rec();
  double area = 0, stripe = 0, length = 0;
  std::int32_t trees = 0;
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
  if (!DDato->isVisible() || !DDato->hasFocus()) return;
  const std::int32_t day = DDato->GetDayNumber();
  const std::int16_t year = SproytYearOf(day);
  if (year == 0 || year == loadedYear_ || Rec().Header.RecNo <= 0) return;
  if (dBSproytLink == nullptr || !dBSproytLink->RemoveLinksForYearChange(Rec().Header.RecNo)) return;
  linksWritten_ = true;
  if (IsNew) numberedFp_ = Rec().Header.RecNo;
  loadedYear_ = year;
  TSproytRecord& r = Rec();
  r.RadLengde = r.Areal = r.ArealUtenforStripe = r.StripeAreal = 0;
  r.AntTre = 0;
  for (TMyEdit* e : {ERowLen, EAreal, EAntTre, ELiterPr100m, ELiterPrDaa, ELiterPrTre,
                     ELiterPr100m2, ELiterPrDaa2, ELiterPrTre2})
    e->clear();
}

// ---------------------------------------------------------------------------
// Saving and cancelling

void TSproytEdit::OKBtnClick(QObject* Sender) {
  int products = 0;
  for (int i = 0; i < SproytMiddelRader; ++i)
    if (Rec().Middel[i].MiddelFp > 0) ++products;
  if (products > 0 && TypeIndex() == SproytType::Plantevern && EHenteFrist->GetInt() <= 0) {
    UiBridge().MessageDlg(LanText(kSproytPickingMissing), TMsgDlgType::Warning, mbOK);
    EHenteFrist->setFocus();
    return;
  }
  TdBEdit::OKBtnClick(Sender);
}

void TSproytEdit::EditDone(int Cancelled) {
  if (!Cancelled || !linksWritten_ || dBSproytLink == nullptr) return;
  linksWritten_ = false;
  const std::int32_t newFp = numberedFp_;
  if (newFp > 0 || IsNew) {
    // A new treatment, numbered only for these requests: the base dropped
    // it; its links go with it.
    if (newFp > 0) dBSproytLink->SetFieldLinks(newFp, TodayDayNumber(), "");
    numberedFp_ = 0;
    return;
  }
  if (loaded_.Record.size() != sizeof(TSproytRecord) || !loaded_.LinksKnown || Table() == nullptr)
    return;
  TSproytRecord loaded;
  std::memcpy(&loaded, loaded_.Record.data(), sizeof loaded);
  if (loaded.Header.RecNo <= 0) return;
  // The treatment and its links as they were, written under its lock.
  auto current = std::make_unique<TSproytRecord>();
  if (!Table()->ReadAndCheckLock(loaded.Header.RecNo, current.get())) return;
  dBSproytLink->SetFieldLinks(loaded.Header.RecNo, loaded.Dato, loaded_.Links);
  TSproytRecord back = loaded;
  back.Header = current->Header;
  if (!Table()->WriteRecord(&back)) Table()->UnlockRecord(current.get());
}

// ---------------------------------------------------------------------------
// Registration

void RegisterSproytEditScreens() { SetEditFormMaker<TSproytEdit>(TdBSproyt::EditFormMaker()); }

void RegisterSproytEditFormsForLayout() {
  RegisterForm(
      "TSproytEdit",
      [](QWidget* Owner) -> QWidget* {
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
