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
#include "match/rules/turn_rules.h"
#include "util/debug_util.h"

namespace {
std::unique_ptr<IngameManager>& Slot() {
  static std::unique_ptr<IngameManager> instance;
  return instance;
}
}  // namespace

IngameManager& IngameManager::Instance() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<IngameManager>();
  return *slot;
}

IngameManager* IngameManager::Get() { return Slot().get(); }

void IngameManager::Discard() { Slot().reset(); }

IngameManager::IngameManager() : m_diceRandom(eng::Random::Next64()) {}

IngameManager::~IngameManager() = default;

// --- set-up ---

void IngameManager::SetRoomInfo(GameType gameType, int playerCount) {
  roomInfo = RoomInfo(gameType, playerCount);
  loadGameData.reset();
}

void IngameManager::SetPlayers(std::vector<USER_INFO_RECORD> playerList, std::vector<MATCHINGROOM_USER_INFO> infoList,
                               std::vector<INGAME_USER_ZONE_INFO> zoneInfoList) {
  m_lstPlayers = std::move(playerList);
  m_lstPlayerInfos = std::move(infoList);
  m_lstZoneInfoList = std::move(zoneInfoList);
}

void IngameManager::SetLoadGame(match::MatchRestore data) {
  roomInfo = data.roomInfo;
  roomInfo.loadGame = true;
  loadGameData = std::move(data);
}

void IngameManager::Init(match::DiceView* dice) {
  diceCom = eng::HandleOf(dice ? dice : (eng::World::Current() ? eng::GameObject::FindObjectOfType<match::DiceView>() : nullptr));
  playerController = std::make_unique<PlayerController>(*this);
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
}

void IngameManager::StartGame() {
  if (!playerController) return;
  if (isLocalPlay()) {
    StartGame_Local();
  } else if (onlineDriver) {
    onlineDriver->StartGame(*this);
  }
}

void IngameManager::ReportMatchStart() {
  if (!eventSink || !playerController) return;
  std::vector<rules::SeatInfo> seats;
  for (const auto& p : playerController->playerList) {
    seats.push_back({p->listIndex, p->userId, IngameVariables::AreaNumber(p->ownArea), p->colorIndex, p->isAI, p->isEmpty()});
  }
  const BoardManager* board = BoardManager::Instance();
  const int areas = board ? board->board().areaCount() : rules::Board::AreaCountForPlayers(roomInfo.playerCount);
  eventSink->OnMatchStart(roomInfo.type, roomInfo.playerCount, areas, seats);
}

void IngameManager::StartGame_Local() {
  ReportMatchStart();
  _nextTurnPlayer = nullptr;
  if (roomInfo.loadGame && loadGameData) {
    playerController->LoadGame_Player(*loadGameData);
    for (const auto& p : playerController->playerList) {
      if (p->userId == loadGameData->ownTurnUserId) _nextTurnPlayer = p.get();
    }
    // A save that names no seat that can play (or an empty one) continues with the first seat that can.
    if (_nextTurnPlayer && (_nextTurnPlayer->isEmpty() || _nextTurnPlayer->isPlayEnd())) _nextTurnPlayer = nullptr;
  }
  if (!_nextTurnPlayer) _nextTurnPlayer = playerController->GetNextTurnPlayer(nullptr);
  ChangeTurn();
  if (roomInfo.loadGame && loadGameData) ContinueSavedDie(*loadGameData);
}

void IngameManager::ContinueSavedDie(const match::MatchRestore& saved) {
  // A save taken while the player on turn had to choose a marker: the same die value, shown again,
  // instead of a new roll.
  Player* p = _ownTurnPlayer;
  if (!p || !p->isRollable() || p->userId != saved.ownTurnUserId) return;
  if (saved.diceValue < 1 || saved.diceValue > IngameVariables::DiceMaxValue) return;
  diceValue = saved.diceValue;
  diceMaxCount = saved.diceMaxCount;
  p->ChangeState(PlayerState::RollDice);
  if (match::DiceView* dice = diceCom.Get()) {
    dice->SetDiceValue(diceValue);
  } else {
    RollingEnd();
  }
}

