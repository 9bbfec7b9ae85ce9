#pragma once
// The settlement and deductions the server computes per member for a period
// from the deliveries, sortings, out-prices and active definitions (not the
// settled figures of history).

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TFKLookup;
class TMyDate;

// The computed view's period: the year of Today, or the year before while
// Today lies in January to March.
void CalcAvrekningPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay);

class TCalcAvrekningTrekkOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ListNo = 1015;
  static constexpr std::int16_t ViewNo = 1001;

  TCalcAvrekningTrekkOversikt(QWidget* Owner, TdbView* Payments, TdbView* Members);

  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;

  // Sales organisation "|" main group "|" sub group.
  std::string FilterText() override;
  void Load();
  // A changed choice: the main group becomes the default one, then load.
  void ParamChanged();

 private:
  TdbView* members_;
  bool built_ = false;
};
