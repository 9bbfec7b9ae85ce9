#pragma once
// The payments overview: the payments of a period, of one kind, one main
// group and one member or all; their edit form; the tools that refresh the
// payments' accounts and codes and write the home-packed share back onto
// the deliveries; the accounting export, the upload, the bank list and the
// marks.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TdBPayment;
struct TMedlemRecord;

// The home-packed value and the home-packed share of the deductions of a
// payment (kroner): the share is Trekk / (Heimepakka + Sortert), 0 when
// Trekk is 0 or the divisor is (almost) 0.
void PaymentHomePackedShare(double Heimepakka, double Sortert, double Trekk, double& Value,
                            double& Share);

class TPaymentOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagTransferFile = 2001;
  static constexpr int TagSendFiles = 2002;
  static constexpr int TagBankliste = 2003;
  static constexpr int TagBanklisteDone = 2004;
  static constexpr int TagTransferred = 2005;

  // MemberFp above 0: that member chosen.
  TPaymentOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo, std::int32_t MemberFp);

  TMyEdit* EMedlem;
  QComboBox* CType;
  TFKLookup* FKHovedGruppe;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnDiv;
  TMyLabel* LSum;

  std::int32_t MemberFp() const { return memberFp_; }
  // The chosen kind as a number ("-1" while none) "|" the main group.
  std::string FilterText() override;
  void Reload();
  // The member search ("VP"); true when the filter changed.
  bool EMedlemClick();
  void SetMember(const TMedlemRecord* Member);
  // "Verktøy": the tools' menu (level 9 and above).
  void BtnDivClick();
  // The tools; the number of values (codes) or deliveries updated, -1 when
  // nothing was asked or the question was answered No.
  std::int32_t UpdateCodes();
  std::int32_t UpdateDeliveries();

  void ListChanged() override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void InitNewRecordForm(void* Record) override;

 private:
  // Column Col summed over the payments that are not cancelled.
  double PaidSum(std::int32_t Col) const;
  // The sum line (when the list has one) rewritten from PaidSum.
  void FillSumLine();
  bool AskForSelected();
  void FillContextAndRun(int Tag);
  std::int16_t viewNo_;
  std::int32_t memberFp_ = 0;
  std::int32_t memberNo_ = 0;
  std::string memberName_;
  bool built_ = false;
};

// The screens of the payment forms and the table's form makers.
void RegisterPaymentFormScreens();
void RegisterPaymentFormFormsForLayout();
