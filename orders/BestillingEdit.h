#pragma once
// TBestillingEdit: the full edit form of one order line. Staff open ordinary
// orders, EDI orders, cash sales and every stored order in it. It edits the
// item, the price per main unit, kg or sub-unit, the customer, supplier and
// deliver-to party, the ordered, packed and delivered state, crates, the
// invoice and accounting state and the notes; saving books the change of
// the packed quantity into the item's stock. Invoiced, transferred, EDI and
// server-locked orders open with their fields locked.
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "ui/forms/RecordEdit.h"

class QPlainTextEdit;
class QTabWidget;
class TFKLookup;
class TMyCheck;
class TMyComboBox;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;
class QComboBox;

// Whether the order form offers "Veie": weighing the packed goods on the
// workstation's scale needs the weighing form with labels (the screen
// kOrderWeighingScreen, which the pallets module registers) and a scale set
// up on the workstation (its settings file names a port). Until both are
// there the button stays hidden.
inline constexpr const char* kOrderWeighingScreen = "TVektFormUniversalIFCO_Label";
inline constexpr const char* kOrderScaleSettingsName = "ComPortVekt.CFG";
bool OrderWeighingAvailable();

// The special user code: the one user who sees the record-number fields of
// the invoice and the waybill. Blank: nobody.
bool IsSpecialOrderUser();

// Whether the login may change the price of a locked order (level 11).
bool MayOverrideLockedPrice();

// The first page, "Bestilling": what was ordered, when and how it goes.
class TBestillingOrderedPanel : public TRecordPanel<TBestillingRecord> {
 public:
  explicit TBestillingOrderedPanel(TRecordBuilder<TBestillingRecord>& F);

  TMyGroup* GroupBestilt;  // "EDI BESTILLING - INGEN ENDRING" for EDI
  TMyEdit* EVare;
  TMyBitBtn* BtnFindVare;
  TMyCheck* CAnnaVare;
  TMyEdit* ELokasjon;
  TMyEdit* EAntBestillt;
  TMyLabel* LOrgAnt;
  TMyDate* DBestillt;
  TMyEdit* EBestilltAv;
  TMyDate* DMottas;
  TMyCheck* CLockDelivery;
  TFKLookup* FKLeveringsmetode;
  TMyEdit* EOrdreNr;
  TMyDateTime* DSend;
  QComboBox* CBestillingType;
};

// The price in the chosen price unit, the discount, VAT and the sums.
class TBestillingPricePanel : public TRecordPanel<TBestillingRecord> {
 public:
  explicit TBestillingPricePanel(TRecordBuilder<TBestillingRecord>& F);

  // The price unit chosen (PrisEnhet...).
  std::uint8_t PriceUnit() const;
  // The stored price per main unit shown in the chosen price unit, with the
  // unit beside it.
  void ShowPrice(const TBestillingRecord& r);
  // The price shown in the chosen price unit converted to per main unit.
  double PriceFromForm(const TBestillingRecord& r) const;

  TMyEdit* EPris;
  TMyLabel* LEnhet;
  QComboBox* CFakturerType;
  TMyCheck* CPrisOverride;
  TMyEdit* ERabatt;
  TMyEdit* ESum1;
  TMyEdit* EMVAProsent;
  TMyEdit* EMVA;
  TMyEdit* ESum2;
};

// The customer, the deliver-to party and the supplier.
class TBestillingPartiesPanel : public TRecordPanel<TBestillingRecord> {
 public:
  explicit TBestillingPartiesPanel(TRecordBuilder<TBestillingRecord>& F);

  TMyEdit* EMedlem;
  TMyBitBtn* BtnFindKunde;
  TMyEdit* EMottaker;
  TMyBitBtn* BtnFindMottaker;
  TMyEdit* ESupplier;
  TMyBitBtn* BtnFindSupplier;
};

// Packed and delivered, and the note.
class TBestillingPackedPanel : public TRecordPanel<TBestillingRecord> {
 public:
  explicit TBestillingPackedPanel(TRecordBuilder<TBestillingRecord>& F);

  TMyCheck* CPakket;
  TMyEdit* EAntPakka;
  TMyEdit* ELevAnmerk;
  TMyEdit* EKg;
  TMyBitBtn* BtnVege;
  TMyCheck* CLevert;
  TMyDate* DLevert;
  TMyEdit* ELevertAv;
  TMyEdit* EMottattAv;
  QPlainTextEdit* MAnmerk;
};

