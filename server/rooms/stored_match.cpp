/*
 * Turns a running match into its stored form and back: the set-up becomes space-separated
 * key=value tokens, the referee's steps become plain rows. Writing checks nothing, while reading
 * refuses the whole input once a check fails, so a caller gets no half-filled result. Encoder and
 * decoder agree only through the key names spelled out in both, so a new key has to go into both,
 * along with the decoder's field count.
 */
#include "rooms/stored_match.h"

#include <sstream>

namespace server {

std::string EncodeMatchSetup(const StoredMatchSetup& s) {
  std::ostringstream out;
  // Gives for example "bet=3 players=2 mode=0 friend=0 start=1000 seed=.. seat=17:1:0
  // seat=42:2:1". The int() casts matter: a uint8_t would be streamed as a character, not a
  // number.
  out << "bet=" << s.betIndex << " players=" << s.maxPlayers << " mode=" << int(s.mode)
      << " friend=" << (s.friendRoom ? 1 : 0) << " start=" << s.start
      << " seed=" << rules::DiceHex(s.seed.data(), s.seed.size());
  for (const StoredMatchSetup::Seat& seat : s.seats) {
    out << " seat=" << seat.uid << ":" << int(seat.order) << ":" << int(seat.color);
  }
  return out.str();
}

std::optional<StoredMatchSetup> DecodeMatchSetup(const std::string& text) {
  StoredMatchSetup s;
  std::istringstream in(text);
  std::string token;
  bool seed = false;
  int fields = 0;
  while (in >> token) {
    const auto eq = token.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const std::string key = token.substr(0, eq);
    const std::string value = token.substr(eq + 1);
    // stoi and stoll throw on text that is no number or is out of range; the catch turns that into
    // a refusal.
    try {
      if (key == "bet") {
        s.betIndex = std::stoi(value);
      } else if (key == "players") {
        s.maxPlayers = std::stoi(value);
      } else if (key == "mode") {
        s.mode = static_cast<uint8_t>(std::stoi(value));
      } else if (key == "friend") {
        s.friendRoom = value == "1";
      } else if (key == "start") {
        s.start = std::stoll(value);
      } else if (key == "seed") {
        const auto parsed = rules::DiceSeedFromHex(value);
        if (!parsed) return std::nullopt;
        s.seed = *parsed;
        seed = true;
      } else if (key == "seat") {
        StoredMatchSetup::Seat seat;
        char c1 = 0, c2 = 0;
        int order = 0, color = 0;
        std::istringstream v(value);
        // "17:2:5" reads as uid 17, order 2, color 5. Both small values go through int, since
        // extracting into a uint8_t would take one character.
        if (!(v >> seat.uid >> c1 >> order >> c2 >> color) || c1 != ':' || c2 != ':') return std::nullopt;
        if (order < 1 || order > 4 || color < 0 || color > 255) return std::nullopt;
        seat.order = static_cast<uint8_t>(order);
        seat.color = static_cast<uint8_t>(color);
        s.seats.push_back(seat);
        // Seats vary in number, so they bypass the count of the six single-valued keys.
        continue;
      } else {
        return std::nullopt;
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
    ++fields;
  }
  if (fields != 6 || !seed || s.maxPlayers < 2 || s.maxPlayers > 4 || s.mode > 1) return std::nullopt;
  if (s.seats.size() < 2 || s.seats.size() > static_cast<std::size_t>(s.maxPlayers)) return std::nullopt;
  for (std::size_t i = 0; i < s.seats.size(); ++i) {
    if (s.seats[i].order != i + 1) return std::nullopt;  // orders follow the seats, from 1
  }
  return s;
}

LiveMatchStep ToStoredStep(const RefereeStep& step) {
  return {static_cast<uint8_t>(step.kind), step.order, step.value};
}

std::optional<std::vector<RefereeStep>> FromStoredSteps(std::span<const LiveMatchStep> steps) {
  std::vector<RefereeStep> out;
  out.reserve(steps.size());
  for (const LiveMatchStep& s : steps) {
    // Checked before the cast, so no step carries a kind outside 1 to 5; a new kind needs this
    // bound raised.
    if (s.kind < 1 || s.kind > 5) return std::nullopt;
    out.push_back({static_cast<RefereeStep::Kind>(s.kind), s.order, s.value});
  }
  return out;
}

}  // namespace server
