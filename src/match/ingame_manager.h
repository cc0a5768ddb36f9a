#pragma once

// The match controller, one per match. It holds the room information, the seats (PlayerController),
// whose turn it is, and the current die value. In a match decided on the device (AI, Local) the rules
// decide (rules::Match, the match state machine): the controller draws the die, hands the throws and
// the chosen markers to the state machine, and plays the events it answers with, one at a time and
// with their animations (the die, the marker's walk, a captured marker's way home). In online matches
// the server decides; the online driver (IngameOnlineDriver) plays its decisions through the same
// controller.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "match/dice_view.h"
#include "match/ingame_view.h"
#include "match/match_host.h"
#include "match/match_restore.h"
#include "match/match_setup.h"
#include "match/player_controller.h"
#include "match/rules/board_rules.h"
#include "match/rules/match_events.h"
#include "match/rules/match_random.h"
#include "match/rules/match_state.h"
#include "match/rules/match_vocabulary.h"
#include "net/wire/records.h"

class BoardManager;
class CellCom;
class MarkerCom;
class Player;
class IngameManager;

namespace match {

// The online half of the match controller: the server decides, the driver shows and sends.
class IngameOnlineDriver {
 public:
  virtual ~IngameOnlineDriver() = default;
  virtual void StartGame(IngameManager& manager) = 0;
  virtual void RollingDice(IngameManager& manager, bool force) = 0;
  virtual void RollingEnd(IngameManager& manager) = 0;
  // The user chose a marker the server allows (the event queue's hold is released by the driver).
  virtual void OnMarkerChosen(IngameManager& manager, MarkerCom& marker) = 0;
  // A move ended and no marker of any seat is moving any more.
  virtual void OnMovesFinished(IngameManager& manager) = 0;
  // Every frame (the turn timer).
  virtual void Tick(IngameManager& /*manager*/, float /*deltaTime*/) {}
  // What the driver's copy of the rules says of the marker while its seat chooses (none when the
  // copy is not exact or not choosing, or while a die or a move is still being shown).
  virtual std::optional<bool> RulesMovable(const MarkerCom& /*marker*/) const { return std::nullopt; }
  virtual std::optional<bool> RulesStartable(const MarkerCom& /*marker*/) const { return std::nullopt; }
};

}  // namespace match

// One per match, owned by its stage scene (or by a headless match), built from one set-up value. The
// board, markers, seats and die reach it as their match::MatchHost, the panels as the stage's match,
// through checked handles, never through a process-wide instance.
class IngameManager : public match::MatchHost {
 public:
  static constexpr float kDefaultDiceRatio = 0.16666f;
  static constexpr float kIncreaseStartRatioPercent = 10.0f;

  explicit IngameManager(match::MatchSetup setup = {});
  ~IngameManager() override;
  IngameManager(const IngameManager&) = delete;
  IngameManager& operator=(const IngameManager&) = delete;

  std::unique_ptr<PlayerController> playerController;
  Player* _ownTurnPlayer = nullptr;
  Player* _nextTurnPlayer = nullptr;
  std::optional<match::MatchRestore> loadGameData;
  std::vector<MATCHINGROOM_USER_INFO> m_lstPlayerInfos;
  std::vector<INGAME_USER_ZONE_INFO> m_lstZoneInfoList;
  int diceMaxCount = 0;  // sixes of the turn as shown (the rules keep the count that decides)
  float defaultDiceRatio = kDefaultDiceRatio;
  float increaseStartRatioPercent = kIncreaseStartRatioPercent;

  // The seat a new match gives its first turn to (-1: the first seat that can play).
  int firstTurnSeat = -1;
  // The computer seats' choices are seeded from the die's seed, so a seeded match repeats exactly at
  // every level.
  std::uint64_t choiceSeed() const override { return m_choiceSeed; }

  // The online half plugs in here (none in matches decided on the device); the controller owns it.
  void SetOnlineDriver(std::unique_ptr<match::IngameOnlineDriver> driver) { m_onlineDriver = std::move(driver); }
  match::IngameOnlineDriver* onlineDriver() const { return m_onlineDriver.get(); }

  // Tests: the next throws, in order, before the die is drawn again.
  void ScriptDice(std::vector<int> values) { m_diceScript.assign(values.begin(), values.end()); }

  // --- called by the stage scene, in this order ---
  void Init(match::DiceView* dice = nullptr);
  void StartGame();

