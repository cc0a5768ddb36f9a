/*
 * Checks the sound switches, tune and effect playback, stored login ids and routes, and widget
 * sounds against a fake audio backend that writes each call as a line of text. The fixture
 * installs the store and the backend first; a test then writes any stored values it needs and
 * calls CreateManagers. From there a switch travels from OptionManager to the store and to
 * SoundManager, whose backend calls land in m_audio. Tests clear that log before the step of
 * interest and compare it as a whole, so unexpected extra calls fail too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/option_manager.h"
#include "data/platform_manager.h"
#include "data/play_ui_sound.h"
#include "data/sound_manager.h"
#include "data_test_support.h"
#include "engine/app_runner.h"
#include "engine/audio.h"
#include "engine/settings_store.h"
#include "util/build_target.h"
#include "util/debug_util.h"

namespace {

// Records every call the sound manager makes.
class RecordingAudio : public eng::IAudio {
 public:
  // The log is borrowed and must outlive this object. The fixture owns it and removes the backend
  // in TearDown.
  explicit RecordingAudio(std::vector<std::string>* log) : m_log(log) {}
  void PlayMusic(std::string_view id, bool loop) override {
    m_log->push_back("music " + std::string(id) + (loop ? " loop" : ""));
  }
  void StopMusic() override { m_log->push_back("stop music"); }
  void PlayEffect(std::string_view id) override { m_log->push_back("effect " + std::string(id)); }
  // The cast cuts off decimals, which is exact for the volumes 0 and 1 that the tests expect as 0
  // and 100.
  void SetMusicVolume(float volume) override { m_log->push_back("music volume " + std::to_string(int(volume * 100))); }
  void SetEffectVolume(float volume) override { m_log->push_back("effect volume " + std::to_string(int(volume * 100))); }

 private:
  std::vector<std::string>* m_log;
};

// Base of all tests here. The manager pointers stay null until a test calls CreateManagers.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformManager::SetStore(&m_store);
    // The audio holder takes ownership of the recorder, while the log it writes to stays with the
    // fixture.
    eng::Audio::Set(std::make_unique<RecordingAudio>(&m_audio));
  }
  void TearDown() override {
    // The backend and the store pointer are global state that refers to fixture members, so both
    // are dropped before those members are destroyed.
    eng::Audio::Set(nullptr);
    PlatformManager::SetStore(nullptr);
    // The build target is global too, and PlatformFollowsTheBuildTarget changes it. Later tests
    // expect to start from PC.
    Util::SetBuildTarget(Util::BuildTarget::PC);
  }

  // The scene's managers, created after the test stored what it needs.
  void CreateManagers() {
    // Each call builds a new set of managers and points the members at it, which
    // StoredSwitchValues relies on when it calls this once per case.
    m_manager = eng::GameObject::Create("Manager");
    m_manager->tag = "Manager";
    m_options = m_manager->AddComponent<OptionManager>();
    m_soundObject = eng::GameObject::Create("Sound");
    m_soundObject->tag = "Sound";
    m_sound = m_soundObject->AddComponent<SoundManager>();
    m_info = eng::GameObject::Create("game_info");
    m_info->tag = "game_info";
    m_platform = m_info->AddComponent<PlatformManager>();
  }

  datatest::TempDir m_dir;
  // Must be declared after m_dir, whose path it uses.
  eng::SecureStore m_store{m_dir / "secure.bin", m_dir / "secure.key"};
  std::vector<std::string> m_audio;
  eng::AppRunner m_runner;
  eng::Handle<eng::GameObject> m_manager, m_soundObject, m_info;
  OptionManager* m_options = nullptr;
  SoundManager* m_sound = nullptr;
  PlatformManager* m_platform = nullptr;
};

TEST_F(OptionsTest, FirstRunDefaults) {
  CreateManagers();
  // Initialize runs on an empty store here, so the values below are the defaults: both switches
  // on, no ids and no login routes.
  m_options->Initialize();
  EXPECT_TRUE(m_options->BGMSound);
  EXPECT_TRUE(m_options->EffectSound);
  EXPECT_FALSE(m_sound->m_bgmMute());
  EXPECT_EQ(m_options->GetLastLoginPCID(), "");
  EXPECT_EQ(m_options->GetLastLoginGuestID(), "");
  EXPECT_EQ(m_platform->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::NONE);
  EXPECT_EQ(m_platform->GetFriendPlatformType(), PLATFORM_LOGINTYPE::NONE);
  // Initialize writes both switches back.
  EXPECT_EQ(m_store.GetInt(OptionManager::BGMSound_Option_Key, -1), 1);
  // The fallback of -1 would show through if the key had not been written, so reading 1 proves a
  // stored value and not a default.
  EXPECT_EQ(m_store.GetInt(OptionManager::EffectSound_Option_Key, -1), 1);
}

TEST_F(OptionsTest, StoredSwitchValues) {
  struct Case {
    int stored;
    bool on;
  };
  // Only exactly 1 means on. The values 2 and -1 show that the test is not "anything but zero".
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    m_store.SetInt(OptionManager::BGMSound_Option_Key, c.stored);
    m_store.SetInt(OptionManager::EffectSound_Option_Key, c.stored);
    // The managers are created again after each write, so every round starts from the new stored
    // values.
    CreateManagers();
    EXPECT_EQ(m_options->GetBGMSoundOption(), c.on) << c.stored;
    EXPECT_EQ(m_options->GetEffectSoundOption(), c.on) << c.stored;
    EXPECT_EQ(m_options->BGMSound, c.on);
    EXPECT_EQ(m_options->EffectSound, c.on);
  }
}

TEST_F(OptionsTest, StoredMusicOffMutesFromInitializeButTunesStillPlay) {
  m_store.SetInt(OptionManager::BGMSound_Option_Key, 0);
  CreateManagers();
  m_options->Initialize();
  EXPECT_TRUE(m_sound->m_bgmMute());
  // Drops the calls made while the managers started, so that only PlayBGM is compared.
  m_audio.clear();
  m_sound->PlayBGM(BGM_TYPE::LOBBY);
  // A muted tune is still started, at volume 0. That is why switching the music on later needs a
  // volume change and no restart.
  EXPECT_EQ(m_audio, (std::vector<std::string>{"music volume 0", "music LOBBY loop"}));
  m_audio.clear();
  m_options->SetBGMSoundOption(true);
  EXPECT_EQ(m_audio, (std::vector<std::string>{"music volume 100"})) << "heard at once, not restarted";
  EXPECT_EQ(m_store.GetInt(OptionManager::BGMSound_Option_Key, -1), 1);
}

TEST_F(OptionsTest, TunesRestartAndStopOnlyThemselves) {
  CreateManagers();
  m_audio.clear();
  m_sound->PlayBGM(BGM_TYPE::LOBBY);
  m_sound->PlayBGM(BGM_TYPE::LOBBY);  // playing already: started again from its beginning
  m_sound->PlayBGM(BGM_TYPE::INGAME);
  // Each PlayBGM sends the volume first and then the tune, so three calls give six entries. No
  // stop is sent between tunes.
  EXPECT_EQ(m_audio, (std::vector<std::string>{"music volume 100", "music LOBBY loop", "music volume 100",
                                               "music LOBBY loop", "music volume 100", "music INGAME loop"}));
  EXPECT_EQ(m_sound->currentBgm(), BGM_TYPE::INGAME);
  m_audio.clear();
  // StopBGM acts only when its argument is the current tune, so a late stop for an old tune cannot
  // silence the one that replaced it.
  m_sound->StopBGM(BGM_TYPE::LOBBY);  // not the tune playing
  EXPECT_TRUE(m_audio.empty());
  m_sound->StopBGM(BGM_TYPE::INGAME);
  EXPECT_EQ(m_audio, (std::vector<std::string>{"stop music"}));
  // __MAX__ doubles as the value for "no tune is playing".
  EXPECT_EQ(m_sound->currentBgm(), BGM_TYPE::__MAX__);
}

TEST_F(OptionsTest, EffectsFollowTheSwitchAndTheirSources) {
  CreateManagers();
  m_sound->PlayEffectSound(EFFECTSOUND_TYPE::DICE);
  m_sound->PlayEffectSound(EFFECTSOUND_TYPE::DICE);  // the backend restarts a playing effect id
  m_sound->PlayEffectSound(EFFECTSOUND_TYPE::MOVE_OTHERPLAYER_06);
  EXPECT_EQ(m_audio, (std::vector<std::string>{"effect DICE", "effect DICE", "effect MOVE_OTHERPLAYER_06"}));

  m_audio.clear();
  // m_effects is indexed by the enum value, and an empty entry stands for an effect without a
  // source.
  m_sound->m_effects[static_cast<int>(EFFECTSOUND_TYPE::ROULLET)].clear();  // no source
  m_sound->PlayEffectSound(EFFECTSOUND_TYPE::ROULLET);
  // __MAX__ is the number of effects and not an effect, so this call must play nothing either.
  m_sound->PlayEffectSound(EFFECTSOUND_TYPE::__MAX__);
  EXPECT_TRUE(m_audio.empty());

  // Besides silencing the effects, this writes the switch to the store, which the last check
  // reads.
  m_options->SetEffectSoundOption(false);
  for (int t = 0; t < static_cast<int>(EFFECTSOUND_TYPE::__MAX__); ++t) {
    m_sound->PlayEffectSound(static_cast<EFFECTSOUND_TYPE>(t));
  }
  EXPECT_TRUE(m_audio.empty()) << "effects off: nothing plays, whatever the type";
  EXPECT_EQ(m_store.GetInt(OptionManager::EffectSound_Option_Key, -1), 0);
}

TEST_F(OptionsTest, DefaultSoundIdsAreDistinct) {
  // One set takes both effect and tune ids. A set drops repeats, so its size reaches the sum of
  // both counts only if no id is shared, not even between an effect and a tune.
  std::set<std::string> ids;
  for (int t = 0; t < static_cast<int>(EFFECTSOUND_TYPE::__MAX__); ++t) {
    ids.insert(SoundManager::DefaultEffectId(static_cast<EFFECTSOUND_TYPE>(t)));
  }
  for (int t = 0; t < static_cast<int>(BGM_TYPE::__MAX__); ++t) ids.insert(SoundManager::DefaultBgmId(static_cast<BGM_TYPE>(t)));
  EXPECT_EQ(ids.size(), SoundManager::kEffectCount + SoundManager::kBgmCount);
  EXPECT_EQ(SoundManager::DefaultEffectId(EFFECTSOUND_TYPE::UI_CLICK), "UI_CLICK");
}

TEST_F(OptionsTest, LoginIdsAndRoutesPersistAcrossRuns) {
  CreateManagers();
  m_options->SetLastLoginPCID("tester");
  m_options->SetLastLoginGuestID("guest-123");
  m_platform->SetLastLoginPlatformType(PLATFORM_LOGINTYPE::APPLE_LOGIN);
  m_platform->SetFriendPlatformType(PLATFORM_LOGINTYPE::FACEBOOK);
  // Routes are stored by member name. Renaming a member would make values stored under the old
  // name read as NONE.
  EXPECT_EQ(m_store.GetString(PlatformManager::LastLoginPlatform_Key), "APPLE_LOGIN");
  EXPECT_EQ(m_store.GetString(PlatformManager::FriendInfoPlatform_Key), "FACEBOOK");

  // A new run reads the encrypted file back.
  eng::SecureStore reopened(m_dir / "secure.bin", m_dir / "secure.key");
  // The first store is still open at this point, so the setters must already have written the
  // file. Setting the store here also redirects OptionManager, which reads its ids through the
  // same one.
  PlatformManager::SetStore(&reopened);
  EXPECT_EQ(m_options->GetLastLoginPCID(), "tester");
  EXPECT_EQ(m_options->GetLastLoginGuestID(), "guest-123");
  EXPECT_EQ(m_platform->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::APPLE_LOGIN);
  EXPECT_EQ(m_platform->GetFriendPlatformType(), PLATFORM_LOGINTYPE::FACEBOOK);
}

TEST_F(OptionsTest, StoredRouteThatIsNoRouteReadsNoneAndIsLogged) {
  CreateManagers();
  // In turn: wrong letter case, a number that is no member, an empty text, and the name of the
  // count marker.
  for (const char* name : {"google", "7", "", "__MAX__"}) {
    m_store.SetString(PlatformManager::LastLoginPlatform_Key, name);
    // A new capture in each round makes the count apply to a single read.
    DebugUtil::ScopedErrorCapture capture;
    EXPECT_EQ(m_platform->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::NONE) << name;
    EXPECT_EQ(capture.Count(), 1u) << name;
  }
  // Digits are accepted beside names, provided that they are a member's value; 4 is GOOGLE.
  m_store.SetString(PlatformManager::LastLoginPlatform_Key, "4");
  EXPECT_EQ(m_platform->GetLastLoginPlatformType(), PLATFORM_LOGINTYPE::GOOGLE) << "a member's number is accepted";
}

TEST_F(OptionsTest, PlatformFollowsTheBuildTarget) {
  struct Case {
    Util::BuildTarget target;
    PLATFORMTYPE platform;
    PLATFORM_LOGINTYPE gameService;
    const char* failText;
  };
  // PC shares the GAMECENTER route with iOS but keeps the general failure text; only iOS asks the
  // user to turn the service on.
  const Case cases[] = {
      {Util::BuildTarget::Android, PLATFORMTYPE::ANDROID, PLATFORM_LOGINTYPE::GOOGLE, "Social OnSignInResult FAIL"},
      {Util::BuildTarget::IOS, PLATFORMTYPE::IOS, PLATFORM_LOGINTYPE::GAMECENTER,
       "For iphone and ipad users, turn on game center in the setting please."},
      {Util::BuildTarget::PC, PLATFORMTYPE::PC, PLATFORM_LOGINTYPE::GAMECENTER, "Social OnSignInResult FAIL"},
  };
  for (const Case& c : cases) {
    // The target is set before the component is created, so that its platform type can follow it.
    Util::SetBuildTarget(c.target);
    const eng::Handle<eng::GameObject> object = eng::GameObject::Create("p");
    const PlatformManager* platform = object->AddComponent<PlatformManager>();
    EXPECT_EQ(platform->m_platformType, c.platform);
    EXPECT_EQ(platform->GameServiceLoginType(), c.gameService);
    EXPECT_EQ(platform->GameServiceSignInFailText(), c.failText);
    EXPECT_EQ(platform->m_platformUserID, "");
  }
}

TEST_F(OptionsTest, ReconnectRunsTheInstalledSignIn) {
  CreateManagers();
  {
    // The inner scope ends the capture before a handler is installed, so it covers only the call
    // without one. That call must log one error and return.
    DebugUtil::ScopedErrorCapture capture;
    m_platform->LoginSocialToReconnect();
    EXPECT_EQ(capture.Count(), 1u) << "no sign-in installed";
  }
  int calls = 0;
  PlatformManager::SetReconnectHandler([&] { ++calls; });
  m_platform->LoginSocialToReconnect();
  EXPECT_EQ(calls, 1);
  // The handler is kept in static state and refers to the local counter, so it must be removed
  // before the test returns.
  PlatformManager::SetReconnectHandler(nullptr);
}

TEST_F(OptionsTest, WidgetSoundTriggers) {
  CreateManagers();
  using T = PlayUISound::Trigger;
  // One event sent to the widget, and whether it must be heard.
  struct Step {
    const char* event;  // "hover+", "hover-", "press+", "press-", "click", "enable", "disable", "select+", "select-"
    bool sounds;
  };
  struct Case {
    T trigger;
    std::vector<Step> steps;
  };
  // The steps of a case run on one widget, so its state carries over. A second hover+ or press+
  // without an end in between is silent, while a second hover- sounds again.
  const Case cases[] = {
      {T::OnClick, {{"click", true}, {"hover+", false}, {"press+", false}}},
      {T::OnMouseOver, {{"hover+", true}, {"hover+", false}, {"hover-", false}, {"hover+", true}}},
      {T::OnMouseOut, {{"hover+", false}, {"hover-", true}, {"hover-", true}}},
      {T::OnPress, {{"press+", true}, {"press+", false}, {"press-", false}, {"press+", true}}},
      {T::OnRelease, {{"press+", false}, {"press-", true}}},
      {T::OnEnable, {{"enable", true}, {"disable", false}, {"click", false}}},
      {T::OnDisable, {{"disable", true}, {"enable", false}}},
      {T::Custom, {{"click", false}, {"hover+", false}, {"press+", false}, {"enable", false}}},
      // Selection ends: handled as hover with false; a selection by mouse or touch is not.
      {T::OnMouseOut, {{"select-", true}, {"select+", false}}},
  };
  for (const Case& c : cases) {
    // A new widget for each case keeps the hover and press state of one case out of the next.
    const eng::Handle<eng::GameObject> widget = eng::GameObject::Create("widget");
    auto* sound = widget->AddComponent<PlayUISound>();
    sound->trigger = c.trigger;
    for (const Step& step : c.steps) {
      // Cleared before each step, so that a sound is credited to the event that caused it.
      m_audio.clear();
      const std::string e = step.event;
      if (e == "hover+") sound->OnHover(true);
      if (e == "hover-") sound->OnHover(false);
      if (e == "press+") sound->OnPress(true);
      if (e == "press-") sound->OnPress(false);
      if (e == "click") sound->OnClick();
      if (e == "enable") sound->OnWidgetEnable();
      if (e == "disable") sound->OnWidgetDisable();
      // The second argument is false in both calls, which is the kind of selection that is treated
      // as hover.
      if (e == "select+") sound->OnSelect(true, false);
      if (e == "select-") sound->OnSelect(false, false);
      // Exactly one effect with the default click id counts as played; two effects or a different
      // id would not.
      const bool played = m_audio == std::vector<std::string>{"effect UI_CLICK"};
      EXPECT_EQ(played, step.sounds) << static_cast<int>(c.trigger) << " " << e;
    }
  }
}

TEST_F(OptionsTest, DisabledButtonOrComponentSilencesTheWidget) {
  CreateManagers();
  const eng::Handle<eng::GameObject> widget = eng::GameObject::Create("widget");
  auto* sound = widget->AddComponent<PlayUISound>();
  bool buttonEnabled = false;
  // The callback is asked again at each event, so flipping the local variable below takes effect
  // without setting it anew.
  sound->buttonEnabled = [&] { return buttonEnabled; };
  sound->OnClick();
  EXPECT_TRUE(m_audio.empty());
  buttonEnabled = true;
  sound->OnClick();
  EXPECT_EQ(m_audio.size(), 1u);
  // Now the component itself is off while its button stays enabled; either one is enough to
  // silence a click.
  sound->SetEnabled(false);
  sound->OnClick();
  EXPECT_EQ(m_audio.size(), 1u);
  // The component is still disabled from the step above, yet the activation event that follows is
  // heard.
  sound->trigger = PlayUISound::Trigger::OnEnable;
  sound->OnWidgetEnable();  // activation sounds without the may-sound test
  EXPECT_EQ(m_audio.size(), 2u);
}

}  // namespace
