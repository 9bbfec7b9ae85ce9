#pragma once
// TAnsattLoggInnUtManual: the small dialog of the clock station's card page
// for a clock-in (or change of activity) or a clock-out without a card. The
// employee number is typed on its keypad; "Hent ansatt" finds the employee
// and only then enables the OK button ("Logg inn" in green, "Logg ut" in
// red). The dialog itself clocks nobody: the station does after OK.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyBitBtn;
class TMyEdit;

class TAnsattLoggInnUtManual : public TMyLanForm2 {
  Q_OBJECT
 public:
  enum class TMode { LogIn, LogOut };
  TAnsattLoggInnUtManual(QWidget* Owner, TMode Mode, const std::string& Activity);

  TMyEdit* ENr;
  TMyEdit* ENavn;          // read-only
  TFKLookup* FKAktivitet;  // code "WT"; hidden when logging out
  std::vector<TMyBitBtn*> Keys;  // 1-9, 0
  TMyBitBtn* BtnSlett;
  TMyBitBtn* BtnHent;      // the default button

  TMode Mode() const { return mode_; }
  // The typed employee number (0 when it is none).
  std::int32_t EmployeeNo() const;
  // The chosen activity, cut to 30 characters.
  std::string Activity() const;

 protected:
  void FormShow() override;

 private:
  void KeyPressed(const std::string& Caption);
  // OK follows whether "Hent ansatt" found the typed number's employee.
  void SetFound(bool Found);
  bool found_ = false;
  void GetEmployee();
  TMode mode_;
};
