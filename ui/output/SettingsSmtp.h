#pragma once
// The SMTP server and sender address of the system settings, read afresh
// from the server, for the mails the program sends itself (invoices,
// settlement statements, timesheets).

#include <string>

struct TSmtpServer;

// Fills Smtp (host, port — 25 when none is set —, user, password) and From
// from the stored system settings; false when they cannot be read or name
// no server.
bool SettingsSmtpServer(TSmtpServer& Smtp, std::string& From);
