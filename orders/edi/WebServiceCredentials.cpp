// The login of the buyers' web service: where it is kept, its dialog.

#include "orders/edi/WebServiceCredentials.h"

#include <QByteArray>

#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "records/shell/UserRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"

// Keeps the web service's user name and password in two globals that loading, saving, editing and
// the joined login text all share. Loading fills them, the dialog's texts replace them on OK, and
// saving writes out whatever they hold at that moment. LoginProfile.SubPacker picks the user
// record or the server's settings file, and loading and saving must branch on it alike, or a saved
// login would not be found again. One check of the texts serves both the dialog and the save.
std::string WebServiceUser;
std::string WebServicePassword;

namespace {

// Written in front of the encoded password and looked for when reading. With another marker,
// passwords already in the file would be taken literally, marker included.
constexpr const char* kProtectedMarker = "{B64}";
constexpr int kUserFieldChars = 20;

// The program's user table object; null when the tables are not bound.
TdbView* UserTable() {
  TdbView* users = TableList.Find("USER");
  return users != nullptr && users->TableNo > 0 ? users : nullptr;
}

bool HasLineBreak(const std::string& Text) {
  return Text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

// "abc" becomes "{B64}YWJj". An empty password stays empty, without the marker. A password that
// itself begins with "{B64}" is encoded like any other, so it comes back unchanged.
std::string ProtectWebServicePassword(const std::string& Password) {
  if (Password.empty()) return {};
  const QByteArray raw(Password.data(), static_cast<qsizetype>(Password.size()));
  return kProtectedMarker + raw.toBase64().toStdString();
}

std::string UnprotectWebServicePassword(const std::string& Stored) {
  const std::string marker = kProtectedMarker;
  // Only a marker at the very start counts; one further into the text is part of the password.
  if (Stored.rfind(marker, 0) != 0) return Stored;
  const std::string coded = Stored.substr(marker.size());
  // With the abort option a character outside base64 makes the decoding fail instead of being
  // skipped, so "{B64}a*b" is returned whole and not as a shortened password.
  const auto decoded = QByteArray::fromBase64Encoding(
      QByteArray(coded.data(), static_cast<qsizetype>(coded.size())),
      QByteArray::AbortOnBase64DecodingErrors);
  // A value that only looks protected is taken as it stands.
  if (!decoded) return Stored;
  return decoded.decoded.toStdString();
}

// The "@" rule applies to the user name alone: "a@b" is refused, while the password "x@y" passes.
// Empty texts pass too. When both rules are broken, the "@" is the one reported.
std::string WebServiceCredentialsProblem(const std::string& User, const std::string& Password) {
  if (User.find('@') != std::string::npos)
    return "¦Brukernavnet kan ikke inneholde \"@\"¦The user name cannot contain \"@\"¦Brukarnamnet "
           "kan ikkje innehalde \"@\"¦¦";
  if (HasLineBreak(User) || HasLineBreak(Password))
    return "¦Brukernavn og passord kan ikke inneholde linjeskift¦The user name and password cannot "
           "contain line breaks¦Brukarnamn og passord kan ikkje innehalde linjeskift¦¦";
  return {};
}

// "ab" and "c@d" give "ab@c@d"; the first "@" ends the user name only because the name holds none
// itself.
std::string WebServiceLogin() { return WebServiceUser + "@" + WebServicePassword; }

bool LoadWebServiceCredentials() {
  // Cleared before the first test, so that each early return leaves no login from a previous load.
  WebServiceUser.clear();
  WebServicePassword.clear();
  if (dBLink == nullptr) return false;
  if (LoginProfile.SubPacker) {
    TdbView* users = UserTable();
    if (users == nullptr || CurrentUser.RecNo <= 0) return false;
    auto u = std::make_unique<TUserRecord>();
    if (!users->GetRecord(CurrentUser.RecNo, u.get())) return false;
    WebServiceUser = u->ZadoUser.get();
    WebServicePassword = u->ZadoPassword.get();
    return true;
  }
  std::string text;
  if (!dBLink->ReadServerConfig(WebServiceCredentialsFile, text) || text.empty()) return false;
  const TIniFile ini = TIniFile::CreateFromText(text);
  std::string user, password;
  ini.ReadValue("User", user);
  ini.ReadValue("Password", password);
  // Blanks around the user name are dropped, but the password keeps its own, since they may belong
  // to it.
  WebServiceUser = TrimText(user);
  WebServicePassword = UnprotectWebServicePassword(password);
  return true;
}

bool SaveWebServiceCredentials() {
  // Checked again although the dialog has done so, because the globals can be set without it. It
  // comes before the record is locked, so a refusal leaves nothing to undo.
  if (!WebServiceCredentialsProblem(WebServiceUser, WebServicePassword).empty()) return false;
  if (dBLink == nullptr) return false;
  if (LoginProfile.SubPacker) {
    TdbView* users = UserTable();
    if (users == nullptr || CurrentUser.RecNo <= 0) return false;
    auto u = std::make_unique<TUserRecord>();
    if (!users->ReadAndCheckLock(CurrentUser.RecNo, u.get())) return false;
    u->ZadoUser.set(Utf8Left(WebServiceUser, kUserFieldChars));
    u->ZadoPassword.set(Utf8Left(WebServicePassword, kUserFieldChars));
    if (users->WriteRecord(u.get())) return true;
    // The record was read with its lock, so a failed write has to give the lock back here.
    users->UnlockRecord(u.get());
    return false;
  }
  // User "u" with password "p" gives the lines "User=u" and "Password={B64}cA==".
  const std::string text = "User=" + WebServiceUser + "\r\nPassword=" +
                           ProtectWebServicePassword(WebServicePassword) + "\r\n";
  return dBLink->WriteServerConfig(WebServiceCredentialsFile, text);
}

bool EditWebServiceCredentials(QWidget* Owner) {
  TDlgEDIBamePassword dlg(Owner);
  dlg.EUser->SetStr(WebServiceUser);
  dlg.EPasswd->SetStr(WebServicePassword);
  if (dlg.ShowModal() != mrOk) return false;
  // The globals change before the save is tried, so after a failed save the typed login still
  // applies for the rest of the run.
  WebServiceUser = TrimText(dlg.EUser->GetStr());
  WebServicePassword = dlg.EPasswd->GetStr();
  if (SaveWebServiceCredentials()) return true;
  LanMessageDlg(Owner,
                "¦ZADO-brukeren ble ikke lagret¦The ZADO user was not saved¦ZADO-brukaren vart "
                "ikkje lagra¦¦",
                TMsgDlgType::Error, mbOK);
  return false;
}

// ---------------------------------------------------------------------------
// TDlgEDIBamePassword

TDlgEDIBamePassword::TDlgEDIBamePassword(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("DlgEDIBamePassword");
  SetLanCaptions("ZADO", "ZADO", "ZADO");
  TFormBuilder f(this);
  GroupZado = f.Group("ZADO");
  GroupZado->setObjectName("GroupZado");
  EUser = new TMyEdit(this);
  EUser->setObjectName("EUser");
  EUser->setMinimumWidth(f.CharWidth(24));
  f.Row("¦Bruker navn¦User name¦Brukar namn¦¦", EUser);
  EPasswd = new TMyEdit(this);
  EPasswd->setObjectName("EPasswd");
  EPasswd->setMinimumWidth(f.CharWidth(24));
  EPasswd->setEchoMode(QLineEdit::Password);
  f.Row("¦Passord¦Password¦Passord¦¦", EPasswd);
  // The user record holds 20 characters of each.
  if (LoginProfile.SubPacker) {
    EUser->setMaxLength(kUserFieldChars);
    EPasswd->setMaxLength(kUserFieldChars);
  }
  f.EndGroup();
  const auto buttons =
      f.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [this] { reject(); }, 0, 0, "BtnCancel"},
                 {"OK", [this] { CheckAndAccept(); }, 0, 0, "BtnOK"}});
  // The indexes follow the order of the list above, Cancel first; reordering the list means
  // changing them too.
  BtnCancel = buttons[0];
  BtnOK = buttons[1];
  f.Finish();
}

// Tests the same trimmed user name that is stored after OK. On a problem no modal result is set,
// so the dialog stays open with the focus in the user name, even when the password caused it.
bool TDlgEDIBamePassword::CheckAndAccept() {
  const std::string problem =
      WebServiceCredentialsProblem(TrimText(EUser->GetStr()), EPasswd->GetStr());
  if (!problem.empty()) {
    LanMessageDlg(this, problem, TMsgDlgType::Warning, mbOK);
    EUser->setFocus();
    return false;
  }
  SetModalResult(mrOk);
  return true;
}

#include "moc_WebServiceCredentials.cpp"
