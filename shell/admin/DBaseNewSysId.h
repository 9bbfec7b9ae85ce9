#pragma once
// The dialog of a record-id rebuild: which records get new ids (all, or
// only those that belong to this system) and the new system id.

#include <cstdint>

#include "ui/forms/UMyLanForm.h"

class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;

class TDBaseNewSysId : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TDBaseNewSysId(QWidget* Owner = nullptr);

  TMyLabel* LSysID;
  TMyLabel* LInfo;
  TMyGroup* GroupBox1;  // "Hva skal oppdateres ?"
  TMyRadio* CAll;       // all records
  TMyRadio* COwnRecs;   // only this system's records (the default)
  TMyLabel* LID;        // "Ny ID"
  TMyEdit* EID;         // the new system id

  // The new id typed (unsigned 32-bit); false when it is not a number.
  bool NewId(std::uint32_t& Id) const;
  bool AllRecords() const;

  // The texts of the two labels in a language (1 bokmål, 2 English; 3 keeps
  // the design captions).
  void ApplyLanguage(int Lan);
};
