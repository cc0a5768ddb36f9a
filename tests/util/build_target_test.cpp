/*
 * Checks that the platform flags follow the current build target, which is process-wide state, and
 * that target names parse strictly. The flag test switches the target for each row and puts the
 * old one back, because the default test reads the same state and expects it to be untouched.
 */
#include "util/build_target.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// One row of the truth table; mobile holds for Android and iOS alike.
struct FlagCase {
  Util::BuildTarget target;
  bool android, ios, mobile, pc;
};

TEST(BuildTarget, FlagsFollowTheTarget) {
  const Util::BuildTarget saved = Util::CurrentBuildTarget();
  const FlagCase cases[] = {
      {Util::BuildTarget::Android, true, false, true, false},
      {Util::BuildTarget::IOS, false, true, true, false},
      {Util::BuildTarget::PC, false, false, false, true},
  };
  for (const auto& c : cases) {
    Util::SetBuildTarget(c.target);
    EXPECT_EQ(Util::IsAndroid(), c.android);
    EXPECT_EQ(Util::IsIOS(), c.ios);
    EXPECT_EQ(Util::IsMobileMode(), c.mobile);
    EXPECT_EQ(Util::IsPC(), c.pc);
    // These four stay false for every target in the table.
    EXPECT_FALSE(Util::IsEditor());
    EXPECT_FALSE(Util::IsWindowsMode());
    EXPECT_FALSE(Util::IsSteamMode());
    EXPECT_FALSE(Util::IsGameRoom());
  }
  // EXPECT failures do not end the test, so the restore is still reached after a failed row.
  Util::SetBuildTarget(saved);
}

TEST(BuildTarget, DefaultsToPcUnlessTheEnvironmentSaysOtherwise) {
  const char* env = std::getenv("LUDO_TARGET");
  if (env == nullptr || *env == '\0') {
    EXPECT_EQ(Util::CurrentBuildTarget(), Util::BuildTarget::PC);
  } else {
    // An unknown name in the variable falls back to PC instead of failing.
    EXPECT_EQ(Util::CurrentBuildTarget(), Util::ParseBuildTarget(env).value_or(Util::BuildTarget::PC));
  }
}

TEST(BuildTarget, ParsesTargetNames) {
  EXPECT_EQ(Util::ParseBuildTarget("android"), Util::BuildTarget::Android);
  EXPECT_EQ(Util::ParseBuildTarget("ios"), Util::BuildTarget::IOS);
  EXPECT_EQ(Util::ParseBuildTarget("pc"), Util::BuildTarget::PC);
  // Names are case-sensitive, and an unknown or empty one gives no value.
  EXPECT_EQ(Util::ParseBuildTarget("Android"), std::nullopt);
  EXPECT_EQ(Util::ParseBuildTarget(""), std::nullopt);
}

}  // namespace
