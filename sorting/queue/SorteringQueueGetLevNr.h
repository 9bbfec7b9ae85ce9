#pragma once
// TSorteringGetLevNr: asks the grading queue's "Velg Parti" for a delivery
// number, and for the running batch whether it is added to the batch
// ("Legg til (sorteres sammen)").

#include <cstdint>

#include "ui/forms/UMyLanForm.h"

class TSorteringGetLevNr : public TMyLanForm2 {
  Q_OBJECT
 public:
  // ShowAdd: the running batch's choice, with "Legg til"; AddEnabled: the
  // batch has a first delivery to add to.
  TSorteringGetLevNr(QWidget* Owner, bool ShowAdd, bool AddEnabled);

  TMyLabel* LLevNr = nullptr;
  TMyEdit* ELevNr = nullptr;  // "LeveringsNr"
  TMyCheck* CAdd = nullptr;   // "Legg til (sorteres sammen)"

  std::int32_t Number() const;
  bool Add() const;
};
