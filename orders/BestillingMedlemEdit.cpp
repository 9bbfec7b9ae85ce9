#include "orders/BestillingMedlemEdit.h"
#include "orders/OrderMemo.h"

#include <QDialog>
#include <QPointer>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"

namespace {

const char* const kNoDeliveryMethod =
    "¦Leveringsmetode ikke valgt¦Delivery methode not specified¦Leveringsmetode er ikkje valgt¦¦ ";
const char* const kReturn = "¦Retur av vare¦Return of item";

// The header's change flag a new order of a member login carries, so that
// the office sees orders the members placed themselves.
constexpr std::uint8_t kMemberOrderChangeFlag = 0x02;

void SetReadOnlyLook(QWidget* W, bool ReadOnly) {
  if (!W) return;
  if (auto* e = qobject_cast<TMyEdit*>(W))
    e->SetEditable(!ReadOnly);
  else if (auto* m = qobject_cast<TMyMaskEdit*>(W))
    m->SetEditable(!ReadOnly);
  else
    W->setEnabled(!ReadOnly);
}

double Round2(double V) { return std::round(V * 100) / 100; }

}  // namespace

TOrderFormDefaults OrderFormDefaults(TLinkView* View) {
  TOrderFormDefaults d;
  const TBestillingPresets p = TdBBestilling::PresetsOf(View);
  d.OrderDay = p.OrderDay;
  d.DeliveryMethod = p.Extra;
  // The fifth text, the sales organisation, is the item search's filter.
  d.ItemFilter = p.SalesOrg;
  return d;
}

std::int32_t SearchOrderItem(QWidget* Owner, const std::string& Filter, std::int32_t Current) {
  TScreenArgs args;
  args.Text = Filter;
  args.P2 = Current;
  args.Left = 160;
  args.Top = 150;
  args.Modal = true;
  QPointer<QWidget> search = OpenScreen("TVareSearch", Owner, args);
  auto* dialog = qobject_cast<QDialog*>(search.data());
  auto* form = dynamic_cast<TViewForm*>(search.data());
  std::int32_t chosen = 0;
  if (dialog && form && dialog->result() == mrOk) chosen = std::max(0, form->View->CurrentFp());
  if (search) search->deleteLater();
  return chosen;
}

std::int32_t MemberChangeDays() {
  if (!dBLink) return 0;
  TSystemConfigRecord config{};
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &config,
                              static_cast<std::int32_t>(sizeof config)))
    return 0;
  return config.KundeDays;
}

bool OldOrderLocked(const TBestillingRecord& Order, std::int32_t Days) {
  if (!LoginProfile.MemberLogin || !(LoginProfile.CustomerLogin || LoginProfile.ProducerLogin))
    return false;
  if (Order.Header.RecNo <= 0 || Order.BestillingsDato <= 0) return false;
  return TodayDayNumber() - Order.BestillingsDato >= Days;
}

// ---------------------------------------------------------------------------
// TSmallOrderEdit

TSmallOrderEdit::TSmallOrderEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      defaults_(OrderFormDefaults(SourceGrid)),
      panel_(new QWidget(this)) {}

TBestillingRecord& TSmallOrderEdit::Rec() {
  return *static_cast<TBestillingRecord*>(EditRecord());
}

std::string TSmallOrderEdit::UnitText() const {
  std::string u = EEnhet ? EEnhet->GetStr() : LEnhet->text().toStdString();
  u = TrimText(u);
  // The label shows the unit after "/ "; the record keeps the bare unit.
  while (!u.empty() && u.front() == '/') u = TrimText(u.substr(1));
  return u;
}

void TSmallOrderEdit::SetUnitText(const std::string& Unit) {
  if (EEnhet)
    EEnhet->SetStr(Unit);
  else
    LEnhet->setText(QString::fromStdString(Unit.empty() ? std::string() : "/ " + Unit));
}

bool TSmallOrderEdit::DeliveryMethodMissing() {
  if (!FKLeveringsmetode || !FKLeveringsmetode->isVisible()) return false;
  if (!TrimText(FKLeveringsmetode->Text()).empty()) return false;
  UiBridge().MessageDlg(LanText(kNoDeliveryMethod), TMsgDlgType::Warning, mbOK);
  FKLeveringsmetode->setFocus();
  return true;
}

