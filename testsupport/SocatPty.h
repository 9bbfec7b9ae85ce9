#pragma once
// Two pseudo-terminals joined by socat, linked at two given paths: the
// starting and stopping that the pseudo-terminal pair of the tests and the
// scale simulator share. Header-only and free of Qt and gtest, so that the
// simulator's own program can use it too.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// Starts socat with raw, echo-less ends linked at Left and Right (its
// complaints to /dev/null) and waits, five seconds at most, until both
// links exist. Returns socat's process id, -1 when it could not start;
// Ready tells whether both links appeared.
inline pid_t StartSocatPty(const std::string& Left, const std::string& Right, bool& Ready) {
  namespace fs = std::filesystem;
  Ready = false;
  const std::string left = "pty,raw,echo=0,link=" + Left;
  const std::string right = "pty,raw,echo=0,link=" + Right;
  std::vector<char*> argv = {const_cast<char*>("socat"), const_cast<char*>(left.c_str()),
                             const_cast<char*>(right.c_str()), nullptr};
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid, "socat", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (pid > 0 && std::chrono::steady_clock::now() < until) {
    std::error_code ec;
    if (fs::exists(Left, ec) && fs::exists(Right, ec)) {
      Ready = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pid;
}

// Ends a socat started by StartSocatPty and waits for it; Pid becomes -1.
inline void StopSocatPty(pid_t& Pid) {
  if (Pid <= 0) return;
  ::kill(Pid, SIGTERM);
  int status = 0;
  ::waitpid(Pid, &status, 0);
  Pid = -1;
}

}  // namespace testsupport
