// The serial-port component over the terminal interface of the system.

#include "deliveries/serial/ComPort.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "foundation/lib/uLogging.h"

// ---------------------------------------------------------------------------
// Port names and device paths

namespace {

std::mutex mapperMutex;
TComPortPathMapper& Mapper() {
  static TComPortPathMapper mapper;
  return mapper;
}

std::string SystemText(int err) { return std::strerror(err); }

// The termios constant of a standard line speed; 0 when there is none.
speed_t SpeedConstant(std::uint32_t baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    default: return 0;
  }
}

// Binary mode only: no parity checking, no flow control of either kind, no
// translation of characters, reads return what is there.
void MakeBinary(termios& t) {
  cfmakeraw(&t);
  t.c_iflag &= ~static_cast<tcflag_t>(INPCK | IXON | IXOFF | IXANY | PARMRK | ISTRIP);
  t.c_iflag |= IGNBRK;
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

bool ApplyFormat(termios& t, speed_t speed, std::uint8_t dataBits, TStopBit stopBits,
                 TParity parity, std::string& error) {
  std::uint32_t flags = 0;
  if (!ComPortFormatFlags(dataBits, stopBits, parity, flags)) {
    error = "Unsupported number of data bits: " + std::to_string(dataBits);
    return false;
  }
  MakeBinary(t);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR);
  t.c_cflag |= static_cast<tcflag_t>(flags);
  return true;
}

}  // namespace

bool ComPortFormatFlags(std::uint8_t DataBits, TStopBit StopBits, TParity Parity,
                        std::uint32_t& Flags) {
  Flags = 0;
  switch (DataBits) {
    case 5: Flags |= CS5; break;
    case 6: Flags |= CS6; break;
    case 7: Flags |= CS7; break;
    case 8: Flags |= CS8; break;
    default: return false;
  }
  // One and a half stop bits: the driver's two-stop-bit setting, which the
  // UART sends as one and a half with five data bits.
  if (StopBits != sbONE) Flags |= CSTOPB;
  switch (Parity) {
    case ptNONE: break;
    case ptODD: Flags |= PARENB | PARODD; break;
    case ptEVEN: Flags |= PARENB; break;
    case ptMARK: Flags |= PARENB | PARODD | CMSPAR; break;
    case ptSPACE: Flags |= PARENB | CMSPAR; break;
  }
  return true;
}

std::string DefaultComPortPath(int PortNo) {
  return "/dev/ttyS" + std::to_string(PortNo - 1);
}

void SetComPortPathMapper(TComPortPathMapper Mapper_) {
  std::lock_guard<std::mutex> lock(mapperMutex);
  Mapper() = std::move(Mapper_);
}

int ComPortNumber(const std::string& Port) {
  std::string p = Port;
  if (p.rfind("\\\\.\\", 0) == 0) p.erase(0, 4);
  if (p.size() < 4 || p.size() > 5) return 0;
  if (std::toupper(static_cast<unsigned char>(p[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(p[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(p[2])) != 'M')
    return 0;
  int n = 0;
  for (std::size_t i = 3; i < p.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(p[i]))) return 0;
    n = n * 10 + (p[i] - '0');
  }
  return n >= 1 && n <= 50 ? n : 0;
}

std::string ComPortDevicePath(const std::string& Port) {
  if (!Port.empty() && Port[0] == '/') return Port;
  const int n = ComPortNumber(Port);
  if (n == 0) return {};
  TComPortPathMapper mapper;
  {
    std::lock_guard<std::mutex> lock(mapperMutex);
    mapper = Mapper();
  }
  return mapper ? mapper(n) : DefaultComPortPath(n);
}

// ---------------------------------------------------------------------------
// TCommThread

TCommThread::TCommThread(const std::string& DevicePath) {
  if (DevicePath.empty()) {
    error_ = SystemText(ENOENT);
    return;
  }
  const int fd = ::open(DevicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error_ = SystemText(errno);
    return;
  }
  // Not shared: a second open port on the same device is refused.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = SystemText(errno == EWOULDBLOCK ? EBUSY : errno);
    ::close(fd);
    return;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    error_ = SystemText(errno);
    ::close(fd);
    return;
  }
  std::string ignored;
  ApplyFormat(t, B9600, 8, sbONE, ptEVEN, ignored);
  // The line parameters of the port follow at once (SetParams); a device
  // that keeps no parity of its own refuses only that part here.
  if (::tcsetattr(fd, TCSANOW, &t) != 0 && errno != EINVAL) {
    error_ = SystemText(errno);
    ::close(fd);
    return;
  }
  ::ioctl(fd, TIOCEXCL);
  ::tcflush(fd, TCIOFLUSH);
  // DTR and RTS off (devices without modem lines refuse: no matter).
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIC, &lines);
  fd_ = fd;
  lineErrors_ = 0;
  LineErrorsGrew();  // the counts so far are not news
}

