/*
 * Synthesises the sounds up front in the device's sample format and plays each on a fixed mixer
 * channel. Open fills a table from id to samples, chunk and channel, and the playing calls look
 * ids up there. An id that is missing or of the other kind is logged once and otherwise ignored.
 */
#include "render/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/sound_synth.h"
#include "util/debug_util.h"

namespace gfx {

namespace {
constexpr int kMusicChannel = 0;
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* error) {
  bool init = false;
  // SDL audio that is already running is left alone, and m_ownsSdlAudio records that so the
  // destructor does not shut it down.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      SetError(error, std::string("SDL audio: ") + SDL_GetError());
      return nullptr;
    }
    init = true;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SetError(error, std::string("Mix_OpenAudio: ") + Mix_GetError());
    if (init) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  a->m_ownsSdlAudio = init;
  Uint16 format = 0;
  // The device may settle on another rate or channel count than requested, so the sounds are built
  // from what it reports.
  if (!Mix_QuerySpec(&a->m_rate, &format, &a->m_channels) || format != AUDIO_S16SYS || a->m_channels < 1) {
    SetError(error, "audio device format is not 16-bit");
    return nullptr;  // the destructor closes the device
  }
  const auto& effects = EffectSoundIds();
  // One channel for music plus one per effect: five effects give channels 0 to 5, with effects on
  // 1 to 5.
  Mix_AllocateChannels(static_cast<int>(effects.size()) + 1);
  auto make = [&](const std::string& id, int channel) {
    std::vector<float> mono = SynthesizeSound(id, a->m_rate);
    Sound s;
    s.channel = channel;
    // The buffer is counted in bytes: 100 mono samples on a stereo device take 100 * 2 * 2 = 400.
    s.pcm.resize(mono.size() * static_cast<size_t>(a->m_channels) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(s.pcm.data());
    for (size_t i = 0; i < mono.size(); ++i) {
      // Clamping first keeps the result within -32000 to 32000, which fits a Sint16. The same
      // value then goes to each device channel.
      auto v = static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32000.0f));
      for (int c = 0; c < a->m_channels; ++c) out[i * static_cast<size_t>(a->m_channels) + static_cast<size_t>(c)] = v;
    }
    // The chunk points into pcm instead of copying it. Moving the Sound into the map keeps the
    // vector's heap buffer, so the pointer stays valid.
    if (!s.pcm.empty()) s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
    a->m_sounds.emplace(id, std::move(s));
  };
  for (const auto& id : MusicIds()) make(id, kMusicChannel);
  for (size_t i = 0; i < effects.size(); ++i) make(effects[i], static_cast<int>(i) + 1);
  return a;
}

SdlAudio::~SdlAudio() {
  // Playback stops before the chunks and then their sample buffers are freed, since the mixer
  // reads from both.
  Mix_HaltChannel(-1);
  for (auto& [id, s] : m_sounds) {
    if (s.chunk) Mix_FreeChunk(s.chunk);  // QuickLoad chunks do not own their buffer
  }
  m_sounds.clear();
  Mix_CloseAudio();
  if (m_ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const SdlAudio::Sound* SdlAudio::Find(std::string_view id) const {
  auto it = m_sounds.find(id);
  return it == m_sounds.end() || !it->second.chunk ? nullptr : &it->second;
}

bool SdlAudio::HasSound(std::string_view id) const { return Find(id) != nullptr; }

void SdlAudio::WarnUnknown(std::string_view id) {
  if (std::find(m_warned.begin(), m_warned.end(), id) != m_warned.end()) return;
  m_warned.emplace_back(id);
  DebugUtil::Error("no sound for id '" + std::string(id) + "'");
}

void SdlAudio::PlayMusic(std::string_view id, bool loop) {
  const Sound* s = Find(id);
  if (!s || s->channel != kMusicChannel) {
    WarnUnknown(id);
    return;
  }
  Mix_HaltChannel(kMusicChannel);
  Mix_PlayChannel(kMusicChannel, s->chunk, loop ? -1 : 0);
}

void SdlAudio::StopMusic() { Mix_HaltChannel(kMusicChannel); }

void SdlAudio::PlayEffect(std::string_view id) {
  const Sound* s = Find(id);
  if (!s || s->channel == kMusicChannel) {
    WarnUnknown(id);
    return;
  }
  Mix_HaltChannel(s->channel);
  Mix_Volume(s->channel, static_cast<int>(std::lround(m_effectVolume * MIX_MAX_VOLUME)));
  Mix_PlayChannel(s->channel, s->chunk, 0);
}

void SdlAudio::SetMusicVolume(float volume) {
  Mix_Volume(kMusicChannel, static_cast<int>(std::lround(eng::ClampVolume(volume) * MIX_MAX_VOLUME)));
}

// The volume is kept for later plays and also set on the effect channels now, so effects already
// sounding change too. With MIX_MAX_VOLUME at 128, a volume of 0.5 becomes 64.
void SdlAudio::SetEffectVolume(float volume) {
  m_effectVolume = eng::ClampVolume(volume);
  for (auto& [id, s] : m_sounds) {
    if (s.channel != kMusicChannel) Mix_Volume(s.channel, static_cast<int>(std::lround(m_effectVolume * MIX_MAX_VOLUME)));
  }
}

bool SdlAudio::MusicPlaying() const { return Mix_Playing(kMusicChannel) != 0; }

bool SdlAudio::EffectPlaying(std::string_view id) const {
  const Sound* s = Find(id);
  return s && s->channel != kMusicChannel && Mix_Playing(s->channel) != 0;
}

}  // namespace gfx
