#pragma once

// The match as its pieces see it: what the die, the board, the seats and the markers read of the
// match they play in (its room, the die shown, whose turn it is, what the rules say may move) and
// what they tell it (a throw asked for or shown, a marker chosen, a move started or ended). The match
// controller (IngameManager) implements it and hands the pieces a checked handle to it, so data flows
// one way: the controller drives the pieces, and the pieces depend on this interface only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_events.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/records.h"

class BoardManager;
class MarkerCom;
class Player;

namespace rules {
class Match;
}

namespace match {

class DiceView;
class IngameView;
class Seat;

class MatchHost : public eng::TrackedObject {
 public:
  ~MatchHost() override = default;

  // --- the match's set-up and what it shows ---
  RoomInfo roomInfo;
  // From the set-up: the signed-in user, and the colour of the first seat (PLAYER_COLOR).
  int signedInUserId = IngameVariables::EmptyPlayerUserId;
  int m_playerColor = 0;
  std::vector<USER_INFO_RECORD> m_lstPlayers;
  std::vector<EQUIP_INFO> m_lstEquips;
  // How computer seats are named, {0} = their number in seat order (the stage gives the localized form).
  std::string computerNameFormat = "Computer {0}";
  // From the set-up: how the computer seats play.
  rules::ComputerLevel computerLevel = rules::ComputerLevel::Normal;
  int diceValue = 1;  // the die as shown
  eng::Handle<DiceView> diceCom;
  // What the match screen shows (none headless; a checked handle, as the screen may go first) and
  // where match events are reported (none; the set-up's sink outlives the match).
  eng::Handle<IngameView> view;
  rules::MatchEventSink* eventSink = nullptr;

  bool isLocalPlay() const { return roomInfo.isLocalPlay(); }

  // --- read by the pieces ---
  virtual Player* TurnPlayer() const = 0;
  // The seat on turn and the signed-in user's seat, as the markers compare them with their own.
  virtual const Seat* TurnSeat() const = 0;
  virtual const Seat* UserSeat() const = 0;
  // The board this match is played on (none before the board is attached, or once it is gone).
  virtual BoardManager* board() const = 0;
  // The rules of a local match, and the seed the computer seats' choices are drawn from.
  virtual const rules::Match& rulesMatch() const = 0;
  virtual std::uint64_t choiceSeed() const = 0;
  // The seat on turn may choose a marker now (it is choosing and no throw is being shown).
  virtual bool CheckMovable(const Seat& seat) const = 0;
  // What the rules say of a marker while its seat must choose (none when they are not the ones to ask).
  virtual std::optional<bool> RulesMovable(const MarkerCom& marker) const = 0;
  virtual std::optional<bool> RulesStartable(const MarkerCom& marker) const = 0;
  // The marker a computer player moves for this seat now.
  virtual MarkerCom* ComputerChoice(const Player& player) const = 0;
  // Online numbering (server marker indices).
  virtual int GetServerMarkerIndex(const MarkerCom& marker) const = 0;
  virtual MarkerCom* GetClientMarker(int serverMarkerIndex) const = 0;

  // --- told by the pieces ---
  // The board of this match is ready: the match sets it up (colours, its seats' markers, zones).
  virtual void AttachBoard(BoardManager& board) = 0;
  // A throw is asked for (a tap: force false; the computer or auto-roll: true), or has been shown.
  virtual void RollingDice(bool force) = 0;
  virtual void RollingEnd() = 0;
  // The user chose a marker: a local match asks its rules (false when they do not allow it now); an
  // online match tells the driver.
  virtual bool ChooseMarker(MarkerCom& marker) = 0;
  virtual void OnMarkerChosenOnline(MarkerCom& marker) = 0;
  // A marker started or ended a move; markers were placed at once (a rejoin, a load, a test).
  virtual void MarkerMoveStarted(MarkerCom& marker) = 0;
  virtual void MarkerMoveEnded(MarkerCom& marker, bool isGoalIn, bool isDie, bool opponentBackHome) = 0;
  // The seat has seen its marker's move end (its counts are up to date): the match goes on.
  virtual void PlayerMoveEnd(Player& player, bool isGoalIn, bool isDie, bool opponentBackHome) = 0;
  virtual void PlacedAtOnce() = 0;

 protected:
  MatchHost() = default;
};

}  // namespace match
