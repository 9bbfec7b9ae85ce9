#pragma once
// The dialog that sets the sent and the payment-received day of the invoices
// chosen in the invoice overview; the overview applies the answer.

#include <cstdint>

#include "ui/forms/UMyLanForm.h"

class TMyCheck;
class TMyDate;

class TFakturaSetDatoSentMottatt : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Count: the number of invoices chosen (shown in the caption).
  TFakturaSetDatoSentMottatt(QWidget* Owner, std::int32_t Count);

  TMyCheck* CSendt;    // "Sett dato sendt til", checked at start
  TMyDate* DDate1;     // the sent day, today at start
  TMyCheck* CMottatt;  // "Sett dato mottatt til", unchecked at start
  TMyDate* DDate2;     // the received day, today at start

  // The days chosen; 0 when the box is off or the date is not valid.
  std::int32_t SentDay() const;
  std::int32_t ReceivedDay() const;
};
