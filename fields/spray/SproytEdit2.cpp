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
#include "codes/records/FKRecord.h"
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
constexpr const char* kSe2MinutesCaption =
    "¦Minutter gjødselvanning pr dag¦Fertilizer irrigation minutes per day"
    "¦Minutter gjødselvatning pr dag¦¦";

// The record's float and int fields copied bytewise (packed record).
template <class T>
T Se2Get(const T& Field) {
  T v;
  std::memcpy(&v, &Field, sizeof v);
  return v;
}
template <class T, class V>
void Se2Set(T& Field, V Value) {
  const T v = static_cast<T>(Value);
  std::memcpy(&Field, &v, sizeof v);
}

TMyEdit* Se2Edit(QWidget* Parent, const char* Name, FDataTypeItems Type, int Decimals = 0,
                 int Tag = 0, int Width = 60) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(Type);
  e->SetDecimals(Decimals);
  e->setFixedWidth(Width);
  if (Tag) e->SetTag(Tag);
  return e;
}

TMyCheck* Se2Check(QWidget* Parent, const char* Name, const std::string& Bm,
                   const std::string& En, const std::string& Nn, int Tag = SproytEdit2Tag::DayLimited) {
  auto* c = new TMyCheck(Bm, En, Nn, Parent);
  c->setObjectName(Name);
  c->SetTag(Tag);
  c->SetLan(CurrentLan);
  return c;
}

TMyLabel* Se2Label(QWidget* Parent, const std::string& Triple, const char* Name = nullptr) {
  auto* l = new TMyLabel(Parent);
  if (Name) l->setObjectName(Name);
  l->setText(QString::fromStdString(LanText(Triple)));
  return l;
}

TMyGroup* Se2Group(QWidget* Parent, const std::string& Triple, const char* Name) {
  auto* g = new TMyGroup(Parent);
  g->setObjectName(Name);
  g->setTitle(QString::fromStdString(LanText(Triple)));
  return g;
}

// A label and a field in the next row of a grid.
void Se2Row(QGridLayout* Grid, QWidget* Parent, const std::string& Caption, QWidget* Field,
            QWidget* After = nullptr) {
  const int row = Grid->rowCount();
  if (!Caption.empty()) Grid->addWidget(Se2Label(Parent, Caption), row, 0);
  Grid->addWidget(Field, row, 1);
  if (After) Grid->addWidget(After, row, 2);
}

std::int32_t Se2Year(std::int32_t Day) {
  if (Day < 100) return 0;
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return y;
}

}  // namespace

// ---------------------------------------------------------------------------

TSproytEdit2::TProductChooser& TSproytEdit2::ProductChooser() {
  static TProductChooser slot(
      "TSproytEdit2::ProductChooser",
      [](QWidget* Owner, std::int32_t Type, const std::string& SearchText, std::int32_t& Fp) {
        return ChooseTreatmentProduct(Owner, Type, SearchText, Fp);
      });
  return slot;
}

TSproytEdit2::TSproytEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                           std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("SproytEdit2");
  divisor_ = 1000;
  waterRate_ = 0;
  BuildControls();
  if (SourceGrid) AddPrevNextButtons();
  AddPrintButton();
  for (std::int32_t t = 0; t < SproytType::Count; ++t)
    ComboType->addItem(QString::fromStdString(SprayTypeText(CurrentLan, t)));
  for (std::int32_t d = 0; d <= 8; ++d)
    CVindRetning->addItem(QString::fromStdString(CompassDirText(d, CurrentLan)));
  ComboGrunn->setToolTip(QString::fromStdString(
      LanText("¦Velg eller legg inn egen begrunnelse¦Select or enter your own reason"
              "¦Velg eller legg inn eigen grunn¦¦")));
  PC_Fert_Speed->setTabText(PC_Fert_Speed->indexOf(TabSheetFertilizer),
                            QString::fromStdString(LanText("¦Gjødselinnhold¦Fertilizer value¦¦")));
  PC_Fert_Speed->setTabText(
      PC_Fert_Speed->indexOf(TabSheetSpeed),
      QString::fromStdString(LanText("¦Kjørehastighet tåkesprøyte¦Driving speed fog sprayer"
                                     "¦Køyrefart tåkesprøyte¦¦")));
  for (TMyEdit* e : {ELiterPr100m, ERowLen, EAreal, EAntTre, ESum, ETankDager, ENGrDagDa, ENGrDaM})
    e->SetEditable(false);
  DHenteDato->SetEditable(false);
  for (int r = 0; r < SproytMiddelRader; ++r) {
    EPris[r]->SetEditable(false);
    EMiddel[r]->setReadOnly(true);
  }
  for (TMyEdit* e : TabSheetFertilizer->findChildren<TMyEdit*>())
    if (e->Tag() == SproytEdit2Tag::Fertiliser) e->SetEditable(false);
  for (int k = 0; k < 3; ++k) ESec[k]->SetEditable(false);
  LGjVatnPrTime->clear();
  AnchorAtCurrentSize(this);
  formHeight_ = height();
  gridHeight_ = View1->height();
}

TSproytEdit2::~TSproytEdit2() {
  if (!Closed()) EditDone(1);
}

