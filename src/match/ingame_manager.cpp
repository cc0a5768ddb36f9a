/*
 * Runs a match by joining three things: the rules, which decide a local match; the seats and board
 * objects, which show it; and an optional driver, which takes over the same entry points online.
 * In a local match a throw or choice is applied to the rules at once, and the events they report
 * are queued. PlayEvents then shows the queue one event at a time, pausing for the die and for
 * walking markers, so the rules may be ahead of the board. Init must come before StartGame, since
 * the seats live in the controller it creates.
 */
#include "match/ingame_manager.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/world.h"
#include "engine/random.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "match/rules/dice_rules.h"
#include "match/rules/seat_rules.h"
#include "util/debug_util.h"

// The dice generator starts from the choice seed, so a setup with a diceSeed repeats its sequence
// of draws. Members initialise in declaration order, so m_choiceSeed has to be declared before
// m_diceRandom.
IngameManager::IngameManager(match::MatchSetup setup)
    : m_lstPlayerInfos(std::move(setup.playerInfos)),
      m_lstZoneInfoList(std::move(setup.zoneInfos)),
      firstTurnSeat(setup.firstTurnSeat),
      m_choiceSeed(setup.diceSeed ? *setup.diceSeed : eng::Random::Next64()),
      m_diceRandom(m_choiceSeed) {
  roomInfo = setup.roomInfo;
  m_lstPlayers = std::move(setup.players);
  m_lstEquips = std::move(setup.equips);
  signedInUserId = setup.signedInUserId;
  m_playerColor = setup.playerColor;
  computerLevel = setup.computerLevel;
  eventSink = setup.eventSink;
  // The saved room info replaces the one from the setup, and the loadGame flag is forced on
  // because Init and StartGame_Local use it to pick the restore path.
  if (setup.loadGame) {
    roomInfo = setup.loadGame->roomInfo;
    roomInfo.loadGame = true;
    loadGameData = std::move(setup.loadGame);
  }
}

IngameManager::~IngameManager() = default;

void IngameManager::Init(match::DiceView* dice) {
  // A die passed in wins; otherwise the current world is searched, and with neither the match runs
  // without a die and Present skips the wait for it.
  diceCom = eng::HandleOf(dice ? dice : (eng::World::Current() ? eng::GameObject::FindObjectOfType<match::DiceView>() : nullptr));
  if (match::DiceView* d = diceCom.Get()) d->match = eng::HandleOf(this);
  playerController = std::make_unique<PlayerController>(*this);
  // Seats of a restored match do not come from the setup's player list, so only a new match adds
  // them here. The saved names are applied after the controller's own Init.
  if (!roomInfo.loadGame) {
    playerController->AddPlayers(m_lstPlayers, m_lstPlayerInfos);
    if (!isLocalPlay()) playerController->SetZoneIndex(m_lstZoneInfoList);
  }
  playerController->Init();
  if (roomInfo.loadGame && loadGameData) playerController->LoadGame_Names(*loadGameData);
  _ownTurnPlayer = nullptr;
  _nextTurnPlayer = nullptr;
  diceMaxCount = 0;
  diceValue = 1;
  m_matchOver = false;
  m_rolls = 0;
  m_rules = rules::Match();
  m_pending.clear();
  m_waitDie = false;
  m_waitMarker.Reset();
}

void IngameManager::StartGame() {
  // Does nothing before Init has made the controller, and nothing for an online match that has no
  // driver.
  if (!playerController) return;
  if (isLocalPlay()) {
    StartGame_Local();
  } else if (m_onlineDriver) {
    m_onlineDriver->StartGame(*this);
  }
}

// --- the rules' events ---

