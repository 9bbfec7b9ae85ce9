#pragma once
// "Overfør grunnlag": the pallet lines of a period's waybills, filtered by
// the buyer's and the producer's sales organisation, the delivery's main
// and sub group and the packing house, from which the user selects, merges,
// marks and removes lines and writes the buyers' settlement and volume
// files (WaybillExportCalc.h) into the folder "AVREKNING".

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "pallets/waybill/WaybillExportCalc.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QPlainTextEdit;
class QKeyEvent;
class QWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyLabel;
class TMyRadio;
class TPakkeriCombo;
class TView;
class QToolButton;

// The settings file of the chosen export kind (below the settings folder)
// and its key.
inline constexpr const char* kWaybillExportSettingsFile = "FraktBrevEksportValg";
inline constexpr const char* kWaybillExportKindKey = "EksportValg";

// The period the screen opens on (the installation's default period of
// the period pickers, which the main window installs); until set, the first
// of this month to 30 days ahead.
THookSlot<void(std::int32_t& FirstDay, std::int32_t& LastDay)>& WaybillExportDefaultPeriod();

class TFraktBrevLagGrunnlag : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TFraktBrevLagGrunnlag(QWidget* Owner);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKSalgOrgKunde;
  TFKLookup* FKSalgOrgProdusent;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyBitBtn* BtnUpdate;
  TMyRadio* CPrisBest;
  TMyRadio* CPrisVare;
  TMyRadio* RPrisNull;
  TMyLabel* LPakkeri;
  TPakkeriCombo* ComboPakkeri;
  TView* View1;
  TMyLabel* LAnt;
  TMyLabel* LLines;
  TMyLabel* LAntSel;
  QPlainTextEdit* EAnmerk;
  QComboBox* ComboBoxEksport;
  TMyCheck* CKomprimer;
  TMyBitBtn* BtnLagFil1;
  TMyBitBtn* BtnSetDate;
  TMyBitBtn* BtnAutoSelect;
  TMyBitBtn* BtnCancel;
  QToolButton* ToolButtonDelete;
  QToolButton* ToolButtonAdd;
  QToolButton* ToolButtonPrint;

  // The export kind (0-4; kWaybillExportNone when none is chosen).
  int Kind() const { return kind_; }
  // The packing house the list is filtered on (0: all).
  std::int64_t PakkeriFilter() const { return pakkeriGln_; }
  // The filter text of the server's list.
  std::string ListFilter() const;
  // The price mode of the server's list (FraktBrevExportView).
  std::int32_t PriceMode() const;

  void RefreshList();
  // Merges the selected lines of one delivery, producer, item and waybill.
  void CompressLines();
  // The file written by the last "Lag fil" (its local path); empty before.
  const std::string& LastFile() const { return lastFile_; }

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void BtnUpdateClick();
  void BtnLagFil1Click();
  void BtnSetDateClick();
  void BtnAutoSelectClick();
  void ComboBoxEksportSelect(int Index);
  void ComboPakkeriChange();
  void View1ListSelChanged();
  void View1ListDoubleClicked(std::int32_t LineNr);
  void ToolButtonDeleteClick();
  void ShowSums();
  std::string NoteText() const;
  // Whether the line shows a transfer date (it went to the buyer before).
  bool Transferred(std::int32_t Line) const;

  int kind_ = kWaybillExportNone;
  std::int64_t pakkeriGln_ = 0;
  std::string lastFile_;
};

// Registers the screen "TFraktBrevLagGrunnlag".
void RegisterWaybillExportScreens();
// The form for the layout check.
void RegisterWaybillExportFormsForLayout();
