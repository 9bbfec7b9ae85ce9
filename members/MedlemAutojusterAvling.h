#pragma once
// TMedlemAutojusterAvling: the dialog of the automatic adjustment of the
// expected yield of the marked members' fields ("Automatisk justering av
// avlingsnivå"): the fruit main group, the years the average is taken over,
// the date before which a field counts as not updated, and the mode
// (recalculate the average, back it up, restore it). The start button's
// caption follows the mode; it closes the dialog with OK.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;

class TMedlemAutojusterAvling : public TMyLanForm {
  Q_OBJECT
 public:
  // The modes, in the order of the mode list.
  static constexpr int ModeNewAverage = 0;
  static constexpr int ModeBackup = 1;
  static constexpr int ModeRestore = 2;

  TMedlemAutojusterAvling(QWidget* Owner, const std::string& MainGroup, std::int32_t YearFrom,
                          std::int32_t YearTo, std::int32_t Day);

  TFKLookup* FKHovedGruppe;  // "Hovedgruppe"
  QComboBox* ComboFra;       // "Snitt regnes fra"
  QComboBox* ComboTil;       // "til"
  TMyDate* EDato;            // "Endre felt som ikke er oppdatert  etter"
  QComboBox* ComboModus;     // "Modus"
  TMyCheck* CSetDato;        // "Set dato oppdatert" (new average only)
  TMyBitBtn* BtnStart;       // "Juster" / "Backup" / "Restore"
  TMyBitBtn* BtnCancel;

  std::string MainGroup() const;
  std::int32_t YearFrom() const;
  std::int32_t YearTo() const;
  std::int32_t Day() const;
  int Mode() const;
  bool SetDateUpdated() const;

 private:
  void ModeChanged();
};
