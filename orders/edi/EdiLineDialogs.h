#pragma once
// The two small dialogs that correct an ordered line before it becomes a
// customer order:
//
//   TBestillingImportOrdreEdit  one EDI line of the workbench: what was
//                               ordered, what is delivered instead (item,
//                               quantity), the estimated date of a rest and
//                               the "ready" mark; EditEdiLine opens it on
//                               a double click of a workbench line and
//                               stores what the user changed
//   TBestillingImportEdit       one line of a pasted order (the clipboard
//                               import fills it and reads it back)
//
// Only the support user (the developer user code of the grid) changes the
// references of a line and sees its order and waybill record numbers and
// deletion marks.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TEDI_ItemOversikt;
struct TEDIItemRecord;

class TBestillingImportOrdreEdit : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TBestillingImportOrdreEdit(QWidget* Owner);

  // Set by the caller before the dialog is shown.
  std::int32_t OrderedQuantity = 0;
  std::int32_t ItemToDeliver = 0;  // the item's record number (0: none)
  // The allowed range of the quantity to deliver, tested when QuantityMax
  // is above 0.
  std::int32_t QuantityMin = 0;
  std::int32_t QuantityMax = 0;
  bool WithRest = true;        // the rest group is used
  bool FreeItemChoice = true;  // false: only an item with the ordered item number

  // "Referanse"
  TMyEdit* EOrdre;
  TMyEdit* ELineID;
  TMyEdit* EShipment;
  TMyCheck* COrgRec;
  // "Bestilling"
  TMyEdit* EAntBest;
  TMyLabel* LEnhetBest;
  TMyLabel* LConf;
  QComboBox* ComboConf;  // "None", "All", "ChangesOnly"
  TMyEdit* EVareNavnBest;
  TMyEdit* EGTINBest;
  TMyEdit* EVareNrBest;
  TMyEdit* EBestfp;  // support user only
  TMyEdit* EFaktfp;
  // "Levering"
  TMyEdit* EVareNavnLev;
  TMyBitBtn* BtnFindVare;
  TMyEdit* EAntLev;
  TMyLabel* LEnhetLev;
  TMyEdit* EGTINLev;
  TMyEdit* EVareNrLev;
  TMyCheck* COK;            // "Bestilling ok"
  TMyCheck* CBuyerDeleted;  // support user only
  TMyCheck* CDeleted;
  TMyGroup* GRest;
  TMyDate* DRest;

  // The controls from a line, and the line from the controls (only what
  // the dialog stores: see EditEdiLine).
  void FillFrom(const TEDIItemRecord& Line);
  void StoreInto(TEDIItemRecord& Line) const;
  // The unit to deliver as filled in (without the range shown beside it).
  const std::string& UnitToDeliver() const { return unitDeliver_; }

  // The quantity to deliver as typed; false when it is no whole number.
  bool QuantityToDeliver(std::int32_t& Quantity) const;
  // Whether the quantity to deliver lies in the allowed range; shows the
  // range error and puts the focus back when not.
  bool CheckQuantityRange();
  // The item of this record number as the item to deliver (after the item
  // search): refused with a message when the ordered item number must be
  // kept and differs; false then, or when the item cannot be read.
  bool ChooseItem(std::int32_t ItemFp);
  // The search's "Fjern valg": no item to deliver.
  void ClearItem();

  void FormShow() override;
  void BtnFindVareClick();
  void EAntLevChange();
  void EAntLevExit();
  void COKClick();
  // OK: the range check again; the dialog closes with OK only when the
  // quantity to deliver lies in the range.
  void OkClick();

 private:
  void SetUnitToDeliver(const std::string& Unit);
  void ShowRange();
  bool support_ = false;
  std::string unitDeliver_;
};

class TBestillingImportEdit : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TBestillingImportEdit(QWidget* Owner);

  TMyEdit* EVareNr;
  TMyEdit* EVare;
  TMyBitBtn* BtnFindVare;
  TMyEdit* EAntBestillt;
  TMyLabel* LEnhet;
  TMyDate* DLeveres;
  TMyCheck* CLockDelivery;  // hidden
  TMyEdit* EOrdreNr;
  TMyBitBtn* BtnCancel;  // modal result Cancel
  TMyBitBtn* BtnSave;    // modal result OK, the default button

  // The record number of the chosen item.
  std::int32_t ItemFp = 0;

  void FormShow() override;
  void BtnFindVareClick();
  // The item of this record number into the dialog; false when it cannot
  // be read.
  bool ChooseItem(std::int32_t Fp);
};

// The workbench's double click: the line is read with lock and opened in
// TBestillingImportOrdreEdit; after OK it is stored with its result text
// and its list line replaced. A line that cannot be locked opens nothing.
void EditEdiLine(TEDI_ItemOversikt& Bench, std::int32_t LineNr, std::int32_t Fp);

// The result text of a line after the dialog (in the current language):
// quantity and item changed, quantity only, item only; empty when neither.
std::string EdiLineResultText(std::int32_t QuantityOrdered, std::int32_t QuantityDeliver,
                              std::int32_t ItemOrdered, std::int32_t ItemDeliver);

// The dialogs for the layout check.
void RegisterEdiLineDialogFormsForLayout();