bool TSmallOrderEdit::TakeItem(std::int32_t ItemFp) {
  if (!dBVare || ItemFp <= 0) return false;
  TVareRecord v{};
  if (!dBVare->GetRecord(ItemFp, &v)) return false;
  TBestillingRecord& r = Rec();
  r.VareFp = v.Header.RecNo;
  EVareName->SetStr(v.Navn.get());
  SetUnitText(v.Enhet.get());
  EAntall->SetFloat(1);
  SetMemo(MAnmerk, v.Anmerkning.get());
  if (TakesPriceAndLocation()) {
    if (ELokasjon) ELokasjon->SetStr(v.Lokasjon.get());
    if (EPris) EPris->SetFloat(v.PrisUt);
    Recalc();
  }
  return true;
}

bool TSmallOrderEdit::BtnFindVareClick() {
  if (!BtnFindVare || !BtnFindVare->isEnabled()) return false;
  const std::int32_t fp = SearchOrderItem(this, defaults_.ItemFilter.substr(0, 30), Rec().VareFp);
  if (!TakeItem(fp)) return false;
  EAntall->setFocus();
  return true;
}

void TSmallOrderEdit::ApplyOldOrderLock(std::int32_t Days) {
  if (!OldOrderLocked(Rec(), Days)) return;
  for (QWidget* w : findChildren<QWidget*>())
    if (TagOf(w) == OldOrderLockTag) SetReadOnlyLook(w, true);
}

void TSmallOrderEdit::Finish() {
  panel_->adjustSize();
  const int bottom = panel_->height();
  resize(std::max(300, panel_->width()), bottom + 45);
  CloseBtn->move(8, bottom + 8);
  OKBtn->move(88, bottom + 8);
  AnchorAtCurrentSize(this);
}

// ---------------------------------------------------------------------------
// The rows the forms share

namespace {

struct TRows {
  TSmallOrderEdit* Form;
  TFormBuilder& F;
  int W;
  int N;

  void Item(bool WithFind, const char* Name = "EVareName") {
    Form->EVareName = NamedEdit(F.Target(), Name, W);
    if (WithFind) {
      Form->BtnFindVare = new TMyBitBtn("Finn", "Find", "Finn", F.Target());
      Form->BtnFindVare->setObjectName("BtnFindVare");
      Form->BtnFindVare->SetLan(CurrentLan);
      Form->BtnFindVare->setAutoDefault(false);
      F.Row("¦Vare¦Part¦Vare¦¦", {Form->EVareName, Form->BtnFindVare});
      QObject::connect(Form->BtnFindVare, &QPushButton::clicked, Form,
                       [f = Form] { f->BtnFindVareClick(); });
    } else {
      F.Row("¦Vare¦Part¦Vare¦¦", Form->EVareName);
    }
  }
  void Quantity() {
    Form->EAntall = NamedEdit(F.Target(), "EAntall", N, eReal);
    Form->LEnhet = new TMyLabel(F.Target());
    Form->LEnhet->setObjectName("LEnhet");
    Form->LEnhet->setMinimumWidth(N);
    F.Row("¦Antall¦Quantity¦Tal¦¦", {Form->EAntall, Form->LEnhet});
  }
  TMyEdit* Amount(const char* Caption, const char* Name) {
    auto* e = NamedEdit(F.Target(), Name, N, eReal);
    F.Row(Caption, e);
    return e;
  }
  void Note() {
    Form->MAnmerk = new QPlainTextEdit(F.Target());
    Form->MAnmerk->setObjectName("MAnmerk");
    Form->MAnmerk->setFixedSize(W, 48);
    Form->MAnmerk->setTabChangesFocus(true);
    F.Row("¦Merknad¦Note¦Merknad¦¦", Form->MAnmerk);
  }
  void DeliveryMethod() {
    Form->FKLeveringsmetode = new TFKLookup(F.Target());
    Form->FKLeveringsmetode->setObjectName("FKLeveringsmetode");
    Form->FKLeveringsmetode->SetFKCode("LT");
    Form->FKLeveringsmetode->setMinimumWidth(N * 2);
    Form->LLeveringsmetode =
        F.Row("¦Leveres med¦Delivery method¦Leverast med¦¦", Form->FKLeveringsmetode);
  }
  void OrderRef() {
    Form->EOrdreNr = NamedEdit(F.Target(), "EOrdreNr", N * 2);
    Form->EOrdreNr->setMaxLength(60);
    F.Row("BestillingsNr", Form->EOrdreNr);
  }
  void DeliveryDate() {
    Form->DLeveresDato = new TMyDate(F.Target());
    Form->DLeveresDato->setObjectName("DLeveresDato");
    Form->DLeveresDato->setFixedWidth(N);
    F.Row("¦Leveringsdato¦Delivery date¦Leveringsdato¦¦", Form->DLeveresDato);
  }
  void Location() {
    Form->ELokasjon = NamedEdit(F.Target(), "ELokasjon", N * 2);
    F.Row("¦Lokasjon¦Location¦Lokasjon¦¦", Form->ELokasjon);
  }
};

void TagOldOrderLock(std::initializer_list<QWidget*> Controls) {
  for (QWidget* w : Controls)
    if (w) SetTagOf(w, OldOrderLockTag);
}

}  // namespace

