#include "orders/BestillingEdit.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "codes/MyFK.h"
#include "codes/records/FKRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "members/MyMedlem.h"
#include "members/records/MedlemRecord.h"
#include "products/MyVare.h"
#include "orders/BestillingCalc.h"
#include "orders/BestillingMedlemEdit.h"
#include "orders/OrderMemo.h"
#include "products/records/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

const char* const kNoDeliveryMethod =
    "¦Leveringsmetode ikke valgt¦Delivery methode not specified¦Leveringsmetode er ikkje valgt¦¦ ";

std::string CurrentUserName() { return CurrentUser.Name.get(); }

void SetReadOnlyLook(QWidget* W, bool ReadOnly) {
  if (auto* e = qobject_cast<TMyEdit*>(W)) {
    e->SetEditable(!ReadOnly);
  } else if (auto* m = qobject_cast<TMyMaskEdit*>(W)) {
    m->SetEditable(!ReadOnly);
  } else if (auto* c = qobject_cast<TMyCheck*>(W)) {
    c->SetEditable(!ReadOnly);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(W)) {
    p->setReadOnly(ReadOnly);
  } else if (W) {
    W->setEnabled(!ReadOnly);
  }
}

double Round2(double V) { return std::round(V * 100) / 100; }

// A packaging code whose count kind is 1 is counted once per packed unit.
bool FKCountIsPerUnit(const TFKRecord& Code) { return Code.Int193 == 1; }

double KgPerUnit(const TBestillingRecord& r) { return r.KgPrEnhet < 0.0001 ? 1.0 : r.KgPrEnhet; }
double SubUnits(const TBestillingRecord& r) { return r.AntSubUnits == 0 ? 1.0 : r.AntSubUnits; }

// Price-unit combo index: main unit 0, sub-unit 1, kg 2.
int PriceUnitIndex(std::uint8_t PrisEnhet) {
  return PrisEnhet == PrisEnhetSubUnit ? 1 : PrisEnhet == PrisEnhetKg ? 2 : 0;
}
std::uint8_t PriceUnitOfIndex(int Index) {
  return Index == 1 ? PrisEnhetSubUnit : Index == 2 ? PrisEnhetKg : PrisEnhetHovedEnhet;
}

}  // namespace

bool OrderWeighingAvailable() {
  // The weighing form with labels that weighs an order's boxes is not part
  // of this build; when it is, this also asks whether the workstation has
  // a scale set up.
  return false;
}

bool IsSpecialOrderUser() {
  const std::string& code = ViewDeveloperUserCode();
  return !code.empty() && CurrentUser.Code.get() == code;
}

bool MayOverrideLockedPrice() { return CurrentUser.Level >= TdBBestilling::InvoicedEditLevel; }