void TSproytEdit2::BuildControls() {
  auto* panel = new QWidget(this);
  panel->setObjectName("PanelMain");
  auto* top = new QVBoxLayout(panel);
  top->setContentsMargins(4, 4, 4, 4);
  auto* columns = new QHBoxLayout;
  top->addLayout(columns);
  auto* col1 = new QVBoxLayout;
  auto* colB = new QVBoxLayout;
  auto* col2 = new QVBoxLayout;
  auto* col3 = new QVBoxLayout;
  columns->addLayout(col1);
  columns->addLayout(colB);
  columns->addLayout(col2);
  columns->addLayout(col3);
  const int limited = SproytEdit2Tag::DayLimited;

  // ---- date and description ----
  auto* gDate = Se2Group(panel, "¦Dato og beskrivelse¦Date and description¦Dato og beskriving¦¦", "GDato");
  auto* g = new QGridLayout(gDate);
  DDato = new TMyDate(gDate);
  DDato->setObjectName("DDato");
  DDato->SetTag(limited);
  Se2Row(g, gDate, "¦Dato¦Date¦Dato¦¦", DDato);
  ESproytAv = Se2Edit(gDate, "ESproytAv", eString, 0, limited, 140);
  ESproytAv->setMaxLength(40);
  Se2Row(g, gDate, "¦Behandlet av¦Treated by¦Behandla av¦¦", ESproytAv);
  FKHovedGruppe = new TFKLookup(gDate);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->SetTag(limited);
  Se2Row(g, gDate, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedGruppe);
  EBeskrivelse = Se2Edit(gDate, "EBeskrivelse", eString, 0, 0, 140);
  EBeskrivelse->setMaxLength(40);
  Se2Row(g, gDate, "¦Beskrivelse¦Description¦Beskriving¦¦", EBeskrivelse);
  ComboType = new QComboBox(gDate);
  ComboType->setObjectName("ComboType");
  SetTagOf(ComboType, limited);
  Se2Row(g, gDate, "¦Type¦Type¦Type¦¦", ComboType);
  ESkadegjerar = Se2Edit(gDate, "ESkadegjerar", eString, 0, limited, 140);
  ESkadegjerar->setMaxLength(40);
  Se2Row(g, gDate, "¦Skadegjører¦Cause¦Skadegjerar¦¦", ESkadegjerar);
  ComboGrunn = new QComboBox(gDate);
  ComboGrunn->setObjectName("ComboGrunn");
  ComboGrunn->setEditable(true);
  SetTagOf(ComboGrunn, limited);
  for (QComboBox* c : {static_cast<QComboBox*>(ComboType), ComboGrunn,
                       static_cast<QComboBox*>(FKHovedGruppe)})
    c->setMaximumWidth(170);
  Se2Row(g, gDate, "¦Begrunnelse¦Reason¦Grunngjeving¦¦", ComboGrunn);
  CJudgeOther = Se2Check(gDate, "CJudgeOther", "Andre alternativ enn sprøyting er vurdert",
                         "Alternatives to chemical treatment are considered",
                         "Andre alternativ enn sprøyting er vurdert");
  g->addWidget(CJudgeOther, g->rowCount(), 0, 1, 3);
  CKravMotVann = Se2Check(gDate, "CKravMotVann", "Krav til tiltak mot bekk/vatn  er følgd",
                          "Avoiding rivers / water", "Krav til tiltak mot bekk/vatn  er følgd");
  g->addWidget(CKravMotVann, g->rowCount(), 0, 1, 3);
  LMedlem = Se2Label(gDate, "", "LMedlem");
  g->addWidget(LMedlem, g->rowCount(), 0, 1, 3);
  col1->addWidget(gDate);

  // ---- delays ----
  auto* gDelay = Se2Group(panel, "¦Hentefrist¦When allowed to pick¦Hentefrist¦¦", "GHentefrist");
  g = new QGridLayout(gDelay);
  EHandteringsFrist = Se2Edit(gDelay, "EHandteringsFrist", eInt, 0, limited);
  Se2Row(g, gDelay, "¦Handteringsfrist¦Handling delay¦Handteringsfrist¦¦", EHandteringsFrist);
  EHenteFrist = Se2Edit(gDelay, "EHenteFrist", eInt, 0, limited);
  Se2Row(g, gDelay, "¦Hentefrist¦Picking delay¦Hentefrist¦¦", EHenteFrist);
  DHenteDato = new TMyDate(gDelay);
  DHenteDato->setObjectName("DHenteDato");
  Se2Row(g, gDelay, "¦Kan hentes¦Can be picked¦Kan hentast¦¦", DHenteDato);
  col1->addWidget(gDelay);

  // ---- protection, weather, kind and equipment ----
  auto* gProt = Se2Group(panel, "¦Verneutstyr¦Protective equipement¦Verneutstyr¦¦", "GVern");
  g = new QGridLayout(gProt);
  CTettTraktor = Se2Check(gProt, "CTettTraktor", "Tett traktor", "Closed tractor", "Tett traktor");
  CHanskar = Se2Check(gProt, "CHanskar", "Hansker", "Gloves", "Hanskar");
  CBoots = Se2Check(gProt, "CBoots", "Støvler", "Boots", "Støvlar");
  CMaske = Se2Check(gProt, "CMaske", "Maske", "Mask", "Maske");
  CVerneKle = Se2Check(gProt, "CVerneKle", "Verneklær", "Protective clothing", "Verneklede");
  CBriller = Se2Check(gProt, "CBriller", "Briller", "Goggles", "Briller");
  SproytChecksTwoToARow(g, {CTettTraktor, CHanskar, CBoots, CMaske, CVerneKle, CBriller});
  colB->addWidget(gProt);

  auto* gWeather = Se2Group(panel, "¦Værforhold¦Weather¦Vêrtilhøve¦¦", "GVer");
  g = new QGridLayout(gWeather);
  CVindRetning = new QComboBox(gWeather);
  CVindRetning->setObjectName("CVindRetning");
  SetTagOf(CVindRetning, limited);
  Se2Row(g, gWeather, "¦Vindretning¦Wind direction¦Vindretning¦¦", CVindRetning);
  EVindStyrke = Se2Edit(gWeather, "EVindStyrke", eInt, 0, limited);
  Se2Row(g, gWeather, "¦Vindstyrke m/s¦Wind speed m/s¦Vindstyrke m/s¦¦", EVindStyrke);
  ETemp = Se2Edit(gWeather, "ETemp", eInt, 0, limited);
  Se2Row(g, gWeather, "¦Temperatur¦Temperature¦Temperatur¦¦", ETemp);
  CSol = Se2Check(gWeather, "CSol", "Sol", "Sunny", "Sol");
  CSkya = Se2Check(gWeather, "CSkya", "Skyet", "Cloudy", "Skya");
  CRegn = Se2Check(gWeather, "CRegn", "Regn", "Rain", "Regn");
  auto* weatherChecks = new QHBoxLayout;
  for (TMyCheck* c : {CSol, CSkya, CRegn}) weatherChecks->addWidget(c);
  g->addLayout(weatherChecks, g->rowCount(), 0, 1, 3);
  colB->addWidget(gWeather);

  auto* gKind = Se2Group(panel, "¦Sprøyte type¦Spraying kind¦Sprøyte type¦¦", "GSproyteType");
  auto* hk = new QHBoxLayout(gKind);
  CForebygg = Se2Check(gKind, "CForebygg", "Forebyggende", "Preventive", "Forebyggjande");
  CKurativ = Se2Check(gKind, "CKurativ", "Kurativ", "Curing", "Kurativ");
  hk->addWidget(CForebygg);
  hk->addWidget(CKurativ);
  colB->addWidget(gKind);

  auto* gEquip = Se2Group(panel, "¦Sprøyteutstyr¦Spraying equipment¦Sprøyteutstyr¦¦", "GUtstyr");
  g = new QGridLayout(gEquip);
  CRifle = Se2Check(gEquip, "CRifle", "Rifle", "Rifle", "Rifle");
  CTokesproyt = Se2Check(gEquip, "CTokesproyt", "Tåkesprøyte", "Fogsprayer", "Tåkesprøyte");
  CManuell = Se2Check(gEquip, "CManuell", "Manuell (hand)", "Manual (hand)", "Manuell (hand)");
  CSpreder = Se2Check(gEquip, "CSpreder", "Spreder", "Mechanical", "Spredar");
  CSproyteBom = Se2Check(gEquip, "CSproyteBom", "Sprøyte m/bom", "Sprayer w/boom", "Sprøyte m/bom");
  SproytChecksTwoToARow(g, {CRifle, CTokesproyt, CManuell, CSpreder, CSproyteBom});
  colB->addWidget(gEquip);
  // ---- fields ----
  GField = Se2Group(panel, "¦Felt¦Fields¦Felt¦¦", "GField");
  g = new QGridLayout(GField);
  ERowLen = Se2Edit(GField, "ERowLen", eReal, 1, limited, 70);
  Se2Row(g, GField, "¦Rad lengde m¦Row length m¦Rad lengd m¦¦", ERowLen);
  EAreal = Se2Edit(GField, "EAreal", eReal, 2, limited, 70);
  Se2Row(g, GField, "¦Areal daa¦Area daa¦Areal daa¦¦", EAreal);
  EAntTre = Se2Edit(GField, "EAntTre", eInt, 0, limited, 70);
  LAntTre = Se2Label(GField, "¦Ant tre¦No of trees¦Tal tre¦¦", "LAntTre");
  g->addWidget(LAntTre, g->rowCount(), 0);
  g->addWidget(EAntTre, g->rowCount() - 1, 1);
  PanelHentFelt = new QWidget(GField);
  PanelHentFelt->setObjectName("PanelHentFelt");
  auto* ph = new QHBoxLayout(PanelHentFelt);
  ph->setContentsMargins(0, 0, 0, 0);
  BtnGetRow = new TMyBitBtn("Hent fra dine felt", "Get from your fields", "Hent frå dine felt",
                            PanelHentFelt);
  BtnGetRow->setObjectName("BtnGetRow");
  BtnGetRow->setAutoDefault(false);
  ph->addWidget(BtnGetRow);
  g->addWidget(PanelHentFelt, g->rowCount(), 0, 1, 3);
  BtnVatningstid = new TMyBitBtn("Tid", "Time", "Tid", GField);
  BtnVatningstid->setObjectName("BtnVatningstid");
  BtnVatningstid->setAutoDefault(false);
  BtnVatningstid->SetHints("Vanningstid pr felt", "Irrigation time per field", "Vatningstid pr felt");
  LGjVatnPrTime = Se2Label(GField, "", "LGjVatnPrTime");
  g->addWidget(BtnVatningstid, g->rowCount(), 0);
  g->addWidget(LGjVatnPrTime, g->rowCount() - 1, 1, 1, 2);
  col2->addWidget(GField);

  // ---- water ----
  auto* gWater = Se2Group(panel, "¦Vannmengde¦Amount of water¦Vassmengd¦¦", "GVann");
  g = new QGridLayout(gWater);
  ELiterTot = Se2Edit(gWater, "ELiterTot", eInt, 0, limited, 70);
  Se2Row(g, gWater, "¦Liter totalt¦Litres in all¦Liter totalt¦¦", ELiterTot);
  CBlandesMedVann = Se2Check(gWater, "CBlandesMedVann", "Midler blandes i vann",
                             "Items mixed with water", "Midlar blandast i vatn");
  g->addWidget(CBlandesMedVann, g->rowCount(), 0, 1, 3);
  col2->addWidget(gWater);
  auto* gCheck = Se2Group(panel, "¦Væske kontroll¦Fluid check¦Væske kontroll¦¦", "GKontroll");
  g = new QGridLayout(gCheck);
  ELiterPrDaa = Se2Edit(gCheck, "ELiterPrDaa", eInt, 0, limited, 70);
  Se2Row(g, gCheck, "¦Liter pr daa¦Litres per daa¦Liter pr daa¦¦", ELiterPrDaa);
  ELiterPr100m = Se2Edit(gCheck, "ELiterPr100m", eInt, 0, 0, 70);
  Se2Row(g, gCheck, "¦Liter pr 100m¦Litres per 100m¦Liter pr 100m¦¦", ELiterPr100m);
  col2->addWidget(gCheck);
  auto* gTank = Se2Group(panel, "¦Min tank¦My tank¦Min tank¦¦", "GTank");
  g = new QGridLayout(gTank);
  ETankVol = Se2Edit(gTank, "ETankVol", eInt, 0, 0, 70);
  Se2Row(g, gTank, "¦Tankvolum¦Tank volume¦Tankvolum¦¦", ETankVol);
  colB->addWidget(gTank);

  // ---- the fertiliser and speed pages ----
  PC_Fert_Speed = new QTabWidget(panel);
  PC_Fert_Speed->setObjectName("PC_Fert_Speed");
  TabSheetFertilizer = new QWidget;
  TabSheetFertilizer->setObjectName("TabSheetFertilizer");
  TabSheetSpeed = new QWidget;
  TabSheetSpeed->setObjectName("TabSheetSpeed");
  PC_Fert_Speed->addTab(TabSheetSpeed, "");
  PC_Fert_Speed->addTab(TabSheetFertilizer, "");
  auto* fg = new QGridLayout(TabSheetFertilizer);
  fg->addWidget(Se2Label(TabSheetFertilizer, "Kg"), 0, 1);
  fg->addWidget(Se2Label(TabSheetFertilizer, "Kg / da"), 0, 2);
  const int fert = SproytEdit2Tag::Fertiliser;
  struct FertRow {
    const char* Caption;
    TMyEdit** Kg;
    const char* KgName;
    TMyEdit** PerDaa;
    const char* PerDaaName;
  };
  const FertRow fertRows[] = {{"NO3", &EGjNO3, "EGjNO3", &EkgDaNO3, "EkgDaNO3"},
                              {"NH4", &EGjNH4, "EGjNH4", &EKgDaNH4, "EKgDaNH4"},
                              {"N", &EGjNitrogen, "EGjNitrogen", &EKgDaNitrogen, "EKgDaNitrogen"},
                              {"P", &EGjFosfor, "EGjFosfor", &EKgDaFosfor, "EKgDaFosfor"},
                              {"K", &EGjKalium, "EGjKalium", &EKgDaKalium, "EKgDaKalium"},
                              {"Ca", &EGjKalsium, "EGjKalsium", &EKgDaKalsium, "EKgDaKalsium"}};
  int fr = 1;
  for (const FertRow& row : fertRows) {
    *row.Kg = Se2Edit(TabSheetFertilizer, row.KgName, eReal, 2, fert, 70);
    *row.PerDaa = Se2Edit(TabSheetFertilizer, row.PerDaaName, eReal, 3, fert, 70);
    fg->addWidget(Se2Label(TabSheetFertilizer, row.Caption), fr, 0);
    fg->addWidget(*row.Kg, fr, 1);
    fg->addWidget(*row.PerDaa, fr, 2);
    ++fr;
  }
  ENK = Se2Edit(TabSheetFertilizer, "ENK", eReal, 2, fert, 70);
  fg->addWidget(Se2Label(TabSheetFertilizer, "N:K faktor"), fr, 0);
  fg->addWidget(ENK, fr++, 1);
  const int fertigation = SproytEdit2Tag::Fertigation;
  ENGrDagDa = Se2Edit(TabSheetFertilizer, "ENGrDagDa", eReal, 1, fertigation, 70);
  ENGrDaM = Se2Edit(TabSheetFertilizer, "ENGrDaM", eReal, 3, fertigation, 70);
  ETankDager = Se2Edit(TabSheetFertilizer, "ETankDager", eInt, 0, fertigation, 70);
  EInjectorProsent = Se2Edit(TabSheetFertilizer, "EInjectorProsent", eReal, 2, fertigation, 70);
  auto fertigationRow = [&](const std::string& Caption, TMyEdit* Edit, const std::string& Unit) {
    auto* l = Se2Label(TabSheetFertilizer, Caption);
    SetTagOf(l, fertigation);
    fg->addWidget(l, fr, 0);
    fg->addWidget(Edit, fr, 1);
    if (!Unit.empty()) {
      auto* u = Se2Label(TabSheetFertilizer, Unit);
      SetTagOf(u, fertigation);
      fg->addWidget(u, fr, 2);
    }
    ++fr;
  };
  fertigationRow("¦gr N pr dag/daa¦g N per day/daa¦gr N pr dag/daa¦¦", ENGrDagDa, "");
  fertigationRow("¦gr N pr dag/m¦g N per day/m¦gr N pr dag/m¦¦", ENGrDaM, "");
  fertigationRow("¦Tank varer¦Tank lasts¦Tank varer¦¦", ETankDager, "¦dager¦days¦dagar¦¦");
  fertigationRow("Injector", EInjectorProsent, "%");

  auto* sg = new QGridLayout(TabSheetSpeed);
  ComboSproyte = new QComboBox(TabSheetSpeed);
  ComboSproyte->setObjectName("ComboSproyte");
  sg->addWidget(Se2Label(TabSheetSpeed, "¦Sprøyte¦Sprayer¦Sprøyte¦¦"), 0, 0);
  sg->addWidget(ComboSproyte, 0, 1, 1, 2);
  EBar = Se2Edit(TabSheetSpeed, "EBar", eInt, 0, 0, 60);
  sg->addWidget(Se2Label(TabSheetSpeed, "¦Trykk¦Pressure¦Trykk¦¦"), 1, 0);
  sg->addWidget(EBar, 1, 1);
  sg->addWidget(Se2Label(TabSheetSpeed, "l/min"), 2, 1);
  sg->addWidget(Se2Label(TabSheetSpeed, "km/h"), 2, 2);
  sg->addWidget(Se2Label(TabSheetSpeed, "¦sek/100m¦sec/100m¦sek/100m¦¦"), 2, 3);
  const char* stateCaptions[3] = {"¦Alle åpne¦All open¦Alle opne¦¦", "¦1 stengt¦1 closed¦1 stengd¦¦",
                                  "¦2 stengt¦2 closed¦2 stengde¦¦"};
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    ELPrMin[k] = Se2Edit(TabSheetSpeed, ("ELPrMin" + n).c_str(), eReal, 2, 0, 60);
    EKmh[k] = Se2Edit(TabSheetSpeed, ("EKmh" + n).c_str(), eReal, 2, k + 1, 60);
    ESec[k] = Se2Edit(TabSheetSpeed, ("ESec" + n).c_str(), eReal, 1, 0, 60);
    sg->addWidget(Se2Label(TabSheetSpeed, stateCaptions[k]), 3 + k, 0);
    sg->addWidget(ELPrMin[k], 3 + k, 1);
    sg->addWidget(EKmh[k], 3 + k, 2);
    sg->addWidget(ESec[k], 3 + k, 3);
  }
  col2->addWidget(PC_Fert_Speed);
  for (QWidget* w : {static_cast<QWidget*>(GField), static_cast<QWidget*>(gWater),
                     static_cast<QWidget*>(gCheck), static_cast<QWidget*>(PC_Fert_Speed)})
    w->setMaximumWidth(280);
  LGjVatnPrTime->setWordWrap(true);
  col2->addStretch();

  // ---- products ----
  auto* productRow = new QHBoxLayout;
  GMiddel = Se2Group(panel, "¦Middel (gram eller ml)¦Ingredience (gr or ml)¦Middel (gram eller ml)¦¦",
                     "GMiddel");
  auto* mg = new QGridLayout(GMiddel);
  mg->setVerticalSpacing(1);
  const char* heads[] = {"¦Middel¦Product¦Middel¦¦", "¦Mengd¦Amount¦Mengd¦¦",
                         "¦Frist¦Delay¦Frist¦¦", "Kr", "pr100m", "prDaa"};
  for (int c = 0; c < 6; ++c) mg->addWidget(Se2Label(GMiddel, heads[c]), 0, c);
  GTre = Se2Group(panel, "¦Pr tre¦Per tree¦Pr tre¦¦", "GTre");
  auto* tg = new QGridLayout(GTre);
  tg->setVerticalSpacing(1);
  tg->addWidget(Se2Label(GTre, "prTre"), 0, 0);
  for (int r = 0; r < SproytMiddelRader; ++r) {
    const std::string n = std::to_string(r);
    EMiddel[r] = Se2Edit(GMiddel, ("EMiddel" + n).c_str(), eString, 0, r, 95);
    EMengd[r] = Se2Edit(GMiddel, ("EMengd" + n).c_str(), eReal, 0, r, 52);
    EFrist[r] = Se2Edit(GMiddel, ("EFrist" + n).c_str(), eInt, 0, r, 34);
    EPris[r] = Se2Edit(GMiddel, ("EPris" + n).c_str(), eReal, 0, r, 52);
    EPr100m[r] = Se2Edit(GMiddel, ("EPr100m" + n).c_str(), eReal, 0, r, 52);
    EPrDa[r] = Se2Edit(GMiddel, ("EPrDa" + n).c_str(), eReal, 0, r, 52);
    EPrTre[r] = Se2Edit(GTre, ("EPrTre" + n).c_str(), eReal, 3, r, 52);
    int c = 0;
    for (TMyEdit* e : {EMiddel[r], EMengd[r], EFrist[r], EPris[r], EPr100m[r], EPrDa[r]})
      mg->addWidget(e, r + 1, c++);
    tg->addWidget(EPrTre[r], r + 1, 0);
    EMiddel[r]->installEventFilter(this);
  }
  productRow->addWidget(GMiddel);
  productRow->addWidget(GTre);
  col3->addLayout(productRow);
  auto* sumRow = new QHBoxLayout;
  ESum = Se2Edit(panel, "ESum", eReal, 0, 0, 80);
  sumRow->addWidget(Se2Label(panel, "¦Sum kostnad¦Sum cost¦Sum kostnad¦¦"));
  sumRow->addWidget(ESum);
  col3->addLayout(sumRow);

  // ---- effect and comment ----
  GEffect = Se2Group(panel, "¦Effekt av behandling¦Treatment effect¦Effekt av behandling¦¦", "GEffect");
  GEffect->SetTag(SproytEdit2Tag::NoteAndEffect);
  auto* he = new QHBoxLayout(GEffect);
  REffectGood = new TMyRadio("God", "Good", "God", GEffect);
  REffectMedium = new TMyRadio("Middels", "Medium", "Middels", GEffect);
  REffectBad = new TMyRadio("Dårlig", "Bad", "Dårleg", GEffect);
  REffectNotRated = new TMyRadio("Ikke vurdert", "Not rated", "Ikkje vurdert", GEffect);
  for (auto [r, name] : {std::pair{REffectGood, "REffectGood"}, std::pair{REffectMedium, "REffectMedium"},
                         std::pair{REffectBad, "REffectBad"},
                         std::pair{REffectNotRated, "REffectNotRated"}}) {
    r->setObjectName(name);
    r->SetTag(SproytEdit2Tag::NoteAndEffect);
    r->SetLan(CurrentLan);
    he->addWidget(r);
  }
  col1->addWidget(GEffect);
  auto* gComment = Se2Group(panel, "¦Kommentar¦Comment¦Kommentar¦¦", "GKommentar");
  gComment->SetTag(SproytEdit2Tag::NoteAndEffect);
  g = new QGridLayout(gComment);
  EKl1 = Se2Edit(gComment, "EKl1", eInt, 0, limited, 40);
  EKl2 = Se2Edit(gComment, "EKl2", eInt, 0, limited, 40);
  auto* hours = new QHBoxLayout;
  hours->addWidget(Se2Label(gComment, "¦Klokka¦Hour¦Klokka¦¦"));
  hours->addWidget(EKl1);
  hours->addWidget(Se2Label(gComment, "-"));
  hours->addWidget(EKl2);
  hours->addStretch();
  g->addLayout(hours, 0, 0);
  MAnmerk = new QPlainTextEdit(gComment);
  MAnmerk->setObjectName("MAnmerk");
  MAnmerk->setTabChangesFocus(true);
  MAnmerk->setFixedHeight(50);
  SetTagOf(MAnmerk, SproytEdit2Tag::NoteAndEffect);
  g->addWidget(MAnmerk, 1, 0);
  col1->addWidget(gComment);
  col1->addStretch();
  colB->addStretch();
  BtnHelp = new TMyBitBtn("Hjelp", "Help", "Hjelp", panel);
  BtnHelp->setObjectName("BtnHelp");
  BtnHelp->setAutoDefault(false);
  sumRow->addWidget(BtnHelp);

  // ---- tank plan ----
  View1 = new TView(panel);
  View1->setObjectName("View1");
  View1->setFixedHeight(110);
  col3->addWidget(View1);
  col3->addStretch();
  panel->adjustSize();
  const int bottom = panel->height();
  resize(panel->width(), bottom + 40);
  CloseBtn->move(8, bottom + 6);
  OKBtn->move(88, bottom + 6);

  // ---- what the controls do ----
  connect(ComboType, QOverload<int>::of(&QComboBox::activated), this,
          [this](int) { ComboTypeSelect(true); });
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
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
  TSproytRecord r;
  std::memcpy(&r, const_cast<TSproytEdit2*>(this)->EditRecord(), sizeof r);
  return r;
}

