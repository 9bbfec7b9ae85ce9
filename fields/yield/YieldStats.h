#pragma once
// The yield per area: the total kg produced (home-packed + press fruit +
// delivered for sorting) per decare, as the server works it out from the
// fields and the year's deliveries. TMedlemStatistikkKgPrAreal lists one
// line a producer, with the average kg per decare under the choices;
// TMedlemStatistikkSortKgPrAreal one line a variety, for one producer or
// all.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;

// The minimum field age (years) for a culture lifetime of Lifetime years:
// 0 up to 8, 1 from 9 to 12, 2 from 13 to 20, 3 above 20.
std::int32_t YieldMinimumFieldAge(std::int32_t Lifetime);
// The year the yield lists start at on Day: its year, the year before in
// January.
std::int32_t YieldDefaultYear(double Day);
// The average line of the per-producer list: "Average = 1 234 kg/da" in the
// current language for the sums of kg and area, empty when the area is 0.
std::string YieldAverageText(double Kg, double Area);

class TMedlemStatistikkKgPrAreal : public TdBForm {
  Q_OBJECT
 public:
  // Param: the list's first parameter (0: 1); Filter: "first|main
  // group|sub group" (the first field is not used; a blank main group is
  // the default one).
  TMedlemStatistikkKgPrAreal(QWidget* Owner, TdbView* Table, std::int32_t Param,
                             const std::string& Filter);

  QComboBox* ComboAar;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* EMinKg;   // "Minimum omsetning"
  TMyEdit* EMinAlder;  // "Minimum alder felt"
  TMyBitBtn* BtnUpdate;
  TMyLabel* LSnitt;  // the average
  TMyLabel* LForklaring;

  // The list from the server with the current choices; then the average.
  void RefreshList();
  // The main group changed: the minimum field age follows its lifetime;
  // then the list.
  void MainGroupChanged();
  // The year asked for (the current year when the box holds no number).
  std::int32_t Year() const;

 private:
  std::int32_t param_;
  bool building_ = true;
};

class TMedlemStatistikkSortKgPrAreal : public TdBForm {
  Q_OBJECT
 public:
  // MemberFp: the member given (0: all); Filter: the main group.
  TMedlemStatistikkSortKgPrAreal(QWidget* Owner, TdbView* Table, std::int32_t MemberFp,
                                 const std::string& Filter);

  TFKLookup* FKHovedGruppe;
  QComboBox* ComboAar;  // "Avlingsår"
  TMyEdit* EMedlem;
  TMyEdit* EMinAlder;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LForklaring;

  std::int32_t MemberFp() const { return memberFp_; }
  void RefreshList();
  // A click on the member: the member search (staff only); OK chooses the
  // member and requests the list, Cancel changes nothing.
  void SearchMember();
  std::int32_t Year() const;

 private:
  std::int32_t memberFp_ = 0;
  bool building_ = true;
};

// Registers "TMedlemStatistikkKgPrAreal" and "TMedlemStatistikkSortKgPrAreal".
void RegisterYieldStatsScreens();