TBestillingEdit::TBestillingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("BestillingEdit");
  filling_ = true;
  TBestillingRecord& r = Rec();
  auto* panel = new QWidget(this);
  TFormBuilder f(panel);
  const int w = f.CharWidth(28);
  const int n = f.CharWidth(10);

  // ---- "Bestilling" ----
  f.Tab("¦Bestilling¦Order¦Bestilling¦¦");
  GroupBestilt = f.Group("¦Bestilt¦Ordered¦Bestilt¦¦");
  EVare = NamedEdit(f.Target(), "EVare", w);
  BtnFindVare = NamedButton(f.Target(), "BtnFindVare", "Finn", "Find", "Finn");
  f.Row("¦Vare¦Part¦Vare¦¦", {EVare, BtnFindVare});
  CAnnaVare = NamedCheck(f.Target(), "CAnnaVare", "Anna vare - ikkje lagerført",
                       "Other item - not stocked", "Anna vare - ikkje lagerført");
  f.WideRow(CAnnaVare);
  ELokasjon = NamedEdit(f.Target(), "ELokasjon", n * 2);
  f.Row("¦Lokasjon¦Location¦Lokasjon¦¦", ELokasjon);
  EAntBestillt = NamedEdit(f.Target(), "EAntBestillt", n, eReal);
  LOrgAnt = new TMyLabel(f.Target());
  LOrgAnt->setObjectName("LOrgAnt");
  f.Row("¦Antall¦Quantity¦Tal¦¦", {EAntBestillt, LOrgAnt});
  DBestillt = NamedDate(f.Target(), "DBestillt", n);
  EBestilltAv = NamedEdit(f.Target(), "EBestilltAv", n * 2);
  f.Row("¦Bestilt¦Ordered¦Bestilt¦¦", {DBestillt, EBestilltAv});
  DMottas = NamedDate(f.Target(), "DMottas", n);
  CLockDelivery = NamedCheck(f.Target(), "CLockDelivery", "Låst", "Locked", "Låst");
  f.Row("¦Mottas¦Delivery¦Mottas¦¦", {DMottas, CLockDelivery});
  FKLeveringsmetode = new TFKLookup(f.Target());
  FKLeveringsmetode->setObjectName("FKLeveringsmetode");
  FKLeveringsmetode->SetFKCode("LT");
  FKLeveringsmetode->setMinimumWidth(n * 2);
  f.Row("¦Leveres med¦Delivery method¦Leverast med¦¦", FKLeveringsmetode);
  EOrdreNr = NamedEdit(f.Target(), "EOrdreNr", n * 2);
  f.Row("¦OrdreNr¦Order ref¦OrdreNr¦¦", EOrdreNr);
  DSend = new TMyDateTime(f.Target());
  DSend->setObjectName("DSend");
  f.Row("¦Sendes¦Send¦Sendast¦¦", DSend);
  CBestillingType = new QComboBox(f.Target());
  CBestillingType->setObjectName("CBestillingType");
  for (const char* t : {"Medlem har bestillt selv over nett", "Medlem har bestillt over telefon",
                        "Direktesalg til medlem som har hentet selv", "Kontantsalg",
                        "EDI bestilling"})
    CBestillingType->addItem(QString::fromUtf8(t));
  f.Row("¦Type¦Kind¦Type¦¦", CBestillingType);

  f.Group("¦Pris¦Price¦Pris¦¦");
  EPris = NamedEdit(f.Target(), "EPris", n, eReal);
  LEnhet = new TMyLabel(f.Target());
  LEnhet->setObjectName("LEnhet");
  CFakturerType = new QComboBox(f.Target());
  CFakturerType->setObjectName("CFakturerType");
  CFakturerType->addItem(QString::fromStdString(LanText("¦HOVED-ENHET¦MAIN-UNIT¦¦")));
  CFakturerType->addItem(QString::fromStdString(LanText("¦UNDER-ENHET¦SUB-UNIT¦¦")));
  CFakturerType->addItem("KG");
  f.Row("¦Pris¦Price¦Pris¦¦", {EPris, LEnhet, CFakturerType});
  CPrisOverride = NamedCheck(f.Target(), "CPrisOverride", "Overstyr pris", "Price override",
                           "Overstyr pris");
  f.WideRow(CPrisOverride);
  ERabatt = NamedEdit(f.Target(), "ERabatt", n, eReal);
  f.Row("¦Rabatt %¦Discount %¦Rabatt %¦¦", ERabatt);
  ESum1 = NamedEdit(f.Target(), "ESum1", n, eReal);
  f.Row("¦Sum¦Amount¦Sum¦¦", ESum1);
  EMVAProsent = NamedEdit(f.Target(), "EMVAProsent", n, eReal);
  EMVA = NamedEdit(f.Target(), "EMVA", n, eReal);
  f.Row("¦Mva %¦VAT %¦Mva %¦¦", {EMVAProsent, EMVA});
  ESum2 = NamedEdit(f.Target(), "ESum2", n, eReal);
  f.Row("¦Totalt¦Total¦Totalt¦¦", ESum2);
  for (TMyEdit* e : {ESum1, EMVA, ESum2}) e->SetDecimals(2);

  f.NextColumn();
  f.Group("¦Kunde¦Customer¦Kunde¦¦");
  EMedlem = NamedEdit(f.Target(), "EMedlem", w);
  EMedlem->SetEditable(false);
  BtnFindKunde = NamedButton(f.Target(), "BtnFindKunde", "Finn", "Find", "Finn");
  f.Row("¦Kunde¦Customer¦Kunde¦¦", {EMedlem, BtnFindKunde});
  EMottaker = NamedEdit(f.Target(), "EMottaker", w);
  BtnFindMottaker = NamedButton(f.Target(), "BtnFindMottaker", "Finn", "Find", "Finn");
  f.Row("Lever til", {EMottaker, BtnFindMottaker});
  ESupplier = NamedEdit(f.Target(), "ESupplier", w);
  ESupplier->SetEditable(false);
  BtnFindSupplier = NamedButton(f.Target(), "BtnFindSupplier", "Finn", "Find", "Finn");
  f.Row("Leveres av", {ESupplier, BtnFindSupplier});

  f.Group("¦Pakket og levert¦Packed and delivered¦Pakka og levert¦¦");
  CPakket = NamedCheck(f.Target(), "CPakket", "Pakket", "Packed", "Pakka");
  EAntPakka = NamedEdit(f.Target(), "EAntPakka", n, eReal);
  f.Row("¦Pakket¦Packed¦Pakka¦¦", {CPakket, EAntPakka});
  ELevAnmerk = NamedEdit(f.Target(), "ELevAnmerk", w);
  ELevAnmerk->setMaxLength(40);
  f.Row("¦Anmerk¦Note¦Merknad¦¦", ELevAnmerk);
  EKg = NamedEdit(f.Target(), "EKg", n, eReal);
  BtnVege = NamedButton(f.Target(), "BtnVege", "Veie", "Weigh", "Vege");
  f.Row("Kg", {EKg, BtnVege});
  CLevert = NamedCheck(f.Target(), "CLevert", "Levert", "Delivered", "Levert");
  DLevert = NamedDate(f.Target(), "DLevert", n);
  f.Row("¦Levert¦Delivered¦Levert¦¦", {CLevert, DLevert});
  ELevertAv = NamedEdit(f.Target(), "ELevertAv", w);
  f.Row("¦Levert av¦Delivered by¦Levert av¦¦", ELevertAv);
  EMottattAv = NamedEdit(f.Target(), "EMottattAv", w);
  f.Row("¦Mottatt av¦Received by¦Motteke av¦¦", EMottattAv);
  MAnmerk = new QPlainTextEdit(f.Target());
  MAnmerk->setObjectName("MAnmerk");
  MAnmerk->setFixedSize(w + n / 2, 48);
  MAnmerk->setTabChangesFocus(true);
  f.Row("¦Merknad¦Note¦Merknad¦¦", MAnmerk);

  // ---- "Paller/Kasser" ----
  f.Tab("¦Paller/Kasser¦Pallets/Crates¦Pallar/Kassar¦¦");
  GroupKasser = f.Group("¦Kasser¦Crates¦Kassar¦¦");
  for (int i = 0; i < 4; ++i) {
    const std::string en = "EKasser" + std::to_string(i + 1);
    const std::string fn = "FKKasser" + std::to_string(i + 1);
    EKasser[i] = NamedEdit(f.Target(), en.c_str(), n, eInt);
    FKKasser[i] = new TFKLookup(f.Target());
    FKKasser[i]->setObjectName(QString::fromStdString(fn));
    FKKasser[i]->SetFKCode("EM");
    FKKasser[i]->setMinimumWidth(n * 2);
    f.Row("¦Emballasje¦Packaging¦Emballasje¦¦", {FKKasser[i], EKasser[i]});
    FKKasser[i]->OnFKChanged = [this, i](TFKLookup*) { FKKasserFKChanged(i); };
  }

  // ---- "Adm" ----
  f.Tab("Adm");
  f.Group("¦Faktura¦Invoice¦Faktura¦¦");
  DFakturert = NamedDate(f.Target(), "DFakturert", n);
  f.Row("¦Fakturert¦Invoiced¦Fakturert¦¦", DFakturert);
  EFakturaNr = NamedEdit(f.Target(), "EFakturaNr", n, eInt);
  f.Row("¦Fakturanr¦Invoice no¦Fakturanr¦¦", EFakturaNr);
  EFakturafp = NamedEdit(f.Target(), "EFakturafp", n, eInt);
  f.Row("Faktura fp", EFakturafp);
  DTransferred = NamedDate(f.Target(), "DTransferred", n);
  f.Row("¦Overført¦Transferred¦Overført¦¦", DTransferred);
  CDelayInvoice = NamedCheck(f.Target(), "CDelayInvoice", "Utsett fakturering", "Hold invoice",
                           "Utsett fakturering");
  f.WideRow(CDelayInvoice);
  RFaktura = new TMyRadio(f.Target());
  RFaktura->setObjectName("RFaktura");
  RFaktura->SetCaptions("Faktura", "Invoice", "Faktura");
  RCash = new TMyRadio(f.Target());
  RCash->setObjectName("RCash");
  RCash->SetCaptions("Kontant", "Cash", "Kontant");
  RCard = new TMyRadio(f.Target());
  RCard->setObjectName("RCard");
  RCard->SetCaptions("Kort", "Card", "Kort");
  for (TMyRadio* rb : {RFaktura, RCash, RCard}) rb->SetLan(CurrentLan);
  f.Row("¦Betaling¦Payment¦Betaling¦¦", {RFaktura, RCash, RCard});
  f.NextColumn();
  f.Group("¦Fraktbrev¦Consignment¦Fraktbrev¦¦");
  EFraktBrevNr = NamedEdit(f.Target(), "EFraktBrevNr", n, eInt);
  f.Row("¦Fraktbrev¦Consignment¦Fraktbrev¦¦", EFraktBrevNr);
  EFraktBrevfp = NamedEdit(f.Target(), "EFraktBrevfp", n, eInt);
  f.Row("Fraktbrev fp", EFraktBrevfp);
  MAnmerkIntern = new QPlainTextEdit(f.Target());
  MAnmerkIntern->setObjectName("MAnmerkIntern");
  MAnmerkIntern->setFixedSize(w, 60);
  MAnmerkIntern->setTabChangesFocus(true);
  f.Row("¦Intern merknad¦Internal note¦Intern merknad¦¦", MAnmerkIntern);
  f.EndGroup();
  BtnFraktbrev = NamedButton(f.Target(), "BtnFraktbrev", "Fraktbrev", "Consignment", "Fraktbrev");
  BtnFakturer = NamedButton(f.Target(), "BtnFakturer", "Fakturer", "Invoice", "Fakturer");
  BtnVisFaktura = NamedButton(f.Target(), "BtnVisFaktura", "Vis faktura", "Show invoice",
                            "Vis faktura");
  f.Row("", {BtnFraktbrev, BtnFakturer, BtnVisFaktura});
  // The waybill from orders and invoicing are not part of this build.
  for (TMyBitBtn* b : {BtnFraktbrev, BtnFakturer, BtnVisFaktura}) b->setVisible(false);
  f.Finish();

  Pages = panel->findChild<QTabWidget*>();

  panel->adjustSize();
  resize(std::max(panel->width(), 600), panel->height() + 45);
  CloseBtn->move(8, panel->height() + 8);
  OKBtn->move(88, panel->height() + 8);

  // ---- the rules of the form ----
  if (SourceGrid) AddPrevNextButtons();
  AddPrintButton();
  BtnFindSupplier->setVisible(r.EdiFp == 0);
  CBestillingType->setEnabled(r.EdiFp == 0);
  if (r.KgPrEnhet < 0.0001) r.KgPrEnhet = 1.0;
  if (r.AntSubUnits == 0) r.AntSubUnits = 1;
  CFakturerType->setCurrentIndex(PriceUnitIndex(r.PrisEnhet));
  if (r.FakturaFp > 0 || r.BestillingType == BestillingCash) SetFindButtonsEnabled(false);
  if (Pages) Pages->setCurrentIndex(0);
  if (LoginProfile.MemberLogin) {
    BtnFindKunde->setEnabled(false);
    BtnFindSupplier->setEnabled(false);
    BtnFindMottaker->setEnabled(false);
    CPrisOverride->setVisible(false);
    if (Pages) Pages->setTabVisible(2, false);
    DTransferred->setEnabled(false);
  }
  if (r.Header.RecNo == 0) {
    if (r.BestillingsDato < 1) r.BestillingsDato = NowDateTime();
    if (r.BestilltAv.get().empty()) r.BestilltAv.set(CurrentUserName());
    if (r.BestillingType == BestillingOrdinary)
      r.BestillingType = LoginProfile.MemberLogin ? BestillingWeb : BestillingPhone;
  }
  if (CurrentUser.Level < TdBBestilling::InvoicedEditLevel) {
    EFakturaNr->SetEditable(false);
    DFakturert->SetEditable(false);
    for (TMyRadio* rb : {RFaktura, RCash, RCard}) rb->setEnabled(false);
  }
  const bool special = IsSpecialOrderUser();
  for (QWidget* x : {static_cast<QWidget*>(EFakturafp), static_cast<QWidget*>(EFraktBrevfp)}) {
    x->setVisible(special);
  }
  for (TMyEdit* e : {EMVA, ESum1, ESum2, EFraktBrevNr}) e->SetEditable(false);

  // ---- handlers ----
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  connect(BtnFindKunde, &QPushButton::clicked, this, [this] { BtnFindKundeClick(); });
  connect(BtnFindMottaker, &QPushButton::clicked, this, [this] { BtnFindMottakerClick(); });
  connect(BtnFindSupplier, &QPushButton::clicked, this, [this] { BtnFindSupplierClick(); });
  connect(CAnnaVare, &QCheckBox::clicked, this, [this] { CAnnaVareClick(); });
  connect(CPrisOverride, &QCheckBox::clicked, this, [this] { CPrisOverrideClick(); });
  connect(CDelayInvoice, &QCheckBox::clicked, this, [this] { CPrisOverrideClick(); });
  connect(CPakket, &QCheckBox::clicked, this, [this] { CPakketClick(); });
  connect(CLevert, &QCheckBox::clicked, this, [this] { CLevertClick(); });
  connect(CFakturerType, &QComboBox::activated, this, [this] { CFakturerTypeChange(); });
  for (TMyEdit* e : {EPris, ERabatt, ESum1, EMVAProsent})
    connect(e, &QLineEdit::textEdited, this, [this] { RecalcSums(); });
  connect(EAntBestillt, &QLineEdit::textEdited, this, [this] {
    orderedTyped_ = true;
    EAntBestilltChange();
  });
  connect(EAntBestillt, &TMyEdit::Exited, this, [this] {
    if (EAntBestillt->GetFloat() < 0)
      UiBridge().MessageDlg(LanText("¦Retur av vare¦Return of item"), TMsgDlgType::Information,
                            mbOK);
  });
  connect(EAntPakka, &QLineEdit::textEdited, this, [this] { EAntPakkaChange(); });
  connect(EKg, &QLineEdit::textEdited, this, [this] {
    RecalcSums();
    Rec().KgVeid = 0;
  });
  connect(EPris, &TMyEdit::Exited, this, [this] { EPrisExit(); });
  connect(DLevert, &TMyMaskEdit::Exited, this, [this] { DLevertExit(); });
  connect(DMottas, &TMyMaskEdit::Exited, this, [this] { DMottasExit(); });
  connect(EMottaker, &QLineEdit::textEdited, this, [this] { EMottakerChange(); });

  filling_ = false;
  AnchorAtCurrentSize(this);
}

