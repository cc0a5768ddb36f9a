#pragma once

// A copy of an online match's rules kept in step with what the server announces: its start, each die
// result, each marker move and give-up. A seat is its server zone minus one and a marker its index
// minus one. The copy is exact when it has followed the match from its start; rebuilt from the board of
// a running match (after a rejoin) it cannot know which markers at home were captured for good, so it
// follows but is not exact. An announcement the rules do not allow stops the following; each call
// answers such a disagreement with a short text (nullptr when the server and the rules agree).

#include <memory>
#include <optional>
#include <span>

#include "match/rules/match_state.h"

namespace rules {

// A marker's place on the server's board (server marker and cell numbers).
struct ServerMarkerPlace {
  int serverMarker = 0;
  int serverCell = 0;
};

// One entry of the server's marker offer: whether it may be chosen and where it stands.
struct ServerMarkerOffer {
  int serverMarker = 0;
  bool enabled = false;
  int serverCell = 0;
};

class OnlineMirror {
 public:
  // A new match of this many seats, every marker at home: exact.
  void Start(int playerCount);
  // A running match from the server's board; finished: seats that have finished; turnSeat: the seat on
  // turn. Not exact.
  void Rebuild(int playerCount, std::span<const ServerMarkerPlace> markers, std::span<const int> finished,
               int turnSeat);
  void Reset();
  void Unfollow() { m_exact = m_rebuilt = false; }

  // The copy is kept in step (exactly, or rebuilt after a rejoin).
  bool following() const { return m_match && (m_exact || m_rebuilt); }
  bool exact() const { return m_match && m_exact; }
  // The copy while it follows (nullptr otherwise).
  const Match* match() const { return following() ? m_match.get() : nullptr; }

  // The server gives the seat its turn to roll.
  const char* TurnReady(int seat);
  // The seat's die result.
  const char* DiceResult(int seat, int eye);
  // A marker moved (to the server cell it names).
  const char* MarkerMove(int serverMarker, int serverCellTo);
  const char* GiveUp(int seat);
  // The server offers the seat on turn these markers; checked only while the rules choose.
  const char* CheckOffer(std::span<const ServerMarkerOffer> offer) const;
  // The match ended on the server.
  const char* Over() const;

  // While the copy follows and the seat chooses: whether the marker may move along the board / leave
  // home (none otherwise).
  std::optional<bool> Movable(int seat, int marker) const;
  std::optional<bool> Startable(int seat, int marker) const;
  // How many of the seat's markers the rules let it choose (none unless the seat chooses).
  std::optional<int> ChoosableCount(int seat) const;

  // The marker's server cell (0 at home).
  static int ServerCellOf(const Match& match, int seat, int marker);

 private:
  const MarkerOption* Option(int seat, int marker) const;

  std::unique_ptr<Match> m_match;
  bool m_exact = false;
  bool m_rebuilt = false;
};

}  // namespace rules
