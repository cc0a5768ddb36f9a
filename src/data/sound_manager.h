#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/sound_types.h"
#include "engine/component.h"
#include "engine/services.h"

// Plays the two background tunes and the effect sounds through the engine's audio (eng::Audio).
// Lives on the object tagged "Sound".
//
// A "source" is the sound id the audio backend plays; an empty id means the scene gave that sound no
// source. The defaults are the ids the generated sounds are registered under (DefaultBgmId,
// DefaultEffectId). The audio backend plays one tune at a time and restarts an effect id that is
// already playing, so one effect never overlaps itself while different effects do.
class SoundManager : public eng::Component, public eng::Service<SoundManager, "Sound"> {
 public:
  static constexpr std::size_t kBgmCount = static_cast<std::size_t>(BGM_TYPE::__MAX__);
  static constexpr std::size_t kEffectCount = static_cast<std::size_t>(EFFECTSOUND_TYPE::__MAX__);

  static std::string DefaultBgmId(BGM_TYPE type);           // "LOBBY", "INGAME"
  static std::string DefaultEffectId(EFFECTSOUND_TYPE type);  // "UI_CLICK", "DICE", ...

  SoundManager();

  // Starts that tune from its beginning, whether or not it was playing. A muted tune still plays,
  // silently, so it is heard at once when the music is switched on again.
  void PlayBGM(BGM_TYPE _bgmType);
  // Stops that tune if it is the one playing.
  void StopBGM(BGM_TYPE _bgmType);
  // Plays the effect from its start, if effects are on (OptionManager) and it has a source.
  void PlayEffectSound(EFFECTSOUND_TYPE _effectType);

  bool m_bgmMute() const { return _bgmMute; }
  // Mutes or unmutes every tune.
  void SetBgmMute(bool mute);

  // The tune started last and not stopped since, or __MAX__.
  BGM_TYPE currentBgm() const { return m_currentBgm; }

  std::array<std::string, kBgmCount> m_bgms;
  std::array<std::string, kEffectCount> m_effects;

 private:
  bool _bgmMute = false;
  BGM_TYPE m_currentBgm = BGM_TYPE::__MAX__;
};