std::int32_t TSproytEdit2::SelectedType() const {
  return std::max(0, ComboType->currentIndex());
}

double TSproytEdit2::TreatedArea() const {
  TSproytRecord r = Current();
  return SelectedType() == SproytType::UgrasRad ? Se2Get(r.StripeAreal) : Se2Get(r.Areal);
}

void TSproytEdit2::SetRowDecimals() {
  const int dec = divisor_ == 1 ? 1 : 0;
  for (int r = 0; r < SproytMiddelRader; ++r)
    for (TMyEdit* e : {EMengd[r], EPr100m[r], EPrDa[r]}) e->SetDecimals(dec);
}

void TSproytEdit2::RecordLoaded(void* Record) {
  auto* r = static_cast<TSproytRecord*>(Record);
  divisor_ = Se2Get(r->MengdeDivisor) > 0 ? Se2Get(r->MengdeDivisor) : 1000;
  SetRowDecimals();
  waterRate_ = Se2Get(r->LiterPrDaa);
  if (Se2Get(r->ValgtSproyte) < 0) Se2Set(r->ValgtSproyte, 1);
  if (StrIsBlank(r->SproyteNavn1.get()) && dBMedlem && Se2Get(r->MedlemFp) > 0) {
    std::string n1, n2, n3;
    if (dBMedlem->GetSprayerNames(Se2Get(r->MedlemFp), n1, n2, n3)) {
      r->SproyteNavn1.set(n1);
      r->SproyteNavn2.set(n2);
      r->SproyteNavn3.set(n3);
    }
  }
  ComboSproyte->clear();
  ComboSproyte->addItem("");
  for (const std::string& n : {r->SproyteNavn1.get(), r->SproyteNavn2.get(), r->SproyteNavn3.get()})
    ComboSproyte->addItem(QString::fromStdString(
        StrIsBlank(n) ? "-- " + LanText("¦Ingen¦None¦¦") + " --" : n));
  ComboSproyte->setCurrentIndex(1);
  loaded_.Take(*r);
  wroteBeforeOk_ = false;
  numberedHere_ = false;
}

