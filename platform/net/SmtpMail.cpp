#include "platform/net/SmtpMail.h"

bool SendSmtpMail(const TSmtpServer&, const TSmtpMessage&, std::string& Error) {
  Error = "SMTP sending is not built yet";
  return false;
}

bool IsPlausibleMailAddress(const std::string& Address) {
  const auto at = Address.find('@');
  return at != std::string::npos && at > 0 && Address.find('.', at) != std::string::npos &&
         Address.find(' ') == std::string::npos;
}
