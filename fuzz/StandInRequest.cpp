// Fuzz target: arbitrary requests to the stand-in server's request handling,
// in memory. The first byte chooses the service and whether the connection
// logs in first; the rest is either a stream of request frames (as a
// connection receives them) or a sequence of requests given as command,
// table, parameter and body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/net/FieldStream.h"
#include "records/shell/UserRecord.h"
#include "standin/Frames.h"
#include "standin/Server.h"

namespace {

TStandInServer* g_server = nullptr;
std::string g_folder;

void RemoveFolder() {
  std::error_code ec;
  if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

std::string Login(const char* user, const char* password) {
  TFieldStream s;
  s.WriteText(user);
  s.WriteText(password);
  s.WriteInt16(2);
  s.WriteText("Login|fuzz");
  s.WriteText("3.702");
  s.WriteInt32(1);
  s.WriteDouble(0);
  return s.Bytes();
}

StreamHeader Header(std::int32_t command, std::int32_t table, std::int32_t param) {
  StreamHeader h;
  h.Command = command;
  h.Table = table;
  h.Param = param;
  return h;
}

void Setup() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "brim-standin-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  g_folder = tmpl;
  std::atexit(RemoveFolder);
  TStandInOptions options;
  options.DataFolder = g_folder;
  options.HashIterations = 1;  // the hash itself is not under test here
  // Wrong logins are not slowed here: the fuzzer sends them by the thousand.
  options.LoginDelayMs = 0;
  options.LoginMaxDelayMs = 0;
  options.LogSink = [](const std::string&) {};
  g_server = new TStandInServer(options);
  std::string error;
  if (!g_server->Open(error)) std::abort();
  // The first administrator, as the client creates it.
  const std::int32_t c = g_server->Connect(TServiceKind::Main, "127.0.0.1");
  if (g_server->Handle(c, Header(1, 0, 0), Login("x", "y")).Result != 1) std::abort();
  TUserRecord u;
  std::memset(&u, 0, sizeof u);
  u.Header.Flags = 1;
  u.Name.set("Administrator Account");
  u.Code.set("admin");
  u.Password.set("secret1");
  u.Level = 11;
  TFieldStream w;
  w.WriteByte(1);
  w.WriteInt32(3);
  w.WriteBlock(&u, sizeof u);
  if (g_server->Handle(c, Header(11, g_server->TableNumber("USER"), 0), w.Bytes()).Result != 1)
    std::abort();
  g_server->Disconnect(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!g_server) Setup();
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const TServiceKind kind = (mode & 1) ? TServiceKind::Files : TServiceKind::Main;
  const std::int32_t conn = g_server->Connect(kind, "127.0.0.1");
  if (mode & 2) g_server->Handle(conn, Header(1, 0, 0), Login("admin", "secret1"));
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (mode & 4) {
    // Requests as: command byte, table byte, parameter byte, body length
    // (two bytes), body.
    while (rest.size() >= 5) {
      const std::int32_t command = static_cast<std::uint8_t>(rest[0]);
      const std::int32_t table = static_cast<std::uint8_t>(rest[1]);
      const std::int32_t param = static_cast<std::uint8_t>(rest[2]);
      std::size_t length = static_cast<std::uint8_t>(rest[3]) |
                           (static_cast<std::size_t>(static_cast<std::uint8_t>(rest[4])) << 8);
      rest.remove_prefix(5);
      length = std::min(length, rest.size());
      const TReply r = g_server->Handle(conn, Header(command, table, param), rest.substr(0, length));
      // Every reply must make a frame.
      (void)EncodeReplyFrame(Header(command, table, param), kind, r.Result, r.Body);
      rest.remove_prefix(length);
    }
  } else {
    // Request frames as a connection receives them.
    while (!rest.empty()) {
      StreamHeader h;
      std::string body, why;
      std::size_t used = 0;
      if (TakeRequestFrame(rest, 1 << 20, h, body, used, why) != TFrameStatus::Complete) break;
      const TReply r = g_server->Handle(conn, h, body);
      (void)EncodeReplyFrame(h, kind, r.Result, r.Body);
      rest.remove_prefix(used);
    }
  }
  g_server->Disconnect(conn);
  return 0;
}
