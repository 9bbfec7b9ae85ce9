// The goods-receipt form: its layout, opening, loading and storing the
// record, and the rules of the fruit, fields, quality, home-packed goods and
// rejection.

#include "deliveries/receipt/LeveringEdit.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

using namespace LeveringEditTags;

namespace {

TMyEdit* NewEdit(QWidget* Parent, const std::string& Name, int Width,
                 FDataTypeItems Type = eString) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromStdString(Name));
  e->SetDataType(Type);
  if (Type == eReal) e->SetDecimalsAuto(true);
  e->setFixedWidth(Width);
  return e;
}

TMyBitBtn* NewButton(QWidget* Parent, const char* Name, const char* B, const char* E,
                     const char* N) {
  auto* b = new TMyBitBtn(B, E, N, Parent);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  b->setAutoDefault(false);
  return b;
}

TMyCheck* NewCheck(QWidget* Parent, const char* Name, const char* B, const char* E,
                   const char* N) {
  auto* c = new TMyCheck(B, E, N, Parent);
  c->setObjectName(Name);
  c->SetLan(CurrentLan);
  return c;
}

TMyRadio* NewRadio(QWidget* Parent, const char* Name, const char* B, const char* E,
                   const char* N) {
  auto* r = new TMyRadio(B, E, N, Parent);
  r->setObjectName(Name);
  r->SetLan(CurrentLan);
  return r;
}

TMyDate* NewDate(QWidget* Parent, const std::string& Name, int Width) {
  auto* d = new TMyDate(Parent);
  d->setObjectName(QString::fromStdString(Name));
  d->setFixedWidth(Width);
  return d;
}

TFKLookup* NewLookup(QWidget* Parent, const std::string& Name, const char* Category, int Width) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(QString::fromStdString(Name));
  l->SetFKCode(Category);
  l->setMinimumWidth(Width);
  return l;
}

TMyMemo* NewMemo(QWidget* Parent, const char* Name, int Width, int Height) {
  auto* m = new TMyMemo(Parent);
  m->setObjectName(Name);
  m->setFixedSize(Width, Height);
  m->setTabChangesFocus(true);
  m->ShowAsActive();
  return m;
}

std::string N(int I) { return std::to_string(I); }

}  // namespace

TLeveringEdit::TLeveringEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                             std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("LeveringEdit");
  filling_ = true;
  BuildControls();
  ConnectHandlers();
  filling_ = false;
  AnchorAtCurrentSize(this);
}

TLeveringEdit::~TLeveringEdit() = default;

TLeveringRecord& TLeveringEdit::Rec() { return *static_cast<TLeveringRecord*>(EditRecord()); }