// The page "Paller/Kasser": four lines of packaging code and count.
class TBestillingCratesPanel : public TRecordPanel<TBestillingRecord> {
 public:
  explicit TBestillingCratesPanel(TRecordBuilder<TBestillingRecord>& F);

  TMyGroup* GroupKasser;
  TMyEdit* EKasser[4] = {};
  TFKLookup* FKKasser[4] = {};
};

// The page "Adm": the invoice, the payment kind, the waybill and the
// internal note.
class TBestillingAdminPanel : public TRecordPanel<TBestillingRecord> {
 public:
  explicit TBestillingAdminPanel(TRecordBuilder<TBestillingRecord>& F);

  TMyDate* DFakturert;
  TMyEdit* EFakturaNr;
  TMyEdit* EFakturafp;
  TMyDate* DTransferred;
  TMyCheck* CDelayInvoice;
  TMyRadio* RFaktura;
  TMyRadio* RCash;
  TMyRadio* RCard;
  TMyEdit* EFraktBrevNr;
  TMyEdit* EFraktBrevfp;
  QPlainTextEdit* MAnmerkIntern;
  // "Fakturer" (the order invoiced on its own) and "Vis faktura" (the
  // invoice it is on), beside the invoice fields; the waybill from this
  // order stays hidden until its screen lands.
  TMyBitBtn* BtnFraktbrev;
  TMyBitBtn* BtnFakturer;
  TMyBitBtn* BtnVisFaktura;
};

class TBestillingEdit : public TBuiltEdit<TBestillingRecord> {
  Q_OBJECT
 public:
  TBestillingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TBestillingOrderedPanel Ordered;
  TBestillingPricePanel Price;
  TBestillingPartiesPanel Parties;
  TBestillingPackedPanel Packed;
  TBestillingCratesPanel Crates;
  TBestillingAdminPanel Admin;

  QTabWidget* Pages = nullptr;
  // The panels' controls by their names.
  TMyGroup*& GroupBestilt = Ordered.GroupBestilt;
  TMyEdit*& EVare = Ordered.EVare;
  TMyBitBtn*& BtnFindVare = Ordered.BtnFindVare;
  TMyCheck*& CAnnaVare = Ordered.CAnnaVare;
  TMyEdit*& ELokasjon = Ordered.ELokasjon;
  QPlainTextEdit*& MAnmerk = Packed.MAnmerk;
  TMyEdit*& EPris = Price.EPris;
  TMyLabel*& LEnhet = Price.LEnhet;
  QComboBox*& CFakturerType = Price.CFakturerType;
  TMyEdit*& ERabatt = Price.ERabatt;
  TMyEdit*& ESum1 = Price.ESum1;
  TMyEdit*& EMVAProsent = Price.EMVAProsent;
  TMyEdit*& EMVA = Price.EMVA;
  TMyEdit*& ESum2 = Price.ESum2;
  TMyCheck*& CPrisOverride = Price.CPrisOverride;
  TMyEdit*& EMedlem = Parties.EMedlem;
  TMyBitBtn*& BtnFindKunde = Parties.BtnFindKunde;
  QComboBox*& CBestillingType = Ordered.CBestillingType;
  TMyEdit*& EMottaker = Parties.EMottaker;
  TMyBitBtn*& BtnFindMottaker = Parties.BtnFindMottaker;
  TMyEdit*& ESupplier = Parties.ESupplier;
  TMyBitBtn*& BtnFindSupplier = Parties.BtnFindSupplier;
  TMyEdit*& EAntBestillt = Ordered.EAntBestillt;
  TMyLabel*& LOrgAnt = Ordered.LOrgAnt;
  TMyDate*& DBestillt = Ordered.DBestillt;
  TMyEdit*& EBestilltAv = Ordered.EBestilltAv;
  TMyDate*& DMottas = Ordered.DMottas;
  TMyCheck*& CLockDelivery = Ordered.CLockDelivery;
  TFKLookup*& FKLeveringsmetode = Ordered.FKLeveringsmetode;
  TMyEdit*& EOrdreNr = Ordered.EOrdreNr;
  TMyDateTime*& DSend = Ordered.DSend;
  TMyCheck*& CPakket = Packed.CPakket;
  TMyEdit*& EAntPakka = Packed.EAntPakka;
  TMyEdit*& ELevAnmerk = Packed.ELevAnmerk;
  TMyEdit*& EKg = Packed.EKg;
  TMyBitBtn*& BtnVege = Packed.BtnVege;
  TMyCheck*& CLevert = Packed.CLevert;
  TMyDate*& DLevert = Packed.DLevert;
  TMyEdit*& ELevertAv = Packed.ELevertAv;
  TMyEdit*& EMottattAv = Packed.EMottattAv;
  TMyGroup*& GroupKasser = Crates.GroupKasser;
  TMyEdit* (&EKasser)[4] = Crates.EKasser;
  TFKLookup* (&FKKasser)[4] = Crates.FKKasser;
  TMyDate*& DFakturert = Admin.DFakturert;
  TMyEdit*& EFakturaNr = Admin.EFakturaNr;
  TMyEdit*& EFakturafp = Admin.EFakturafp;
  TMyDate*& DTransferred = Admin.DTransferred;
  TMyCheck*& CDelayInvoice = Admin.CDelayInvoice;
  TMyEdit*& EFraktBrevNr = Admin.EFraktBrevNr;
  TMyEdit*& EFraktBrevfp = Admin.EFraktBrevfp;
  TMyRadio*& RFaktura = Admin.RFaktura;
  TMyRadio*& RCash = Admin.RCash;
  TMyRadio*& RCard = Admin.RCard;
  QPlainTextEdit*& MAnmerkIntern = Admin.MAnmerkIntern;
  TMyBitBtn*& BtnFraktbrev = Admin.BtnFraktbrev;
  TMyBitBtn*& BtnFakturer = Admin.BtnFakturer;
  TMyBitBtn*& BtnVisFaktura = Admin.BtnVisFaktura;
  // "IFCO lapp" beside the form's buttons: the order's box labels, through
  // the label layer (OrderLabelForm); shown for a stored order once the
  // label layer is installed.
  TMyBitBtn* BtnIFCOLabel = nullptr;

