#pragma once
// The quality tests' overview (TProveOversikt) and statistics
// (TProveStatistikkOversikt): the tests of a period by member, sales
// organisation, main group, sub-group, test type and packing house. The
// overview shows the average error units of the selected tests; the
// statistics show the sums of the percentages and error units.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;

inline constexpr const char* ProveOversiktScreen = "TProveOversikt";
inline constexpr const char* ProveStatistikkScreen = "TProveStatistikkOversikt";

class TProveOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Statistics: the statistics list instead of the overview. FromDay and
  // ToDay the period (0: 1 January and today; the statistics 31 December);
  // DeliveryFp the delivery whose tests are shown (0: all); MainGroup the
  // caller's main group (blank: the default one).
  TProveOversikt(QWidget* Owner, TdbView* Table, bool Statistics, std::int32_t FromDay,
                 std::int32_t ToDay, std::int32_t DeliveryFp, const std::string& MainGroup);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EMedlem;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKTestGruppe;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LSnitt;     // overview: average error units of the selected lines
  TMyLabel* LProsent;   // statistics: sum of column 3
  TMyLabel* LFeil;      // statistics: sum of column 5

  bool Statistics() const { return statistics_; }
  std::int32_t MemberFp() const { return memberFp_; }
  std::string ListFilter() const;
  void ChooseMember(std::int32_t MemberFp, std::int32_t MemberNo, const std::string& Name);
  void RefreshList();
  // The average label from the selection.
  void UpdateAverage();

  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;

 private:
  bool statistics_;
  bool building_ = true;
  std::int32_t memberFp_ = 0;
  std::int32_t deliveryFp_ = 0;
  std::int64_t gln_ = 0;
};

void RegisterQualityOverviewScreens();
