#pragma once
// eng::IAudio on SDL_mixer with the sounds of render/sound_synth.h. Channel 0 plays the music; every
// effect id has a channel of its own, so replaying an effect restarts it instead of layering copies
// while different effects overlap.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace gfx {

class SdlAudio : public eng::IAudio {
 public:
  // Opens the audio device (initialising SDL's audio) and synthesises every sound; null with a
  // reason when there is no usable device.
  static std::unique_ptr<SdlAudio> Open(std::string* error = nullptr);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void PlayMusic(std::string_view id, bool loop) override;
  void StopMusic() override;
  void PlayEffect(std::string_view id) override;
  void SetMusicVolume(float volume) override;
  void SetEffectVolume(float volume) override;

  int sampleRate() const { return m_rate; }
  bool HasSound(std::string_view id) const;
  // Whether the music channel / the effect's channel is playing now.
  bool MusicPlaying() const;
  bool EffectPlaying(std::string_view id) const;

 private:
  SdlAudio() = default;
  struct Sound {
    std::vector<std::uint8_t> pcm;  // device format, kept alive for the chunk
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
  };
  const Sound* Find(std::string_view id) const;
  void WarnUnknown(std::string_view id);

  int m_rate = 0;
  int m_channels = 0;
  std::map<std::string, Sound, std::less<>> m_sounds;
  std::vector<std::string> m_warned;
  float m_effectVolume = 1;
  bool m_ownsSdlAudio = false;
};

}  // namespace gfx
