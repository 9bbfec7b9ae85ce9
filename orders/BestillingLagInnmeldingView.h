#pragma once
// The announced deliveries of one producer for a pasted order: the
// producer's open announcements as the server lists them for the order,
// "Ny innmelding" (also the toolbar's add) for a new one prefilled from the
// producer's last delivery, and the list sent to the producer by e-mail
// ("Send E-Post", through the desktop's mail program) or SMS ("Send SMS").

#include <cstdint>
#include <string>

#include "records/members/MedlemRecord.h"
#include "ui/forms/udBForm.h"

struct TScreenArgs;

class TBestillingLagInnmeldingView : public TdBForm {
  Q_OBJECT
 public:
  static constexpr std::int16_t ViewType = 1013;
  static constexpr std::int16_t DefaultView = 1;

  // Table: the delivery table. ProducerFp: the producer's member record
  // number. Filter: the pasted order as the order import gives it (the
  // order number and "|", then a line per item: quantity, item number and
  // delivery day, each followed by "|"); passed on to the server unchanged.
  TBestillingLagInnmeldingView(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                               std::int32_t ProducerFp, const std::string& Filter);
  // From the screen arguments: view number (1 when 0), P2 the producer and
  // the text the filter.
  TBestillingLagInnmeldingView(QWidget* Owner, const TScreenArgs& Args);

  TMyBitBtn* BtnNyInnmelding = nullptr;  // "Ny innmelding"
  TMyBitBtn* BtnEmail = nullptr;         // "Send E-Post"
  TMyBitBtn* BtnSendSMS = nullptr;       // "Send SMS"

  const TMedlemRecord& Producer() const { return producer_; }

  // "Ny innmelding": a new announcement of the producer, dated today, with
  // what the producer's last delivery gives, opened in the delivery's edit
  // form.
  void BtnNyInnmeldingClick();
  // "Send E-Post": the listed deliveries, a line each, to the producer's
  // e-mail address in the mail program.
  void BtnEmailClick();
  // "Send SMS": the listed deliveries, a line each, in the SMS form to the
  // producer's mobile number; a sent message is logged.
  void BtnSendSMSClick();
  // The text of the message: a line per listed delivery (date, quantity,
  // unit, sub group, kg), separated for e-mail by TABs, for SMS as a
  // sentence.
  std::string MessageText(bool Sms);

  void DoAdd() override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;

 private:
  TMedlemRecord producer_{};
};

// The screen "TBestillingLagInnmeldingView" (the order import opens it for
// a producer and a pasted order).
void RegisterBestillingLagInnmeldingView();
