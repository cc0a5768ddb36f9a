/*
 * Builds each sound as a vector of mono float samples by adding tones and noise bursts into a
 * buffer of fixed length. SynthesizeSound picks a recipe by id; the recipe sizes a Track in
 * seconds, mixes Tone and Burst calls into it at chosen start times, and ends with Done, which
 * limits the peak and hands the samples over. The two tunes go through Tune, which turns note
 * lists into such calls. No samples are kept between calls, and a recipe that needs noise starts
 * its own Noise from the same seed, so an id and rate give the same result each time.
 */
#include "render/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gfx {

namespace {

constexpr float kTau = 6.2831853f;

// Note number to frequency (69 = A4 = 440 Hz).
float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

enum class Wave { Sine, Square, Triangle, Saw };

// Phase counts cycles, not radians, and only its fraction matters: 2.25 reads as 0.25. The square
// stops at 0.8 while the other shapes reach 1.
float Osc(Wave w, float phase) {
  float f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(f * kTau);
    case Wave::Square: return f < 0.5f ? 0.8f : -0.8f;
    case Wave::Triangle: return 4.0f * std::fabs(f - 0.5f) - 1.0f;
    case Wave::Saw: return 2.0f * f - 1.0f;
  }
  return 0;
}

// Small deterministic noise source.
struct Noise {
  // Must not be zero: the shifts and xors map zero to itself, and Next would return -1 forever.
  std::uint32_t s = 0x9E3779B9u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Keeps 24 bits, which a float holds exactly, and maps them from -1 to just under 1; 8388608
    // gives 0.
    return static_cast<float>(s & 0xFFFFFF) / 8388608.0f - 1.0f;
  }
};

class Track {
 public:
  // The length is fixed here. Tone and Burst drop whatever runs past the end, so a recipe must
  // reserve room for its last sound. A negative duration gives an empty buffer.
  Track(int rate, float seconds) : m_rate(rate), m_buf(static_cast<size_t>(std::max(0.0f, seconds) * rate), 0.0f) {}

  // A note from `start` lasting `len` seconds, sliding from f0 to f1, with a short attack and an
  // exponential decay (`decay` per second; 0 = a flat sustain with a soft release).
  void Tone(float start, float len, float f0, float f1, Wave w, float amp, float decay = 6.0f) {
    auto s0 = static_cast<size_t>(std::max(0.0f, start) * static_cast<float>(m_rate));
    auto n = static_cast<size_t>(len * static_cast<float>(m_rate));
    float phase = 0;
    for (size_t i = 0; i < n && s0 + i < m_buf.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(m_rate);
      float f = f0 + (f1 - f0) * (t / len);
      // The phase is summed sample by sample because the frequency slides. Using f * t instead
      // would double the slide: a tone from 1500 to 900 Hz would really end at 300 Hz.
      phase += f / static_cast<float>(m_rate);
      // Ramps up from zero over 4 ms, about 176 samples at 44100 Hz, so the note does not start
      // with a click.
      float env = std::min(1.0f, t / 0.004f);
      env *= decay > 0 ? std::exp(-decay * t) : 1.0f;
      env *= std::min(1.0f, (len - t) / 0.012f);  // release: no click at the end
      m_buf[s0 + i] += Osc(w, phase) * amp * env;
    }
  }
  // Filtered noise burst (a click, rattle or swoosh).
  void Burst(float start, float len, float amp, float smooth, Noise& noise) {
    auto s0 = static_cast<size_t>(std::max(0.0f, start) * static_cast<float>(m_rate));
    auto n = static_cast<size_t>(len * static_cast<float>(m_rate));
    float lp = 0;
    for (size_t i = 0; i < n && s0 + i < m_buf.size(); ++i) {
      float t = static_cast<float>(i) / static_cast<float>(m_rate);
      // One-pole low-pass: each sample moves by the fraction `smooth` towards the new noise value.
      // 1 would pass the noise unchanged; 0.08 leaves a dull rush.
      lp += (noise.Next() - lp) * smooth;
      // The decay is scaled by `len`, so a burst of any length has fallen to e^-4, about 2%, at
      // its end.
      float env = std::min(1.0f, t / 0.002f) * std::exp(-t * 4.0f / len);
      m_buf[s0 + i] += lp * amp * env;
    }
  }
  // Overlapping sounds simply add up, so the sum can pass 1. One factor for the whole buffer keeps
  // the balance: a peak of 1.7 against 0.85 halves every sample, while a quieter track is left as
  // it is. The buffer is moved out, so this must be the last call on a Track.
  std::vector<float> Done(float peak = 0.85f) {
    float m = 0;
    for (float v : m_buf) m = std::max(m, std::fabs(v));
    if (m > peak) {
      for (float& v : m_buf) v *= peak / m;
    }
    return std::move(m_buf);
  }
  float seconds() const { return static_cast<float>(m_buf.size()) / static_cast<float>(m_rate); }

