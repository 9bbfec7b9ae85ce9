/*
 * Runs the server program as a child process for a test and prepares it for logins. Both forms of
 * Start lead to Launch, which readies the data folder, forks, and reads the ports from the child's
 * standard output. Stop and Kill end and reap the child, and pid_ tells whether there is one.
 * CreateFirstAdmin then speaks the network protocol directly, and StartWithAdminLink chains all
 * steps up to a logged-in link. Failures leave their reason in error_ or in the returned text.
 */
#include "testsupport/StandIn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/net/FieldStream.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "records/shell/UserRecord.h"

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// One request and its reply over an open connection; the reply body is
// left in Msg. False when the exchange failed.
bool Exchange(TMyWinSocketStream& ss, TNetStream& msg, std::int32_t& result) {
  // Nothing is received after a failed send. True only means that a reply came; callers must still
  // look at the result for a refusal.
  return msg.Send(ss) && msg.Receive(ss, result);
}

}  // namespace

StandIn::StandIn() = default;

// The server is stopped first, so it no longer writes into the folder being removed. The error
// code overload keeps the destructor from throwing. A data folder given by the caller outside
// base_ stays.
StandIn::~StandIn() {
  Stop();
  if (!base_.empty()) {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
}

// The path is fixed at build time; an empty result means that this build has no server program.
std::string StandIn::ServerPath() {
#ifdef BRIM_STANDIN_SERVER
  return BRIM_STANDIN_SERVER;
#else
  return {};
#endif
}

bool StandIn::Start() {
  // The folder is kept between starts, so a Start after Stop or Kill finds the same data again.
  if (base_.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "brim-standin-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
      error_ = "cannot make a temporary folder";
      return false;
    }
    base_ = tmpl;
  }
  return Launch(base_ + "/data");
}

bool StandIn::Start(const std::string& dataFolder) { return Launch(dataFolder); }

bool StandIn::Launch(const std::string& dataFolder) {
  // One object holds one child; launching over a running one would lose its process id.
  Stop();
  error_.clear();
  const std::string program = ServerPath();
  if (program.empty() || !fs::exists(program)) {
    error_ = "no StandInServer program in this build";
    return false;
  }
  data_ = dataFolder;
  std::error_code ec;
  fs::create_directories(data_, ec);
  // A fresh test server hashes passwords with the least cost it accepts:
  // the real cost makes every login of a test take a noticeable while. Its
  // replication peers are the other test servers' data folders, all below
  // the temporary folder.
  if (const fs::path cfg = fs::path(data_) / "StandIn.cfg"; !fs::exists(cfg, ec)) {
    // Written only when the file is missing, so values from SetSetting survive a restart.
    std::ofstream(cfg, std::ios::binary)
        << "PasswordHashIterations=1000\r\nReplicationPeerRoot=" << fs::temp_directory_path().string()
        << "\r\n";
  }
  // Start with a caller's folder can come here without base_, which is still needed for the log.
  if (base_.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "brim-standin-XXXXXX").string();
    if (mkdtemp(tmpl.data())) base_ = tmpl;
  }
  logFile_ = base_ + "/server.log";

  int out[2];
  // O_CLOEXEC closes both original pipe ends at the exec. The copy that dup2 makes does not
  // inherit the flag, so the server keeps just its standard output.
  if (pipe2(out, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  std::vector<std::string> args = {program, "--data", data_, "--port", "0"};
  args.insert(args.end(), ExtraArguments.begin(), ExtraArguments.end());
  // The pointers lead into the strings of args, which must not change from here on. All of it is
  // built before the fork, because the child must not allocate memory.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Appending keeps the output of earlier launches, so Log covers restarts too.
  const int logFd = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child: only calls that are safe after a fork until the exec. The
    // server ends with the test process, also when that is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Had the parent died before prctl took effect, no signal would ever come; the changed parent
    // id reveals that.
    if (getppid() != parent) _exit(127);
    dup2(out[1], STDOUT_FILENO);
    if (logFd >= 0) dup2(logFd, STDERR_FILENO);
    execve(program.c_str(), argv.data(), environ);
    // Reached only when execve failed. _exit leaves out the exit handlers and buffered output
    // inherited from the test process.
    _exit(127);
  }
  if (logFd >= 0) close(logFd);
  // With this copy of the write end open, read would never report the end of output when the child
  // dies early.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    error_ = std::string("cannot start StandInServer: ") + std::strerror(errno);
    return false;
  }
  pid_ = pid;

  // Wait for the line that tells the ports.
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    // The short wait lets the loop check its deadline while the server is silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  // "port=" also occurs inside "file-port=", so the plain port must come first in the line. In
  // "port=4001 file-port=4002" the matches are at 0 and 10, and atoi stops at the space.
  const auto portAt = text.find("port=");
  const auto filePortAt = text.find("file-port=");
  if (portAt == std::string::npos || filePortAt == std::string::npos) {
    error_ = "StandInServer did not start: " + text + Log();
    // After a timeout the child may still be running, and even one that has ended must be reaped.
    Stop();
    return false;
  }
  port_ = static_cast<std::uint16_t>(std::atoi(text.c_str() + portAt + 5));
  filePort_ = static_cast<std::uint16_t>(std::atoi(text.c_str() + filePortAt + 10));
  return true;
}

