/*
 * Keeps the settings in force together with a table derived from them, so the scrambler can look
 * up running bytes instead of multiplying.
 */
#include "net/wire/protocol_settings.h"

namespace wire {

namespace {

struct State {
  ProtocolSettings settings;
  std::array<uint8_t, kRunningTableSize> runningHigh{};
};

void FillRunningHigh(const ProtocolSettings& settings, std::array<uint8_t, kRunningTableSize>& table) {
  uint16_t running = settings.seed;
  for (uint8_t& high : table) {
    // With the default settings the value goes 0xA5C3, 0xAB5F, so the table starts 0xA5, 0xAB.
    high = static_cast<uint8_t>(running >> 8);
    running = static_cast<uint16_t>(static_cast<uint32_t>(running) * settings.multiplier);
  }
}

State& Current() {
  static State state = [] {
    State s;
    FillRunningHigh(s.settings, s.runningHigh);
    return s;
  }();
  return state;
}

}  // namespace

const ProtocolSettings& Protocol() { return Current().settings; }

void SetProtocol(const ProtocolSettings& settings) {
  State& state = Current();
  state.settings = settings;
  // The table must follow each change of seed or multiplier, or RunningHighBytes would match the
  // new settings and return old bytes.
  FillRunningHigh(settings, state.runningHigh);
}

const uint8_t* RunningHighBytes(const ProtocolSettings& settings) {
  const State& state = Current();
  if (settings.seed != state.settings.seed || settings.multiplier != state.settings.multiplier) return nullptr;
  return state.runningHigh.data();
}

}  // namespace wire