void TSproytEdit2::RecordToForm(const void* Record) {
  ++busy_;
  filled_ = false;
  TSproytRecord r;
  std::memcpy(&r, Record, sizeof r);
  auto& live = Rec();
  if (Se2Get(r.MengdeDivisor) <= 0) Se2Set(r.MengdeDivisor, 1000);
  if (Se2Get(r.KonsFaktor) <= 0) Se2Set(live.KonsFaktor, 1.0f);
  divisor_ = Se2Get(r.MengdeDivisor);
  SetRowDecimals();
  year_ = Se2Year(Se2Get(r.Dato));
  const std::int32_t type = std::clamp(Se2Get(r.JobType), 0, SproytType::Count - 1);
  ComboType->setCurrentIndex(type);
  ApplyTypeLayout(type, true);
  LMedlem->setText(QString::fromStdString(std::to_string(Se2Get(r.MedlemsNr)) + " " + r.MedlemNavn.get()));
  SproytHeadToForm(*this, r);
  DHenteDato->SetDayNumber(Se2Get(r.Dato) + Se2Get(r.HenteFrist));
  CVindRetning->setCurrentIndex(std::clamp(Se2Get(r.VindRetning), 0, 8));
  EVindStyrke->SetInt(Se2Get(r.VindStyrke));
  ETemp->SetInt(Se2Get(r.Temperatur));
  SproytChecksToForm(*this, r);
  ERowLen->SetFloat(Se2Get(r.RadLengde));
  EAreal->SetFloat(type == SproytType::UgrasRad ? Se2Get(r.StripeAreal) : Se2Get(r.Areal));
  EAntTre->SetInt(Se2Get(r.AntTre));
  CBlandesMedVann->setChecked(r.BlandetIVann != 0);
  ELiterTot->SetInt(Se2Get(r.LiterVann));
  ELiterPrDaa->SetInt(Se2Get(r.LiterPrDaa));
  ELiterPr100m->SetInt(Se2Get(r.LiterPr100m));
  // Tank volume: the record's, else the logged-in member's, else 500.
  std::int32_t tank = Se2Get(r.TankVolum);
  if (tank <= 5 && dBMedlem && LoginProfile.MemberLogin && LoginProfile.MemberFp > 0) {
    std::int32_t vol = 0, bar = 0;
    double a = 0, b = 0, c = 0;
    if (dBMedlem->GetSprayerData(LoginProfile.MemberFp, 1, vol, bar, a, b, c)) tank = vol;
  }
  if (tank < 5) tank = 500;
  ETankVol->SetInt(tank);
  for (int i = 0; i < SproytMiddelRader; ++i) {
    const TSproytMiddel& m = r.Middel[i];
    EMiddel[i]->SetStr(m.Navn.get());
    if (StrIsBlank(m.Navn.get()) && Se2Get(m.MiddelFp) == 0) {
      for (TMyEdit* e : {EMengd[i], EFrist[i], EPrDa[i], EPrTre[i], EPr100m[i], EPris[i]}) e->clear();
      continue;
    }
    EMengd[i]->SetFloat(Se2Get(m.Mengde));
    EFrist[i]->SetInt(Se2Get(m.HenteFrist));
    EPrDa[i]->SetFloat(Se2Get(m.PrDaa));
    EPrTre[i]->SetFloat(Se2Get(m.PrTre));
    EPr100m[i]->SetFloat(Se2Get(m.Pr100m));
    EPris[i]->SetFloat(Se2Get(m.Pris) * Se2Get(m.Mengde) / divisor_);
  }
  EPrisChange();
  ComboSproyte->setCurrentIndex(std::clamp(Se2Get(r.ValgtSproyte), 0, 3));
  for (int k = 0; k < 3; ++k) {
    const double out[3] = {Se2Get(r.Ytelse0), Se2Get(r.Ytelse1), Se2Get(r.Ytelse2)};
    const double kmh[3] = {Se2Get(r.Fart0), Se2Get(r.Fart1), Se2Get(r.Fart2)};
    const double sec[3] = {Se2Get(r.Sek100m0), Se2Get(r.Sek100m1), Se2Get(r.Sek100m2)};
    ELPrMin[k]->SetFloat(out[k]);
    EKmh[k]->SetFloat(kmh[k]);
    ESec[k]->SetFloat(sec[k]);
  }
  EBar->SetInt(Se2Get(r.Trykk));
  const double injector = Se2Get(r.GjVannInjektorProsent);
  EInjectorProsent->SetFloat(injector > 0 ? injector : 1.0);
  ETankDager->SetInt(Se2Get(r.GjVannDagerPrTank));
  ENGrDagDa->SetFloat(Se2Get(r.GjVannNPrDagDaa));
  ENGrDaM->SetFloat(Se2Get(r.GjVannNPrDagMeter));
  ENK->SetFloat(Se2Get(r.NKFaktor));
  ShowFertilizer(r);
  SproytEffectToForm(*this, r.Effekt);
  EKl1->SetInt(Se2Get(r.TimeStart));
  EKl2->SetInt(Se2Get(r.TimeSlutt));
  MAnmerk->setPlainText(QString::fromStdString(r.Anmerk.get()));
  if (IsNew) ComboTypeSelect(false);
  --busy_;
  UpdateTankPlan();
  filled_ = true;
}