 private:
  int m_rate;
  std::vector<float> m_buf;
};

std::vector<float> Click(int rate) {
  Track t(rate, 0.06f);
  t.Tone(0, 0.05f, 1500, 900, Wave::Sine, 0.6f, 60);
  Noise n;
  t.Burst(0, 0.015f, 0.25f, 0.5f, n);
  return t.Done(0.6f);
}

std::vector<float> Dice(int rate) {
  Track t(rate, 0.55f);
  Noise n;
  const float hits[] = {0.0f, 0.07f, 0.13f, 0.2f, 0.26f, 0.33f, 0.4f, 0.46f};
  for (size_t i = 0; i < std::size(hits); ++i) {
    // Each hit is softer than the one before, from 0.8 down to 0.31 at the eighth.
    float amp = 0.8f - 0.07f * static_cast<float>(i);
    t.Burst(hits[i], 0.05f, amp, 0.35f, n);
    t.Tone(hits[i], 0.04f, 900.0f + 140.0f * static_cast<float>(i % 3), 700, Wave::Triangle, amp * 0.35f, 50);
  }
  return t.Done();
}

std::vector<float> Catch(int rate) {
  Track t(rate, 0.6f);
  t.Tone(0, 0.12f, 220, 110, Wave::Square, 0.45f, 10);  // bonk
  t.Tone(0.08f, 0.45f, 880, 160, Wave::Saw, 0.25f, 4);  // falling away
  Noise n;
  t.Burst(0.05f, 0.35f, 0.3f, 0.08f, n);
  return t.Done();
}

std::vector<float> Congratulation(int rate) {
  Track t(rate, 1.5f);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    float start = 0.13f * static_cast<float>(i);
    // The last note starts at 0.39 s and rings for 1.1 s, ending at 1.49 s, just inside the 1.5 s
    // track.
    float len = i == 3 ? 1.1f : 0.16f;
    t.Tone(start, len, Midi(notes[i]), Midi(notes[i]), Wave::Square, 0.22f, i == 3 ? 2.2f : 5);
    t.Tone(start, len, Midi(notes[i] - 12), Midi(notes[i] - 12), Wave::Triangle, 0.3f, i == 3 ? 2.0f : 5);
  }
  t.Tone(0.39f, 1.1f, Midi(76), Midi(76), Wave::Sine, 0.2f, 2.0f);
  t.Tone(0.39f, 1.1f, Midi(79), Midi(79), Wave::Sine, 0.2f, 2.0f);
  return t.Done();
}

// `hops` little steps, rising; the user's own moves sound brighter than the opponents'.
std::vector<float> Move(int rate, int hops, bool own) {
  float gap = 0.1f;
  // The extra 0.12 s holds the last step: with 3 hops the track is 0.42 s and the third step
  // sounds from 0.2 to 0.29 s.
  Track t(rate, gap * static_cast<float>(hops) + 0.12f);
  int base = own ? 76 : 67;
  for (int i = 0; i < hops; ++i) {
    float f = Midi(base + 2 * i);
    t.Tone(gap * static_cast<float>(i), 0.09f, f * 0.85f, f * 1.15f, own ? Wave::Square : Wave::Triangle,
           own ? 0.25f : 0.4f, 22);
  }
  return t.Done(0.7f);
}

