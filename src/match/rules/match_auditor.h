#pragma once

// Checks a match as it is reported, event by event, against the rules, keeping its own picture of the
// board: every roll by the seat on turn with the right die weight, every move starting where the marker
// stands and ending where its die count leads by the next-cell rule (never past the goal, never on a
// blocked cell), every capture being the one marker on a capture cell and sending it home dead, goal
// scores counting down from 116, ranks following the scores, and the match ending by the rules.
// Violations are collected as texts; the counters feed statistical checks of the die.

#include <array>
#include <string>
#include <vector>

#include "match/rules/board_rules.h"
#include "match/rules/computer_choice.h"
#include "match/rules/match_events.h"
#include "match/rules/seat_rules.h"

namespace rules {

class MatchAuditor : public MatchEventSink {
 public:
  static constexpr int kMaxWeight = 16;

  void OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const SeatInfo> seats) override;
  void OnTurn(int seat) override;
  void OnRoll(int seat, int value, int weight, bool allHome) override;
  void OnForfeit(int seat) override;
  void OnMove(MarkerRef marker, CellRef from, CellRef to, MarkerRef captured) override;
  void OnGoal(MarkerRef marker, int goalScore) override;
  void OnHome(MarkerRef marker) override;
  void OnExtraRoll(int seat, ExtraRollReason reason) override;
  void OnFinish(int seat, int rank, int score) override;
  void OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) override;

  // The signed-in user's seat of an AI match (its finish may end the match early).
  void SetSignedInSeat(int seat) { m_signedInSeat = seat; }
  // Also check that every move is the one the computer player would make.
  void SetExpectComputerChoice(bool expect) { m_expectComputerChoice = expect; }

  const std::vector<std::string>& violations() const { return m_violations; }
  bool ok() const { return m_violations.empty(); }

  // Totals over every match audited.
  long long matches() const { return m_matches; }
  long long matchesEnded() const { return m_matchesEnded; }
  long long rolls() const { return m_rolls; }
  long long moves() const { return m_moves; }
  long long captures() const { return m_captures; }
  long long forfeits() const { return m_forfeits; }
  long long goals() const { return m_goals; }
  // Throws with every marker of the thrower at home, and sixes among them, by die weight.
  const std::array<long long, kMaxWeight + 1>& allHomeThrows() const { return m_allHomeThrows; }
  const std::array<long long, kMaxWeight + 1>& allHomeSixes() const { return m_allHomeSixes; }
  // Faces thrown while some marker was out of home.
  const std::array<long long, 7>& freeFaces() const { return m_freeFaces; }

 private:
  struct Marker {
    CellId cell = kNoCell;  // kNoCell: at home
    bool dead = false;
    bool goal = false;
    bool walkingHome = false;  // captured, home event not seen yet
  };
  struct Seat {
    SeatInfo info;
    std::array<Marker, 4> markers{};
    int weight = 0;
    int score = 0;
    int rank = 0;
    bool finished = false;
  };

  void Fail(const std::string& what);
  bool ValidSeat(int seat) const { return seat >= 0 && seat < static_cast<int>(m_seats.size()); }
  int Playable(const Seat& s) const;
  int OthersOn(CellId cell, int seat) const;
  CellRef RefOf(CellId cell) const;
  // The options of the turn player for the current die, worked out from this auditor's own picture.
  std::array<MarkerOption, 4> OptionsOf(int seat, int& movable, int& lastMovable, int& firstStartable) const;

  const Board* m_board = nullptr;
  GameType m_type = GameType::Local;
  int m_playerCount = 0;
  int m_signedInSeat = -1;
  std::vector<Seat> m_seats;
  int m_turn = -1;
  int m_die = 0;
  bool m_rollOpen = false;  // a throw waits for its move or for the turn to pass
  bool m_moveOpen = false;  // a move waits for its goal / extra roll / home events
  int m_sixes = 0;
  int m_goalCounter = 0;
  int m_finished = 0;
  int m_rollsThisMatch = 0;
  bool m_inMatch = false;
  bool m_expectComputerChoice = false;
  bool m_extraReported = false;
  bool m_lastCapturedThisMove = false;
  MarkerRef m_lastMover{};
  bool m_lastGoal = false;
  MarkerRef m_lastCaptured{};
  long long m_matchNumber = 0;

  std::vector<std::string> m_violations;
  long long m_matches = 0, m_matchesEnded = 0, m_rolls = 0, m_moves = 0, m_captures = 0, m_forfeits = 0,
            m_goals = 0;
  std::array<long long, kMaxWeight + 1> m_allHomeThrows{};
  std::array<long long, kMaxWeight + 1> m_allHomeSixes{};
  std::array<long long, 7> m_freeFaces{};
};

}  // namespace rules