void TSproytEdit2::ShowFertilizer(const TSproytRecord& R) {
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
  SproytJournalToRecord(*this, *r);
  r->Hovedgruppe.set(FKHovedGruppe->Text());
  Se2Set(r->JobType, SelectedType());
  r->BlandetIVann = CBlandesMedVann->isChecked();
  Se2Set(r->LiterVann, ELiterTot->GetInt());
  Se2Set(r->LiterPr100m, ELiterPr100m->GetInt());
  Se2Set(r->LiterPrDaa, ELiterPrDaa->GetInt());
  Se2Set(r->TankVolum, ETankVol->GetInt());
  for (int i = 0; i < SproytMiddelRader; ++i) {
    TSproytMiddel& m = r->Middel[i];
    m.Navn.set(EMiddel[i]->GetStr());
    Se2Set(m.Mengde, EMengd[i]->GetFloat());
    Se2Set(m.HenteFrist, EFrist[i]->GetInt());
    Se2Set(m.PrDaa, EPrDa[i]->GetFloat());
    Se2Set(m.PrTre, EPrTre[i]->GetFloat());
    Se2Set(m.Pr100m, EPr100m[i]->GetFloat());
  }
  Se2Set(r->MengdeDivisor, divisor_);
  Se2Set(r->TotalKost, ESum->GetFloat());
  r->Effekt = SproytEffectOfForm(*this);
  Se2Set(r->TimeStart, EKl1->GetInt());
  Se2Set(r->TimeSlutt, EKl2->GetInt());
  r->Anmerk.set(MAnmerk->toPlainText().toStdString());
  Se2Set(r->Ytelse0, ELPrMin[0]->GetFloat());
  Se2Set(r->Fart0, EKmh[0]->GetFloat());
  Se2Set(r->Sek100m0, ESec[0]->GetFloat());
  Se2Set(r->Ytelse1, ELPrMin[1]->GetFloat());
  Se2Set(r->Fart1, EKmh[1]->GetFloat());
  Se2Set(r->Sek100m1, ESec[1]->GetFloat());
  Se2Set(r->Ytelse2, ELPrMin[2]->GetFloat());
  Se2Set(r->Fart2, EKmh[2]->GetFloat());
  Se2Set(r->Sek100m2, ESec[2]->GetFloat());
  Se2Set(r->ValgtSproyte, std::max(0, ComboSproyte->currentIndex()));
  Se2Set(r->Trykk, EBar->GetInt());
  Se2Set(r->GjVannInjektorProsent, EInjectorProsent->GetFloat());
  Se2Set(r->GjVannDagerPrTank, ETankDager->GetInt());
  Se2Set(r->GjVannNPrDagDaa, ENGrDagDa->GetFloat());
  Se2Set(r->GjVannNPrDagMeter, ENGrDaM->GetFloat());
  Se2Set(r->NKFaktor, ENK->GetFloat());
  Se2Set(r->NitrogenNO3, EGjNO3->GetFloat());
  Se2Set(r->NitrogenNH4, EGjNH4->GetFloat());
  Se2Set(r->Fosfor, EGjFosfor->GetFloat());
  Se2Set(r->Kalium, EGjKalium->GetFloat());
  Se2Set(r->Kalsium, EGjKalsium->GetFloat());
}

