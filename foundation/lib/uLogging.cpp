/*
 * Keeps recent log messages in memory rings and, depending on DebugLevel, copies them to files.
 * LogMsg, LogError and LogRunInfo feed the message, error and run logs, whose AddMessage stamps
 * and stores the text in the shared base before a subclass rewrites its own file from GetMessages.
 * CreateSystemLogs must run before these calls have an effect; until then, and again after
 * FreeSystemLogs, the null pointers turn them into no-ops. The trace hooks are separate: each
 * passes its text to one replaceable sink and touches no ring.
 */
#include "foundation/lib/uLogging.h"

#include <algorithm>
#include <cstdio>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

std::int32_t DebugLevel = 0;

TSystemErrorLog* SystemErrorLog = nullptr;
TSystemMsgLog* SystemMsgLog = nullptr;
TSystemUserLog* UserLog = nullptr;
TSystemRunLog* RunLog = nullptr;

namespace {

constexpr const char* kDebugLevelFile = "CONFIG\\DEBUGLEVEL.CFG";
constexpr const char* kErrorLogFile = "DEBUG\\ERROR.LOG";
constexpr const char* kUserLogFile = "DEBUG\\USER.LOG";
constexpr const char* kRunLogFile = "DEBUG\\RUNINFO.LOG";

// The static is built on first use, so a hook called early during start-up still finds a
// constructed, empty sink.
TTraceSink& TraceSink() {
  static TTraceSink sink;
  return sink;
}
TTraceSink& ErrorSink() {
  static TTraceSink sink;
  return sink;
}
TTraceSink& InfoSink() {
  static TTraceSink sink;
  return sink;
}

// A trace sink must never disturb the code that reports through it.
void CallSink(const TTraceSink& sink, const std::string& text) {
  if (!sink) return;
  try {
    sink(text);
  } catch (...) {
  }
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v < 0 ? 0 : v % 100);
  return buf;
}

// True when the text counts as already stamped: longer than the stamp, with
// blanks at characters 6 and 15 (after "dd.mm" and after "hh:nn:ss").
bool CarriesStamp(const std::string& text) {
  // Walk the first 16 characters (not bytes) of the UTF-8 text.
  std::size_t chars = 0;
  bool blank6 = false, blank15 = false;
  // "05.03 14:07:09 x" has blanks at 6 and 15 and a 16th character, so it passes; the stamp with
  // nothing after it does not. Only these positions are tested, not the digits.
  for (std::size_t i = 0; i < text.size() && chars < TSystemMsgLog::StampLength + 1; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte: same character
    ++chars;
    if (chars == 6) blank6 = c == ' ';
    if (chars == 15) blank15 = c == ' ';
  }
  return chars > TSystemMsgLog::StampLength && blank6 && blank15;
}

}  // namespace

// ---------------------------------------------------------------------------
// Debug level

std::int32_t ReadDebugLevel() {
  std::string bytes;
  std::int32_t level = 0;
  // Either failure sets the level back to 0, so nothing a failed parse may have left in it is
  // used.
  if (!LoadStrFromFile(kDebugLevelFile, bytes) || !ParseIntText(Cp1252ToUtf8(bytes), level))
    level = 0;
  DebugLevel = level;
  return level;
}

// ---------------------------------------------------------------------------
// TSystemMsgLog

TSystemMsgLog::TSystemMsgLog(std::int32_t size, std::string name)
    : name_(std::move(name)), size_(size < 1 ? 1 : size) {
  // size_ is already raised to at least 1 here, so the ring has a slot for AddMessage to write to.
  slots_.resize(static_cast<std::size_t>(size_));
  // Room for a slot of plain text, so that adding a message reuses it.
  for (auto& s : slots_) s.reserve(SlotLength);
  Reset();
}

TSystemMsgLog::~TSystemMsgLog() = default;

void TSystemMsgLog::Reset() {
  for (auto& s : slots_) s.clear();
  current_ = -1;
  count_ = 0;
}

std::string TSystemMsgLog::TimeStamp() {
  // Date and time come from one clock reading; two readings around midnight could pair the old day
  // with the new time.
  const double now = NowDateTime();
  int year, month, day, hour, minute, second, millis;
  DecodeDateValue(now, year, month, day);
  DecodeTimeValue(now, hour, minute, second, millis);
  return TwoDigits(day) + "." + TwoDigits(month) + " " + TwoDigits(hour) + ":" +
         TwoDigits(minute) + ":" + TwoDigits(second);
}

void TSystemMsgLog::AddMessage(const std::string& text) {
  const std::string stamped = CarriesStamp(text) ? text : TimeStamp() + " " + text;
  // With 3 slots and current_ at 2, the fourth message sets current_ to -1 and then 0, overwriting
  // the oldest text while count_ stays 3. The dump has to come before that, or the oldest message
  // would be missing from it.
  if (current_ >= size_ - 1) {
    // The ring wraps: at debug level 3 its whole content is kept in a dump.
    if (DebugLevel == 3) DumpToLogFile();
    current_ = -1;
  }
  ++current_;
  std::string& slot = slots_[static_cast<std::size_t>(current_)];
  if (stamped.size() <= SlotLength) {
    slot.assign(stamped);  // fewer bytes than the limit: fewer characters too
  } else {
    slot.assign(Utf8Left(stamped, SlotLength));
  }
  if (count_ < size_) ++count_;
  // The listener runs last, when the ring is already consistent, so an exception from it does not
  // lose the stored message.
  if (OnMessage) OnMessage(stamped);
}

