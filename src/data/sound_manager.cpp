/*
 * Maps enum values to slots in two tables of sound ids and hands the id found there to the
 * engine's audio. The constructor fills both tables with the enum member names. Muting acts
 * through the music volume alone, so it leaves effects untouched.
 */
#include "data/sound_manager.h"

#include "data/option_manager.h"
#include "engine/audio.h"

// Sound ids are the member names; the audio backend has a generated sound for each of them.
std::string SoundManager::DefaultBgmId(BGM_TYPE type) { return std::string(EnumUtil::Name(type)); }

std::string SoundManager::DefaultEffectId(EFFECTSOUND_TYPE type) { return std::string(EnumUtil::Name(type)); }

SoundManager::SoundManager() {
  for (std::size_t i = 0; i < kBgmCount; ++i) m_bgms[i] = DefaultBgmId(static_cast<BGM_TYPE>(i));
  for (std::size_t i = 0; i < kEffectCount; ++i) m_effects[i] = DefaultEffectId(static_cast<EFFECTSOUND_TYPE>(i));
}

void SoundManager::PlayBGM(BGM_TYPE _bgmType) {
  const auto slot = static_cast<std::size_t>(_bgmType);
  // __MAX__ equals kBgmCount, so it is refused here before it can index past the array.
  if (slot >= kBgmCount || m_bgms[slot].empty()) return;
  eng::IAudio& audio = eng::Audio::Get();
  audio.SetMusicVolume(_bgmMute ? 0.0f : 1.0f);
  audio.PlayMusic(m_bgms[slot], /*loop=*/true);
  m_currentBgm = _bgmType;
}

void SoundManager::StopBGM(BGM_TYPE _bgmType) {
  // Asking to stop LOBBY while INGAME plays changes nothing.
  if (_bgmType != m_currentBgm) return;
  eng::Audio::Get().StopMusic();
  m_currentBgm = BGM_TYPE::__MAX__;
}

void SoundManager::PlayEffectSound(EFFECTSOUND_TYPE _effectType) {
  const OptionManager* options = OptionManager::Get();
  // With no OptionManager present, the stored setting decides instead.
  const bool effectsOn = options ? options->EffectSound : OptionManager::GetEffectSoundOptionStored();
  const auto slot = static_cast<std::size_t>(_effectType);
  if (!effectsOn || slot >= kEffectCount || m_effects[slot].empty()) return;
  eng::Audio::Get().PlayEffect(m_effects[slot]);
}

void SoundManager::SetBgmMute(bool mute) {
  _bgmMute = mute;
  eng::Audio::Get().SetMusicVolume(mute ? 0.0f : 1.0f);
}