void TLeveringEdit::BuildControls() {
  auto* panel = new QWidget(this);
  panel->setObjectName("PanelLevering");
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(6, 6, 6, 0);
  v->setSpacing(4);

  LMedlem = new TMyLabel(panel);
  LMedlem->setObjectName("LMedlem");
  QFont bold = LMedlem->font();
  bold.setBold(true);
  LMedlem->setFont(bold);
  v->addWidget(LMedlem);

  auto* top = new QWidget(panel);
  auto* h = new QHBoxLayout(top);
  h->setContentsMargins(0, 0, 0, 0);
  v->addWidget(top);

  // ---- "Følgebrev" and "Diverse" in the left column ----
  auto* left = new QWidget(top);
  h->addWidget(left, 0, Qt::AlignTop);
  TFormBuilder fl(left);
  GroupFolgebrev = fl.Group("¦Følgebrev¦Invoice¦Følgjebrev¦¦");
  GroupFolgebrev->setObjectName("GroupFolgebrev");
  const int n = fl.CharWidth(10);
  const int w = fl.CharWidth(24);
  ENr = NewEdit(fl.Target(), "ENr", n, eInt);
  ENr->SetTag(Announce);
  fl.Row("¦Nr¦No¦Nr¦¦", ENr);
  EDato = NewDate(fl.Target(), "EDato", n);
  ETid = new TMyTime(fl.Target());
  ETid->setObjectName("ETid");
  ETid->setFixedWidth(fl.CharWidth(6));
  EDato->SetTag(Announce);
  ETid->SetTag(Announce);
  fl.Row("¦Dato¦Date¦Dato¦¦", {EDato, ETid});
  GroupDiverse = fl.Group("¦Diverse¦Various¦Diverse¦¦");
  GroupDiverse->setObjectName("GroupDiverse");
  CProdLev = NewCheck(fl.Target(), "CProdLev", "Produsent har levert selv (ikke frakt)",
                      "Producer have delivered (not freight)",
                      "Produsent har levert sjølv (ikkje frakt)");
  CProdLev->SetTag(Announce);
  fl.WideRow(CProdLev);
  CHeimePakka = NewCheck(fl.Target(), "CHeimePakka", "Hjemmepakket", "Home packed", "Heimepakka");
  fl.WideRow(CHeimePakka);
  CEcological = NewCheck(fl.Target(), "CEcological", "Økologisk", "Ecological", "Økologisk");
  CEcological->SetTag(Office);
  fl.WideRow(CEcological);
  CHistorisk = NewCheck(fl.Target(), "CHistorisk", "Historisk", "Historical", "Historisk");
  CHistorisk->SetTag(Office);
  fl.WideRow(CHistorisk);
  fl.Finish();

  // ---- "Frukt type og mengde" ----
  auto* mid = new QWidget(top);
  h->addWidget(mid, 0, Qt::AlignTop);
  TFormBuilder ff(mid);
  GroupFrukt = ff.Group("¦Frukt type og mengde¦Fruit type and details¦Frukt type og mengd¦¦");
  GroupFrukt->setObjectName("GroupFrukt");
  FKSalgOrg = NewLookup(ff.Target(), "FKSalgOrg", "SS", w);
  FKSalgOrg->SetTag(Office);
  ff.Row("¦Behandles via¦Sale Org.¦Handsamast via¦¦", FKSalgOrg);
  FKHovedGruppe = NewLookup(ff.Target(), "FKHovedGruppe", "F1", w);
  FKHovedGruppe->SetTag(Announce);
  ff.Row("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", FKHovedGruppe);
  FKUnderGruppe = NewLookup(ff.Target(), "FKUnderGruppe", "F2|F1", w);
  FKUnderGruppe->SetTag(Announce);
  ff.Row("¦Undergruppe¦Sub Group¦Undergruppe¦¦", FKUnderGruppe);
  FKKlassifisering = NewLookup(ff.Target(), "FKKlassifisering", "QA|F1", w);
  FKKlassifisering->SetTag(Announce);
  LKlassifisering = ff.Row("¦Klassifisering¦Classification¦Klassifisering¦¦", FKKlassifisering);
  EAntall = NewEdit(ff.Target(), "EAntall", n, eReal);
  EAntall->SetTag(Announce);
  FKEnhet = NewLookup(ff.Target(), "FKEnhet", "FI|F1", fl.CharWidth(16));
  FKEnhet->SetTag(Announce);
  LStk = new TMyLabel(ff.Target());
  LStk->setObjectName("LStk");
  ff.Row("¦Levert¦Deliv.¦Levert¦¦", {EAntall, FKEnhet, LStk});
  EKgEstimert = NewEdit(ff.Target(), "EKgEstimert", n, eReal);
  ff.Row("¦Estimert¦Estimated¦Estimert¦¦", EKgEstimert);
  EKgVegd = NewEdit(ff.Target(), "EKgVegd", n, eReal);
  EKgVegd->SetTag(Reception);
  LKgVegdKg = new TMyLabel("Kg", "Kg", "Kg", ff.Target());
  LKgVegdKg->setObjectName("LKgVegdKg");
  LAntKassarVegd = new TMyLabel("Kasser", "Boxes", "Kassar", ff.Target());
  LAntKassarVegd->setObjectName("LAntKassarVegd");
  EAntKassarVegd = NewEdit(ff.Target(), "EAntKassarVegd", n / 2 + 8, eInt);
  EAntKassarVegd->SetTag(Reception);
  LKgVegd = ff.Row("¦Vegd¦Veid¦Vegd¦¦", {EKgVegd, LKgVegdKg, LAntKassarVegd, EAntKassarVegd});
  ESnittPrKasse = NewEdit(ff.Target(), "ESnittPrKasse", n, eReal);
  LSnittPrKasse = ff.Row("¦Snitt pr kasse¦Avg per box¦Snitt pr kasse¦¦", ESnittPrKasse);
  EKgExtrapolert = NewEdit(ff.Target(), "EKgExtrapolert", n, eReal);
  LKgExtrapolert =
      ff.Row("¦Ekstrapolert tot.¦Extrapolert total¦Ekstrapolert tot.¦¦", EKgExtrapolert);
  ff.Finish();
  h->addStretch(1);

  // ---- the tabs ----
  auto* tabsHost = new QWidget(panel);
  v->addWidget(tabsHost);
  TFormBuilder f(tabsHost);

  // "Kvalitet"
  TabSheetKvalitet = f.Tab("¦Kvalitet¦Quality¦Kvalitet¦¦");
  TabSheetKvalitet->setObjectName("TabSheetKvalitet");
  GroupKvalitet = f.Group("¦Kvalitetsvurdering¦Quality¦Kvalitetsvurdering¦¦");
  GroupKvalitet->setObjectName("GroupKvalitet");
  GroupKvalitet->SetTag(Announce);
  RGood = NewRadio(f.Target(), "RGood", "God", "Good", "God");
  RMedium = NewRadio(f.Target(), "RMedium", "Middels", "Medium", "Middels");
  RWeak = NewRadio(f.Target(), "RWeak", "Svak", "Weak", "Svak");
  f.Row("", {RGood, RMedium, RWeak});
  f.Group("¦Justering av pris¦Price adjustment¦Justering av pris¦¦");
  EPrisjustering = NewEdit(f.Target(), "EPrisjustering", n / 2 + 8, eReal);
  EPrisjustering->SetTag(Office);
  f.Row("¦Pris/Kvalitet %¦Price/Quality %¦Pris/Kvalitet %¦¦", EPrisjustering);
  CHausteNr = NewCheck(f.Target(), "CHausteNr", "HausteNr.", "HarvestNo.", "HausteNr.");
  CHausteNr->SetTag(Announce);
  f.WideRow(CHausteNr);
  f.Group("¦Første hentedato  ihht sprøyting¦Earliest picking according to spraying"
          "¦Første hentedato  ihht sprøyting¦¦");
  DHentefrist = NewDate(f.Target(), "DHentefrist", n);
  f.Row("Hentefrist", DHentefrist);
  f.NextColumn();
  GroupFelt = f.Group("¦Hentet fra felt¦Harvested from field¦Henta frå felt¦¦");
  GroupFelt->setObjectName("GroupFelt");
  for (int i = 0; i < 5; ++i) {
    DBLookupFelt[i] = new TDBLookup(f.Target());
    DBLookupFelt[i]->setObjectName(QString::fromStdString("DBLookupFelt" + N(i + 1)));
    DBLookupFelt[i]->setMinimumWidth(w);
    DBLookupFelt[i]->SetTag(Announce);
    EFeltKasser[i] = NewEdit(f.Target(), "EFeltKasser" + N(i + 1), n / 2 + 8, eReal);
    EFeltKasser[i]->SetTag(Announce);
    f.Row(i == 0 ? "¦Felt / Ant¦Field / Count¦Felt / Tal¦¦" : "",
          {DBLookupFelt[i], EFeltKasser[i]});
  }
  DFelt = NewDate(f.Target(), "DFelt", n);
  DFelt->SetTag(Announce);
  f.Row("¦Dato¦Date¦Dato¦¦", DFelt);
  f.NextColumn();
  f.Group("¦Merknad¦Notes¦Merknad¦¦");
  MAnmerk = NewMemo(f.Target(), "MAnmerk", w, 52);
  MAnmerk->SetTag(Announce);
  f.Row("¦Anmerk¦Note¦Merknad¦¦", MAnmerk);
  MemoIntern = NewMemo(f.Target(), "MemoIntern", w, 52);
  MemoIntern->SetTag(Internal);
  LIntern = f.Row("¦Intern anmerk (ikke for produsent)¦Internal note (not for producer)"
                  "¦Intern merknad (ikkje for produsent)¦¦",
                  MemoIntern);
  LIntern->SetTag(Internal);

  // "Kontroll"
  TabSheetKontroll = f.Tab("¦Kontroll¦Control¦Kontroll¦¦");
  TabSheetKontroll->setObjectName("TabSheetKontroll");
  f.Group("¦Produsent¦Producer¦Produsent¦¦");
  ETrykkfast1 = NewEdit(f.Target(), "ETrykkfast1", n, eReal);
  EStivelse1 = NewEdit(f.Target(), "EStivelse1", n, eReal);
  ERefraktometer1 = NewEdit(f.Target(), "ERefraktometer1", n, eReal);
  EStreif1 = NewEdit(f.Target(), "EStreif1", n, eReal);
  f.Row("Trykkfasthet", ETrykkfast1);
  f.Row("Stivelse", EStivelse1);
  f.Row("Refraktometer", ERefraktometer1);
  f.Row("Streif", EStreif1);
  EDaMeter = NewEdit(f.Target(), "EDaMeter", n, eReal);
  f.Row("DA Meter", EDaMeter);
  auto* spot = f.Group("¦Stikkprøve¦Spot check¦Stikkprøve¦¦");
  spot->setObjectName("GroupStikkprove");
  ETrykkfast2 = NewEdit(f.Target(), "ETrykkfast2", n, eReal);
  EStivelse2 = NewEdit(f.Target(), "EStivelse2", n, eReal);
  ERefraktometer2 = NewEdit(f.Target(), "ERefraktometer2", n, eReal);
  EStreif2 = NewEdit(f.Target(), "EStreif2", n, eReal);
  f.Row("Trykkfasthet", ETrykkfast2);
  f.Row("Stivelse", EStivelse2);
  f.Row("Refraktometer", ERefraktometer2);
  f.Row("Streif", EStreif2);
  LStikkprove = nullptr;
  f.NextColumn();
  GroupTest = f.Group("Test");
  GroupTest->setObjectName("GroupTest");
  for (int i = 0; i < 6; ++i) {
    ETest[i] = NewEdit(f.Target(), "ETest" + N(i + 1), n / 2 + 8, eReal);
    LTest[i] = f.Row("Test " + N(i + 1), ETest[i]);
    LTest[i]->setObjectName(QString::fromStdString("LTest" + N(i + 1)));
  }
  f.NextColumn();
  f.Group("¦Prøve¦Sample¦Prøve¦¦");
  ETestAnt = NewEdit(f.Target(), "ETestAnt", n / 2 + 8, eReal);
  f.Row("¦Antall i prøven¦Test count¦Tal i prøva¦¦", ETestAnt);
  ETestRes = NewEdit(f.Target(), "ETestRes", n / 2 + 8);
  ETestRes->setMaxLength(10);
  f.Row("¦Resultat¦Result¦Resultat¦¦", ETestRes);
  DTestDato = NewDate(f.Target(), "DTestDato", n);
  f.Row("¦Dato¦Date¦Dato¦¦", DTestDato);
  LTestAv = NewEdit(f.Target(), "LTestAv", n);
  LTestAv->setMaxLength(16);
  f.Row("¦Av¦By¦Av¦¦", LTestAv);
  GroupKontrollveging = f.Group("¦Kontrollveging¦Weight control¦Kontrollveging¦¦");
  GroupKontrollveging->setObjectName("GroupKontrollveging");
  for (int i = 0; i < 10; ++i)
    EKontroll[i] = NewEdit(f.Target(), "EKontroll" + N(i + 1), n / 2, eReal);
  f.Row("", {EKontroll[0], EKontroll[1], EKontroll[2], EKontroll[3], EKontroll[4]});
  f.Row("", {EKontroll[5], EKontroll[6], EKontroll[7], EKontroll[8], EKontroll[9]});
  GroupKontrollveging->setVisible(false);

  // "Lager": the store parts
  TabSheetLager = f.Tab("¦Lager¦Store¦Lager¦¦");
  TabSheetLager->setObjectName("TabSheetLager");
  f.Group("¦Lagerplassering¦Store places¦Lagerplassering¦¦");
  for (int i = 0; i < 5; ++i) {
    const int row = i + 1;
    FKRom[i] = NewLookup(f.Target(), "FKRom" + N(row), "RM", fl.CharWidth(12));
    EPos[i] = NewEdit(f.Target(), "EPos" + N(row), n / 2, eInt);
    EAnt[i] = NewEdit(f.Target(), "EAnt" + N(row), n / 2 + 8, eReal);
    EKg[i] = NewEdit(f.Target(), "EKg" + N(row), n / 2 + 16, eInt);
    DDatoUt[i] = NewDate(f.Target(), "DDatoUt" + N(row), n);
    BtnDateOut[i] = NewButton(f.Target(), ("BtnDateOut" + N(row)).c_str(), "D", "D", "D");
    BtnDateOut[i]->setFixedWidth(24);
    BtnDateOut[i]->SetLanHints("Setter DatoUt til dagens dato");
    EAnm[i] = NewEdit(f.Target(), "EAnm" + N(row), fl.CharWidth(18));
    EAnm[i]->setMaxLength(30);
    for (QObject* o : std::initializer_list<QObject*>{FKRom[i], EPos[i], EAnt[i], EKg[i],
                                                      DDatoUt[i], BtnDateOut[i], EAnm[i]})
      SetTagOf(o, row);
    f.Row(row == 1 ? "¦Rom / Pos / Kasser / Kg / Ut / Anm¦Room / Pos / Boxes / Kg / Out / Note"
                     "¦Rom / Pos / Kassar / Kg / Ut / Anm¦¦"
                   : "",
          {FKRom[i], EPos[i], EAnt[i], EKg[i], DDatoUt[i], BtnDateOut[i], EAnm[i]});
  }
  EKasserRest = NewEdit(f.Target(), "EKasserRest", n / 2 + 8, eReal);
  EKgRest = NewEdit(f.Target(), "EKgRest", n / 2 + 16, eReal);
  SetTagOf(EKasserRest, 6);
  SetTagOf(EKgRest, 6);
  f.Row("¦Ikke hentet hos produsent¦Remaining at producer¦Ikkje henta hos produsent¦¦",
        {EKasserRest, EKgRest});
  EKasseSum = NewEdit(f.Target(), "EKasseSum", n / 2 + 8, eReal);
  EKgSum = NewEdit(f.Target(), "EKgSum", n / 2 + 16, eReal);
  SetTagOf(EKasseSum, 7);
  SetTagOf(EKgSum, 7);
  f.Row("Sum", {EKasseSum, EKgSum});
  f.NextColumn();
  f.Group("¦Datoer¦Dates¦Datoar¦¦");
  DDatoInn = new TMyDateTime(f.Target());
  DDatoInn->setObjectName("DDatoInn");
  BtnDatoInn = NewButton(f.Target(), "BtnDatoInn", "<-", "<-", "<-");
  f.Row("¦Inn på lager¦Into store¦Inn på lager¦¦", {DDatoInn, BtnDatoInn});
  DDatoUt0 = NewDate(f.Target(), "DDatoUt", n);
  BtnDatoUt = NewButton(f.Target(), "BtnDatoUt", "<-", "<-", "<-");
  f.Row("¦Ut av lager¦Out of store¦Ut av lager¦¦", {DDatoUt0, BtnDatoUt});

  // "IFCO": packaging
  TabSheetIFCO = f.Tab("IFCO");
  TabSheetIFCO->setObjectName("TabSheetIFCO");
  f.Group("¦Innlevering av paller / IFCO¦Delivery of pallets / Ifco¦Innlevering av pallar / IFCO¦¦");
  for (int i = 0; i < 4; ++i) {
    FKKasser[i] = NewLookup(f.Target(), "FKKasser" + N(i + 1), "EM", w);
    EKasser[i] = NewEdit(f.Target(), "EKasser" + N(i + 1), n / 2 + 8, eInt);
    FKKasser[i]->SetTag(Announce);
    EKasser[i]->SetTag(Announce);
    f.Row(i == 0 ? "¦Emballasje / Antall¦Packaging / Count¦Emballasje / Tal¦¦" : "",
          {FKKasser[i], EKasser[i]});
  }

  // "Rekl.": complaint and rejection
  TabSheetRekl = f.Tab("¦Rekl.¦Compl.¦Rekl.¦¦");
  TabSheetRekl->setObjectName("TabSheetRekl");
  f.Group("¦Reklamasjon¦Complaint¦Reklamasjon¦¦");
  ERekRef = NewEdit(f.Target(), "ERekRef", n * 2);
  ERekRef->setMaxLength(20);
  ERekRef->SetTag(Office);
  f.Row("¦Ref.Nr¦Ref.No.¦Ref.Nr¦¦", ERekRef);
  ERekKg = NewEdit(f.Target(), "ERekKg", n, eReal);
  ERekKg->SetTag(Office);
  f.Row("Kg", ERekKg);
  MRekNote = NewMemo(f.Target(), "MRekNote", w, 52);
  MRekNote->SetTag(Office);
  f.Row("¦Merknad¦Note¦Merknad¦¦", MRekNote);
  f.NextColumn();
  GroupVraket = f.Group("¦VRAKET¦REJECTED¦VRAKA¦¦");
  GroupVraket->setObjectName("GroupVraket");
  GroupVraket->SetTag(Reception);
  CVraket = NewCheck(f.Target(), "CVraket", "VRAKET", "REJECTED", "VRAKA");
  f.WideRow(CVraket);
  DVraket = NewDate(f.Target(), "DVraket", n);
  f.Row("¦Dato¦Date¦Dato¦¦", DVraket);
  EVraketGrunn = NewEdit(f.Target(), "EVraketGrunn", w);
  EVraketGrunn->setMaxLength(100);
  f.Row("¦Grunn¦Reason¦Grunn¦¦", EVraketGrunn);
  EVraketAv = NewEdit(f.Target(), "EVraketAv", n * 2);
  EVraketAv->setMaxLength(30);
  f.Row("¦Av¦By¦Av¦¦", EVraketAv);
  auto* vraketNote = new TMyLabel("Levering som er vraket kommer ikke til avrekning",
                                  "Delivery which is rejected will not be payed",
                                  "Levering som er vraka kjem ikkje til avrekning", f.Target());
  vraketNote->SetLan(CurrentLan);
  f.WideRow(vraketNote);

  // "HeimePK": home-packed goods
  TabSheetHeimePK = f.Tab("HeimePK");
  TabSheetHeimePK->setObjectName("TabSheetHeimePK");
  f.Group("¦Om levering er hjemmepakket skal den avregnes som¦Payed as (if home packed)"
          "¦Om levering er heimepakka skal den avreknast som¦¦");
  EPrisGruppe1 = NewEdit(f.Target(), "EPrisGruppe1", w);
  EPr1 = NewEdit(f.Target(), "EPr1", n / 2 + 8, eReal);
  f.Row("¦Hovedprisgruppe / Andel¦Main Price Group / Part¦Hovudprisgruppe / Del¦¦",
        {EPrisGruppe1, EPr1});
  EPrisGruppe2 = NewEdit(f.Target(), "EPrisGruppe2", w);
  EPr2 = NewEdit(f.Target(), "EPr2", n / 2 + 8, eReal);
  f.Row("¦Underprisgruppe¦Sub price group¦Underprisgruppe¦¦", {EPrisGruppe2, EPr2});
  f.NextColumn();
  f.Group("¦Kobling mot ferdigvarelager¦Link to finished items¦Kopling mot ferdigvarelager¦¦");
  EVare = NewEdit(f.Target(), "EVare", n * 2);
  f.Row("¦Ferdigvare¦Product¦Ferdigvare¦¦", EVare);
  EVareAnt = NewEdit(f.Target(), "EVareAnt", n, eInt);
  f.Row("¦Antall¦Units¦Tal¦¦", EVareAnt);
  f.Group("¦Ompakket / Flowpakket¦Repacked¦Ompakka / Flowpakka¦¦");
  DLotNr = NewDate(f.Target(), "DLotNr", n);
  f.Row("¦Dato¦Date¦Dato¦¦", DLotNr);
  ELotNr = NewEdit(f.Target(), "ELotNr", n, eInt);
  f.Row("¦LotNr¦LotNo¦LotNr¦¦", ELotNr);

  // "Adm"
  TabSheetAdm = f.Tab("Adm");
  TabSheetAdm->setObjectName("TabSheetAdm");
  f.Group("¦Avregning¦Settlement¦Avrekning¦¦");
  DAvrekna = NewDate(f.Target(), "DAvrekna", n);
  DAvrekna->SetTag(Office);
  f.Row("¦Avregnet/Overført¦Invoiced/Transferred¦Avrekna/Overført¦¦", DAvrekna);
  EAvrekNr = NewEdit(f.Target(), "EAvrekNr", n, eInt);
  EAvrekNr->SetTag(Office);
  f.Row("¦Avregningsnr¦PaymentNo¦Avrekningsnr¦¦", EAvrekNr);
  EAvrekFp = NewEdit(f.Target(), "EAvrekFp", n, eInt);
  EAvrekFp->SetTag(Office);
  LAvrekFp = f.Row("¦Avregningsfp¦PaymentFp¦Avrekningsfp¦¦", EAvrekFp);
  EBilNr = NewEdit(f.Target(), "EBilNr", n);
  EBilNr->setMaxLength(10);
  EBilNr->SetTag(Office);
  f.Row("¦Bil Nr¦Car No¦Bil Nr¦¦", EBilNr);
  EKrAvrekna = NewEdit(f.Target(), "EKrAvrekna", n, eReal);
  EKrAvrekna->SetTag(Office);
  f.Row("¦Avregnet¦Payed¦Avrekna¦¦", EKrAvrekna);
  EKrTrekk = NewEdit(f.Target(), "EKrTrekk", n, eReal);
  EKrTrekk->SetTag(Office);
  f.Row("¦Trekk¦Costs¦Trekk¦¦", EKrTrekk);
  f.NextColumn();
  f.Group("¦Sortering¦Sorting¦Sortering¦¦");
  ESortProsent = NewEdit(f.Target(), "ESortProsent", n, eReal);
  f.Row("¦Sorteringsprosent¦Sorting procent¦Sorteringsprosent¦¦", ESortProsent);
  ESortProsentAlt1 = NewEdit(f.Target(), "ESortProsentAlt1", n, eReal);
  f.Row("ALT1: KgPalle / (KgPalle + KgUtkast)", ESortProsentAlt1);
  ESortProsentAlt2 = NewEdit(f.Target(), "ESortProsentAlt2", n, eReal);
  f.Row("ALT2: KgPalle / Levering Kg", ESortProsentAlt2);
  ESortProsentOverride = NewEdit(f.Target(), "ESortProsentOverride", n, eReal);
  f.Row("¦Manuell overstyring¦Manual ovverride¦Manuell overstyring¦¦", ESortProsentOverride);
  EKgSorted = NewEdit(f.Target(), "EKgSorted", n, eReal);
  f.Row("Sortert", EKgSorted);
  EKgKonsum = NewEdit(f.Target(), "EKgKonsum", n, eReal);
  f.Row("Kl1+kl2", EKgKonsum);
  EKgUtkast = NewEdit(f.Target(), "EKgUtkast", n, eReal);
  f.Row("Utkast", EKgUtkast);
  EKgPalle = NewEdit(f.Target(), "EKgPalle", n, eReal);
  f.Row("¦På palle¦On pallets¦På pall¦¦", EKgPalle);
  for (TMyEdit* e : {ESortProsent, ESortProsentAlt1, ESortProsentAlt2, ESortProsentOverride,
                     EKgSorted, EKgKonsum, EKgUtkast, EKgPalle})
    e->SetTag(Reception);
  f.Finish();
  PageControl = tabsHost->findChild<QTabWidget*>();
  if (PageControl) PageControl->setObjectName("PageControl");

  // ---- bottom buttons ----
  panel->adjustSize();
  const int bottom = panel->height() + 8;
  resize(std::max(panel->width(), 1000), bottom + 37);
  CloseBtn->move(8, bottom);
  OKBtn->move(88, bottom);
  struct TSpec {
    TMyBitBtn** Button;
    const char* Name;
    const char* B;
    const char* E;
    int Tag;
  };
  const TSpec specs[] = {
      {&BtnVeie, "BtnVeie", "Veie", "Scale", Reception},
      {&BtnTilSortering, "BtnTilSortering", "Til sortering", "To sorting", Reception},
      {&BtnVisVeginger, "BtnVisVeginger", "Vis veginger", "Show weigths", Reception},
      {&BtnTilSilo, "BtnTilSilo", "Til silo", "To silo", Reception},
      {&BtnSendSMS, "BtnSendSMS", "Send SMS", "Send SMS", Reception},
      {&BtnSorteringer, "BtnSorteringer", "Sorteringer", "Sortings", TestButtons},
      {&BtnTester, "BtnTester", "Tester", "Tests", TestButtons},
      {&BtnIFCOLapp, "BtnIFCOLapp", "IFCO lapp", "IFCO label", PalletButtons},
      {&BtnLagPaller, "BtnLagPaller", "Lag paller", "Make pallets", PalletButtons},
  };
  int x = 168;
  for (const TSpec& s : specs) {
    *s.Button = NewButton(this, s.Name, s.B, s.E, s.B);
    (*s.Button)->SetTag(s.Tag);
    const int bw = std::max(76, (*s.Button)->sizeHint().width());
    (*s.Button)->setGeometry(x, bottom, bw, 25);
    x += bw + 4;
  }
  if (x + 8 > width()) resize(x + 8, height());
}