void IngameManager::RulesEvents::OnMatchStart(GameType type, int playerCount, int areaCount,
                                              std::span<const rules::SeatInfo> seats) {
  if (m_owner.eventSink) m_owner.eventSink->OnMatchStart(type, playerCount, areaCount, seats);
}
// The sink hears each event at the moment the rules report it, while the queued copy waits for
// PlayEvents. A sink must therefore not assume that the board already shows what it is told.
void IngameManager::RulesEvents::OnTurn(int seat) {
  if (m_owner.eventSink) m_owner.eventSink->OnTurn(seat);
  Queue({PendingEvent::Kind::Turn, seat, 0, {}, {}});
}
void IngameManager::RulesEvents::OnRoll(int seat, int value, int weight, bool allHome) {
  if (m_owner.eventSink) m_owner.eventSink->OnRoll(seat, value, weight, allHome);
  Queue({PendingEvent::Kind::Roll, seat, value, {}, {}});
}
void IngameManager::RulesEvents::OnForfeit(int seat) {
  if (m_owner.eventSink) m_owner.eventSink->OnForfeit(seat);
  Queue({PendingEvent::Kind::Forfeit, seat, 0, {}, {}});
}
void IngameManager::RulesEvents::OnMove(rules::MarkerRef marker, rules::CellRef from, rules::CellRef to,
                                        rules::MarkerRef captured) {
  if (m_owner.eventSink) m_owner.eventSink->OnMove(marker, from, to, captured);
  // The die is read now and stored in the event, because the rules may have gone on to another
  // throw by the time the move is shown.
  Queue({PendingEvent::Kind::Move, marker.seat, m_owner.m_rules.die(), marker, to});
}
void IngameManager::RulesEvents::OnGoal(rules::MarkerRef marker, int goalScore) {
  if (m_owner.eventSink) m_owner.eventSink->OnGoal(marker, goalScore);
  Queue({PendingEvent::Kind::Goal, marker.seat, goalScore, marker, {}});
}
void IngameManager::RulesEvents::OnHome(rules::MarkerRef marker) {
  if (m_owner.eventSink) m_owner.eventSink->OnHome(marker);
  Queue({PendingEvent::Kind::Home, marker.seat, 0, marker, {}});
}
void IngameManager::RulesEvents::OnExtraRoll(int seat, rules::ExtraRollReason reason) {
  if (m_owner.eventSink) m_owner.eventSink->OnExtraRoll(seat, reason);
  Queue({PendingEvent::Kind::ExtraRoll, seat, 0, {}, {}});
}
void IngameManager::RulesEvents::OnFinish(int seat, int rank, int score) {
  if (m_owner.eventSink) m_owner.eventSink->OnFinish(seat, rank, score);
  PendingEvent e{PendingEvent::Kind::Finish, seat, rank, {}, {}};
  e.to.index = score;
  Queue(e);
}
void IngameManager::RulesEvents::OnMatchEnd(std::span<const int> ranks, std::span<const int> scores, int rolls) {
  if (m_owner.eventSink) m_owner.eventSink->OnMatchEnd(ranks, scores, rolls);
  // The end belongs to no seat, hence -1; Present does not use the player in that case.
  Queue({PendingEvent::Kind::End, -1, 0, {}, {}});
}
void IngameManager::RulesEvents::OnTimeOut(int seat) {
  // Goes to the sink alone: with nothing queued, the display is neither changed nor delayed.
  if (m_owner.eventSink) m_owner.eventSink->OnTimeOut(seat);
}
void IngameManager::RulesEvents::OnGiveUp(int seat) {
  if (m_owner.eventSink) m_owner.eventSink->OnGiveUp(seat);
}

// --- starting a local match ---

rules::MatchSetup IngameManager::SetupFromSeats() const {
  rules::MatchSetup setup;
  setup.type = roomInfo.type;
  setup.playerCount = roomInfo.playerCount;
  for (const auto& p : playerController->playerList) {
    // Seats are copied in playerList order and anything beyond kMaxSeats is dropped, which keeps
    // the index inside the fixed array.
    if (setup.seats.count >= rules::kMaxSeats) break;
    rules::SeatSetup& s = setup.seats.seats[static_cast<std::size_t>(setup.seats.count++)];
    s.empty = p->isEmpty();
    s.userId = p->userId;
    s.isAI = p->isAI;
    s.colorIndex = p->colorIndex;
  }
  const Player* me = playerController->Me();
  // -1 tells the rules that no seat belongs to the signed-in user.
  setup.signedInSeat = me ? me->listIndex : -1;
  return setup;
}

