#pragma once

// A whole local match on the engine without a screen: the board's objects, a headless die, the match
// controller, and every seat played by the computer (computer seats by the computer routine, the
// user's seat by auto-roll and the computer's choice). Used by `ludo simulate`, the tests and bots.
//
//   eng::AppRunner runner({.fixedStep = 1.0f});
//   match::HeadlessMatch m(options);         // builds the match in the runner's world and starts it
//   runner.RunUntil([&] { return m.over(); }, 1'000'000);

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "match/match_restore.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_events.h"
#include "match/rules/playout.h"
#include "match/rules/seat_rules.h"
#include "match/rules/match_vocabulary.h"

class BoardManager;
class IngameManager;

namespace match {

class HeadlessDice;

// Moves, for the seats it watches, the marker the computer would choose whenever such a seat must
// choose (the user's seat in simulations and bots).
class ComputerChoiceForSeats : public eng::Component {
 public:
  eng::Handle<IngameManager> match;
  std::vector<int> seats;  // list indices
  void Update() override;
};

constexpr std::array<rules::ComputerLevel, rules::kMaxSeats> DefaultSeatLevels() {
  std::array<rules::ComputerLevel, rules::kMaxSeats> levels{};
  levels.fill(rules::ComputerLevel::Normal);
  return levels;
}

struct HeadlessMatchOptions {
  GameType type = GameType::Local;
  int playerCount = 4;
  int signedInUserId = 0;      // seat 0's user in a Local match is user 0
  int playerColor = 0;
  std::uint64_t diceSeed = 1;
  bool computerPlaysEverySeat = true;  // computer seats for all but seat 0, seat 0 auto-rolls and auto-chooses
  float diceRollTime = 0.5f;
  float diceResultWaitTime = 0.5f;
  rules::MatchEventSink* eventSink = nullptr;
  // The level the computer plays each seat at (by list index), with computerPlaysEverySeat.
  std::array<rules::ComputerLevel, rules::kMaxSeats> seatLevels = DefaultSeatLevels();
  // Continue this saved state instead of starting a new match (playerCount is taken from it).
  const MatchRestore* loadGame = nullptr;
};

// The seats HeadlessMatch builds for these options, for playing the same match with the pure rules.
rules::SeatPlan HeadlessSeatPlan(const HeadlessMatchOptions& options);
// The pure-rules form of the same match (seats, type, die seed).
rules::PlayoutConfig HeadlessPlayoutConfig(const HeadlessMatchOptions& options);

class HeadlessMatch {
 public:
  // Builds and starts the match in World::Current(), with a match controller of its own.
  explicit HeadlessMatch(const HeadlessMatchOptions& options);
  // Destroys the match's objects (at the end of the current frame) and the controller.
  ~HeadlessMatch();
  HeadlessMatch(const HeadlessMatch&) = delete;
  HeadlessMatch& operator=(const HeadlessMatch&) = delete;

  bool over() const;
  IngameManager& manager() const;
  BoardManager* board() const { return m_board.Get(); }
  HeadlessDice* dice() const { return m_dice.Get(); }

 private:
  std::unique_ptr<IngameManager> m_manager;
  eng::Handle<eng::GameObject> m_root;
  eng::Handle<BoardManager> m_board;
  eng::Handle<HeadlessDice> m_dice;
};

}  // namespace match
