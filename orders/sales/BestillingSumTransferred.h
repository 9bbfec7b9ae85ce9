#pragma once
// "Vis sum pr kunde overført til Agro": the sums transferred to accounting
// in a period, one line per customer, and the transferred order lines of
// the customer of the selected line.

#include <cstdint>

#include "ui/forms/udBForm.h"

class TMyDate;
struct TScreenArgs;

class TBestillingSumTransferred : public TdBForm {
  Q_OBJECT
 public:
  // P1 the list's options, P2 a member record number (0: every customer),
  // P3 and P4 the period (0: today).
  TBestillingSumTransferred(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnShowVareSalg;

  // The list of the period; "Oppdater" waits for the next change of a date.
  void BtnUpdateClick();
  // The order overview of the selected customer's transferred lines; null
  // when none opens.
  QWidget* BtnShowVareSalgClick();

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;

 private:
  std::int16_t viewType_ = 0, viewNo_ = 0;
  std::uint32_t p1_ = 0;
  std::int32_t p2_ = 0;
  bool built_ = false;
  bool changed_ = false;  // a date changed since the last fetch
};
