#pragma once
// The crate (or pallet) labels of one delivery as an in-memory table: one
// record per label, a copy of the delivery whose record number is the
// label number n (1, 2, ...) and whose third link key is the delivery's
// record number. The label print draws them: the small label (layout 1,
// 84 x 34 mm) and the big label or A4 page per label (layout 2 scaled from
// the A4 design, any other layout as the A4 page), each with the
// crate-label code as GS1-128.
//
// User-interface thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LinkTables.h"

class TPrint;

class TLevVirtualdBView : public TVirtualdBView {
 public:
  // The label layouts of the label set-up used for small and big labels.
  static constexpr std::int32_t SmallLabelLayout = 1;
  static constexpr std::int32_t BigLabelLayout = 2;

  TLevVirtualdBView(TEntityWindow* Owner, std::int32_t RecordSize = LeveringRecordSize,
                    std::string_view TableName = "Merkelapp");

  std::string LabelText;          // after "Kasse : " in the label texts
  bool PalletMode = false;        // the labels count pallets, not crates
  std::int32_t PalletCount = 0;   // P, in pallet mode
  std::int32_t LabelLayout = 0;   // the label set-up's layout number
  bool NumberLabel = false;       // a delivery-number label before each small label
  bool UsesClassification = false;  // the system settings classify deliveries

  // The labels 1 to Count of the delivery (earlier labels are dropped).
  // The view should carry the delivery table's number first (TableNo), so
  // that the codes carry it.
  void SetLabels(const TLeveringRecord& Delivery, std::int32_t Count);
  std::int32_t LabelCount() const { return labels_; }

  // N: the crates taken up to the next whole number.
  static std::int32_t CrateCount(double Crates);
  // The count after the "/" on a label: N, or P in pallet mode.
  std::int32_t TotalOf(const TLeveringRecord& Label) const;
  // The crate-label code of a label: the delivery's code, "92" and the
  // label number with at least four digits.
  std::string CrateLabelCode(const TLeveringRecord& Label) const;

  void FullPrintCaption(std::int32_t N, std::string& Caption) override;
  // One big label (layout 2) or one A4 page (any other layout).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // One small label in the box (X, Y, W, H); Handled := true.
  void DrawLabel(TEntityWindow* Owner, TEntityPrint* Print, const void* Record, double X, double Y,
                 double W, double H, bool& Handled) override;
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;

 private:
  std::int32_t labels_ = 0;
};

// Whether the system settings classify deliveries (no when they cannot be
// read).
bool DeliveriesUseClassification();
