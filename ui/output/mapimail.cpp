/*
 * Turns one mail, given as plain texts, into a hand-over to the desktop's mail program and reports
 * to the user when that fails. SendEmail guards the current folder and picks one of two paths by
 * Use_OutlookDirect; both clean the recipients through TEmailList, resolve the attachment lines to
 * full paths, check that a mail program can be found and end in SendDesktopMail. The MAPI path
 * first builds a TMapiMessage, translates the reply into a MAPI number and records it in
 * MapiLastErrorText and MapiLastError; the Outlook path fills the TDesktopMail directly and leaves
 * those two globals alone.
 */
#include "ui/output/mapimail.h"

#include <QFileInfo>
#include <QString>
#include <QTextDocumentFragment>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "platform/mail/DesktopMail.h"

bool Use_OutlookDirect = false;
std::string MapiLastErrorText;
// Signed, unlike the MAPI results, so that -1 can mean that no result has come back yet.
std::int32_t MapiLastError = -1;

namespace {

// Works on a copy, byte by byte. The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which bytes of UTF-8 letters would give where char is signed.
std::string LowerAscii(std::string Text) {
  for (char& ch : Text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return Text;
}

// Compares two addresses without regard to case.
bool AddressLess(const std::string& A, const std::string& B) { return LowerAscii(A) < LowerAscii(B); }

// The non-blank lines of an attachment list, each as a full path.
std::vector<std::string> AttachmentPaths(const std::string& Attachments) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  // The bound is <= so that the text after the last line break is also taken; it may be empty and
  // is then dropped by the blank test. With "a.pdf\r\nb.pdf" (12 characters) the first round cuts
  // at 6 and strips the "\r", the second starts at 7 and ends at 12, and start becomes 13, which
  // ends the loop.
  while (start <= Attachments.size()) {
    std::size_t end = Attachments.find('\n', start);
    if (end == std::string::npos) end = Attachments.size();
    std::string line = Attachments.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Trimming serves only this test. The path itself keeps its leading and trailing blanks, since
    // they can be part of a file name.
    if (!TrimText(line).empty())
      paths.push_back(QFileInfo(QString::fromStdString(line)).absoluteFilePath().toStdString());
    start = end + 1;
  }
  return paths;
}

// The name to show when FindMailProgram finds nothing and so gives no path to name.
std::string ProgramName() { return MailProgramSetting().empty() ? "xdg-email" : MailProgramSetting(); }

std::string MailLan(const char* Text) { return LanString(CurrentLan, Text); }

// Why no mail program could take the mail, from the hand-over's reply (no
// reply: the program is not there at all), in the current language.
std::string MailProgramReason(const TMailReply* Reply) {
  // The order of the tests matters, as each one relies on those before it having failed. A null
  // reply comes from callers that found no mail program before trying. A negative ExitCode alone
  // does not prove the program is absent, so FindMailProgram is asked again; if it does find one,
  // the case falls through to "could not be started".
  if (Reply == nullptr || (Reply->Result == TMailResult::NoMailProgram && Reply->ExitCode < 0 &&
                           FindMailProgram().empty()))
    return MailLan("¦programmet som gir e-posten videre til e-postprogrammet, finnes ikke på denne "
                   "maskinen¦the program that hands the mail to the mail program is not installed "
                   "on this workstation¦programmet som gir e-posten vidare til e-postprogrammet, "
                   "finst ikkje på denne maskina¦¦");
  // xdg-email ends with 3 when a tool it needs is not found, which here means that the desktop has
  // no mail program to pass the mail to.
  if (Reply->Result == TMailResult::NoMailProgram && Reply->ExitCode == 3)
    return MailLan("¦skrivebordet har ikke noe e-postprogram satt opp for e-post¦the desktop has "
                   "no mail program set up for e-mail¦skrivebordet har ikkje noko e-postprogram "
                   "sett opp for e-post¦¦");
  if (Reply->Result == TMailResult::NoMailProgram)
    return MailLan("¦programmet som gir e-posten videre, kunne ikke startes¦the program that hands "
                   "the mail on could not be started¦programmet som gir e-posten vidare, kunne "
                   "ikkje startast¦¦");
  // NoMailProgram is fully handled above, so from here on the program did start and then failed.
  // Exit code 4 is xdg-email's "the action failed".
  if (Reply->ExitCode == 4)
    return MailLan("¦skrivebordet fikk ikke startet e-postprogrammet sitt¦the desktop could not "
                   "start its mail program¦skrivebordet fekk ikkje starta e-postprogrammet sitt¦¦");
  // A negative code means there is no exit code to show, so this must come before the last case,
  // which prints the number.
  if (Reply->ExitCode < 0)
    return MailLan("¦programmet som gir e-posten videre, stoppet uventet¦the program that hands "
                   "the mail on stopped unexpectedly¦programmet som gir e-posten vidare, stoppa "
                   "uventa¦¦");
  // Any other code is appended as a number, so code 2 gives the English text "... ended with error
  // code 2".
  return MailLan("¦programmet som gir e-posten videre, avsluttet med feilkode¦the program that "
                 "hands the mail on ended with error code¦programmet som gir e-posten vidare, "
                 "avslutta med feilkode¦¦") +
         " " + std::to_string(Reply->ExitCode);
}

// The message for a mail no mail program took: that none could be started
// and why, what was tried, and that the mail was not sent while its
// attachments are kept (listed), in the current language. The mail
// program's own output goes to the log, not to the user.
std::string NoMailProgramMessage(const TMailReply* Reply, const std::vector<std::string>& Paths) {
  // Looked up once so that the program named under "Tried" is the one really found; the configured
  // or default name stands in when there is none.
  const std::string found = FindMailProgram();
  std::string text =
      MailLan("¦Kunne ikke starte noe e-postprogram¦No mail program could be started¦Kunne ikkje "
              "starte noko e-postprogram¦¦") +
      ": " + MailProgramReason(Reply) + ".\r\n" + MailLan("¦Prøvd¦Tried¦Prøvd¦¦") + ": " +
      (found.empty() ? ProgramName() : found) + "\r\n" +
      MailLan("¦E-posten er ikke sendt; vedleggene er tatt vare på.¦The mail was not sent; the "
              "attachments are kept.¦E-posten er ikkje sendt; vedlegga er tekne vare på.¦¦");
  // One path to a line, as full paths, so the user can find the files and send them by hand. With
  // no attachments the message ends after the sentence above.
  for (const auto& path : Paths) text += "\r\n" + path;
  return text;
}

// Shows an error box only. Unlike MapiMailError it does not touch MapiLastErrorText, so callers on
// the MAPI path set that themselves.
void ShowMailMessage(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); }

