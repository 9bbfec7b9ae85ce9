#pragma once
// "Oppdater levering sortert kg": starts the server's job that brings the
// deliveries' sorted kg up to date from the sortings of a main group, an
// optional sub group and a period, shows the job's progress each second
// and can ask it to stop. The server does the work; the form starts, polls
// and stops it. Closing the form ends the polling only.

#include <string>

#include "ui/forms/UMyLanForm.h"

class QTimer;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyLabel;
class TMyMemo;

class TLevOppdaterSorteringData : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TLevOppdaterSorteringData(QWidget* Owner);

  TFKLookup* FKHovedgruppe;
  TFKLookup* FKUndergruppe;
  TMyDate* DFra;
  TMyDate* DTil;
  TMyBitBtn* BtnOppdater;
  TMyBitBtn* BtnStopp;
  TMyLabel* LStatus;
  TMyMemo* MLog;
  QTimer* Timer1;

  // "Oppdater": starts the job; false when the server refused (told).
  bool StartUpdate();
  // One tick of the timer: asks the job how it goes.
  void Poll();
  // "Stopp": asks the job to stop.
  void StopUpdate();

  // The status line of a poll's state and "fp|kg" text.
  static std::string StatusText(const std::string& State, const std::string& FpKg);

 private:
  // Shows a poll's reply; the polling ends on "DONE".
  void ShowReply(const std::string& Log, const std::string& State, const std::string& FpKg);
  bool Ask(std::int32_t Stop);
};
