// The recipients list, the SMS account, the reply reader and the send.

#include "ui/output/SmsGateway.h"

#include <cstdio>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "platform/net/HttpPost.h"

// Filled from two sources: LoadSmsSettingsFile sets the gateway fields and the file's account, and
// SetSmsAccount puts the system settings' account over it. SmsSenderFor, SmsRequestBody and
// SendSms read it at the moment of sending.
TSMSConfig SMSConfig;

namespace {

// The account of the settings file, kept so that it comes back when the
// system settings hold no account.
struct TFileAccount {
  std::string SenderName, UserName, Password, PartnerID, PlatformID;
};
TFileAccount fileAccount;
// Only handed out through SmsMakerAccount; it is not copied into SMSConfig here.
TSmsMakerAccount makerAccount;
// The system settings' account is in force (it replaces the file's).
bool settingsAccountInForce = false;
// The settings file has been read in this run.
bool fileLoaded = false;

// Called at the start of the functions that depend on the file's values, so they work even when
// the start-up has not loaded it. Later calls do not read the file again.
void EnsureFileLoaded() {
  if (!fileLoaded) LoadSmsSettingsFile();
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // A text of blanks only must leave here, because substr with npos as its start would throw. Past
  // this test a last non-blank character is certain to exist.
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Blanks are not among the cuts because AddNumbers removes them first, which keeps "99 88 77 66"
// one number. A "+" or "-" stays in the piece.
bool IsCut(char32_t c) { return c == U',' || c == U'.' || c == U'/' || c == U':' || c == U';'; }

// Without an Owner no box appears, so SendSms can also run where nobody is there to answer one.
void ShowRefusal(QWidget* Owner, const std::string& Text) {
  if (Owner != nullptr) UiBridge().MessageDlg(Text, TMsgDlgType::Information, mbOK);
}

}  // namespace

// ---------------------------------------------------------------------------
// TTlfNrList

TTlfNrListRec* TTlfNrList::At(std::int32_t Pos) {
  // The position is tested while still signed, before the cast to size_t. The pointer leads into
  // the vector and is valid only until the next Add or Clear, so it must not be kept.
  if (Pos < 0 || Pos >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(Pos)];
}

const TTlfNrListRec* TTlfNrList::At(std::int32_t Pos) const {
  if (Pos < 0 || Pos >= Count()) return nullptr;
  return &items_[static_cast<std::size_t>(Pos)];
}

std::int32_t TTlfNrList::Add(const std::string& Number, const std::string& Name,
                             std::int32_t Index, std::int32_t OwnerValue) {
  TTlfNrListRec r;
  r.Number = Number;
  r.Name = Name;
  r.Index = Index;
  r.OwnerValue = OwnerValue;
  items_.push_back(std::move(r));
  return Count() - 1;
}

// "22 33 44 55/99887766,12" becomes "22334455/99887766,12"; the pieces have 8, 8 and 2 characters,
// so two entries are added with Index 0 and 1, and 2 is returned. All entries of one call share
// the name and the owner value.
std::int32_t TTlfNrList::AddNumbers(const std::string& Text, std::int32_t OwnerValue,
                                    const std::string& Name) {
  if (StrIsBlank(Text)) return 0;
  // Converted to whole characters so that the length test below counts characters and not UTF-8
  // bytes.
  std::u32string s = Utf8ToU32(RemoveBlanks(Text, true));
  // A piece is stored only when a cut character is met, so a closing comma is needed to bring out
  // the last one.
  if (s.empty() || s.back() != U',') s += U',';
  std::int32_t added = 0;
  std::u32string piece;
  for (char32_t c : s) {
    if (!IsCut(c)) {
      piece += c;
      continue;
    }
    if (piece.size() > 3) {
      Add(U32ToUtf8(piece), Name, added, OwnerValue);
      ++added;
    }
    // Cleared for short pieces too, or their characters would run into the next number.
    piece.clear();
  }
  return added;
}

// The comma is also a cut character of AddNumbers, so numbers that were added there can be read
// back from this text.
std::string TTlfNrList::NumbersText() const {
  std::string out;
  for (const auto& r : items_) {
    if (!out.empty()) out += ',';
    out += r.Number;
  }
  return out;
}

std::string TTlfNrList::GetNumber(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->Number : std::string(); }
std::string TTlfNrList::GetName(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->Name : std::string(); }
std::string TTlfNrList::GetMessageId(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->MessageId : std::string(); }
std::string TTlfNrList::GetResultCode(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->ResultCode : std::string(); }
std::string TTlfNrList::GetMessage(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->Message : std::string(); }
// 0 stands both for a bad position and for an entry that has no answer yet; IsSent tells whether
// the reply named it.
std::int32_t TTlfNrList::GetSmsCount(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->SmsCount : 0; }
// -1 and not 0 here, because 0 is the value an entry has by default.
std::int32_t TTlfNrList::GetOwnerValue(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->OwnerValue : -1; }
std::int32_t TTlfNrList::GetIndex(std::int32_t Pos) const { auto* r = At(Pos); return r ? r->Index : 0; }
bool TTlfNrList::IsSent(std::int32_t Pos) const { auto* r = At(Pos); return r != nullptr && r->Sent == 1; }
void TTlfNrList::MarkSent(std::int32_t Pos) { if (auto* r = At(Pos)) r->Sent = 1; }
void TTlfNrList::SetMessageId(std::int32_t Pos, const std::string& Text) { if (auto* r = At(Pos)) r->MessageId = Text; }
void TTlfNrList::SetResultCode(std::int32_t Pos, const std::string& Text) { if (auto* r = At(Pos)) r->ResultCode = Text; }
void TTlfNrList::SetMessage(std::int32_t Pos, const std::string& Text) { if (auto* r = At(Pos)) r->Message = Text; }
void TTlfNrList::SetSmsCount(std::int32_t Pos, std::int32_t Count) { if (auto* r = At(Pos)) r->SmsCount = Count; }

// ---------------------------------------------------------------------------
// The account

void LoadSmsSettingsFile() {
  // Set before the reading, so a missing file also counts as loaded and is not tried at each use.
  // A direct call still reads the file afresh.
  fileLoaded = true;
  TIniFile ini(LocalPath(kSmsSettingsFile));
  SMSConfig.GatewayHost = Trim(ini.GetStr("GatewayHost", ""));
  const std::string scheme = LowerText(Trim(ini.GetStr("GatewayScheme", "https")));
  // Only "http", in upper or lower case, turns encryption off; a blank or misspelt scheme gives
  // "https".
  SMSConfig.GatewayScheme = scheme == "http" ? "http" : "https";
  std::int32_t timeout = ini.GetInt("TimeoutSeconds", 30);
  // 1 to 600 seconds are accepted; 0 or 601 falls back to 30. The upper limit also keeps the
  // milliseconds in SendSms, at most 600000, well within 32 bits.
  SMSConfig.TimeoutSeconds = timeout >= 1 && timeout <= 600 ? timeout : 30;

  fileAccount.SenderName = ini.GetStr("SenderName", "");
  fileAccount.UserName = ini.GetStr("UserName", "");
  fileAccount.Password = ini.GetStr("Password", "");
  fileAccount.PartnerID = ini.GetStr("PartnerID", "");
  fileAccount.PlatformID = ini.GetStr("PlatformID", "");

  makerAccount.UserName = ini.GetStr("MakerUserName", "");
  makerAccount.Password = ini.GetStr("MakerPassword", "");
  makerAccount.PartnerID = ini.GetStr("MakerPartnerID", "");
  makerAccount.PlatformID = ini.GetStr("MakerPlatformID", "");
  makerAccount.Marker = ini.GetStr("MakerAccountMarker", "");

  // A new reading refreshes fileAccount in any case, but must not push out an account that
  // SetSmsAccount has put in force.
  if (!settingsAccountInForce) {
    SMSConfig.SmsSenderName = fileAccount.SenderName;
    SMSConfig.SmsUserName = fileAccount.UserName;
    SMSConfig.SmsPassword = fileAccount.Password;
    SMSConfig.SmsPartnerID = fileAccount.PartnerID;
    SMSConfig.SmsPlatformID = fileAccount.PlatformID;
  }
}

TSmsMakerAccount SmsMakerAccount() {
  EnsureFileLoaded();
  return makerAccount;
}

void SetSmsAccount(const std::array<std::string, 6>& Account) {
  // Must come first: the fallback below copies fileAccount, which would still be blank if the file
  // had not been read.
  EnsureFileLoaded();
  SMSConfig.SmsAccountMarker = Account[5];
  // One of the two is enough. The account is then taken as a whole, blank fields included, so a
  // missing partner id is not filled from the file and two accounts never mix.
  settingsAccountInForce = StrNotBlank(Account[1]) || StrNotBlank(Account[2]);
  if (settingsAccountInForce) {
    SMSConfig.SmsSenderName = Account[0];
    SMSConfig.SmsUserName = Account[1];
    SMSConfig.SmsPassword = Account[2];
    SMSConfig.SmsPartnerID = Account[3];
    SMSConfig.SmsPlatformID = Account[4];
    return;
  }
  // No account in the system settings: the file's account; a sender name
  // of the system settings still counts.
  SMSConfig.SmsSenderName = StrNotBlank(Account[0]) ? Account[0] : fileAccount.SenderName;
  SMSConfig.SmsUserName = fileAccount.UserName;
  SMSConfig.SmsPassword = fileAccount.Password;
  SMSConfig.SmsPartnerID = fileAccount.PartnerID;
  SMSConfig.SmsPlatformID = fileAccount.PlatformID;
}

// ---------------------------------------------------------------------------
// TJSON

std::string TJSON::GetValue(const std::string& Key, const std::string& Text) const {
  const std::string& where = StrIsBlank(Text) ? text_ : Text;
  // The quotes belong to the search, so that "message" does not match the start of "messageId".
  const std::string quoted = "\"" + Key + "\"";
  const auto at = where.find(quoted);
  if (at == std::string::npos) return {};
  const std::string window = Utf8Left(std::string_view(where).substr(at), 200);
  if (window.find(':') == std::string::npos) return {};
  // With the key refId, the text "refId":"0","smsCount":1 is cut after the first colon and before
  // the next comma, which leaves "0" with its quotes.
  return TrimText(TextBeforeChar(TextAfterChar(window, U':'), U','));
}

std::int32_t TJSON::GetInt(const std::string& Key, const std::string& Text) const {
  std::string value = GetValue(Key, Text);
  // A number sent as a JSON string ("1") counts as that number.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  std::int32_t n = 0;
  return ParseIntText(value, n) ? n : 0;
}

bool TJSON::NextObject(std::int32_t& Position, std::string& Text) const {
  // Every position of the reply is examined, the last one included, so that
  // a reply that ends with its closing brace still gives its last object.
  if (Position < 1 || Position > Length()) return false;
  // Position counts from 1 and find from 0. In "{a}{b}" the first call finds the braces at 0 and 2
  // and sets Position to 4, so the next search starts at offset 3, the second "{".
  const auto open = text_.find('{', static_cast<std::size_t>(Position - 1));
  if (open == std::string::npos) return false;
  // Nesting is not followed: the first "}" ends the object. An envelope around a list therefore
  // gives its own beginning together with the first entry, whose refId is still found in that
  // text.
  const auto close = text_.find('}', open + 1);
  if (close == std::string::npos) return false;
  Text = text_.substr(open + 1, close - open - 1);
  Position = static_cast<std::int32_t>(close) + 2;
  return true;
}

// ---------------------------------------------------------------------------
// Sending

std::string SmsSenderFor(const std::string& SenderText) {
  // The configured name wins over the caller's text. "Hansen Transport AS" has 19 characters,
  // loses its blanks and is cut to "HansenTrans"; a name of 11 or fewer keeps its blanks.
  std::string sender = StrNotBlank(SMSConfig.SmsSenderName) ? SMSConfig.SmsSenderName : SenderText;
  if (Utf8Length(sender) > 11) sender = RemoveBlanks(sender, true);
  sender = Utf8Left(sender, 11);
  // Characters that may not stand in a file name are replaced, not dropped.
  sender = CleanFileName(sender);
  // Cut once more, so the limit of 11 holds whatever length the cleaning returns.
  return Utf8Left(sender, 11);
}

std::string SmsDestination(const std::string& Number) {
  // "99887766" gives "+4799887766", and so does "4799887766" with its ten characters.
  // "+4799887766" has eleven and passes unchanged. front() is reached only at length ten, so an
  // empty number does not get there.
  const std::size_t len = Utf8Length(Number);
  if (len == 8) return "+47" + Number;
  if (len == 10 && Number.front() != '+') return "+" + Number;
  return Number;
}

std::string JsonString(const std::string& Text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // Unsigned, because a UTF-8 byte from 0x80 up could otherwise be negative and fall into the
    // control character branch. Such bytes are copied as they are.
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r':
        // CR LF is one line break; a lone CR counts as one as well.
        if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string SmsRequestBody(const TTlfNrList& Recipients, const std::string& Sender,
                           const std::string& MessageText) {
  std::string body = "{\"platformId\":" + JsonString(SMSConfig.SmsPlatformID) +
                     ",\"platformPartnerId\":" + JsonString(SMSConfig.SmsPartnerID) +
                     ",\"sendRequestMessages\":[";
  // Message and sender are the same for all recipients, so they are escaped once, outside the
  // loop.
  const std::string message = JsonString(MessageText);
  const std::string source = JsonString(Sender);
  for (std::int32_t i = 0; i < Recipients.Count(); ++i) {
    if (i > 0) body += ',';
    // refId is the recipient's position in the list, sent as a string. SendSms uses it to find the
    // entry again, so the list must keep its order until the reply has been read.
    body += "{\"source\":" + source +
            ",\"destination\":" + JsonString(SmsDestination(Recipients.GetNumber(i))) +
            ",\"userData\":" + message + ",\"refId\":" + JsonString(std::to_string(i)) + "}";
  }
  body += "]}";
  return body;
}

void SendSms(QWidget* Owner, TTlfNrList& Recipients, const std::string& SenderText,
             const std::string& MessageText, std::string& ResultText) {
  // The checks run from the set-up to the sender, and the first that fails ends the call before
  // anything is posted. Entries are changed only after a reply with status 200.
  ResultText.clear();
  EnsureFileLoaded();
  if (StrIsBlank(SMSConfig.SmsUserName) || StrIsBlank(SMSConfig.SmsPassword) ||
      StrIsBlank(SMSConfig.GatewayHost)) {
    ShowRefusal(Owner, "¦SMS er ikke satt opp¦SMS not configured¦SMS er ikkje satt opp");
    ResultText = "SMS Config missing";
    return;
  }
  if (StrIsBlank(MessageText)) {
    ShowRefusal(Owner, "¦Tom melding, ikke sendt¦Empty message, not sent¦Tom melding, ikkje sendt");
    ResultText = "No message text to send";
    return;
  }
  if (Recipients.Count() == 0) {
    ShowRefusal(Owner, "¦Ingen mottakere¦No recipients¦Ingen mottakarar");
    ResultText = "No recipients";
    return;
  }
  const std::string sender = SmsSenderFor(SenderText);
  if (StrIsBlank(sender)) {
    ShowRefusal(Owner, "¦sender eller user mangler¦sender or user missing¦sendar eller user manglar¦¦");
    return;
  }

  THttpPostRequest request;
  request.Url = SMSConfig.GatewayScheme + "://" + SMSConfig.GatewayHost + kSmsGatewayPath;
  request.Body = SmsRequestBody(Recipients, sender, MessageText);
  request.ContentType = "application/json";
  request.UserAgent = kSmsUserAgent;
  request.User = SMSConfig.SmsUserName;
  request.Password = SMSConfig.SmsPassword;
  request.TimeoutMs = SMSConfig.TimeoutSeconds * 1000;
  // Kept without the closing line break, for the error text below. User name and password travel
  // in fields of their own and are not part of it.
  const std::string bodyLine = request.Body;
  request.Body += "\r\n";

  UiBridge().ShowHourglass();
  const THttpPostReply reply = HttpPost(request);
  // Restored before the reply is judged, so the early returns below cannot leave the hourglass on.
  UiBridge().RestoreCursor();

  if (!reply.Ok) {
    // The request is added to the error, with a line break after each comma to make the long
    // single line readable.
    ResultText = reply.Error + "\r\n" + ReplaceAllText(bodyLine, ",", ",\r\n");
    return;
  }
  if (reply.Status != 200) {
    ResultText = Trim(reply.StatusText);
    return;
  }
  // Means that the gateway took the request as a whole. Whether a recipient was named in the reply
  // is told by IsSent for that entry.
  ResultText = "OK";
  const TJSON json(reply.Body);
  std::int32_t pos = 1;
  std::string object;
  while (json.NextObject(pos, object)) {
    // An object that carries no refId (an envelope around the entries)
    // names no recipient.
    if (json.GetValue("refId", object).empty()) continue;
    // The test for a missing refId has to come first, since GetInt would give 0 for it, which is
    // the first recipient's position.
    const std::int32_t refId = json.GetInt("refId", object);
    // A position outside the list belongs to no entry and is passed over; the remaining objects
    // are still read.
    if (refId < 0 || refId >= Recipients.Count()) continue;
    Recipients.MarkSent(refId);
    Recipients.SetSmsCount(refId, json.GetInt("smsCount", object));
    // GetValue leaves the quotes on, so the stored texts carry them when the gateway sent strings.
    Recipients.SetMessageId(refId, json.GetValue("messageId", object));
    Recipients.SetResultCode(refId, json.GetValue("resultCode", object));
    Recipients.SetMessage(refId, json.GetValue("message", object));
  }
}
