#pragma once
// One e-mail with attachments sent over SMTP (plain, STARTTLS when the
// server offers it, or SMTPS for port 465), through the transfer library.
// Used where the system mails documents without a dialog (several invoices
// at once, settlement statements).
//
// The password goes to the transfer library only; it is never logged,
// traced or put into an error text.

#include <cstdint>
#include <string>
#include <vector>

struct TSmtpServer {
  std::string Host;          // "smtp.example.no"; empty: not configured
  std::int32_t Port = 25;    // 0 or below: 25
  std::string User;          // empty: no authentication
  std::string Password;
  std::int32_t TimeoutMs = 30000;
};

struct TSmtpAttachment {
  std::string Path;       // the local file
  std::string FileName;   // the name the receiver sees; empty: Path's file name
  std::string MimeType = "application/pdf";
};

struct TSmtpMessage {
  std::string From;       // address
  std::string FromName;   // display name, may be empty
  std::vector<std::string> To;
  std::vector<std::string> Cc;
  std::string Subject;    // UTF-8
  std::string Body;       // UTF-8 plain text
  std::vector<TSmtpAttachment> Attachments;
};

// Sends Message; false with the reason in Error (no secret in it).
bool SendSmtpMail(const TSmtpServer& Server, const TSmtpMessage& Message, std::string& Error);

// A plausible mail address: one "@", something before it, a dot after it,
// no blanks or control characters.
bool IsPlausibleMailAddress(const std::string& Address);