TBestillingRecord& TBestillingEdit::Rec() {
  return *static_cast<TBestillingRecord*>(EditRecord());
}

bool TBestillingEdit::Typing(QWidget* Control) const {
  return !filling_ && isVisible() && Control->hasFocus();
}

void TBestillingEdit::SetFindButtonsEnabled(bool Enabled) {
  for (TMyBitBtn* b : {BtnFindKunde, BtnFindSupplier, BtnFindMottaker, BtnFindVare})
    b->setEnabled(Enabled);
}

void TBestillingEdit::RecordLoaded(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  if (r.EdiFp > 0) r.BestillingType = BestillingEdi;
  loadedPacked_ = r.AntallPakket;
  auto* t = dynamic_cast<TdBBestilling*>(Table());
  locks_ = t ? t->GetLocks(r) : TBestillingLocks{};
  if (!locks_.Locked && r.Kg <= 0) r.Kg = r.AntallPakket * KgPerUnit(r);
}

void TBestillingEdit::ApplyLocks() {
  const TBestillingRecord& r = Rec();
  // Who may choose the parties: not on an invoiced order or a cash sale,
  // not a member; a cash customer is nobody's to change.
  if (r.FakturaFp > 0 || r.BestillingType == BestillingCash) SetFindButtonsEnabled(false);
  if (LoginProfile.MemberLogin)
    for (TMyBitBtn* b : {BtnFindKunde, BtnFindSupplier, BtnFindMottaker}) b->setEnabled(false);
  if (r.KundeNr == KontantKundeNr)
    for (QWidget* x : {static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(BtnFindKunde),
                       static_cast<QWidget*>(BtnFindMottaker)})
      x->setEnabled(false);
  if (CurrentUser.Level < TdBBestilling::InvoicedEditLevel)
    for (TMyRadio* rb : {RFaktura, RCash, RCard}) rb->setEnabled(false);
  if (r.EdiFp > 0) {
    GroupBestilt->SetCaptions("EDI BESTILLING - INGEN ENDRING", "EDI ORDER - NO CHANGE",
                              "EDI BESTILLING - INGEN ENDRING");
    GroupBestilt->SetLan(CurrentLan);
    for (QWidget* x : {static_cast<QWidget*>(EVare), static_cast<QWidget*>(EAntBestillt),
                       static_cast<QWidget*>(DMottas), static_cast<QWidget*>(CAnnaVare),
                       static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(ESupplier),
                       static_cast<QWidget*>(EMottaker)})
      SetReadOnlyLook(x, true);
    SetFindButtonsEnabled(false);
    if (r.FraktBrevFp > 0)
      for (QWidget* x : {static_cast<QWidget*>(EAntPakka), static_cast<QWidget*>(EPris)})
        SetReadOnlyLook(x, true);
  }
  if (locks_.Locked) {
    for (QWidget* x :
         {static_cast<QWidget*>(DBestillt), static_cast<QWidget*>(DMottas),
          static_cast<QWidget*>(EAntPakka), static_cast<QWidget*>(EKg),
          static_cast<QWidget*>(BtnVege), static_cast<QWidget*>(EAntBestillt),
          static_cast<QWidget*>(CLockDelivery), static_cast<QWidget*>(DLevert),
          static_cast<QWidget*>(CLevert), static_cast<QWidget*>(CPakket),
          static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(EMottaker),
          static_cast<QWidget*>(EVare), static_cast<QWidget*>(CFakturerType),
          static_cast<QWidget*>(EPris), static_cast<QWidget*>(ERabatt),
          static_cast<QWidget*>(EMVAProsent), static_cast<QWidget*>(GroupKasser)})
      SetReadOnlyLook(x, true);
    SetFindButtonsEnabled(false);
    CPrisOverride->setEnabled(MayOverrideLockedPrice() && !(locks_.ServerAsked && locks_.FlagA));
  }
}

