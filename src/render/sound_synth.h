#pragma once
// The game's sounds, synthesised in code: a short tone or jingle for every effect and two looping
// tunes. Pure functions (no audio device), so the sounds can be checked headless.
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// Every effect id the game plays (the EFFECTSOUND_TYPE member names).
const std::vector<std::string>& EffectSoundIds();
// The two tunes (BGM_TYPE member names): "LOBBY", "INGAME".
const std::vector<std::string>& MusicIds();

// Mono samples in [-1, 1] at `sampleRate`; empty for an unknown id. Tunes are whole bars long so
// they loop without a seam.
std::vector<float> SynthesizeSound(std::string_view id, int sampleRate);

}  // namespace gfx