// ---------------------------------------------------------------------------
// Showing and the day limit

void TSproytEdit2::FormShow() {
  TdBEdit::FormShow();
  if (ReadOnly()) return;
  const TSproytRecord r = Current();
  if (StrIsBlank(EMiddel[0]->GetStr()) || EPrDa[0]->GetFloat() <= 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{DDato, EMiddel[0], EPrDa[0], EBeskrivelse, EKl1, EKl2})
      if (auto* e = qobject_cast<TMyEdit*>(w)) e->SetColor(RequiredFieldColor);
    DDato->SetColor(RequiredFieldColor);
  }
  if (IsNew && !StrIsBlank(FKHovedGruppe->Text())) FKHovedGruppeFKChanged();
  const std::int32_t age = TodayDayNumber() - Se2Get(r.Dato);
  if (CurrentUser.Level >= 10 || age <= 14) return;
  BtnGetRow->SetTag(1);
  const std::string showFields = LanText("¦Vis felt¦Show fields¦Vis felt¦¦");
  if (age >= 90 && !FeltSpecialUser()()) {
    SetReadOnly(true);
    SetControlsReadOnly();
    OKBtn->setEnabled(false);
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
    if (auto* e = qobject_cast<TMyEdit*>(w))
      e->SetEditable(false);
    else if (auto* d = qobject_cast<TMyMaskEdit*>(w))
      d->SetEditable(false);
    else
      w->setEnabled(false);
  }
  GMiddel->setEnabled(false);
  GTre->setEnabled(false);
  BtnGetRow->setText(QString::fromStdString(showFields));
  SetCaption(LanText(kSe2NoteOnly));
}

