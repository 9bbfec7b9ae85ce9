#pragma once
// TComPort: the serial-port component of the workstation.
//
// Every serial device of a workstation is read through it: the scales of the
// weighing forms, the barcode scanner of the main form, the card readers of
// the clock-in station and the Bluetooth thermometers. Properties are set
// while the port is closed (port, line speed and format take effect at the
// next Open; terminator and receive mode at once). Open raises EComError
// when the device cannot be opened or set up; TryOpen does the same without
// an exception.
//
// Received data arrives on the user-interface thread through
// ReceiveCallBack: in raw mode every chunk as it came, in terminated mode
// every complete line (up to and including its terminator) that has
// arrived, one call per line. The callback may be swapped at any time.
//
// The port names of the workstation ("COM1" ... "COM50") map to device paths
// through ComPortDevicePath: by default "COMn" is /dev/ttyS{n-1}; the
// workstation settings install their own mapping with
// SetComPortPathMapper. A port name that already is a local path (begins
// with '/') is used as it is.
//
// Data travels as the device's bytes, unconverted: std::string here holds
// bytes, not UTF-8 text (the devices speak ASCII lines or binary frames).
//
// Arrival of data is watched by the user-interface thread's event loop
// (a socket notifier on the device), so nothing polls and every callback
// runs on the user-interface thread; users need no locking.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QSocketNotifier;

// ---------------------------------------------------------------------------
// Types of the component

enum TParity { ptNONE, ptODD, ptEVEN, ptMARK, ptSPACE };
enum TStopBit { sbONE, sbONE5, snTWO };
enum TReceiveMode { rmRAW, rmTERM };

// The error of the component: an ordinary exception with a message.
class EComError : public std::runtime_error {
 public:
  explicit EComError(const std::string& Message) : std::runtime_error(Message) {}
};

using TReceiveProc = std::function<void(const std::string& Data)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TStatusChanged = std::function<void(bool Status)>;

// ---------------------------------------------------------------------------
// Port names and device paths

// Maps a port number (n of "COMn", 1 ... 50) to a local device path.
using TComPortPathMapper = std::function<std::string(int PortNo)>;

// The default mapping: /dev/ttyS{n-1}.
std::string DefaultComPortPath(int PortNo);
// Installs the workstation's mapping; an empty one restores the default.
void SetComPortPathMapper(TComPortPathMapper Mapper);
// The port number of a port name: "COM7", "com7", "\\.\COM12" give 7 and
// 12; 0 when the name is not of that form or the number is outside 1 ... 50.
int ComPortNumber(const std::string& Port);
// The device path of a port name: a name that begins with '/' as it is;
// "COMn" (with or without the "\\.\" prefix) through the mapping; empty
// for anything else.
std::string ComPortDevicePath(const std::string& Port);

// The terminal's control-flag bits (c_cflag of termios) for data bits,
// stop bits and parity: the character size, CSTOPB for one and a half or
// two stop bits, PARENB with PARODD and CMSPAR for the parity (mark is
// PARENB|PARODD|CMSPAR, space PARENB|CMSPAR). False for data bits outside
// 5 ... 8.
bool ComPortFormatFlags(std::uint8_t DataBits, TStopBit StopBits, TParity Parity,
                        std::uint32_t& Flags);

// ---------------------------------------------------------------------------
// TCommThread: the open device of a port.
//
// Opens and prepares the device and watches it for arrival of data on the
// user-interface thread's event loop; hands each arrival to the data
// callback with the number of bytes waiting. Used by TComPort only.

class TCommThread {
 public:
  // Opens the device for reading and writing, existing device only, not
  // shared with another open port (an exclusive lock), and prepares it:
  // 9600 baud, 8 data bits, even parity, one stop bit, binary mode; both
  // queues purged; DTR and RTS cleared. Handle() is -1 when it failed;
  // ErrorText() then gives the system's text.
  explicit TCommThread(const std::string& DevicePath);
  ~TCommThread();  // stops and closes the device
  TCommThread(const TCommThread&) = delete;
  TCommThread& operator=(const TCommThread&) = delete;

  int Handle() const { return fd_; }
  const std::string& ErrorText() const { return error_; }

  // Line speed and format; false (ErrorText set) when the device refuses
  // them or the speed is not one of the standard rates. A device that takes
  // the speed but keeps no character format of its own (a pseudo-terminal
  // always has 8 bits without parity) is accepted.
  bool SetParams(std::uint32_t Baud, std::uint8_t DataBits, TStopBit StopBits, TParity Parity);

  // Starts watching the device.
  void Start();
  // Stops watching; no callback runs afterwards.
  void Stop();

  // Called with the number of bytes waiting in the input queue.
  std::function<void(int Count)> DataCallback;
  // Called when the device reports line errors (parity, framing, overrun,
  // break) or hangs up.
  std::function<void()> ErrorCallback;

  // Reads up to Count bytes already waiting.
  std::string ReadWaiting(int Count);
  // Queues bytes for writing and writes what the device takes now; the
  // rest goes as the device takes it.
  void Write(const std::string& Bytes);
  // Bytes queued and not yet taken by the device.
  std::size_t PendingOut() const { return out_.size(); }

