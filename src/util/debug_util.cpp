/*
 * Prints log lines to stderr and passes errors on to one replaceable sink. A single mutex guards
 * both the output and the sink slot, and Error takes it twice, once to print and once to copy the
 * sink. ScopedErrorCapture installs a collecting sink and puts the earlier one back when
 * destroyed, so nested captures must end in reverse order.
 */
#include "util/debug_util.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace DebugUtil {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

// Touch the returned slot only while holding LogMutex.
ErrorSink& SinkSlot() {
  static ErrorSink sink;
  return sink;
}

void WriteLine(const char* level, std::string_view text) {
  std::lock_guard<std::mutex> lock(LogMutex());
  // The precision bounds the print, since a string_view need not end in a zero byte.
  std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

}  // namespace

void WriteLog(std::string_view text) { WriteLine("log", text); }
void WriteWarning(std::string_view text) { WriteLine("warning", text); }

void Error(std::string_view text) {
  WriteLine("error", text);
  ErrorSink sink;
  {
    std::lock_guard<std::mutex> lock(LogMutex());
    sink = SinkSlot();
  }
  // Called outside the lock so that a sink may itself report errors.
  if (sink) sink(text);
}

ErrorSink SetErrorSink(ErrorSink sink) {
  std::lock_guard<std::mutex> lock(LogMutex());
  ErrorSink previous = std::move(SinkSlot());
  SinkSlot() = std::move(sink);
  return previous;
}

struct ScopedErrorCapture::State {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

ScopedErrorCapture::ScopedErrorCapture() : m_state(std::make_shared<State>()) {
  // The lambda captures this local pointer instead of the object, so a sink copy can outlive the
  // capture.
  std::shared_ptr<State> state = m_state;
  m_previous = SetErrorSink([state](std::string_view text) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->lines.emplace_back(text);
  });
}

ScopedErrorCapture::~ScopedErrorCapture() {
  SetErrorSink(std::move(m_previous));
}

std::vector<std::string> ScopedErrorCapture::Lines() const {
  // Lines are copied under the lock because another thread may still be appending.
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->lines;
}

bool ScopedErrorCapture::Contains(std::string_view text) const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return std::any_of(m_state->lines.begin(), m_state->lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::size_t ScopedErrorCapture::Count() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->lines.size();
}

}  // namespace DebugUtil
