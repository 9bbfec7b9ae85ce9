#pragma once
// TEditSMS: the compose-and-send form of an SMS message to the recipients a
// screen collected. The user writes at most 459 characters (the form counts
// the characters left and the SMS parts), and "SEND SMS" sends the text to
// every recipient through the gateway (SendSms). Failures are shown in the
// status memo and written to the error log, without the account's secrets.
// After a fully sent message the form closes; after a partly sent one it
// stays open with a line per recipient that failed. The caller then logs the
// message (TdBMelding::LogMessage) when WasSent.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QLabel;
class QPlainTextEdit;
class TMyLabel;
class TMyMemo;
class TMyBitBtn;
class TTlfNrList;
class TView;

class TEditSMS : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Longest message, in characters.
  static constexpr int MaxChars = 459;

  // Recipients and View stay the caller's. A blank SenderText becomes the
  // current user's name.
  TEditSMS(QWidget* Owner, TView* View, TTlfNrList& Recipients, const std::string& InitialText,
           const std::string& SenderText);

  QPlainTextEdit* Memo1;  // the message
  TMyLabel* LTegn;     // characters left
  TMyLabel* LAnt;      // number of SMS parts
  TMyLabel* LStatus;   // "Status"
  TMyMemo* MemoError;  // the status of the send
  TMyBitBtn* BtnSend;  // "SEND SMS"
  TMyBitBtn* BtnClose; // "Lukk" / "Close"

  std::int32_t SmsCount() const { return smsCount_; }
  std::string GetMessageText() const;
  const std::string& GetResultText() const { return resultText_; }
  bool WasSent() const { return sent_; }
  const std::string& SenderText() const { return senderText_; }

  // The number of SMS parts of a text of Chars characters: 0 for none, 1 up
  // to 160, then one more for every further 140.
  static std::int32_t SmsParts(std::int32_t Chars);

  // Updates the counters (on every change of the memo).
  void UpdateCounters();
  // "SEND SMS".
  void BtnSendClick();

 private:
  void LogFailure(const std::string& What);

  TView* view_;
  TTlfNrList& recipients_;
  std::string senderText_;
  std::string resultText_;
  std::int32_t smsCount_ = 0;
  bool sent_ = false;
  bool limiting_ = false;
};
