// The link object: creation, login, logout, keep-alive, connection loss, and
// the relogin that the exchange asks for while it repairs a broken
// connection.

#include "foundation/net/dBLink.h"

#include <algorithm>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/ShortStr.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"

// Runs the session side of a server link: it logs in, remembers what was sent, pings when idle and
// winds the program down when the server is gone. A successful DoLogin stores its arguments in one
// program-wide credentials record, and Relogin later replays them through the same DoLogin when
// the message exchange repairs a broken connection. Requests sent through Exchange either succeed,
// are turned away because the link is busy, or end in ConnectionLost. Login must therefore succeed
// once before any relogin can work, and destroying a link wipes the shared credentials.
TLink* dBLink = nullptr;

// ---------------------------------------------------------------------------
// Saved credentials

namespace {

struct TSavedCredentials {
  bool saved = false;
  std::string user;
  std::string password;
  std::string clientText;
  std::uint16_t language = 0;
  std::int32_t option = 0;
};

// The function-local static is built on first use, so callers do not depend on the initialisation
// order of globals.
TSavedCredentials& Saved() {
  static TSavedCredentials credentials;
  return credentials;
}

// Overwrites the characters of a secret before the text is let go, so that
// the freed memory does not keep it.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
  secret.shrink_to_fit();
}

void SaveCredentials(const std::string& user, const std::string& password,
                     const std::string& clientText, std::uint16_t language, std::int32_t option) {
  TSavedCredentials& s = Saved();
  // Copies first: the caller may pass the saved values themselves.
  std::string newUser = user, newPassword = password, newClient = clientText;
  // The old password is overwritten while its buffer is still held; assigning the new one first
  // could release that buffer with the text in it.
  Wipe(s.password);
  s.saved = true;
  s.user = std::move(newUser);
  s.password = std::move(newPassword);
  s.clientText = std::move(newClient);
  s.language = language;
  s.option = option;
}

}  // namespace

bool HasSavedCredentials() { return Saved().saved; }
bool HasSavedLoginPassword() { return Saved().saved && StrNotBlank(Saved().password); }
std::string SavedLoginUser() { return Saved().user; }
std::string SavedLoginClientText() { return Saved().clientText; }
std::uint16_t SavedLoginLanguage() { return Saved().language; }
std::int32_t SavedLoginOption() { return Saved().option; }

void ClearSavedCredentials() {
  TSavedCredentials& s = Saved();
  // Only the password is a secret that needs overwriting; the other fields are just reset.
  Wipe(s.password);
  s.saved = false;
  s.user.clear();
  s.clientText.clear();
  s.language = 0;
  s.option = 0;
}

// ---------------------------------------------------------------------------
// Texts

std::string InteractiveLoginClientText() {
  return "Login|" + WindowsVersionName() + (RunningUnderWow64() ? " WOW64" : " 32BIT_OS");
}

std::string ConnectionLostText(std::uint16_t Language) {
  switch (Language) {
    case 1:
      return "SERVER ER IKKE TILGJENGELIG ELLER SVARER IKKE\r\n\r\n"
             "Kontroller tilkobling og start programmet på nytt";
    case 3:
      return "SERVER ER IKKJE TILGJENGELEG ELLER SVARAR IKKJE\r\n\r\n"
             "Kontroller tilkobling og start programmet på nytt";
    default:
      return "CONNECTION WITH SERVER IS LOST.\r\n\r\n"
             "Please check connection and restart the program";
  }
}

// ---------------------------------------------------------------------------
// Creation

TLink::TLink(TClientSocket& clientSocket) : clientSocket_(&clientSocket) {
  // The four logs and the debug level of "CONFIG\DEBUGLEVEL.CFG".
  CreateSystemLogs();
  // The stream is built on the caller's socket, which may still be unconnected, and belongs to
  // this link until the destructor deletes it.
  SocketStream =
      new TMyWinSocketClientStream(clientSocket, TMyWinSocketStream::DefaultTimeoutMs);
  SocketStream->ClientSocket = &clientSocket;
  // The back reference lets an exchange on this stream ask the link for HasSavedPassword and
  // Relogin, and report Disconnected and Connected.
  SocketStream->Link = this;
  LinkLostFlag = false;
}

TLink::~TLink() {
  // The global is cleared only if it points here, so destroying a second link leaves the program's
  // own link reachable.
  if (dBLink == this) dBLink = nullptr;
  delete SocketStream;
  SocketStream = nullptr;
  ClearSavedCredentials();
}

void TLink::TouchActivity() { LastRequest = NowDateTime(); }

// ---------------------------------------------------------------------------
// The exchange of every request operation

bool TLink::Exchange(TNetStream& Message) {
  if (Message.Transact(*SocketStream)) return true;
  if (Message.RefusedBusy) {
    // Another request is running on this link; the socket was not touched
    // and the connection is fine.
    return false;
  }
  ConnectionLost();
  return false;
}

// ---------------------------------------------------------------------------
// Login (request 1)

