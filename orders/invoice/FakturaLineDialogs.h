#pragma once
// The dialogs of an invoice's lines, opened from the invoice edit form:
//   TFakturaEditBestilling       an ordinary order line: quantity and price in
//                                the main unit, the sub-unit or kg, discount,
//                                VAT and texts;
//   TFakturerEditOwnedBestilling a line that belongs to the invoice alone;
//   TFakturerNyOwnedBestilling   a new line that belongs to the invoice alone.
// The invoice edit form fills them, shows them modally and reads them back.
//
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "records/orders/BestillingRecord.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TVareRecord;

// The note of the owned-line dialogs.
inline constexpr const char* kFakturaOwnedLineNote =
    "Denne varelinjen hører til denne fakturaen. Slettes fakturaen så slettes denne varelinjen "
    "automatisk.";

// ---- arithmetic of the line dialogs ----------------------------------------

// Sub-units per main unit as the price unit counts them (0 and below: 1).
double FakturaLineSubUnits(std::int32_t AntSubUnits);
// Kg per main unit as the price unit counts them (not above 0: 1).
double FakturaLineKgPerUnit(double KgPrEnhet);
// The factor from one main unit to the price unit (0 main unit, 1 kg,
// 2 sub-unit; any other: 1).
double FakturaLineUnitFactor(std::uint8_t PrisEnhet, double KgPerUnit, std::int32_t SubUnits);
// Quantity × price × (100 − discount) ÷ 100.
double FakturaLineNet(double Quantity, double Price, double Discount);
// A quantity rounded to whole units for the item's stock: halves to the even
// neighbour (2.5 → 2, 3.5 → 4).
std::int32_t FakturaStockUnits(double Quantity);

// Every input control of Form read-only (edits, dates, memos, check boxes,
// combos); the find buttons hidden. Used for lines that may not be changed.
void FakturaDialogReadOnly(QWidget* Form);

// ---------------------------------------------------------------------------
// An ordinary order line of an invoice.

class TFakturaEditBestilling : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Tags: the sums (always read-only) and the price fields that follow the
  // price-override box.
  static constexpr int TagSums = 1015;
  static constexpr int TagPrice = 1016;

  TFakturaEditBestilling(QWidget* Owner, const TBestillingRecord& Order);
  ~TFakturaEditBestilling() override;

  TMyEdit* ETittel;
  TMyCheck* CPrisOverride;
  TMyEdit* EPris;
  TMyLabel* LEnhet;         // " /" + the unit of the price
  QComboBox* CFakturerType; // main unit, sub-unit, kg
  TMyEdit* EAnt;
  TMyLabel* LUnit;
  TMyCheck* CAntOverride;
  TMyEdit* ERabatt;
  TMyEdit* ESum1;
  TMyEdit* EMVAProsent;
  TMyEdit* EMVA;
  TMyEdit* ESum2;
  TMyEdit* EOrdreNr;
  TMyEdit* ELevAnmerk;
  TMyBitBtn* BtnFindVare;
  TMyLabel* LExportType;
  TMyLabel* LTittel;

  // The order as it came in, with the item chosen here.
  const TBestillingRecord& Order() const { return *order_; }
  // The price per main unit and the packed quantity in main units of what
  // the boxes show now.
  double PricePerMainUnit() const;
  double QuantityMainUnits() const;
  // 0 main unit, 1 kg, 2 sub-unit.
  std::uint8_t PrisEnhet() const { return prisEnhet_; }
  double KgPrEnhet() const { return kgPrEnhet_; }
  double Kg() const { return kg_; }
  std::int32_t AntSubUnits() const { return antSubUnits_; }
  const std::string& SubUnitNavn() const { return subUnitNavn_; }
  std::int32_t VareFp() const { return vareFp_; }
  bool VareEndret() const { return vareEndret_; }

  void FormShow() override;
  void CFakturerTypeChange();
  void EPrisExit();
  void EAntExit();
  void UpdateSums();
  void CPrisOverrideClick();
  void CAntOverrideClick();
  void BtnFindVareClick();
  // OK: every number readable, else a message and the dialog stays.
  void BtnOKClick();
  // Shows the line only: every control read-only, OK never enabled.
  void MakeReadOnly();
  bool IsReadOnly() const { return readOnly_; }

 private:
  bool readOnly_ = false;
  std::unique_ptr<TBestillingRecord> order_;
  double pris_ = 0;      // per main unit
  double antall_ = 0;    // packed, main units
  std::uint8_t prisEnhet_ = 0;
  double kgPrEnhet_ = 1;
  double kg_ = 0;
  std::int32_t antSubUnits_ = 1;
  std::string subUnitNavn_;
  std::int32_t vareFp_ = 0;
  bool vareEndret_ = false;
  bool filling_ = false;
  bool boxesFilled_ = false;
  // The texts the boxes got from the dialog (unchanged: the kept values).
  std::string shownPrisText_;
  std::string shownAntText_;
};

// ---------------------------------------------------------------------------
// A line owned by the invoice.

class TFakturerEditOwnedBestilling : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TFakturerEditOwnedBestilling(QWidget* Owner);

  TMyLabel* LNote;
  TMyEdit* ETittel;
  TMyBitBtn* BtnFindVare;
  TMyEdit* EAnt;
  TMyEdit* EEnhet;
  TMyEdit* EPris;
  TMyEdit* ERabatt;
  TMyEdit* ESum;
  TMyEdit* EOrdreNr;
  TMyEdit* ELevAnmerk;

  // The line's item (0: none).
  std::int32_t VareFp = 0;

  void FormShow() override;
  void EPrisChange();
  void BtnFindVareClick();
  void BtnOKClick();
  // Shows the line only: every control read-only, OK never enabled.
  void MakeReadOnly();
  bool IsReadOnly() const { return readOnly_; }

 private:
  bool readOnly_ = false;
};

// ---------------------------------------------------------------------------
// A new line owned by the invoice.

class TFakturerNyOwnedBestilling : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TFakturerNyOwnedBestilling(QWidget* Owner);
  ~TFakturerNyOwnedBestilling() override;

  TMyLabel* LNote;
  TMyDate* DDate;
  TMyEdit* EVare;
  TMyBitBtn* FKEditEmballasje;  // "Finn": the item search
  TMyEdit* EAnt;
  TMyEdit* EEnhet;
  TMyEdit* EPris;
  TMyEdit* ERabatt;
  TMyEdit* EMVAPr;
  TMyEdit* ESum;
  TMyEdit* EOrdreNr;
  TMyEdit* ELevAnmerk;

  // The chosen item (empty: none).
  const TVareRecord& Vare() const { return *vare_; }
  // Takes the item as the search's choice does.
  void TakeItem(const TVareRecord& Item);
  void ClearItem();

  void FormShow() override;
  void FKEditEmballasjeClick();
  void EAntChange();
  void BtnOKClick();

 private:
  std::unique_ptr<TVareRecord> vare_;
};
