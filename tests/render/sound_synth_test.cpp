/*
 * Checks the float samples that SynthesizeSound makes for an id and a sample rate: loudness,
 * range, ending, length and repeatability. Ids come mostly from EffectSoundIds and MusicIds, so a
 * sound added to those lists is tested too. Durations are sample counts divided by kRate.
 */
#include "render/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 22050;

// Root mean square, a measure of loudness over the whole sound; empty input gives 0 instead of a
// division by zero.
double Rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(SoundSynth, EveryEffectAndTuneIsAnAudibleBoundedSound) {
  std::vector<std::string> ids = gfx::EffectSoundIds();
  EXPECT_EQ(ids.size(), 18u);  // every effect of the game
  for (const auto& m : gfx::MusicIds()) ids.push_back(m);
  for (const auto& id : ids) {
    auto s = gfx::SynthesizeSound(id, kRate);
    ASSERT_FALSE(s.empty()) << id;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f) << id;
    // A single stray click is not enough: one full-scale sample in a second of silence gives only
    // about 0.007.
    EXPECT_GT(Rms(s), 0.01) << id << " is silent";
    // No click at the end: the last samples fade out.
    EXPECT_LT(std::fabs(s.back()), 0.05f) << id;
  }
}

TEST(SoundSynth, EffectsAreShortAndTunesLoopLonger) {
  for (const auto& id : gfx::EffectSoundIds()) {
    double seconds = static_cast<double>(gfx::SynthesizeSound(id, kRate).size()) / kRate;
    EXPECT_LT(seconds, 3.0) << id;
  }
  for (const auto& id : gfx::MusicIds()) {
    double seconds = static_cast<double>(gfx::SynthesizeSound(id, kRate).size()) / kRate;
    EXPECT_GT(seconds, 8.0) << id;
    EXPECT_LT(seconds, 30.0) << id;
  }
}

TEST(SoundSynth, MoveSoundsGrowWithTheDieValueAndDifferByOwner) {
  auto len = [](const std::string& id) { return gfx::SynthesizeSound(id, kRate).size(); };
  // Stops at 5 because each step compares with i + 1, the last pair being 05 and 06.
  for (int i = 1; i < 6; ++i) {
    EXPECT_LT(len("MOVE_PLAYER_0" + std::to_string(i)), len("MOVE_PLAYER_0" + std::to_string(i + 1)));
  }
  EXPECT_NE(gfx::SynthesizeSound("MOVE_PLAYER_03", kRate), gfx::SynthesizeSound("MOVE_OTHERPLAYER_03", kRate));
}

TEST(SoundSynth, UnknownIdsAndBadRatesGiveNothing) {
  EXPECT_TRUE(gfx::SynthesizeSound("NOPE", kRate).empty());
  EXPECT_TRUE(gfx::SynthesizeSound("", kRate).empty());
  // A known id, so only the rate can be the cause of the empty result.
  EXPECT_TRUE(gfx::SynthesizeSound("DICE", 0).empty());
  EXPECT_TRUE(gfx::SynthesizeSound("DICE", -5).empty());
}

TEST(SoundSynth, SynthesisIsDeterministic) {
  EXPECT_EQ(gfx::SynthesizeSound("DICE", kRate), gfx::SynthesizeSound("DICE", kRate));
}

}  // namespace