std::string TSystemMsgLog::GetMessages() const {
  std::string out;
  if (count_ <= 0 || current_ < 0) return out;
  try {
    std::int32_t i = current_;
    // Walks backwards from the newest slot. With 3 full slots and current_ at 0 the order is 0, 2,
    // 1. While the ring is not yet full, count_ equals current_ + 1, so the walk ends at slot 0
    // and does not reach unused slots.
    for (std::int32_t n = 0; n < count_; ++n) {
      if (n > 0) out += "\r\n";
      out += slots_.at(static_cast<std::size_t>(i));
      --i;
      if (i < 0) i = size_ - 1;
    }
  } catch (...) {
    // A slot that cannot be read ends the walk; what was gathered stays.
  }
  return out;
}

bool TSystemMsgLog::DumpToLogFile() {
  const std::string file = "LOG\\" + name_ + "_" + NowStampText("_", "-", "-") + ".log";
  return WriteLogFile(GetMessages(), file);
}

bool TSystemMsgLog::WriteLogFile(const std::string& text, const std::string& fileName) {
  // The folder part of the name, in either separator form.
  const std::size_t cut = fileName.find_last_of("\\/");
  // A name without a folder part, or with its only separator at the front, has no folder to
  // create.
  if (cut != std::string::npos && cut > 0) CreateDirPath(fileName.substr(0, cut));
  return ReplaceFileText(Utf8ToCp1252(text), fileName);
}

// ---------------------------------------------------------------------------
// Subclasses

void TSystemErrorLog::AddMessage(const std::string& text) {
  // The base call comes first so that the rewritten file already includes the new message.
  TSystemMsgLog::AddMessage(text);
  if (DebugLevel > 1) WriteLogFile(GetMessages(), kErrorLogFile);
}

void TSystemUserLog::AddMessage(const std::string& text) {
  TSystemMsgLog::AddMessage(text);
  if (DebugLevel > 2) WriteLogFile(GetMessages(), kUserLogFile);
}

void TSystemRunLog::AddMessage(const std::string& text) {
  TSystemMsgLog::AddMessage(text);
  // The run number forms the first line of the file, above the newest message.
  if (DebugLevel > 3) WriteLogFile(IntText(RunNumber) + "\r\n" + GetMessages(), kRunLogFile);
}

// ---------------------------------------------------------------------------
// Global logs

void CreateSystemLogs() {
  // Each log is tested on its own, so a repeated call fills in only what is absent, but it does
  // read the debug level again.
  if (!SystemErrorLog) SystemErrorLog = new TSystemErrorLog(1000, "SystemErrorLog");
  if (!SystemMsgLog) SystemMsgLog = new TSystemMsgLog(200, "SystemMsgLog");
  if (!UserLog) UserLog = new TSystemUserLog(500, "UserLog");
  if (!RunLog) RunLog = new TSystemRunLog(1000, "RunLog");
  ReadDebugLevel();
}

void FreeSystemLogs() {
  delete SystemErrorLog;
  // Setting the pointer to null lets later log calls skip this log and lets CreateSystemLogs build
  // it anew.
  SystemErrorLog = nullptr;
  delete SystemMsgLog;
  SystemMsgLog = nullptr;
  delete UserLog;
  UserLog = nullptr;
  delete RunLog;
  RunLog = nullptr;
}

void LogMsg(const std::string& text) {
  try {
    if (SystemMsgLog) SystemMsgLog->AddMessage(text);
  } catch (...) {
  }
}

void LogError(const std::string& text) {
  try {
    if (SystemErrorLog) SystemErrorLog->AddMessage(text);
  } catch (...) {
  }
  // A second try block, so that a failure in the error log does not keep the text out of the
  // message log.
  try {
    if (SystemMsgLog) SystemMsgLog->AddMessage(text);
  } catch (...) {
  }
}

void LogRunInfo(const std::string& text) {
  // Nothing is caught here, so unlike with LogMsg an exception raised while adding reaches the
  // caller.
  if (RunLog) RunLog->AddMessage(text);
}

// ---------------------------------------------------------------------------
// Trace hooks

void DebugTrace(const std::string& text) { CallSink(TraceSink(), text); }
void DebugError(const std::string& text) { CallSink(ErrorSink(), text); }
void DebugInfo(const std::string& text) { CallSink(InfoSink(), text); }

void SetDebugTraceSink(TTraceSink sink) { TraceSink() = std::move(sink); }
void SetDebugErrorSink(TTraceSink sink) { ErrorSink() = std::move(sink); }
void SetDebugInfoSink(TTraceSink sink) { InfoSink() = std::move(sink); }

// ---------------------------------------------------------------------------
// Secrets

bool IsSecretName(std::string_view name) {
  const std::string upper = UpperText(name);
  // Matches anywhere in the name: "DbPassword" becomes "DBPASSWORD" and contains "PASS". "PASSORD"
  // needs no entry of its own for the same reason.
  for (const char* word : {"PASS", "PWD", "SECRET"})
    if (upper.find(word) != std::string::npos) return true;
  return false;
}
