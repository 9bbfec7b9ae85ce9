#pragma once
// The clock-in and clock-out station: two card readers (serial ports, lines
// ending at "?"), an on-screen keypad for the employee number, a setup page
// showing the readers' ports and a debug page with the last raw lines.
// Settings in "CONFIG\WorkerInOut.CFG"; timing through the library's clock.

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class TSerialLine;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;

// The card number of a card reader's line: the line holds "WORKER" (any
// case); the number stands after the last '-' and before the first '?'
// after it. False for any other line or a number that cannot be read.
bool CardNumberOfLine(const std::string& Line, std::int32_t& CardNo);

class TAnsattLogInOut : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TAnsattLogInOut(QWidget* Owner = nullptr);
  ~TAnsattLogInOut() override;

  QTabWidget* PageControl;
  QWidget* TabCard;
  QWidget* TabManual;
  QWidget* TabSetup;
  QWidget* TabDebug;
  TFKLookup* FKAktivitet;
  QTextEdit* MemoCard;
  TMyBitBtn* BtnManualIn;
  TMyBitBtn* BtnManualOut;
  TMyBitBtn* BtnTestIn;
  TMyBitBtn* BtnTestOut;
  TFKLookup* FKAktivitet2;
  TMyEdit* ENr;
  TMyEdit* ENavn;
  TMyLabel* LInfo;
  std::vector<TMyBitBtn*> Keys;  // 1-9, 0
  TMyBitBtn* BtnSlett;
  TMyBitBtn* BtnHent;
  TMyBitBtn* BtnLoggInn;
  TMyBitBtn* BtnLoggUt;
  QTextEdit* MemoManual;
  TMyEdit* EPortIn;
  TMyEdit* EPortOut;
  QPlainTextEdit* MemoIn;
  QPlainTextEdit* MemoOut;
  QTimer* Timer;
  // The two readers; null while a reader's port is blank or cannot open.
  std::unique_ptr<TSerialLine> PortIn;
  std::unique_ptr<TSerialLine> PortOut;

  // Clock-in and clock-out with their messages.
  void DoClockIn(std::int32_t EmployeeNo, std::int32_t EmployeeFp, const std::string& Activity);
  void DoClockOut(std::int32_t EmployeeNo, std::int32_t EmployeeFp);
  // Empties the number and the name and disables the three buttons.
  void ResetManual();
  // A line of reader "In" or "Out" (the test buttons feed them too).
  void CardReadIn(const std::string& Line);
  void CardReadOut(const std::string& Line);
  // The 2-second tick.
  void TimerTick();
  // The moment of the last key on the keypad (0: none).
  double KeypadTime() const { return keypadTime_; }

 protected:
  void FormClose(TCloseAction& Action) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QTextEdit* MessageMemo() const;
  std::unique_ptr<TSerialLine> OpenReader(const std::string& PortKey, const std::string& BaudKey,
                                          const char* Default, const char* Label, TMyEdit* Field,
                                          std::string& Pending, bool In);
  std::string pendingIn_, pendingOut_;
  void KeyPressed(const std::string& Digit);
  // The card page's manual buttons: the small dialog, then the clock-in
  // (with the dialog's activity) or the clock-out.
  void ManualClock(bool In);
  // The serial-port dialog for reader "In" or "Out"; on OK the settings
  // are written and the reader opened again.
  void ChangeReader(bool In);
  bool choosingPort_ = false;
  void GetEmployee();
  double keypadTime_ = 0;
};

// The station's screen in the screen registry ("TAnsattLogInOut").
void RegisterClockStation();