// --- turns ---

void IngameManager::ChangeTurn() {
  if (m_matchOver) return;
  if (_ownTurnPlayer) _ownTurnPlayer->Notify_TurnState(false);
  _ownTurnPlayer = _nextTurnPlayer;
  if (Player* p = _ownTurnPlayer) {
    p->ChangeState(PlayerState::Rollable);
    if (eventSink) eventSink->OnTurn(p->listIndex);
    p->Notify_TurnState(true);
    if (match::DiceView* dice = diceCom.Get()) {
      dice->SetColor(p->color);
      if (roomInfo.playerCount <= 4) dice->ChangePosition();
    }
    if (view) view->Notify_TurnArea(p->ownArea);
    return;
  }
  DebugUtil::Log("ChangeTurn NULLL !!!!!!!!!!!");
  if (roomInfo.type == GameType::AI) {
    if (view) view->SendAIResultToServer();
  } else {
    if (view) view->ShowResultPopup();
    if (playerController) playerController->FinishGame();
  }
  EndMatch();
}

void IngameManager::ChangeTurn_Local() {
  if (m_matchOver) return;
  Player* turn = _ownTurnPlayer;
  if (roomInfo.type == GameType::AI && turn && turn->userId == signedInUserId && turn->isPlayEnd()) {
    // The user has finished: a match against the computer ends here for the user.
    if (view) view->SendAIResultToServer();
    EndMatch();
    return;
  }
  ChangeTurn();
}

void IngameManager::EndMatch() {
  if (m_matchOver) return;
  m_matchOver = true;
  if (eventSink) {
    std::vector<int> ranks, scores;
    FinalResult(ranks, scores);
    eventSink->OnMatchEnd(ranks, scores, m_rolls);
  }
}

void IngameManager::FinalResult(std::vector<int>& ranks, std::vector<int>& scores) const {
  ranks.clear();
  scores.clear();
  if (!playerController) return;
  for (const auto& p : playerController->playerList) {
    int score = 0;
    for (const MarkerCom* m : p->Markers()) score += m->m_goalScore;
    scores.push_back(score);
  }
  for (std::size_t i = 0; i < playerController->playerList.size(); ++i) {
    const Player& p = *playerController->playerList[i];
    ranks.push_back(p.isEmpty() ? 0 : (p.rank > 0 ? p.rank : rules::RankByScore(scores, static_cast<int>(i))));
  }
}

void IngameManager::RollingDice(bool force) {
  if (isLocalPlay()) {
    RollingDice_Local(force);
  } else if (onlineDriver) {
    onlineDriver->RollingDice(*this, force);
  }
}

void IngameManager::RollingDice_Local(bool force) {
  if (m_matchOver) return;
  if (!force) {
    if (!_ownTurnPlayer) return;
    if (roomInfo.type == GameType::AI && _ownTurnPlayer->userId != signedInUserId) return;
  }
  Player* p = _ownTurnPlayer;
  if (!p || !p->isRollable()) return;
  bool allHome = true;
  for (const MarkerCom* m : p->Markers()) allHome &= m->state == MarkerState::Wait;
  const int weight = p->diceWeight;
  diceValue = GetDiceValue();
  if (diceValue == IngameVariables::DiceMaxValue) ++diceMaxCount;
  ++m_rolls;
  if (eventSink) eventSink->OnRoll(p->listIndex, diceValue, weight, allHome);
  p->ChangeState(PlayerState::RollDice);
  if (match::DiceView* dice = diceCom.Get()) {
    dice->SetDiceValue(diceValue);
  } else {
    RollingEnd();
  }
}