 private:
  void OnReadable();
  void OnWritable();
  bool LineErrorsGrew();

  int fd_ = -1;
  std::string error_;
  // Freed with deleteLater: a callback may close the port while the
  // notifier's own signal runs.
  QSocketNotifier* readNotifier_ = nullptr;
  QSocketNotifier* writeNotifier_ = nullptr;
  std::string out_;
  std::string pushBack_;  // a byte read ahead while probing for a hang-up
  std::uint64_t lineErrors_ = 0;
  // Set by the destructor when a callback freed this object while it ran.
  bool* destroyed_ = nullptr;
};

// ---------------------------------------------------------------------------
// TComPort

class TComPort : public QObject {
  Q_OBJECT
 public:
  explicit TComPort(QObject* Owner = nullptr);
  ~TComPort() override;  // closes the port when open (OnPortClose fires)

  // ---- properties (defaults in brackets) ----------------------------------
  const std::string& Port() const { return port_; }  // ["COM1"]
  void SetPort(const std::string& Value) { port_ = Value; }
  std::uint32_t Baud() const { return baud_; }  // [9600]
  void SetBaud(std::uint32_t Value) { baud_ = Value; }
  std::uint8_t DataBits() const { return dataBits_; }  // [8]
  void SetDataBits(std::uint8_t Value) { dataBits_ = Value; }
  TParity Parity() const { return parity_; }  // [ptNONE]
  void SetParity(TParity Value) { parity_ = Value; }
  TStopBit StopBits() const { return stopBits_; }  // [sbONE]
  void SetStopBits(TStopBit Value) { stopBits_ = Value; }
  // Driver queue sizes [8192]; kept for the callers' settings, the
  // terminal driver of this platform sizes its own queues.
  std::uint32_t WinQSizeIn() const { return qSizeIn_; }
  void SetWinQSizeIn(std::uint32_t Value) { qSizeIn_ = Value; }
  std::uint32_t WinQSizeOut() const { return qSizeOut_; }
  void SetWinQSizeOut(std::uint32_t Value) { qSizeOut_ = Value; }
  TReceiveMode ReceiveMode() const { return receiveMode_; }  // [rmTERM]
  void SetReceiveMode(TReceiveMode Value) { receiveMode_ = Value; }

  // The terminator as "#" and the decimal code of each character ("#13#10");
  // empty when there is none.
  std::string GetTerminator() const;
  // Parses "#13#10": the first character (the leading '#') is dropped, then
  // each text up to the next '#' is a decimal code 0 ... 255. Raises
  // EComError on a code that is not a number (the terminator is then CR LF)
  // and on an empty result.
  void SetTerminator(const std::string& Value);
  // The same without an exception: false and Message on an error.
  bool TrySetTerminator(const std::string& Value, std::string* Message = nullptr);
  // The terminator's characters (bytes).
  const std::string& TerminatorChars() const { return terminator_; }

  // ---- events ---------------------------------------------------------------
  TNotifyEvent OnPortOpen;
  TNotifyEvent OnPortClose;
  TReceiveProc ReceiveCallBack;
  // Modem-line events: kept for the callers, not raised (no user sets them).
  TStatusChanged OnCTSChanged, OnDSRChanged, OnRingChanged, OnRLSDChanged;
  // Line errors (parity, framing, overrun, break) and a device that hung up.
  TNotifyEvent OnError;

  // ---- operations -------------------------------------------------------------
  // Does nothing when open. Otherwise opens the device of Port, applies the
  // line parameters, starts watching it and fires OnPortOpen. Raises
  // EComError "TCOMPORT : cannot open " + Port + CR + the system's text when
  // the device cannot be opened or set up; the port then stays closed.
  void Open();
  // Open without an exception: false and Message when it failed.
  bool TryOpen(std::string* Message = nullptr);
  // Does nothing when closed. Otherwise marks the port closed, detaches the
  // callbacks, stops watching, closes the device and fires OnPortClose.
  void Close();
  bool IsOpen() const { return open_; }

  // When open, writes the bytes to the device without waiting for the
  // transmission; when closed, does nothing.
  void Send(const std::string& Text);

  // The bytes of terminated mode that wait for their terminator.
  const std::string& LineBuffer() const { return lineBuffer_; }
  // The local device path of the open port (empty when closed).
  const std::string& DevicePath() const { return devicePath_; }

 private:
  void DataArrived(int Count);
  void LineError();
  // False when the handler freed the component.
  bool Deliver(const std::string& Data);

  std::string port_ = "COM1";
  std::uint32_t baud_ = 9600;
  std::uint8_t dataBits_ = 8;
  TParity parity_ = ptNONE;
  TStopBit stopBits_ = sbONE;
  std::uint32_t qSizeIn_ = 8192;
  std::uint32_t qSizeOut_ = 8192;
  TReceiveMode receiveMode_ = rmTERM;

  bool open_ = false;
  std::unique_ptr<TCommThread> thread_;
  std::string terminator_ = "\r\n";
  std::string lineBuffer_;
  std::string devicePath_;
  // Set by the destructor when a receive handler freed the component.
  bool* destroyed_ = nullptr;
};
