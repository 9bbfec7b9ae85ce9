#pragma once
// The record pickers: choosing records of a table from a server view.
//
//   TdbSelectForm  a table overview shown modally to choose one record or
//                  several, with a search box that pulls matching lines to
//                  the top
//   TdBPickForm    a dialog with two grids that moves records from the
//                  table's list (View2) into a list of chosen records (View1)
//                  and back

#include <cstdint>
#include <string>

#include "foundation/entity/dBView.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QLabel;
class QLineEdit;
class TView;

// The view type that sends no view request: the caller fills the grid.
inline constexpr std::int16_t kViewTypeCallerFills = 999;

// ---------------------------------------------------------------------------
// TdbSelectForm (client 676 x 329)

class TdbSelectForm : public TdBForm {
  Q_OBJECT
 public:
  TdbSelectForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                const std::string& AStr, bool MultiSelect, bool ShowRemove);

  TMyLabel* LNavn;          // "Søk" / "Search", tag 1014
  TMyEdit* EText;           // the search box, tag 1014, 97 wide
  TMyBitBtn* BtnSelect;     // "Velg" / "Select", default button
  TMyBitBtn* BtnHelp;       // "Hvordan merke" / "How to select"
  TMyBitBtn* BtnRemove;     // "Fjern valg" / "Remove", modal result No, hidden unless asked for
  TMyBitBtn* BtnSelectAll;  // "Merk alle" / "Select all"

  // The chosen fp (0 at the start of every view request).
  std::int32_t ChosenFp() const { return chosenFp_; }
  // The text put in the search box when the form is shown.
  std::string PresetSearchText;

  // ViewType 999 sends nothing; any other sends the table's view request
  // with the values stored in the grid. Then "Velg" becomes LastMsgButton
  // and the chosen fp 0.
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  void SetMultiSelect(bool Allowed);
  // The current line when exactly one line was selected, else -1; then the
  // line with Fp (when there is one) becomes the only selected line, at the
  // top of the grid, and Fp the chosen fp.
  std::int32_t SelectFp(std::int32_t Fp);
  void BtnSelectClick();
  void BtnSelectAllClick();
  void BtnHelpClick();
  // "Velg" (when visible) enabled by the selection: at least one line when
  // several may be chosen, exactly one otherwise.
  void ViewListSelChanged();
  void ETextChange();

  void FormShow() override;
  void SelectionChanged() override;

 private:
  std::int32_t chosenFp_ = 0;
  bool constructed_ = false;
};

// ---------------------------------------------------------------------------
// TdBPickForm (client 827 x 364)

class TdBPickForm : public TOverlappedEditForm, public TEntityWindow {
  Q_OBJECT
 public:
  // RecMask comes before OversiktNr here. Option is not used.
  TdBPickForm(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::uint32_t RecMask,
              std::int16_t OversiktNr, std::int32_t L1, std::int32_t L2, std::int32_t L3,
              const std::string& AStr, std::int32_t Option = 0);

  QFrame* Panel1;
  QLabel* LSelected1;              // the count of chosen lines
  TView* View1;                    // the chosen records (left)
  TMyBitBtn* BtnCopyFromView2;     // "Legg til" / "Add"
  TMyBitBtn* BtnCopyFromView1;     // "Fjern" / "Remove"
  TMyLabel* LSearch;               // "Søk" / "Search"
  QLineEdit* ESeek;                // the plain search box above View2
  TView* View2;                    // the table's list (right)

  TdbView* Table() const { return table_; }

  void View1ListChanged();
  // Moves the line LineNr of View2 (record Fp) to the top of View1.
  void PickLine(std::int32_t LineNr, std::int32_t Fp);
  // PickLine for the line of View2 that holds Fp, when there is one.
  void PickFp(std::int32_t Fp);
  void BtnCopyFromView2Click();
  void BtnCopyFromView1Click();
  void ESeekEnter();
  void ESeekChange();
  // Iterator over View1: Index starts at -1; false past the last line.
  bool NextPicked(std::int32_t& Index, std::int32_t& Fp) const;
  // Opens the record's edit form through the table, owned by the dialog.
  void ViewListDoubleClicked(std::int32_t LineNr, std::int32_t Fp);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SetView1Header();
  TdbView* table_ = nullptr;
};
