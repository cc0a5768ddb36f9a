#pragma once

// Checks a match as it is reported, event by event, by replaying it on a picture of the board of its
// own. Its expectations are written out here, apart from the rules it checks (the match state machine
// and the cell, seat and turn rules): it reads only the authored board (cells, kinds and links) and
// works out by itself where a throw may lead, whether a cell is blocked, whom a stop captures, which
// marker the computer would move, whether an extra roll is due, whose turn follows, how a finishing
// player ranks and when the match is over. A seat that gives up leaves with every marker not in the
// goal, ranks below every seat still in (the first to leave last), drops out of the turn order and,
// if it was on turn, passes the turn at once (the match ends there when one seat is left). A fault
// in a shared rule therefore shows here as a violation instead of being repeated.
//
// Violations are collected as texts; the counters feed statistical checks of the die.

#include <array>
#include <string>
#include <vector>

#include "match/rules/board_topology.h"
#include "match/rules/match_events.h"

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
  void OnTimeOut(int seat) override;
  void OnGiveUp(int seat) override;

  // The signed-in user's seat of an AI match (its finish may end the match early).
  void SetSignedInSeat(int seat) { m_signedInSeat = seat; }
  // Also check that every move the computer chose is the one the computer player would make: in a
  // match decided on the device (computer-played logs) every move; in an online match the moves the
  // server made for a seat whose time ran out (its players choose the others themselves).
  void SetExpectComputerChoice(bool expect) { m_expectComputerChoice = expect; }
  // A seat the computer plays at a level of its own choosing (not the fixed preferences): its moves
  // are checked for legality only.
  void SetFreeChoiceSeat(int seat, bool free) {
    if (seat >= 0 && seat < static_cast<int>(m_freeChoice.size())) m_freeChoice[static_cast<std::size_t>(seat)] = free;
  }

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
  long long giveUps() const { return m_giveUps; }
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
    bool gaveUp = false;
  };
  // What a marker of the seat on turn could do with the die thrown.
  struct Option {
    bool canMove = false;    // a legal move exists (out of home on a six, or a free stop)
    bool fromHome = false;
    CellId to = kNoCell;
    bool toGoal = false;
    bool captures = false;
  };

  void Fail(const std::string& what);
  bool ValidSeat(int seat) const { return seat >= 0 && seat < static_cast<int>(m_seats.size()); }
  bool ValidMarker(MarkerRef m) const { return ValidSeat(m.seat) && m.marker >= 1 && m.marker <= 4; }
  int Playable(const Seat& s) const;
  // Markers of seats other than `seat` standing on `cell` (not in the goal).
  int OthersOn(CellId cell, int seat) const;
  CellRef RefOf(CellId cell) const;
  // The auditor's own reading of the board: the next cell, a throw's end, a stop.
  CellId Next(CellId cell, int area) const;
  CellId Destination(CellId from, int area, int die) const;
  bool Blocked(CellId cell, int seat) const;
  std::array<Option, 4> Options(int seat) const;
  // The marker the computer would move (-1: none) and whether the move is made without a choice.
  int ComputerPick(const std::array<Option, 4>& options) const;
  bool AnyMove(const std::array<Option, 4>& options) const;
  int ExpectedNextSeat(int current) const;
  int ExpectedRank(int seat) const;
  int RankByScore(int seat) const;
  // The final standing: by score among the seats that stayed, or after all of them by score among
  // the seats that gave up.
  int FinalRank(int seat) const;
  // A give-up's finish must come right after it.
  void ExpectNoOpenGiveUp();
  // The turn has passed (or the match must end): checks what the turn player's step left open.
  void CloseStep(int nextSeat, bool endOfMatch);

  const Board* m_board = nullptr;
  GameType m_type = GameType::Local;
  int m_playerCount = 0;
  int m_signedInSeat = -1;
  std::vector<Seat> m_seats;
  int m_turn = -1;
  int m_die = 0;
  bool m_rollOpen = false;     // a throw waits for its move or for the turn to pass
  bool m_moveOpen = false;     // a move waits for its goal / finish / extra roll / home events
  bool m_turnFresh = false;    // a turn event came and no throw has been made since
  int m_sixes = 0;
  int m_goalCounter = 0;
  int m_finished = 0;
  int m_rollsThisMatch = 0;
  bool m_inMatch = false;
  bool m_expectComputerChoice = false;
  std::array<bool, 8> m_freeChoice{};
  bool m_extraReported = false;
  bool m_capturedThisMove = false;
  bool m_goalThisMove = false;
  int m_giveUpOpen = -1;       // a seat that gave up and whose finish has not come yet
  int m_giveUpRank = 0;        // the rank that finish must give
  int m_gaveUp = 0;            // seats of the match that gave up
  bool m_timedOut = false;     // the seat on turn ran out of time: the server acts for it next
  MarkerRef m_lastMover{};
  MarkerRef m_lastCaptured{};
  long long m_matchNumber = 0;

  std::vector<std::string> m_violations;
  long long m_matches = 0, m_matchesEnded = 0, m_rolls = 0, m_moves = 0, m_captures = 0, m_forfeits = 0,
            m_goals = 0, m_giveUps = 0;
  std::array<long long, kMaxWeight + 1> m_allHomeThrows{};
  std::array<long long, kMaxWeight + 1> m_allHomeSixes{};
  std::array<long long, 7> m_freeFaces{};
};

}  // namespace rules