// ---------------------------------------------------------------------------
// Treatment type

void TSproytEdit2::FillReasons(std::int32_t Type, bool Loading) {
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
  if (selectFirst && !Loading)
    ComboGrunn->setCurrentIndex(Type == 12 ? 1 : 0);
  else
    ComboGrunn->setEditText(QString::fromStdString(typed));
}

void TSproytEdit2::SetRowsEditable(bool Editable) {
  for (int r = 0; r < SproytMiddelRader; ++r)
    for (TMyEdit* e : {EMengd[r], EFrist[r], EPr100m[r], EPrDa[r], EPrTre[r]}) e->SetEditable(Editable);
}

void TSproytEdit2::UpdateUnitCaption() {
  const std::int32_t type = SelectedType();
  std::string caption = divisor_ == 1 ? "¦Middel (kg)¦Ingredience (kg)¦Middel (kg)¦¦"
                                      : "¦Middel (gram eller ml)¦Ingredience (gr or ml)¦Middel (gram eller ml)¦¦";
  if (type == 9 || type == 10 || type == 12) caption = "¦Utstyr¦Equipment¦Utstyr¦¦";
  if (type == 11) caption = "¦Kuber¦Hives¦Kuber¦¦";
  GMiddel->setTitle(QString::fromStdString(LanText(caption)));
}

void TSproytEdit2::ApplyTypeLayout(std::int32_t Type, bool Loading) {
  const bool rowsEditable = (Type >= 1 && Type <= 6) || Type == 8 || Type == 11;
  if (!ReadOnly()) SetRowsEditable(rowsEditable);
  CJudgeOther->setEnabled(Type == 1);
  BtnVatningstid->setVisible(false);
  if (Type != 0) {
    const bool water = !(Type == 2 || Type == 3 || Type >= 9);
    CBlandesMedVann->setEnabled(water);
    ELiterTot->setEnabled(water);
    if (!water) {
      CBlandesMedVann->setChecked(false);
      ELiterTot->clear();
    }
    const bool effect = Type == 1 || (Type >= 5 && Type <= 7) || Type >= 9;
    GEffect->setVisible(effect);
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
  const bool rowsReadOnly = EMengd[0]->isReadOnly();
  if (rowsReadOnly)
    UpdateAllRowUnits();
  else
    UpdateAmountsFromDoses();
  ELiterTotChange(false);
}

void TSproytEdit2::BtnGetRowClick() {
  if (!dBFelt || !dBSproytLink) return;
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
    TSproytRecord shown = Current();
    Se2Set(shown.NitrogenNO3, c.NitrogenNO3);
    Se2Set(shown.NitrogenNH4, c.NitrogenNH4);
    Se2Set(shown.Fosfor, c.Fosfor);
    Se2Set(shown.Kalium, c.Kalium);
    Se2Set(shown.Kalsium, c.Kalsium);
    ShowFertilizer(shown);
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
  if (ReadOnly() || Busy()) return;
  if (dBMedlem && !group.empty()) dBMedlem->SetDefaultHovedGruppe(group);
  FetchFields(true);
}

void TSproytEdit2::DDatoExit() {
  EHenteFristChange();
  const std::int32_t y = Se2Year(DDato->GetDayNumber());
  if (ReadOnly() || y == 0 || y == year_ || !dBSproytLink) return;
  const std::int32_t fp = Rec().Header.RecNo;
  if (fp > 0 && !dBSproytLink->RemoveLinksForYearChange(fp)) return;
  if (fp > 0) NoteServerWrite();
  year_ = y;
  auto& rec = Rec();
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
  ELiterPr100m->SetInt(rowLength > 0 ? SprayRoundEven(total / rowLength * 100) : 0);
  ELiterPrDaa->SetInt(area > 0 ? SprayRoundEven(total / area) : 0);
  --busy_;
  UpdateSpeeds(-1);
  UpdateTankPlan();
  if (Typed && SelectedType() == SproytType::Gjodselvanning) UpdateFertigation();
}

void TSproytEdit2::ELiterPrDaaChange() {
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
  if (!isVisible()) return;
  const double amount = EMengd[Row]->GetFloat();
  if (amount < 0.01) return;
  const double area = EAreal->GetFloat();
  const double rowLength = ERowLen->GetFloat();
  const double trees = EAntTre->GetFloat();
  const double perDaa = area > 0 ? amount / area : 0;
  const double per100m = rowLength > 2 ? amount / rowLength * 100 : 0;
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
    if (dose > 0 && area > 0) EMengd[r]->SetFloat(dose * area);
    UpdateRowUnits(r);
  }
}

