#pragma once
// The logon message: the text every login is welcomed with (the client's
// welcome dialog shows it). An administrator writes it from the client; it
// is kept among the server's values under kLogonMessageKey, and until one is
// written the setting "SystemMessage" of the server's settings file is the
// message.

#include <cstddef>

inline constexpr const char* kLogonMessageKey = "LogonMessage";
inline constexpr const char* kLogonMessageSetting = "SystemMessage";
// The longest message the server keeps (bytes as they came).
inline constexpr std::size_t kMaxLogonMessageBytes = 8000;