std::vector<float> Roulette(int rate) {
  Track t(rate, 2.4f);
  Noise n;
  float time = 0, gap = 0.045f;
  // The gap grows by 9% per tick, which gives 20 ticks, the last near 2.07 s. Stopping at 2.2 s
  // leaves room for a whole tick before the track ends.
  while (time < 2.2f) {
    t.Tone(time, 0.03f, 1800, 1500, Wave::Sine, 0.4f, 80);
    t.Burst(time, 0.01f, 0.2f, 0.6f, n);
    time += gap;
    gap *= 1.09f;  // the wheel slows down
  }
  return t.Done(0.7f);
}

std::vector<float> GoalIn(int rate) {
  Track t(rate, 1.0f);
  for (int i = 0; i < 8; ++i) {
    float f = Midi(72 + 2 * i);
    t.Tone(0.04f * static_cast<float>(i), 0.12f, f, f, Wave::Sine, 0.3f, 14);
  }
  // The closing pair enters while the eighth note of the run, sounding from 0.28 to 0.4 s, is
  // still fading.
  t.Tone(0.34f, 0.6f, Midi(96), Midi(96), Wave::Sine, 0.3f, 4);
  t.Tone(0.34f, 0.6f, Midi(91), Midi(91), Wave::Triangle, 0.2f, 4);
  return t.Done();
}

struct Note {
  int pitch;    // 0 = rest
  float beats;
};

// A looping tune: a melody over a bass line, both whole bars long.
std::vector<float> Tune(int rate, float bpm, const std::vector<Note>& melody, const std::vector<Note>& bass,
                        Wave lead) {
  float beat = 60.0f / bpm;
  // Only the melody sets the length. A longer bass line would be cut off and a shorter one would
  // leave the end bare, so both lists must add up to the same number of beats.
  float total = 0;
  for (const auto& n : melody) total += n.beats;
  Track t(rate, total * beat);
  auto play = [&](const std::vector<Note>& line, Wave w, float amp, float decay) {
    float at = 0;
    for (const auto& n : line) {
      // Sounding for 95% of the beat time separates repeated pitches and lets the last note fade
      // before the loop point. A rest plays nothing but still advances `at`.
      if (n.pitch > 0) t.Tone(at * beat, n.beats * beat * 0.95f, Midi(n.pitch), Midi(n.pitch), w, amp, decay);
      at += n.beats;
    }
  };
  play(melody, lead, 0.16f, 3.0f);
  play(bass, Wave::Triangle, 0.3f, 1.5f);
  // A soft off-beat tick keeps the groove.
  Noise n;
  for (float b = 0.5f; b < total; b += 1.0f) t.Burst(b * beat, 0.03f, 0.06f, 0.7f, n);
  return t.Done(0.6f);
}

std::vector<float> LobbyTune(int rate) {
  // C major, bright and easy.
  std::vector<Note> melody = {{72, 1}, {76, 0.5f}, {79, 0.5f}, {81, 1}, {79, 1},  {77, 1}, {76, 0.5f}, {74, 0.5f},
                              {72, 2}, {74, 1},    {76, 1},    {77, 1}, {79, 1},  {76, 2}, {0, 1},     {79, 1},
                              {81, 1}, {79, 0.5f}, {77, 0.5f}, {76, 1}, {74, 1},  {72, 1}, {74, 1},    {76, 0.5f},
                              {74, 0.5f}, {72, 3}, {0, 1}, {79, 1}, {77, 1}, {76, 1}, {74, 2}};
  // Adds up to 32 beats like the melody: 14 notes of 2 and one of 4.
  std::vector<Note> bass = {{48, 2}, {55, 2}, {53, 2}, {55, 2}, {48, 2}, {53, 2}, {55, 2}, {48, 2},
                            {45, 2}, {53, 2}, {48, 2}, {55, 2}, {53, 2}, {55, 2}, {48, 4}};
  return Tune(rate, 116, melody, bass, Wave::Square);
}

