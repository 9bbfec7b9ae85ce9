#pragma once
// TKasseEditBestilling: the till's small dialog for one basket line: the
// quantity, price, discount and VAT rate, with the base, VAT and sum worked
// out as they are typed. TVareObj holds what the dialog needs of the line's
// item.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class TMyEdit;
class TMyLabel;
struct TVareRecord;

// The item's unit data of one basket line.
struct TVareObj {
  double KgPrEnhet = 0;         // kg per unit
  std::int32_t AntSubUnits = 0; // sub-units per package
  std::string Enhet;            // unit
  std::string SubUnitNavn;      // sub-unit (package) name
  std::uint8_t PrisType = 0;    // 0 price per unit, 1 per kg, 2 per package

  static TVareObj FromItem(const TVareRecord& Item);
};

class TKasseEditBestilling : public TMyLanForm2 {
  Q_OBJECT
 public:
  TKasseEditBestilling(QWidget* Owner, const TVareObj& Line, double Quantity, double Price,
                       double Discount, double Vat);

  TMyEdit* EAnt;
  TMyEdit* EPris;
  TMyLabel* LPrisEnhet;  // "/" + unit, "/KG" or "/" + sub-unit name
  TMyEdit* ERabatt;
  TMyEdit* EMVAProsent;
  TMyEdit* EGrunnlag;    // read-only
  TMyEdit* EMVA;         // read-only
  TMyEdit* ESum;         // read-only

  // What the fields hold (0 for a field that holds no number).
  double Quantity() const;
  double Price() const;
  double Discount() const;
  double Vat() const;
  double Base() const;
  double Sum() const;

  // The unit text after the price for a line.
  static std::string PriceUnitText(const TVareObj& Line);

 private:
  // Base, VAT and sum from the four typed fields.
  void Recompute();
};
