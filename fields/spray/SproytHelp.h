#pragma once
// The help of both treatment forms: how a spraying is entered, step by
// step, and how fertilising differs. Shown without waiting, centred on the
// form that opened it.

#include "ui/forms/UMyLanForm.h"

class TMyLabel;

class TSproytEditInfo : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TSproytEditInfo(QWidget* Owner);

  TMyLabel* LSpraying;     // "Sprøyting"
  TMyLabel* LStep[6];      // the six steps of a spraying
  TMyLabel* LFertilizing;  // "Gjødsling"
  TMyLabel* LFertNote;

  // Opens the help over Owner (not modal); the dialog frees itself when
  // closed.
  static TSproytEditInfo* Open(QWidget* Owner);
};