// ---------------------------------------------------------------------------
// TMedlemBestillingEdit

TMedlemBestillingEdit::TMedlemBestillingEdit(QWidget* Owner, TLinkView* SourceGrid,
                                             TdbView* Table, std::int16_t TableNo,
                                             const void* Record, const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("MedlemBestillingEdit");
  TFormBuilder f(panel_);
  TRows rows{this, f, f.CharWidth(30), f.CharWidth(10)};
  Group = f.Group("¦MEDLEM BESTILLER OVER NETT¦MEMBER ORDER VIA THE NET¦MEDLEM BESTILLER OVER "
                  "NETT¦¦");
  auto* note = new TMyLabel(f.Target());
  note->setObjectName("LInternett");
  note->SetCaptions("(Internett bestilling)", "(Internet order)", "(Internett bestilling)");
  note->SetLan(CurrentLan);
  f.WideRow(note);
  rows.Item(true);
  EVareName->SetEditable(false);
  rows.Quantity();
  ERabatt = rows.Amount("¦Rabatt %¦Discount %¦Rabatt %¦¦", "ERabatt");
  ERabatt->SetEditable(false);
  rows.Note();
  rows.DeliveryMethod();
  rows.OrderRef();
  rows.DeliveryDate();
  TagOldOrderLock({EVareName, BtnFindVare, EAntall, ERabatt, DLeveresDato});
  f.Finish();
  Finish();
}

void TMedlemBestillingEdit::FormShow() {
  TSmallOrderEdit::FormShow();
  const TBestillingRecord& r = Rec();
  if (r.FakturaFp > 0 || r.LevertDato > 0) BtnFindVare->setVisible(false);
  if (r.VareFp > 0)
    EAntall->setFocus();
  else if (BtnFindVare->isVisible())
    BtnFindVare->setFocus();
  if (OldOrderLocked(r, 0)) ApplyOldOrderLock(MemberChangeDays());
}

void TMedlemBestillingEdit::RecordToForm(const void* Record) {
  TBestillingRecord r;
  std::memcpy(&r, Record, sizeof r);
  EVareName->SetStr(r.VareTekst.get());
  SetUnitText(r.Enhet.get());
  EAntall->SetFloat(r.Antall);
  ERabatt->SetFloat(r.Rabatt);
  SetMemo(MAnmerk, r.Anmerkning.get());
  FKLeveringsmetode->SetItem(r.LeveringsMetode.get());
  EOrdreNr->SetStr(r.OrdreNr.get());
  DLeveresDato->SetDate(r.LeveringsDato);
}

void TMedlemBestillingEdit::FormToRecord(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  if (r.Header.RecNo == 0 && LoginProfile.MemberLogin)
    SetRecChangeFlags(kMemberOrderChangeFlag, &r);
  r.Anmerkning.set(MemoStored(MAnmerk));
  r.Antall = EAntall->GetFloat();
  r.BestillingsDato = NowDateTime();
  r.VareTekst.set(EVareName->GetStr());
  r.Enhet.set(UnitText());
  r.LeveringsMetode.set(TrimText(FKLeveringsmetode->Text()));
  r.OrdreNr.set(EOrdreNr->GetStr());
  r.LeveringsDato = DLeveresDato->GetDate();
}