// Asks with SIGTERM and turns to SIGKILL after five seconds. Does nothing when no child is
// running.
void StandIn::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // With WNOHANG, 0 means still running; the process id or an error ends the loop.
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

// Gives the server no chance to shut down in order. The blocking wait is enough, since SIGKILL
// cannot be caught.
void StandIn::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Rewrites the whole file: drops the lines that begin with the key and "=", then adds the new
// value at the end, so the key occurs once.
void StandIn::SetSetting(const std::string& key, const std::string& value) {
  const fs::path file = fs::path(data_) / "StandIn.cfg";
  std::ifstream in(file, std::ios::binary);
  std::string line, out;
  // Binary mode leaves the carriage return in line, so adding the newline restores the CRLF.
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) != 0) out += line + "\n";
  out += key + "=" + value + "\r\n";
  in.close();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
}

std::string StandIn::Log() const {
  std::ifstream f(logFile_);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Logs in, binds the user table, writes one record and logs out, all over one connection.
bool StandIn::CreateFirstAdmin(const std::string& code, const std::string& password) {
  if (!Running()) return false;
  TClientSocket socket("127.0.0.1", port_);
  if (!socket.Open()) {
    error_ = "cannot connect: " + socket.LastError();
    return false;
  }
  TMyWinSocketClientStream ss(socket, 10000);

  TNetStream login(1, false);
  login.Header.Compressed = 1;
  login.WriteText(code);
  login.WriteText(password);
  login.WriteInt16(2);
  login.WriteText("Login|test");
  login.WriteText("3.702");
  login.WriteInt32(0);
  login.WriteDouble(0);
  std::int32_t result = 0;
  // The reply replaces the request in the same stream object, so the reads below take the server's
  // answer.
  if (!Exchange(ss, login, result) || result <= 0) {
    error_ = "first-administrator login refused";
    return false;
  }
  std::string text, message, system;
  std::int16_t lang = 0;
  TUserRecord reply;
  // The reads must follow the order of the reply's fields. Only the user record is used
  // afterwards.
  if (!login.ReadText(text) || !login.ReadInt16(lang) || !login.ReadText(text) ||
      !login.ReadText(message) || !login.ReadText(system) ||
      !login.ReadBlock(&reply, sizeof reply)) {
    error_ = "short login reply";
    return false;
  }
  // Only record number 0 lets the creation go on; any other is taken as a sign of stored users.
  if (reply.Header.RecNo != 0) {
    error_ = "the server has users already";
    return false;
  }

  TNetStream bind(2, false);
  bind.WriteText("USER\r\n");
  if (!Exchange(ss, bind, result) || result <= 0 || !bind.ReadText(text)) {
    error_ = "binding refused";
    return false;
  }
  // The bind reply gives the table number as text; the write request must carry it in its header.
  const std::int32_t table = std::atoi(text.c_str());

  TUserRecord user;
  // The record is sent as raw bytes, so fields not set below must hold zero.
  std::memset(&user, 0, sizeof user);
  user.Header.Flags = 1;  // active
  user.Name.set("Administrator Account");
  user.Code.set(code);
  user.Password.set(password);
  user.Level = UserLevelFirstAdmin;
  TNetStream write(11, false);
  write.Header.Table = table;
  write.WriteByte(1);
  write.WriteInt32(3);
  write.WriteBlock(&user, sizeof user);
  if (!Exchange(ss, write, result) || result <= 0) {
    error_ = "the first administrator was not stored";
    return false;
  }
  TNetStream logout(20, false);
  logout.WriteText("");
  // The result does not matter any more, as the user is already stored.
  Exchange(ss, logout, result);
  return true;
}

// Returns an empty string on success, otherwise the reason. After a failure socket and link may
// already be set.
std::string StandIn::StartWithAdminLink(const std::string& password,
                                        std::unique_ptr<TClientSocket>& socket,
                                        std::unique_ptr<TLink>& link) {
  if (ServerPath().empty()) return "no StandInServer in this build";
  if (!Start()) return LastError();
  if (!CreateFirstAdmin("admin", password)) return LastError();
  socket = std::make_unique<TClientSocket>("127.0.0.1", Port());
  if (!socket->Open()) return socket->LastError();
  link = std::make_unique<TLink>(*socket);
  std::string message, systemMessage;
  if (!link->Login("admin", password, "Login|test", 1, 0, nullptr, message, systemMessage))
    return "login refused: " + message;
  return {};
}

}  // namespace testsupport
