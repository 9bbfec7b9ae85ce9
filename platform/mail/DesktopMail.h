#pragma once
// Mail through the desktop's mail program.
//
// A mail (recipients, subject, body, attachments) is handed to the mail
// program of the desktop session through "xdg-email", which opens the
// user's mail composer with everything filled in; the user sends it from
// there. The program is started with an argument list, never through a
// shell. The program to run is a setting (SetMailProgram), so that a
// workstation can name another one and tests can put a script of their own
// in its place.
//
// Attachment files are only read by the mail program; they are never moved
// or deleted here, whether the hand-over works or not.
//
// User-interface thread only (waits with a local event loop).

#include <string>
#include <vector>

struct TDesktopMail {
  std::vector<std::string> To;
  std::vector<std::string> Cc;
  std::vector<std::string> Bcc;
  std::string Subject;
  std::string Body;
  // Files to attach (local paths; relative ones are taken from the current
  // folder).
  std::vector<std::string> Attachments;
};

enum class TMailResult {
  Handed,                // the mail program took the mail
  NoMailProgram,         // no mail program on this workstation (or none set up)
  BadRecipient,          // a recipient that cannot be passed on as an address
  AttachmentMissing,     // an attachment file does not exist
  AttachmentUnreadable,  // an attachment file cannot be read
  MailProgramFailed,     // the mail program ran and reported a failure
};

struct TMailReply {
  TMailResult Result = TMailResult::MailProgramFailed;
  // The mail program's exit code; -1 when it did not run to its end.
  int ExitCode = -1;
  // An English text for the user or the log: what failed and with what
  // (the program, the file or the recipient). Empty when handed over.
  std::string Text;
};

// The mail program setting: a path, or a program name looked up in PATH.
// Empty (the default) means "xdg-email".
void SetMailProgram(const std::string& Program);
const std::string& MailProgramSetting();
// The program that would run: its absolute path; empty when it is not found
// or not executable.
std::string FindMailProgram();

// How long to wait for the mail program to end, in milliseconds (default
// 30 s). A program still running then (a composer that stays in the
// foreground) is taken to have the mail; it is left running.
void SetMailProgramTimeoutMs(int Milliseconds);
int MailProgramTimeoutMs();

// The argument list for the mail program: "--utf8", then "--cc" and
// "--bcc" with each such address, "--subject" and "--body" when not empty,
// "--attach" with each attachment's absolute path, and last the To
// addresses. Recipients and attachments are taken as given (checks are in
// SendDesktopMail).
std::vector<std::string> DesktopMailArguments(const TDesktopMail& Mail);

// Checks the recipients (each must hold an '@' and no blank, control
// character, ',' ';' ':' '<' '>' or '"', and must not begin with '-') and
// the attachments (each must exist as a readable file), then runs the mail
// program with DesktopMailArguments and waits for it (see the time-out).
TMailReply SendDesktopMail(const TDesktopMail& Mail);
