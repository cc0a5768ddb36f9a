#pragma once

// The debug log. Log and Warning write to stderr in debug builds and nothing in release builds (NDEBUG).
// Error always writes to stderr and to the error sink, if one is set; it is safe from any thread.
// No behaviour may depend on log output.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/string_util.h"

namespace DebugUtil {

// Category names for network logs.
inline constexpr std::string_view NET = "NET";
inline constexpr std::string_view SEND = "SEND";
inline constexpr std::string_view RECV = "RECV";
inline constexpr std::string_view INFO = "INFO";

#ifdef NDEBUG
inline constexpr bool kLogEnabled = false;
#else
inline constexpr bool kLogEnabled = true;
#endif

void WriteLog(std::string_view text);
void WriteWarning(std::string_view text);

inline void Log(std::string_view text) {
  if constexpr (kLogEnabled) WriteLog(text);
}
template <class A, class... Rest>
void Log(std::string_view format, const A& arg, const Rest&... rest) {
  if constexpr (kLogEnabled) WriteLog(StringUtil::Format(format, arg, rest...));
}

inline void Warning(std::string_view text) {
  if constexpr (kLogEnabled) WriteWarning(text);
}
template <class A, class... Rest>
void Warning(std::string_view format, const A& arg, const Rest&... rest) {
  if constexpr (kLogEnabled) WriteWarning(StringUtil::Format(format, arg, rest...));
}

void Error(std::string_view text);
template <class A, class... Rest>
void Error(std::string_view format, const A& arg, const Rest&... rest) {
  Error(StringUtil::Format(format, arg, rest...));
}

// Receives every error text (without a line end) after it went to stderr. Returns the previous sink.
// The sink may be called from any thread that reports an error; an empty function removes the sink.
using ErrorSink = std::function<void(std::string_view)>;
ErrorSink SetErrorSink(ErrorSink sink);

// Collects the errors reported while it lives (for tests), then restores the previous sink.
class ScopedErrorCapture {
 public:
  ScopedErrorCapture();
  ~ScopedErrorCapture();
  ScopedErrorCapture(const ScopedErrorCapture&) = delete;
  ScopedErrorCapture& operator=(const ScopedErrorCapture&) = delete;

  std::vector<std::string> Lines() const;
  // True when some captured error contains the text.
  bool Contains(std::string_view text) const;
  std::size_t Count() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;  // shared with the sink, which another thread may still be running
  ErrorSink m_previous;
};

}  // namespace DebugUtil
