#pragma once

#include <optional>
#include <string_view>

// Build-target flags. The desktop build is the PC target. For testing the phone flows on the desktop,
// the environment variable LUDO_TARGET=android|ios|pc (read once, on first use) or SetBuildTarget()
// makes the flags behave as that target's build.
namespace Util {

enum class BuildTarget { PC, Android, IOS };

BuildTarget CurrentBuildTarget();
void SetBuildTarget(BuildTarget target);
// "pc", "android" or "ios" (lower case); anything else gives nullopt.
std::optional<BuildTarget> ParseBuildTarget(std::string_view text);

bool IsAndroid();     // Android build
bool IsIOS();         // iOS build
bool IsMobileMode();  // either phone build
bool IsPC();          // the desktop build
bool IsEditor();      // always false: there is no editor build
bool IsWindowsMode(); // always false: the desktop build is not the Windows store build
bool IsSteamMode();   // always false
bool IsGameRoom();    // always false

}  // namespace Util
