#pragma once

// What happens in a match, as plain events: the scene's match controller and the pure playout report
// the same events in the same order, so a match can be logged, replayed and audited, and the two ways
// of playing it can be compared event by event.

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "match/rules/match_vocabulary.h"

namespace rules {

// A cell named as the save game and the log name it: (area, cell index); index 0 is a home spot.
struct CellRef {
  int area = 0;
  int index = 0;
  constexpr bool operator==(const CellRef&) const = default;
};

struct MarkerRef {
  int seat = -1;    // list index of the owner
  int marker = 0;   // 1-4
  constexpr bool operator==(const MarkerRef&) const = default;
};

struct SeatInfo {
  int seat = 0;
  int userId = IngameVariables::EmptyPlayerUserId;
  int area = 1;
  int colorIndex = 0;
  bool isAI = false;
  bool empty = true;
};

enum class ExtraRollReason : std::uint8_t { Capture, Goal, Six };
const char* ToString(ExtraRollReason reason);

class MatchEventSink {
 public:
  virtual ~MatchEventSink() = default;
  virtual void OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const SeatInfo> seats) = 0;
  // The turn goes to `seat` (again, after an extra roll).
  virtual void OnTurn(int seat) = 0;
  // `weight` is the seat's die weight the throw was made with; allHome tells whether the weighted
  // rule applied.
  virtual void OnRoll(int seat, int value, int weight, bool allHome) = 0;
  // A third six: the turn is forfeited.
  virtual void OnForfeit(int seat) = 0;
  // A marker's move ended; `captured` is the marker it sent home, if any (seat -1: none).
  virtual void OnMove(MarkerRef marker, CellRef from, CellRef to, MarkerRef captured) = 0;
  // A marker reached the goal and took `goalScore`.
  virtual void OnGoal(MarkerRef marker, int goalScore) = 0;
  // A captured marker arrived at its home spot, dead.
  virtual void OnHome(MarkerRef marker) = 0;
  virtual void OnExtraRoll(int seat, ExtraRollReason reason) = 0;
  // A player has no marker left to play and is ranked.
  virtual void OnFinish(int seat, int rank, int score) = 0;
  // The match is over: `ranks` holds every seat's final rank (0 for empty seats; a player still
  // playing is ranked by score), `scores` the game scores.
  virtual void OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) = 0;
  // The seat's time ran out; what is done for it follows (a roll, or the computer's choice).
  virtual void OnTimeOut(int /*seat*/) {}
  // The seat left the match; its finish follows.
  virtual void OnGiveUp(int /*seat*/) {}
};

// Writes each event as one JSON object per line, tagged with the match number:
//   {"match":3,"ev":"roll","seat":0,"value":6,"weight":2,"all_home":true}
class JsonLinesEventLog : public MatchEventSink {
 public:
  explicit JsonLinesEventLog(std::FILE* out) : m_out(out) {}
  void SetMatch(long long match, std::uint64_t seed) {
    m_match = match;
    m_seed = seed;
  }
  // The name of the level the computer plays each seat at, written into match_start as "level"
  // (a null name: nothing written, as in logs of matches where no level was chosen).
  void SetSeatLevel(int seat, const char* level) {
    if (seat >= 0 && seat < static_cast<int>(m_seatLevels.size())) m_seatLevels[static_cast<std::size_t>(seat)] = level;
  }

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

 private:
  void Begin(const char* ev);
  void End();
  std::FILE* m_out;
  long long m_match = 0;
  std::uint64_t m_seed = 0;
  std::array<const char*, IngameVariables::MaxAreaCount> m_seatLevels{};
  std::string m_line;
};

// Sends every event to two sinks (either may be null).
class TeeEventSink : public MatchEventSink {
 public:
  TeeEventSink(MatchEventSink* a, MatchEventSink* b) : m_a(a), m_b(b) {}
  void OnMatchStart(GameType t, int p, int a, std::span<const SeatInfo> s) override { Each([&](auto* x) { x->OnMatchStart(t, p, a, s); }); }
  void OnTurn(int seat) override { Each([&](auto* x) { x->OnTurn(seat); }); }
  void OnRoll(int seat, int v, int w, bool h) override { Each([&](auto* x) { x->OnRoll(seat, v, w, h); }); }
  void OnForfeit(int seat) override { Each([&](auto* x) { x->OnForfeit(seat); }); }
  void OnMove(MarkerRef m, CellRef f, CellRef t, MarkerRef c) override { Each([&](auto* x) { x->OnMove(m, f, t, c); }); }
  void OnGoal(MarkerRef m, int s) override { Each([&](auto* x) { x->OnGoal(m, s); }); }
  void OnHome(MarkerRef m) override { Each([&](auto* x) { x->OnHome(m); }); }
  void OnExtraRoll(int seat, ExtraRollReason r) override { Each([&](auto* x) { x->OnExtraRoll(seat, r); }); }
  void OnFinish(int seat, int rank, int score) override { Each([&](auto* x) { x->OnFinish(seat, rank, score); }); }
  void OnMatchEnd(std::span<const int> r, std::span<const int> s, int rolls) override { Each([&](auto* x) { x->OnMatchEnd(r, s, rolls); }); }
  void OnTimeOut(int seat) override { Each([&](auto* x) { x->OnTimeOut(seat); }); }
  void OnGiveUp(int seat) override { Each([&](auto* x) { x->OnGiveUp(seat); }); }

 private:
  template <class F>
  void Each(F&& f) {
    if (m_a) f(m_a);
    if (m_b) f(m_b);
  }
  MatchEventSink* m_a;
  MatchEventSink* m_b;
};

}  // namespace rules