void TBestillingEdit::RecordToForm(const void* Record) {
  filling_ = true;
  TBestillingRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.LevertDato > 0 && r.LeveringsDato < 1000) r.LeveringsDato = r.LevertDato;
  CBestillingType->setCurrentIndex(std::clamp(r.BestillingType - 1, -1, 4));
  EMedlem->SetStr((r.KundeNr > 0 ? std::to_string(r.KundeNr) + " " : std::string()) +
                  r.KundeNavn.get());
  ESupplier->SetStr(r.LeverandorNavn.get());
  EVare->SetStr(r.VareTekst.get());
  CFakturerType->setCurrentIndex(PriceUnitIndex(r.PrisEnhet));
  switch (r.PrisEnhet) {
    case PrisEnhetKg:
      EPris->SetFloat(r.Pris / KgPerUnit(r));
      LEnhet->setText("/ Kg");
      break;
    case PrisEnhetSubUnit:
      EPris->SetFloat(r.Pris / SubUnits(r));
      LEnhet->setText(QString::fromStdString("/ " + r.SubUnitNavn.get()));
      break;
    default:
      EPris->SetFloat(r.Pris);
      LEnhet->setText(QString::fromStdString("/ " + r.Enhet.get()));
  }
  CAnnaVare->setChecked(r.AnnenVare != 0);
  CPrisOverride->setChecked(r.PrisFast != 0);
  ELokasjon->SetStr(r.Lokasjon.get());
  SetMemo(MAnmerk, r.Anmerkning.get());
  ERabatt->SetFloat(r.Rabatt);
  ESum1->SetFloat(r.Belop);
  EMVAProsent->SetFloat(r.MvaProsent);
  EMottaker->SetStr(r.LeverTilNavn.get());
  EAntBestillt->SetFloat(r.Antall);
  if (r.AntallForst != 0 && std::fabs(r.AntallForst - r.Antall) > 0.0001)
    LOrgAnt->setText(QString::fromStdString(r.Enhet.get() + " (" +
                                            LanText("¦Org.best¦Org.Order¦¦") + "= " +
                                            FloatShortText(2, r.AntallForst) + ")"));
  else
    LOrgAnt->setText(QString::fromStdString(r.Enhet.get()));
  DBestillt->SetDate(r.BestillingsDato);
  EBestilltAv->SetStr(r.BestilltAv.get());
  DMottas->SetDate(r.LeveringsDato);
  CLockDelivery->setChecked(r.LastLeveringsDato != 0);
  FKLeveringsmetode->SetItem(r.LeveringsMetode.get());
  EOrdreNr->SetStr(r.OrdreNr.get());
  DSend->SetDateTime(r.SendesDato);
  CPakket->setChecked(r.Pakket != 0);
  EAntPakka->SetFloat(r.AntallPakket);
  ELevAnmerk->SetStr(r.PakkeAnmerk.get());
  EKg->SetFloat(r.Kg);
  CLevert->setChecked(r.LevertDato > 0);
  DLevert->SetDate(r.LevertDato);
  ELevertAv->SetStr(r.LevertAv.get());
  EMottattAv->SetStr(r.MottattAv.get());
  for (int i = 0; i < 4; ++i) {
    FKKasser[i]->SetItem(r.Kasser[i].Emballasje.get());
    std::int32_t count;
    std::memcpy(&count, &r.Kasser[i].Antall, sizeof count);
    EKasser[i]->SetInt(count);
  }
  DFakturert->SetDayNumber(r.FakturertDag);
  EFakturaNr->SetInt(r.FakturaNr);
  EFakturafp->SetInt(r.FakturaFp);
  DTransferred->SetDayNumber(r.OverfortDag);
  CDelayInvoice->setChecked(r.UtsettFakturering != 0);
  EFraktBrevNr->SetInt(r.FraktBrevNr);
  EFraktBrevfp->SetInt(r.FraktBrevFp);
  RFaktura->setChecked(r.BetalingsType == BetalingFaktura);
  RCash->setChecked(r.BetalingsType == BetalingKontant);
  RCard->setChecked(r.BetalingsType == BetalingKort);
  SetMemo(MAnmerkIntern, r.InternAnmerkning.get());
  if (r.KundeNr == KontantKundeNr)
    for (QWidget* x : {static_cast<QWidget*>(EMedlem), static_cast<QWidget*>(BtnFindKunde),
                       static_cast<QWidget*>(BtnFindMottaker)})
      x->setEnabled(false);
  const bool perKg = r.PrisEnhet == PrisEnhetKg;
  BtnVege->setVisible(perKg && OrderWeighingAvailable());
  EKg->SetEditable(perKg);
  CAnnaVareClick();
  RecalcSums();
  ApplyLocks();
  orderedTyped_ = false;
  filling_ = false;
}