  // --- during the match ---
  void RollingDice(bool force) override;
  void RollingEnd() override;
  void MarkerMoveStarted(MarkerCom& marker) override;
  void MarkerMoveEnded(MarkerCom& marker, bool isGoalIn, bool isDie, bool opponentBackHome) override;
  void PlayerMoveEnd(Player& player, bool isGoalIn, bool isDie, bool opponentBackHome) override;
  bool CheckMovable(const match::Seat& seat) const override;
  // What the rules say of a marker while its seat must choose and the board shows the rules' position
  // (every event shown): whether it may move along the track, or leave home. None when the rules are
  // not the ones to ask (before the choice, or while events are still being shown). Online the driver's
  // copy of the rules answers, while it has followed the match exactly.
  std::optional<bool> RulesMovable(const MarkerCom& marker) const override;
  std::optional<bool> RulesStartable(const MarkerCom& marker) const override;
  // A local match: the player on turn chose this marker (a tap or the computer); false when the rules
  // do not allow it now.
  bool ChooseMarker(MarkerCom& marker) override;
  void OnMarkerChosenOnline(MarkerCom& marker) override;
  void Tick(float deltaTime);
  // Online: the turn goes to NextTurnPlayer().
  void ChangeTurn();
  // Markers were placed at once on the board (a rejoin, a test): the rules take their places.
  void PlacedAtOnce() override;
  // The board of this match: colours from the first seat, every seat's markers on its area, the
  // server's zones (online), the goal-score counter.
  void AttachBoard(BoardManager& board) override;
  MarkerCom* ComputerChoice(const Player& player) const override;

  // Online numbering (server marker and cell indices).
  int GetServerMarkerIndex(const MarkerCom& marker) const override;
  MarkerCom* GetClientMarker(int serverMarkerIndex) const override;
  CellCom* GetClientCell(int serverCellIndex, const MarkerCom& marker) const;
  const EQUIP_INFO* GetEquipData(int playerID) const;

  // The state a save keeps of the running match.
  match::MatchRestore CaptureMatch() const;

  Player* TurnPlayer() const override { return _ownTurnPlayer; }
  const match::Seat* TurnSeat() const override;
  const match::Seat* UserSeat() const override;
  Player* NextTurnPlayer() const { return _nextTurnPlayer; }
  int DiceValue() const { return diceValue; }
  bool GameEnd() const { return _ownTurnPlayer == nullptr; }
  // The match has ended (its result is being shown or reported).
  bool matchOver() const { return m_matchOver; }
  int rollCount() const { return m_rules.phase() == rules::Phase::NotStarted ? m_rolls : m_rules.rolls(); }
  // The rules of a local match (the position is ahead of what the board shows while events play).
  const rules::Match& rulesMatch() const override { return m_rules; }
  // The board this match is played on (attached by BoardManager::Init; none headless before it, or
  // once the stage's board is gone).
  BoardManager* board() const override { return m_board.Get(); }
  bool AnyMarkerMoving() const;
  // Final ranks and scores of every seat: the final standings, every seat ranked by its final score.
  void FinalResult(std::vector<int>& ranks, std::vector<int>& scores) const;
  // The seat's place in the final standings: in a match decided on the device by the final scores
  // (the rank it took at finishing stays its badge, Player::rank); online the server's rank.
  int FinalRank(const Player& player) const;

 private:
  // An event of the rules, waiting to be shown.
  struct PendingEvent {
    enum class Kind : std::uint8_t { Turn, Roll, Forfeit, Move, Goal, Home, ExtraRoll, Finish, End };
    Kind kind = Kind::Turn;
    int seat = -1;
    int value = 0;  // Roll: the face; Move: the die count walked; Goal: the score; Finish: the rank
    rules::MarkerRef marker;
    rules::CellRef to;
  };
  // Forwards the rules' events to eventSink and queues them to be shown.
  class RulesEvents : public rules::MatchEventSink {
   public:
    explicit RulesEvents(IngameManager& owner) : m_owner(owner) {}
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
    void OnTimeOut(int seat) override;
    void OnGiveUp(int seat) override;

   private:
    void Queue(const PendingEvent& e) { m_owner.m_pending.push_back(e); }
    IngameManager& m_owner;
  };

  void StartGame_Local();
  void RollingDice_Local(bool force);
  void RollingEnd_Local();
  void ShowTurn(Player* next);
  void PlayEvents();
  void Present(const PendingEvent& e);
  void SettleChoice();
  MarkerCom* MarkerOf(rules::MarkerRef ref) const;
  // The rules' option for the marker while its seat must choose and every event is shown (else none).
  const rules::MarkerOption* ChoiceOption(const MarkerCom& marker, const rules::MarkerPos** pos) const;
  // The rules wait for this seat in this phase and every event they made has been shown.
  bool RulesAwait(rules::Phase phase, int seat) const;
  rules::MatchSetup SetupFromSeats() const;
  rules::StartPosition PositionFromBoard() const;
  void EndMatch(bool endedForUser);
  void SetBoard(eng::Handle<BoardManager> board) { m_board = std::move(board); }

  std::unique_ptr<match::IngameOnlineDriver> m_onlineDriver;
  eng::Handle<BoardManager> m_board;
  rules::Match m_rules;
  RulesEvents m_rulesEvents{*this};
  std::deque<PendingEvent> m_pending;
  bool m_waitDie = false;               // a throw is being shown
  eng::Handle<MarkerCom> m_waitMarker;  // a walk being shown
  bool m_playingEvents = false;
  std::uint64_t m_choiceSeed = 0;
  rules::MatchRandom m_diceRandom;
  std::deque<int> m_diceScript;
  bool m_matchOver = false;
  int m_rolls = 0;
};
