#pragma once
// Advances and debts per producer: choose the producer in the member list
// (typing narrows it), give the amount paid out in advance and/or the debt,
// and store one payment; the payments made while the screen is open are
// listed below with their sum.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class TdBPayment;
class TdbView;
class TMyEdit;
class TMyLabel;
class TMyBitBtn;
class TFKLookup;
class TView;

class TMedlemSearchLagForskudd : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TMedlemSearchLagForskudd(QWidget* Owner, TdBPayment* Payments, TdbView* Members);

  TMyEdit* EText;
  TView* ViewMedlem;
  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TMyEdit* ESum;
  TMyEdit* EGjeld;
  TMyEdit* EInfo;
  TMyBitBtn* BtnMakePayment;
  TView* View;
  TMyLabel* LSum;

  // The chosen member's record number (0: none).
  std::int32_t ChosenMember() const { return memberFp_; }
  void ETextChange();
  void ChooseLine(std::int32_t LineNr);
  // Stores the advance or debt; true when it was saved.
  bool BtnMakePaymentClick();
  void ViewListChanged();

 private:
  // The choice follows the marked line of the member list.
  void FollowMarkedLine();
  void ClearChoice();
  TdBPayment* payments_;
  TdbView* members_;
  std::int32_t memberFp_ = 0;
};

// The server's new opening statuses of the growers' balances.
class TMyDate;
class TMyRadio;
class TPaymentMakeOpeningStatus : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TPaymentMakeOpeningStatus(QWidget* Owner, TdBPayment* Payments);
  TMyDate* DOpeningStatus;
  TMyDate* DFra;
  TMyDate* DTil;
  TMyRadio* RZero;
  TMyRadio* RSearch;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnCancel;
  // Asks the server; the number of records made, -1 when it failed.
  std::int32_t BtnOKClick();

 protected:
  void FormShow() override;

 private:
  void SetPeriodEditable(bool Editable);
  TdBPayment* payments_;
};

void RegisterPaymentScreens();
void RegisterPaymentFormsForLayout();