void TMedlemBestillingEdit::OKBtnClick(QObject* Sender) {
  if (!ReadOnly()) {
    if (static_cast<std::int32_t>(EAntall->GetFloat()) <= 0) {
      UiBridge().MessageDlg("Antall bestillt er " + EAntall->GetStr(), TMsgDlgType::Warning, mbOK);
      EAntall->setFocus();
      return;
    }
    if (DeliveryMethodMissing()) return;
  }
  TSmallOrderEdit::OKBtnClick(Sender);
}

// ---------------------------------------------------------------------------
// TTelefonSalgTilMedlemEdit

TTelefonSalgTilMedlemEdit::TTelefonSalgTilMedlemEdit(QWidget* Owner, TLinkView* SourceGrid,
                                                     TdbView* Table, std::int16_t TableNo,
                                                     const void* Record,
                                                     const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("TelefonSalgTilMedlemEdit");
  TFormBuilder f(panel_);
  TRows rows{this, f, f.CharWidth(30), f.CharWidth(10)};
  Group = f.Group("¦Bestilling¦Order¦Bestilling¦¦");
  rows.Item(true);
  EVareName->SetEditable(false);
  rows.Quantity();
  EPris = rows.Amount("¦Pris¦Price¦Pris¦¦", "EPris");
  ERabatt = rows.Amount("¦Rabatt %¦Discount %¦Rabatt %¦¦", "ERabatt");
  ESum = rows.Amount("¦Sum¦Amount¦Sum¦¦", "ESum");
  rows.Note();
  rows.DeliveryMethod();
  rows.OrderRef();
  rows.DeliveryDate();
  rows.Location();
  ESupplier = NamedEdit(f.Target(), "ESupplier", f.CharWidth(24));
  ESupplier->SetEditable(false);
  BtnFindSupplier = new TMyBitBtn("Finn", "Find", "Finn", f.Target());
  BtnFindSupplier->setObjectName("BtnFindSupplier");
  BtnFindSupplier->SetLan(CurrentLan);
  BtnFindSupplier->setAutoDefault(false);
  f.Row("Leveres av", {ESupplier, BtnFindSupplier});
  f.Finish();
  SetLanCaptions("Medlem bestiller over telefon", "Member order by telephone",
              "Medlem bestiller over telefon");
  TBestillingRecord& r = Rec();
  if (r.FakturaFp > 0) BtnFindVare->setEnabled(false);
  if (r.Header.RecNo == 0) {
    if (defaults_.OrderDay > 0) r.BestillingsDato = defaults_.OrderDay;
    r.BestilltAv.set(CurrentUser.Name.get());
    r.BestillingType = BestillingPhone;
    if (!defaults_.DeliveryMethod.empty()) r.LeveringsMetode.set(defaults_.DeliveryMethod);
  }
  for (TMyEdit* e : {EAntall, ERabatt, ESum, EPris})
    connect(e, &QLineEdit::textEdited, this, [this] { Recalc(); });
  connect(EAntall, &TMyEdit::Exited, this, [this] {
    if (EAntall->GetFloat() < 0)
      UiBridge().MessageDlg(LanText(kReturn), TMsgDlgType::Information, mbOK);
  });
  connect(BtnFindSupplier, &QPushButton::clicked, this, [this] { BtnFindSupplierClick(); });
  Finish();
}

void TTelefonSalgTilMedlemEdit::Recalc() {
  ESum->SetFloat(Round2(EAntall->GetFloat() * EPris->GetFloat() *
                        (100 - ERabatt->GetFloat()) / 100));
}

void TTelefonSalgTilMedlemEdit::RecordToForm(const void* Record) {
  TBestillingRecord r;
  std::memcpy(&r, Record, sizeof r);
  EVareName->SetStr(r.VareTekst.get());
  SetUnitText(r.Enhet.get());
  EAntall->SetFloat(r.Antall);
  EPris->SetFloat(r.Pris);
  ERabatt->SetFloat(r.Rabatt);
  SetMemo(MAnmerk, r.Anmerkning.get());
  FKLeveringsmetode->SetItem(r.LeveringsMetode.get());
  EOrdreNr->SetStr(r.OrdreNr.get());
  DLeveresDato->SetDate(r.LeveringsDato);
  ELokasjon->SetStr(r.Lokasjon.get());
  ESupplier->SetStr(r.LeverandorNavn.get());
  Recalc();
}

