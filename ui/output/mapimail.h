#pragma once
// E-mail from the desktop: invoices, statements, documents and printouts are
// handed to the workstation's mail program with their recipients, subject,
// body and attachments. SendEmail is the one entry point. It takes the
// Simple MAPI path, or the Outlook path when the e-mail switch
// Use_OutlookDirect is on; on this platform both hand the mail to the
// desktop's mail program (platform/mail), which opens the user's composer
// with everything filled in. The system itself sends no mail over SMTP.
//
// Recipient texts typed by users are cleaned and split by TEmailList.
// Messages to the user go through the message dialog (UiBridge). When no
// mail program takes the mail (none installed, none set up on the desktop,
// or the desktop cannot start it), the user is told so in the current
// language with the program tried; the mail program's own output goes to
// the log only. Attachment files are never deleted here, whether the mail
// goes or not.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/DesktopMail.h"

class QWidget;

// ---------------------------------------------------------------------------
// Settings and state kept for the whole run

// The e-mail sending switch: true sends through the Outlook path, false
// through Simple MAPI. The workstation settings copy their Use_OutlookDirect
// value here after every read and write.
extern bool Use_OutlookDirect;

// The last mail error of the MAPI path: its text and number (the MAPI
// result; -1 before the call).
extern std::string MapiLastErrorText;
extern std::int32_t MapiLastError;

// ---------------------------------------------------------------------------
// Recipient lists

// A sorted list of e-mail addresses without duplicates (compared without
// regard to case; the first spelling is kept), so that a mail's recipients
// come in alphabetical order and each address once.
class TEmailList {
 public:
  TEmailList() = default;

  std::int32_t Count() const { return static_cast<std::int32_t>(addresses_.size()); }
  // Adds the plausible addresses of a recipient text: blanks and control
  // characters are removed, the text is cut at every ",", ":" and ";", and
  // each piece longer than 3 characters that passes IsValidEmail is added.
  // Returns the number of pieces added (duplicates count, though the list
  // keeps one).
  std::int32_t AddAddresses(std::string_view Text);
  // The addresses joined by ";".
  std::string AsText() const;
  // The address at Index; empty when Index is out of range.
  std::string GetAddress(std::int32_t Index) const;
  void Clear() { addresses_.clear(); }

  const std::vector<std::string>& Addresses() const { return addresses_; }

 private:
  std::vector<std::string> addresses_;
};

// ---------------------------------------------------------------------------
// The Simple MAPI message

// Recipient classes and send flags of Simple MAPI.
inline constexpr std::uint32_t MAPI_ORIG = 0;
inline constexpr std::uint32_t MAPI_TO = 1;
inline constexpr std::uint32_t MAPI_CC = 2;
inline constexpr std::uint32_t MAPI_BCC = 3;
inline constexpr std::uint32_t MAPI_LOGON_UI = 1;
inline constexpr std::uint32_t MAPI_DIALOG = 8;

// MAPI results used here.
inline constexpr std::uint32_t SUCCESS_SUCCESS = 0;
inline constexpr std::uint32_t MAPI_E_FAILURE = 2;
inline constexpr std::uint32_t MAPI_E_ATTACHMENT_NOT_FOUND = 11;
inline constexpr std::uint32_t MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
inline constexpr std::uint32_t MAPI_E_UNKNOWN_RECIPIENT = 14;
inline constexpr std::uint32_t MAPI_E_BAD_RECIPTYPE = 15;

struct TMapiRecipDesc {
  std::uint32_t ulReserved = 0;
  std::uint32_t ulRecipClass = MAPI_ORIG;
  std::string Name;     // display name (none)
  std::string Address;  // "SMTP:" + address
  std::uint32_t EIDSize = 0;  // no entry id
};

struct TMapiFileDesc {
  std::uint32_t ulReserved = 0;
  std::uint32_t flFlags = 0;
  std::int32_t nPosition = -1;  // not placed in the text
  std::string PathName;         // full path of the file
  std::string FileName;         // display name (none)
  std::string FileType;         // (none)
};

struct TMapiMessage {
  std::string Subject;
  std::string NoteText;
  std::vector<TMapiRecipDesc> Recips;
  std::vector<TMapiFileDesc> Files;
};

// Fills recipient entry Index of the recipient array (which grows to hold
// it): reserved 0, Class, no display name, address "SMTP:" + Address, no
// entry id.
void SetMapiRecipient(std::vector<TMapiRecipDesc>& Recips, const std::string& Address, std::int32_t Index,
                      std::uint32_t Class);

// Hands a MAPI message to the desktop's mail program and returns the MAPI
// result: 0 when the mail program took it, 11 for a missing attachment, 12
// for an unreadable one, 14 for a recipient that cannot be passed on, 15 for
// a recipient class other than To, Cc and Bcc, 2 for any other failure
// (no mail program included). Detail (when given) gets the mail program's
// own account of a failure. Flags (MAPI_LOGON_UI, MAPI_DIALOG) are
// accepted; the desktop composer is always shown.
// Reply (when given) gets the hand-over's whole reply.
std::uint32_t MapiSendMail(const TMapiMessage& Message, std::uint32_t Flags, std::string* Detail = nullptr,
                           TMailReply* Reply = nullptr);

// The text of a MAPI result (the texts of the MAPI path); empty for 0 and
// for a result without a text.
std::string MapiResultText(std::uint32_t Result);

// Stores Text as the last mail error and shows it in a plain message box.
void MapiMailError(const std::string& Text);

// ---------------------------------------------------------------------------
// Sending

// To, Cc and Bcc are recipient texts (addresses separated by ",", ";" or
// ":"); Attachments holds one file path per line (relative paths are taken
// from the current folder). HtmlBody is not used.

// The Simple MAPI path: true when the mail program took the mail.
bool SendMapiMail(const std::string& To, const std::string& Cc, const std::string& Bcc,
                  const std::string& HtmlBody, const std::string& Subject, const std::string& Body,
                  const std::string& Attachments, bool ShowDialog);

// The Outlook path: true when the mail was handed to the mail program. A
// body holding "<HTML>" (any case) goes as its plain text; missing
// attachments are left out (and logged).
bool SendOutlookMail(QWidget* Owner, const std::string& To, const std::string& Cc, const std::string& Bcc,
                     const std::string& Subject, const std::string& Body, const std::string& Attachments,
                     bool Preview);

// The one mail entry point: one mail with all its recipients, through the
// Outlook path when Use_OutlookDirect is on, else through Simple MAPI. The
// process's current folder is the same after the call as before it.
bool SendEmail(const std::string& To, const std::string& Cc, const std::string& Bcc, const std::string& HtmlBody,
               const std::string& Subject, const std::string& Body, const std::string& Attachments,
               bool ShowDialog);
