#pragma once
// The login credentials that the program carries as settings rather than in
// its code: the special login password (with an empty user code it enables
// the login button), the developer user code (developer options, no forced
// password change at a relogin), the language-change password (sent with the
// user "NewLang") and the card-login password (sent with the user number read
// from a badge).
//
// They live in the key=value file "CONFIG\Login.cfg" of the working folder.
// The default file shipped with the program holds the installation's values;
// without the file (or a key) the setting is empty, and an empty setting
// turns its feature off: no special login, no developer user, no language
// change at the server, no card login. None of these values is ever logged.
//
// Qt-free. User-interface thread only.

#include <string>
#include <string_view>

// The settings file, relative to the working folder.
inline constexpr const char* kLoginSettingsFile = "CONFIG\\Login.cfg";

struct TLoginSettings {
  std::string SpecialLoginPassword;    // key "SpecialLoginPassword"
  std::string DeveloperUserCode;       // key "DeveloperUserCode"
  std::string LanguageChangePassword;  // key "LanguageChangePassword"
  std::string CardLoginPassword;       // key "CardLoginPassword"
  // The service user: the user code that gets the service tools (the ramp
  // scale's test run, changing the grower of fields, the archive's parent
  // views); empty: nobody.
  std::string ServiceUserCode;         // key "ServiceUserCode"
};

// The settings of the run; read by LoadLoginSettings (at start).
extern TLoginSettings LoginSettings;

// Reads "CONFIG\Login.cfg" into LoginSettings; keys that are missing leave
// their setting empty. False when the file is missing.
bool LoadLoginSettings();

// True when Code is exactly the developer user code; never
// for an empty code or when no developer user code is set.
bool IsDeveloperUserCode(std::string_view Code);

// True when Password is the special login password; never when that setting
// is empty.
bool IsSpecialLoginPassword(std::string_view Password);
