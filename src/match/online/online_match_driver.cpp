/*
 * Plays the server's match events on the local board and sends the user's answers back. Execute
 * hands each event to its Play overload; a die or a walking move holds the queue, and RollingEnd
 * or OnMovesFinished releases it once it has been shown, so later events wait for the animation. A
 * copy of the rules, m_rules, is fed the same events to say what may move and to count
 * differences, but the server's word is what gets played. Tick runs the turn timer and answers for
 * a user whose time ran out.
 */
#include "match/online/online_match_driver.h"

#include <algorithm>

#include "engine/world.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/dice_view.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/player_controller.h"
#include "net/channel_sender.h"
#include "net/wire/dice_gauge.h"
#include "util/debug_util.h"

namespace match {

namespace {

// StartGame adds the end-of-frame hook under this name and the destructor removes it by the same
// name, so both must use this constant.
constexpr const char* kQueueHook = "IngamePacketManager";

// Looks up the channel sender on every call, so a message asked for while there is none is dropped
// without an error. Small values are narrowed to one byte (256 would go out as 0); the check code
// is passed on whole.
class ChannelMatchSender final : public OnlineMatchSender {
 public:
  void GAME_LOAD_FIN() override {
    if (Channel_Sender* s = Channel_Sender::Get()) s->GAME_LOAD_FIN();
  }
  void GAME_GAUGE_ACTION(int waitSec) override {
    if (Channel_Sender* s = Channel_Sender::Get()) s->GAME_GAUGE_ACTION(static_cast<std::uint8_t>(waitSec));
  }
  void GAME_DICE_ROLL(int diceGauge) override {
    if (Channel_Sender* s = Channel_Sender::Get()) s->GAME_DICE_ROLL(static_cast<std::uint8_t>(diceGauge));
  }
  void GAME_SELECT_MARKER(int markerIndex) override {
    if (Channel_Sender* s = Channel_Sender::Get()) s->GAME_SELECT_MARKER(static_cast<std::uint8_t>(markerIndex));
  }
  void GAME_TURN_NEXT(int playerOrder, std::int32_t checkCode) override {
    if (Channel_Sender* s = Channel_Sender::Get()) s->GAME_TURN_NEXT(static_cast<std::uint8_t>(playerOrder), checkCode);
  }
};

// The markers the server allows (enableSelect 1).
std::vector<MARKER_INFO> Choosable(const std::vector<MARKER_INFO>& markers) {
  std::vector<MARKER_INFO> out;
  for (const MARKER_INFO& m : markers)
    if (m.enableSelect == 1) out.push_back(m);
  return out;
}

}  // namespace

std::unique_ptr<OnlineMatchSender> MakeChannelMatchSender() { return std::make_unique<ChannelMatchSender>(); }

OnlineMatchDriver::OnlineMatchDriver(IngameManager& manager, OnlineDriverOptions options)
    : m_manager(manager), m_options(std::move(options)) {
  // The rest of the driver calls the sender without a null test, so one must be in place from here
  // on.
  if (!m_options.sender) m_options.sender = MakeChannelMatchSender();
}

OnlineMatchDriver::~OnlineMatchDriver() {
  // The stage closes: the queue is emptied and released, and nothing plays into this match again.
  IngamePacketManager& queue = Queue();
  // Takes back only its own registration; an executor that another match has set in the meantime
  // stays.
  if (queue.executor() == this) queue.SetExecutor(nullptr);
  queue.ClearQueue();
  // Only StartGame adds the hook, so a driver that was never started has none to remove.
  if (m_started) {
    if (eng::World* world = eng::World::Current()) world->RemoveHook(kQueueHook);
  }
}

Player* OnlineMatchDriver::Seat(int playerOrder) const {
  return m_manager.playerController ? m_manager.playerController->GetPlayer(playerOrder) : nullptr;
}

Player* OnlineMatchDriver::Me() const { return m_manager.playerController ? m_manager.playerController->Me() : nullptr; }

// --- start ---

void OnlineMatchDriver::StartGame(IngameManager& manager) {
  // A second call would report the load as finished again and start the rules copy anew.
  if (m_started) return;
  m_started = true;
  IngamePacketManager& queue = Queue();
  queue.SetExecutor(this);
  if (eng::World* world = eng::World::Current()) {
    world->AddEndOfFrameHook(kQueueHook, [] { IngamePacketManager::Get()->PlayQueue(); });
  }
  m_options.sender->GAME_LOAD_FIN();
  // Play information with room number 0 counts as none, and the match starts fresh. Otherwise the
  // board is taken up in mid-match, and the information is dropped after use.
  if (m_options.playInfoPkt && m_options.playInfoPkt->iRoomNumber != 0) {
    RebuildRules(*m_options.playInfoPkt);
    PlaceFromPlayInfo(*m_options.playInfoPkt);
    m_options.playInfoPkt.reset();
    if (m_options.onRejoinStarted) m_options.onRejoinStarted();
  } else {
    int seats = 0;
    if (manager.playerController) {
      // Counts only occupied seats: with four entries of which one is empty and one null, the
      // rules start with 2.
      for (const auto& p : manager.playerController->playerList) seats += p && !p->isEmpty() ? 1 : 0;
    }
    m_rules.Start(seats);
  }
  (void)manager;
  // Released last, so that events held back during loading meet a board and a rules copy that are
  // already set up.
  queue.UpdateUnlock();
}

int OnlineMatchDriver::RulesSeat(int playerOrder) const {
  const Player* seat = Seat(playerOrder);
  // Server zones count from 1 and rules seats from 0: zone 3 is rules seat 2. An unknown player
  // order or a zone of 0 gives -1.
  return seat && seat->serverZoneIndex > 0 ? seat->serverZoneIndex - 1 : -1;
}

void OnlineMatchDriver::RebuildRules(const SC_ROOM_PLAY_INFO& info) {
  std::vector<rules::ServerMarkerPlace> markers;
  for (const ROOM_MARKER_INFO& m : info.lstMarkerInfo) markers.push_back({m.byMarkerIndex, m.sMapPos});
  std::vector<int> finished;
  for (const ROOM_PLAYER_INFO& p : info.lstPlayerInfo) {
    // Any player state other than 0 is handed to the rules as finished.
    if (p.byPlayerState != 0) finished.push_back(RulesSeat(p.byPlayerOrder));
  }
  m_rules.Rebuild(static_cast<int>(info.zoneInfoList.size()), markers, finished, RulesSeat(info.byCurTurnOrder));
}

void OnlineMatchDriver::Disagrees(bool wasExact, const char* what) {
  // Counts a difference only if the copy was still exact before the event. Callers therefore read
  // exact() into a local first, because the order in which two arguments of one call are evaluated
  // is not fixed.
  if (!what || !wasExact) return;
  ++m_rulesDisagreements;
  DebugUtil::Warning("OnlineMatchDriver: the server and the rules differ: {0}", what);
}

std::optional<bool> OnlineMatchDriver::RulesMovable(const MarkerCom& marker) const {
  // While a die or a move is being shown the rules copy has already taken that event and is ahead
  // of the screen, so no answer is given and the caller falls back on the board.
  if (!m_rules.exact() || m_waitDie || m_waitMove || !marker.ownPlayer) return std::nullopt;
  // Both numbers go from counting from 1 to counting from 0: marker 4 of zone 2 is asked for as
  // seat 1, marker 3.
  return m_rules.Movable(marker.ownPlayer->serverZoneIndex - 1, marker.markerIndex - 1);
}

std::optional<bool> OnlineMatchDriver::RulesStartable(const MarkerCom& marker) const {
  if (!m_rules.exact() || m_waitDie || m_waitMove || !marker.ownPlayer) return std::nullopt;
  return m_rules.Startable(marker.ownPlayer->serverZoneIndex - 1, marker.markerIndex - 1);
}

std::optional<bool> OnlineMatchDriver::RulesChoosable(const MarkerCom& marker) const {
  const std::optional<bool> movable = RulesMovable(marker);
  if (!movable) return std::nullopt;
  return *movable || RulesStartable(marker).value_or(false);
}

void OnlineMatchDriver::PlaceFromPlayInfo(const SC_ROOM_PLAY_INFO& info) {
  for (const ROOM_MARKER_INFO& entry : info.lstMarkerInfo) {
    MarkerCom* marker = m_manager.GetClientMarker(entry.byMarkerIndex);
    CellCom* cell = marker ? m_manager.GetClientCell(entry.sMapPos, *marker) : nullptr;
    if (!marker || !cell) {
      DebugUtil::Warning("OnlineMatchDriver: the play information names marker {0} at {1}, not on this board",
                         entry.byMarkerIndex, entry.sMapPos);
      // One entry that fits nothing is skipped, and the other markers are still placed.
      continue;
    }
    marker->SetOnCell(cell);
  }
  if (OnlineMatchView* view = View()) {
    for (const ROOM_PLAYER_INFO& p : info.lstPlayerInfo) {
      if (const Player* seat = Seat(p.byPlayerOrder)) view->SetCaution(*seat, p.byTimeOverPoint);
    }
    view->SetAutoPlay(info.byAutoRoll != 0);
  }
  m_userAutoPlay = info.byAutoRoll != 0;
  // The seat on turn when the board was taken: later events of that turn find their player.
  if (Player* turn = Seat(info.byCurTurnOrder)) TurnTo(turn);
}

// --- the user's actions ---

void OnlineMatchDriver::SetUserAutoPlay(bool on) {
  m_userAutoPlay = on;
  if (!on) return;
  // A choice the user was about to make is the server's now.
  if (m_awaitingChoice) {
    m_awaitingChoice = false;
    if (Player* me = Me()) me->DisableSelect();
    Queue().UpdateUnlock();
  }
}

// The force flag is ignored: a forced throw has to pass the same tests as a tap.
void OnlineMatchDriver::RollingDice(IngameManager& manager, bool /*force*/) {
  Player* me = Me();
  if (m_userAutoPlay || !me || manager.TurnPlayer() != me || !me->isRollable()) return;
  me->ChangeState(PlayerState::RollDice);
  m_options.sender->GAME_DICE_ROLL(wire::dice_gauge::kRoll);
}

void OnlineMatchDriver::OnMarkerChosen(IngameManager& manager, MarkerCom& marker) {
  // SendChoice clears m_awaitingChoice, so a second tap after the first choice sends nothing.
  if (m_userAutoPlay || !m_awaitingChoice || !marker.enableSelect) return;
  SendChoice(manager.GetServerMarkerIndex(marker));
}

void OnlineMatchDriver::SendChoice(int serverMarkerIndex) {
  // Cleared before anything is sent, so neither another tap nor the timer can answer the same
  // offer twice.
  m_awaitingChoice = false;
  StopTimer();
  if (Player* me = Me()) me->DisableSelect();
  Queue().UpdateUnlock();
  m_options.sender->GAME_SELECT_MARKER(serverMarkerIndex);
}

// --- animations ending ---

void OnlineMatchDriver::RollingEnd(IngameManager& manager) {
  // Only the first end after a die result counts; a later call must not release a hold that
  // belongs to another event.
  if (!m_waitDie) return;
  m_waitDie = false;
  // A seat that is no longer in RollDice keeps the state it has.
  if (Player* p = manager.TurnPlayer(); p && p->state == PlayerState::RollDice) p->ChangeState(PlayerState::RollEnd);
  Queue().UpdateUnlock();
}

void OnlineMatchDriver::OnMovesFinished(IngameManager& /*manager*/) {
  if (!m_waitMove) return;
  m_waitMove = false;
  // The move and every return home it caused have ended: the turn finish plays now.
  IngamePacketManager& queue = Queue();
  queue.UpdateUnlock();
  // Plays the front event now instead of leaving it to the end of the frame.
  queue.ExecuteNextEvent();
}

// --- the turn timer and the delayed server die ---

void OnlineMatchDriver::SetWaitSec(float waitSec) {
  // The full time is kept beside the running one as the divisor for the timer bar.
  totalWaitSec_server = waitSec;
  waitSec_server = waitSec;
  if (const Player* turn = m_manager.TurnPlayer()) {
    if (OnlineMatchView* view = View()) view->SetTimerProgress(*turn, 1.0f);
  }
}

void OnlineMatchDriver::Tick(IngameManager& manager, float deltaTime) {
  // A negative delay means no server die is pending. With a delay of 0.5 and frames of 0.2 it goes
  // 0.3, 0.1, -0.1, and the die is shown once, in that third frame.
  if (m_serverDieDelay >= 0.0f) {
    m_serverDieDelay -= deltaTime;
    if (m_serverDieDelay < 0.0f) {
      StopTimer();
      SetDiceValue_ToServer(m_serverDieValue);
    }
  }
  if (waitSec_server <= 0.0f) return;
  waitSec_server -= deltaTime;
  Player* turn = manager.TurnPlayer();
  if (turn && totalWaitSec_server > 0.0f) {
    if (OnlineMatchView* view = View()) {
      const float left = waitSec_server > 0.0f ? waitSec_server : 0.0f;
      // With 10 seconds given and 4 left the bar stands at 0.4; an overshoot below zero was cut to
      // 0 above.
      view->SetTimerProgress(*turn, left / totalWaitSec_server);
    }
  }
  // What follows runs only in the frame in which the time crosses zero, since the test above
  // returns early once it is no longer positive.
  if (waitSec_server > 0.0f) return;
  StopTimer();
  Player* me = Me();
  if (!me || turn != me || m_userAutoPlay) return;
  // The user's time ran out: the server plays for the user.
  if (me->isRollable()) {
    me->ChangeState(PlayerState::RollDice);
    m_options.sender->GAME_DICE_ROLL(wire::dice_gauge::kTimeOut);
  } else if (me->isMovable() && m_awaitingChoice) {
    SendChoice(0);
  }
}

void OnlineMatchDriver::SetDiceValue_ToServer(int value) {
  // Set before the die is shown, because the markers' own movable and startable tests read the
  // match's die value.
  m_manager.diceValue = value;
  StopTimer();
  if (Player* p = m_manager.TurnPlayer()) p->ChangeState(PlayerState::RollDice);
  if (DiceView* dice = m_manager.diceCom.Get()) {
    dice->SetDiceValue(value);
  } else {
    // Without a die view no animation will report its end, so the throw ends here; otherwise the
    // queue would stay held.
    RollingEnd(m_manager);
  }
}

// --- events ---

void OnlineMatchDriver::Execute(const IngameEvent& event) {
  // Overload resolution picks the handler, so an event type without a fitting Play overload fails
  // to compile.
  std::visit([this](const auto& e) { Play(e); }, event);
}

void OnlineMatchDriver::TurnTo(Player* seat) {
  if (!seat) return;
  // The same seat may be given another throw: it only becomes rollable again, with no change of
  // turn, and a seat that has ended play is left as it is.
  if (m_manager.TurnPlayer() == seat) {
    if (!seat->isPlayEnd()) seat->ChangeState(PlayerState::Rollable);
    return;
  }
  // ChangeTurn takes no argument, so the next seat has to be stored first.
  m_manager._nextTurnPlayer = seat;
  m_manager.ChangeTurn();
}

void OnlineMatchDriver::Play(const GameTurnDiceReadyEvent& e) {
  if (OnlineMatchView* view = View()) view->CloseChance();  // a picker of the turn before goes
  const bool exact = m_rules.exact();
  Disagrees(exact, m_rules.TurnReady(RulesSeat(e.byPlayerOrder)));
  Player* seat = Seat(e.byPlayerOrder);
  Player* me = Me();
  if (seat && seat == me) {
    if (!m_userAutoPlay) m_options.sender->GAME_GAUGE_ACTION(e.byWaitSec);
    if (OnlineMatchView* view = View()) view->ChangeChancePrice(e.chancePrice);
  }
  if (const Player* old = m_manager.TurnPlayer()) {
    // Refills the bar of the seat that was on turn until now; this has to come before TurnTo
    // replaces it.
    if (OnlineMatchView* view = View()) view->SetTimerProgress(*old, 1.0f);
  }
  m_awaitingChoice = false;
  TurnTo(seat);
  // Comes after TurnTo because SetWaitSec draws the bar of whichever seat is on turn.
  SetWaitSec(static_cast<float>(e.byWaitSec));
}

void OnlineMatchDriver::Play(const GameDiceResultEvent& e) {
  IngamePacketManager& queue = Queue();
  queue.UpdateLock();
  // The die is shown through the seat on turn, so the turn must pass to the thrower first.
  if (Player* seat = Seat(e.byPlayerOrder); seat && seat != m_manager.TurnPlayer()) TurnTo(seat);
  const bool exact = m_rules.exact();
  Disagrees(exact, m_rules.DiceResult(RulesSeat(e.byPlayerOrder), e.byDiceEye));
  // Must be set before the die is shown: without a die view RollingEnd runs inside the call below
  // and would return early, leaving the queue held.
  m_waitDie = true;
  if (e.isServerProc) {
    m_serverDieValue = e.byDiceEye;
    m_serverDieDelay = queue.waitDiceRollingSec;
  } else {
    SetDiceValue_ToServer(e.byDiceEye);
  }
}

void OnlineMatchDriver::Play(const GameSelectMarkerEvent& e) {
  Player* seat = Seat(e.byPlayerOrder);
  if (!seat) return;
  seat->ChangeState(PlayerState::Movable);
  const std::vector<MARKER_INFO> choosable = Choosable(e.lstMarkers);
  if (m_rules.exact() && m_rules.match()->phase() == rules::Phase::Choose) {
    std::vector<rules::ServerMarkerOffer> offer;
    // The whole list goes into the check, refused markers included, so a marker that only the
    // rules would allow can show up as a difference too.
    for (const MARKER_INFO& m : e.lstMarkers) offer.push_back({m.byMarkerIndex, m.enableSelect == 1, m.sMapPos});
    ++m_rulesOffersChecked;
    if (m_rules.match()->turn() != RulesSeat(e.byPlayerOrder)) {
      Disagrees(true, "a marker offer for a seat not on turn by the rules");
      m_rules.Unfollow();
    } else if (const char* differs = m_rules.CheckOffer(offer)) {
      Disagrees(true, differs);
      // The copy gives up following, but the server's offer is still played below.
      m_rules.Unfollow();
    }
  } else if (m_rules.exact()) {
    // The rules found no move for the die: the server may offer none, but not some.
    ++m_rulesOffersChecked;
    if (!choosable.empty()) {
      Disagrees(true, "a marker offer while the rules do not choose");
      m_rules.Unfollow();
    }
  }
  IngamePacketManager& queue = Queue();
  if (seat != Me()) {
    seat->ShowSelectAni(choosable);
    queue.UpdateUnlock();
    return;
  }
  if (m_userAutoPlay) {
    // The server chooses for the user; its move follows.
    queue.UpdateUnlock();
    return;
  }
  m_options.sender->GAME_GAUGE_ACTION(e.byWaitSec);
  SetWaitSec(static_cast<float>(e.byWaitSec));
  if (choosable.empty()) {
    queue.UpdateUnlock();
    return;
  }
  // The copy of the rules says what may move while it follows exactly; the board's picture otherwise.
  int movableHere = 0;
  for (MarkerCom* m : seat->Markers()) {
    const std::optional<bool> rules = RulesChoosable(*m);
    movableHere += (rules ? *rules : (m->isMovable() || m->isStartable())) ? 1 : 0;
  }
  m_awaitingChoice = true;
  if (choosable.size() == 1 || movableHere == 0) {
    // No real choice (or the board's rules would move none of them): the first allowed one, at once.
    SendChoice(choosable.front().byMarkerIndex);
    return;
  }
  // The user's choice now ends with a tap, with the timer in Tick or with auto-play being switched
  // on.
  seat->ShowSelectAni(choosable);
}

void OnlineMatchDriver::Play(const GameSelectMarkerErrEvent& /*e*/) {
  // The timer or the server's next message moves the match on.
}

void OnlineMatchDriver::Play(const GameMarkerMoveEvent& e) {
  MarkerCom* marker = m_manager.GetClientMarker(e.byMarkerIndex);
  CellCom* end = marker ? m_manager.GetClientCell(e.sMapPosMove, *marker) : nullptr;
  const bool exact = m_rules.exact();
  Disagrees(exact, m_rules.MarkerMove(e.byMarkerIndex, e.sMapPosMove));
  StopTimer();
  m_awaitingChoice = false;
  if (!marker || !end) {
    DebugUtil::Warning("OnlineMatchDriver: a move of marker {0} to {1} names nothing on this board", e.byMarkerIndex,
                       e.sMapPosMove);
    // Returns before the queue is held, since no walk would follow to release it.
    return;
  }
  Queue().UpdateLock();
  Player* mover = match::PlayerOf(marker->ownPlayer);
  if (mover && mover != m_manager.TurnPlayer()) TurnTo(mover);
  if (mover) {
    mover->ChangeState(PlayerState::Moving);
    mover->DisableSelect();
  }
  // Set before the test below, because OnMovesFinished does nothing unless a move is awaited.
  m_waitMove = true;
  if (marker->onCell.Get() == end) {
    // Already there (a board rebuilt from the server's snapshot): nothing walks.
    OnMovesFinished(m_manager);
    return;
  }
  // The captures the server named are handed over before the walk starts.
  marker->SetMoveEndCell(end, e.lstCatchMarkers);
  // A step count of 0 leaves the length of the walk to the match's die.
  marker->PlayMove(end, 0);
}

void OnlineMatchDriver::Play(const GameWaitPointEvent& e) {
  const Player* seat = Seat(e.byPlayerOrder);
  if (!seat) return;
  // Remembered so that a later give-up of this seat is counted as leaving for inactivity.
  if (e.byRemainPoint == 0) m_outOfWaitPoints.push_back(seat);
  if (OnlineMatchView* view = View()) view->SetCaution(*seat, e.byRemainPoint);
}

void OnlineMatchDriver::Play(const GameTurnFinishEvent& e) {
  if (OnlineMatchView* view = View()) view->CloseChance();
  Player* seat = Seat(e.byPlayerOrder);
  if (seat) seat->networkCheckCode = e.iCheckCode;
  StopTimer();
  m_awaitingChoice = false;
  // The server waits for every device to have played the turn out, echoing its order and code.
  m_options.sender->GAME_TURN_NEXT(e.byPlayerOrder, e.iCheckCode);
  Queue().UpdateUnlock();
}

void OnlineMatchDriver::Play(const GamePlayerGiveUpEvent& e) {
  m_rules.GiveUp(RulesSeat(e.byPlayerOrder));  // a give-up the rules refuse only stops the following
  Player* seat = Seat(e.byPlayerOrder);
  if (!seat) return;
  seat->ChangeState(PlayerState::GiveUp);
  if (std::find(m_outOfWaitPoints.begin(), m_outOfWaitPoints.end(), seat) != m_outOfWaitPoints.end())
    m_leftForInactivity.push_back(seat);
}

bool OnlineMatchDriver::LeftForInactivity(const Player& seat) const {
  return std::find(m_leftForInactivity.begin(), m_leftForInactivity.end(), &seat) != m_leftForInactivity.end();
}

void OnlineMatchDriver::Play(const GamePlayerFinishEvent& e) {
  Player* seat = Seat(e.byPlayerOrder);
  if (seat) {
    seat->SetFinishData(e);
    seat->ChangeState(PlayerState::PlayEnd);
    auto& finished = m_manager.playerController->endPlayerList;
    // A repeated finish message must not list the seat twice; the list keeps the order in which
    // seats finished.
    if (std::find(finished.begin(), finished.end(), seat) == finished.end()) finished.push_back(seat);
  }
  Queue().UpdateUnlock();
}

void OnlineMatchDriver::Play(const GameOverEvent& /*e*/) {
  if (OnlineMatchView* view = View()) view->CloseChance();
  Disagrees(m_rules.exact(), m_rules.Over());
  // Keeps events queued behind the game over from playing while the result is shown.
  Queue().UpdateLock();
  StopTimer();
  m_awaitingChoice = false;
  // The seat is told that its turn is over before the manager's turn pointers are cleared below.
  if (Player* turn = m_manager.TurnPlayer()) turn->Notify_TurnState(false);
  m_manager._ownTurnPlayer = nullptr;
  m_manager._nextTurnPlayer = nullptr;
  if (IngameView* view = m_manager.view.Get()) view->ShowResultPopup();
}

}  // namespace match
