/*
 * Keeps one process-wide MarkerTimes in a function-local static, so references from Current() see
 * later SetCurrent and ResetToDefaults calls.
 */
#include "match/marker_times.h"

namespace match {

namespace {
MarkerTimes& Settings() {
  static MarkerTimes times;
  return times;
}
}  // namespace

const MarkerTimes& MarkerTimes::Current() { return Settings(); }
void MarkerTimes::SetCurrent(const MarkerTimes& times) { Settings() = times; }
void MarkerTimes::ResetToDefaults() { Settings() = MarkerTimes{}; }

}  // namespace match