int TLink::DoLogin(const std::string& User, const std::string& Password,
                   const std::string& ClientText, std::uint16_t Language, std::int32_t Option,
                   void* UserRecord, std::string& Message, std::string& SystemMessage,
                   bool RunLostHandling) {
  // Both texts are emptied first, so a failed exchange never leaves the caller with those of an
  // earlier attempt.
  Message.clear();
  SystemMessage.clear();
  // Reconnect is off because this exchange is itself the relogin step of a repair and must not
  // start another one.
  TNetStream msg(rqLogin, false);
  msg.Header.Compressed = 1;
  // The server reads the body by position, so the order and width of these fields are part of the
  // protocol.
  msg.WriteText(User);
  msg.WriteText(Password);
  msg.WriteInt16(static_cast<std::int16_t>(Language));
  msg.WriteText(ClientText);
  msg.WriteText(VersionInfo.VersionText);
  msg.WriteInt32(Option);
  msg.WriteDouble(TimeZoneOffsetDays());

  if (!msg.Transact(*SocketStream)) {
    // Relogin passes false here, so a failed attempt is reported back to the repair instead of
    // ending the program in the middle of it.
    if (RunLostHandling && !msg.RefusedBusy) ConnectionLost();
    return -1;
  }
  const bool accepted = msg.Header.Result > 0;
  // Acceptance depends on Result alone and is recorded before the body is read, so a reply that
  // ends early still counts as a login.
  if (accepted) {
    ConnectedFlag = true;
    SaveCredentials(User, Password, ClientText, Language, Option);
  }

  std::string unused;
  std::int16_t unusedInt = 0;
  // The chain stops at the first field that cannot be read. The three unused fields must still be
  // consumed to reach the texts behind them.
  if (msg.ReadText(unused) && msg.ReadInt16(unusedInt) && msg.ReadText(unused) &&
      msg.ReadText(Message) && msg.ReadText(SystemMessage)) {
    // The caller's buffer must hold kUserRecordSize bytes, since no size is passed along to check
    // against.
    if (UserRecord != nullptr) msg.ReadBlock(UserRecord, kUserRecordSize);
  }
  return accepted ? 1 : 0;
}

bool TLink::Login(const std::string& User, const std::string& Password,
                  const std::string& ClientText, std::uint16_t Language, std::int32_t Option,
                  void* UserRecord, std::string& Message, std::string& SystemMessage) {
  // Refused (0) and failed (-1) both become false.
  const int outcome = DoLogin(User, Password, ClientText, Language, Option, UserRecord, Message,
                              SystemMessage, true);
  LastRequest = NowDateTime();
  return outcome == 1;
}

// ---------------------------------------------------------------------------
// Logout (request 20)

bool TLink::Logout(const std::string& Reason) {
  TNetStream msg(rqLogout, false);
  msg.Header.Compressed = 1;
  msg.WriteText(Reason);
  const bool ok = Exchange(msg);
  LastRequest = NowDateTime();
  return ok;
}

// ---------------------------------------------------------------------------
// Keep-alive (request 99)

bool TLink::KeepAlive() {
  if (SocketStream == nullptr) return false;
  if (SocketStream->Busy) return true;  // a request is running: send nothing
  if (!SocketStream->Connected()) {
    ConnectionLost();
    return false;
  }
  // Date-times count in days, so the limit is about 0.000694. An idle time of 90 seconds (0.00104)
  // sends a ping, 30 seconds (0.00035) does not.
  if (NowDateTime() - SocketStream->LastActivity > kKeepAliveIdleDays) {
    // Unlike login and logout, the ping is created with Reconnect set, so an idle link can be
    // repaired before the user's next request.
    TNetStream msg(rqKeepAlive, true);
    Exchange(msg);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Connection loss

void TLink::ConnectionLost() {
  bool showMessage = false;
  // The handler runs before LinkLostFlag is set and decides about the message; without a handler
  // none is shown.
  if (OnConnectionLost) OnConnectionLost(*this, showMessage);
  LinkLostFlag = true;
  LogError("TLink: connection to the server lost");
  if (showMessage && SocketStream != nullptr && SocketStream->Connected()) {
    UiBridge().MessageDlg(ConnectionLostText(CurrentLan), TMsgDlgType::Error, mbOK);
  }
  UiBridge().EndProgram(1);
}

void TLink::Disconnected() {
  // The flag changes before the callback, so a handler that looks at the link sees the new state.
  ConnectedFlag = false;
  if (OnDisconnect) OnDisconnect();
}

void TLink::Connected() {
  ConnectedFlag = true;
  if (OnConnect) OnConnect();
}

bool TLink::HasSavedPassword() const { return HasSavedLoginPassword(); }

TLinkOperations::TReloginResult TLink::Relogin(std::string& message) {
  message.clear();
  if (!HasSavedCredentials()) return TReloginResult::Failed;
  // Copies: a successful login saves the credentials anew.
  TSavedCredentials s = Saved();
  // The reply's user record lands in a throwaway buffer, because a relogin has no caller waiting
  // for it.
  std::vector<std::uint8_t> scratch(kUserRecordSize);
  std::string systemMessage;
  const int outcome = DoLogin(s.user, s.password, s.clientText, s.language, s.option,
                              scratch.data(), message, systemMessage, false);
  // This wipes the local copy only; the saved password stays for the next repair.
  Wipe(s.password);
  switch (outcome) {
    case 1:
      return TReloginResult::Ok;
    case 0:
      return TReloginResult::Refused;
    default:
      return TReloginResult::Failed;
  }
}
