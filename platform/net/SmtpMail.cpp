// One e-mail through libcurl's SMTP: the message (MIME multipart, the
// attachments in base64, the subject as a UTF-8 encoded word) is built
// here and handed to the transfer as the upload body. No verbose output
// and no logging, so the password never leaves the transfer.

#include "platform/net/SmtpMail.h"

#include "platform/net/Loopback.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>

namespace {

// Runs before the handle is made in SendSmtpMail; threads sending their first mails together wait
// here until the set-up is done.
void SmtpGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Packs three bytes into 24 bits and writes them as four characters of 6 bits. The casts to
// unsigned char keep bytes from 0x80 up from turning negative and spoiling the neighbouring bits.
std::string SmtpBase64(const std::string& In) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((In.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < In.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(In[i]) << 16) |
                       (static_cast<unsigned char>(In[i + 1]) << 8) | static_cast<unsigned char>(In[i + 2]);
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  // One or two bytes are left over; the missing ones count as zero bits and "=" fills the group to
  // four. "A" gives "QQ==", "AB" gives "QUI=".
  if (i < In.size()) {
    unsigned v = static_cast<unsigned char>(In[i]) << 16;
    if (i + 1 < In.size()) v |= static_cast<unsigned char>(In[i + 1]) << 8;
    out += table[(v >> 18) & 63];
    out += table[(v >> 12) & 63];
    out += i + 1 < In.size() ? table[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Base64 in lines of 76 characters, each ended by CRLF.
std::string SmtpBase64Lines(const std::string& In) {
  const std::string all = SmtpBase64(In);
  std::string out;
  out.reserve(all.size() + all.size() / 76 * 2 + 2);
  // 100 characters give a line of 76 and one of 24; empty input gives no line at all.
  for (std::size_t i = 0; i < all.size(); i += 76) {
    out.append(all, i, 76);
    out += "\r\n";
  }
  return out;
}

bool SmtpIsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Bytes from 0x80 up pass, since they are compared as unsigned; a tab is accepted.
bool SmtpHasLineBreakOrControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 && c != '\t') return true;
  return false;
}

// A header text: plain when it is printable ASCII, otherwise one UTF-8
// base64 encoded word per piece of at most 45 bytes (whole characters).
std::string SmtpHeaderText(const std::string& Text) {
  // Dropping CR and LF keeps a subject or name from starting a header line of its own.
  std::string clean;
  for (char c : Text)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') clean += c;
  if (SmtpIsAscii(clean)) return clean;
  std::string out;
  std::size_t i = 0;
  while (i < clean.size()) {
    // 45 bytes become 60 base64 characters, and with the 12 of the frame the word has 72, within
    // the 75 that an encoded word may have. The next line moves the cut back while it would fall
    // on a UTF-8 continuation byte: a two-byte character at 44 and 45 moves the end from 45 to 44.
    std::size_t end = std::min(clean.size(), i + 45);
    while (end < clean.size() && end > i && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) --end;
    // CRLF and a space continue the header on a new line; readers drop the white space between
    // neighbouring encoded words, so the text joins up again.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + SmtpBase64(clean.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

// A file name for a quoted parameter: no quotes, backslashes or control
// characters; non-ASCII as an encoded word.
std::string SmtpQuotedFileName(const std::string& Name) {
  std::string clean;
  for (char c : Name)
    if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\') clean += c;
  // Takes effect also when the name held nothing but dropped characters, so that the parameter is
  // not empty.
  if (clean.empty()) clean = "attachment";
  return "\"" + SmtpHeaderText(clean) + "\"";
}

// Accepts both kinds of slash, so a Windows path also gives up only its last part and no folder
// names reach the receiver.
std::string SmtpBaseName(const std::string& Path) {
  const auto slash = Path.find_last_of("/\\");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string SmtpDateHeader() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // UTC is what makes the fixed "+0000" below true. The day and month names come from tables
  // because mail dates need the English ones whatever the locale.
  gmtime_r(&now, &tm);
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday], tm.tm_mday,
                months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// Text with bare LF or CR turned into CRLF.
std::string SmtpCrlf(const std::string& Text) {
  std::string out;
  // A CR followed by LF is taken as one break by skipping the LF. Unlike a line splitter, this
  // adds no break after a last line that has none.
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string SmtpJoin(const std::vector<std::string>& List) {
  std::string out;
  for (const auto& a : List) {
    if (!out.empty()) out += ", ";
    out += a;
  }
  return out;
}

// The read position within a message that it does not own; Data must stay unchanged until the
// transfer ends.
struct TSmtpUpload {
  const std::string* Data = nullptr;
  std::size_t Pos = 0;
};

// libcurl calls this until it returns 0, which marks the end of the message. With 20000 bytes and
// room for 16384, the calls return 16384, 3616 and then 0.
size_t SmtpReadBody(char* Buffer, size_t Size, size_t Count, void* User) {
  auto* upload = static_cast<TSmtpUpload*>(User);
  const std::size_t room = Size * Count;
  const std::size_t left = upload->Data->size() - upload->Pos;
  const std::size_t n = std::min(room, left);
  std::memcpy(Buffer, upload->Data->data() + upload->Pos, n);
  upload->Pos += n;
  return n;
}

// The error text without the password, should a server echo it.
std::string SmtpScrub(std::string Text, const std::string& Secret) {
  if (Secret.empty()) return Text;
  std::size_t pos;
  while ((pos = Text.find(Secret)) != std::string::npos) Text.replace(pos, Secret.size(), "***");
  return Text;
}

}  // namespace

// A plain check of form that does not prove the mailbox exists. The refused characters matter
// because SendSmtpMail puts addresses unescaped into header lines and angle brackets: a line break
// or comma could add a header or a receiver.
bool IsPlausibleMailAddress(const std::string& Address) {
  if (Address.empty() || Address.size() > 254) return false;
  for (unsigned char c : Address)
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"') return false;
  const auto at = Address.find('@');
  if (at == std::string::npos || at == 0 || Address.find('@', at + 1) != std::string::npos) return false;
  const auto dot = Address.find('.', at + 1);
  return dot != std::string::npos && dot > at + 1 && Address.back() != '.';
}

// Checks the input, reads the attachments, builds the whole message in memory and only then opens
// the connection, so a bad address or an unreadable file sends nothing. Each false return leaves a
// reason in Error; true means the transfer ended without an error, not that the mail reached a
// mailbox.
bool SendSmtpMail(const TSmtpServer& Server, const TSmtpMessage& Message, std::string& Error) {
  Error.clear();
  if (Server.Host.empty()) {
    Error = "No SMTP server is set up";
    return false;
  }
  // The name is pasted into an address below, where these characters would begin a port, user or
  // path. The colon also rules out IPv6 literals.
  if (Server.Host.find_first_of("/@:?# \t\r\n") != std::string::npos) {
    Error = "The SMTP server name is not valid: " + Server.Host;
    return false;
  }
  if (!IsPlausibleMailAddress(Message.From)) {
    Error = "The sender address is not valid: " + Message.From;
    return false;
  }
  // Copies alone are not enough: at least one To address is needed even when Cc is filled.
  if (Message.To.empty()) {
    Error = "The mail has no receiver";
    return false;
  }
  for (const auto* list : {&Message.To, &Message.Cc})
    for (const auto& a : *list)
      if (!IsPlausibleMailAddress(a)) {
        Error = "The receiver address is not valid: " + a;
        return false;
      }

  // The attachments are read before anything is sent.
  std::vector<std::string> contents;
  // The files are held whole in memory, in the order of Message.Attachments, so contents[i]
  // belongs to attachment i further down.
  for (const auto& att : Message.Attachments) {
    std::ifstream in(att.Path, std::ios::binary);
    if (!in) {
      Error = "The attachment cannot be read: " + att.Path;
      return false;
    }
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The boundary must not occur inside a part. The parts are base64, which has neither "-" nor
  // "_", so no line of theirs can look like it.
  std::random_device rd;
  std::ostringstream boundaryText;
  boundaryText << "=_Brimvalden_" << std::hex << rd() << rd() << rd();
  const std::string boundary = boundaryText.str();

  std::string data;
  data += "Date: " + SmtpDateHeader() + "\r\n";
  // The display name quoted when plain ASCII, else as encoded words
  // (which must not stand inside quotes).
  const std::string fromName = SmtpHeaderText(Message.FromName);
  if (fromName.empty())
    data += "From: <" + Message.From + ">\r\n";
  else if (SmtpIsAscii(Message.FromName) && fromName.find_first_of("\"\\") == std::string::npos)
    data += "From: \"" + fromName + "\" <" + Message.From + ">\r\n";
  else
    data += "From: " + fromName + " <" + Message.From + ">\r\n";
  data += "To: " + SmtpJoin(Message.To) + "\r\n";
  if (!Message.Cc.empty()) data += "Cc: " + SmtpJoin(Message.Cc) + "\r\n";
  data += "Subject: " + SmtpHeaderText(Message.Subject) + "\r\n";
  data += "MIME-Version: 1.0\r\n";
  data += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  // This empty line ends the mail's headers; a header added after it would become body text.
  data += "\r\n";
  data += "This is a message in MIME format.\r\n";
  data += "--" + boundary + "\r\n";
  data += "Content-Type: text/plain; charset=UTF-8\r\n";
  data += "Content-Transfer-Encoding: base64\r\n\r\n";
  // The breaks are made CRLF before encoding, because once in base64 they are out of reach of any
  // later conversion.
  data += SmtpBase64Lines(SmtpCrlf(Message.Body));
  for (std::size_t i = 0; i < Message.Attachments.size(); ++i) {
    const auto& att = Message.Attachments[i];
    const std::string name = SmtpQuotedFileName(att.FileName.empty() ? SmtpBaseName(att.Path) : att.FileName);
    std::string mime = att.MimeType;
    // The type goes unescaped into a header, so anything but a bare type is replaced: "text/plain;
    // charset=x" holds a blank and a semicolon and becomes the general binary type.
    if (mime.empty() || SmtpHasLineBreakOrControl(mime) || mime.find_first_of(" ;\"") != std::string::npos)
      mime = "application/octet-stream";
    data += "--" + boundary + "\r\n";
    data += "Content-Type: " + mime + "; name=" + name + "\r\n";
    data += "Content-Transfer-Encoding: base64\r\n";
    data += "Content-Disposition: attachment; filename=" + name + "\r\n\r\n";
    data += SmtpBase64Lines(contents[i]);
  }
  // The trailing "--" marks the end of the last part.
  data += "--" + boundary + "--\r\n";

  SmtpGlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    Error = "The mail client could not be started";
    return false;
  }
  // A port of 0 or below means 25.
  const std::int32_t port = Server.Port > 0 ? Server.Port : 25;
  const bool smtps = port == 465;
  const std::string url = std::string(smtps ? "smtps://" : "smtp://") + Server.Host + ":" + std::to_string(port);

  // These are the addresses the server delivers to; the To and Cc headers are only shown to the
  // reader. Without the Cc list here, those receivers would be named but get nothing.
  curl_slist* recipients = nullptr;
  for (const auto* list : {&Message.To, &Message.Cc})
    for (const auto& a : *list) recipients = curl_slist_append(recipients, ("<" + a + ">").c_str());

  char errorBuffer[CURL_ERROR_SIZE] = {0};
  // The upload, the message and the recipient list are used during the transfer, so they must stay
  // alive until curl_easy_perform returns.
  TSmtpUpload upload{&data, 0};
  const std::string mailFrom = "<" + Message.From + ">";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Port 465 is TLS from the start; any other port goes over to TLS with
  // STARTTLS. Only a server on this machine (a test peer, a local relay)
  // may be spoken to in plain text when it offers no STARTTLS: the login
  // and the mails never cross the network unencrypted.
  const bool plainAllowed = IsLoopbackHost(Server.Host);
  if (!smtps)
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  // Without a user name no login is tried, and a password set alone is ignored.
  if (!Server.User.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, Server.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, Server.Password.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, SmtpReadBody);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
  // The whole transfer gets 30 seconds when no time-out is set. Connecting gets at most 15 of
  // them, or less under a shorter total: 10000 allows 10000 for both.
  const long timeout = Server.TimeoutMs > 0 ? Server.TimeoutMs : 30000;
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, 15000L));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

  const CURLcode rc = curl_easy_perform(curl);
  long response = 0;
  // Must be read before the handle is freed. It is the server's last SMTP answer code and stays 0
  // when none came.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    // The buffer is this function's own, so it still holds libcurl's detailed text after the
    // cleanup; when empty, the general text for the code is used.
    std::string text = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    if (rc == CURLE_USE_SSL_FAILED)
      text = "the server offers no encryption (STARTTLS), and mail goes unencrypted only to a "
             "server on this machine";
    if (response > 0) text += " (server answer " + std::to_string(response) + ")";
    // The text may quote the server, so it goes through SmtpScrub before the caller can show or
    // store it.
    Error = SmtpScrub("The mail could not be sent: " + text, Server.Password);
    return false;
  }
  return true;
}