// Translates what the board shows into a position for the rules, for starting and for Reposition.
// A marker that is skipped in the loop keeps the default MarkerPos, which stands for being at
// home.
rules::StartPosition IngameManager::PositionFromBoard() const {
  rules::StartPosition pos;
  const BoardManager* board = this->board();
  const rules::Board& topology = m_rules.board();
  if (board) pos.goalCounter = board->m_totalGoalScore;
  for (const auto& p : playerController->playerList) {
    // A negative listIndex turns into a huge unsigned value, so the single range test below
    // rejects it together with indices that are too large.
    const std::size_t i = static_cast<std::size_t>(p->listIndex);
    if (i >= pos.seats.size() || p->isEmpty()) continue;
    rules::StartPosition::SeatPosition& seat = pos.seats[i];
    // The weight is the rules' own (none before they start), not something the board shows.
    const bool started = m_rules.phase() != rules::Phase::NotStarted && static_cast<int>(i) < m_rules.seatCount();
    seat.diceWeight = started ? m_rules.SeatWeight(static_cast<int>(i)) : 0;
    // A rank counts only once the seat has reached its end state; until then the rules get 0.
    seat.rank = p->isPlayEnd() ? p->rank : 0;
    const auto markers = p->Markers();
    for (std::size_t k = 0; k < markers.size() && k < 4; ++k) {
      const MarkerCom& m = *markers[k];
      rules::MarkerPos& at = seat.markers[k];
      at.dead = m._isDie;
      // A marker in the goal has no cell to look up: it gets the full path length as its step and
      // brings along the score it earned.
      if (m.isGoalIn()) {
        at.goal = true;
        at.step = static_cast<std::int16_t>(topology.pathLength());
        seat.goalScore[k] = m.m_goalScore;
        continue;
      }
      // The cell a marker is heading for is used, not the spot where it is drawn, so a marker in
      // mid-walk counts as arrived.
      const CellCom* cell = m.moveEndCell.Get();
      if (m.state == MarkerState::Wait || !cell || cell->type == CellType::Spawn) continue;
      // Cell ids are turned into steps along the path of the seat's own area, so the same cell can
      // be a different step for another seat. A cell without an id gives -1 and is reported below.
      const int step = cell->cellId() == rules::kNoCell ? -1 : topology.StepOf(IngameVariables::AreaNumber(p->ownArea), cell->cellId());
      if (step < 0) {
        DebugUtil::Error("IngameManager: a marker stands off its path; the rules take it as at home");
        continue;
      }
      at.step = static_cast<std::int16_t>(step);
    }
  }
  return pos;
}

// Starts the rules from the board rather than from an empty position, so new and restored matches
// share one path. The saved seats are loaded before PositionFromBoard reads them, and the rules
// are started last, which fills the event queue that PlayEvents then shows.
void IngameManager::StartGame_Local() {
  const BoardManager* board = this->board();
  m_rules = rules::Match(board ? board->board() : rules::Board::ForPlayerCount(roomInfo.playerCount));
  m_pending.clear();
  m_waitDie = false;
  m_waitMarker.Reset();
  int first = firstTurnSeat;
  int pendingDie = 0;
  int pendingSixes = 0;
  if (roomInfo.loadGame && loadGameData) {
    playerController->LoadGame_Player(*loadGameData);
    for (const auto& p : playerController->playerList) {
      // The save names the turn by user id, the rules by list index. If no seat has that id,
      // firstTurnSeat stays in force.
      if (p->userId == loadGameData->ownTurnUserId) first = p->listIndex;
    }
    pendingDie = loadGameData->diceValue;
    pendingSixes = loadGameData->diceMaxCount;
  }
  rules::StartPosition pos = PositionFromBoard();
  pos.firstTurn = first;
  pos.pendingDie = pendingDie;
  pos.sixes = pendingSixes;
  m_rules.Start(SetupFromSeats(), &m_rulesEvents, &pos);
  // The replay is added only if the rules took over the saved die and queued the turn first. It
  // goes in second place because showing the turn sets the seat to Rollable, which would wipe out
  // a RollDice state shown earlier.
  if (pendingDie > 0 && m_rules.die() == pendingDie && !m_pending.empty() &&
      m_pending.front().kind == PendingEvent::Kind::Turn) {
    // The face the player had thrown is shown again before it goes on from it (no new roll: the
    // rules took it as thrown).
    m_pending.insert(m_pending.begin() + 1, PendingEvent{PendingEvent::Kind::Roll, m_pending.front().seat, pendingDie, {}, {}});
    diceMaxCount = pendingSixes - (pendingDie == IngameVariables::DiceMaxValue ? 1 : 0);
  }
  PlayEvents();
}

const match::Seat* IngameManager::TurnSeat() const { return _ownTurnPlayer; }

const match::Seat* IngameManager::UserSeat() const { return playerController ? playerController->Me() : nullptr; }

MarkerCom* IngameManager::ComputerChoice(const Player& player) const {
  return playerController ? playerController->GetCulMoveMarker(player) : nullptr;
}

// Ties a board to the seats: seat 0 sets the board's colour before the markers are created, and
// the goal counter goes back to its first value. Init has to run first, as without a controller no
// markers are made.
void IngameManager::AttachBoard(BoardManager& board) {
  SetBoard(eng::HandleOf(&board));
  const Player* first = playerController ? playerController->SeatAt(0) : nullptr;
  if (first) board.SetColor(first->colorIndex);
  if (playerController) playerController->CreateMarkers(board);
  if (!isLocalPlay()) {
    // Cleared first so that no earlier mapping stays behind when there is no seat 0 to derive a
    // new one from.
    board.areaMap = {};
    if (first) board.SetAreaMapping(first->serverZoneIndex, static_cast<int>(playerController->playerList.size()));
  }
  board.m_totalGoalScore = IngameVariables::FirstGoalScore;
}