void TLeveringEdit::ConnectHandlers() {}

bool TLeveringEdit::MemberLogin() const { return LoginProfile.MemberLogin; }
bool TLeveringEdit::StaffLogin() const { return !LoginProfile.MemberLogin; }

bool TLeveringEdit::Typing(const QWidget* Control) const {
  return !filling_ && isVisible() && Control->hasFocus();
}

void TLeveringEdit::ApplyLoginRules() {}
void TLeveringEdit::ApplyReceivedView() {}

void TLeveringEdit::FormShow() { TdBEdit::FormShow(); }
void TLeveringEdit::OKBtnClick(QObject* Sender) { TdBEdit::OKBtnClick(Sender); }
bool TLeveringEdit::CanClose() { return true; }
void TLeveringEdit::RecordLoaded(void* Record) { (void)Record; }
void TLeveringEdit::RecordToForm(const void* Record) { (void)Record; }
void TLeveringEdit::EditDone(int Cancelled) { (void)Cancelled; }
void TLeveringEdit::FormToRecord(void* Record) { (void)Record; }
void TLeveringEdit::IsRecLockedTimerTimer() {
  if (WeighingRunning) RestartEditClock();
  TdBEdit::IsRecLockedTimerTimer();
}

void TLeveringEdit::EAntallChange() {}
void TLeveringEdit::FKHovedGruppeFKChanged() {}
void TLeveringEdit::FKUnderGruppeFKChanged() {}
void TLeveringEdit::FKEnhetFKChanged() {}
void TLeveringEdit::ENrExit() {}
void TLeveringEdit::EDatoChange() {}
void TLeveringEdit::EDatoExit() {}
void TLeveringEdit::DFeltChange() {}
void TLeveringEdit::DBLookupFeltLookupInit(int, std::int32_t&, std::string&, std::int32_t&) {}
void TLeveringEdit::DBLookupFeltLookupFillList(int) {}
void TLeveringEdit::DBLookupFeltLookupChange(int, const std::string&, std::int32_t) {}
void TLeveringEdit::EFeltKasserChange(int) {}
void TLeveringEdit::Streif1Update() {}
void TLeveringEdit::Streif2Update() {}
void TLeveringEdit::ETestChange() {}
void TLeveringEdit::FKKasserChange(int) {}
void TLeveringEdit::CHeimePakkaClick() {}
void TLeveringEdit::TabSheetHeimePKShow() {}
void TLeveringEdit::EPrisGruppe1lClick() {}
void TLeveringEdit::EPrisGruppe2Click() {}
void TLeveringEdit::EPr1Change() {}
void TLeveringEdit::EPr2Change() {}
void TLeveringEdit::EVarelClick() {}
void TLeveringEdit::EVareAntChange() {}
void TLeveringEdit::CVraketClick() {}
void TLeveringEdit::EKgEstimertChange() {}
void TLeveringEdit::EKgVegdChange() {}
void TLeveringEdit::FormDestroy() {}

