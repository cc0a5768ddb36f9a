#pragma once

// Says what just happened in a match decided on the device, in a short banner over the board: whose
// turn it is ("Your turn!"), an extra roll and why, the third six that loses the turn, and a roll that
// leaves no move. It listens to the match's events (and passes them on to any listener set before).

#include <deque>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "match/rules/match_events.h"

namespace ui {
class Label;
}

class IngameManager;

class MatchCues : public eng::Component, public rules::MatchEventSink {
 public:
  struct Cue {
    std::string title;
    std::string detail;  // a second, smaller line (may be empty)
  };

  eng::Handle<eng::GameObject> banner;
  eng::Handle<ui::Label> titleLabel;
  eng::Handle<ui::Label> detailLabel;
  float showSeconds = 1.2f;    // how long a cue stays when nothing waits behind it
  float queuedSeconds = 0.8f;  // how long it stays when another cue waits

  // Listens to the events of the stage's match (call before the match starts).
  void Attach(IngameManager& match);
  void Detach();

  const Cue* current() const { return m_shownLeft > 0.0f ? &m_current : nullptr; }
  // Every cue shown so far, oldest first (for the log and for tests).
  const std::deque<Cue>& history() const { return m_history; }

  void Update() override;
  void OnDestroy() override;

  // --- rules::MatchEventSink ---
  void OnMatchStart(GameType type, int playerCount, int areaCount, std::span<const rules::SeatInfo> seats) override;
  void OnTurn(int seat) override;
  void OnRoll(int seat, int value, int weight, bool allHome) override;
  void OnForfeit(int seat) override;
  void OnMove(rules::MarkerRef marker, rules::CellRef from, rules::CellRef to, rules::MarkerRef captured) override;
  void OnGoal(rules::MarkerRef marker, int goalScore) override;
  void OnHome(rules::MarkerRef marker) override;
  void OnExtraRoll(int seat, rules::ExtraRollReason reason) override;
  void OnFinish(int seat, int rank, int score) override;
  void OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) override;

 private:
  void Push(Cue cue);
  void ShowNext();
  // Says "no move" for a roll that moved nothing, once.
  void CloseRoll();
  std::string SeatName(int seat) const;
  bool PersonAt(int seat) const;

  rules::MatchEventSink* m_next = nullptr;
  eng::Handle<IngameManager> m_match;
  bool m_attached = false;
  GameType m_type = GameType::Local;
  int m_lastTurnSeat = -1;
  bool m_extraPending = false;
  int m_rollSeat = -1;  // a roll waits for its move (-1: none)
  int m_rollValue = 0;
  Cue m_current;
  float m_shownLeft = 0.0f;
  std::deque<Cue> m_waiting;
  std::deque<Cue> m_history;
};