int IngameManager::GetDiceValue() {
  Player* p = _ownTurnPlayer;
  bool allHome = true;
  for (const MarkerCom* m : p->Markers()) allHome &= m->state == MarkerState::Wait;
  if (!m_diceScript.empty()) {
    const int value = m_diceScript.front();
    m_diceScript.pop_front();
    if (allHome && value != IngameVariables::DiceMaxValue) p->IncreaseDiceWeight();
    return value;
  }
  return rules::RollDie(m_diceRandom, allHome, p->diceWeight, defaultDiceRatio, increaseStartRatioPercent);
}

void IngameManager::RollingEnd() {
  if (isLocalPlay()) {
    RollingEnd_Local();
  } else if (onlineDriver) {
    onlineDriver->RollingEnd(*this);
  }
}

void IngameManager::RollingEnd_Local() {
  Player* p = _ownTurnPlayer;
  if (m_matchOver || !p || p->state != PlayerState::RollDice) return;
  p->ChangeState(PlayerState::RollEnd);
  if (rules::ForfeitsTurn(diceMaxCount)) {
    if (eventSink) eventSink->OnForfeit(p->listIndex);
    p->ChangeState(PlayerState::MoveEnd);
    TurnOver();
    ChangeTurn_Local();
    return;
  }
  CheckMarker();
}

void IngameManager::CheckMarker() {
  Player& p = *_ownTurnPlayer;
  const auto markers = p.Markers();
  MarkerCom* movable = nullptr;
  const int movableCount = p.GetMovableMarkerCount(&movable);
  MarkerCom* startable = p.GetStarterbleMarker();
  auto indexOf = [&](const MarkerCom* m) {
    for (std::size_t i = 0; i < markers.size(); ++i) {
      if (markers[i] == m) return static_cast<int>(i);
    }
    return -1;
  };
  const rules::CheckResult check = rules::CheckMoves(diceValue, movableCount, indexOf(movable), indexOf(startable));
  switch (check.decision) {
    case rules::MoveDecision::NoMove:
      p.ChangeState(PlayerState::MoveEnd);
      TurnOver();
      ChangeTurn_Local();
      break;
    case rules::MoveDecision::MoveAtOnce:
      p.ChangeState(PlayerState::Movable);
      if (check.marker >= 0) markers[static_cast<std::size_t>(check.marker)]->OnClick();
      break;
    case rules::MoveDecision::Choose:
      p.ChangeState(PlayerState::Movable);
      break;
  }
}

void IngameManager::PlayerMoveStart(Player& player, MarkerCom& /*marker*/) {
  if (isLocalPlay()) player.ChangeState(PlayerState::Moving);
}

void IngameManager::PlayerMoveEnd(Player& player, bool isGoalIn, bool isDie, bool opponentBackHome) {
  if (isLocalPlay()) {
    SetNextPlayer(player, isGoalIn, isDie, opponentBackHome);
    if (!AnyMarkerMoving()) ChangeTurn_Local();
  } else if (onlineDriver && !AnyMarkerMoving()) {
    onlineDriver->OnMovesFinished(*this);
  }
}

void IngameManager::SetNextPlayer(Player& player, bool isGoalIn, bool /*isDie*/, bool opponentBackHome) {
  if (!player.isPlayEnd()) player.ChangeState(PlayerState::MoveEnd);
  if (&player != _ownTurnPlayer) return;
  const auto extra = rules::ExtraRollFor(opponentBackHome, isGoalIn, diceValue == IngameVariables::DiceMaxValue,
                                         player.isPlayEnd());
  if (extra) {
    if (eventSink) eventSink->OnExtraRoll(player.listIndex, *extra);
    _nextTurnPlayer = &player;
  } else {
    TurnOver();
  }
}

void IngameManager::TurnOver() {
  Player* p = _ownTurnPlayer;
  if (!p || !(p->isMoveEnd() || p->isPlayEnd())) return;
  diceMaxCount = 0;
  if (isLocalPlay() && playerController) _nextTurnPlayer = playerController->GetNextTurnPlayer(p);
}

