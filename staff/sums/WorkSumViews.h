#pragma once
// The hour-sum overviews of the work periods, each a list the server sums:
//
// - TWorkSummerTimerView: hours per activity and employee between two days;
// - TWorkSummerWeeks: hours and pay per employee for each ISO week, or
//   summed over a range of weeks, with the columns the check boxes ask for;
//   "&Arbeid" opens the line's employee's periods of its weeks;
// - TWorkSummerLongShift: each employee's normal hours and long-shift
//   overtime of one week, and "Til regnskap", the salary file of both
//   (WorkSumCalc.h).

#include <cstdint>
#include <string>

#include "staff/overview/OverviewScreens.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyLabel;
struct TScreenArgs;

inline constexpr const char* WorkSummerTimerScreen = "TWorkSummerTimerView";
inline constexpr const char* WorkSummerWeeksScreen = "TWorkSummerWeeks";
inline constexpr const char* WorkSummerLongShiftScreen = "TWorkSummerLongShift";

// ---------------------------------------------------------------------------

class TWorkSummerTimerView : public TdBForm {
  Q_OBJECT
 public:
  // FromDay and ToDay the period; 0 gives the previous calendar month.
  TWorkSummerTimerView(QWidget* Owner, TdbView* Table, std::int32_t FromDay, std::int32_t ToDay);
  TWorkSummerTimerView(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKArbeid;
  TMyBitBtn* BtnUpdate;

  void RefreshList();

 private:
  bool building_ = true;
};

// ---------------------------------------------------------------------------

class TWorkSummerWeeks : public TdBForm {
  Q_OBJECT
 public:
  // Summed: the sums over the range of weeks; otherwise one line per
  // employee and week.
  TWorkSummerWeeks(QWidget* Owner, TdbView* Table, bool Summed);
  TWorkSummerWeeks(QWidget* Owner, const TScreenArgs& Args);

  QComboBox* ComboWeek1;
  QComboBox* ComboWeek2;
  QComboBox* ComboYear;
  TMyLabel* LYear2;       // the year of the last week
  TDBLookup* LookupWorker;
  TMyCheck* CDecimal;     // "Minutter som desimaler"
  TMyCheck* CDayEveningNight;
  TMyCheck* CSaturdaySunday;
  TMyCheck* COvertimeLaw;
  TMyCheck* COvertimeDayWeek;
  TMyCheck* CPerDay;
  TMyBitBtn* BtnWork;     // "&Arbeid"

  bool Summed() const { return summed_; }
  int Year() const;
  int FirstWeek() const;
  int LastWeek() const;
  std::string ListFilter() const;
  void RefreshList();
  // "&Arbeid": the periods of the selected line's employee and weeks.
  void ShowWork();

  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  void LastWeekChanged();
  bool summed_;
  bool building_ = true;
};

// ---------------------------------------------------------------------------

class TWorkSummerLongShift : public TdBForm {
  Q_OBJECT
 public:
  TWorkSummerLongShift(QWidget* Owner, TdbView* Table, std::int16_t ViewType = 1006);
  TWorkSummerLongShift(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKArbeid;
  QComboBox* ComboWeek;
  QComboBox* ComboYear;
  TMyDate* Date1;   // Monday of the week, read-only
  TMyDate* Date2;   // Sunday
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnAccounting;  // "Til regnskap"

  void RefreshList();
  // "Til regnskap": the salary file of the selected lines (all when none
  // is); the file's path, empty when none was written.
  std::string TransferToAccounting();

 private:
  void WeekChanged();
  std::int16_t viewType_;
  bool building_ = true;
};
