#pragma once
// The small modal dialogs of the staff screens. The callers read the
// dialogs' controls after OK; the dialogs themselves store nothing.
//
// TAnsattDocDone: confirms that a procedure document has been read; OK
//   only while "Dokumentet er gjennomgått" is ticked.
// TAnsattChangeActivity: a new activity (code category "WT") for the
//   selected employees.
// TWorkSetWorkTime: work-time values for the selected work periods, each
//   applied only when its box is ticked.

#include <string>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;

class TAnsattDocDone : public TMyLanForm2 {
  Q_OBJECT
 public:
  // DocumentText: the document line's text.
  TAnsattDocDone(QWidget* Owner, const std::string& DocumentText);

  TMyLabel* LDocument;
  TMyEdit* EUtfortAv;   // the current user's name, read-only
  TMyEdit* EKommentar;  // empty at start
  TMyCheck* CBGjennomgatt;

 private:
  void CheckedChanged();
};

class TAnsattChangeActivity : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TAnsattChangeActivity(QWidget* Owner);

  TFKLookup* FKActivity;
  // The activity chosen (its code).
  std::string Activity() const;
};

class TWorkSetWorkTime : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TWorkSetWorkTime(QWidget* Owner);

  // "Aktivitet"; the caller sets its caption to the count of selected lines
  // and " poster" / " records" (SetRecordCount).
  TMyGroup* GroupActivity;
  void SetRecordCount(int Count);

  TMyCheck* CBDate;
  TMyDate* DDate;
  TMyCheck* CBStart;
  TMyEdit* EStart;
  TMyCheck* CBActivity;
  TFKLookup* FKActivity;
  TMyCheck* CBEnd;
  TMyEdit* EEnd;
  TMyCheck* CBLunch1Start;
  TMyEdit* ELunch1Start;
  TMyCheck* CBLunch1Length;
  TMyEdit* ELunch1Length;
  TMyCheck* CBLunch2Start;
  TMyEdit* ELunch2Start;
  TMyCheck* CBLunch2Length;
  TMyEdit* ELunch2Length;

  // The values as typed: times of day as fractions of a day, lengths in
  // minutes (entered as hours and minutes, "h:mm"). False for a text that
  // is no time.
  bool StartTime(double& Value) const;
  bool EndTime(double& Value) const;
  bool Lunch1Start(double& Value) const;
  bool Lunch2Start(double& Value) const;
  bool Lunch1Minutes(int& Minutes) const;
  bool Lunch2Minutes(int& Minutes) const;

 private:
  // OK only when every ticked value is a valid time; else the user is told
  // and the focus goes to the field.
  void CheckOK();
};

// A time of day typed as "hh:mm" (or "hh.mm", "hhmm", "hh") as a fraction
// of a day; false for anything else (hours 0-23, minutes 0-59).
bool ParseClockText(const std::string& Text, double& Value);
// A length typed as hours and minutes ("h:mm", "h.mm"; a number alone is
// hours) in minutes; false for anything else.
bool ParseHoursMinutesText(const std::string& Text, int& Minutes);
