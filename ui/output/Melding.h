#pragma once
// The message log, table "Melding": one record per sent SMS message.
//
// TdBMelding is the table object: it writes the log record after a send
// (LogMessage), describes a record by the start of its text, lets anyone
// store a new record but only administrators (level 10 and up) change an
// existing one, and opens records in TMeldingEdit. Records are not printed.

#include <cstdint>
#include <string>

#include "foundation/entity/dBView.h"
#include "ui/forms/RecordEdit.h"
#include "records/ui/MeldingRecord.h"

class TMyDateTime;
class TMyEdit;
class QPlainTextEdit;

class TdBMelding : public TdbView {
 public:
  // The user level needed to change a stored message record.
  static constexpr std::int32_t ChangeLevel = 10;

  explicit TdBMelding(TEntityWindow* Owner = nullptr);

  // The first 20 characters of the message text.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Message records are not printed.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The base behaviour with the filter cut to 80 characters, then the sent
  // date and time := now.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // A new record may always be saved; an existing one only from level 10.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The plain table overview.
  TEntityViewForm* CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                      std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                      std::int32_t L3, const std::string& Filter) override;

  // Stores one log record of a send: sent now by the current user, kind 1
  // (SMS), the texts cut to their fields, the count divided by SmsCount at
  // 2256 (0 when SmsCount <= 0). True when the server stored it.
  bool LogMessage(const std::string& RecipientsText, const std::string& MessageText,
                  const std::string& SenderText, std::int32_t RecipientCount,
                  std::int32_t SmsCount, const std::string& ResultText);
};

// The edit form of a message record: the send's date, count, sender,
// text, recipients and result, each a row bound to the record. The count
// and the result are shown as the send left them and never stored from
// the form.
class TMeldingEdit : public TBuiltEdit<TMeldingRecord> {
  Q_OBJECT
 public:
  TMeldingEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  TMyDateTime* TDate;   // "Dato"
  TMyEdit* EAnt;        // "Antall" / "Count"
  TMyEdit* ESentBy;     // "Sendt av" / "Sent by"
  QPlainTextEdit* EMsg;        // "Melding" / "Message"
  QPlainTextEdit* EMottakere;  // "Mottaker" / "Recipients"
  TMyEdit* ERes;        // "Resultat" / "Result"

 protected:
  // A record saved here is an SMS message.
  void AfterRead(TMeldingRecord& Record) override;
};

// Registers the screens of the message log. The log's period list belongs
// to the user administration; nothing here needs a screen of its own, so
// this registers nothing but keeps the place for the start-up's call.
void RegisterSmsScreens();
