/*
 * Runs the SMS form modally and, once it reports a sent message, writes that message to the log
 * table.
 */
#include "orders/OrderSms.h"

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyHeader.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"

bool SendOrderSms(QWidget* Owner, TView* View, TTlfNrList& Recipients, const std::string& Text,
                  const char* FormName) {
  TEditSMS sms(Owner, View, Recipients, Text, "");
  sms.setObjectName(FormName);
  sms.ShowModal();
  if (!sms.WasSent()) return false;
  // A table that is missing or of another class gives null here; the message then goes unlogged,
  // but the result is still true.
  if (auto* log = dynamic_cast<TdBMelding*>(TableList.Find("Melding")))
    log->LogMessage(Recipients.NumbersText(), sms.GetMessageText(), CurrentUser.Name.get(),
                    Recipients.Count(), sms.SmsCount(), sms.GetResultText());
  return true;
}