  // The packed quantity when the record was loaded (or an item picked):
  // the base of the stock booking on save.
  double LoadedPacked() const { return loadedPacked_; }
  // The locks of the order shown.
  const TBestillingLocks& Locks() const { return locks_; }
  bool OrderLocked() const { return locks_.Locked; }

  // The amount, VAT and total from price, discount, quantity and kg.
  void RecalcSums();
  // "Veie": the order's boxes weighed on the weighing form with labels; on
  // OK the packed quantity and the kg are the weighed ones.
  void BtnVegeClick();
  // The price unit chosen (0 main unit, 1 kg, 2 sub-unit) and the price
  // shown in it.
  void CFakturerTypeChange();
  void CAnnaVareClick();
  void CPrisOverrideClick();
  void EAntBestilltChange();
  void EAntPakkaChange();
  void CPakketClick();
  void CLevertClick();
  void DLevertExit();
  void DMottasExit();
  void FKKasserFKChanged(int Line);
  void EMottakerChange();
  void EPrisExit();
  void BtnFindKundeClick();
  void BtnFindMottakerClick();
  void BtnFindSupplierClick();
  void BtnFindVareClick();
  // "Fakturer": asked first; then the order is saved as "Lagre" saves it
  // (its checks may refuse, and the form stays), the form closes, and the
  // order is invoiced as the order overview's "Fakturer" invoices it; the
  // invoice overview opens with the new invoice.
  void BtnFakturerClick();
  // "Vis faktura": the invoice the order is on, in its edit form.
  void BtnVisFakturaClick();
  // "IFCO lapp": the label form with the stored order's row.
  void BtnIFCOLabelClick();

  void OKBtnClick(QObject* Sender = nullptr) override;
  void RecordLoaded(void* Record) override;
  // A delivered order without a planned day shows the delivery day as
  // planned; the handlers do not react while the record is shown.
  void RecordToForm(const void* Record) override;
  void EditDone(int Cancelled) override;
  // The base's state, then the order's own locks over it.
  void UpdateEditState() override;

 protected:
  // What the rows do not show: the customer as number and name, the first
  // quantity ordered, the sums and what the order's state allows.
  void AfterFill(const TBestillingRecord& Record) override;
  // An order without invoice number or day is on no invoice.
  void AfterRead(TBestillingRecord& Record) override;

 private:
  TBestillingRecord& Rec();
  void SetFindButtonsEnabled(bool Enabled);
  void ApplyLocks();
  // Which of "Fakturer", "Vis faktura" and "IFCO lapp" the order shown and
  // the login offer.
  void ShowOrderButtons();
  // Handlers that react to typing do so only while the control has the
  // focus and the form is visible.
  bool Typing(QWidget* Control) const;

  double loadedPacked_ = 0;
  bool orderedTyped_ = false;
  bool filling_ = false;
  TBestillingLocks locks_;
};
