#pragma once
// The deduction and addition sums of the period's payments, in total
// (TPaymentTrekkOversikt) and per producer (TPaymentTrekkOversiktProd).

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyDate;
class TMyEdit;

// A from-day below 100 is 1 January, a to-day below 100 31 December of the
// year of Today.
void PaymentTrekkPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay);

class TPaymentTrekkOversiktBase : public TdBForm {
  Q_OBJECT
 public:
  TPaymentTrekkOversiktBase(QWidget* Owner, TdbView* Table, std::int16_t ListNo,
                            std::int32_t ToDay, std::int32_t FromDay, std::int32_t MemberFp,
                            bool ReloadOnParams);

  TMyEdit* EMedlem;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKArea;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  std::int32_t MemberFp() const { return memberFp_; }
  // "|" sales organisation "|" main group "|" area.
  std::string FilterText() override;
  void Reload();
  // The member search ("VP"): a member empties and locks the organisation
  // and area; "none" frees them again.
  bool EMedlemClick();
  void ChooseMember(std::int32_t MemberFp);


 private:
  std::int16_t listNo_;
  std::int32_t memberFp_ = 0;
  bool built_ = false;
};

class TPaymentTrekkOversikt : public TPaymentTrekkOversiktBase {
  Q_OBJECT
 public:
  TPaymentTrekkOversikt(QWidget* Owner, TdbView* Table, std::int32_t ToDay, std::int32_t FromDay,
                        std::int32_t MemberFp);
};

class TPaymentTrekkOversiktProd : public TPaymentTrekkOversiktBase {
  Q_OBJECT
 public:
  TPaymentTrekkOversiktProd(QWidget* Owner, TdbView* Table, std::int32_t ToDay,
                            std::int32_t FromDay, std::int32_t MemberFp);
};
