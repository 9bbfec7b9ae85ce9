#include "foundation/lib/uLogging.h"

std::int32_t DebugLevel = 0;

TSystemErrorLog* SystemErrorLog = nullptr;
TSystemMsgLog* SystemMsgLog = nullptr;
TSystemUserLog* UserLog = nullptr;
TSystemRunLog* RunLog = nullptr;

std::int32_t ReadDebugLevel() { return DebugLevel; }

TSystemMsgLog::TSystemMsgLog(std::int32_t size, std::string name)
    : name_(std::move(name)), size_(size < 1 ? 1 : size) {
  slots_.resize(static_cast<std::size_t>(size_));
  Reset();
}
TSystemMsgLog::~TSystemMsgLog() = default;
void TSystemMsgLog::AddMessage(const std::string&) {}
void TSystemMsgLog::Reset() {
  for (auto& s : slots_) s.clear();
  current_ = -1;
  count_ = 0;
}
std::string TSystemMsgLog::GetMessages() const { return {}; }
std::string TSystemMsgLog::TimeStamp() { return {}; }
bool TSystemMsgLog::DumpToLogFile() { return false; }
bool TSystemMsgLog::WriteLogFile(const std::string&, const std::string&) { return false; }
void TSystemErrorLog::AddMessage(const std::string& text) { TSystemMsgLog::AddMessage(text); }
void TSystemUserLog::AddMessage(const std::string& text) { TSystemMsgLog::AddMessage(text); }
void TSystemRunLog::AddMessage(const std::string& text) { TSystemMsgLog::AddMessage(text); }

void CreateSystemLogs() {}
void FreeSystemLogs() {}
void LogMsg(const std::string&) {}
void LogError(const std::string&) {}
void LogRunInfo(const std::string&) {}

void DebugTrace(const std::string&) {}
void DebugError(const std::string&) {}
void DebugInfo(const std::string&) {}
void SetDebugTraceSink(TTraceSink) {}
void SetDebugErrorSink(TTraceSink) {}
void SetDebugInfoSink(TTraceSink) {}
bool IsSecretName(std::string_view) { return false; }
