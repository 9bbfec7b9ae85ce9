/*
 * Fills one global settings record from a key=value file and answers two comparisons against it,
 * so both answers are false until a load has found the file and its key.
 */
#include "shell/login/LoginSettings.h"

#include <filesystem>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/WorkFolder.h"

TLoginSettings LoginSettings;

bool LoadLoginSettings() {
  // Resetting before the existence test means that a reload after the file was deleted leaves no
  // values of the earlier load behind.
  LoginSettings = TLoginSettings{};
  std::error_code ec;
  if (!std::filesystem::exists(LocalPath(kLoginSettingsFile), ec)) return false;
  const TIniFile ini(kLoginSettingsFile);
  LoginSettings.SpecialLoginPassword = ini.GetStr("SpecialLoginPassword", "");
  LoginSettings.DeveloperUserCode = ini.GetStr("DeveloperUserCode", "");
  LoginSettings.LanguageChangePassword = ini.GetStr("LanguageChangePassword", "");
  LoginSettings.CardLoginPassword = ini.GetStr("CardLoginPassword", "");
  LoginSettings.ServiceUserCode = ini.GetStr("ServiceUserCode", "");
  return true;
}

bool IsDeveloperUserCode(std::string_view Code) {
  return !Code.empty() && !LoginSettings.DeveloperUserCode.empty() &&
         Code == LoginSettings.DeveloperUserCode;
}

bool IsSpecialLoginPassword(std::string_view Password) {
  return !Password.empty() && !LoginSettings.SpecialLoginPassword.empty() &&
         Password == LoginSettings.SpecialLoginPassword;
}
