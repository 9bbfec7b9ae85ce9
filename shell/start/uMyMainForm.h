#pragma once
// The base of the client's one main window: everything between the start of
// the program and the first visible main window, and everything that keeps a
// logged-in user's connection alive.
//
// It creates the server link on its own client socket, reads the language,
// builds the window caption and runs the login loop from a 100 ms timer;
// once logged in it pings the server, logs an idle user out through the
// relogin dialog, reacts to the link's connection events, takes files
// dropped on the window, reads badges at a card reader and dispatches
// scanned barcodes to the table objects.
//
// What is particular to this system (which tables exist, which menus a user
// sees, which devices a workstation has) is done by the main window TMainForm
// (Main.h) in overrides of the hook chain below, which the start-up, the
// login loop and the relogin call in a fixed order.
//
// C++ calls no override from a constructor, so the start-up steps run in
// StartUp, which the most derived main window calls at the end of its
// constructor.
//
// Every failure of the login, the relogin and the link ends the program
// (UiBridge().EndProgram). When a test's end-program handler returns instead
// of ending the process, ProgramEnded is set and every loop of this unit
// returns at once.
//
// User-interface thread only.

#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/net/MySockets.h"
#include "records/shell/UserRecord.h"
#include "ui/forms/UMyLanForm.h"

class TLink;
class TLoginForm;
class TReLogin;
class TChangePassword;
class TWelcomeDlg;
class TComPort;

// ---------------------------------------------------------------------------
// Program arguments

// The program's arguments without the program name (from the application at
// start; tests set their own).
const std::vector<std::string>& ProgramArguments();
void SetProgramArguments(std::vector<std::string> Arguments);

// The arguments from the first up to the first blank one.
std::vector<std::string> LeadingArguments(const std::vector<std::string>& Arguments);

// The environment variable through which a restarting program hands the
// unattended login's password to its new process (never the command line).
// The start-up reads it and removes it from the environment at once.
inline constexpr const char* kRestartPasswordVariable = "BRIMVALDEN_LOGIN_PASSWORD";

// User and password from the arguments: an argument of at least 5
// characters beginning "U-" gives the user, one beginning "P-" the password
// (the rest after the two characters); only the arguments before the first
// blank one count.
void LoginArgumentsOf(const std::vector<std::string>& Arguments, std::string& User,
                      std::string& Password);

// The arguments for a restart of the program: the same, without any "P-"
// argument (the password goes through the environment).
std::vector<std::string> RestartArguments(const std::vector<std::string>& Arguments);

// The exit code of a program that has just created the first administrator
// (the start script then starts the program again for the first login).
inline constexpr int kExitFirstAdminCreated = 3;

// ---------------------------------------------------------------------------
// The language at start

// The language of "CONFIG\LANG.CFG" (its first line as a number; the
// identity record's start language when missing); 0 or above 3 gives 2.
std::uint16_t ReadStartLanguage();

// ---------------------------------------------------------------------------
// Barcodes

// How a scanned code is taken apart by the dispatch: the table number, the
// record number (fp), the code passed on and the extra text.
struct TBarcodeParts {
  bool Valid = false;
  bool Long = false;  // a code of 15 characters or more
  std::int32_t TableNo = 0;
  std::int32_t Fp = 0;
  std::string Code;
  std::string Extra;
};
// A code of the system's own (after trimming): '2' or '9', two digits of
// table number, two of system id, seven of record number, and for codes of
// 15 characters or more an extra part. Codes shorter than 10 characters
// are not valid.
TBarcodeParts SplitOwnBarcode(const std::string& Code);

// The user number of a card line ("...WORKER-00123?..." gives 123); false
// when the line holds no "WORKER" (any case) or no number.
bool CardLineUserNumber(const std::string& Line, std::int32_t& Number);

// ---------------------------------------------------------------------------
// TMyMainForm

class TMyMainForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TMyMainForm(QWidget* Owner = nullptr);
  ~TMyMainForm() override;

  // ---- components ----------------------------------------------------------

  QTimer* LoginTimer;       // 100 ms, disabled at creation
  QTimer* TimerPingServer;  // 25,000 ms, disabled at creation
  QTimer* TimerAutoLogout;  // 5,000 ms, disabled at creation
  TClientSocket ClientSocket;  // port 5001, not connected

  // ---- own fields ----------------------------------------------------------

  bool UnattendedLogin = false;
  bool LoggedIn = false;
  TComPort* CardPort = nullptr;
  TLoginForm* LoginDialog = nullptr;
  TReLogin* ReloginDialog = nullptr;
  std::string BaseCaption;
  // Set when the program has been ended (see above).
  bool ProgramEnded = false;
  // The compression level of the login.
  std::int32_t CompressionLevel = 1;
  // The user record of the last successful login or relogin.
  TUserRecord LoginUserRecord{};
  // The user whose password must be changed, while the password dialog is
  // prepared and shown (at a relogin the current user is still the previous
  // one then).
  const TUserRecord* PasswordChangeUser = nullptr;
  // The user typed at the login (for the unattended restart and the
  // first-administrator check).
  std::string LoginUser;

  // ---- start-up --------------------------------------------------------------

  // The construction steps: identity defaults, working folders, the link,
  // the window's place, InitProgramOptions, the language, the caption,
  // DoSomethingAfterInit, and the login timer.
  void StartUp();

  // ---- the hook chain ----------------------------------------------------------

  virtual void CreateLink();
  virtual void InitProgramOptions() {}
  virtual void DoSomethingAfterInit() {}
  virtual void CreateDatabases() {}
  virtual void InitAfterDatabasesOK(TUserRecord& User) { (void)User; }
  virtual void InitAfterLogin(TUserRecord& User);
  virtual void PrepareChangePassword(TChangePassword* Dialog) { (void)Dialog; }
  virtual void SessionStarted(TUserRecord& User) { (void)User; }
  // Stores the password in the user's own record (read with lock, written
  // releasing it); a failed read or write is silent.
  virtual void SaveNewPassword(const std::string& Password, TUserRecord& User);
  virtual std::uint16_t DefaultPort() { return 5001; }
  virtual void Login();
  virtual void ApplyMenuRights() {}
  // The idle logout has closed the user's session: the window withdraws
  // what the rights of that login offered until the next login.
  virtual void SessionClosed() {}
  virtual void SetLanguageCaptions(std::uint16_t Lan) { (void)Lan; }
  // After a change of language, once the server has been told of it: the
  // texts the window shows that come from the server or carry the time of
  // the login are written again in the new language.
  virtual void LanguageChanged(std::uint16_t Lan) { (void)Lan; }
  virtual void AfterPing() {}
  virtual void LinkLost(bool& ShowMessage) { ShowMessage = true; }
  virtual void LinkDisconnected() {}
  virtual void LinkConnected() {}
  virtual void FilesDropped(const std::string& Files) { (void)Files; }
  virtual void MapBarcodeTable(std::int32_t& TableNo) { (void)TableNo; }
  virtual void BarcodeReceived(const std::string& Code);
  virtual TWelcomeDlg* CreateWelcomeDialog();
  virtual void GetDefaultLogin(std::string& User, std::string& Password, bool& Unattended);

  // ---- operations ------------------------------------------------------------

  // Change of user (the change-user button, a badge, the idle logout).
  void Relogin(const std::string& User, const std::string& Password, bool ByCard,
               bool EndOnCancel);
  // Sets the language, tells the server (login "NewLang") and writes
  // "LANG.CFG".
  void ChangeLanguage(std::uint16_t Lan);
  // Fills the current user from the login's user record and sets the caption.
  void CopyLoginReply(const TUserRecord& User);
  // The server's logon message: edit (query 208, then 207) and the text of
  // query 205.
  void EditLogonMessage();
  bool GetServerText205(std::string& Text);
  // The card reader on serial port COMn; the line of a badge.
  void OpenCardReaderPort(std::int32_t PortNr);
  void CloseCardReaderPort();
  void CardReaderLine(const std::string& Line);
  // The forced password change (at the first login and at a relogin); false
  // when the user cancelled (the program has then been ended).
  bool ForcePasswordChange(const std::string& Code, TUserRecord& User);
  // The creation of the first administrator on a server without users; the
  // program ends in every case.
  void CreateFirstAdministrator();
  // Ends the program through the user interface's bridge.
  void EndProgram(int ExitCode);

  // One tick of each timer (the timers call these; tests may call them).
  void LoginTimerTick();
  void PingTick();
  void AutoLogoutTick();

  // The link's connection-lost event.
  void LinkLostHandler(bool& ShowMessage);

  // The password of an unattended login, kept in memory for the program's
  // restart after a lost link; empty for an interactive login.
  const std::string& UnattendedPassword() const { return unattendedPassword_; }

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The steps of the login loop.
  bool OpenConnection(const std::string& Address, std::uint16_t Port, const std::string& User);
  void WriteServerAddress(const std::string& Address);

  std::unique_ptr<TLink> link_;
  bool closingSent_ = false;
  std::string unattendedPassword_;
  std::string restartPassword_;  // from the environment of a restarted program
};