bool IngameManager::AnyMarkerMoving() const {
  if (!playerController) return false;
  for (const auto& p : playerController->playerList) {
    if (p->HasMovingMarker()) return true;
  }
  return false;
}

bool IngameManager::CheckMovable(const Player& player) const {
  if (&player != _ownTurnPlayer || !player.isMovable()) return false;
  const match::DiceView* dice = diceCom.Get();
  return !(dice && dice->RollAniPlaying());
}

void IngameManager::OnMarkerChosenOnline(MarkerCom& marker) {
  if (onlineDriver) onlineDriver->OnMarkerChosen(*this, marker);
}

void IngameManager::Tick(float deltaTime) {
  if (!isLocalPlay() && onlineDriver) onlineDriver->Tick(*this, deltaTime);
}

// --- online numbering ---

int IngameManager::GetServerMarkerIndex(const MarkerCom& marker) const {
  return marker.markerIndex + (marker.ownPlayer ? marker.ownPlayer->serverZoneIndex * 10 : 0);
}

MarkerCom* IngameManager::GetClientMarker(int serverMarkerIndex) const {
  if (!playerController) return nullptr;
  const int zone = rules::ZoneOfServerMarker(serverMarkerIndex);
  const int index = rules::MarkerIndexOfServerMarker(serverMarkerIndex);
  for (const auto& p : playerController->playerList) {
    if (p->isEmpty() || p->serverZoneIndex != zone) continue;
    for (MarkerCom* m : p->Markers()) {
      if (m->markerIndex == index) return m;
    }
    return nullptr;
  }
  return nullptr;
}

CellCom* IngameManager::GetClientCell(int serverCellIndex, const MarkerCom& marker) const {
  if (rules::IsServerHomeCell(serverCellIndex)) return marker.spawnCell.Get();
  const BoardManager* board = BoardManager::Instance();
  if (!board) return nullptr;
  const int area = board->areaMap.AreaOf(rules::ZoneOfServerCell(serverCellIndex));
  if (area == 0) return nullptr;
  return board->GetCell(IngameVariables::AreaFromNumber(area), rules::CellIndexOfServerCell(serverCellIndex), &marker);
}

const EQUIP_INFO* IngameManager::GetEquipData(int playerID) const {
  for (std::size_t i = 0; i < m_lstPlayers.size(); ++i) {
    if (m_lstPlayers[i].iUid == playerID) return i < m_lstEquips.size() ? &m_lstEquips[i] : nullptr;
  }
  return nullptr;
}

// --- saving ---

match::MatchRestore IngameManager::CaptureMatch() const {
  match::MatchRestore out;
  out.roomInfo = roomInfo;
  const Player* turn = _ownTurnPlayer;
  if (turn && (turn->isRollable() || turn->isMovable())) {
    out.ownTurnUserId = turn->userId;
    if (turn->isMovable()) {
      out.diceValue = diceValue;
      out.diceMaxCount = diceMaxCount;
    }
  } else if (_nextTurnPlayer) {
    out.ownTurnUserId = _nextTurnPlayer->userId;
  }
  if (!playerController) return out;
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
      const rules::CellRef at = m->CellRefOf(m->moveEndCell.Get());
      // A captured marker still walking home is out of the match once it arrives.
      const bool dead = m->_isDie || m->_backHome;
      seat.markerList.push_back({m->state, m->markerIndex, at.area, at.index, dead, m->m_goalScore});
    }
    seat.name = p->name;
    const auto& finished = playerController->endPlayerList;
    const auto place = std::find(finished.begin(), finished.end(), p.get());
    if (place != finished.end()) seat.finishOrder = static_cast<int>(place - finished.begin()) + 1;
    out.playerList.push_back(std::move(seat));
  }
  return out;
}