// Restores the process's current folder when it goes out of scope.
class TCurrentFolderKeeper {
 public:
  // The error_code overload keeps a deleted or unreadable current folder from throwing; the
  // failure is remembered in error_ instead.
  TCurrentFolderKeeper() { saved_ = std::filesystem::current_path(error_); }
  ~TCurrentFolderKeeper() {
    // Without a saved folder there is nothing to go back to.
    if (error_) return;
    std::error_code ignored;
    // Errors are dropped because a destructor must not throw. If the present folder cannot be
    // read, the call gives an empty path, which differs from saved_, so the restore is still
    // attempted.
    if (std::filesystem::current_path(ignored) != saved_) std::filesystem::current_path(saved_, ignored);
  }
  // Not copyable, since a copy would restore the folder a second time at another moment.
  TCurrentFolderKeeper(const TCurrentFolderKeeper&) = delete;
  TCurrentFolderKeeper& operator=(const TCurrentFolderKeeper&) = delete;

 private:
  std::error_code error_;
  std::filesystem::path saved_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TEmailList

std::int32_t TEmailList::AddAddresses(std::string_view Text) {
  if (TrimText(Text).empty()) return 0;
  std::string text;
  // Blanks and control characters go from inside the text too, so line breaks do not separate
  // addresses; only the three separators below do. The cast keeps bytes above 0x7F, which would
  // otherwise compare as negative and be dropped.
  for (char ch : Text)
    if (static_cast<unsigned char>(ch) > ' ' && ch != 0x7F) text += ch;
  // A piece is only handled when a separator follows it, so the last one needs a closing comma.
  if (text.empty() || text.back() != ',') text += ',';
  std::int32_t added = 0;
  std::string piece;
  for (char ch : text) {
    if (ch != ',' && ch != ':' && ch != ';') {
      piece += ch;
      continue;
    }
    const std::string address = TrimText(piece);
    piece.clear();
    if (address.size() <= 3 || !IsValidEmail(address)) continue;
    // Counted before the duplicate test: three valid pieces of which the last repeats the second
    // in other case return 3 but add two entries to an empty list.
    ++added;
    // The binary search needs addresses_ sorted by AddressLess, and inserting at the found place
    // keeps it so. An equal address can only stand exactly at this place, so one comparison is
    // enough to find a duplicate.
    const auto at = std::lower_bound(addresses_.begin(), addresses_.end(), address, AddressLess);
    if (at != addresses_.end() && LowerAscii(*at) == LowerAscii(address)) continue;
    addresses_.insert(at, address);
  }
  return added;
}

// The separator is one that AddAddresses cuts at, so the text can be read back into a list.
std::string TEmailList::AsText() const {
  std::string text;
  for (std::size_t i = 0; i < addresses_.size(); ++i) {
    if (i > 0) text += ';';
    text += addresses_[i];
  }
  return text;
}

std::string TEmailList::GetAddress(std::int32_t Index) const {
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (Index < 0 || Index >= Count()) return {};
  return addresses_[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------
// MAPI path

void SetMapiRecipient(std::vector<TMapiRecipDesc>& Recips, const std::string& Address, std::int32_t Index,
                      std::uint32_t Class) {
  if (Index < 0) return;
  // Index 2 on an empty array makes three entries. Skipped entries keep the class MAPI_ORIG, which
  // MapiSendMail refuses, so callers must fill the array without gaps.
  if (static_cast<std::size_t>(Index) >= Recips.size()) Recips.resize(static_cast<std::size_t>(Index) + 1);
  // Taken after the resize, which may move the entries and would leave an earlier reference
  // dangling.
  TMapiRecipDesc& recip = Recips[static_cast<std::size_t>(Index)];
  recip.ulReserved = 0;
  recip.ulRecipClass = Class;
  recip.Name.clear();
  recip.Address = "SMTP:" + Address;
  recip.EIDSize = 0;
}

std::uint32_t MapiSendMail(const TMapiMessage& Message, std::uint32_t /*Flags*/, std::string* Detail,
                           TMailReply* Reply) {
  TDesktopMail mail;
  mail.Subject = Message.Subject;
  mail.Body = Message.NoteText;
  for (const auto& recip : Message.Recips) {
    std::string address = recip.Address;
    // Undoes the prefix set by SetMapiRecipient, as the mail program takes bare addresses. An
    // address without the prefix passes unchanged.
    if (address.rfind("SMTP:", 0) == 0) address.erase(0, 5);
    switch (recip.ulRecipClass) {
      case MAPI_TO: mail.To.push_back(address); break;
      case MAPI_CC: mail.Cc.push_back(address); break;
      case MAPI_BCC: mail.Bcc.push_back(address); break;
      // Returns before anything is handed over, and leaves Detail and Reply untouched.
      default: return MAPI_E_BAD_RECIPTYPE;
    }
  }
  for (const auto& file : Message.Files) mail.Attachments.push_back(file.PathName);

  const TMailReply reply = SendDesktopMail(mail);
  // Detail may point at the Text inside Reply, as it does in SendMapiMail. The whole reply is
  // copied first and the same text is then written over it, so both stay consistent.
  if (Reply) *Reply = reply;
  if (Detail) *Detail = reply.Text;
  switch (reply.Result) {
    case TMailResult::Handed: return SUCCESS_SUCCESS;
    case TMailResult::AttachmentMissing: return MAPI_E_ATTACHMENT_NOT_FOUND;
    case TMailResult::AttachmentUnreadable: return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    case TMailResult::BadRecipient: return MAPI_E_UNKNOWN_RECIPIENT;
    // Both become 2, so a caller that must tell them apart reads Reply->Result.
    case TMailResult::NoMailProgram:
    case TMailResult::MailProgramFailed: return MAPI_E_FAILURE;
  }
  // Reached only by a value outside the listed ones; with no default above, compilers can warn
  // when a new TMailResult is not handled.
  return MAPI_E_FAILURE;
}

std::string MapiResultText(std::uint32_t Result) {
  switch (Result) {
    case 1: return "The user canceled the process; no message was sent.";
    case 2: return "One or more unspecified errors occurred; no message was sent.";
    case 3:
      return "There was no default logon, and the user failed to log on successfully when the logon dialog box "
             "was displayed. No message was sent.";
    case 5: return "There was insufficient memory to proceed. No message was sent.";
    case 9: return "There were too many file attachments; no message was sent.";
    case 10: return "There were too many recipients; no message was sent.";
    case 11: return "The specified attachment was not found; no message was sent.";
    case 12: return "The specified attachment could not be opened; no message was sent.";
    case 14: return "A recipient did not appear in the address list; no message was sent.";
    case 15: return "The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC. No message was sent.";
    case 18: return "The text in the message was too large to sent; the message was not sent.";
    case 21:
      return "A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not "
             "set. No message was sent.";
    default: return {};
  }
}

// For failures that concern the mail itself, such as a missing attachment, where the library's
// English text is what the user sees.
void MapiMailError(const std::string& Text) {
  MapiLastErrorText = Text;
  UiBridge().MessageDlg(Text, TMsgDlgType::Custom, mbOK);
}

bool SendMapiMail(const std::string& To, const std::string& Cc, const std::string& Bcc,
                  const std::string& /*HtmlBody*/, const std::string& Subject, const std::string& Body,
                  const std::string& Attachments, bool ShowDialog) {
  TMapiMessage message;
  message.Subject = Subject;
  message.NoteText = Body;

  TEmailList to, cc, bcc;
  to.AddAddresses(To);
  cc.AddAddresses(Cc);
  bcc.AddAddresses(Bcc);
  // Runs on through all three lists so that no entry is overwritten: two To and one Cc take 0, 1
  // and 2, and Bcc starts at 3.
  std::int32_t index = 0;
  for (const auto& address : to.Addresses()) SetMapiRecipient(message.Recips, address, index++, MAPI_TO);
  for (const auto& address : cc.Addresses()) SetMapiRecipient(message.Recips, address, index++, MAPI_CC);
  for (const auto& address : bcc.Addresses()) SetMapiRecipient(message.Recips, address, index++, MAPI_BCC);

  const std::vector<std::string> paths = AttachmentPaths(Attachments);
  // Existence is not tested here. A missing file comes back as result 11 and stops the whole mail,
  // whereas the Outlook path leaves the file out and goes on.
  for (const auto& path : paths) {
    TMapiFileDesc file;
    file.PathName = path;
    message.Files.push_back(file);
  }

  // The mail program stands where the MAPI library was loaded. The user is
  // told in the current language; the log and the last error keep the
  // library's text.
  if (FindMailProgram().empty()) {
    LogError("Could not load MAPIDLL: no mail program (" + ProgramName() + ")");
    MapiLastErrorText = "Could not load MAPIDLL";
    MapiLastError = -1;
    ShowMailMessage(NoMailProgramMessage(nullptr, paths));
    return false;
  }

  // Preset in case no result follows. It stays in place after a success, so MapiLastError, which
  // is then 0, is what tells how the call went.
  MapiLastErrorText = "GetProcAddress MAPISendMail failed";
  MapiLastError = -1;
  TMailReply reply;
  const std::uint32_t result =
      MapiSendMail(message, MAPI_LOGON_UI | (ShowDialog ? MAPI_DIALOG : 0), &reply.Text, &reply);
  MapiLastError = static_cast<std::int32_t>(result);
  if (result == SUCCESS_SUCCESS) return true;

  const std::string& detail = reply.Text;
  if (!detail.empty()) LogError("MAPISendMail: " + detail);
  // Decided by reply.Result, since the MAPI number 2 does not say whether a mail program was
  // involved.
  if (reply.Result == TMailResult::NoMailProgram || reply.Result == TMailResult::MailProgramFailed) {
    // No mail program took the mail: said in the current language with
    // what was tried, not with the mail program's own output.
    MapiLastErrorText = MapiResultText(result);
    ShowMailMessage(NoMailProgramMessage(&reply, paths));
    return false;
  }
  const std::string text = MapiResultText(result);
  if (text.empty()) {
    UiBridge().MessageDlg("MAPISendMail failed with an unknown error code.", TMsgDlgType::Custom, mbOK);
    return false;
  }
  // The reply's own account is added under the standard text when there is one, and MapiMailError
  // stores both as the last error.
  MapiMailError(detail.empty() ? text : text + "\r\n" + detail);
  return false;
}

// ---------------------------------------------------------------------------
// Outlook path

bool SendOutlookMail(QWidget* /*Owner*/, const std::string& To, const std::string& Cc, const std::string& Bcc,
                     const std::string& Subject, const std::string& Body, const std::string& Attachments,
                     bool Preview) {
  const std::vector<std::string> lines = AttachmentPaths(Attachments);
  LogMsg("Get Outlook");
  if (FindMailProgram().empty()) {
    LogError("Outlook not found on this pc");
    ShowMailMessage(NoMailProgramMessage(nullptr, lines));
    return false;
  }

  LogMsg("Get MailInspector");
  TDesktopMail mail;
  TEmailList to, cc, bcc;
  to.AddAddresses(To);
  cc.AddAddresses(Cc);
  bcc.AddAddresses(Bcc);
  mail.To = to.Addresses();
  mail.Cc = cc.Addresses();
  mail.Bcc = bcc.Addresses();

  // The composer is handed plain text: an HTML body goes as its text.
  if (LowerAscii(Body).find("<html>") != std::string::npos)
    mail.Body = QTextDocumentFragment::fromHtml(QString::fromStdString(Body)).toPlainText().toStdString();
  else
    mail.Body = Body;
  mail.Subject = Subject;

  LogMsg("Attachment");
  // A directory or missing file is logged and left out, and the mail goes on with the rest. The
  // list itself is not filtered, so a later failure message still names every path asked for.
  for (const auto& path : lines) {
    if (QFileInfo(QString::fromStdString(path)).isFile()) {
      LogMsg("Adding " + path);
      mail.Attachments.push_back(path);
    } else {
      LogError("Not found " + path);
    }
  }
  // The composer is shown either way; the user sends the mail from it.
  LogMsg(Preview ? "Preview" : "No Preview");

  const TMailReply reply = SendDesktopMail(mail);
  LogMsg("Finally");
  if (reply.Result == TMailResult::Handed) return true;
  LogError(reply.Text);
  if (reply.Result == TMailResult::NoMailProgram || reply.Result == TMailResult::MailProgramFailed) {
    LogError("Outlook not found on this pc");
    ShowMailMessage(NoMailProgramMessage(&reply, lines));
  } else {
    // The remaining results concern the mail's content, so the reply's text goes straight to the
    // user.
    ShowMailMessage(reply.Text);
  }
  return false;
}

// ---------------------------------------------------------------------------
// The entry point

bool SendEmail(const std::string& To, const std::string& Cc, const std::string& Bcc, const std::string& HtmlBody,
               const std::string& Subject, const std::string& Body, const std::string& Attachments,
               bool ShowDialog) {
  // Must be a named object, as a temporary would restore the folder at once. It lives until the
  // chosen path has returned or thrown, so both paths are covered.
  const TCurrentFolderKeeper keeper;
  // ShowDialog arrives as Preview, which there only chooses a log line.
  if (Use_OutlookDirect) return SendOutlookMail(nullptr, To, Cc, Bcc, Subject, Body, Attachments, ShowDialog);
  return SendMapiMail(To, Cc, Bcc, HtmlBody, Subject, Body, Attachments, ShowDialog);
}
