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
class TPakkeriCombo;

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
  // Overview only: the packing-house filter (staff logins with packing
  // houses), "Set Pakkeri" and "Prøvetyper".
  TMyLabel* LPakkeri = nullptr;
  TPakkeriCombo* ComboPakkeri = nullptr;
  TMyBitBtn* BtnSetPakkeri = nullptr;
  TMyBitBtn* BtnProvetyper = nullptr;

  bool Statistics() const { return statistics_; }
  std::int32_t MemberFp() const { return memberFp_; }
  std::int32_t DeliveryFp() const { return deliveryFp_; }
  // The packing house the list is restricted to (0: all).
  std::int64_t PakkeriGln() const { return gln_; }
  std::string ListFilter() const;
  void ChooseMember(std::int32_t MemberFp, std::int32_t MemberNo, const std::string& Name);
  // A click on the member field, or Enter on it (staff logins): the member
  // search over producers; its "none" clears the member.
  void SearchMember();
  // The packing house chosen in the combo: the first the own company, the
  // blank last one all, another that packing house.
  void ChoosePakkeri();
  // "Set Pakkeri": the packing house asked for, then set on every selected
  // test that can be read and locked; the others are skipped and told.
  void SetPakkeri();
  // The packing house set on the selected tests; the number saved.
  int SetPakkeriOnSelected(std::int64_t Gln, const std::string& Name);
  // "Prøvetyper": the categories of the chosen test type.
  void OpenProvetyper();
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