// Hands the rules the position on the board again after markers were placed directly. Before the
// start this is not needed, since StartGame_Local reads the board itself.
void IngameManager::PlacedAtOnce() {
  if (!playerController || !isLocalPlay() || m_rules.phase() == rules::Phase::NotStarted) return;
  m_rules.Reposition(PositionFromBoard());
}

// --- showing the rules' events ---

MarkerCom* IngameManager::MarkerOf(rules::MarkerRef ref) const {
  const Player* p = playerController ? playerController->SeatAt(ref.seat) : nullptr;
  // Marker numbers in a MarkerRef start at 1: number 1 is markerList[0], and with four markers 0
  // and 5 both give null.
  if (!p || ref.marker < 1 || ref.marker > static_cast<int>(p->markerList.size())) return nullptr;
  return p->markerList[static_cast<std::size_t>(ref.marker - 1)].Get();
}

// Shows queued events until one needs time. It is called again when the die stops or a marker's
// move ends, and goes on from where it paused.
void IngameManager::PlayEvents() {
  // Presenting an event can end a throw or a move at once and so call back into here. The inner
  // call returns and the outer loop carries on, which keeps events in order and stops them from
  // nesting.
  if (m_playingEvents) return;
  m_playingEvents = true;
  while (!m_pending.empty() && !m_matchOver) {
    // RollingEnd_Local clears this flag and calls back; until then nothing after the throw is
    // shown.
    if (m_waitDie) break;
    if (const MarkerCom* walking = m_waitMarker.Get(); walking && walking->isMoving()) break;
    m_waitMarker.Reset();
    // A copy, because the pop below destroys the queued element before Present uses it.
    const PendingEvent e = m_pending.front();
    if (e.kind == PendingEvent::Kind::Home) {
      // The captured marker is shown home when its walk has ended.
      if (MarkerCom* victim = MarkerOf(e.marker); victim && victim->isMoving()) {
        m_waitMarker = eng::HandleOf(victim);
        break;
      }
    }
    m_pending.pop_front();
    Present(e);
  }
  m_playingEvents = false;
  // Only an empty queue means that the board has caught up with the rules, so a seat is not
  // offered a choice while earlier events are still to be shown.
  if (m_pending.empty()) SettleChoice();
}

void IngameManager::SettleChoice() {
  // Everything shown: a seat that must choose becomes Movable (its markers that may move say so).
  Player* p = _ownTurnPlayer;
  if (m_matchOver || !p || m_rules.phase() != rules::Phase::Choose || m_rules.turn() != p->listIndex) return;
  // Only a seat that has thrown, or is still shown as Rollable, goes on to Movable; one that is
  // already Movable, Moving or finished keeps its state.
  if (p->state != PlayerState::RollEnd && p->state != PlayerState::Rollable) return;
  diceValue = m_rules.die();
  p->ChangeState(PlayerState::Movable);
}

