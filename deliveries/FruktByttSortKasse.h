#pragma once
// "Bytt Sort/Kasse": the dialog in which the user chooses the main group,
// the variety and, optionally, the delivery unit that the selected
// deliveries are changed to (TdBLevering::SwapSortKasseOnSelected). The
// caller presets main group and variety, shows it modally and reads the
// three lookups after OK.

#include <string>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyLabel;
class QLabel;

class TFrukByttSortKasse : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TFrukByttSortKasse(QWidget* Owner = nullptr);

  TMyLabel* LHovedGruppe;    // "Frukt" / "Fruit"
  TFKLookup* FKHovedGruppe;  // category "F1", tag 1015
  TMyLabel* LUnderGruppe;    // "Sort"
  TFKLookup* FKUnderGruppe;  // category "F2|F1", tag 1015
  TMyLabel* LEnhet;          // "Enhet" / "Unit" / "Eining"
  TFKLookup* FKEnhet;        // category "FI|F1", tag 1015
  TMyLabel* LInfo;           // the unit is optional
  TMyLabel* LIkkeValgt;      // "(Ikke valgt = ikke endre)"

  // Sets the main group and the variety shown (the unit list follows the
  // main group).
  void Preset(const std::string& MainGroup, const std::string& Variety);

  // A changed main group or variety: the unit lookup lists the units of the
  // main group shown from its next opening.
  void FKHovedGruppeFKChanged();
  // A blank main group or variety keeps the dialog open with the focus
  // there; else the dialog closes with OK. The unit may stay blank.
  void BtnOKClick();
};
