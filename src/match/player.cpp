/*
 * Keeps one seat's turn as a state value and passes each change on to the seat's markers and its
 * board area. The result of a marker's move comes in through Notify_MarkerMovingEnd, which counts
 * it and hands it to the match host. The computer's turn and auto-roll are coroutines on the
 * routine host: they watch the state frame by frame and roll through the match host. Match, host
 * and markers are reached through handles looked up at each use, so their absence is checked for.
 */
#include "match/player.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/marker_com.h"
#include "util/debug_util.h"

namespace match {

namespace {
// A function-local static is built on first use, so a setter may run before this file's other
// statics exist.
RandomAccessoryPicker& AccessoryPicker() {
  static RandomAccessoryPicker picker;
  return picker;
}
SeatColorSource& ColorSource() {
  static SeatColorSource source;
  return source;
}
}  // namespace

void SetRandomAccessoryPicker(RandomAccessoryPicker picker) { AccessoryPicker() = std::move(picker); }
void SetSeatColorSource(SeatColorSource source) { ColorSource() = std::move(source); }

}  // namespace match

Player::Player(const USER_INFO_RECORD& info, const MATCHINGROOM_USER_INFO* gameInfo)
    : Seat(info.iUid),
      name(info.szNickname),
      nationCode(info.szNationCode),
      picUrl(info.szPicUrl),
      avatarIcon(info.bAvatarIcon),
      level(info.iLevel),
      gameMoney(info.iGameMoney),
      cash(info.iCash),
      winCount(info.iWinCount),
      loseCount(info.iLoseCount),
      winCountAi(info.iWinCountAi),
      loseCountAi(info.iLoseCountAi),
      orderIndex(gameInfo ? gameInfo->byPlayerOrder : 0) {}

Player::Player(int id) : Seat(id) {
  // One random accessory part: a head below 35, a face below 70, otherwise a necklace.
  if (const auto& picker = match::AccessoryPicker()) {
    // Drawn only when a picker is set. A draw of 34 gives type 0, 35 gives type 1 and 70 gives
    // type 2.
    const int draw = eng::Random::Range(0, 99);
    const int type = draw < 35 ? 0 : (draw < 70 ? 1 : 2);
    m_equipData[static_cast<std::size_t>(type)] = picker(type);
  }
}

// Both coroutines use this seat through their this pointer, so they must stop before it is gone.
Player::~Player() {
  if (eng::Component* host = m_routineHost.Get()) {
    if (m_aiRoutine) host->StopRoutine(m_aiRoutine);
    if (autoRollRoutine) host->StopRoutine(autoRollRoutine);
  }
  DetachMarkers();
}

void Player::DetachMarkers() {
  for (const auto& h : markerList) {
    // Clears the link only while it still names this seat, so a second call, as when
    // PlayerController's destructor runs first, changes nothing.
    if (MarkerCom* m = h.Get(); m && m->ownPlayer == static_cast<match::Seat*>(this)) m->ownPlayer = nullptr;
  }
}

void Player::SetListIndex(int index, int colorIdx) {
  listIndex = index;
  colorIndex = colorIdx;
  color = match::ColorSource() ? match::ColorSource()(colorIdx) : Color::White();
  // Area numbers start at 1: list index 0 gets area number 1.
  ownArea = IngameVariables::AreaFromNumber(index + 1);
}

void Player::SetEquipData(const EQUIP_INFO* equip) {
  if (!equip) return;
  m_equipData = {equip->iEquipHead, equip->iEquipFace, equip->iEquipNeck};
}

void Player::ChangeState(PlayerState newState) {
  // Set before the markers are told, so code they call back into already sees the new state. A
  // seat without a match counts as local.
  state = newState;
  match::MatchHost* manager = match.Get();
  const bool local = !manager || manager->isLocalPlay();
  switch (newState) {
    case PlayerState::Movable:
      if (local) {
        for (MarkerCom* m : Markers()) m->Notify_Movable();
      }
      break;
    case PlayerState::Moving:
      for (MarkerCom* m : Markers()) m->StopAnimation();
      if (local) DisableSelect();
      break;
    case PlayerState::PlayEnd:
      // The rank must be set before the change to PlayEnd, or the area shows none.
      if (rank > 0) {
        if (BoardManager* board = manager ? manager->board() : nullptr) {
          if (BoardArea* area = board->Area(ownArea)) area->SetRank(rank);
        }
      }
      DisableSelect();
      break;
    case PlayerState::GiveUp:
      if (BoardManager* board = manager ? manager->board() : nullptr) board->PlayerEscape(ownArea);
      DisableSelect();
      break;
    default:
      break;
  }
}

bool Player::HasMovingMarker() const {
  for (MarkerCom* m : Markers()) {
    if (m->isMoving()) return true;
  }
  return false;
}

int Player::PlayableMarkerCount() const {
  int n = 0;
  for (MarkerCom* m : Markers()) n += (!m->_isDie && !m->isGoalIn()) ? 1 : 0;
  return n;
}