TCommThread::~TCommThread() {
  if (destroyed_) *destroyed_ = true;
  Stop();
  if (fd_ >= 0) {
    ::ioctl(fd_, TIOCNXCL);
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

bool TCommThread::SetParams(std::uint32_t Baud, std::uint8_t DataBits, TStopBit StopBits,
                            TParity Parity) {
  if (fd_ < 0) return false;
  const speed_t speed = SpeedConstant(Baud);
  if (speed == 0) {
    error_ = "Unsupported baud rate: " + std::to_string(Baud);
    return false;
  }
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) {
    error_ = SystemText(errno);
    return false;
  }
  if (!ApplyFormat(t, speed, DataBits, StopBits, Parity, error_)) return false;
  if (::tcsetattr(fd_, TCSANOW, &t) == 0) return true;
  const int err = errno;
  // The system reports EINVAL when the driver did not keep the character
  // size or parity. A pseudo-terminal never does (it is always 8 bits
  // without parity); the port is usable when the speed was taken.
  termios back{};
  if (err == EINVAL && ::tcgetattr(fd_, &back) == 0 && cfgetospeed(&back) == speed &&
      cfgetispeed(&back) == speed) {
    LogRunInfo("Serial port: the device keeps no character format of its own");
    return true;
  }
  error_ = SystemText(err);
  return false;
}

void TCommThread::Start() {
  if (fd_ < 0 || readNotifier_) return;
  readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
  QObject::connect(readNotifier_, &QSocketNotifier::activated, [this] { OnReadable(); });
  readNotifier_->setEnabled(true);
}

void TCommThread::Stop() {
  DataCallback = nullptr;
  ErrorCallback = nullptr;
  for (QSocketNotifier** n : {&readNotifier_, &writeNotifier_}) {
    if (!*n) continue;
    (*n)->setEnabled(false);
    QObject::disconnect(*n, nullptr, nullptr, nullptr);
    (*n)->deleteLater();
    *n = nullptr;
  }
  out_.clear();
}

bool TCommThread::LineErrorsGrew() {
  serial_icounter_struct c{};
  if (fd_ < 0 || ::ioctl(fd_, TIOCGICOUNT, &c) != 0) return false;  // not a UART
  const std::uint64_t total = static_cast<std::uint64_t>(c.frame) + c.overrun + c.parity + c.brk +
                              c.buf_overrun;
  const bool grew = total != lineErrors_;
  lineErrors_ = total;
  return grew;
}

void TCommThread::OnReadable() {
  if (fd_ < 0) return;
  int count = 0;
  if (::ioctl(fd_, FIONREAD, &count) != 0) count = 0;
  if (count <= 0) {
    // Readable with nothing waiting: the device hung up (the other end of a
    // pseudo-terminal closed, a USB adapter was pulled). Stop watching, or
    // the notifier would fire without end, and report it as a line error.
    char probe = 0;
    const ssize_t n = ::read(fd_, &probe, 1);
    if (n == 1) {
      // A byte after all (the count raced it): hand it over.
      pushBack_.assign(1, probe);
      // Copies: a handler may close the port, which frees this object.
      if (auto callback = DataCallback) callback(0);
      return;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (readNotifier_) readNotifier_->setEnabled(false);
    if (auto callback = ErrorCallback) callback();
    return;
  }
  const bool errors = LineErrorsGrew();
  bool destroyed = false;
  destroyed_ = &destroyed;
  if (auto callback = DataCallback) callback(count);
  if (destroyed) return;  // a receive handler closed the port
  destroyed_ = nullptr;
  if (!errors) return;
  if (auto callback = ErrorCallback) callback();
}

std::string TCommThread::ReadWaiting(int Count) {
  std::string data = std::move(pushBack_);
  pushBack_.clear();
  if (fd_ < 0 || Count <= 0) return data;
  Count += static_cast<int>(data.size());
  const std::size_t have = data.size();
  const std::size_t want = static_cast<std::size_t>(Count) > have
                               ? static_cast<std::size_t>(Count) - have
                               : 0;
  if (want == 0) return data;
  data.resize(have + want);
  std::size_t got = have;
  while (got < data.size()) {
    const ssize_t n = ::read(fd_, data.data() + got, data.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  data.resize(got);
  return data;
}

void TCommThread::Write(const std::string& Bytes) {
  if (fd_ < 0 || Bytes.empty()) return;
  out_ += Bytes;
  OnWritable();
}

void TCommThread::OnWritable() {
  while (!out_.empty()) {
    const ssize_t n = ::write(fd_, out_.data(), out_.size());
    if (n > 0) {
      out_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      // The device refuses the bytes for good: drop them, as a port whose
      // transmission fails would lose them.
      LogError("Serial port: write failed: " + SystemText(errno));
      out_.clear();
    }
    break;
  }
  if (out_.empty()) {
    if (writeNotifier_) writeNotifier_->setEnabled(false);
    return;
  }
  if (!writeNotifier_) {
    writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write);
    QObject::connect(writeNotifier_, &QSocketNotifier::activated, [this] { OnWritable(); });
  }
  writeNotifier_->setEnabled(true);
}

// ---------------------------------------------------------------------------
// TComPort

TComPort::TComPort(QObject* Owner) : QObject(Owner) {}

TComPort::~TComPort() {
  if (destroyed_) *destroyed_ = true;
  Close();
}

std::string TComPort::GetTerminator() const {
  std::string out;
  for (unsigned char c : terminator_) out += "#" + std::to_string(static_cast<unsigned>(c));
  return out;
}

bool TComPort::TrySetTerminator(const std::string& Value, std::string* Message) {
  terminator_.clear();
  std::string rest = Value;
  if (!rest.empty()) rest.erase(0, 1);
  while (!rest.empty()) {
    const std::size_t hash = rest.find('#');
    const std::string code = rest.substr(0, hash);
    rest = hash == std::string::npos ? std::string() : rest.substr(hash + 1);
    int value = 0;
    bool ok = !code.empty() && code.size() <= 3;
    for (char c : code) {
      if (!std::isdigit(static_cast<unsigned char>(c))) ok = false;
      else value = value * 10 + (c - '0');
    }
    if (!ok || value > 255) {
      terminator_ = "\r\n";
      if (Message)
        *Message =
            "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10";
      return false;
    }
    terminator_ += static_cast<char>(value);
  }
  if (terminator_.empty()) {
    if (Message) *Message = "Terminator string cannot be empty!";
    return false;
  }
  return true;
}

void TComPort::SetTerminator(const std::string& Value) {
  std::string message;
  if (!TrySetTerminator(Value, &message)) throw EComError(message);
}

bool TComPort::TryOpen(std::string* Message) {
  if (open_) return true;
  const std::string path = ComPortDevicePath(port_);
  auto thread = std::make_unique<TCommThread>(path);
  std::string error;
  if (thread->Handle() < 0) {
    error = thread->ErrorText();
  } else if (!thread->SetParams(baud_, dataBits_, stopBits_, parity_)) {
    error = thread->ErrorText();
  }
  if (!error.empty()) {
    if (Message) {
      *Message = "TCOMPORT : cannot open " + port_ + "\r" + error;
      if (path != port_ && !path.empty()) *Message += " (" + path + ")";
    }
    return false;
  }
  thread->DataCallback = [this](int Count) { DataArrived(Count); };
  thread->ErrorCallback = [this] { LineError(); };
  thread_ = std::move(thread);
  devicePath_ = path;
  open_ = true;
  thread_->Start();
  if (OnPortOpen) OnPortOpen(this);
  return true;
}

void TComPort::Open() {
  if (open_) return;
  std::string message;
  if (!TryOpen(&message)) throw EComError(message);
}

void TComPort::Close() {
  if (!open_) return;
  open_ = false;
  if (thread_) {
    thread_->Stop();
    thread_.reset();
  }
  devicePath_.clear();
  if (OnPortClose) OnPortClose(this);
}

void TComPort::Send(const std::string& Text) {
  if (!open_ || !thread_) return;
  thread_->Write(Text);
}

bool TComPort::Deliver(const std::string& Data) {
  // A copy: the handler may swap the callback while it runs.
  TReceiveProc callback = ReceiveCallBack;
  if (!callback) return true;
  const std::string port = port_;
  bool destroyed = false;
  bool* outer = destroyed_;
  destroyed_ = &destroyed;
  // Every handler of this system handles its own errors; one that lets an
  // exception escape is logged, and the port goes on.
  try {
    callback(Data);
  } catch (const std::exception& e) {
    LogError("Serial port " + port + ": receive handler failed: " + e.what());
  } catch (...) {
    LogError("Serial port " + port + ": receive handler failed");
  }
  if (destroyed) {
    if (outer) *outer = true;
    return false;
  }
  destroyed_ = outer;
  return true;
}

void TComPort::DataArrived(int Count) {
  if (!thread_) return;
  const std::string data = thread_->ReadWaiting(Count);
  if (!open_ || !ReceiveCallBack) return;
  if (receiveMode_ == rmRAW) {
    Deliver(data);
    return;
  }
  lineBuffer_ += data;
  // Every complete line that has arrived is handed on, in order; a line
  // left in the buffer would lag behind until the next arrival.
  while (open_ && receiveMode_ == rmTERM && !terminator_.empty() && ReceiveCallBack) {
    const std::size_t at = lineBuffer_.find(terminator_);
    if (at == std::string::npos) break;
    const std::string line = lineBuffer_.substr(0, at + terminator_.size());
    lineBuffer_.erase(0, at + terminator_.size());
    if (!Deliver(line)) return;
  }
}

void TComPort::LineError() {
  if (!open_ || !OnError) return;
  TNotifyEvent handler = OnError;
  handler(this);
}

#include "moc_ComPort.cpp"
