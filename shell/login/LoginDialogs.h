#pragma once
// The small dialogs of the login: the login dialog with its server choice,
// the relogin (change of user) dialog, the window of the unattended login's
// connection retries, the forced password change, the welcome dialog shown
// after a login, the about box and the creation of the first administrator.
//
// Each dialog only holds its controls and the rules that enable its buttons;
// the login loop of the main form (uMyMainForm.h) shows them and acts on
// their results.

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;

// The compression levels of the login dialog, in list order (triple-language).
std::vector<std::string> CompressionLevelTexts();

// An address of at least 7 characters made only of digits and '.' is an IP
// address; anything else is a host name.
bool IsIpAddressText(const std::string& Address);

// ---------------------------------------------------------------------------
// TLoginForm

class TLoginForm : public TMyLanForm {
  Q_OBJECT
 public:
  // Reads the address (first line of "ServerIP.cfg", default "127.0.0.1")
  // and the compression level ("Connection.cfg", default 1; a value outside
  // 1-3 selects 1).
  explicit TLoginForm(QWidget* Owner = nullptr);

  TMyLabel* LUser;
  TMyEdit* EUser;
  TMyLabel* LPassword;
  TMyEdit* EPassword;          // masked with '*'
  TMyLabel* LServer;
  TMyEdit* EServerIP;          // not editable by typing
  TMyBitBtn* BtnSelectIP;      // "..." : the server choice
  TMyLabel* LConnection;
  QComboBox* ComboConnection;  // the compression levels
  TMyBitBtn* LoginBtn;         // "Logg Inn"/"Login", modal result OK, disabled at first
  TMyBitBtn* CancelBtn;        // "Avbryt"/"Cancel", modal result Cancel
  TMyBitBtn* BtnAbout;         // "Om ..."/"About ..."
  QTimer* SelectServerTimer;   // 200 ms, once

  std::uint16_t Port = 5001;
  bool CardLogin = false;
  // Set before showing: the server choice opens by itself once shown.
  bool OpenServerChoice = false;

  std::string User() const;
  std::string Password() const;
  std::string Address() const;
  std::int32_t CompressionLevel() const;
  void SetUser(const std::string& Text);
  void SetPassword(const std::string& Text);
  void SetAddress(const std::string& Text);
  void SetPort(std::uint16_t Value);

  // The rule of the login button: user not empty and password of more
  // than 2 characters, or an empty user and the special login password.
  void UpdateLoginButton();
  // Opens TSelectServer (see there); on OK takes the address and, when the
  // port changed, the port (caption "Port " + port, "ServerPort.CFG"
  // written).
  void SelectServer();

  void FormShow() override;

  // Tests: called with the server-choice dialog before it is shown modally.
  static std::function<void(class TSelectServer*)> OnSelectServerShown;
};

// ---------------------------------------------------------------------------
// TSelectServer

class TSelectServer : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TSelectServer(QWidget* Owner = nullptr);

  TMyLabel* LIP;         // "IP adresse"/"IP address"
  QComboBox* CSelectIP;  // editable; hint "IP address or server name"
  TMyLabel* LPort;       // "Port"
  TMyEdit* EPort;
  TMyLabel* LDefault;    // "standard er 5001"/"default 5001"
};

// ---------------------------------------------------------------------------
// TReLogin

class TReLogin : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TReLogin(QWidget* Owner = nullptr);

  TMyLabel* LUser;
  TMyEdit* EUser;
  TMyLabel* LPassword;
  TMyEdit* EPassword;  // masked
  TMyBitBtn* BtnOK;      // "Logg Inn"/"Login", modal result OK, default
  TMyBitBtn* BtnCancel;  // "Avbryt"/"Cancel", modal result Cancel
  TMyBitBtn* BtnAbout;   // "Om ..."/"About ..."

  bool CardLogin = false;

  std::string User() const;
  std::string Password() const;

  // The rule of the login button: the developer user code, or a user of at
  // least 3 characters and a password of more than 2.
  void UpdateLoginButton();
  // The login button is disabled when the dialog is shown.
  void FormShow() override;
};

// ---------------------------------------------------------------------------
// TReloginShowInfo: the unattended login's retry window

class TReloginShowInfo : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TReloginShowInfo(QWidget* Owner = nullptr);

  TMyLabel* LTitle;  // "Ingen svar fra server !!" ...
  QLabel* LServer;
  QLabel* LPort;
  QLabel* LInfo;
  QLabel* LUser;
  TMyBitBtn* BtnCancel;  // sets CancelPressed

  bool CancelPressed = false;
};

// ---------------------------------------------------------------------------
// TChangePassword

class TChangePassword : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TChangePassword(QWidget* Owner = nullptr);

  TMyLabel* LInfo;
  TMyLabel* LKode;
  TMyEdit* EKode;
  TMyLabel* LPassord1;
  TMyEdit* EPassord1;  // masked
  TMyLabel* LPassord2;
  TMyEdit* EPassord2;  // masked
  QLabel* LMsg;

  // The checks on every change of a password field (message and OK).
  void CheckPasswords();
};

// ---------------------------------------------------------------------------
// TWelcomeDlg

class TWelcomeDlg : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // DocumentFp above 0 shows the privacy button, which opens that archive
  // document.
  TWelcomeDlg(QWidget* Owner, std::int32_t DocumentFp);

  QFrame* Panel;
  QLabel* LTitle;
  QLabel* LSysMsg;
  TMyBitBtn* BtnClose;    // "Lukk"/"Close"
  TMyBitBtn* BtnShowDoc;  // "Personvern"/"GDPR"

  std::int32_t DocumentFp() const { return documentFp_; }
  // Opens the privacy document (set by the main form; the archive opens it).
  std::function<void(TWelcomeDlg*, std::int32_t DocumentFp)> OnShowDocument;

  void FormShow() override;

 private:
  std::int32_t documentFp_;
};

// ---------------------------------------------------------------------------
// TAboutBox

class TAboutBox : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* Owner = nullptr);

  QLabel* LProgram;
  QLabel* LVersion;
  QLabel* LCompany;
  QLabel* LEMail;
  QLabel* LWeb;
  QLabel* LPhone;
  QPlainTextEdit* Comments;
  TMyBitBtn* BtnOK;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// ---------------------------------------------------------------------------
// TCreateAdmin: the first administrator of an empty user table

class TCreateAdmin : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TCreateAdmin(QWidget* Owner = nullptr);

  TMyLabel* LText1;
  TMyLabel* LText2;
  TMyLabel* LKode;
  TMyEdit* EKode;      // "Administrator"
  TMyLabel* LPassord1;
  TMyEdit* EPassord1;  // masked
  TMyLabel* LPassord2;
  TMyEdit* EPassord2;  // masked
  QLabel* LMsg;        // why OK is off, as the passwords are typed

  // OK only when the first password has at least 5 characters and both
  // are equal; LMsg says which rule is not met yet.
  void CheckPasswords();
};