void IngameManager::Present(const PendingEvent& e) {
  Player* p = playerController ? playerController->SeatAt(e.seat) : nullptr;
  switch (e.kind) {
    case PendingEvent::Kind::Turn:
      // Has to precede ShowTurn, which replaces _ownTurnPlayer and would make this comparison
      // equal every time. A further turn of the same seat keeps the count.
      if (p && p != _ownTurnPlayer) diceMaxCount = 0;
      ShowTurn(p);
      break;
    case PendingEvent::Kind::Roll:
      if (!p) break;
      diceValue = e.value;
      if (diceValue == IngameVariables::DiceMaxValue) ++diceMaxCount;
      p->ChangeState(PlayerState::RollDice);
      if (match::DiceView* dice = diceCom.Get()) {
        // Set before the die gets its value: a die that reports its end immediately would
        // otherwise find the flag off, RollingEnd_Local would ignore it, and the queue would then
        // wait for an end that had already come.
        m_waitDie = true;
        dice->SetDiceValue(diceValue);
      } else {
        // With no die to wait for, the throw counts as finished and the loop goes straight to the
        // next event.
        p->ChangeState(PlayerState::RollEnd);
      }
      break;
    case PendingEvent::Kind::Forfeit:
      if (p) p->ChangeState(PlayerState::MoveEnd);
      diceMaxCount = 0;
      break;
    case PendingEvent::Kind::Move: {
      MarkerCom* marker = MarkerOf(e.marker);
      const BoardManager* board = this->board();
      CellCom* end = marker && board ? board->GetCell(IngameVariables::AreaFromNumber(e.to.area), e.to.index, marker->spawnCell.Get()) : nullptr;
      // The event is already off the queue, so a move that cannot be shown is logged and skipped
      // and the later events still play.
      if (!p || !marker || !end) {
        DebugUtil::Error("IngameManager: a move of the rules names no marker or cell on the board");
        break;
      }
      // A move queued right behind its throw gets here before SettleChoice has run, so the seat is
      // passed through Movable first.
      if (!p->isMovable()) p->ChangeState(PlayerState::Movable);
      // PlayEvents holds the rest of the queue while this marker is moving.
      m_waitMarker = eng::HandleOf(marker);
      marker->PlayMove(end, e.value);
      break;
    }
    case PendingEvent::Kind::Goal:
      if (MarkerCom* marker = MarkerOf(e.marker)) marker->m_goalScore = e.value;
      // The board keeps the score for the next goal, counting down: after a goal worth 16 the
      // counter stands at 15. PositionFromBoard passes it to the rules as goalCounter.
      if (BoardManager* board = this->board()) board->m_totalGoalScore = e.value - 1;
      break;
    // Nothing is left to do for a captured marker: PlayEvents has already waited for its walk home
    // before taking the event off the queue.
    case PendingEvent::Kind::Home:
    case PendingEvent::Kind::ExtraRoll:
      break;
    case PendingEvent::Kind::Finish:
      if (!p) break;
      for (auto& seat : playerController->playerList) seat->SetGameScore();
      p->rank = e.value;
      // The order of this list is the finishing order, which CaptureMatch saves as each seat's
      // place.
      playerController->endPlayerList.push_back(p);
      if (BoardManager* board = this->board()) {
        if (BoardArea* area = board->Area(p->ownArea)) area->SetRank(p->rank);
      }
      p->ChangeState(PlayerState::PlayEnd);
      break;
    case PendingEvent::Kind::End:
      // The match ends on the board only when this event's turn comes, after the last moves have
      // been shown, even though the rules ended it earlier.
      EndMatch(m_rules.endedForUser());
      break;
  }
}

// Passing null is valid and leaves no seat on turn. The old seat is told first, so when the same
// seat plays again it hears false and then true, ending up as the one on turn.
void IngameManager::ShowTurn(Player* next) {
  if (_ownTurnPlayer) _ownTurnPlayer->Notify_TurnState(false);
  _ownTurnPlayer = next;
  _nextTurnPlayer = next;
  if (Player* p = _ownTurnPlayer) {
    p->ChangeState(PlayerState::Rollable);
    p->Notify_TurnState(true);
    if (match::DiceView* dice = diceCom.Get()) {
      dice->SetColor(p->color);
      if (roomInfo.playerCount <= 4) dice->ChangePosition();
    }
    if (match::IngameView* v = view.Get()) v->Notify_TurnArea(p->ownArea);
  }
}

void IngameManager::EndMatch(bool endedForUser) {
  if (m_matchOver) return;
  // This branch leaves _ownTurnPlayer as it is, while the other one clears the turn before any
  // result is shown.
  if (endedForUser) {
    // The user has finished: a match against the computer ends here for the user.
    if (match::IngameView* v = view.Get()) v->SendAIResultToServer();
  } else {
    if (_ownTurnPlayer) _ownTurnPlayer->Notify_TurnState(false);
    _ownTurnPlayer = nullptr;
    _nextTurnPlayer = nullptr;
    DebugUtil::Log("ChangeTurn NULLL !!!!!!!!!!!");
    if (roomInfo.type == GameType::AI) {
      if (match::IngameView* v = view.Get()) v->SendAIResultToServer();
    } else {
      if (match::IngameView* v = view.Get()) v->ShowResultPopup();
      if (playerController) playerController->FinishGame();
    }
  }
  // From here on PlayEvents stops even with events left, and throws, choices and turn changes are
  // refused.
  m_matchOver = true;
}

// --- turns (online: the driver names the next player) ---

void IngameManager::ChangeTurn() {
  if (m_matchOver) return;
  ShowTurn(_nextTurnPlayer);
}

// Fills one rank and one score per seat, in list order, replacing what the vectors held. A local
// match that has started takes both from the rules; otherwise they come from the seats and
// markers.
void IngameManager::FinalResult(std::vector<int>& ranks, std::vector<int>& scores) const {
  ranks.clear();
  scores.clear();
  if (!playerController) return;
  if (isLocalPlay() && m_rules.phase() != rules::Phase::NotStarted) {
    const int n = m_rules.seatCount();
    ranks.assign(static_cast<std::size_t>(n), 0);
    m_rules.FinalRanks(ranks);
    for (int i = 0; i < n; ++i) scores.push_back(m_rules.SeatScore(i));
    return;
  }
  // All scores are gathered before any rank is worked out, since RankByScore compares a seat with
  // the complete list.
  for (const auto& p : playerController->playerList) {
    int score = 0;
    for (const MarkerCom* m : p->Markers()) score += m->m_goalScore;
    scores.push_back(score);
  }
  for (std::size_t i = 0; i < playerController->playerList.size(); ++i) {
    const Player& p = *playerController->playerList[i];
    // An empty seat gets 0, a rank already given to the player stands, and only a seat without one
    // is ranked by its score.
    ranks.push_back(p.isEmpty() ? 0 : (p.rank > 0 ? p.rank : rules::RankByScore(scores, static_cast<int>(i))));
  }
}

