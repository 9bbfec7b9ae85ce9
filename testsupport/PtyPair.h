#pragma once
// A pseudo-terminal pair joined by socat, in place of a serial device (a
// scale, a scanner) for the tests: the program under test opens A(), the
// test plays the device on the other end. Header-only over Qt: receiving
// lets the event loop run, so that the program writes what it queued.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "testsupport/SocatPty.h"

namespace testsupport {

class PtyPair {
 public:
  // Starts socat and waits (five seconds at most) until both ends exist;
  // Ready() tells whether they do.
  PtyPair() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "brim-pty-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    a_ = dir_ + "/a";
    b_ = dir_ + "/b";
    pid_ = StartSocatPty(a_, b_, ready_);
  }

  ~PtyPair() {
    if (deviceFd_ >= 0) ::close(deviceFd_);
    Stop();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool Ready() const { return ready_; }
  // The end the program under test opens.
  const std::string& A() const { return a_; }

  // Ends socat: the program's end hangs up.
  void Stop() { StopSocatPty(pid_); }

  // The device's end (raw, not blocking), opened at first use.
  int Device() {
    if (deviceFd_ < 0) {
      deviceFd_ = ::open(b_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      if (deviceFd_ >= 0) {
        termios t{};
        tcgetattr(deviceFd_, &t);
        cfmakeraw(&t);
        tcsetattr(deviceFd_, TCSANOW, &t);
      }
    }
    return deviceFd_;
  }

  // The device sends bytes; the test fails when they cannot all be written.
  void DeviceSends(const std::string& bytes) {
    const int fd = Device();
    ASSERT_GE(fd, 0);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n > 0)
        done += static_cast<std::size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR)
        break;
    }
    ASSERT_EQ(done, bytes.size());
  }

  // What the device has received within the wait (until Expected bytes
  // arrived).
  std::string DeviceReceives(std::size_t expected, int waitMs = 3000) {
    const int fd = Device();
    std::string got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < expected && clock.elapsed() < waitMs) {
      char buf[4096];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0)
        got.append(buf, static_cast<std::size_t>(n));
      else
        QTest::qWait(2);  // lets the program write what it queued
    }
    return got;
  }

 private:
  std::string dir_, a_, b_;
  pid_t pid_ = -1;
  bool ready_ = false;
  int deviceFd_ = -1;
};

}  // namespace testsupport
