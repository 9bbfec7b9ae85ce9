// A serial scale in software.

#include "testsupport/ScaleSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "testsupport/SocatPty.h"

namespace testsupport {

namespace {

constexpr char kEnq = '\x05';
constexpr int kBurg = 7, kDigiPos = 12, kSeg = 17;

bool SendsOnPrompt(int Type) { return Type != kDigiPos && Type != kSeg; }
// Run never sends periodic lines for these types, whatever the period. Type 7 is listed here but
// not excluded by SendsOnPrompt, so it still answers CP, P and R.
bool IsPolled(int Type) { return Type == kBurg || Type == kDigiPos || Type == kSeg; }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The unsigned sum is negated and cut to 8 bits, so data and check byte together add up to 0
// modulo 256. Example: F8 03 02 00 02 sums to 255, and -255 & 0xFF is 01.
std::uint8_t SimModbusLrc(const std::vector<std::uint8_t>& Bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : Bytes) sum += b;
  return static_cast<std::uint8_t>(-sum & 0xFF);
}

std::string SimModbusFrame(const std::vector<std::uint8_t>& Bytes) {
  static const char* const digits = "0123456789ABCDEF";
  std::string f = ":";
  auto put = [&](std::uint8_t b) {
    f += digits[b >> 4];
    f += digits[b & 0xF];
  };
  for (std::uint8_t b : Bytes) put(b);
  put(SimModbusLrc(Bytes));
  return f + "\r\n";
}

// Bytes is emptied first and filled only once the check byte matches, so it is empty after a false
// result. The check byte itself is not handed back.
bool SimParseModbusFrame(const std::string& Frame, std::vector<std::uint8_t>& Bytes) {
  Bytes.clear();
  std::string s = Frame;
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  // A colon plus hex pairs has an odd length, and 5 characters is the least that holds one data
  // byte and its check byte. The loop below relies on this when it reads s[i + 1].
  if (s.size() < 5 || s[0] != ':' || s.size() % 2 == 0) return false;
  std::vector<std::uint8_t> all;
  for (std::size_t i = 1; i < s.size(); i += 2) {
    const int hi = Hex(s[i]), lo = Hex(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    all.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  const std::uint8_t lrc = all.back();
  all.pop_back();
  if (SimModbusLrc(all) != lrc) return false;
  Bytes = std::move(all);
  return true;
}

ScaleSimulator::ScaleSimulator(const std::string& DevicePath) {
  // O_NOCTTY keeps the device from becoming the controlling terminal. O_NONBLOCK makes a full
  // output buffer return EAGAIN, which Write needs to keep its time limit.
  fd_ = ::open(DevicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) {
    error_ = DevicePath + ": " + std::strerror(errno);
    return;
  }
  ownsFd_ = true;
  termios t{};
  if (tcgetattr(fd_, &t) == 0) {
    // Raw mode turns off echo, line buffering and CR/LF translation, which would otherwise alter
    // the bytes passing between the two ends.
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
}

ScaleSimulator::ScaleSimulator(int Fd) : fd_(Fd) {
  if (fd_ < 0) error_ = "no device";
}

ScaleSimulator::~ScaleSimulator() {
  Stop();
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

void ScaleSimulator::SetType(int Type) {
  std::lock_guard<std::mutex> l(mutex_);
  type_ = Type;
}
int ScaleSimulator::Type() const {
  std::lock_guard<std::mutex> l(mutex_);
  return type_;
}
void ScaleSimulator::SetWeight(double Kg, bool Stable) {
  std::lock_guard<std::mutex> l(mutex_);
  weight_ = Kg;
  stable_ = Stable;
}
double ScaleSimulator::Weight() const {
  std::lock_guard<std::mutex> l(mutex_);
  return weight_;
}
bool ScaleSimulator::Stable() const {
  std::lock_guard<std::mutex> l(mutex_);
  return stable_;
}
void ScaleSimulator::SetSegAddress(int Address) {
  std::lock_guard<std::mutex> l(mutex_);
  segAddress_ = Address;
}
void ScaleSimulator::SetSegFactor(int Factor) {
  std::lock_guard<std::mutex> l(mutex_);
  segFactor_ = Factor;
}
void ScaleSimulator::SetLineEnd(const std::string& End) {
  std::lock_guard<std::mutex> l(mutex_);
  lineEnd_ = End;
}
void ScaleSimulator::SetPeriod(int PeriodMs) {
  std::lock_guard<std::mutex> l(mutex_);
  periodMs_ = PeriodMs < 0 ? 0 : PeriodMs;
}

void ScaleSimulator::SetLineBuilder(TSimLineBuilder Builder) {
  std::lock_guard<std::mutex> l(mutex_);
  builder_ = std::move(Builder);
}

std::string ScaleSimulator::CurrentLine() const {
  std::lock_guard<std::mutex> l(mutex_);
  // The builder runs with mutex_ held, so it must not call SetWeight, Type or other members that
  // lock the same non-recursive mutex.
  return builder_ ? builder_(stable_, type_, weight_, segAddress_, segFactor_) : std::string();
}

void ScaleSimulator::SendLine() {
  std::string end;
  {
    // Copied in a scope of its own because CurrentLine locks mutex_ again. The write then runs
    // without that lock, so a slow device does not hold up the setters.
    std::lock_guard<std::mutex> l(mutex_);
    end = lineEnd_;
  }
  Write(CurrentLine() + end);
  ++linesSent_;
}

void ScaleSimulator::SendRaw(const std::string& Bytes) { Write(Bytes); }

void ScaleSimulator::Write(const std::string& Bytes) {
  if (fd_ < 0) return;
  // Held for the whole message, so that lines from the simulator's thread and from callers of
  // SendLine or SendRaw do not mix.
  std::lock_guard<std::mutex> l(writeMutex_);
  std::size_t done = 0;
  // Ends the attempt when nobody drains the device; the remaining bytes are then dropped.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (done < Bytes.size() && std::chrono::steady_clock::now() < until) {
    const ssize_t n = ::write(fd_, Bytes.data() + done, Bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    }
  }
}

void ScaleSimulator::Start() {
  if (fd_ < 0 || running_) return;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

void ScaleSimulator::Stop() {
  // Run looks at the flag after each poll, which waits 20 ms at most. Stop must not be called from
  // OnRequest, which runs on the thread being joined.
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

bool ScaleSimulator::WaitFor(const std::function<bool()>& Condition, int TimeoutMs) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  // Tested before the clock, so a condition that already holds gives true even with a timeout of
  // 0.
  while (!Condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void ScaleSimulator::Run() {
  using clock = std::chrono::steady_clock;
  // Kept across reads, so a request that arrives in pieces is completed later.
  std::string in;
  auto next = clock::now();
  while (running_) {
    int period = 0, type = 0;
    {
      std::lock_guard<std::mutex> l(mutex_);
      period = periodMs_;
      type = type_;
    }
    const bool periodic = period > 0 && !IsPolled(type);
    int wait = 20;
    if (periodic) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(next - clock::now()).count();
      // Waits until the next line is due but at most 20 ms, so that Stop and a changed type or
      // period are noticed soon: 7 ms left waits 7, 500 waits 20, an overdue -3 waits 0.
      wait = static_cast<int>(std::max<long long>(0, std::min<long long>(left, 20)));
    }
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, wait);
    if (r > 0 && (p.revents & POLLIN)) {
      char buf[512];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        in.append(buf, static_cast<std::size_t>(n));
        Handle(in);
      }
    } else if (r > 0 && (p.revents & (POLLHUP | POLLERR))) {
      // The other end is gone for the moment: wait a little.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (periodic && clock::now() >= next) {
      SendLine();
      // Counted from the end of sending, so a delayed line is not followed by a burst to catch up.
      next = clock::now() + std::chrono::milliseconds(period);
    } else if (!periodic) {
      // Keeps the due time at the present, so the first line goes out at once when a period is
      // set.
      next = clock::now();
    }
  }
}

void ScaleSimulator::Answer(const std::string& Request, bool Answered) {
  // Called with no mutex held, so the callback may use the setters and SendLine.
  if (OnRequest) OnRequest(Request, Answered);
}

// Takes the complete requests at the front of In; keeps an incomplete one.
void ScaleSimulator::Handle(std::string& In) {
  while (!In.empty()) {
    const char c = In[0];
    const int type = Type();
    if (c == '\r' || c == '\n') {
      In.erase(0, 1);
    } else if (c == ':') {
      const std::size_t end = In.find('\n');
      if (end == std::string::npos) {
        if (In.size() > 600) In.clear();  // no line end ever: drop it
        return;
      }
      std::string frame = In.substr(0, end + 1);
      In.erase(0, end + 1);
      while (!frame.empty() && (frame.back() == '\r' || frame.back() == '\n')) frame.pop_back();
      std::vector<std::uint8_t> m;
      int address = 0, factor = 0;
      {
        std::lock_guard<std::mutex> l(mutex_);
        address = segAddress_;
        factor = segFactor_;
      }
      // m holds address, function 3, two register bytes and two count bytes, without the check
      // byte. The size test must come before m[0] and m[1] are read.
      if (!SimParseModbusFrame(frame, m) || type != kSeg || m.size() != 6 ||
          m[0] != address || m[1] != 3) {
        ++badFrames_;
        Answer(frame, false);
        continue;
      }
      ++modbus_;
      // High byte first: 00 5F gives 0 * 256 + 95 = 95.
      const int reg = m[2] * 256 + m[3];
      const int count = m[4] * 256 + m[5];
      if (reg == 95 && count == 1) {
        // Cut to the two bytes the reply carries. Address 248 and factor 2 give :F80302000201 and
        // the line end.
        const auto f = static_cast<unsigned>(factor) & 0xFFFF;
        Write(SimModbusFrame({static_cast<std::uint8_t>(address), 3, 2,
                              static_cast<std::uint8_t>(f >> 8), static_cast<std::uint8_t>(f & 0xFF)}));
        Answer(frame, true);
      } else if (reg == 8 && count == 2) {
        SendLine();
        Answer(frame, true);
      } else {
        Answer(frame, false);
      }
    } else if (c == 'C') {
      // A lone C may be the first half of CP, so it stays until the next byte arrives.
      if (In.size() < 2) return;
      if (In[1] != 'P') {
        // Only the C goes; the byte after it is looked at afresh, so a C followed by the letter R
        // still counts as a read.
        In.erase(0, 1);
        continue;
      }
      In.erase(0, 2);
      ++prompts_;
      const bool answer = SendsOnPrompt(type);
      if (answer) SendLine();
      Answer("CP", answer);
    } else if (c == 'P' || c == 'R') {
      In.erase(0, 1);
      c == 'P' ? ++prompts_ : ++reads_;
      const bool answer = SendsOnPrompt(type);
      if (answer) SendLine();
      Answer(std::string(1, c), answer);
    } else if (c == kEnq) {
      In.erase(0, 1);
      ++enquiries_;
      const bool answer = type == kDigiPos;
      if (answer) SendLine();
      Answer("ENQ", answer);
    } else {
      // Unknown bytes are skipped one at a time, so a request behind noise is still found.
      In.erase(0, 1);
    }
  }
}

// ---------------------------------------------------------------------------

SocatPtyLinks::SocatPtyLinks(const std::string& Base) {
  workstation_ = Base + "-com";
  scale_ = Base + "-scale";
  pid_ = StartSocatPty(workstation_, scale_, ready_);
}

SocatPtyLinks::~SocatPtyLinks() { StopSocatPty(pid_); }

}  // namespace testsupport
