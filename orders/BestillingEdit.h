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
#include "orders/records/BestillingRecord.h"
#include "ui/forms/UdBEdit.h"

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
// workstation's scale needs the weighing form with labels, which this build
// does not have yet, and a scale set up on the workstation. Until both are
// there the button stays hidden.
bool OrderWeighingAvailable();

// The special user code: the one user who sees the record-number fields of
// the invoice and the waybill. Blank: nobody.
bool IsSpecialOrderUser();

// Whether the login may change the price of a locked order (level 11).
bool MayOverrideLockedPrice();

class TBestillingEdit : public TdBEdit {
  Q_OBJECT
 public:
  TBestillingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  QTabWidget* Pages = nullptr;
  TMyGroup* GroupBestilt = nullptr;  // the order group ("EDI BESTILLING - INGEN ENDRING" for EDI)
  TMyEdit* EVare = nullptr;
  TMyBitBtn* BtnFindVare = nullptr;
  TMyCheck* CAnnaVare = nullptr;
  TMyEdit* ELokasjon = nullptr;
  QPlainTextEdit* MAnmerk = nullptr;
  TMyEdit* EPris = nullptr;
  TMyLabel* LEnhet = nullptr;
  QComboBox* CFakturerType = nullptr;
  TMyEdit* ERabatt = nullptr;
  TMyEdit* ESum1 = nullptr;
  TMyEdit* EMVAProsent = nullptr;
  TMyEdit* EMVA = nullptr;
  TMyEdit* ESum2 = nullptr;
  TMyCheck* CPrisOverride = nullptr;
  TMyEdit* EMedlem = nullptr;
  TMyBitBtn* BtnFindKunde = nullptr;
  QComboBox* CBestillingType = nullptr;
  TMyEdit* EMottaker = nullptr;
  TMyBitBtn* BtnFindMottaker = nullptr;
  TMyEdit* ESupplier = nullptr;
  TMyBitBtn* BtnFindSupplier = nullptr;
  TMyEdit* EAntBestillt = nullptr;
  TMyLabel* LOrgAnt = nullptr;
  TMyDate* DBestillt = nullptr;
  TMyEdit* EBestilltAv = nullptr;
  TMyDate* DMottas = nullptr;
  TMyCheck* CLockDelivery = nullptr;
  TFKLookup* FKLeveringsmetode = nullptr;
  TMyEdit* EOrdreNr = nullptr;
  TMyDateTime* DSend = nullptr;
  TMyCheck* CPakket = nullptr;
  TMyEdit* EAntPakka = nullptr;
  TMyEdit* ELevAnmerk = nullptr;
  TMyEdit* EKg = nullptr;
  TMyBitBtn* BtnVege = nullptr;
  TMyCheck* CLevert = nullptr;
  TMyDate* DLevert = nullptr;
  TMyEdit* ELevertAv = nullptr;
  TMyEdit* EMottattAv = nullptr;
  TMyGroup* GroupKasser = nullptr;
  TMyEdit* EKasser[4] = {};
  TFKLookup* FKKasser[4] = {};
  TMyDate* DFakturert = nullptr;
  TMyEdit* EFakturaNr = nullptr;
  TMyEdit* EFakturafp = nullptr;
  TMyDate* DTransferred = nullptr;
  TMyCheck* CDelayInvoice = nullptr;
  TMyEdit* EFraktBrevNr = nullptr;
  TMyEdit* EFraktBrevfp = nullptr;
  TMyRadio* RFaktura = nullptr;
  TMyRadio* RCash = nullptr;
  TMyRadio* RCard = nullptr;
  QPlainTextEdit* MAnmerkIntern = nullptr;
  // Hidden until their screens land: the waybill from this order and the
  // invoice of it.
  TMyBitBtn* BtnFraktbrev = nullptr;
  TMyBitBtn* BtnFakturer = nullptr;
  TMyBitBtn* BtnVisFaktura = nullptr;

  // The packed quantity when the record was loaded (or an item picked):
  // the base of the stock booking on save.
  double LoadedPacked() const { return loadedPacked_; }
  // The locks of the order shown.
  const TBestillingLocks& Locks() const { return locks_; }
  bool OrderLocked() const { return locks_.Locked; }

  // The amount, VAT and total from price, discount, quantity and kg.
  void RecalcSums();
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

  void OKBtnClick(QObject* Sender = nullptr) override;
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormToRecord(void* Record) override;
  void EditDone(int Cancelled) override;
  // The base's state, then the order's own locks over it.
  void UpdateEditState() override;

 private:
  TBestillingRecord& Rec();
  // The price shown in the chosen price unit converted to per main unit.
  double PriceFromForm(const TBestillingRecord& r) const;
  void SetFindButtonsEnabled(bool Enabled);
  void ApplyLocks();
  // Handlers that react to typing do so only while the control has the
  // focus and the form is visible.
  bool Typing(QWidget* Control) const;

  double loadedPacked_ = 0;
  bool orderedTyped_ = false;
  bool filling_ = false;
  TBestillingLocks locks_;
};
