#pragma once
// A serial scale in software, for the tests and for trying the weighing
// forms without a scale.
//
// The simulator plays the scale's end of a serial line (one end of a socat
// pseudo-terminal pair, or a real serial device). It sends the lines of a
// chosen scale type carrying the current weight and stable flag, every
// period or on demand, and answers what the workstation asks:
//   "CP" CR LF and "P" (the detection prompts, and "P" the belt scale's
//   poll) and "R" (the belt scale's read command): one line, for every type
//   but the Digi IBM POS scale (12) and the SEG A2-H14 (17);
//   ENQ (code 5): one line from the Digi IBM POS scale;
//   Modbus ASCII requests to the SEG A2-H14's address with a correct LRC:
//   the scale-factor register (95) and the weight registers (8, 9); a
//   request with a wrong LRC, for another address or another register gets
//   no answer.
// The lines come from a line builder given by the user: the scale line
// rules' BuildSimLine (the simulator itself knows only the requests).
//
// A thread of its own reads and writes the device, so the program under
// test may run its event loop meanwhile. Free of the test framework and of
// Qt: the ScaleSimulator program uses it as well.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Builds the line a scale of Type sends for Weight (kg) and Stable, without
// its line end; SegAddress and SegFactor for the SEG A2-H14.
using TSimLineBuilder =
    std::function<std::string(bool Stable, int Type, double Weight, int SegAddress, int SegFactor)>;

class ScaleSimulator {
 public:
  // Plays the scale on a device path (opened raw, read and write).
  explicit ScaleSimulator(const std::string& DevicePath);
  // Plays the scale on a device already open (not closed here).
  explicit ScaleSimulator(int Fd);
  ~ScaleSimulator();  // stops the thread; closes a device it opened
  ScaleSimulator(const ScaleSimulator&) = delete;
  ScaleSimulator& operator=(const ScaleSimulator&) = delete;

  // Whether the device is open; Error() says why not.
  bool Ready() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

  // ---- what the scale is -------------------------------------------------------
  // The builder of the lines (set before Start).
  void SetLineBuilder(TSimLineBuilder Builder);
  void SetType(int Type);
  int Type() const;
  // The load on the scale in kg and whether it has settled.
  void SetWeight(double Kg, bool Stable = true);
  double Weight() const;
  bool Stable() const;
  void SetSegAddress(int Address);   // 248 at the start
  void SetSegFactor(int Factor);     // 2 at the start
  // The end of each line sent (CR LF at the start).
  void SetLineEnd(const std::string& End);
  // Continuous sending: a line every PeriodMs milliseconds (0: only when
  // asked or on demand). Polled types (7, 12, 17) never send on their own.
  void SetPeriod(int PeriodMs);

  // ---- running ---------------------------------------------------------------------
  // Starts the thread (reading requests, sending periodic lines).
  void Start();
  void Stop();
  // One line of the current type and weight, now.
  void SendLine();
  // Any bytes, now.
  void SendRaw(const std::string& Bytes);
  // The line that SendLine sends (without the line end).
  std::string CurrentLine() const;

  // ---- what the scale heard -------------------------------------------------------
  // Counts of the requests recognised since the start.
  int Prompts() const { return prompts_; }       // "CP" and "P"
  int Reads() const { return reads_; }           // "R"
  int Enquiries() const { return enquiries_; }   // ENQ
  int ModbusRequests() const { return modbus_; } // frames with a correct LRC
  int BadFrames() const { return badFrames_; }   // frames refused (LRC, address)
  int LinesSent() const { return linesSent_; }
  // Waits up to TimeoutMs until Condition holds (checked every few ms).
  bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) const;

  // Called on the simulator's thread with each request as heard ("CP",
  // "P", "R", "ENQ", the Modbus frame without its line end) and whether it
  // was answered.
  std::function<void(const std::string& Request, bool Answered)> OnRequest;

 private:
  void Run();
  void Handle(std::string& In);
  void Answer(const std::string& Request, bool Answered);
  void Write(const std::string& Bytes);

  TSimLineBuilder builder_;
  int fd_ = -1;
  bool ownsFd_ = false;
  std::string error_;

  mutable std::mutex mutex_;
  int type_ = 4;
  double weight_ = 0;
  bool stable_ = true;
  int segAddress_ = 248;
  int segFactor_ = 2;
  std::string lineEnd_ = "\r\n";
  int periodMs_ = 0;

  std::mutex writeMutex_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> prompts_{0}, reads_{0}, enquiries_{0}, modbus_{0}, badFrames_{0}, linesSent_{0};
};

// The Modbus ASCII check byte (the two's complement of the 8-bit sum) and
// the bytes of a frame (":" hex pairs LRC, line end optional; false when the
// LRC does not match or the frame is not one).
std::uint8_t SimModbusLrc(const std::vector<std::uint8_t>& Bytes);
bool SimParseModbusFrame(const std::string& Frame, std::vector<std::uint8_t>& Bytes);
std::string SimModbusFrame(const std::vector<std::uint8_t>& Bytes);

// A socat pseudo-terminal pair with named links, for the ScaleSimulator
// program: the workstation opens Workstation(), the simulator plays Scale().
class SocatPtyLinks {
 public:
  // Starts socat with links Base + "-com" (the workstation's end) and
  // Base + "-scale"; waits up to five seconds for both.
  explicit SocatPtyLinks(const std::string& Base);
  ~SocatPtyLinks();  // ends socat
  SocatPtyLinks(const SocatPtyLinks&) = delete;
  SocatPtyLinks& operator=(const SocatPtyLinks&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Workstation() const { return workstation_; }
  const std::string& Scale() const { return scale_; }

 private:
  std::string workstation_, scale_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace testsupport
