#pragma once
// The login of the buyers' web service (WebService.h): a user name and a
// password, loaded once per run and kept for the run.
//
// Where they are kept:
// - a sub-packer login: in the current user's own record of the user table
//   (ZadoUser and ZadoPassword, 20 characters each), read and written
//   through the link (the program's "USER" table object);
// - any other login: in the server's settings file "GHLevering.CFG" (keys
//   "User" and "Password"), which the server hands only to the staff
//   logins entitled to it. The password is written base64-encoded behind
//   the marker "{B64}" so that it is not legible at a glance in the file;
//   the protection is the server's rule on who reads the file. A value
//   without the marker (written by hand) is read as it stands.
//
// The wire joins user and password with "@" (WebServiceLogin), so a user
// name holding "@" is refused when saved. The password is never logged.
// User-interface thread only.

#include <string>

#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyEdit;
class TMyGroup;

inline constexpr const char* WebServiceCredentialsFile = "GHLevering.CFG";

// The login of this run; empty at start.
extern std::string WebServiceUser;
extern std::string WebServicePassword;

// Clears both texts, then fills them from where this login keeps them.
// False (both empty) when they could not be read: no link, the user record
// unreadable, the file missing or refused.
bool LoadWebServiceCredentials();
// Stores both texts where this login keeps them (the user record read with
// its lock, changed and written back; or a new "GHLevering.CFG"). False,
// with nothing stored, for a user name holding "@" or a text holding a line
// break, or when the server refused.
bool SaveWebServiceCredentials();
// Opens TDlgEDIBamePassword over Owner with the two texts; on OK takes the
// edited texts and saves them (a failed save is reported). True when saved;
// Cancel changes nothing.
bool EditWebServiceCredentials(QWidget* Owner);

// The web service's BrukerOgPassord: user "@" password.
std::string WebServiceLogin();

// Why User and Password cannot be saved (empty: they can): a user name
// holding "@", or a line break in either. Triple-language.
std::string WebServiceCredentialsProblem(const std::string& User, const std::string& Password);

// The password as written to "GHLevering.CFG", and back. A stored value
// without the marker is taken as it stands.
std::string ProtectWebServicePassword(const std::string& Password);
std::string UnprotectWebServicePassword(const std::string& Stored);

// The dialog of the web-service login: group "ZADO" with the user name and
// the masked password, OK and Cancel. OK refuses a user name holding "@"
// and keeps the dialog and what was typed.
class TDlgEDIBamePassword : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TDlgEDIBamePassword(QWidget* Owner = nullptr);

  TMyGroup* GroupZado;
  TMyEdit* EUser;
  TMyEdit* EPasswd;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnCancel;

  // OK: checks the texts and closes with OK when they can be saved.
  bool CheckAndAccept();
};
