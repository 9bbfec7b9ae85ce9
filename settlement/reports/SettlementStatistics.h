#pragma once
// Two read-only statistics overviews over member-table lists that the
// server works out from the settlements:
//
//   TUnderpakkeriOmsetningView     the sub-packers' volumes in a period,
//                                  optionally of one member, one main and
//                                  sub group, with a price per kg for the
//                                  settled lines without a price;
//   TStatistikkTotalPrUndergruppe  the crop result per sub group of a year,
//                                  of all producers or a grower's own.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;

// The default period of the sub-packers' volumes (the installation's
// seasonal rule), set by the main window; by default 1 January of this
// year to today.
THookSlot<void(std::int32_t& FirstDay, std::int32_t& LastDay)>& SubPackerDefaultPeriod();

class TUnderpakkeriOmsetningView : public TdBForm {
  Q_OBJECT
 public:
  // P1 the opening's first parameter; P2 the member (0: all); P3 and P4
  // the first and last day (P4 0: the default period). The list is not
  // fetched until asked for.
  TUnderpakkeriOmsetningView(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                             std::int32_t P3, std::int32_t P4);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* EPrisPrKg;
  TMyBitBtn* BtnUpdate;

  std::string ListFilter() const;
  void RefreshList();
  // The member search; a cancelled search returns to all members.
  void EMedlemClick();
  std::int32_t MemberFp() const { return memberFp_; }

  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;

 private:
  void ShowMember(const std::string& Text);
  std::int16_t viewNo_;
  std::int32_t memberFp_ = 0;
  bool fetching_ = false;
  bool building_ = true;
};

class TStatistikkTotalPrUndergruppe : public TdBForm {
  Q_OBJECT
 public:
  // StartText: sales organisation "|" main group (blank: the default main
  // group).
  TStatistikkTotalPrUndergruppe(QWidget* Owner, TdbView* Table, const std::string& StartText);

  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  QComboBox* CYear;
  TMyRadio* RAll;
  TMyRadio* REco;
  TMyRadio* RNonEco;
  TMyLabel* LNote;

  std::string ListFilter() const;
  void RefreshList();
  std::int32_t MemberFp() const { return memberFp_; }

 private:
  // The year chosen; the current year when the text is no year.
  std::int32_t ReportYear() const;
  std::int32_t memberFp_ = 0;
  bool building_ = true;
};

void RegisterSettlementStatisticsScreens();
