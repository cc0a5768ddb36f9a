#pragma once

// The stored form of a running online match (format 1): the room's set-up as one line of text
// (bet row, player count, rule mode, friend room, start time, the die's seed, the seats) and the
// referee's steps as rows of kind, order and value. A server reads only the formats it knows; a
// match stored in another form cannot be played on and its stakes go back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "match/rules/dice_proof.h"
#include "referee/referee.h"
#include "storage/storage.h"

namespace server {

inline constexpr int32_t kStoredMatchFormat = 1;

struct StoredMatchSetup {
  struct Seat {
    int32_t uid = 0;
    uint8_t order = 0;
    uint8_t color = 0;
    bool operator==(const Seat&) const = default;
  };
  int32_t betIndex = 0;
  int maxPlayers = 0;
  uint8_t mode = 0;
  bool friendRoom = false;
  int64_t start = 0;  // unix seconds (a fact of the dice commitment)
  rules::DiceSeed seed{};
  std::vector<Seat> seats;
  bool operator==(const StoredMatchSetup&) const = default;
};

std::string EncodeMatchSetup(const StoredMatchSetup& setup);
// None when the text is not a set-up of format 1.
std::optional<StoredMatchSetup> DecodeMatchSetup(const std::string& text);

LiveMatchStep ToStoredStep(const RefereeStep& step);
// None when a stored step is of no known kind.
std::optional<std::vector<RefereeStep>> FromStoredSteps(std::span<const LiveMatchStep> steps);

}  // namespace server
