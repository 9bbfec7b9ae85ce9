#pragma once
// The forecast corrections and the corrected forecast:
//
//   TProdKorrOversikt   the corrections of a year per area, fruit kind and
//                       variety; an authorised user types the correction
//                       in percent into its cell and it is stored at once
//   TKorrigertPrognose  the forecast of the fields of a year corrected in
//                       each area, with the sum of the corrected kg

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyLabel;
class TView;

// The year the corrections start at on Today (a day number): this year,
// in January the year before.
std::int32_t ProdKorrStartYear(std::int32_t Today);
// The year the corrected forecast starts at on Today: the year before until
// the end of September, this year from October on.
std::int32_t KorrigertPrognoseStartYear(std::int32_t Today);
// "Sum = " + the sum of the second-last column of every line (whole kg,
// thousands separated by blanks) + " Kg"; empty when the list has no lines.
std::string KorrigertPrognoseSumText(const TView& View);

class TProdKorrOversikt : public TdBForm {
  Q_OBJECT
 public:
  TProdKorrOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                    std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                    const std::string& Text);

  QComboBox* CYear = nullptr;
  TFKLookup* FKOmraade = nullptr;
  TFKLookup* FKFruktGruppe = nullptr;

  // The year chosen (this year when the box holds no number).
  std::int32_t Year() const;
  // "area|fruit group" of the choices.
  std::string CurrentFilter() const;
  // Whether the user may correct (the list's cells then take typing).
  bool MayCorrect() const { return mayCorrect_; }
  void Reload();
  // A cell edit ended: the line's correction is stored (function 2001);
  // on success the date cell shows today, on failure the user is told why
  // and NewText goes back to OldText.
  void CellEdited(std::int32_t Line, std::int32_t Col, const std::string& OldText,
                  std::string& NewText);

  std::string FilterText() override;

 private:
  std::int16_t viewNo_ = 1;
  bool mayCorrect_ = false;
  bool building_ = true;
};

class TKorrigertPrognose : public TdBForm {
  Q_OBJECT
 public:
  TKorrigertPrognose(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                     std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                     const std::string& Text);

  QComboBox* CYear = nullptr;
  TFKLookup* FKSalgsOrg = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TMyLabel* LSum = nullptr;

  std::int32_t Year() const;
  // "sales organisation|main group" of the choices.
  std::string CurrentFilter() const;
  void Reload();

  std::string FilterText() override;
  void ListChanged() override;

 private:
  std::int16_t viewType_ = 0;
  std::int16_t viewNo_ = 1;
  bool building_ = true;
};

// Registers the two screens ("TProdKorrOversikt", "TKorrigertPrognose")
// and the corrections table's overview maker.
void RegisterProdKorrScreens();
