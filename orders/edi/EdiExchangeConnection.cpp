/*
 * Gives the EDI exchange one set of file operations over two transports: FTP, and the file service
 * reached through a TLink2 on a socket. Each connect function builds its connection object, copies
 * the profile's settings into it and returns it only once connected, and for the file service also
 * logged on; otherwise the caller gets null and a text in Error. After that the caller works
 * through TEdiConnection alone. Operations answer false, or -1 from Exists, on failure, and the
 * transport classes translate their own error reporting into the shared Error text.
 */
#include "orders/edi/EdiExchangeConnection.h"

#include <filesystem>

#include "foundation/entity/MyList.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "foundation/net/dBLink2.h"
#include "platform/net/FtpClient.h"

namespace {

constexpr const char* kClientText = "Replicate";
constexpr std::int32_t kLoginOption = 3;
constexpr std::uint8_t kMoveReplacing = 1;

// "host:port" apart; the port is Default when none is given.
void SplitHost(const std::string& Server, std::string& Host, std::uint16_t& Port,
               std::uint16_t Default) {
  Host = TrimText(Server);
  Port = Default;
  const auto colon = Host.rfind(':');
  // Only a single colon counts as a port separator. Text with several colons, such as a bare IPv6
  // address, stays whole as the host and keeps the default port.
  if (colon != std::string::npos && Host.find(':') == colon) {
    std::int32_t p = 0;
    try {
      // stoi throws on text without leading digits and on overflow; both end as 0, which the range
      // check below turns into the default port.
      p = std::stoi(Host.substr(colon + 1));
    } catch (...) {
      p = 0;
    }
    // With default 21, "host:2121" gives port 2121, while "host:70000" gives port 21; the host is
    // "host" in both cases.
    if (p > 0 && p < 65536) Port = static_cast<std::uint16_t>(p);
    Host = Host.substr(0, colon);
  }
}

class TFtpConnection : public TEdiConnection {
 public:
  TFtpClient Ftp;
  bool List(const std::string& Folder, const std::string& Mask, std::vector<std::string>& Names,
            std::int32_t& Denied) override {
    Denied = 0;
    Names.clear();
    std::vector<std::string> all;
    if (!Ftp.ListNames(Folder, all)) return Fail();
    // The mask is applied here, after the whole folder has been fetched; the file service instead
    // passes it along with the list request.
    for (const auto& n : all)
      if (MatchesFileMask(n, Mask)) Names.push_back(n);
    return true;
  }
  bool Download(const std::string& Remote, const std::string& Local) override {
    return Ftp.Download(Remote, Local) || Fail();
  }
  bool Upload(const std::string& Local, const std::string& Remote) override {
    return Ftp.Upload(Local, Remote) || Fail();
  }
  int Exists(const std::string& Remote) override {
    // Existence is judged by the size query, so an empty file (size 0) counts as present. A
    // negative size does not tell a missing file from a failed query, hence -1 and never 0.
    const std::int64_t size = Ftp.Size(Remote);
    if (size >= 0) return 1;
    Error = Ftp.LastError();
    return -1;
  }
  bool Delete(const std::string& Remote) override { return Ftp.Delete(Remote) || Fail(); }
  bool Rename(const std::string& Old, const std::string& New) override {
    return Ftp.Rename(Old, New) || Fail();
  }

 private:
  bool Fail() {
    Error = Ftp.LastError();
    return false;
  }
};

class TFileServiceConnection : public TEdiConnection {
 public:
  TClientSocket Socket;
  std::unique_ptr<TLink2> Link;
  ~TFileServiceConnection() override {
    // The link was built on Socket, so it is released before the socket is closed.
    Link.reset();
    Socket.Close();
  }
  bool List(const std::string& Folder, const std::string& Mask, std::vector<std::string>& Names,
            std::int32_t& Denied) override {
    Names.clear();
    Denied = 0;
    TStrFpList list;
    std::int32_t code = 0;
    if (!Link->ListDirectory(Folder, Mask, code, list)) {
      // Only a negative code is an access refusal and is passed on in Denied; any other failure
      // leaves Denied at 0. The parameter hides the Denied method here, so Error is set directly.
      if (code < 0) Denied = code;
      Error = code < 0 ? AccessDeniedText(code, Folder) : "list failed";
      return false;
    }
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      const std::string name = TrimText(list.SubString(i, 0));
      if (!name.empty()) Names.push_back(name);
    }
    return true;
  }
  bool Download(const std::string& Remote, const std::string& Local) override {
    std::int32_t code = 0;
    if (Link->DownloadFile(Remote, Local, code)) return true;
    return Denied(code, Remote);
  }
  bool Upload(const std::string& Local, const std::string& Remote) override {
    std::int32_t code = 0;
    if (Link->UploadFile(Local, Remote, code)) return true;
    return Denied(code, Remote);
  }
  int Exists(const std::string& Remote) override {
    std::int32_t code = 0;
    if (Link->ServerFileExists(Remote, code)) return 1;
    if (code < 0) {
      Denied(code, Remote);
      return -1;
    }
    // Without a refusal code, "not there" is a trustworthy answer only while the link is up; a
    // lost link gives -1, unknown.
    return Link->LinkLostFlag ? -1 : 0;
  }
  bool Delete(const std::string& Remote) override {
    std::int32_t code = 0;
    if (Link->DeleteServerFile(Remote, code)) return true;
    return Denied(code, Remote);
  }
  bool Rename(const std::string& Old, const std::string& New) override {
    if (Link->RenameServerFile(Old, New, kMoveReplacing)) return true;
    Error = "rename failed";
    return false;
  }

