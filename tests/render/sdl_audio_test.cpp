// The SDL_mixer backend on SDL's dummy audio driver (no sound card needed).
#include "render/sdl_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "render/sound_synth.h"
#include "util/debug_util.h"

namespace {

// Opens a new backend for each test. If that fails the test is skipped before its body runs, so
// the bodies use audio without a null check.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before Open, since SDL picks its driver when audio starts. The final 1 replaces a
    // driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string err;
    audio = gfx::SdlAudio::Open(&err);
    if (!audio) GTEST_SKIP() << "no audio device even with the dummy driver: " << err;
  }
  std::unique_ptr<gfx::SdlAudio> audio;
};

TEST_F(SdlAudioTest, HasASoundForEveryId) {
  for (const auto& id : gfx::EffectSoundIds()) EXPECT_TRUE(audio->HasSound(id)) << id;
  for (const auto& id : gfx::MusicIds()) EXPECT_TRUE(audio->HasSound(id)) << id;
}

TEST_F(SdlAudioTest, PlaysAndStopsMusicAndEffects) {
  audio->PlayMusic("LOBBY", true);
  EXPECT_TRUE(audio->MusicPlaying());
  audio->PlayMusic("INGAME", true);  // replaces the tune
  EXPECT_TRUE(audio->MusicPlaying());
  audio->StopMusic();
  EXPECT_FALSE(audio->MusicPlaying());

  audio->PlayEffect("DICE");
  audio->PlayEffect("DICE");  // restarts on its own channel
  audio->PlayEffect("UI_CLICK");
  // DICE must still be playing after UI_CLICK has started: one effect does not cut off another.
  EXPECT_TRUE(audio->EffectPlaying("DICE"));
  EXPECT_TRUE(audio->EffectPlaying("UI_CLICK"));
  audio->SetEffectVolume(0.5f);
  audio->SetMusicVolume(2.0f);  // clamped
}

TEST_F(SdlAudioTest, UnknownIdsAreLoggedOnceAndIgnored) {
  DebugUtil::ScopedErrorCapture capture;
  audio->PlayEffect("NO_SUCH_SOUND");
  audio->PlayEffect("NO_SUCH_SOUND");
  audio->PlayMusic("UI_CLICK", true);  // an effect is not a tune
  EXPECT_FALSE(audio->MusicPlaying());
  // Three bad calls give two errors: the repeated NO_SUCH_SOUND adds none, while UI_CLICK
  // requested as music adds its own.
  EXPECT_EQ(capture.Count(), 2u);
}

}  // namespace
