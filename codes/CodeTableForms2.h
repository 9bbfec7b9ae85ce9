#pragma once
// The code forms of the categories the program's code-table object
// (TdBFK2) gives forms of their own: fruit main groups (F1), delivery
// units (FI), packaging (EM), purchase-order number series (PO), shifts
// (WS), the agriculture-authority groups (FF), the tax-authority groups
// (FS) and the item main groups (V1).
//
// The delivery unit's price group and the number format of the series
// belong to the products module, which sets the two slots below when it
// registers; the item searches open the products' screen "TVareSearch".

#include <cstdint>
#include <string>

#include "codes/CodeTableForms.h"
#include "foundation/lib/HookSlot.h"

class QButtonGroup;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TMyBitBtn;
class TMyGroup;

// The pick list of the price groups of a main group, CurrentFp marked:
// true with the chosen group's record number and name.
using TFKPriceGroupChooser = THookSlot<bool(QWidget* Owner, const std::string& MainGroup,
                                            std::int32_t CurrentFp, std::int32_t& Fp,
                                            std::string& Name)>;
TFKPriceGroupChooser& FKPriceGroupChooser();

// A purchase-order number of a series: prefix, the number zero-padded to
// Digits, suffix, with the account and year filled in.
using TFKPONumberFormat =
    THookSlot<std::string(const std::string& Prefix, const std::string& Suffix,
                          std::int32_t Digits, const std::string& Account, std::int32_t Number)>;
TFKPONumberFormat& FKPONumberFormat();

// The control-byte value a delivery unit whose kg per unit or home-packed
// flag changed is stored with.
inline constexpr std::uint8_t FKUnitWeightChangedFlag = 101;

// F1 fruit main group.
class TFKFruktHovedGruppe : public TFKEdit {
 public:
  TFKFruktHovedGruppe(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                      std::int16_t TableNo, const void* Record, const std::string& Caption);

  TMyEdit* EOvervekt = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  TMyCheck* CSortProsentAlt1 = nullptr;
  TMyCheck* CSortProsentAlt2 = nullptr;
  TMyRadio* CKultur1 = nullptr;  // area in decares
  TMyRadio* CKultur2 = nullptr;  // from distances, without stem
  TMyRadio* CKultur3 = nullptr;  // from distances, with stem
  TMyEdit* ETreNavn = nullptr;
  TMyEdit* ETest[6]{};

  // Both sorting alternatives ticked stops the save.
  bool CanSave() override;

 protected:
  void AfterFill(const TFKRecord& Record) override;
  void AfterRead(TFKRecord& Record) override;

 private:
  void CultureChosen(int Kind);
  QButtonGroup* culture_ = nullptr;
};

// FI delivery unit (a sub-category of the main groups).
class TFKEditFruktEnhetInn : public TFKEditSlave {
 public:
  TFKEditFruktEnhetInn(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption);

  TMyEdit* EKg = nullptr;
  TMyEdit* ETara = nullptr;
  TMyCheck* cHeime = nullptr;
  TMyEdit* EPrisGruppe = nullptr;
  TMyEdit* EVare = nullptr;
  QListWidget* CheckListBox = nullptr;
  TMyGroup* GUnderEnheter = nullptr;
  TMyEdit* EAntPrKasse = nullptr;
  TMyRadio* RPrisPrKg = nullptr;
  TMyRadio* RPrisPrEnhet = nullptr;

  // Choosing the price group and the finished item (a click on the field).
  void ChoosePriceGroup();
  void ChooseItem();
  // A home-packed unit priced per sub-unit needs its units per crate.
  bool CanSave() override;
  void MarkChangedFields(void* Record) override;

 protected:
  void AfterFill(const TFKRecord& Record) override;
  void AfterRead(TFKRecord& Record) override;

 private:
  void FillVarieties(const TFKRecord& Record);
  void HomePackedChanged();
  double loadedKg_ = 0;
  bool loadedHomePacked_ = false;
  std::int32_t priceGroupFp_ = 0;
  std::int32_t itemFp_ = 0;
};

// EM packaging.
class TFKEditEmballasje : public TFKEdit {
 public:
  TFKEditEmballasje(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                    const void* Record, const std::string& Caption);

  TMyEdit* EVare = nullptr;
  TMyLabel* LUnit = nullptr;
  TMyBitBtn* BtnFinn = nullptr;
  TMyRadio* RBox = nullptr;
  TMyRadio* RPallet = nullptr;
  TMyCheck* CLimited = nullptr;
  TMyEdit* ECount = nullptr;

  void BtnFinnClick();
  void LimitedClicked();

 protected:
  void AfterFill(const TFKRecord& Record) override;
  void AfterRead(TFKRecord& Record) override;

 private:
  std::int32_t itemFp_ = 0;
  std::string unit_;
};

// PO purchase-order number series.
class TFKPONrEdit : public TFKEdit {
 public:
  TFKPONrEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

  QTabWidget* Tabs = nullptr;
  TMyEdit* EPrefiks = nullptr;
  TMyEdit* ENr = nullptr;
  TMyEdit* ESuffiks = nullptr;
  TMyLabel* LEksempel = nullptr;
  TMyLabel* LInfo = nullptr;
  TMyBitBtn* BtnOverride = nullptr;
  TMyEdit* E1 = nullptr;
  QPlainTextEdit* M1 = nullptr;
  TMyEdit* EEnhet = nullptr;
  TMyEdit* EOrgNr = nullptr;
  TMyEdit* E2 = nullptr;
  QPlainTextEdit* M2 = nullptr;
  TMyEdit* E3 = nullptr;
  QPlainTextEdit* M3 = nullptr;
  TMyEdit* EEpost = nullptr;

  // The example number of what the number tab shows (also written into
  // the record's example field).
  void ShowExample();
  // "Overstyr løpenummer": asks for the next number and stores it in the
  // series at once, through the form's own lock.
  void BtnOverrideClick();
  // A number field that is not a whole number of digits stops the save.
  bool CanSave() override;

 protected:
  void AfterFill(const TFKRecord& Record) override;
  void AfterRead(TFKRecord& Record) override;
};

// The form of a code of one of the categories above (a plain code form
// with the category's fields for WS, FF, FS and V1); null for any other
// category. Laid out, not shown.
TdBEdit* CreateFK2EditForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
                           void* Record, const std::string& Caption);

// Registers the forms above for the layout check.
void RegisterCodeForms2ForLayout();