double TBestillingEdit::PriceFromForm(const TBestillingRecord& r) const {
  const double shown = EPris->GetFloat();
  switch (PriceUnitOfIndex(CFakturerType->currentIndex())) {
    case PrisEnhetKg:
      return shown * KgPerUnit(r);
    case PrisEnhetSubUnit:
      return shown * SubUnits(r);
    default:
      return shown;
  }
}

void TBestillingEdit::FormToRecord(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  r.BestillingType = CBestillingType->currentIndex() + 1;
  r.AnnenVare = CAnnaVare->isChecked() ? 1 : 0;
  if (r.AnnenVare) r.VareTekst.set(EVare->GetStr());
  r.PrisFast = CPrisOverride->isChecked() ? 1 : 0;
  r.PrisEnhet = PriceUnitOfIndex(CFakturerType->currentIndex());
  r.Pris = PriceFromForm(r);
  r.Rabatt = ERabatt->GetFloat();
  r.Belop = ESum1->GetFloat();
  r.MvaProsent = EMVAProsent->GetFloat();
  r.Anmerkning.set(MemoStored(MAnmerk));
  r.Antall = EAntBestillt->GetFloat();
  r.BestillingsDato = std::floor(DBestillt->GetDate());
  r.LeveringsDato = std::floor(DMottas->GetDate());
  r.BestilltAv.set(EBestilltAv->GetStr());
  r.LastLeveringsDato = CLockDelivery->isChecked() ? 1 : 0;
  r.LeveringsMetode.set(TrimText(FKLeveringsmetode->Text()));
  r.OrdreNr.set(EOrdreNr->GetStr());
  r.PakkeAnmerk.set(ELevAnmerk->GetStr());
  r.AntallPakket = EAntPakka->GetFloat();
  r.Pakket = CPakket->isChecked() ? 1 : 0;
  r.LevertDato = std::floor(DLevert->GetDate());
  r.OverfortDag = DTransferred->GetDayNumber() > 0 ? DTransferred->GetDayNumber() : 0;
  r.UtsettFakturering = CDelayInvoice->isChecked() ? 1 : 0;
  r.LevertAv.set(ELevertAv->GetStr());
  r.MottattAv.set(EMottattAv->GetStr());
  if (RFaktura->isChecked())
    r.BetalingsType = BetalingFaktura;
  else if (RCash->isChecked())
    r.BetalingsType = BetalingKontant;
  else if (RCard->isChecked())
    r.BetalingsType = BetalingKort;
  r.FakturaNr = EFakturaNr->GetInt();
  if (EFakturafp->isVisible()) r.FakturaFp = EFakturafp->GetInt();
  const std::int32_t invoicedDay = std::max(0, DFakturert->GetDayNumber());
  if (r.FakturaNr <= 0 || invoicedDay <= 0) r.FakturaFp = 0;
  r.FakturertDag = invoicedDay;
  for (int i = 0; i < 4; ++i) {
    r.Kasser[i].Emballasje.set(TrimText(FKKasser[i]->Text()));
    const std::int32_t count = EKasser[i]->GetInt();
    std::memcpy(&r.Kasser[i].Antall, &count, sizeof count);
  }
  r.LeverTilNavn.set(EMottaker->GetStr());
  r.Kg = EKg->GetFloat();
  r.SendesDato = DSend->GetDateTime();
  r.InternAnmerkning.set(MemoStored(MAnmerkIntern));
  if (EFraktBrevfp->isVisible()) r.FraktBrevFp = EFraktBrevfp->GetInt();
}

