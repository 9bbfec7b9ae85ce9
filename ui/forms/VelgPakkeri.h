#pragma once
// "VelgPakkeri": the modal chooser of one packing house, the own company
// (always the first entry) or one of the other packing houses the server
// knows. Its result is the packing house's name and GLN, which the caller
// stamps into the selected records. The packing houses come from
// PakkeriSource() (foundation/entity/PackingHouses.h), which lists the own
// company first.

#include <QComboBox>

#include <cstdint>
#include <string>

#include "foundation/entity/PackingHouses.h"
#include "ui/forms/UMyLanForm.h"

class TMyCheck;
class TMyLabel;

class TVelgPakkeri : public TMyLanForm2 {
  Q_OBJECT
 public:
  // PakkeriName: the name to preselect (blank: none); ShowOverride asks for
  // the override box, shown only to the developer user code.
  TVelgPakkeri(QWidget* Owner, const std::string& PakkeriName, bool ShowOverride);

  TMyLabel* LPakkeri;       // "Pakkeri" / "Packery"
  QComboBox* ComboPakkeri;  // the names; a name may also be typed
  TMyCheck* COvveride;      // "Overstyr EDI" / "EDI override", hidden by default

  // The result of the last OK: the GLN (0 when not resolved) and the name
  // (empty when not resolved).
  std::int64_t GetGLN() const { return gln_; }
  std::string GetPakkeriName() const { return name_; }
  // True when the last OK chose the first entry, the own company (callers
  // that fill more than name and GLN take the rest from the system
  // settings then).
  bool OwnCompanyChosen() const { return own_; }

  // Runs before the dialog closes with OK: the first entry is the own
  // company (system settings), any other text is resolved by name.
  void BtnOKClick();

 private:
  std::int64_t gln_ = 0;
  std::string name_;
  bool own_ = false;
};

// The packing-house choice of an overview's filter row: the packing houses
// as the server lists them (the own company first) and a blank last entry
// for all of them. It is filled when it first drops down, unless Fill ran
// before; filled, the blank entry is chosen.
class TPakkeriCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TPakkeriCombo(QWidget* Parent = nullptr);

  // Fills the list once.
  void Fill();
  bool Filled() const { return filled_; }
  // The GLN of the choice: the own company's for the first entry (from the
  // system settings), 0 for the blank entry (all) or no choice, else the
  // GLN the server knows for the name (0 when it knows none).
  std::int64_t ChosenGln() const;

  void showPopup() override;

 private:
  bool filled_ = false;
};