bool TLeveringEdit::LoadMainGroup() { return false; }
void TLeveringEdit::SetFieldDateFromServer() {}
void TLeveringEdit::CheckOpenAnnouncements() {}
void TLeveringEdit::UpdateEstimate() {}
void TLeveringEdit::UpdateAverages() {}
void TLeveringEdit::ApplyUnitDefaults() {}
void TLeveringEdit::ClearPriceGroups() {}
std::int32_t TLeveringEdit::CountPackaging(int) { return 0; }
bool TLeveringEdit::CheckNumberUnique() { return true; }
void TLeveringEdit::UpdateHentefrist() {}
void TLeveringEdit::UpdateOrganicFromFields() {}
bool TLeveringEdit::AskNewPad() { return true; }
bool TLeveringEdit::ReadUnit(TFKRecord&) { return false; }
std::array<std::int32_t, 5> TLeveringEdit::FieldFps() const { return {}; }
double TLeveringEdit::Crates() const { return EAntall->GetFloat(); }
double TLeveringEdit::KgEstimated() const { return EKgEstimert->GetFloat(); }
double TLeveringEdit::KgWeighed() const { return EKgVegd->GetFloat(); }
double TLeveringEdit::CratesWeighed() const { return EAntKassarVegd->GetFloat(); }
bool TLeveringEdit::IsBulk() const { return const_cast<TLeveringEdit*>(this)->Rec().Bulk != 0; }
bool TLeveringEdit::HomePacked() const { return CHeimePakka->isChecked(); }