 private:
  // Always returns false, so callers can record the error and fail in one statement.
  bool Denied(std::int32_t Code, const std::string& Path) {
    Error = Code < 0 ? AccessDeniedText(Code, Path) : "failed: " + Path;
    return false;
  }
};

}  // namespace

TEdiFtpOptions EdiFtpOptions() {
  TEdiFtpOptions o;
  const TIniFile ini(LocalPath("CONFIG\\EdiExchange.cfg"));
  auto ms = [&](const char* key, std::int32_t seconds) {
    const std::int32_t s = ini.GetInt(key, seconds);
    // Values outside 1 to 3600 seconds fall back to the default: 45 gives 45000 ms, while 0 or
    // 4000 for ConnectTimeout gives 30000 ms.
    return (s > 0 && s <= 3600 ? s : seconds) * 1000;
  };
  o.ConnectTimeoutMs = ms("ConnectTimeout", 30);
  o.SendTimeoutMs = ms("SendTimeout", 30);
  o.ReceiveTimeoutMs = ms("ReceiveTimeout", 120);
  o.CaFile = ini.GetStr("CaFile", "");
  return o;
}

std::unique_ptr<TEdiConnection> ConnectEdiFtp(const TEdiProfile& Profile, std::string& Error) {
  auto c = std::make_unique<TFtpConnection>();
  const TEdiFtpOptions options = EdiFtpOptions();
  TFtpSettings s;
  SplitHost(Profile.Server, s.Host, s.Port, 21);
  s.User = Profile.UserName;
  s.Password = Profile.Password;
  s.Passive = Profile.Passive;
  s.ConnectTimeoutMs = options.ConnectTimeoutMs;
  s.SendTimeoutMs = options.SendTimeoutMs;
  s.ReceiveTimeoutMs = options.ReceiveTimeoutMs;
  s.CaFile = options.CaFile;
  if (!c->Ftp.Connect(s)) {
    Error = c->Ftp.LastError();
    return nullptr;
  }
  return c;
}

std::unique_ptr<TEdiConnection> ConnectEdiFileService(const TEdiProfile& Profile, std::string& Error,
                                                      std::string& Reply, bool& Opened) {
  Opened = false;
  auto c = std::make_unique<TFileServiceConnection>();
  std::string host;
  std::uint16_t port = 0;
  // A port written with the server ("host:port") wins over the profile's.
  const std::uint16_t profilePort = Profile.InternalPort > 0 && Profile.InternalPort < 65536
                                        ? static_cast<std::uint16_t>(Profile.InternalPort)
                                        : 0;
  // Profile port 5000 with server "host:6000" connects to 6000. An out-of-range profile port
  // became 0, so unless the server text supplies a valid one the attempt ends below without
  // opening the socket.
  SplitHost(Profile.Server, host, port, profilePort);
  c->Socket.Host = host;
  c->Socket.Port = port;
  c->Socket.ConnectTimeoutMs = EdiFtpOptions().ConnectTimeoutMs;
  if (host.empty() || port == 0 || !c->Socket.Open()) {
    Error = c->Socket.LastError();
    return nullptr;
  }
  // From here on a null result means the log-on was refused, not that the server was unreachable;
  // Opened lets the caller tell the two apart.
  Opened = true;
  c->Link = std::make_unique<TLink2>(c->Socket);
  // Login gets a buffer of the full record size; its content is not used afterwards.
  std::vector<std::uint8_t> user(TLink2::UserRecordSize);
  std::string message, systemMessage;
  if (!c->Link->Login(Profile.UserName, Profile.Password, kClientText,
                      static_cast<std::uint16_t>(CurrentLan), kLoginOption, user.data(), message,
                      systemMessage)) {
    // Reply is written only on a refused log-on and carries the message Login returned. Returning
    // null also destroys the connection, which closes the socket.
    Reply = message;
    Error = "log-on refused";
    return nullptr;
  }
  return c;
}
