/*
 * Fetches the system settings record in one query over the shared dBLink and copies its mail
 * fields out, keeping nothing between calls.
 */
#include "ui/output/SettingsSmtp.h"

#include <cstring>
#include <memory>

#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "platform/net/SmtpMail.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"

bool SettingsSmtpServer(TSmtpServer& Smtp, std::string& From) {
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink || !dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                                         static_cast<std::int32_t>(sizeof *config)))
    return false;
  // Reached only after a successful query, so a failed one leaves Smtp and From untouched. A blank
  // host also returns false, but with both filled.
  Smtp.Host = TrimText(config->SMTPAddr.get());
  Smtp.Port = config->SMTPPort > 0 ? config->SMTPPort : 25;
  Smtp.User = TrimText(config->SMTPLogin.get());
  // Not trimmed like the other texts, since blanks may belong to a password.
  Smtp.Password = config->SMTPPasswd.get();
  From = TrimText(config->EMail.get());
  return !Smtp.Host.empty();
}