void TTelefonSalgTilMedlemEdit::FormToRecord(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  r.Pris = EPris->GetFloat();
  r.Anmerkning.set(MemoStored(MAnmerk));
  r.Antall = EAntall->GetFloat();
  r.Rabatt = ERabatt->GetFloat();
  r.VareTekst.set(EVareName->GetStr());
  r.Enhet.set(UnitText());
  r.Lokasjon.set(ELokasjon->GetStr());
  r.LeveringsDato = std::floor(DLeveresDato->GetDate());
  r.LeveringsMetode.set(TrimText(FKLeveringsmetode->Text()));
  r.OrdreNr.set(EOrdreNr->GetStr());
  // The amount the form shows is the amount the order keeps.
  r.Belop = ESum->GetFloat();
  if (r.Antall < 0) {
    r.AntallPakket = r.Antall;
    r.LevertDato = r.BestillingsDato;
  }
}

void TTelefonSalgTilMedlemEdit::OKBtnClick(QObject* Sender) {
  if (!ReadOnly() && DeliveryMethodMissing()) return;
  TSmallOrderEdit::OKBtnClick(Sender);
}

void TTelefonSalgTilMedlemEdit::BtnFindSupplierClick() {
  TBestillingRecord& r = Rec();
  TVelgPakkeri dlg(this, r.LeverandorNavn.get(), false);
  if (dlg.exec() != QDialog::Accepted) return;
  r.LeverandorNavn.set(dlg.GetPakkeriName().substr(0, 40));
  r.LeverandorGln = dlg.GetGLN();
  ESupplier->SetStr(r.LeverandorNavn.get());
}

// ---------------------------------------------------------------------------
// TDirekteSalgTilMedlemEdit

TDirekteSalgTilMedlemEdit::TDirekteSalgTilMedlemEdit(QWidget* Owner, TLinkView* SourceGrid,
                                                     TdbView* Table, std::int16_t TableNo,
                                                     const void* Record,
                                                     const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("DirekteSalgTilMedlemEdit");
  TFormBuilder f(panel_);
  TRows rows{this, f, f.CharWidth(30), f.CharWidth(10)};
  Group = f.Group("¦Levert¦Delivered¦Levert¦¦");
  DDato = new TMyDate(f.Target());
  DDato->setObjectName("DDato");
  DDato->setFixedWidth(rows.N);
  f.Row("¦Dato¦Date¦Dato¦¦", DDato);
  rows.Item(true);
  EVareName->SetEditable(false);
  rows.Quantity();
  EPris = rows.Amount("¦Pris¦Price¦Pris¦¦", "EPris");
  CPrisOverride = new TMyCheck("Overstyr pris", "Price override", "Overstyr pris", f.Target());
  CPrisOverride->setObjectName("CPrisOverride");
  CPrisOverride->SetLan(CurrentLan);
  f.WideRow(CPrisOverride);
  ERabatt = rows.Amount("¦Rabatt %¦Discount %¦Rabatt %¦¦", "ERabatt");
  EMVAProsent = rows.Amount("¦Mva %¦VAT %¦Mva %¦¦", "EMVAProsent");
  ESum = rows.Amount("¦Sum¦Amount¦Sum¦¦", "ESum");
  EMVA = rows.Amount("¦Mva¦VAT¦Mva¦¦", "EMVA");
  ETot = rows.Amount("¦Totalt¦Total¦Totalt¦¦", "ETot");
  rows.Note();
  rows.Location();
  LFakturaMsg = new TMyLabel(f.Target());
  LFakturaMsg->setObjectName("LFakturaMsg");
  LFakturaMsg->SetCaptions("Beløpet blir fakturert senere", "An invoice will be sent.",
                           "Beløpet blir fakturert seinare");
  LFakturaMsg->SetLan(CurrentLan);
  f.WideRow(LFakturaMsg);
  f.Finish();
  SetLanCaptions("Direkte salg til medlem", "Direct sale to member", "Direkte sal til medlem");
  TBestillingRecord& r = Rec();
  newSale_ = r.Header.RecNo == 0;
  if (r.FakturaFp > 0) BtnFindVare->setEnabled(false);
  if (newSale_) {
    r.BestillingsDato = NowDateTime();
    r.LeveringsDato = r.BestillingsDato;
    r.LevertDato = TodayDayNumber();
    r.LevertAv.set(CurrentUser.Name.get());
    r.BestilltAv.set(CurrentUser.Name.get());
    r.BestillingType = BestillingDirect;
  } else {
    LFakturaMsg->setVisible(false);
  }
  for (TMyEdit* e : {EPris, ESum, ETot, EMVA}) e->SetEditable(false);
  for (TMyEdit* e : {EAntall, EMVAProsent, ERabatt, EPris})
    connect(e, &QLineEdit::textEdited, this, [this] { Recalc(); });
  connect(EAntall, &TMyEdit::Exited, this, [this] {
    if (EAntall->GetFloat() < 0)
      UiBridge().MessageDlg(LanText(kReturn), TMsgDlgType::Information, mbOK);
  });
  connect(CPrisOverride, &QCheckBox::toggled, this, [this](bool On) {
    if (isVisible()) EPris->SetEditable(On);
  });
  Finish();
}

