#pragma once
// The pallet-line dialog of a direct delivery (TDirekteLevPalleEdit): six
// rows of a title, a count ("Antall") and its kg, with the sums of counts
// and kg. A row takes a count only when it has a kg per unit above 0.01;
// typing a count sets the row's kg and renews the sums. "Lagre" ends it
// with OK. Used for a new pallet of a direct delivery and for changing the
// counts of a pallet's lines.

#include <array>
#include <cstdint>
#include <string>

#include "records/deliveries/DirekteLevRecord.h"
#include "ui/forms/UMyLanForm.h"

class TMyEdit;
class TMyLabel;

class TDirekteLevPalleEdit : public TOverlappedEditForm {
  Q_OBJECT
 public:
  explicit TDirekteLevPalleEdit(QWidget* Owner);

  struct TRow {
    TMyLabel* Tittel = nullptr;  // "LTittel<n>"
    TMyEdit* Antall = nullptr;   // "EAntKs<n>"
    TMyEdit* Kg = nullptr;       // "EAntKg<n>"
  };
  std::array<TRow, DirekteLevLines> Rows;
  TMyLabel* LSumAntall;
  TMyLabel* LSumKg;

  // Row Row (0-5): its title, count and kg per unit; the count is editable
  // only with a kg per unit above 0.01.
  void SetRow(int Row, const std::string& Title, std::int32_t Count, double KgPerUnit);
  // The count typed on row Row (0 when blank).
  std::int32_t Count(int Row) const;
  std::int32_t TotalCount() const;

 private:
  void RowChanged(int Row);
  void UpdateSums();
  std::array<double, DirekteLevLines> kgPerUnit_{};
};
