#pragma once
// The small order forms beside the full order form: a member's own order
// (and every order a member login opens), a phone order from a member, a
// direct sale to a member and an order of an item that is not stocked.
// Each edits the order record of its TdBEdit; only the direct sale changes
// another record (the item's stock, once, after the first save).
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "records/orders/BestillingRecord.h"
#include "ui/forms/RecordEdit.h"

class QPlainTextEdit;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TLinkView;

// The tag of the controls a member may no longer change on an old order.
inline constexpr int OldOrderLockTag = 1015;

// What the overview an order form was opened from presets: the order day
// (integer parameter 2), the delivery method (text 3) and the item search
// filter (text 5).
struct TOrderFormDefaults {
  std::int32_t OrderDay = 0;
  std::string DeliveryMethod;
  std::string ItemFilter;
};
TOrderFormDefaults OrderFormDefaults(TLinkView* View);

// The item search (the products' screen "TVareSearch") with Filter
// ("sales org|main group|sub group") and the item Current marked; the chosen
// item's record number, 0 when nothing was chosen.
std::int32_t SearchOrderItem(QWidget* Owner, const std::string& Filter, std::int32_t Current);

// The number of days after ordering during which a member may change an
// order (system settings, read from the server).
std::int32_t MemberChangeDays();

// Whether a member login of type customer or producer may no longer change
// Order: it is stored, has an order date, and at least Days days have
// passed since it.
bool OldOrderLocked(const TBestillingRecord& Order, std::int32_t Days);

// The common frame of the small order forms: one group of rows, each bound
// to a field of the order record.
class TSmallOrderEdit : public TBuiltEdit<TBestillingRecord> {
  Q_OBJECT
 public:
  TSmallOrderEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TMyGroup* Group = nullptr;
  TMyEdit* EVareName = nullptr;  // the item text ("EVare" in the other-item form)
  TMyBitBtn* BtnFindVare = nullptr;
  TMyLabel* LEnhet = nullptr;
  TMyEdit* EEnhet = nullptr;  // the other-item form's unit
  TMyEdit* EAntall = nullptr;
  TMyEdit* ERabatt = nullptr;
  TMyEdit* EPris = nullptr;
  TMyCheck* CPrisOverride = nullptr;
  TMyEdit* EMVAProsent = nullptr;
  TMyEdit* ESum = nullptr;
  TMyEdit* EMVA = nullptr;
  TMyEdit* ETot = nullptr;
  QPlainTextEdit* MAnmerk = nullptr;
  TFKLookup* FKLeveringsmetode = nullptr;
  TMyLabel* LLeveringsmetode = nullptr;
  TMyEdit* EOrdreNr = nullptr;
  TMyDate* DLeveresDato = nullptr;
  TMyDate* DDato = nullptr;
  TMyEdit* ELokasjon = nullptr;
  TMyEdit* ESupplier = nullptr;
  TMyBitBtn* BtnFindSupplier = nullptr;
  TMyLabel* LFakturaMsg = nullptr;

  const TOrderFormDefaults& Defaults() const { return defaults_; }
  // The item search: the chosen item's text, record number, unit ("/ " shown,
  // stored without), quantity 1 and note; the phone order and direct sale
  // also its location and price. False when nothing was chosen.
  bool BtnFindVareClick();
  // Applies the chosen item (read from the server) as the search would.
  bool TakeItem(std::int32_t ItemFp);
  // The old-order lock with the days setting Days.
  void ApplyOldOrderLock(std::int32_t Days);

 protected:
  using R = TBestillingRecord;
  TBestillingRecord& Rec();
  // The unit as the label shows it, without the leading "/ ".
  std::string UnitText() const;
  void SetUnitText(const std::string& Unit);
  bool DeliveryMethodMissing();
  virtual bool TakesPriceAndLocation() const { return false; }
  virtual void Recalc() {}
  void AfterFill(const TBestillingRecord& Record) override;

  // ---- the rows the forms share, each bound to its field ----------------------------

  // The group the rows go in.
  void OrderGroup(const std::string& Caption);
  // The item text (read-only where the item comes from the search, with
  // "Finn" beside it).
  void ItemRow(bool WithFind, const char* Name = "EVareName");
  // The ordered quantity, with the unit beside it (a label, or the unit's
  // own edit when Unit is given).
  void QuantityRow(TMyEdit* Unit = nullptr);
  // A money or per-cent figure of the order.
  TMyEdit* Amount(const std::string& Caption, double TBestillingRecord::*Field, const char* Name);
  // A figure the form shows from the record but never stores.
  TMyEdit* ShownAmount(const std::string& Caption, double TBestillingRecord::*Field,
                       const char* Name);
  // A figure the form works out and never stores.
  TMyEdit* WorkedOut(const std::string& Caption, const char* Name);
  // The VAT per cent (named VatPercentName), the amount the order keeps, and
  // the VAT and total worked out from them.
  void VatAndTotalRows(const char* VatPercentName);
  void NoteRow();
  void DeliveryMethodRow();
  void OrderRefRow();
  void DeliveryDateRow();
  void LocationRow();

  TOrderFormDefaults defaults_;
};

class TMedlemBestillingEdit : public TSmallOrderEdit {
  Q_OBJECT
 public:
  TMedlemBestillingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                        std::int16_t TableNo, const void* Record, const std::string& Caption);
  void FormShow() override;
  void OKBtnClick(QObject* Sender = nullptr) override;

 protected:
  void AfterRead(TBestillingRecord& Record) override;
};

class TTelefonSalgTilMedlemEdit : public TSmallOrderEdit {
  Q_OBJECT
 public:
  TTelefonSalgTilMedlemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                            std::int16_t TableNo, const void* Record, const std::string& Caption);
  void OKBtnClick(QObject* Sender = nullptr) override;
  void BtnFindSupplierClick();

 protected:
  bool TakesPriceAndLocation() const override { return true; }
  void Recalc() override;
  void AfterRead(TBestillingRecord& Record) override;
};

class TDirekteSalgTilMedlemEdit : public TSmallOrderEdit {
  Q_OBJECT
 public:
  TDirekteSalgTilMedlemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                            std::int16_t TableNo, const void* Record, const std::string& Caption);
  void EditDone(int Cancelled) override;

 protected:
  bool TakesPriceAndLocation() const override { return true; }
  void Recalc() override;
  void AfterFill(const TBestillingRecord& Record) override;
  void AfterRead(TBestillingRecord& Record) override;

 private:
  bool newSale_ = false;
};

class TBestillingEditAnnen : public TSmallOrderEdit {
  Q_OBJECT
 public:
  TBestillingEditAnnen(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption);
  void OKBtnClick(QObject* Sender = nullptr) override;

 protected:
  void Recalc() override;
  void AfterRead(TBestillingRecord& Record) override;
};