void Player::Notify_MarkerMovingEnd(bool isGoalIn, bool isDie, bool opponentBackHome) {
  match::MatchHost* manager = match.Get();
  if (!manager) return;
  // Counted before the host is told, so its handling already includes this move.
  if (isGoalIn) ++goalInMarkerCount;
  if (isDie) ++dieMarkerCount;
  // In a local match the rules rank a seat that has finished (the controller shows it).
  if (isGoalIn && !manager->isLocalPlay() && userId == manager->signedInUserId) {
    if (BoardManager* board = manager->board()) board->PlayGoalInGemEffect();
  }
  manager->PlayerMoveEnd(*this, isGoalIn, isDie, opponentBackHome);
}

void Player::Notify_TurnState(bool isMyTurn) {
  // A finished seat stays in PlayEnd. The state has to change before StartAIRoutine, because
  // AIRoutine rolls only if it finds the seat Rollable.
  if (!isPlayEnd()) ChangeState(isMyTurn ? PlayerState::Rollable : PlayerState::Wait);
  for (MarkerCom* m : Markers()) m->SetActiveCollider(isMyTurn);
  const match::MatchHost* manager = match.Get();
  if (isMyTurn && isAI && manager && manager->isLocalPlay()) StartAIRoutine();
}

void Player::ShowSelectAni(const std::vector<MARKER_INFO>& markers) {
  const match::MatchHost* manager = match.Get();
  for (MarkerCom* m : Markers()) {
    // The list carries the server's marker numbers, so each marker is converted before comparing.
    // An empty list clears every highlight.
    const int serverIndex = manager ? manager->GetServerMarkerIndex(*m) : m->markerIndex;
    bool selectable = false;
    for (const MARKER_INFO& info : markers) selectable |= info.byMarkerIndex == serverIndex;
    m->SetSelectable(selectable);
  }
}

void Player::DisableSelect() {
  for (MarkerCom* m : Markers()) m->SetSelectable(false);
}

void Player::SetFinishData(const match::PlayerFinishData& data) {
  finishData = data;
  rank = data.byRankOrder;
}

void Player::SetGameScore() {
  // Summed afresh, so Notify_PlayEnd can refresh all seats at every finish without counting twice.
  int score = 0;
  for (MarkerCom* m : Markers()) score += m->m_goalScore;
  m_gameScore = score;
}

void Player::FinishGame() {
  for (MarkerCom* m : Markers()) {
    if (!m->isGoalIn() || m->_isDie) m->gameObject()->SetActive(false);
  }
}

void Player::PasteData(const match::PlayerRestore& data) {
  userId = data.userId;
  listIndex = data.listIndex;
  colorIndex = data.colorIndex;
  goalInMarkerCount = data.goalInMarkerCount;
  rank = data.rank;
  isAI = data.isAI;
  ownArea = IngameVariables::AreaFromNumber(data.ownArea);
  // Assigned directly, without ChangeState's effects; LoadGame_Player calls ChangeState afterwards
  // for ranked seats.
  state = data.state;
}

// --- computer player and auto-roll ---

void Player::StartAIRoutine() {
  eng::Component* host = m_routineHost.Get();
  if (!host) return;
  // A new turn step replaces whatever the previous one left waiting.
  if (m_aiRoutine) host->StopRoutine(m_aiRoutine);
  m_aiRoutine = host->StartRoutine(AIRoutine());
}

eng::Routine Player::AIRoutine() {
  if (isRollable()) {
    co_await eng::Wait(aiWaitDiceRolling);
    // The wait below holds only in RollDice or RollEnd, so the roll must have left Rollable by the
    // time this returns; otherwise the routine ends without choosing.
    if (match::MatchHost* manager = match.Get()) manager->RollingDice(true);
  }
  while (state == PlayerState::RollDice || state == PlayerState::RollEnd) co_await eng::NextFrame();
  if (isMovable()) {
    match::MatchHost* manager = match.Get();
    MarkerCom* marker = manager ? manager->ComputerChoice(*this) : nullptr;
    if (marker) {
      // The same entry point as a tap on the marker.
      marker->OnClick();
    } else {
      DebugUtil::Log("marker is null");
    }
  }
}

eng::Routine Player::AutoRollRoutine() {
  // Ends only when stopped from outside. It rolls but leaves choosing a marker to others.
  for (;;) {
    if (isRollable()) {
      co_await eng::Wait(aiWaitDiceRolling);
      if (match::MatchHost* manager = match.Get()) manager->RollingDice(true);
      co_await eng::NextFrame();
    } else {
      co_await eng::NextFrame();
    }
  }
}

void Player::ActiveAutoRoll() {
  eng::Component* host = m_routineHost.Get();
  if (!host || autoRollActive()) return;
  autoRollRoutine = host->StartRoutine(AutoRollRoutine());
}

void Player::InactiveAutoRoll() {
  if (autoRollRoutine == 0) return;
  if (eng::Component* host = m_routineHost.Get()) host->StopRoutine(autoRollRoutine);
  autoRollRoutine = 0;
}

bool Player::autoRollActive() const {
  const eng::Component* host = m_routineHost.Get();
  // A stored id is not enough: a loop that has ended counts as inactive, so ActiveAutoRoll can
  // start a new one.
  return host && autoRollRoutine != 0 && host->IsRoutineRunning(autoRollRoutine);
}
