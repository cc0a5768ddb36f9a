#pragma once

// The online half of the match controller: in Online and Friend matches the server decides every
// roll, choice, move, turn, rank and the end. The driver plays the server's events (it is the event
// queue's executor) through the match controller and the board, converts the server's marker and cell
// numbers into the board's, runs the turn timer, chooses automatically where the user has no real
// choice, and sends the user's actions. It plugs into IngameManager as its IngameOnlineDriver.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "match/ingame_manager.h"
#include "match/online/ingame_packet_manager.h"
#include "match/rules/online_mirror.h"
#include "net/wire/messages.h"

class Player;

namespace match {

// The match requests the driver sends (Channel_Sender in the game; a recorder in tests).
class OnlineMatchSender {
 public:
  virtual ~OnlineMatchSender() = default;
  virtual void GAME_LOAD_FIN() = 0;
  virtual void GAME_GAUGE_ACTION(int waitSec) = 0;
  virtual void GAME_DICE_ROLL(int diceGauge) = 0;
  virtual void GAME_SELECT_MARKER(int markerIndex) = 0;
  virtual void GAME_TURN_NEXT(int playerOrder, std::int32_t checkCode) = 0;
};
// The sender of the running game (the channel's Channel_Sender).
std::unique_ptr<OnlineMatchSender> MakeChannelMatchSender();

// What the online panels show (the match screen implements it; headless matches leave it out).
class OnlineMatchView {
 public:
  virtual ~OnlineMatchView() = default;
  virtual void SetTimerProgress(const Player& /*seat*/, float /*value*/) {}
  virtual void SetCaution(const Player& /*seat*/, int /*points*/) {}
  // The chance price on the user's own panel (-1 hides the button).
  virtual void ChangeChancePrice(int /*price*/) {}
  virtual void SetAutoPlay(bool /*on*/) {}
  // The paid die-face picker closes: its turn is over (or the match).
  virtual void CloseChance() {}
};

struct OnlineDriverOptions {
  std::unique_ptr<OnlineMatchSender> sender;
  std::function<OnlineMatchView*()> view;  // asked on every use (the screen may go first)
  // A rejoined match: the board as the server has it (SC_ROOM_PLAY_INFO).
  std::optional<SC_ROOM_PLAY_INFO> playInfoPkt;
  // Called when a rejoined match has started from its play information (the rejoin record is done).
  std::function<void()> onRejoinStarted;
};

class OnlineMatchDriver final : public IngameOnlineDriver, public IngameEventExecutor {
 public:
  OnlineMatchDriver(IngameManager& manager, OnlineDriverOptions options);
  ~OnlineMatchDriver() override;

  // --- IngameOnlineDriver ---
  void StartGame(IngameManager& manager) override;
  void RollingDice(IngameManager& manager, bool force) override;
  void RollingEnd(IngameManager& manager) override;
  void OnMarkerChosen(IngameManager& manager, MarkerCom& marker) override;
  void OnMovesFinished(IngameManager& manager) override;
  void Tick(IngameManager& manager, float deltaTime) override;
  std::optional<bool> RulesMovable(const MarkerCom& marker) const override;
  std::optional<bool> RulesStartable(const MarkerCom& marker) const override;

  // --- IngameEventExecutor ---
  void Execute(const IngameEvent& event) override;

  // The turn timer: its length and the seconds left (0: stopped).
  float totalWaitSec_server = 0.0f;
  float waitSec_server = 0.0f;
  void SetWaitSec(float waitSec);
  // Shows a face the server threw.
  void SetDiceValue_ToServer(int value);

  bool started() const { return m_started; }
  // Auto-play of the user's seat is on: the server rolls and chooses for it, so the device sends
  // no roll, choice or timer action of its own (a late one would arrive for a turn already played).
  void SetUserAutoPlay(bool on);
  bool userAutoPlay() const { return m_userAutoPlay; }
  // The seat gave up because its wait points ran out (it missed too many turns).
  bool LeftForInactivity(const Player& seat) const;
  // The user must tap one of the highlighted markers.
  bool awaitingChoice() const { return m_awaitingChoice; }

  // The copy of the rules the server's events feed (exact from the match's start; rebuilt, not exact,
  // after a rejoin). The marker offers it checked, and the server's events it did not agree with.
  const rules::OnlineMirror& rulesCopy() const { return m_rules; }
  int rulesOffersChecked() const { return m_rulesOffersChecked; }
  int rulesDisagreements() const { return m_rulesDisagreements; }
  // Whether the copy lets the marker be chosen now (none when it cannot tell).
  std::optional<bool> RulesChoosable(const MarkerCom& marker) const;

 private:
  // One per match event of the message list (wire::MatchEventMessages): Execute does not build
  // without it.
  void Play(const SC_GAME_TURN_DICE_READY& e);
  void Play(const SC_GAME_DICE_RESULT& e);
  void Play(const SC_GAME_SELECT_MARKER& e);
  void Play(const SC_GAME_SELECT_MARKER_ERR& e);
  void Play(const SC_GAME_MARKER_MOVE& e);
  void Play(const SC_GAME_WAIT_POINT_DEC& e);
  void Play(const SC_GAME_TURN_FINISH& e);
  void Play(const SC_GAME_PLAYER_GIVEUP& e);
  void Play(const SC_GAME_PLAYER_FINISH& e);
  void Play(const SC_GAME_OVER& e);

  void PlaceFromPlayInfo(const SC_ROOM_PLAY_INFO& info);
  void RebuildRules(const SC_ROOM_PLAY_INFO& info);
  // The rules' seat of a player order (its server zone minus one; -1 for none).
  int RulesSeat(int playerOrder) const;
  // A copy that followed exactly disagreed with the server: counted and logged.
  void Disagrees(bool wasExact, const char* what);
  void TurnTo(Player* seat);
  void StopTimer() { waitSec_server = 0.0f; }
  void SendChoice(int serverMarkerIndex);
  Player* Seat(int playerOrder) const;
  Player* Me() const;
  OnlineMatchView* View() const { return m_options.view ? m_options.view() : nullptr; }
  IngamePacketManager& Queue() const { return *IngamePacketManager::Get(); }

  IngameManager& m_manager;
  OnlineDriverOptions m_options;
  bool m_started = false;
  bool m_waitDie = false;        // a die result is shown (or waits to be)
  float m_serverDieDelay = -1.0f;  // seconds before showing a die the server threw (below 0: none)
  int m_serverDieValue = 0;
  bool m_waitMove = false;       // a marker move is playing
  bool m_awaitingChoice = false;
  bool m_userAutoPlay = false;
  std::vector<const Player*> m_outOfWaitPoints;  // seats whose last wait point went
  std::vector<const Player*> m_leftForInactivity;
  rules::OnlineMirror m_rules;
  int m_rulesOffersChecked = 0;
  int m_rulesDisagreements = 0;
};

}  // namespace match