void TDirekteSalgTilMedlemEdit::Recalc() {
  const double base = EAntall->GetFloat() * EPris->GetFloat() * (100 - ERabatt->GetFloat()) / 100;
  const double vat = EMVAProsent->GetFloat() / 100 * base;
  ESum->SetFloat(Round2(base));
  EMVA->SetFloat(Round2(vat));
  ETot->SetFloat(Round2(base + vat));
}

void TDirekteSalgTilMedlemEdit::RecordToForm(const void* Record) {
  TBestillingRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.BestillingsDato < 1) r.BestillingsDato = NowDateTime();
  DDato->SetDate(r.BestillingsDato);
  EVareName->SetStr(r.VareTekst.get());
  SetUnitText(r.Enhet.get());
  EAntall->SetFloat(r.Antall);
  EPris->SetFloat(r.Pris);
  ERabatt->SetFloat(r.Rabatt);
  EMVAProsent->SetFloat(r.MvaProsent);
  SetMemo(MAnmerk, r.Anmerkning.get());
  ELokasjon->SetStr(r.Lokasjon.get());
  Recalc();
}

void TDirekteSalgTilMedlemEdit::FormToRecord(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  r.BestillingsDato = DDato->GetDate();
  r.LeveringsDato = r.BestillingsDato;
  r.LevertDato = r.BestillingsDato;
  r.PrisFast = CPrisOverride->isChecked() ? 1 : 0;
  r.Pris = EPris->GetFloat();
  r.MvaProsent = EMVAProsent->GetFloat();
  r.Belop = ESum->GetFloat();
  r.Rabatt = ERabatt->GetFloat();
  r.Antall = EAntall->GetFloat();
  r.AntallPakket = r.Antall;
  r.Anmerkning.set(MemoStored(MAnmerk));
  r.VareTekst.set(EVareName->GetStr());
  r.Enhet.set(UnitText());
  r.Lokasjon.set(ELokasjon->GetStr());
}

void TDirekteSalgTilMedlemEdit::EditDone(int Cancelled) {
  if (Cancelled != 0 || !newSale_) return;
  newSale_ = false;
  // The sale leaves the stock at once: its whole quantity (halves to the
  // even number) out of the item's count; a return adds to it.
  if (auto* t = dynamic_cast<TdBBestilling*>(Table())) t->BookStockChange(Rec(), 0.0);
}

// ---------------------------------------------------------------------------
// TBestillingEditAnnen

