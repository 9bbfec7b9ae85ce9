#pragma once
// TPalleOversiktForFraktBrevItem: the pallets of one waybill line (the
// pallet table's list 1008 for the line). Its one tool, "Produktetikett",
// prints the product labels of the selected pallets; a double click opens
// a pallet's edit form; adding and copying are off, deleting is allowed.

#include <cstdint>
#include <string>

#include "pallets/labels/PalleLapp.h"
#include "ui/forms/udBForm.h"

struct TScreenArgs;

class TPalleOversiktForFraktBrevItem : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1008;
  static constexpr std::int16_t ViewNo = 1003;
  static constexpr const char* ScreenName = "TPalleOversiktForFraktBrevItem";

  TPalleOversiktForFraktBrevItem(QWidget* Owner, TdbView* Table, std::int32_t WaybillLineFp);
  // P2 the waybill line.
  TPalleOversiktForFraktBrevItem(QWidget* Owner, const TScreenArgs& Args);

  TMyBitBtn* BtnProduktetikett = nullptr;
  std::int32_t WaybillLineFp() const { return waybillLineFp_; }
  // Where the labels go: the preview unless a caller says otherwise.
  TPalletLabelOutput LabelOutput = TPalletLabelOutput::ToPrinter(false);
  // "Produktetikett": the product labels of the selected pallets; false
  // (after the notice) when none is selected.
  bool PrintLabels();

  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  std::int32_t waybillLineFp_;
};