void TBestillingEdit::RecalcSums() {
  const TBestillingRecord& r = Rec();
  double q = EAntPakka->GetFloat();
  if (q == 0) q = EAntBestillt->GetFloat();
  switch (PriceUnitOfIndex(CFakturerType->currentIndex())) {
    case PrisEnhetSubUnit:
      q *= SubUnits(r);
      LEnhet->setText(QString::fromStdString("/" + r.SubUnitNavn.get()));
      break;
    case PrisEnhetKg: {
      const double kg = EKg->GetFloat();
      q = kg != 0 ? kg : q * KgPerUnit(r);
      LEnhet->setText("/KG");
      break;
    }
    default:
      LEnhet->setText(QString::fromStdString("/" + r.Enhet.get()));
  }
  const double amount = EPris->GetFloat() * q * (100 - ERabatt->GetFloat()) / 100;
  const double vat = EMVAProsent->GetFloat() / 100 * amount;
  ESum1->SetFloat(Round2(amount));
  EMVA->SetFloat(Round2(vat));
  ESum2->SetFloat(Round2(amount + vat));
}

void TBestillingEdit::CFakturerTypeChange() {
  TBestillingRecord& r = Rec();
  r.PrisEnhet = PriceUnitOfIndex(CFakturerType->currentIndex());
  switch (r.PrisEnhet) {
    case PrisEnhetSubUnit:
      EPris->SetFloat(r.Pris / SubUnits(r));
      break;
    case PrisEnhetKg:
      EPris->SetFloat(r.Pris / KgPerUnit(r));
      break;
    default:
      EPris->SetFloat(r.Pris);
  }
  const bool perKg = r.PrisEnhet == PrisEnhetKg;
  BtnVege->setVisible(perKg && OrderWeighingAvailable());
  if (!locks_.Locked) EKg->SetEditable(perKg);
  RecalcSums();
}

void TBestillingEdit::EPrisExit() {
  if (EPris->GetFloat() < 0) {
    UiBridge().MessageDlg(
        LanText("¦Pris kan ikke være negativ, du må bruke negativt antall i stedet¦Price must be "
                "positive, but you can specify negativ count¦Pris kan ikkje være negativ, du må "
                "bruke negativt antall i stedet"),
        TMsgDlgType::Warning, mbOK);
    EPris->setFocus();
    return;
  }
  Rec().Pris = PriceFromForm(Rec());
}

void TBestillingEdit::CPrisOverrideClick() {
  if (locks_.Locked && !CPrisOverride->isEnabled()) return;
  EPris->SetEditable(CPrisOverride->isChecked() && !(locks_.Locked && !CPrisOverride->isEnabled()));
}