int IngameManager::FinalRank(const Player& player) const {
  if (player.isEmpty()) return 0;
  if (isLocalPlay() && m_rules.phase() != rules::Phase::NotStarted) {
    // Sized for the largest match, so the list index is still checked against the real seat count
    // before it is used.
    std::array<int, rules::kMaxSeats> ranks{};
    m_rules.FinalRanks(ranks);
    const int seat = player.listIndex;
    return seat >= 0 && seat < m_rules.seatCount() ? ranks[static_cast<std::size_t>(seat)] : 0;
  }
  // Outside a started local match, finishing data attached to the player takes precedence over the
  // rank held on the seat.
  return player.finishData ? player.finishData->byRankOrder : player.rank;
}

// --- throws and choices ---

void IngameManager::RollingDice(bool force) {
  if (isLocalPlay()) {
    RollingDice_Local(force);
  } else if (m_onlineDriver) {
    m_onlineDriver->RollingDice(*this, force);
  }
}

void IngameManager::RollingDice_Local(bool force) {
  if (m_matchOver) return;
  // Force skips only the checks on who may tap; the rules check below applies to forced throws as
  // well.
  if (!force) {
    if (!_ownTurnPlayer) return;
    // Against the computer only the user's own seat rolls by a tap.
    if (roomInfo.type == GameType::AI && _ownTurnPlayer != playerController->Me()) return;
  }
  Player* p = _ownTurnPlayer;
  // The rules decide: only the seat they have on turn to roll, once everything shown so far has
  // played out (the seat's state only shows it).
  if (!p || !RulesAwait(rules::Phase::Roll, p->listIndex)) return;
  const int seat = p->listIndex;
  int value = 0;
  // Scripted values are used up first, in order, and do not advance the random generator. The
  // first unscripted throw therefore gets the draw it would have had without a script.
  if (!m_diceScript.empty()) {
    value = m_diceScript.front();
    m_diceScript.pop_front();
  } else {
    // The draw depends on whether all the seat's markers are home and on its weight in the rules,
    // so the same seed gives the same throws only if the play before them is the same too.
    value = rules::DrawDie(m_diceRandom, m_rules.AllHome(seat), m_rules.SeatWeight(seat), defaultDiceRatio,
                           increaseStartRatioPercent);
  }
  // Apply queues the events of an accepted throw through m_rulesEvents; PlayEvents has to follow,
  // or the board would not show them.
  if (m_rules.Apply(rules::Action::Roll(seat, value), &m_rulesEvents) != rules::Verdict::Ok) return;
  PlayEvents();
}

void IngameManager::RollingEnd() {
  if (isLocalPlay()) {
    RollingEnd_Local();
  } else if (m_onlineDriver) {
    m_onlineDriver->RollingEnd(*this);
  }
}

void IngameManager::RollingEnd_Local() {
  // An end that nobody waits for is ignored, so a repeated report cannot push the queue on.
  if (!m_waitDie) return;
  m_waitDie = false;
  Player* p = _ownTurnPlayer;
  if (p && p->state == PlayerState::RollDice) p->ChangeState(PlayerState::RollEnd);
  PlayEvents();
}

bool IngameManager::ChooseMarker(MarkerCom& marker) {
  Player* p = match::PlayerOf(marker.ownPlayer);
  // While events are pending or the die is rolling, the player sees an older position than the
  // rules hold, so a click made then is refused.
  if (m_matchOver || !p || p != _ownTurnPlayer || !m_pending.empty() || m_waitDie) return false;
  // Choices count markers from 0 and markerIndex from 1: the marker with index 3 is choice 2.
  const rules::Action choose = rules::Action::Choose(p->listIndex, marker.markerIndex - 1);
  if (m_rules.Apply(choose, &m_rulesEvents) != rules::Verdict::Ok) return false;
  PlayEvents();
  return true;
}

void IngameManager::MarkerMoveStarted(MarkerCom& marker) {
  Player* player = match::PlayerOf(marker.ownPlayer);
  if (player && isLocalPlay()) player->ChangeState(PlayerState::Moving);
}

