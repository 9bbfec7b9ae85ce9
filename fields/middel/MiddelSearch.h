#pragma once
// The product chooser of the treatment forms: the register's products of
// one type and treatment type, with a search box that pulls the lines whose
// name holds the text to the top. "Velg" answers OK with the chosen
// product, the close button Cancel, and "Fjern valgt middel fra
// sprøytingen" No (the caller empties its product row).

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;

class TMiddelSearch : public TdBForm {
  Q_OBJECT
 public:
  // The modal result of "Fjern valgt middel fra sprøytingen".
  static constexpr std::int32_t RemoveResult = 7;  // mrNo

  // The products of view 1 of list type 1002; Treatment (0 all, 1-12) is
  // preselected in the treatment-type box, ProductType (a code of category
  // "SG", blank: every type) in the type lookup.
  TMiddelSearch(QWidget* Owner, TdbView* Table, std::int32_t Treatment,
                const std::string& ProductType = {});

  TMyEdit* ESearch;
  TFKLookup* FKMiddelType;
  QComboBox* ComboType;
  TMyBitBtn* BtnSelect;
  TMyBitBtn* BtnRemove;

  // The caller's search text, put in the search box when the form shows.
  std::string SearchText;
  // The chosen product's record number (0 until "Velg").
  std::int32_t ChosenFp() const { return chosenFp_; }

  // The list again for the type and treatment type; the search applied
  // again.
  void RefreshList();
  // Pulls the lines whose name (column 1) holds the search text to the top.
  void ApplySearch();
  // "Velg" enabled when exactly one line is selected.
  void UpdateSelectButton();
  void BtnSelectClick();

  // Shows a chooser modally over Owner: the result (mrOk with Fp the
  // chosen product, mrCancel, or RemoveResult).
  static std::int32_t Execute(QWidget* Owner, std::int32_t Treatment, const std::string& Search,
                              std::int32_t& Fp);

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;
  void FormShow() override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void SelectionChanged() override;

 private:
  std::int32_t chosenFp_ = 0;
  bool building_ = true;
};