std::vector<float> IngameTune(int rate) {
  // A minor, bouncier and a little tense.
  std::vector<Note> melody = {{69, 0.5f}, {72, 0.5f}, {76, 0.5f}, {72, 0.5f}, {74, 1},    {71, 1},
                              {69, 0.5f}, {71, 0.5f}, {72, 0.5f}, {74, 0.5f}, {76, 2},    {77, 0.5f},
                              {76, 0.5f}, {74, 0.5f}, {72, 0.5f}, {71, 1},    {67, 1},    {69, 0.5f},
                              {72, 0.5f}, {71, 0.5f}, {68, 0.5f}, {69, 2},    {0, 0.5f},  {64, 0.5f},
                              {69, 0.5f}, {71, 0.5f}, {72, 1},    {76, 1},    {74, 0.5f}, {72, 0.5f},
                              {71, 0.5f}, {74, 0.5f}, {69, 3}, {0, 1}, {64, 0.5f}, {67, 0.5f}, {68, 1}};
  // 28 beats, matching the melody; at 132 bpm the loop lasts about 12.7 s.
  std::vector<Note> bass = {{45, 1}, {52, 1}, {45, 1}, {52, 1}, {43, 1}, {50, 1}, {43, 1}, {50, 1},
                            {41, 1}, {48, 1}, {41, 1}, {48, 1}, {40, 1}, {47, 1}, {44, 1}, {47, 1},
                            {45, 1}, {52, 1}, {45, 1}, {52, 1}, {41, 1}, {48, 1}, {40, 1}, {44, 1},
                            {45, 4}};
  return Tune(rate, 132, melody, bass, Wave::Saw);
}

}  // namespace

const std::vector<std::string>& EffectSoundIds() {
  // Built once on first use, so the returned reference stays valid. The strings must match those
  // compared in SynthesizeSound, or a listed id would yield no samples.
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> v = {"UI_CLICK", "CATCH_PLAYER", "DICE", "CONGRATULATION"};
    for (int i = 1; i <= 6; ++i) v.push_back("MOVE_PLAYER_0" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) v.push_back("MOVE_OTHERPLAYER_0" + std::to_string(i));
    v.push_back("ROULLET");
    v.push_back("MOVE_PLAYER_GOALIN");
    return v;
  }();
  return ids;
}

const std::vector<std::string>& MusicIds() {
  static const std::vector<std::string> ids = {"LOBBY", "INGAME"};
  return ids;
}

std::vector<float> SynthesizeSound(std::string_view id, int rate) {
  // A rate outside this range gives the same empty result as an unknown id. At the lowest rate the
  // highest note used, 96 at about 2093 Hz, is still below half the rate.
  if (rate < 8000 || rate > 192000) return {};
  if (id == "UI_CLICK") return Click(rate);
  if (id == "DICE") return Dice(rate);
  if (id == "CATCH_PLAYER") return Catch(rate);
  if (id == "CONGRATULATION") return Congratulation(rate);
  if (id == "ROULLET") return Roulette(rate);
  if (id == "MOVE_PLAYER_GOALIN") return GoalIn(rate);
  if (id == "LOBBY") return LobbyTune(rate);
  if (id == "INGAME") return IngameTune(rate);
  // The digit in the id is the number of hops: "MOVE_PLAYER_03" plays three steps. Anything
  // outside 1 to 6 falls through to the empty result.
  for (int i = 1; i <= 6; ++i) {
    std::string n = std::to_string(i);
    if (id == "MOVE_PLAYER_0" + n) return Move(rate, i, true);
    if (id == "MOVE_OTHERPLAYER_0" + n) return Move(rate, i, false);
  }
  return {};
}

}  // namespace gfx