void IngameManager::MarkerMoveEnded(MarkerCom& marker, bool isGoalIn, bool isDie, bool opponentBackHome) {
  if (Player* player = match::PlayerOf(marker.ownPlayer)) player->Notify_MarkerMovingEnd(isGoalIn, isDie, opponentBackHome);
}

void IngameManager::PlayerMoveEnd(Player& player, bool /*isGoalIn*/, bool /*isDie*/, bool /*opponentBackHome*/) {
  if (isLocalPlay()) {
    // A seat that has finished keeps its end state instead of falling back to MoveEnd.
    if (!player.isPlayEnd()) player.ChangeState(PlayerState::MoveEnd);
    PlayEvents();
  } else if (m_onlineDriver && !AnyMarkerMoving()) {
    m_onlineDriver->OnMovesFinished(*this);
  }
}

bool IngameManager::AnyMarkerMoving() const {
  if (!playerController) return false;
  for (const auto& p : playerController->playerList) {
    if (p->HasMovingMarker()) return true;
  }
  return false;
}

// True when the rules wait for this seat in this phase and the queued events have been shown.
// Looking at the phase alone would be too early, because the rules change at once while the
// display follows later.
bool IngameManager::RulesAwait(rules::Phase phase, int seat) const {
  return !m_matchOver && m_pending.empty() && !m_waitDie && m_rules.phase() == phase && m_rules.turn() == seat;
}

bool IngameManager::CheckMovable(const match::Seat& seat) const {
  const Player* turn = _ownTurnPlayer;
  // Compares identity, not list index: the seat passed in must be the very object that is on turn.
  if (!turn || &seat != static_cast<const match::Seat*>(turn)) return false;
  // A local match asks its rules whether the seat must choose now; online the seat shows what the
  // server offered.
  if (isLocalPlay() ? !RulesAwait(rules::Phase::Choose, turn->listIndex) : !turn->isMovable()) return false;
  const match::DiceView* dice = diceCom.Get();
  // Even when the choice is open, it waits until the die's animation has stopped.
  return !(dice && dice->RollAniPlaying());
}

// Returns null whenever no choice is open for the marker's seat. The pointers lead into m_rules,
// so use them before the rules are applied again.
const rules::MarkerOption* IngameManager::ChoiceOption(const MarkerCom& marker, const rules::MarkerPos** pos) const {
  if (!isLocalPlay() || !marker.ownPlayer) return nullptr;
  const int seat = marker.ownPlayer->listIndex;
  const int k = marker.markerIndex - 1;
  if (!RulesAwait(rules::Phase::Choose, seat) || k < 0 || k > 3) return nullptr;
  if (pos) *pos = &m_rules.Marker(seat, k);
  return &m_rules.moves().options[static_cast<std::size_t>(k)];
}

std::optional<bool> IngameManager::RulesMovable(const MarkerCom& marker) const {
  if (!isLocalPlay()) return m_onlineDriver ? m_onlineDriver->RulesMovable(marker) : std::nullopt;
  const rules::MarkerPos* pos = nullptr;
  const rules::MarkerOption* o = ChoiceOption(marker, &pos);
  // No value means that the rules have no answer at this time, which callers must keep apart from
  // false, a marker that may not move.
  if (!o) return std::nullopt;
  // Covers markers already on the path, with a step of 0 or more; whether one may leave home is
  // answered by RulesStartable.
  return o->playable && pos->step >= 0 && o->destination != rules::kNoCell && o->stop.allowed;
}

std::optional<bool> IngameManager::RulesStartable(const MarkerCom& marker) const {
  if (!isLocalPlay()) return m_onlineDriver ? m_onlineDriver->RulesStartable(marker) : std::nullopt;
  const rules::MarkerOption* o = ChoiceOption(marker, nullptr);
  if (!o) return std::nullopt;
  return o->startable;
}

void IngameManager::OnMarkerChosenOnline(MarkerCom& marker) {
  if (m_onlineDriver) m_onlineDriver->OnMarkerChosen(*this, marker);
}

void IngameManager::Tick(float deltaTime) {
  // Only the online driver needs time passed to it; a local match moves on when the die or a
  // marker reports its end.
  if (!isLocalPlay() && m_onlineDriver) m_onlineDriver->Tick(*this, deltaTime);
}

// --- online numbering ---

int IngameManager::GetServerMarkerIndex(const MarkerCom& marker) const {
  // The zone fills the tens and the marker index the units: marker 3 of zone 2 is 23. A marker
  // without an owner keeps its bare index.
  return marker.markerIndex + (marker.ownPlayer ? marker.ownPlayer->serverZoneIndex * 10 : 0);
}