TBestillingEditAnnen::TBestillingEditAnnen(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                           std::int16_t TableNo, const void* Record,
                                           const std::string& Caption)
    : TSmallOrderEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("BestillingEditAnnen");
  TFormBuilder f(panel_);
  TRows rows{this, f, f.CharWidth(30), f.CharWidth(10)};
  Group = f.Group("¦Anna vare (ikkje lagerført)¦Details¦Anna vare (ikkje lagerført)¦¦");
  rows.Item(false, "EVare");
  EVareName->setMaxLength(60);
  EEnhet = NamedEdit(f.Target(), "EEnhet", rows.N);
  EEnhet->setMaxLength(20);
  EAntall = NamedEdit(f.Target(), "EAntall", rows.N, eReal);
  f.Row("¦Antall¦Quantity¦Tal¦¦", {EAntall, EEnhet});
  EPris = rows.Amount("¦Pris¦Price¦Pris¦¦", "EPris");
  EMVAProsent = rows.Amount("¦Mva %¦VAT %¦Mva %¦¦", "EMvaProsent");
  ESum = rows.Amount("¦Sum¦Amount¦Sum¦¦", "ESum");
  EMVA = rows.Amount("¦Mva¦VAT¦Mva¦¦", "EMVA");
  ETot = rows.Amount("¦Totalt¦Total¦Totalt¦¦", "ETot");
  rows.Note();
  rows.DeliveryMethod();
  rows.DeliveryDate();
  TagOldOrderLock({EVareName, EEnhet, EAntall, DLeveresDato});
  f.Finish();
  TBestillingRecord& r = Rec();
  r.AnnenVare = 1;
  if (r.Header.RecNo == 0) {
    r.MvaProsent = 25;
    r.Rabatt = 0;
  }
  if (r.BestillingType == BestillingCash) {
    FKLeveringsmetode->setVisible(false);
    LLeveringsmetode->setVisible(false);
  }
  for (TMyEdit* e : {EMVA, ESum, ETot}) e->SetEditable(false);
  if (LoginProfile.MemberLogin) {
    EPris->SetEditable(false);
    EMVAProsent->SetEditable(false);
  }
  for (TMyEdit* e : {EAntall, EPris, EMVAProsent})
    connect(e, &QLineEdit::textEdited, this, [this] { Recalc(); });
  Finish();
  if (OldOrderLocked(r, 0)) ApplyOldOrderLock(MemberChangeDays());
}

void TBestillingEditAnnen::Recalc() {
  const double base = EAntall->GetFloat() * EPris->GetFloat();
  const double vat = EMVAProsent->GetFloat() / 100 * base;
  ESum->SetFloat(Round2(base));
  EMVA->SetFloat(Round2(vat));
  ETot->SetFloat(Round2(base + vat));
}

void TBestillingEditAnnen::RecordToForm(const void* Record) {
  TBestillingRecord r;
  std::memcpy(&r, Record, sizeof r);
  EVareName->SetStr(r.VareTekst.get());
  EEnhet->SetStr(r.Enhet.get());
  EAntall->SetFloat(r.Antall);
  EPris->SetFloat(r.Pris);
  EMVAProsent->SetFloat(r.MvaProsent);
  SetMemo(MAnmerk, r.Anmerkning.get());
  FKLeveringsmetode->SetItem(r.LeveringsMetode.get());
  DLeveresDato->SetDate(r.LeveringsDato);
  Recalc();
}

void TBestillingEditAnnen::FormToRecord(void* Record) {
  auto& r = *static_cast<TBestillingRecord*>(Record);
  if (r.Header.RecNo == 0) r.BestillingsDato = NowDateTime();
  r.AnnenVare = 1;
  r.VareTekst.set(EVareName->GetStr());
  r.Enhet.set(UnitText());
  r.Anmerkning.set(MemoStored(MAnmerk));
  r.Antall = EAntall->GetFloat();
  r.LeveringsDato = std::floor(DLeveresDato->GetDate());
  r.Pris = EPris->GetFloat();
  r.MvaProsent = EMVAProsent->GetFloat();
  r.Belop = ESum->GetFloat();
  r.BestilltAv.set(CurrentUser.Name.get());
  r.LeveringsMetode.set(TrimText(FKLeveringsmetode->Text()));
  if (r.BestillingType == BestillingDirect || r.BestillingType == BestillingCash)
    r.AntallPakket = r.Antall;
}

void TBestillingEditAnnen::OKBtnClick(QObject* Sender) {
  if (!ReadOnly()) {
    const bool quantityLocked = !EAntall->isEnabled() || EAntall->isReadOnly();
    if (!quantityLocked && static_cast<std::int32_t>(EAntall->GetFloat()) <= 0) {
      UiBridge().MessageDlg("Antall bestill er " + EAntall->GetStr(), TMsgDlgType::Warning, mbOK);
      EAntall->setFocus();
      return;
    }
    if (DeliveryMethodMissing()) return;
  }
  TSmallOrderEdit::OKBtnClick(Sender);
}
