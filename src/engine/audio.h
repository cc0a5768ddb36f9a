#pragma once

// Sound output. Sound ids are strings (the data layer maps its enumerations to them). The renderer
// installs a device backend; headless runs keep the SilentAudio, which plays nothing but remembers
// what it was asked to do.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class IAudio {
 public:
  virtual ~IAudio() = default;
  virtual void PlayMusic(std::string_view id, bool loop) = 0;  // replaces the current music
  virtual void StopMusic() = 0;
  virtual void PlayEffect(std::string_view id) = 0;
  virtual void SetMusicVolume(float volume) = 0;   // 0 to 1
  virtual void SetEffectVolume(float volume) = 0;  // 0 to 1
};

class SilentAudio : public IAudio {
 public:
  void PlayMusic(std::string_view id, bool loop) override;
  void StopMusic() override;
  void PlayEffect(std::string_view id) override;
  void SetMusicVolume(float volume) override;
  void SetEffectVolume(float volume) override;

  const std::string& music() const { return m_music; }  // empty when stopped
  bool musicLoops() const { return m_loop; }
  float musicVolume() const { return m_musicVolume; }
  float effectVolume() const { return m_effectVolume; }
  const std::string& lastEffect() const { return m_lastEffect; }
  std::size_t effectCount() const { return m_effectCount; }

 private:
  std::string m_music;
  bool m_loop = false;
  float m_musicVolume = 1.0f;
  float m_effectVolume = 1.0f;
  std::string m_lastEffect;
  std::size_t m_effectCount = 0;
};

class Audio {
 public:
  // Installs the backend (null restores a SilentAudio).
  static void Set(std::unique_ptr<IAudio> audio);
  static IAudio& Get();
  // The installed backend as a SilentAudio, or null when another backend is installed.
  static SilentAudio* Silent();
};

// Clamps a volume to [0, 1] (NaN gives 0).
float ClampVolume(float volume);

}  // namespace eng
