/*
 * Records sound requests in the silent backend and holds the installed backend in a single static
 * slot. The slot starts with a SilentAudio and is never set to null, so Get can always dereference
 * it.
 */
#include "engine/audio.h"

#include <cmath>

namespace eng {

float ClampVolume(float volume) {
  // Written as a negated test because each comparison with NaN is false.
  if (!(volume > 0.0f)) return 0.0f;  // also NaN
  return volume > 1.0f ? 1.0f : volume;
}

void SilentAudio::PlayMusic(std::string_view id, bool loop) {
  m_music = std::string(id);
  m_loop = loop;
}
void SilentAudio::StopMusic() {
  m_music.clear();
  m_loop = false;
}
void SilentAudio::PlayEffect(std::string_view id) {
  m_lastEffect = std::string(id);
  ++m_effectCount;
}
void SilentAudio::SetMusicVolume(float volume) { m_musicVolume = ClampVolume(volume); }
void SilentAudio::SetEffectVolume(float volume) { m_effectVolume = ClampVolume(volume); }

namespace {
std::unique_ptr<IAudio>& Slot() {
  static std::unique_ptr<IAudio> audio = std::make_unique<SilentAudio>();
  return audio;
}
}  // namespace

// The previous backend is destroyed here, which invalidates references obtained earlier from Get.
void Audio::Set(std::unique_ptr<IAudio> audio) {
  Slot() = audio ? std::move(audio) : std::make_unique<SilentAudio>();
}

IAudio& Audio::Get() { return *Slot(); }

SilentAudio* Audio::Silent() { return dynamic_cast<SilentAudio*>(Slot().get()); }

}  // namespace eng
