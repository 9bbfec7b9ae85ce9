/*
 * Runs the main window from program start to close: it sets up settings, folders, link and
 * language, logs the user in, and then routes timers, card lines, barcodes and window events.
 * StartUp ends by starting a short timer whose tick calls Login, so the login runs from the event
 * loop once the link and language are ready. Login and Relogin both pass the server's user record
 * through CopyLoginReply, SessionStarted and InitAfterDatabasesOK. Dialogs and server calls can
 * end the program while a method is still running, so ProgramEnded is tested again after many of
 * them.
 */
#include "shell/start/uMyMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "shell/login/LoginDialogs.h"
#include "shell/login/LoginSettings.h"
#include "records/products/BarCodeNoRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "shell/start/Upgrade.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtTranslations.h"

#if __has_include("deliveries/serial/ComPort.h")
#include "deliveries/serial/ComPort.h"
// Without this header the card reader code still builds: OpenCardReaderPort then only reports that
// the port cannot be opened.
#define BRIM_HAS_COMPORT 1
#endif

namespace {

// The server's user table.
constexpr const char* kUserTable = "USER";

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// Counts characters, not bytes: in UTF-8 a letter such as å takes two bytes, so size() would give
// too high a count.
std::size_t Chars(const std::string& Text) { return Utf8Length(Text); }

// A whole number written with digits only (blanks around it allowed).
bool DigitsNumber(const std::string& Text, std::int32_t& Value) {
  // Value is 0 whenever the result is false. SplitOwnBarcode relies on this when it ignores the
  // result for a code with letters in it.
  Value = 0;
  const std::string t = TrimText(Text);
  // Nine digits at most keep std::stoi within 32 bits: 999999999 fits, while a ten-digit number
  // might overflow and throw.
  if (t.empty() || t.size() > 9) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  Value = std::stoi(t);
  return true;
}

// A static inside the function is built on first use, so the list is ready even if another static
// object asks for it during program start.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

// Overwrites a secret before the text is let go.
void Wipe(std::string& Secret) {
  // The fill has to come before clear(), which by itself only sets the length to zero and need not
  // touch the characters.
  std::fill(Secret.begin(), Secret.end(), '\0');
  Secret.clear();
}

bool LocalFileExists(const std::string& SystemPath) {
  // The overload with an error code does not throw. A path that cannot be examined counts as a
  // missing file.
  std::error_code ec;
  return std::filesystem::exists(LocalPath(SystemPath), ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// Program arguments

const std::vector<std::string>& ProgramArguments() { return Arguments(); }
// Login takes the U- and P- arguments from this list, so it must be filled before the login timer
// fires.
void SetProgramArguments(std::vector<std::string> Args) { Arguments() = std::move(Args); }

// Stops at the first blank argument and drops everything after it: {"U-abc", "", "P-xyz"} gives
// just "U-abc".
std::vector<std::string> LeadingArguments(const std::vector<std::string>& Args) {
  std::vector<std::string> out;
  for (const auto& a : Args) {
    if (StrIsBlank(a)) break;
    out.push_back(a);
  }
  return out;
}

void LoginArgumentsOf(const std::vector<std::string>& Args, std::string& User,
                      std::string& Password) {
  // Both results are empty unless a matching argument is found. If the same prefix comes twice,
  // the last one wins.
  User.clear();
  Password.clear();
  for (const auto& a : LeadingArguments(Args)) {
    // The two-character prefix counts too, so a value needs at least three characters: "U-ab" is
    // skipped, "U-abc" gives the user "abc".
    if (Chars(a) < 5) continue;
    if (a.rfind("U-", 0) == 0) User = a.substr(2);
    if (a.rfind("P-", 0) == 0) Password = a.substr(2);
  }
}

// Leaves the password out of the new command line. StartUp picks it up from the environment
// instead, and Login joins it with the U- argument that is kept here.
std::vector<std::string> RestartArguments(const std::vector<std::string>& Args) {
  std::vector<std::string> out;
  for (const auto& a : Args)
    if (a.rfind("P-", 0) != 0) out.push_back(a);
  return out;
}

// ---------------------------------------------------------------------------
// Language

std::uint16_t ReadStartLanguage() {
  TConfigFile file(SettingsFolder + "LANG.CFG", 'R');
  std::uint16_t lan = 1;
  file.ReadNextWord(lan, static_cast<std::uint16_t>(VersionInfo.StartLanguage));
  // Only languages 1 to 3 exist. Any other number in the file falls back to 2, so a stored 7
  // starts the program in language 2.
  if (lan == 0 || lan > 3) lan = 2;
  return lan;
}

// ---------------------------------------------------------------------------
// Barcodes

TBarcodeParts SplitOwnBarcode(const std::string& Raw) {
  // Valid stays false on each early return, so a caller must test it before using the other parts.
  TBarcodeParts p;
  std::string code = TrimText(Raw);
  const std::size_t n = code.size();  // codes are digits and letters: bytes are characters
  if (n < 10) return p;
  std::int32_t table = 0;
  if (n < 15) {
    // Codes of 13 or 14 characters lose their last one; those of 10 to 12 are taken whole.
    // "2170000012345" becomes "217000001234", which gives table 17, Code "0001234" and Fp 1234.
    if (n >= 13) code.pop_back();  // the check digit
    if (!DigitsNumber(code.substr(1, 2), table)) return p;
    p.Code = code.substr(5);
    std::int32_t fp = 0;
    // The result is ignored on purpose of the format: a Code with letters is still valid and
    // leaves Fp at 0.
    DigitsNumber(p.Code, fp);
    p.Fp = fp;
  } else {
    p.Long = true;
    // A leading 0 before 2 or 9 is dropped, so that the positions below are the same with and
    // without it. "0217000001234AB" becomes "217000001234AB": table 17, Code "0001234", Extra
    // "AB".
    if (code[0] == '0' && (code[1] == '2' || code[1] == '9')) code.erase(0, 1);
    if (code[0] != '2' && code[0] != '9') return p;
    if (!DigitsNumber(code.substr(1, 2), table)) return p;
    const std::string rest = code.substr(5);
    // In a long code the seven characters from position 5 are the Code, and whatever follows is
    // passed on as Extra.
    p.Code = rest.substr(0, 7);
    p.Extra = rest.size() > 7 ? rest.substr(7) : std::string();
    std::int32_t fp = 0;
    DigitsNumber(p.Code, fp);
    p.Fp = fp;
  }
  p.TableNo = table;
  p.Valid = true;
  return p;
}

bool CardLineUserNumber(const std::string& Line, std::int32_t& Number) {
  // Number stays 0 when the line is not accepted.
  Number = 0;
  if (UpperText(Line).find("WORKER") == std::string::npos) return false;
  std::string part = Line;
  const auto dash = part.rfind('-');
  // The number is what stands between the last dash and the first question mark after it.
  // "Worker-12-0045?" gives "0045" and so user 45; other text in that place makes the line
  // refused.
  if (dash != std::string::npos) part = part.substr(dash + 1);
  const auto q = part.find('?');
  if (q != std::string::npos) part = part.substr(0, q);
  part = TrimText(part);
  std::int32_t n = 0;
  if (!DigitsNumber(part, n)) return false;
  Number = n;
  return true;
}

// ---------------------------------------------------------------------------
// TMyMainForm

TMyMainForm::TMyMainForm(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("MainForm");
  SetFreeOnClose(false);
  BarcodeTargetEdit = nullptr;
  LoginDialog = nullptr;
  ReloginDialog = nullptr;
  LoggedIn = false;

  // The timers are only set up here. StartUp starts the login timer; the idle and ping timers wait
  // for a successful login.
  LoginTimer = new QTimer(this);
  LoginTimer->setInterval(100);
  connect(LoginTimer, &QTimer::timeout, this, [this] { LoginTimerTick(); });
  TimerPingServer = new QTimer(this);
  TimerPingServer->setInterval(25000);
  connect(TimerPingServer, &QTimer::timeout, this, [this] { PingTick(); });
  TimerAutoLogout = new QTimer(this);
  TimerAutoLogout->setInterval(5000);
  connect(TimerAutoLogout, &QTimer::timeout, this, [this] { AutoLogoutTick(); });
  ClientSocket.Port = 5001;
}

// The link's callbacks hold a pointer to this form, so they are removed before the members go. The
// global dBLink is cleared only if it still points to this form's own link.
TMyMainForm::~TMyMainForm() {
  LoginTimer->stop();
  TimerPingServer->stop();
  TimerAutoLogout->stop();
  CloseCardReaderPort();
  Wipe(unattendedPassword_);
  Wipe(restartPassword_);
  if (link_) {
    link_->OnConnectionLost = nullptr;
    link_->OnConnect = nullptr;
    link_->OnDisconnect = nullptr;
    if (dBLink == link_.get()) dBLink = nullptr;
  }
}

void TMyMainForm::StartUp() {
  // 2. The program identity, the installation's settings and the login's.
  SetVersionDefaults();
  LoadInstallationSettings();
  LoadLoginSettings();
  // A program restarted after a lost link gets the unattended login's
  // password through its environment; it leaves the environment at once.
  if (const char* pw = std::getenv(kRestartPasswordVariable)) {
    // Copied before unsetenv, because the pointer from getenv refers to the environment itself and
    // may not stay valid afterwards.
    restartPassword_ = pw;
    unsetenv(kRestartPasswordVariable);
  }

  // 3. Minimising the main window hides the forms it owns.
  installEventFilter(this);

  // 4. The working folders.
  PrepareWorkFolders();

  // 5. The link.
  DebugTrace("Creating dBase Link");
  // The link is only created here and the callbacks are attached at once, so they are in place
  // before Login opens the first connection.
  CreateLink();
  if (dBLink) {
    dBLink->OnConnectionLost = [this](TLink&, bool& show) { LinkLostHandler(show); };
    dBLink->OnDisconnect = [this] { LinkDisconnected(); };
    dBLink->OnConnect = [this] { LinkConnected(); };
  }

  // 6. The window's place.
  move(0, 0);
  // Only the file's existence counts, not its content. With any number of screens other than two
  // the window stays at the top left corner.
  if (LocalFileExists("UseDisplay.2")) {
    const auto screens = QGuiApplication::screens();
    if (screens.size() == 2) move(screens[1]->geometry().topLeft());
  }

  // 7.
  DebugTrace("InitProgramOptions");
  InitProgramOptions();

  // 8. The language.
  DebugTrace("Reading LANG.CFG");
  CurrentLan = ReadStartLanguage();
  DebugTrace("LANG.CFG language is " + std::to_string(CurrentLan));
  // Qt's own buttons and dialogs in the same language.
  UseQtTranslation(CurrentLan);

  // 9. The caption.
  const std::string name = LanString(CurrentLan, VersionInfo.ProgramName);
  VersionInfo.FullName = name + " " + VersionInfo.VersionText;
  std::string caption = name + " - " + VersionInfo.SecondName + " Ver " + VersionInfo.VersionText;
  if (!StrIsBlank(VersionInfo.CustomerText)) caption += " for " + VersionInfo.CustomerText;
  caption = LanString(CurrentLan, caption);
  SetLanCaptions(caption, caption, caption);
  SetCaption(caption);
  // Kept without a user name, so that CopyLoginReply can build the caption afresh at each login
  // instead of adding one name after another.
  BaseCaption = caption;

  // 10.
  DebugTrace("DoSomethingAfterInit");
  DoSomethingAfterInit();

  // 11.
  DebugTrace("Preparing for login");
  // Must come last: Login gives up at once without a link, and it sends CurrentLan to the server.
  LoginTimer->start();
}

void TMyMainForm::CreateLink() {
  link_ = std::make_unique<TLink>(ClientSocket);
  dBLink = link_.get();
}

// Sets the flag before anything else, so that methods still waiting in a dialog or a server call
// see it when they get control back and leave without touching the session.
void TMyMainForm::EndProgram(int ExitCode) {
  ProgramEnded = true;
  LoginTimer->stop();
  TimerPingServer->stop();
  TimerAutoLogout->stop();
  UiBridge().EndProgram(ExitCode);
}

// ---------------------------------------------------------------------------
// Timers

void TMyMainForm::LoginTimerTick() {
  // Makes the timer fire once. Login runs modal dialogs with their own event loop, in which a
  // running timer would start a second login.
  LoginTimer->stop();
  Login();
}

void TMyMainForm::PingTick() {
  // Stopped while the ping is under way so that ticks cannot nest. The timer starts again after a
  // failed ping too, unless the program has ended.
  TimerPingServer->stop();
  const bool sent = dBLink != nullptr && dBLink->KeepAlive();
  if (ProgramEnded) return;
  if (sent) AfterPing();
  if (!ProgramEnded) TimerPingServer->start();
}

void TMyMainForm::AutoLogoutTick() {
  // An open relogin dialog already asks for a user, so the idle check must not start another.
  if (dBLink == nullptr || ReloginDialog != nullptr) return;
  // Times are in days and a day has 1440 minutes: a difference of 0.0125 is 18 minutes, which is
  // over a limit of 15. A limit of 0 or less turns the idle logout off.
  const double idleMinutes = (NowDateTime() - dBLink->LastRequest) * 1440.0;
  const std::int32_t limit =
      LoginTiming.CardLogin ? LoginTiming.CardIdleMinutes : LoginTiming.NormalIdleMinutes;
  if (limit > 0 && idleMinutes > limit) {
    TimerAutoLogout->stop();
    // The idle user's rights go with the logout: the window offers nothing
    // until the next login.
    SessionClosed();
    // With EndOnCancel set, this either ends in an accepted login, which starts the timer again,
    // or ends the program.
    Relogin("", "", false, true);
  }
}

void TMyMainForm::LinkLostHandler(bool& ShowMessage) {
  // Pinging stops before LinkLost decides, through the reference, whether a message is shown.
  TimerPingServer->stop();
  LinkLost(ShowMessage);
}

// ---------------------------------------------------------------------------
// The login loop

bool TMyMainForm::OpenConnection(const std::string& Address, std::uint16_t Port,
                                 const std::string& User) {
  // Any earlier connection is closed first, since each round of Login may come with another
  // address or port.
  ClientSocket.Close();
  // The socket resolves host names and takes IP addresses alike.
  ClientSocket.Host = Address;
  ClientSocket.Port = Port;
  if (ClientSocket.Open()) return true;
  LogError("Login: cannot connect to " + Address + ":" + std::to_string(Port) + ": " +
           ClientSocket.LastError());

  // With nobody at the screen to answer a message, the unattended login keeps trying by itself. An
  // interactive one gets the error after a single try and goes back to Login.
  if (UnattendedLogin) {
    auto* info = new TReloginShowInfo(this);
    // The window is deleted by hand on each way out below, so closing it must not free it as well.
    info->SetFreeOnClose(false);
    info->SetCaption(DateTimeText(false, NowDateTime()));
    info->LServer->setText(Q("Server: " + Address));
    info->LPort->setText(Q("Port: " + std::to_string(Port)));
    info->LUser->setText(Q("User: " + User));
    info->show();
    bool open = false;
    // At one try a minute, 1320 rounds last about 22 hours. After that the method returns false
    // with the program still running.
    for (int n = 1; n <= 1320 && !open; ++n) {
      UiBridge().ProcessMessages();
      if (info->CancelPressed) {
        delete info;
        EndProgram(1);
        return false;
      }
      info->LInfo->setText(Q(LanText("¦Prøver å logge inn¦Try to login¦Prøver å logga inn¦¦ " +
                                     std::to_string(n) + " ¦ganger¦times¦gonger¦¦")));
      UiBridge().ProcessMessages();
      // Cancel is looked at only before and after this wait, so it can take up to a minute to act.
      SleepMs(60000);
      UiBridge().ProcessMessages();
      if (info->CancelPressed || ProgramEnded) {
        delete info;
        if (!ProgramEnded) EndProgram(1);
        return false;
      }
      open = ClientSocket.Open();
    }
    delete info;
    return open;
  }

  LanMessageDlg(nullptr,
                LanText("¦Kan ikke koble til¦Can not connect to¦¦ ") + Address + "\r\n\r\n" +
                    LanText("¦Kontroller IP-Adresse eller nettverkstilkobling¦Please chech the "
                            "IP-Address or the network connection"),
                TMsgDlgType::Error, mbOK);
  return false;
}

void TMyMainForm::WriteServerAddress(const std::string& Address) {
  // Login also uses the presence of this file: while it is missing, an interactive login opens the
  // server choice by itself.
  TConfigFile file(SettingsFolder + "ServerIP.cfg", 'R');
  file.PutFirst(Address);
}

void TMyMainForm::Login() {
  if (ProgramEnded || dBLink == nullptr) return;

  // 1. User and password from the command line (a restarted program has its
  // password in the environment).
  std::string user, password;
  LoginArgumentsOf(ProgramArguments(), user, password);
  // The password from the environment counts only together with a U- argument and without a P-
  // argument. It is wiped right after, used or not.
  if (password.empty() && !restartPassword_.empty() && !StrIsBlank(user)) password = restartPassword_;
  Wipe(restartPassword_);
  // Unattended needs both parts. With a user alone the dialog opens with the user filled in;
  // GetDefaultLogin is asked only when both are missing.
  UnattendedLogin = !StrIsBlank(user) && !StrIsBlank(password);
  if (StrIsBlank(user) && StrIsBlank(password)) GetDefaultLogin(user, password, UnattendedLogin);

  // 2. The dialog.
  int attempt = 1;
  // Held in a member because CardReaderLine fills in and submits this dialog while it is visible.
  LoginDialog = new TLoginForm(this);
  LoginDialog->SetFreeOnClose(false);
  LoginDialog->SetUser(user);
  LoginDialog->SetPassword(QString::fromStdString(password).trimmed().toStdString());

  // 3. The port.
  std::uint16_t port = DefaultPort();
  if (LocalFileExists(SettingsFolder + "ServerPort.CFG")) {
    TConfigFile file(SettingsFolder + "ServerPort.CFG", 'R');
    std::string text;
    // The file overrides the default port only with a number from 1 to 65535. A text such as
    // "70000" or "abc" leaves DefaultPort in force.
    file.ReadNext(text, "5001");
    std::int32_t value = 0;
    if (ParseIntText(TrimText(text), value) && value > 0 && value <= 65535)
      port = static_cast<std::uint16_t>(value);
  }
  ClientSocket.Port = port;
  LoginDialog->SetPort(port);
  const std::string caption = "Login (Port " + std::to_string(port) + ")";
  LoginDialog->SetLanCaptions(caption, caption, caption);

  // 4. Without a server list the server choice opens by itself.
  if (!UnattendedLogin && !LocalFileExists(SettingsFolder + "ServerIP.cfg"))
    LoginDialog->OpenServerChoice = true;

  TUserRecord record{};
  std::string message, systemMessage, address;
  // Leaves by break only after an accepted login. Cancel ends the program with code 0, the third
  // refused attempt with code 1. An unattended login takes the same rounds without the dialog,
  // with the same user and password.
  for (;;) {
    if (!UnattendedLogin) {
      if (LoginDialog->ShowModal() != mrOk) {
        delete LoginDialog;
        LoginDialog = nullptr;
        EndProgram(0);
        return;
      }
      user = LoginDialog->User();
      password = LoginDialog->Password();
    }
    address = LoginDialog->Address();
    CompressionLevel = LoginDialog->CompressionLevel();
    port = LoginDialog->Port;
    if (!OpenConnection(address, port, user) && ProgramEnded) {
      LoginDialog = nullptr;  // freed with the form
      return;
    }

    const std::string clientText = InteractiveLoginClientText();
    // Cleared in each round, so that nothing from a refused attempt is left in the record when a
    // later one succeeds.
    std::memset(&record, 0, sizeof record);
    const bool ok = dBLink->Login(user, password, clientText, CurrentLan, CompressionLevel,
                                  &record, message, systemMessage);
    if (ProgramEnded) return;
    if (ok) break;

    if (!message.empty()) {
      // The server's refusal can carry the marker NEWVER in front of its text. The six letters are
      // cut off for display, so "NEWVERPlease update" shows "Please update".
      if (Chars(message) > 5 && message.rfind("NEWVER", 0) == 0) {
        WriteServerAddress(address);
        LanMessageDlg(nullptr, message.substr(6), TMsgDlgType::Error, mbYesToAll);
        // If the upgrade does not run, the round counts as a refused attempt like any other.
        if (RunUpgrade(this)) {
          delete LoginDialog;
          LoginDialog = nullptr;
          EndProgram(0);
          return;
        }
      } else {
        LanMessageDlg(nullptr, message, TMsgDlgType::Error, mbYesToAll);
      }
    }
    if (attempt >= 3) {
      delete LoginDialog;
      LoginDialog = nullptr;
      EndProgram(1);
      return;
    }
    ++attempt;
  }

  // 6. Logged in.
  LoginUser = user;
  if (UnattendedLogin) unattendedPassword_ = password;
  WriteServerAddress(address);
  {
    // Written only after an accepted login, so a level tried in a failed attempt is not stored.
    TConfigFile file(SettingsFolder + "Connection.cfg", 'C');
    file.AddInt(CompressionLevel);
  }
  // The dialog may be null, in which case no welcome is shown. show() does not wait, so the rest
  // of the login goes on behind it.
  if (TWelcomeDlg* welcome = CreateWelcomeDialog()) {
    welcome->SetLanCaptions("Login", "Login", "Login");
    welcome->LTitle->setText(Q(message));
    welcome->LSysMsg->setText(Q(systemMessage));
    welcome->show();
  }
  LoginTiming.LoginTime = NowDateTime();
  // Has to be read before the dialog is deleted below. It selects which idle limit AutoLogoutTick
  // uses.
  LoginTiming.CardLogin = LoginDialog->CardLogin;
  TimerAutoLogout->start();

  // 7.
  delete LoginDialog;
  LoginDialog = nullptr;

  // 8.
  LoginUserRecord = record;
  CopyLoginReply(record);
  // Set after CopyLoginReply, because that call sets the current user from the server's record and
  // could replace the level chosen in the dialog.
  CurrentUser.CompressionLevel = CompressionLevel;

  // 9.
  SetLanguageCaptions(CurrentLan);
  SessionStarted(record);

  // 10. The table objects, bound to the server's tables.
  CreateDatabases();
  if (ProgramEnded) return;
  if (TableList.Count() > 0) {
    TdbView::BindTableNumbers();
    if (ProgramEnded) return;
    // Runs over a copy of the list, so a table that adds or removes tables in AfterBind does not
    // upset the loop. It starts only when the binding of all tables is done.
    for (TdbView* t : std::vector<TdbView*>(TableList.Items())) t->AfterBind();
  }

  // 11.
  InitAfterDatabasesOK(record);
  if (ProgramEnded) return;
  ApplyMenuRights();
  TimerPingServer->start();

  // A server without users took this login for the creation of the first
  // administrator: the user record it returned is no stored record.
  if (HeaderRecNo(&record) == 0) {
    // This ends the program on each of its paths, so nothing after it may count on a session.
    CreateFirstAdministrator();
    return;
  }

  // 12. A password equal to the user code must be changed.
  const std::string code = CurrentUser.Code.get();
  if (!code.empty() && code == password) {
    // A false result means that the program has been ended already.
    if (!ForcePasswordChange(code, record)) return;
  }
  Wipe(password);

  // 13. The shared files.
  bool serverHasFile = false;
  DownloadIfNewer(this, "Logo1.bmp", "", serverHasFile, "¦Logo for utskrifter¦Logo for printing");
  DownloadIfNewer(this, "Logo2.bmp", "", serverHasFile,
                  "¦Logo for bestillingsordre¦Logo for Purchase Orders");
  if (ProgramEnded) return;

  // 14.
  InitAfterLogin(record);
}

bool TMyMainForm::ForcePasswordChange(const std::string& Code, TUserRecord& User) {
  TChangePassword dlg(this);
  dlg.SetFreeOnClose(false);
  dlg.EKode->setText(Q(Code));
  dlg.EPassord1->clear();
  dlg.EPassord2->clear();
  // The pointer is valid only while the dialog runs. It is reset right after ShowModal, since the
  // record belongs to the caller and would leave it dangling.
  PasswordChangeUser = &User;
  PrepareChangePassword(&dlg);
  const std::int32_t result = dlg.ShowModal();
  PasswordChangeUser = nullptr;
  if (result != mrOk) {
    LanMessageDlg(nullptr, "¦Pålogging avbrutt¦Logon aborted¦¦", TMsgDlgType::Error, mbOK);
    EndProgram(1);
    return false;
  }
  std::string password = dlg.EPassord1->text().toStdString();
  SaveNewPassword(password, User);
  Wipe(password);
  return true;
}

// Changes the password in a freshly read and locked copy of the stored record, so that other
// fields changed since the login are not overwritten. User supplies only the record number; a
// missing table, number or lock means nothing is written.
void TMyMainForm::SaveNewPassword(const std::string& Password, TUserRecord& User) {
  TdbView* users = TableList.Find(kUserTable);
  const std::int32_t fp = HeaderRecNo(&User);
  if (users == nullptr || fp <= 0) return;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(users->RecordSize));
  // The table's record size must equal the struct's, or the copies below would run past one of
  // them.
  if (buffer.size() != sizeof(TUserRecord) || !users->ReadAndLock(fp, buffer.data())) return;
  TUserRecord rec;
  std::memcpy(&rec, buffer.data(), sizeof rec);
  rec.Password.set(Password);
  std::memcpy(buffer.data(), &rec, sizeof rec);
  users->WriteRecord(buffer.data());  // a failure leaves the old password: silent
  std::memset(buffer.data(), 0, buffer.size());
  std::memset(&rec, 0, sizeof rec);
}

void TMyMainForm::CreateFirstAdministrator() {
  TCreateAdmin dlg(this);
  dlg.SetFreeOnClose(false);
  if (dlg.ShowModal() == mrOk) {
    TdbView* users = TableList.Find(kUserTable);
    bool stored = false;
    // The record is handed over as raw memory, so it is written only when the table's record size
    // matches the struct exactly.
    if (users != nullptr && users->RecordSize == static_cast<std::int32_t>(sizeof(TUserRecord))) {
      TUserRecord u;
      users->InitNewRecord("", &u, nullptr);
      u.Name.set("Administrator Account");
      u.Code.set(dlg.EKode->text().trimmed().toStdString());
      std::string password = dlg.EPassord1->text().toStdString();
      u.Password.set(password);
      Wipe(password);
      u.Level = UserLevelFirstAdmin;
      // The first administrator reaches every screen at once: all access
      // areas, as "Sett alle" gives them, so that the member register, the
      // staff buttons and the accounting menu work without a second trip
      // through the user form and a new login.
      GrantAllAccess(u);
      stored = users->WriteRecord(&u);
      std::memset(&u, 0, sizeof u);
    }
    if (stored) {
      LanMessageDlg(nullptr, "¦Start programmet på nytt for å logge in¦Restart the program to log in",
                    TMsgDlgType::Information, mbOK);
      // The session was opened without a stored user, so even success ends the program and the new
      // administrator logs in after a restart.
      EndProgram(kExitFirstAdminCreated);
      return;
    }
    LanMessageDlg(nullptr,
                  "¦Administratoren ble ikke lagret¦The administrator account was not saved¦"
                  "Administratoren vart ikkje lagra¦¦",
                  TMsgDlgType::Error, mbOK);
  }
  EndProgram(1);
}

// ---------------------------------------------------------------------------
// Relogin

void TMyMainForm::Relogin(const std::string& User, const std::string& Password, bool ByCard,
                          bool EndOnCancel) {
  // Changes user within the running program. After the idle logout EndOnCancel is true, and only
  // an accepted login or the end of the program leads out. Otherwise a cancelled or refused change
  // returns with the current user's data as it was.
  if (ProgramEnded || dBLink == nullptr) return;
  const bool timerWasOn = TimerAutoLogout->isActive();
  TimerAutoLogout->stop();
  if (ReloginDialog == nullptr) {
    ReloginDialog = new TReLogin(this);
    ReloginDialog->SetFreeOnClose(false);
    const std::string caption = LanString(CurrentLan, VersionInfo.ProgramName);
    ReloginDialog->SetLanCaptions(caption, caption, caption);
  }
  TReLogin* dlg = ReloginDialog;
  dlg->EUser->setText(Q(User).trimmed());
  dlg->EPassword->setText(Q(Password).trimmed());
  dlg->CardLogin = ByCard;

  bool success = false;
  // After the idle logout the window waits for a login that the server
  // accepts: a refused one asks again (the idle user's session is not taken
  // up again), Cancel ends the program.
  for (bool again = true; again;) {
    again = false;
    // A card login skips the dialog, and the user and password set above are read back from its
    // fields.
    const std::int32_t result = ByCard ? mrOk : dlg->ShowModal();
    if (result != mrOk && EndOnCancel) {
      delete dlg;
      ReloginDialog = nullptr;
      EndProgram(0);
      return;
    }
    if (result == mrOk) {
      std::string user = dlg->User();
      std::string password = dlg->Password();
      // Read from the dialog, not from ByCard, because a card drawn while the dialog is open sets
      // the flag there.
      const bool card = dlg->CardLogin;
      TUserRecord record{};
      std::string message, systemMessage;
      const bool ok = dBLink->Login(user, password, "Relogin", CurrentLan,
                                    CurrentUser.CompressionLevel, &record, message, systemMessage);
      if (ProgramEnded) return;
      if (!ok) {
        LanMessageDlg(nullptr, "¦Bytte av bruker feilet¦Change of user failed", TMsgDlgType::Error,
                      mbOK);
        if (ProgramEnded) return;
        // Only the idle logout's manual login asks again, and without the three-attempt limit of
        // Login. A refused card would just send the same data once more.
        again = EndOnCancel && !ByCard;
        if (again) dlg->EPassword->clear();
      } else {
        // Stricter than at program start: a password under three characters, such as "ab", must be
        // changed too, not only one equal to the user code. Developer user codes are exempt.
        if (!IsDeveloperUserCode(user) && (Chars(password) < 3 || password == user)) {
          if (!ForcePasswordChange(user, record)) return;
        }
        LoginTiming.LoginTime = NowDateTime();
        LoginTiming.CardLogin = card;
        TimerAutoLogout->start();
        success = true;
        // Saved across CopyLoginReply, which sets the current user anew, and put back because the
        // link goes on with the level it was logged in with.
        const std::int32_t level = CurrentUser.CompressionLevel;
        LoginUserRecord = record;
        LoginUser = user;
        CopyLoginReply(record);
        CurrentUser.CompressionLevel = level;
        SessionStarted(record);
        InitAfterDatabasesOK(record);
        if (ProgramEnded) return;
        SetLanguageCaptions(CurrentLan);
        ApplyMenuRights();
        if (!card) {
          auto* welcome = new TWelcomeDlg(this, 0);
          welcome->SetLanCaptions("Login", "Login", "Login");
          welcome->LTitle->setText(Q(message));
          welcome->LSysMsg->setText(Q(systemMessage));
          welcome->show();
        }
      }
      Wipe(password);
    }
  }
  if (ReloginDialog == dlg) {
    delete dlg;
    ReloginDialog = nullptr;
  }
  // A failed or cancelled change resumes the idle check only if it was running before; success has
  // started it already.
  if (!success && timerWasOn && !ProgramEnded) TimerAutoLogout->start();
}

void TMyMainForm::CopyLoginReply(const TUserRecord& User) {
  SetCurrentUserFromRecord(User);
  const std::string caption = BaseCaption + "  -  " + CurrentUser.Name.get() + "  (" +
                              DateTimeText(false, NowDateTime()) + ")";
  SetLanCaptions(caption, caption, caption);
  SetCaption(caption);
}

void TMyMainForm::InitAfterLogin(TUserRecord& User) {
  (void)User;
  LoggedIn = true;
}

TWelcomeDlg* TMyMainForm::CreateWelcomeDialog() { return new TWelcomeDlg(this, 0); }

void TMyMainForm::GetDefaultLogin(std::string& User, std::string& Password, bool& Unattended) {
  // Supplies no default, so Login goes on to the dialog with empty fields.
  User.clear();
  Password.clear();
  Unattended = false;
}

// ---------------------------------------------------------------------------
// Language

void TMyMainForm::ChangeLanguage(std::uint16_t Lan) {
  // The new language takes effect here and is saved for the next start even if the server cannot
  // be told, for instance when the link is down or busy or no password for the change is set.
  if (Lan < 1 || Lan > 3) return;
  CurrentLan = Lan;
  UseQtTranslation(Lan);
  SetLanguageCaptions(Lan);
  // The server hears of the change through a login of the user "NewLang".
  // It is sent on its own, not through the link's login, so that the link
  // keeps the user's own credentials for a later reconnect.
  if (dBLink != nullptr && dBLink->SocketStream != nullptr && dBLink->ConnectedFlag &&
      !LoginSettings.LanguageChangePassword.empty() && !dBLink->SocketStream->Busy) {
    TNetStream msg(rqLogin, false);
    msg.Header.Compressed = 1;
    msg.WriteText("NewLang");
    msg.WriteText(LoginSettings.LanguageChangePassword);
    msg.WriteInt16(static_cast<std::int16_t>(Lan));
    msg.WriteText("NewLang");
    msg.WriteText(VersionInfo.VersionText);
    msg.WriteInt32(0);
    msg.WriteDouble(TimeZoneOffsetDays());
    if (!msg.Transact(*dBLink->SocketStream)) LogError("Language change: no answer from the server");
    dBLink->TouchActivity();
  }
  TConfigFile file(SettingsFolder + "LANG.CFG", 'C');
  file.AddWord(Lan);
  LanguageChanged(Lan);
}

// ---------------------------------------------------------------------------
// Logon message

namespace {
// Shown when the server refuses without giving a reason. The parts between the bars are the same
// text in different languages.
constexpr const char* kLogonMessageNotRead =
    "¦Påloggingsmeldingen kunne ikke leses¦The logon message could not be read"
    "¦Påloggingsmeldinga kunne ikkje lesast¦¦";
constexpr const char* kLogonMessageNotStored =
    "¦Påloggingsmeldingen ble ikke lagret¦The logon message was not stored"
    "¦Påloggingsmeldinga vart ikkje lagra¦¦";
}  // namespace

void TMyMainForm::EditLogonMessage() {
  if (dBLink == nullptr) return;
  // A refused read is said as an error; its text is never offered as the
  // message (OK would store it for every user).
  std::string text;
  // Two things can go wrong: the query itself fails, or it is answered with a result of 0 or less.
  // Both count as a refusal.
  if (!dBLink->QueryS1(0, ServerFn::LogonMessage, text) || dBLink->LastQueryResult <= 0) {
    LanMessageDlg(this, text.empty() ? kLogonMessageNotRead : text, TMsgDlgType::Error, mbOK);
    return;
  }
  // Cancel leaves the stored message as it is.
  if (!AskText(this, "Logon", "¦Påloggingsmelding¦Logon Msg", text)) return;
  if (!dBLink->QueryS1(0, ServerFn::SetLogonMessage, text) || dBLink->LastQueryResult <= 0)
    LanMessageDlg(this, text.empty() ? kLogonMessageNotStored : text, TMsgDlgType::Error, mbOK);
}

bool TMyMainForm::GetServerText205(std::string& Text) {
  // Text is empty whenever the result is false.
  Text.clear();
  if (dBLink == nullptr) return false;
  // A refusal's reason is no text of the server's.
  if (!dBLink->QueryS1(0, ServerFn::ServerText, Text) || dBLink->LastQueryResult <= 0) {
    Text.clear();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Card reader

void TMyMainForm::OpenCardReaderPort(std::int32_t PortNr) {
#ifdef BRIM_HAS_COMPORT
  // An open port is released first, so that the same port can be opened again.
  CloseCardReaderPort();
  std::string name = "COM" + std::to_string(PortNr);
  // Windows needs this prefix for port numbers of 10 and above and accepts it for lower ones, so
  // COM12 is opened as \\.\COM12.
  if (PortNr > 4) name = "\\\\.\\" + name;
  auto* port = new TComPort(this);
  port->SetPort(name);
  port->SetReceiveMode(rmTERM);
  port->SetTerminator("#13");
  port->ReceiveCallBack = [this](const std::string& Line) { CardReaderLine(Line); };
  if (!port->TryOpen()) {
    delete port;
    LanMessageDlg(nullptr, "¦Kan ikke åpne port¦Can not open port¦¦ COM" + std::to_string(PortNr),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Set only after a successful open, so a pointer that is not null stands for an opened port.
  CardPort = port;
#else
  LanMessageDlg(nullptr, "¦Kan ikke åpne port¦Can not open port¦¦ COM" + std::to_string(PortNr),
                TMsgDlgType::Error, mbOK);
#endif
}

void TMyMainForm::CloseCardReaderPort() {
#ifdef BRIM_HAS_COMPORT
  if (CardPort != nullptr) CardPort->Close();
  delete CardPort;
#endif
  CardPort = nullptr;
}

// With a login dialog on screen the card fills in its fields and presses its button, so it follows
// the same path as typed input. Otherwise the user is changed directly, and a refused card does
// not end the program.
void TMyMainForm::CardReaderLine(const std::string& Line) {
  std::int32_t number = 0;
  if (!CardLineUserNumber(Line, number)) return;
  if (LoginSettings.CardLoginPassword.empty()) {
    LogMsg("Card login: no card-login password is set up on this workstation");
    return;
  }
  const std::string user = std::to_string(number);
  const std::string& password = LoginSettings.CardLoginPassword;
  if (LoginDialog != nullptr && LoginDialog->isVisible()) {
    LoginDialog->SetUser(user);
    LoginDialog->SetPassword(password);
    LoginDialog->CardLogin = true;
    // Must come before click(), which in Qt does nothing on a disabled button.
    LoginDialog->UpdateLoginButton();
    LoginDialog->LoginBtn->click();
  } else if (ReloginDialog != nullptr && ReloginDialog->isVisible()) {
    ReloginDialog->EUser->setText(Q(user));
    ReloginDialog->EPassword->setText(Q(password));
    ReloginDialog->CardLogin = true;
    ReloginDialog->UpdateLoginButton();
    ReloginDialog->BtnOK->click();
  } else {
    Relogin(user, password, true, false);
  }
}

// ---------------------------------------------------------------------------
// Barcodes

void TMyMainForm::BarcodeReceived(const std::string& Raw) {
  const std::string code = TrimText(Raw);
  // A field that waits for a scan takes the whole text, of any length, and no table hears of it.
  if (BarcodeTargetEdit != nullptr) {
    BarcodeTargetEdit->SetScannedText(code);
    return;
  }
  if (code.size() < 10) return;

  // A handler set on the table replaces the table's own BarcodeScanned; the two are not both
  // called.
  auto deliver = [](TdbView* t, std::int32_t fp, const std::string& c, const std::string& extra) {
    if (t->OnBarcode)
      t->OnBarcode(*t, fp, c, extra);
    else
      t->BarcodeScanned(fp, c, extra);
  };

  // The barcode-number table knows codes of other systems.
  if (TdbView* numbers = TableList.Find("BarCodeNo");
      numbers != nullptr && numbers->TableNo > 0 && dBLink != nullptr) {
    // Only the lookup uses the shortened code. The table that is found gets the full one.
    std::string s1 = Utf8Left(code, BarCodeNoMaxCode);
    std::int32_t key = 0, fp = 0;
    if (dBLink->QueryS1I2(numbers->TableNo, BarCodeNoFn::FindBarcode, s1, key, fp) && fp > 0) {
      // The first table with the matching key gets the code. A hit settles the matter even if no
      // table has that key: the code is not tried as an own barcode afterwards.
      for (TdbView* t : TableList.Items()) {
        if (t->BarcodeKey == key) {
          deliver(t, fp, code, "");
          break;
        }
      }
      return;
    }
  }

  TBarcodeParts parts = SplitOwnBarcode(code);
  if (!parts.Valid) return;
  // The table number in a short code goes through a mapping first; a long code's number is
  // compared as it stands.
  if (!parts.Long) MapBarcodeTable(parts.TableNo);
  // Each table with this number gets the code, not just the first. The loop uses a copy of the
  // list because a receiver may open or close tables.
  for (TdbView* t : std::vector<TdbView*>(TableList.Items()))
    if (t->TableNo == parts.TableNo) deliver(t, parts.Fp, parts.Code, parts.Extra);
}

// ---------------------------------------------------------------------------
// Window events

void TMyMainForm::closeEvent(QCloseEvent* Event) {
  // The flag keeps the logout to one even if the window is closed again while the program winds
  // down.
  if (!closingSent_ && dBLink != nullptr && dBLink->ConnectedFlag && !ProgramEnded) {
    closingSent_ = true;
    dBLink->Logout("");
  }
  TMyOverlappedForm::closeEvent(Event);
}

void TMyMainForm::dragEnterEvent(QDragEnterEvent* Event) {
  if (Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TMyMainForm::dropEvent(QDropEvent* Event) {
  std::string files;
  for (const QUrl& url : Event->mimeData()->urls()) {
    // Links to web pages and the like are skipped. Two files arrive as "/tmp/a.pdf\r\n/tmp/b.pdf",
    // with no line break at the end.
    if (!url.isLocalFile()) continue;
    files += url.toLocalFile().toStdString() + "\r\n";
  }
  while (!files.empty() && (files.back() == '\r' || files.back() == '\n')) files.pop_back();
  Event->acceptProposedAction();
  if (!files.empty()) FilesDropped(files);
}

bool TMyMainForm::eventFilter(QObject* Watched, QEvent* Event) {
  // The form filters its own events, as installed in StartUp. The old state is checked so that
  // going from maximised to normal does not count as a return from minimised.
  if (Watched == this && Event->type() == QEvent::WindowStateChange) {
    if (windowState() & Qt::WindowMinimized)
      HideOwnedForms();
    else if (static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized)
      ShowOwnedForms();
  }
  // The event is passed on in every case, so the window still handles its own state change.
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

#include "moc_uMyMainForm.cpp"
