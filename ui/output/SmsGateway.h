#pragma once
// Text messages (SMS) through the outside SMS gateway: one HTTP POST with a
// JSON body sends one message to every recipient of a list.
//
//   TTlfNrList  the recipients: phone numbers found in texts, each with the
//               caller's name and line number, and after sending the
//               gateway's answer for it
//   TSMSConfig  the SMS account (sender name, user, password, partner and
//               platform id) and the gateway's address
//   SendSms     builds the request, posts it, reads the reply
//   TJSON       the small reader of the gateway's reply
//
// The account comes from the settings file "CONFIG\Sms.cfg" (read at start
// with LoadSmsSettingsFile) and is replaced by the account of the system
// settings whenever those hold one (SetSmsAccount, run by the system
// settings' apply step after every load and save). The gateway's address
// and the maker's shared account offered by the system settings form are
// settings of that file too. The password is never logged or shown.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// ---------------------------------------------------------------------------
// Recipients

struct TTlfNrListRec {
  std::string Number;     // phone number as found in the source text
  std::string Name;       // the recipient's name
  std::string MessageId;  // the gateway's message id, after sending
  std::string ResultCode; // the gateway's result code, after sending
  std::string Message;    // the gateway's message text, after sending
  std::int32_t SmsCount = 0;
  std::int32_t OwnerValue = 0;  // normally the line number the number came from
  std::int32_t Index = 0;       // position of the number within its text
  std::uint8_t Sent = 0;        // 1 when the gateway's reply named this entry
};

class TTlfNrList {
 public:
  TTlfNrList() = default;

  void Clear() { items_.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // A new entry at the end; its position.
  std::int32_t Add(const std::string& Number, const std::string& Name, std::int32_t Index,
                   std::int32_t OwnerValue);
  // Adds the phone numbers of a text: blanks and control characters are
  // removed, the text is cut at every ",", ".", "/", ":" and ";", and each
  // piece longer than 3 characters becomes an entry. The number added.
  std::int32_t AddNumbers(const std::string& Text, std::int32_t OwnerValue,
                          const std::string& Name);
  // All numbers joined by ",".
  std::string NumbersText() const;

  // Out-of-range positions give an empty text, 0, false or (owner value) -1.
  std::string GetNumber(std::int32_t Pos) const;
  std::string GetName(std::int32_t Pos) const;
  std::string GetMessageId(std::int32_t Pos) const;
  std::string GetResultCode(std::int32_t Pos) const;
  std::string GetMessage(std::int32_t Pos) const;
  std::int32_t GetSmsCount(std::int32_t Pos) const;
  std::int32_t GetOwnerValue(std::int32_t Pos) const;
  std::int32_t GetIndex(std::int32_t Pos) const;
  bool IsSent(std::int32_t Pos) const;
  // Ignored for out-of-range positions.
  void MarkSent(std::int32_t Pos);
  void SetMessageId(std::int32_t Pos, const std::string& Text);
  void SetResultCode(std::int32_t Pos, const std::string& Text);
  void SetMessage(std::int32_t Pos, const std::string& Text);
  void SetSmsCount(std::int32_t Pos, std::int32_t Count);

 private:
  TTlfNrListRec* At(std::int32_t Pos);
  const TTlfNrListRec* At(std::int32_t Pos) const;
  std::vector<TTlfNrListRec> items_;
};

// ---------------------------------------------------------------------------
// The SMS account

struct TSMSConfig {
  // The account, in the order of the system settings record.
  std::string SmsSenderName;
  std::string SmsUserName;
  std::string SmsPassword;
  std::string SmsPartnerID;
  std::string SmsPlatformID;
  std::string SmsAccountMarker;  // carried, never used for sending
  // The gateway: "host" or "host:port", and the scheme ("https" unless the
  // settings file says "http").
  std::string GatewayHost;
  std::string GatewayScheme = "https";
  std::int32_t TimeoutSeconds = 30;
};

// The account and gateway of this run.
extern TSMSConfig SMSConfig;

// The maker's shared SMS account that the system settings form may fill in
// (its user name, password, partner id, platform id and the account's
// 8-character marker), from the settings file.
struct TSmsMakerAccount {
  std::string UserName;
  std::string Password;
  std::string PartnerID;
  std::string PlatformID;
  std::string Marker;
};

// The settings file of the SMS gateway.
inline constexpr const char* kSmsSettingsFile = "CONFIG\\Sms.cfg";

// Reads "CONFIG\Sms.cfg" (keys GatewayHost, GatewayScheme, TimeoutSeconds,
// SenderName, UserName, Password, PartnerID, PlatformID and the maker's
// account MakerUserName, MakerPassword, MakerPartnerID, MakerPlatformID,
// MakerAccountMarker) into SMSConfig and the maker's account. A missing
// file leaves everything blank (SMS is then not set up). The account of the
// system settings, when one was set, stays in force.
void LoadSmsSettingsFile();
// The maker's shared account as read from the settings file.
TSmsMakerAccount SmsMakerAccount();
// The apply step of the system settings: the six SMS texts (sender name,
// user name, password, partner id, platform id, account marker). When the
// user name or the password is not blank they become the account;
// otherwise the account of the settings file is used again.
void SetSmsAccount(const std::array<std::string, 6>& Account);

// ---------------------------------------------------------------------------
// The reply reader

class TJSON {
 public:
  explicit TJSON(std::string Text) : text_(std::move(Text)) {}

  const std::string& Text() const { return text_; }
  std::int32_t Length() const { return static_cast<std::int32_t>(text_.size()); }

  // The value of the first occurrence of "Key" in Text (blank Text: the
  // whole reply): what follows the first ":" within 200 characters from the
  // key, up to the next ",", trimmed. Quoted values keep their quotes. Empty
  // when the key does not occur.
  std::string GetValue(const std::string& Key, const std::string& Text) const;
  // The value as a whole number; 0 when it is not one.
  std::int32_t GetInt(const std::string& Key, const std::string& Text) const;
  // From Position (1-based) the next "{" and then the next "}": Text := what
  // lies between them, Position := the position after the "}", true. False
  // when there is no further object.
  bool NextObject(std::int32_t& Position, std::string& Text) const;

 private:
  std::string text_;
};

// ---------------------------------------------------------------------------
// Sending

// The gateway's path and the request's user agent.
inline constexpr const char* kSmsGatewayPath = "/sms/sendbatch";
inline constexpr const char* kSmsUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";

// The sender as the gateway gets it: SMSConfig's sender name, or SenderText
// when that is blank; longer than 11 characters: without blanks and control
// characters; cut to 11, file-name characters replaced, cut to 11 again.
std::string SmsSenderFor(const std::string& SenderText);
// The destination of a number: 8 characters get "+47" in front, 10 that do
// not begin with "+" get "+"; others go as they are.
std::string SmsDestination(const std::string& Number);
// A text as a JSON string (with its quotes): line breaks become \n, quotes
// and backslashes and other control characters are escaped.
std::string JsonString(const std::string& Text);
// The request body (one line, without the closing CR LF).
std::string SmsRequestBody(const TTlfNrList& Recipients, const std::string& Sender,
                           const std::string& MessageText);

// Sends MessageText to every recipient in one request. ResultText is "OK"
// when the gateway accepted it, else an error text; the entries the reply
// names are marked sent with the gateway's answer. With an Owner the
// refusals (not set up, empty message, no recipients, no sender) are also
// shown to the user.
void SendSms(QWidget* Owner, TTlfNrList& Recipients, const std::string& SenderText,
             const std::string& MessageText, std::string& ResultText);
