#pragma once

// One seat of a match: who sits there (a signed-in user, a person at a shared device, a computer
// player, or nobody), its colour and area, its four markers, its place in the turn cycle and how it
// finished. Seats live for one match, owned by the match's PlayerController.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "match/fixed_list.h"
#include "match/match_host.h"
#include "match/match_restore.h"
#include "match/rules/computer_levels.h"
#include "match/rules/match_vocabulary.h"
#include "match/seat.h"
#include "net/wire/records.h"
#include "util/color.h"

class MarkerCom;

namespace match {

// A seat's finish record: the server's (online matches) or one made on the device.
using PlayerFinishData = PLAYER_FINISH_INFO;

// Where seats made without records take their one random accessory from (the accessory table's
// random part of a type: 0 head, 1 face, 2 necklace). Unset: no accessory.
using RandomAccessoryPicker = std::function<int(int equipType)>;
void SetRandomAccessoryPicker(RandomAccessoryPicker picker);

// The colour of a colour set (its dice colour), from the ingame colour table. Unset: white.
using SeatColorSource = std::function<Color(int colorIndex)>;
void SetSeatColorSource(SeatColorSource source);

}  // namespace match

class Player : public match::Seat {
 public:
  static constexpr float kAiWaitDiceRolling = 0.5f;

  eng::Handle<match::MatchHost> match;  // the match of this seat (given by its PlayerController)
  std::string name, nationCode, picUrl;
  int avatarIcon = 0, level = 0, gameMoney = 0, cash = 0;
  int winCount = 0, loseCount = 0, winCountAi = 0, loseCountAi = 0;
  int rank = 0;
  int orderIndex = 0;
  int goalInMarkerCount = 0;
  int dieMarkerCount = 0;
  int networkCheckCode = 0;
  bool isAI = false;
  // How the computer chooses for this seat (a computer seat, or a seat the computer plays for).
  rules::ComputerLevel computerLevel = rules::ComputerLevel::Normal;
  Color color = Color::White();
  std::vector<eng::Handle<MarkerCom>> markerList;  // marker index 1-4 in order
  // What the screen shows of the seat's turn (panels, die, markers' highlight, the computer's pace);
  // the rules of the match (rules::Match, or the online copy) decide the turn.
  PlayerState state = PlayerState::Wait;
  std::optional<match::PlayerFinishData> finishData;
  float aiWaitDiceRolling = kAiWaitDiceRolling;
  eng::RoutineId autoRollRoutine = 0;
  int m_gameScore = 0;

  // A seat made from the records of a user (and of its room seat).
  explicit Player(const USER_INFO_RECORD& info, const MATCHINGROOM_USER_INFO* gameInfo = nullptr);
  // A seat without records (empty seats, computer seats, seats of a continued save).
  explicit Player(int userId = IngameVariables::EmptyPlayerUserId);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool isRollable() const { return state == PlayerState::Rollable; }
  bool isMovable() const { return state == PlayerState::Movable; }
  bool isPlayEnd() const { return state == PlayerState::PlayEnd; }

  void SetListIndex(int index, int colorIndex);
  void SetEquipData(const EQUIP_INFO* equip);
  void ChangeState(PlayerState newState);

  bool HasMovingMarker() const;
  int PlayableMarkerCount() const;  // neither dead nor in the goal
  // The live markers, marker index 1-4 in order (inline: the per-roll code asks for them often).
  match::FixedList<MarkerCom, 4> Markers() const {
    match::FixedList<MarkerCom, 4> out;
    for (const auto& h : markerList) {
      if (MarkerCom* m = h.Get()) out.push_back(m);
    }
    return out;
  }

  void Notify_MarkerMovingEnd(bool isGoalIn, bool isDie, bool opponentBackHome);
  void Notify_TurnState(bool isMyTurn);
  void ShowSelectAni(const std::vector<MARKER_INFO>& markers);
  void DisableSelect();
  void SetFinishData(const match::PlayerFinishData& data);
  void SetGameScore();
  void FinishGame();
  void PasteData(const match::PlayerRestore& data);

  // The computer player's turn, and auto-roll (both run on the routine host, the board).
  eng::Routine AIRoutine();
  eng::Routine AutoRollRoutine();
  void ActiveAutoRoll();
  void InactiveAutoRoll();
  bool autoRollActive() const;

  // The component routines run on (the board); set when the board creates the seat's markers.
  void SetRoutineHost(eng::Component* host) { m_routineHost = eng::HandleOf(host); }
  // Markers forget their owner (the seat is being discarded).
  void DetachMarkers();

 private:
  void StartAIRoutine();

  eng::Handle<eng::Component> m_routineHost;
  eng::RoutineId m_aiRoutine = 0;
};

namespace match {

// Every seat of a match is a Player: the seat a marker names, as the Player it is.
inline Player* PlayerOf(Seat* seat) { return static_cast<Player*>(seat); }
inline const Player* PlayerOf(const Seat* seat) { return static_cast<const Player*>(seat); }

}  // namespace match