void TBestillingEdit::CAnnaVareClick() {
  const bool overrideOk = CPrisOverride->isEnabled() && !CPrisOverride->isHidden();
  if (CAnnaVare->isChecked()) {
    EVare->setFixedWidth(EVare->width());
    if (overrideOk && !locks_.Locked) {
      EPris->SetEditable(true);
      EMVAProsent->SetEditable(true);
      EVare->SetEditable(true);
      if (EMVAProsent->GetFloat() > 0.5) EMVAProsent->SetFloat(25);
      CPrisOverride->setChecked(true);
    }
  } else {
    if (overrideOk && !locks_.Locked) EPris->SetEditable(CPrisOverride->isChecked());
    EVare->SetEditable(false);
  }
}

void TBestillingEdit::EAntBestilltChange() {
  if (!Typing(EAntBestillt)) return;
  const TBestillingRecord& r = Rec();
  const double ordered = EAntBestillt->GetFloat();
  const std::int32_t kind = CBestillingType->currentIndex() + 1;
  if (ordered >= 0) {
    if (r.PakketVedAntall != 0 || kind == BestillingCash ||
        (kind == BestillingDirect && !CPakket->isChecked()))
      CPakket->setChecked(true);
  } else {
    DLevert->SetDayNumber(TodayDayNumber());
    ELevertAv->SetStr(CurrentUserName());
    EMottattAv->SetStr(CurrentUserName());
    EAntPakka->SetFloat(ordered);
    CPakket->setChecked(true);
    CLevert->setChecked(true);
  }
  if (CPakket->isChecked()) EAntPakka->SetFloat(ordered);
  RecalcSums();
}

void TBestillingEdit::EAntPakkaChange() {
  if (!Typing(EAntPakka)) return;
  RecalcSums();
  const std::int32_t kind = CBestillingType->currentIndex() + 1;
  if (kind == BestillingDirect || kind == BestillingCash) EAntBestillt->SetStr(EAntPakka->GetStr());
  CPakket->setChecked(std::fabs(EAntBestillt->GetFloat() - EAntPakka->GetFloat()) < 0.0001);
  EKg->SetFloat(EAntPakka->GetFloat() * KgPerUnit(Rec()));
}

void TBestillingEdit::CPakketClick() {
  if (!CPakket->isChecked()) {
    CLevert->setChecked(false);
    return;
  }
  if (EAntPakka->GetFloat() < 0.0001) EAntPakka->SetFloat(std::trunc(EAntBestillt->GetFloat()));
  if (EKg->GetFloat() < 0.0001) EKg->SetFloat(EAntPakka->GetFloat() * KgPerUnit(Rec()));
  RecalcSums();
  EAntPakka->setFocus();
}