MarkerCom* IngameManager::GetClientMarker(int serverMarkerIndex) const {
  if (!playerController) return nullptr;
  const int zone = rules::ZoneOfServerMarker(serverMarkerIndex);
  const int index = rules::MarkerIndexOfServerMarker(serverMarkerIndex);
  for (const auto& p : playerController->playerList) {
    // Empty seats are passed over so that their zone index cannot match. The first occupied seat
    // in the zone settles the search, whether or not it has the marker.
    if (p->isEmpty() || p->serverZoneIndex != zone) continue;
    for (MarkerCom* m : p->Markers()) {
      if (m->markerIndex == index) return m;
    }
    return nullptr;
  }
  return nullptr;
}

CellCom* IngameManager::GetClientCell(int serverCellIndex, const MarkerCom& marker) const {
  // Home cells have no place in the area map, so they lead to the marker's own spawn cell, even
  // when no board is attached.
  if (rules::IsServerHomeCell(serverCellIndex)) return marker.spawnCell.Get();
  const BoardManager* board = this->board();
  if (!board) return nullptr;
  const int area = board->areaMap.AreaOf(rules::ZoneOfServerCell(serverCellIndex));
  // Area 0 means that the zone has no area on this board.
  if (area == 0) return nullptr;
  return board->GetCell(IngameVariables::AreaFromNumber(area), rules::CellIndexOfServerCell(serverCellIndex), marker.spawnCell.Get());
}

const EQUIP_INFO* IngameManager::GetEquipData(int playerID) const {
  for (std::size_t i = 0; i < m_lstPlayers.size(); ++i) {
    // Equipment is matched by position, entry i belonging to player i, so both lists must keep the
    // same order. A shorter equipment list gives null for the players beyond its end.
    if (m_lstPlayers[i].iUid == playerID) return i < m_lstEquips.size() ? &m_lstEquips[i] : nullptr;
  }
  return nullptr;
}

// --- saving ---

match::MatchRestore IngameManager::CaptureMatch() const {
  // Takes a snapshot from which StartGame_Local can continue. Without a controller it holds the
  // room info alone.
  match::MatchRestore out;
  out.roomInfo = roomInfo;
  if (!playerController) return out;
  // The rules are ahead of what the board shows while a move plays: the match continues with the seat
  // they have on turn, and a throw waiting for its marker keeps its face.
  if (isLocalPlay() && m_rules.turn() >= 0) {
    if (const Player* p = playerController->SeatAt(m_rules.turn())) out.ownTurnUserId = p->userId;
    // Outside the Choose phase no throw is waiting, so the die fields keep their defaults and the
    // restored seat is not given an old face.
    if (m_rules.phase() == rules::Phase::Choose) {
      out.diceValue = m_rules.die();
      out.diceMaxCount = m_rules.sixes();
    }
  } else {
    const Player* turn = _ownTurnPlayer;
    // The player on turn is saved only while still able to throw or move; otherwise the turn goes
    // to the next player, if one is named.
    if (turn && (turn->isRollable() || turn->isMovable())) {
      out.ownTurnUserId = turn->userId;
    } else if (_nextTurnPlayer) {
      out.ownTurnUserId = _nextTurnPlayer->userId;
    }
  }
  for (const auto& p : playerController->playerList) {
    match::PlayerRestore seat;
    seat.userId = p->userId;
    seat.listIndex = p->listIndex;
    seat.colorIndex = p->colorIndex;
    seat.goalInMarkerCount = p->goalInMarkerCount;
    seat.rank = p->rank;
    seat.isAI = p->isAI;
    seat.ownArea = IngameVariables::AreaNumber(p->ownArea);
    seat.state = p->state;
    for (const MarkerCom* m : p->Markers()) {
      // As in PositionFromBoard, the cell being walked to is saved, so a marker caught in mid-move
      // is restored at its destination.
      const rules::CellRef at = m->CellRefOf(m->moveEndCell.Get());
      // A captured marker still walking home is out of the match once it arrives.
      const bool dead = m->_isDie || m->_backHome;
      seat.markerList.push_back({m->state, m->markerIndex, at.area, at.index, dead, m->m_goalScore});
    }
    seat.name = p->name;
    const auto& finished = playerController->endPlayerList;
    const auto place = std::find(finished.begin(), finished.end(), p.get());
    // Places start at 1: the first entry in endPlayerList is saved as 1, and a seat that has not
    // finished keeps the default.
    if (place != finished.end()) seat.finishOrder = static_cast<int>(place - finished.begin()) + 1;
    out.playerList.push_back(std::move(seat));
  }
  return out;
}
