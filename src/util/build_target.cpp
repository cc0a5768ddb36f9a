/*
 * Keeps one build target for the whole process and answers the platform questions from it. The
 * first access through TargetSlot takes the value from the environment, and SetBuildTarget
 * replaces it for later calls.
 */
#include "util/build_target.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "util/debug_util.h"

namespace Util {
namespace {

BuildTarget TargetFromEnvironment() {
  const char* env = std::getenv("LUDO_TARGET");
  // Unset and empty both mean PC without an error; only an unknown value is reported.
  if (env == nullptr || *env == '\0') return BuildTarget::PC;
  if (const auto target = ParseBuildTarget(env)) return *target;
  DebugUtil::Error("LUDO_TARGET=\"" + std::string(env) + "\" is not one of android, ios, pc; using pc");
  return BuildTarget::PC;
}

std::atomic<BuildTarget>& TargetSlot() {
  // A function-local static is initialised once, even when several threads arrive together.
  static std::atomic<BuildTarget> slot{TargetFromEnvironment()};
  return slot;
}

}  // namespace

// Relaxed order is enough because the value stands alone and publishes no other data.
BuildTarget CurrentBuildTarget() { return TargetSlot().load(std::memory_order_relaxed); }

void SetBuildTarget(BuildTarget target) { TargetSlot().store(target, std::memory_order_relaxed); }

std::optional<BuildTarget> ParseBuildTarget(std::string_view text) {
  if (text == "pc") return BuildTarget::PC;
  if (text == "android") return BuildTarget::Android;
  if (text == "ios") return BuildTarget::IOS;
  return std::nullopt;
}

bool IsAndroid() { return CurrentBuildTarget() == BuildTarget::Android; }
bool IsIOS() { return CurrentBuildTarget() == BuildTarget::IOS; }
bool IsMobileMode() { return IsAndroid() || IsIOS(); }
bool IsPC() { return CurrentBuildTarget() == BuildTarget::PC; }
bool IsEditor() { return false; }
bool IsWindowsMode() { return false; }
bool IsSteamMode() { return false; }
bool IsGameRoom() { return false; }

}  // namespace Util
