#pragma once
// The payment sums per member of a period (advances, debts and what was
// settled), and a new opening status for one member from its line.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TdBEdit;
struct TMedlemRecord;

class TPaymentSummerOversikt : public TdBForm {
  Q_OBJECT
 public:
  // MemberNo above 0: that member (by number) chosen.
  TPaymentSummerOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                         std::int32_t MemberNo);

  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnNyStatus;
  TMyLabel* LSum;

  std::int32_t MemberFp() const { return memberFp_; }
  void Reload();
  bool EMedlemClick();
  void SetMember(const TMedlemRecord* Member);
  // "Ny åpningsstatus": the new opening status of the current line's member
  // in the payment edit form (null when none was opened).
  TdBEdit* BtnNyStatusClick();

  void ListChanged() override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void SelectionChanged() override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void FormShow() override;


 private:
  void UpdateNyStatus();
  std::int16_t viewNo_;
  std::int32_t memberFp_ = 0;
  bool built_ = false;
};
