#pragma once

// The server's log: one line per event on stderr, with a UTC time stamp and the level. Lines below the
// configured level are dropped before they are formatted.

#include <string>
#include <string_view>

namespace server {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

// Parses "debug", "info", "warn", "error" or "off"; false for anything else.
bool ParseLogLevel(std::string_view text, LogLevel& level);
void SetLogLevel(LogLevel level);
bool LogEnabled(LogLevel level);
void WriteLogLine(LogLevel level, std::string_view text);

inline void LogDebug(std::string_view text) {
  if (LogEnabled(LogLevel::Debug)) WriteLogLine(LogLevel::Debug, text);
}
inline void LogInfo(std::string_view text) {
  if (LogEnabled(LogLevel::Info)) WriteLogLine(LogLevel::Info, text);
}
inline void LogWarn(std::string_view text) {
  if (LogEnabled(LogLevel::Warn)) WriteLogLine(LogLevel::Warn, text);
}
inline void LogError(std::string_view text) {
  if (LogEnabled(LogLevel::Error)) WriteLogLine(LogLevel::Error, text);
}

}  // namespace server
