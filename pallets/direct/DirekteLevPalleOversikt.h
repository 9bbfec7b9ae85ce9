#pragma once
// The pallets of one line of a direct delivery (TDirekteLevPalleOversikt):
// the pallets holding lines of the line's waybill line. Double-clicking a
// pallet shows that pallet's lines of this waybill line in the pallet-line
// dialog; after "Lagre" each line gets the count typed and the pallet its
// new kg.

#include <cstdint>

#include "ui/forms/udBForm.h"

class TDirekteLevPalleOversikt : public TdBForm {
  Q_OBJECT
 public:
  TDirekteLevPalleOversikt(QWidget* Owner, std::int32_t WaybillLineFp);

  std::int32_t WaybillLineFp() const { return waybillLineFp_; }
  // The pallet's lines of this waybill line in the dialog, and stored
  // after OK; false when nothing was changed.
  bool EditPallet(std::int32_t PalleFp);

  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  std::int32_t waybillLineFp_;
};
