#pragma once
// The invoiced amounts of a period summed per account
// (TFakturaOversiktSumKonto) and per customer (TFakturaOversiktSumKunde),
// with the invoices behind a line.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TMyDate;
struct TScreenArgs;

class TFakturaSumView : public TdBForm {
  Q_OBJECT
 public:
  // PerCustomer: the per-customer view (list 1004), else per account
  // (1003). ToDay, FromDay: the period (below 1: the defaults).
  TFakturaSumView(QWidget* Owner, TdbView* Table, bool PerCustomer, std::int16_t OversiktNr,
                  std::int32_t ToDay, std::int32_t FromDay);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EMedlem;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnDetails;
  TMyLabel* LGrunnlag;
  TMyLabel* LMVA;
  TMyLabel* LSum;

  bool PerCustomer() const { return perCustomer_; }
  std::int32_t MemberFp() const { return memberFp_; }
  void RefreshList();
  void ViewListChanged();
  void EMedlemClick();
  void SetCustomer(std::int32_t MemberFp);
  // The invoices behind the selected line, in a read-only overview (shown,
  // not modal); null when exactly one line is not selected.
  TdBForm* BtnDetailsClick();

  void FormMessage(TViewButtonMsg& Msg) override;
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;

 private:
  bool perCustomer_;
  std::int16_t viewNo_;
  std::int32_t memberFp_ = 0;
  std::int32_t memberNo_ = 0;
  bool building_ = true;
};

class TFakturaOversiktSumKonto : public TFakturaSumView {
  Q_OBJECT
 public:
  TFakturaOversiktSumKonto(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                           std::int32_t ToDay, std::int32_t FromDay)
      : TFakturaSumView(Owner, Table, false, OversiktNr, ToDay, FromDay) {}
  TFakturaOversiktSumKonto(QWidget* Owner, const TScreenArgs& Args);
};

class TFakturaOversiktSumKunde : public TFakturaSumView {
  Q_OBJECT
 public:
  TFakturaOversiktSumKunde(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                           std::int32_t ToDay, std::int32_t FromDay)
      : TFakturaSumView(Owner, Table, true, OversiktNr, ToDay, FromDay) {}
  TFakturaOversiktSumKunde(QWidget* Owner, const TScreenArgs& Args);
};