void TBestillingEdit::CLevertClick() {
  if (!CLevert->isChecked()) {
    DLevert->SetDayNumber(0);
    ELevertAv->clear();
    EMottattAv->clear();
    return;
  }
  const std::int32_t planned = DMottas->GetDayNumber();
  if (CLockDelivery->isChecked() && TodayDayNumber() != planned) {
    CLevert->setChecked(false);
    UiBridge().MessageDlg("Kan bare leveres " + DateText(true, true, planned),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  if (EAntPakka->GetFloat() == 0 || !CPakket->isChecked()) {
    CPakket->setChecked(true);
    EAntPakka->SetFloat(std::trunc(EAntBestillt->GetFloat()));
    if (EKg->GetFloat() < 0.0001) EKg->SetFloat(EAntPakka->GetFloat() * KgPerUnit(Rec()));
  }
  DLevert->SetDayNumber(TodayDayNumber());
  ELevertAv->SetStr(CurrentUserName());
  EMottattAv->setFocus();
}

void TBestillingEdit::DLevertExit() {
  const std::int32_t planned = DMottas->GetDayNumber();
  const std::int32_t delivered = DLevert->GetDayNumber();
  if (CLockDelivery->isChecked() && planned > 0 && delivered > 0 && delivered != planned) {
    DLevert->SetDayNumber(0);
    UiBridge().MessageDlg("Kan bare leveres " + DateText(true, true, planned),
                          TMsgDlgType::Warning, mbOK);
  }
}

void TBestillingEdit::DMottasExit() {
  const std::int32_t planned = DMottas->GetDayNumber();
  if (planned > 0 && planned < DBestillt->GetDayNumber()) DBestillt->SetDayNumber(planned);
}

void TBestillingEdit::FKKasserFKChanged(int Line) {
  if (filling_ || Line < 0 || Line > 3) return;
  const std::string code = TrimText(FKKasser[Line]->Text());
  std::int32_t count = 0;
  if (!code.empty()) {
    // A packaging code counted per packed unit takes the packed quantity.
    TFKRecord fk{};
    if (dBFK && dBFK->GetCode("EM", code, &fk))
      count = FKCountIsPerUnit(fk) ? static_cast<std::int32_t>(std::trunc(EAntPakka->GetFloat()))
                                   : 1;
  }
  EKasser[Line]->SetInt(count);
  EKasser[Line]->setFocus();
}

void TBestillingEdit::EMottakerChange() {
  if (!Typing(EMottaker)) return;
  TBestillingRecord& r = Rec();
  if (TrimText(EMottaker->GetStr()).empty()) {
    BtnFindMottaker->setEnabled(true);
  } else {
    BtnFindMottaker->setEnabled(false);
    r.LeverTilNavn.set("");
    r.LeverTilNr = 0;
    r.LeverTilFp = 0;
  }
}

void TBestillingEdit::BtnFindKundeClick() {
  if (!BtnFindKunde->isEnabled() || !dBMedlem) return;
  TBestillingRecord& r = Rec();
  TMedlemRecord m{};
  m.Header.RecNo = r.MedlemFp;
  if (!dBMedlem->SelectMedlem(nullptr, false, &m, r.MedlemFp)) return;
  r.KundeNr = m.MedlemsNr;
  r.MedlemFp = m.Header.RecNo;
  r.KundeGln = m.Gln;
  // The order keeps the chosen customer's name: last name, a blank, first name.
  r.KundeNavn.set(TrimText(m.EtterNavn.get() + " " + m.ForNavn.get()));
  EMedlem->SetStr(std::to_string(m.MedlemsNr) + " " + m.EtterNavn.get() + " " +
                  m.ForNavn.get());
}

void TBestillingEdit::BtnFindMottakerClick() {
  if (!BtnFindMottaker->isEnabled() || !dBMedlem) return;
  TBestillingRecord& r = Rec();
  TMedlemRecord m{};
  if (!dBMedlem->SelectMedlem(nullptr, false, &m, r.LeverTilFp)) return;
  r.LeverTilNr = m.MedlemsNr;
  r.LeverTilFp = m.Header.RecNo;
  r.LeverTilNavn.set((m.EtterNavn.get() + " " + m.ForNavn.get()).substr(0, 40));
  r.LeverTilGln = m.Gln;
  EMottaker->SetStr(std::to_string(m.MedlemsNr) + " " + m.EtterNavn.get() + " " +
                    m.ForNavn.get());
}

void TBestillingEdit::BtnFindSupplierClick() {
  if (!BtnFindSupplier->isEnabled()) return;
  TBestillingRecord& r = Rec();
  TVelgPakkeri dlg(this, r.LeverandorNavn.get(), false);
  if (dlg.exec() != QDialog::Accepted) return;
  r.LeverandorNavn.set(dlg.GetPakkeriName().substr(0, 40));
  r.LeverandorGln = dlg.GetGLN();
  ESupplier->SetStr(r.LeverandorNavn.get());
}

void TBestillingEdit::BtnFindVareClick() {
  if (!BtnFindVare->isEnabled() || CAnnaVare->isChecked() || !dBVare) return;
  TBestillingRecord& r = Rec();
  const std::int32_t fp = SearchOrderItem(this, r.VareFilter.get(), r.VareFp);
  if (fp <= 0) return;
  TVareRecord v{};
  if (!dBVare->GetRecord(fp, &v)) return;
  FormToRecord(&r);
  if (r.BestillingType == BestillingDirect || r.BestillingType == BestillingCash) {
    r.AntallPakket = std::trunc(r.Antall);
    if (!r.LastLeveringsDato) r.LevertDato = TodayDayNumber();
  }
  loadedPacked_ = r.AntallPakket;
  const double ordered = r.Antall;
  BestillingSetVare(v, r);
  r.Antall = ordered;
  RecordToForm(&r);
  CFakturerTypeChange();
  EAntBestillt->setFocus();
}

void TBestillingEdit::OKBtnClick(QObject* Sender) {
  if (ReadOnly()) {
    TdBEdit::OKBtnClick(Sender);
    return;
  }
  const std::int32_t kind = CBestillingType->currentIndex() + 1;
  const TBestillingRecord& r = Rec();
  if (TrimText(FKLeveringsmetode->Text()).empty() && r.PakketVedAntall == 0 &&
      kind != BestillingDirect && kind != BestillingCash) {
    UiBridge().MessageDlg(LanText(kNoDeliveryMethod), TMsgDlgType::Warning, mbOK);
    FKLeveringsmetode->setFocus();
    return;
  }
  if (static_cast<std::int32_t>(EAntBestillt->GetFloat()) <= 0 && orderedTyped_) {
    const std::string text =
        LanText("¦|Antall bestillt er¦Ordered is¦Antall bestillt er¦¦ ") + EAntBestillt->GetStr() +
        "\n" +
        LanText("¦Er dette riktig (retur av vare)¦Is this correct (return of items)¦Er det riktig "
                "(retur av vare)");
    if (UiBridge().MessageDlg(text, TMsgDlgType::Warning, mbYes | mbNo) != mrYes) {
      EAntBestillt->setFocus();
      return;
    }
    EAntPakka->SetStr(EAntBestillt->GetStr());
  }
  if (static_cast<std::int32_t>(EAntPakka->GetFloat()) < 0 && EAntBestillt->GetFloat() >= 0) {
    UiBridge().MessageDlg(
        LanText("¦Antall levert er¦Ordered is¦Antall bestillt er¦¦ ") + EAntPakka->GetStr(),
        TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::int32_t ordered = DBestillt->GetDayNumber();
  const std::int32_t planned = DMottas->GetDayNumber();
  if (planned > 0 && planned < ordered) {
    UiBridge().MessageDlg(LanText("¦Bestillingsdato kan ikke være etter planlagt leveringsdato¦"
                                  "Order date can not be after planned delivery date¦¦ "),
                          TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::int32_t delivered = DLevert->GetDayNumber();
  if (CLockDelivery->isChecked() && delivered > 0 && planned > 0 && delivered != planned) {
    UiBridge().MessageDlg(
        LanText("¦Leveringsdato kan ikke ulik planlagt leveringsdato¦Delivery date can not be "
                "different from planned delivery date¦¦ "),
        TMsgDlgType::Warning, mbOK);
    return;
  }
  TdBEdit::OKBtnClick(Sender);
}

void TBestillingEdit::EditDone(int Cancelled) {
  if (Cancelled != 0) return;
  const TBestillingRecord& r = Rec();
  if (std::fabs(r.AntallPakket - loadedPacked_) < 1e-9) return;
  if (auto* t = dynamic_cast<TdBBestilling*>(Table())) t->BookStockChange(r, loadedPacked_);
  loadedPacked_ = r.AntallPakket;
}

void TBestillingEdit::UpdateEditState() {
  TdBEdit::UpdateEditState();
  if (!ReadOnly()) ApplyLocks();
}
