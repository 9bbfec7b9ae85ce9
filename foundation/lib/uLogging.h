#pragma once
// Logs and trace hooks of the client.
//
// Four in-memory logs keep the most recent messages in rings of fixed slots:
// errors, general messages, user messages and run information. Depending on
// the workstation's debug level ("CONFIG\DEBUGLEVEL.CFG") each new message
// also rewrites a file below "DEBUG\" with the whole ring, or a ring is
// dumped to a dated file below "LOG\" whenever it wraps.
//
// Besides the logs there are three trace hooks (DebugTrace, DebugError,
// DebugInfo) that receive diagnostic texts from all over the library. By
// default they discard their text; a build or a test may attach a sink.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// Debug level

// The workstation's debug level: 0 at start. 0 writes nothing to disk; 2 and
// above the error file; exactly 3 the ring dumps of every log; 3 and above
// the user file; 4 and above the run file.
extern std::int32_t DebugLevel;

// Reads the debug level from the whole text of "CONFIG\DEBUGLEVEL.CFG"; a
// missing file or a text that is not a whole number gives 0. Sets DebugLevel
// and returns it.
std::int32_t ReadDebugLevel();

// ---------------------------------------------------------------------------
// The ring logs

class TSystemMsgLog {
 public:
  // Longest text held in one slot, counted in characters, stamp included.
  static constexpr std::size_t SlotLength = 120;
  // Length of the stamp "dd.mm hh:nn:ss " put in front of each message.
  static constexpr std::size_t StampLength = 15;

  // A ring of Size empty slots (at least one), named Name (used in dump
  // file names).
  TSystemMsgLog(std::int32_t size, std::string name);
  virtual ~TSystemMsgLog();
  TSystemMsgLog(const TSystemMsgLog&) = delete;
  TSystemMsgLog& operator=(const TSystemMsgLog&) = delete;

  // Stamps the text (unless it already carries a stamp), stores it in the
  // next slot (cut to SlotLength characters), dumps the ring first when it
  // wraps at debug level 3, and hands the whole stamped text to OnMessage.
  virtual void AddMessage(const std::string& text);

  // Empties every slot; Current -1, Count 0.
  void Reset();

  // All messages held, newest first, joined by CR LF (no line break after
  // the last); empty for an empty log.
  std::string GetMessages() const;

  // The current time as "dd.mm hh:nn:ss" (no trailing blank).
  static std::string TimeStamp();

  // Writes GetMessages to "LOG\" + Name + "_" + yyyy_mm_dd-hh-nn-ss-zzz +
  // ".log", creating the folder "LOG" when it is missing. True when written.
  bool DumpToLogFile();

  // Creates the folders of FileName (a path in the system's form or a local
  // path), then writes Text as the whole file in Windows-1252. True when
  // written; a failed write leaves the previous file.
  static bool WriteLogFile(const std::string& text, const std::string& fileName);

  const std::string& Name() const { return name_; }
  std::int32_t Size() const { return size_; }
  std::int32_t Count() const { return count_; }
  std::int32_t Current() const { return current_; }

  // Receives each added message, stamped and not cut.
  std::function<void(const std::string&)> OnMessage;

 protected:
  std::string name_;
  std::vector<std::string> slots_;
  std::int32_t size_ = 0;
  std::int32_t count_ = 0;
  std::int32_t current_ = -1;
};

// Error log: after each message, at debug level 2 and above, the whole ring
// is written to "DEBUG\ERROR.LOG".
class TSystemErrorLog : public TSystemMsgLog {
 public:
  using TSystemMsgLog::TSystemMsgLog;
  void AddMessage(const std::string& text) override;
};

// User log: after each message, at debug level 3 and above, the whole ring
// is written to "DEBUG\USER.LOG".
class TSystemUserLog : public TSystemMsgLog {
 public:
  using TSystemMsgLog::TSystemMsgLog;
  void AddMessage(const std::string& text) override;
};

// Run log: after each message, at debug level 4 and above, the run number
// and the whole ring are written to "DEBUG\RUNINFO.LOG".
class TSystemRunLog : public TSystemMsgLog {
 public:
  using TSystemMsgLog::TSystemMsgLog;
  void AddMessage(const std::string& text) override;
  std::int32_t RunNumber = 0;
};

// The four global logs; null until CreateSystemLogs (called by the link
// object) creates them. Every routine that uses them tests them first.
extern TSystemErrorLog* SystemErrorLog;  // 1000 slots, "SystemErrorLog"
extern TSystemMsgLog* SystemMsgLog;      // 200 slots, "SystemMsgLog"
extern TSystemUserLog* UserLog;          // 500 slots, "UserLog"
extern TSystemRunLog* RunLog;            // 1000 slots, "RunLog"

// Creates the four global logs (in the order error, message, user, run;
// ones that exist already are kept) and then reads the debug level.
void CreateSystemLogs();
// Frees the four global logs and sets them to null (end of program, tests).
void FreeSystemLogs();

// Adds Text to the global message log when it exists; never fails.
void LogMsg(const std::string& text);
// Adds Text to the global error log and then to the global message log,
// each when it exists; never fails.
void LogError(const std::string& text);
// Adds Text to the global run log when it exists.
void LogRunInfo(const std::string& text);

// ---------------------------------------------------------------------------
// Trace hooks

// Progress texts ("Sending request for view", "QueryDataBase ok", folder
// messages at start).
void DebugTrace(const std::string& text);
// Failure texts (socket failures, settings-file save failures, the XML
// reader's invalid escapes).
void DebugError(const std::string& text);
// Counts and other information ("DecodeViewFromStream: Decode n lines").
void DebugInfo(const std::string& text);

// Where a trace hook sends its text. An empty function (the default)
// discards it.
using TTraceSink = std::function<void(const std::string&)>;
void SetDebugTraceSink(TTraceSink sink);
void SetDebugErrorSink(TTraceSink sink);
void SetDebugInfoSink(TTraceSink sink);

// ---------------------------------------------------------------------------
// Secrets in diagnostic texts

// The text shown in place of a secret.
inline constexpr std::string_view MaskedSecret = "******";

// True when a name (of a key, an element or an attribute) names a secret:
// it holds "PASS", "PWD", "PASSORD" or "SECRET" in any case.
bool IsSecretName(std::string_view name);