void TSproytEdit2::MengdChange(int Row) { UpdateRowUnits(Row); }

void TSproytEdit2::EMengdExit(int Row) {
  (void)Row;
  if (!EMengd[Row]->isModified()) return;
  EMengd[Row]->setModified(false);
  UpdateTankPlan();
  if (PC_Fert_Speed->isVisible() && PC_Fert_Speed->isTabVisible(PC_Fert_Speed->indexOf(TabSheetFertilizer)))
    RecalcFertilizer();
}

void TSproytEdit2::EPrDaChange(int Row) {
  const double amount = EPrDa[Row]->GetFloat() * EAreal->GetFloat();
  if (amount > 0) EMengd[Row]->SetFloat(amount);
  UpdateRowUnits(Row);
}

void TSproytEdit2::EPr100mChange(int Row) {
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
  const bool show = CBlandesMedVann->isChecked() && SelectedType() != SproytType::Gjodselvanning;
  if (show) {
    if (ELiterTot->GetInt() <= 0) ELiterTot->SetInt(800);
  } else {
    ELiterTot->SetInt(0);
  }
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
    if (tank <= 5) tank = 500;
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
  if (SproytProductBoxEvent(EMiddel, Watched, Event,
                            [this](int Row, const std::string& Typed) { EMiddel0Click(Row, Typed); }))
    return true;
  return TdBEdit::eventFilter(Watched, Event);
}

void TSproytEdit2::ClearRow(int Row) {
  TSproytMiddel& m = Rec().Middel[Row];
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
    if (!EnsureRecNo()) return;
    numberedHere_ = true;
  }
  std::vector<std::uint8_t> copy(static_cast<std::uint8_t*>(EditRecord()),
                                 static_cast<std::uint8_t*>(EditRecord()) + sizeof(TSproytRecord));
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
  UpdateFertigation();
}

void TSproytEdit2::FetchFertigationWater() {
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
  if (fp <= 0) return;
  auto* dialog = new TdBForm(this, dBSproytLink, 0, 1003, 1, fp, 0, 0, "");
  dialog->setObjectName("SproytEdit2Minutes");
  dialog->SetCaption(LanText(kSe2MinutesCaption));
  dialog->move(x() + 200, y() + 140);
  TView* view = dialog->View;
  view->OnEditCellExit = [this](TView* V, std::int32_t Line, std::int32_t Col,
                                const std::string&, std::string& NewStr) {
    std::int32_t minutes = 0;
    if (!ParseIntText(TrimText(NewStr), minutes)) return;
    const TStrLongRec* item = V->Lines().GetItem(Line);
    if (!item || item->Fp <= 0) return;
    (void)Col;
    TSproytLinkRecord link{};
    if (!dBSproytLink->ReadAndLock(item->Fp, &link)) return;
    Se2Set(link.Minutter, minutes);
    if (dBSproytLink->WriteRecord(&link)) NoteServerWrite();
    dBSproytLink->UnlockRecord(&link);
  };
  dialog->ShowModal();
  double sum = 0;
  for (std::int32_t line = 0; line < view->LineCount(); ++line) {
    double v = 0;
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
  if (Sender == OKBtn && !Closed() && OKBtn->isEnabled()) {
    bool anyProduct = false;
    for (int r = 0; r < SproytMiddelRader; ++r) anyProduct |= !StrIsBlank(EMiddel[r]->GetStr());
    if (anyProduct && SelectedType() == SproytType::Plantevern &&
        (StrIsBlank(EHenteFrist->GetStr()) || EHenteFrist->GetInt() <= 0)) {
      UiBridge().MessageDlg(LanText(kSe2NoPickingDelay), TMsgDlgType::Warning, mbOK);
      EHenteFrist->setFocus();
      return;
    }
    if (CJudgeOther->isVisible() && CJudgeOther->isEnabled() && !CJudgeOther->isChecked()) {
      UiBridge().MessageDlg(LanText(kSe2NoAlternative), TMsgDlgType::Warning, mbOK);
      CJudgeOther->setFocus();
      return;
    }
  }
  TdBEdit::OKBtnClick(Sender);
}

void TSproytEdit2::EditDone(int Cancelled) {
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
    Table()->WriteKeepLock(back.data());
  }
  if (loaded_.LinksKnown) {
    std::string text;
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
    dBSproytLink->SetFieldLinks(fp, Se2Get(original.Dato), text);
  }
}

// ---------------------------------------------------------------------------

void RegisterSproytEdit2() {
  SetEditFormMaker<TSproytEdit2>(TdBSproyt::EditFormMaker2());
  // The overview's "Recalc": each treatment's fertiliser content fetched
  // anew in its form, then saved.
  TSproytOversikt::RecalcStep().Set([](QWidget* Form) {
    auto* f = dynamic_cast<TSproytEdit2*>(Form);
    if (!f) return false;
    // A treatment that cannot be changed here (held by another workstation,
    // past the day limit) is skipped, its form closed unsaved.
    if (f->ReadOnly()) {
      f->CloseBtnClick();
      return false;
    }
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
        r.Dato = TodayDayNumber();
        r.JobType = SproytType::Plantevern;
        r.MengdeDivisor = 1000;
        r.KonsFaktor = 1;
        r.Hovedgruppe.set("EPLE");
        r.MedlemNavn.set("Ola Nordmann");
        r.Middel[0].Navn.set("Captan");
        r.Middel[0].Mengde = 300;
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
