/*
 * Walks a match marker hop by hop over the board and keeps each cell's list of standing markers up
 * to date. PlayMove and BackHome lead into MoveStart, which takes the marker off its cell; Move
 * sets up one hop, Update slides the marker along it, and HopEnded starts the next hop or calls
 * MoveEnd, which settles the new cell and reports to the match. While a marker moves, onCell is
 * already the cell it is heading for, but that cell lists it only after MoveEnd. passCellStack
 * remembers the cells passed, and a captured marker pops them to walk back.
 */
#include "match/marker_com.h"

#include <algorithm>
#include <optional>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "match/board_area.h"
#include "match/board_manager.h"
#include "match/cell_com.h"
#include "match/ingame_view.h"
#include "util/debug_util.h"
#include "util/string_util.h"

namespace {

constexpr const char* kMoveSounds[6] = {"MOVE_PLAYER_01", "MOVE_PLAYER_02", "MOVE_PLAYER_03",
                                        "MOVE_PLAYER_04", "MOVE_PLAYER_05", "MOVE_PLAYER_06"};
constexpr const char* kOtherMoveSounds[6] = {"MOVE_OTHERPLAYER_01", "MOVE_OTHERPLAYER_02", "MOVE_OTHERPLAYER_03",
                                             "MOVE_OTHERPLAYER_04", "MOVE_OTHERPLAYER_05", "MOVE_OTHERPLAYER_06"};
constexpr const char* kCatchSound = "CATCH_PLAYER";
constexpr const char* kGoalInSound = "MOVE_PLAYER_GOALIN";
constexpr int kMaxHopsPerFrame = 256;  // more than any move or walk home has

// Without a match the die reads 0, which lies outside the 1 to 6 that PlayMoveSound accepts.
int CurrentDie(const match::MatchHost* manager) { return manager ? manager->diceValue : 0; }

// Null both without a match and in a headless one, so callers test the result before showing
// anything.
match::IngameView* View(const match::MatchHost* manager) { return manager ? manager->view.Get() : nullptr; }
BoardManager* BoardOf(const match::MatchHost* manager) { return manager ? manager->board() : nullptr; }

}  // namespace

// --- body ---

void EntityResInfo::InitData(const match::Seat& ownPlayer, int colorIdx, int markIndex, bool setOrder) {
  markerIndex = markIndex;
  colorIndex = colorIdx;
  equip = ownPlayer.m_equipData;
  orderRaised = setOrder;
}

void EntityResInfo::SetIdle(MoveDirType dir) {
  pose = Pose::Idle;
  facing = dir;
  poseName = kPoseNames[0];
  crossFade = kCrossFade;
}

// Used for hops and also for standing on an ordinary track cell (SetPoseOn). It runs at every hop,
// and unlike the other poses it sets no cross-fade.
void EntityResInfo::SetMoveDir(MoveDirType dir) {
  pose = Pose::Moving;
  facing = dir;
  poseName = kPoseNames[4];
  crossFade = 0.0f;
}

void EntityResInfo::SetVictory(MoveDirType dir) {
  pose = Pose::Victory;
  facing = dir;
  poseName = kPoseNames[8];
  crossFade = kCrossFade;
}

// Reads the body's own markerIndex, so InitData has to run first. Markers 1 and 2 lose their
// raised order here; other markers keep the one InitData gave them.
void EntityResInfo::SetDie(MoveDirType dir) {
  if (markerIndex == 1 || markerIndex == 2) orderRaised = false;
  pose = Pose::Die;
  facing = dir;
  poseName = kPoseNames[9];
  crossFade = kCrossFade;
}

// --- derived tests ---

// While its seat must choose in a local match, the match's rules answer; otherwise (online, or while
// the board still shows events the rules have already made) what the board shows does.
bool MarkerCom::isStartable() const {
  // Only a marker waiting at home that is not out can start; the test comes before the rules are
  // asked, so their answer cannot override it.
  if (_isDie || state != MarkerState::Wait) return false;
  if (const match::MatchHost* manager = match.Get()) {
    if (std::optional<bool> rules = manager->RulesStartable(*this)) return *rules;
  }
  return CurrentDie(match.Get()) == IngameVariables::StartableDiceValue;
}

// Mirrors isStartable for a marker already on the track. Without an answer from the rules, it
// takes the destination the board finds for this cell and area and asks CanOnCell whether the seat
// may stop there; the capture count is not needed here.
bool MarkerCom::isMovable() const {
  if (_isDie || state != MarkerState::Idle || !ownPlayer) return false;
  if (const match::MatchHost* manager = match.Get()) {
    if (std::optional<bool> rules = manager->RulesMovable(*this)) return *rules;
  }
  const BoardManager* board = BoardOf(match.Get());
  if (!board) return false;
  const CellCom* dest = board->GetMoveOnCell(onCell.Get(), OwnArea());
  int captures = 0;
  return dest && match::CanOnCell(*dest, *ownPlayer, captures);
}

IngameVariables::BoardArea MarkerCom::OwnArea() const {
  return ownPlayer ? ownPlayer->ownArea : IngameVariables::BoardArea::Area1;
}

// A null cell gives a default reference, so a move can be reported even when one of its ends is
// unknown.
rules::CellRef MarkerCom::CellRefOf(const CellCom* cell) const {
  if (!cell) return {};
  return {IngameVariables::AreaNumber(cell->ownArea), cell->cellIndex};
}

// --- binding and placing ---

void MarkerCom::SetData(match::Seat* player, int index, CellCom* spawn) {
  markerIndex = index + 1;
  ownPlayer = player;
  spawnCell = eng::HandleOf(spawn);
  const int pictureIndex = player ? player->colorIndex + 1 : 1;
  spriteName = StringUtil::Format(IngameVariables::MarkerSpriteName, pictureIndex);
  bgName = StringUtil::Format(IngameVariables::MarkerBGName, pictureIndex);
  if (player) m_bodyData.InitData(*player, player->colorIndex, markerIndex, true);
  const match::MarkerTimes& times = match::MarkerTimes::Current();
  startAniTime = times.startAniTime;
  backHomeAniTime = times.backHomeAniTime;
  moveTotalAniTimeLimit = times.moveTotalAniTimeLimit;
  moveAniTime = times.moveAniTime;
  gameObject()->name = std::to_string(markerIndex);
  if (spawn) SetTransformData(spawn->position(), defaultScale);
  gameObject()->SetActive(true);
  onCell = spawnCell;
  moveEndCell = spawnCell;
  if (spawn) EnterCell(*spawn);
  const match::MatchHost* manager = match.Get();
  // Only markers of the seat on turn start out tappable.
  SetActiveCollider(manager && player && manager->TurnSeat() == player);
  passCellStack.clear();
  // The spawn cell is the bottom of the stack, which is why a walk back over the passed cells
  // finishes at home.
  passCellStack.push_back(spawnCell);
}

// Places the marker at once, with no walk and no captures. The old cell is left first so that the
// marker is never listed on two cells. The state follows from the new cell, replacing whatever the
// caller set; a null cell is logged and changes nothing. passCellStack is not touched, which Move
// allows for when such a marker is later sent home.
void MarkerCom::SetOnCell(CellCom* cell) {
  if (!cell) {
    DebugUtil::Error("Cell Is Null!!");
    return;
  }
  if (CellCom* old = onCell.Get()) LeaveCell(*old);
  SetTransformData(cell->position(), defaultScale);
  onCell = eng::HandleOf(cell);
  moveEndCell = onCell;
  EnterCell(*cell);
  if (cell->isGoal()) {
    state = MarkerState::Goal;
    if (BoardManager* board = BoardOf(match.Get())) m_goalScore = board->TakeGoalScore();
  } else if (cell->type == CellType::Spawn) {
    state = MarkerState::Wait;
  } else {
    state = MarkerState::Idle;
  }
  // A running local match's rules take the new place.
  if (match::MatchHost* manager = match.Get()) manager->PlacedAtOnce();
}

// The saved state lasts only if no cell is found, because SetOnCell otherwise sets the state from
// the cell.
void MarkerCom::PasteData(MarkerState savedState, int savedMarkerIndex, int area, int cellIndex) {
  state = savedState;
  markerIndex = savedMarkerIndex;
  const BoardManager* board = BoardOf(match.Get());
  SetOnCell(board ? board->GetCell(IngameVariables::AreaFromNumber(area), cellIndex, spawnCell.Get()) : nullptr);
}

void MarkerCom::PasteData(const match::MarkerRestore& saved) {
  _isDie = saved.isDie;  // before placing, so the home spot shows it out
  if (saved.onCellIndex == 0 && spawnCell) {
    // Its own home spot, whatever area the save names.
    state = saved.state;
    markerIndex = saved.markerIndex;
    SetOnCell(spawnCell.Get());
  } else {
    PasteData(saved.state, saved.markerIndex, saved.onCellArea, saved.onCellIndex);
  }
  // SetOnCell has just taken a fresh score from the board for a marker in the goal; the saved
  // score replaces it, so this must come after placing.
  if (isGoalIn() && saved.goalScore > 0) m_goalScore = saved.goalScore;
}

// --- choosing and moving ---

void MarkerCom::OnClick() {
  match::MatchHost* manager = match.Get();
  if (!manager || !ownPlayer) return;
  if (manager->TurnSeat() != ownPlayer || !manager->CheckMovable(*ownPlayer)) return;
  if (isGoalIn() || !(isMovable() || isStartable())) return;
  if (manager->isLocalPlay()) {
    // The rules decide; the move they make is then shown (PlayMove).
    manager->ChooseMarker(*this);
    return;
  }
  if (enableSelect && ownPlayer->userId == manager->signedInUserId) manager->OnMarkerChosenOnline(*this);
}

// Shows a move that has already been decided. Whether it walks the track is noted now, because the
// state turns to Moving at the first hop and no longer tells a marker leaving home from one on the
// track.
void MarkerCom::PlayMove(CellCom* end, int steps) {
  moveEndCell = eng::HandleOf(end);
  m_walkTrack = state != MarkerState::Wait;
  m_moveSteps = steps;
  MoveStart();
}

// The steps handed to PlayMove win; the die is used when none were given, and MoveEnd resets them
// to 0 so that they do not carry over to the next move.
int MarkerCom::MoveSteps() const { return m_moveSteps > 0 ? m_moveSteps : CurrentDie(match.Get()); }

void MarkerCom::SetMoveEndCell(CellCom* cell) { moveEndCell = eng::HandleOf(cell); }

// Also hands over the captures of the coming move. Online they choose the capture hop in Move and
// are sent home, then cleared, in MoveEnd.
void MarkerCom::SetMoveEndCell(CellCom* cell, std::vector<CATCH_MARKER_INFO> catchMarkers) {
  moveEndCell = eng::HandleOf(cell);
  lstCatchMarkers = std::move(catchMarkers);
}

// Does nothing for a marker that is out, at home, in the goal or already moving. _backHome must be
// set before MoveStart, since both the hop time and the route depend on it.
void MarkerCom::BackHome() {
  if (_isDie || state != MarkerState::Idle) return;
  _backHome = true;
  moveEndCell = spawnCell;
  MoveStart();
}

void MarkerCom::MoveStart() {
  // Noted before the first hop, because Move overwrites onCell with the hop's target.
  m_moveFrom = CellRefOf(onCell.Get());
  m_captured = {};
  if (CellCom* cell = onCell.Get()) LeaveCell(*cell);
  if (match::MatchHost* manager = match.Get(); manager && ownPlayer) manager->MarkerMoveStarted(*this);
  CulAniTime();
  Move();
}

// Sets the time of one hop, shortening it when the whole walk would exceed the limit. For example,
// with moveAniTime 0.3 and a limit of 1.2, three steps take 0.3 each (0.9 in all), but six would
// take 1.8, so each gets 1.2 / 6 = 0.2. Leaving home, and the last hop back to it, use
// startAniTime.
void MarkerCom::CulAniTime() {
  if (_backHome) {
    const int k = static_cast<int>(passCellStack.size());
    if (k < 2) {
      aniTime = startAniTime;
    } else {
      aniTime = moveAniTime * static_cast<float>(k) > moveTotalAniTimeLimit ? moveTotalAniTimeLimit / static_cast<float>(k)
                                                                           : moveAniTime;
    }
  } else if (WalksTrack()) {
    const int d = std::max(1, MoveSteps());
    aniTime = moveAniTime * static_cast<float>(d) > moveTotalAniTimeLimit ? moveTotalAniTimeLimit / static_cast<float>(d)
                                                                         : moveAniTime;
  } else {
    aniTime = startAniTime;
  }
}

// Prepares a single hop: picks the target, stores the starting point, makes the target the new
// onCell and restarts the clock. The way home is tested first, because a captured marker is on the
// track too.
void MarkerCom::Move() {
  playingCellAni = false;
  CellCom* target = nullptr;
  if (_backHome) {
    CellCom* current = onCell.Get();
    const BoardManager* board = BoardOf(match.Get());
    CellCom* start = nullptr;
    if (board && ownPlayer) {
      if (BoardArea* area = board->Area(ownPlayer->ownArea)) start = area->startCell.Get();
    }
    if (passCellStack.size() <= 1 && current && start && current != start) {
      // Placed at once (loaded or rejoined): walk the owner's track from its start cell instead.
      std::vector<eng::Handle<CellCom>> walked;
      CellCom* c = start->GetNextCell(OwnArea());
      // The guard ends the search after 1024 cells if the track never meets the marker's cell. The
      // current cell itself is not added, so the first hop already goes backwards.
      for (int guard = 0; c && c != current && guard < 1024; ++guard) {
        walked.push_back(eng::HandleOf(c));
        c = c->GetNextCell(OwnArea());
      }
      passCellStack.insert(passCellStack.end(), walked.begin(), walked.end());
    }
    // Worked out again at every hop, before the pop, from the cells still left. A marker that
    // walked spawn, start, A, B goes through B, A, start, spawn with counts 4, 3, 2, 1; the first
    // hop stays in place on B.
    CulAniTime();
    moveStartPos = current ? current->position() : gameObject()->localPosition;
    state = MarkerState::Moving;
    if (passCellStack.empty()) passCellStack.push_back(spawnCell);
    target = passCellStack.back().Get();
    // The last entry is kept, so the stack still has a back to read on the final hop.
    if (passCellStack.size() > 1) passCellStack.pop_back();
    if (!target) target = spawnCell.Get();
    onCell = eng::HandleOf(target);
  } else if (WalksTrack()) {
    CellCom* current = onCell.Get();
    moveStartPos = current ? current->position() : gameObject()->localPosition;
    target = current && ownPlayer ? current->GetNextCell(OwnArea()) : nullptr;
    if (!target) {
      // The end cell is not on this marker's way: the move ends where it stands.
      DebugUtil::Error("MarkerCom: the move's end cell is not on the marker's path");
      // Making the current cell the end lets MoveEnd finish as usual, so the match still hears
      // that the move is over.
      moveEndCell = onCell;
      state = MarkerState::Moving;
      MoveEnd();
      return;
    }
    onCell = eng::HandleOf(target);
    passCellStack.push_back(onCell);
    state = MarkerState::Moving;
    match::MatchHost* manager = match.Get();
    const bool lastHop = target == moveEndCell.Get();
    bool captures = false;
    // Only the last hop can capture. On the device the cell's present markers tell, which works
    // because this marker is not listed there yet; online the server's list does.
    if (lastHop && manager) {
      captures = manager->isLocalPlay() ? match::HasBackHomeMarker(*target, OwnArea()) : !lstCatchMarkers.empty();
    }
    if (captures) {
      if (match::IngameView* view = View(match.Get())) view->OnCaptureHop(*this, gameObject()->localPosition);
      // The capture hop has its own length, so its clip is played at normal speed instead of being
      // fitted to the hop.
      aniTime = backHomeAniTime;
      SetDepth(kCaptureHopDepth);
      PlayAnimation(kClipCapture, true);
      if (match::IngameView* view = View(match.Get())) view->PlaySound(kCatchSound);
    } else {
      PlayAnimation(kClipJump, false);
      PlayMoveSound();
    }
    playingCellAni = true;
  } else {
    moveStartPos = gameObject()->localPosition;
    const BoardManager* board = BoardOf(match.Get());
    if (board && ownPlayer) {
      if (BoardArea* area = board->Area(IngameVariables::AreaFromNumber(ownPlayer->listIndex + 1))) {
        target = area->startCell.Get();
      }
    }
    if (!target) {
      DebugUtil::Error("Cell Is Null!!");
      return;
    }
    onCell = eng::HandleOf(target);
    passCellStack.push_back(onCell);
    state = MarkerState::Moving;
  }
  m_bodyData.SetMoveDir(target->_moveDirType);
  time = 0.0f;
}

// One sound per move, picked by its length: a move of 3 steps plays the third sound at its first
// jump. playSound blocks the later hops until MoveEnd clears it. In a Local room all seats use the
// own-move sounds, otherwise just the user's seat.
void MarkerCom::PlayMoveSound() {
  if (playSound) return;
  playSound = true;
  match::IngameView* view = View(match.Get());
  const match::MatchHost* manager = match.Get();
  const int d = MoveSteps();
  if (!view || !manager || d < 1 || d > 6) return;
  const bool own = manager->roomInfo.type == GameType::Local || (ownPlayer && ownPlayer == manager->UserSeat());
  view->PlaySound(own ? kMoveSounds[d - 1] : kOtherMoveSounds[d - 1]);
}

void MarkerCom::Update() {
  if (state != MarkerState::Moving) return;
  time += eng::Time::deltaTime();
  // A long frame finishes several hops; the time left over from one hop goes to the next.
  for (int hops = 0; state == MarkerState::Moving && hops < kMaxHopsPerFrame; ++hops) {
    CellCom* target = onCell.Get();
    if (!target) {
      state = MarkerState::Idle;
      return;
    }
    aniValue = aniTime > 0.0f ? std::min(1.0f, time / aniTime) : 1.0f;
    const Vec2 to = target->position();
    gameObject()->localPosition = {moveStartPos.x + (to.x - moveStartPos.x) * aniValue,
                                   moveStartPos.y + (to.y - moveStartPos.y) * aniValue};
    if (aniValue < 1.0f) return;
    // Taken before HopEnded, because Move resets the clock and may change aniTime. With hops of
    // 0.1 and a frame of 0.25, two hops finish and the third starts with 0.05, halfway along. When
    // the move ends, the rest is dropped.
    const float leftover = aniTime > 0.0f ? time - aniTime : 0.0f;
    HopEnded();
    if (state != MarkerState::Moving) return;
    time = leftover;
  }
}

void MarkerCom::HopEnded() {
  StopAnimation();
  CellCom* target = onCell.Get();
  // Only track hops stamp the cell; leaving home and walking home do not set playingCellAni.
  if (playingCellAni && target) target->PlayStampAni();
  if (target == moveEndCell.Get()) {
    MoveEnd();
  } else {
    Move();
  }
}

// Settles the state, carries out captures, enters the end cell and then reports. The move's flags
// are cleared before any of that calls out, so wasBackHome keeps the one still needed.
void MarkerCom::MoveEnd() {
  CellCom* end = onCell.Get();
  match::MatchHost* manager = match.Get();
  const bool wasBackHome = _backHome;
  if (end && end->isGoal()) {
    state = MarkerState::Goal;
    if (match::IngameView* view = View(match.Get())) view->PlaySound(kGoalInSound);
    if (BoardManager* board = BoardOf(match.Get())) m_goalScore = board->TakeGoalScore();
  } else {
    state = wasBackHome ? MarkerState::Wait : MarkerState::Idle;
  }
  // Coming home after a capture puts the marker out. It is set before EnterCell, which picks the
  // pose from it.
  if (wasBackHome) _isDie = true;
  _backHome = false;
  playSound = false;
  m_walkTrack = false;
  m_moveSteps = 0;

  bool captured = false;
  if (!manager || manager->isLocalPlay()) {
    if (end) {
      if (rules::IsCaptureCell(end->type)) {
        // The victim is noted before EnterCell, which sends it home and so takes it off this cell.
        // Only the first one found is recorded.
        for (MarkerCom* other : match::MarkersOn(*end)) {
          if (other->OwnArea() != OwnArea() && other->ownPlayer) {
            m_captured = {other->ownPlayer->listIndex, other->markerIndex};
            break;
          }
        }
      }
      captured = EnterCell(*end, true);
    }
  } else {
    // The server names the victims, so they are sent home from its list and EnterCell below is
    // called without captures. A marker that cannot be found is skipped, yet the move still counts
    // as a capture.
    for (const CATCH_MARKER_INFO& info : lstCatchMarkers) {
      MarkerCom* victim = manager->GetClientMarker(info.byMarkerIndex);
      if (!victim) continue;
      if (victim->ownPlayer && m_captured.seat < 0) m_captured = {victim->ownPlayer->listIndex, victim->markerIndex};
      victim->BackHome();
      if (match::IngameView* view = manager->view.Get(); view && victim->ownPlayer) {
        view->ShowTear(victim->ownPlayer->userId);
        view->ShowKidding(victim->ownPlayer->userId);
      }
    }
    captured = !lstCatchMarkers.empty();
    lstCatchMarkers.clear();
    if (end) EnterCell(*end);
  }

  // Local matches report their events from the rules; online moves are reported as they are shown.
  if (manager && !manager->isLocalPlay() && manager->eventSink && ownPlayer) {
    const rules::MarkerRef self{ownPlayer->listIndex, markerIndex};
    if (wasBackHome) {
      manager->eventSink->OnHome(self);
    } else {
      manager->eventSink->OnMove(self, m_moveFrom, CellRefOf(end), m_captured);
      if (state == MarkerState::Goal) manager->eventSink->OnGoal(self, m_goalScore);
    }
  }
  // Comes last: captured markers have already announced their walk home through MarkerMoveStarted,
  // so the match does not take the board to be at rest too early.
  if (manager && ownPlayer) manager->MarkerMoveEnded(*this, state == MarkerState::Goal, _isDie, captured);
}

// --- taps, highlight and clips ---

void MarkerCom::SetActiveCollider(bool active) {
  tapEnabled = !isGoalIn() && !_isDie && active;
  if (eng::Component* tap = tapTarget.Get()) tap->SetEnabled(tapEnabled);
  if (isGoalIn() || _isDie) return;
  gameObject()->localScale = active ? defaultScale : savedScale;
}

void MarkerCom::SetSelectable(bool isSelectable) {
  if (!isSelectable) {
    enableSelect = false;
    return;
  }
  enableSelect = !_isDie;
  if (!_isDie) PlayAnimation(kClipChoose, true);
}

// Plays the choosing clip on a marker that can move or start, but unlike SetSelectable leaves
// enableSelect alone.
void MarkerCom::Notify_Movable() {
  if (!_isDie && (isStartable() || isMovable())) PlayAnimation(kClipChoose, true);
}

void MarkerCom::SetTransformData(Vec2 position, Vec2 scale) {
  gameObject()->localPosition = position;
  gameObject()->localScale = scale;
  savedScale = scale;
}

void MarkerCom::SetDepth(int depth) { gameObject()->depth = depth; }

// With moveAniTime 0.3 and hops cut to 0.2, the clip runs at 0.3 / 0.2 = 1.5 times its speed.
// forceSpeed keeps it at 1, as does a hop time of 0 or less, which would otherwise be a divisor.
void MarkerCom::PlayAnimation(std::string_view clip, bool forceSpeed) {
  clipName = clip;
  // The hop clip is made for a hop of moveAniTime; it plays faster for shorter hops.
  clipSpeed = forceSpeed || aniTime <= 0.0f ? 1.0f : moveAniTime / aniTime;
  playingAni = true;
}

void MarkerCom::StopAnimation() {
  clipName = {};
  playingAni = false;
}

// --- standing on cells ---

bool MarkerCom::EnterCell(CellCom& cell, bool captures) {
  bool hasBackHome = false;
  if (captures && rules::IsCaptureCell(cell.type)) {
    // Copy first: a captured marker leaves this cell as it starts home.
    const auto standing = match::MarkersOn(cell);
    for (MarkerCom* other : standing) {
      if (other->OwnArea() == OwnArea()) continue;
      other->BackHome();
      hasBackHome = true;
    }
  }
  cell.enterMarkerList.push_back(eng::HandleOf(this));
  match::ArrangeMarkers(cell);
  SetPoseOn(cell);
  return hasBackHome;
}

void MarkerCom::SetPoseOn(const CellCom& cell) {
  if (cell.type == CellType::Spawn) {
    if (_isDie) {
      m_bodyData.SetDie(cell._moveDirType);
    } else {
      m_bodyData.SetIdle(cell._moveDirType);
    }
  } else if (cell.type == CellType::Goal) {
    m_bodyData.SetVictory(cell._moveDirType);
  } else {
    m_bodyData.SetMoveDir(cell._moveDirType);
  }
}

// Puts the marker back on the cell's centre at full size, undoing its place in the row, so that
// its next hop starts from there. Those left behind are arranged anew.
void MarkerCom::LeaveCell(CellCom& cell) {
  SetTransformData(cell.position(), defaultScale);
  std::erase_if(cell.enterMarkerList, [this](const eng::Handle<MarkerCom>& h) { return !h || h.Get() == this; });
  match::ArrangeMarkers(cell);
}

namespace match {

// A snapshot of the live markers, which stays valid for looping while markers leave the cell.
FixedList<MarkerCom, CellCom::kMaxMarkers> MarkersOn(const CellCom& cell) {
  FixedList<MarkerCom, CellCom::kMaxMarkers> out;
  for (const auto& h : cell.enterMarkerList) {
    if (MarkerCom* m = h.Get()) out.push_back(m);
  }
  return out;
}

// Compares seats by identity, so with three markers of which two are the seat's own the result is
// 1.
int OthersOnCell(const CellCom& cell, const Seat* seat) {
  int n = 0;
  for (const auto& h : cell.enterMarkerList) {
    const MarkerCom* m = h.Get();
    if (m && m->ownPlayer != seat) ++n;
  }
  return n;
}

// canBackHomeCount is written whether or not the stop is allowed; the verdict itself is the
// rules'.
bool CanOnCell(const CellCom& cell, const Seat& seat, int& canBackHomeCount) {
  const rules::StopCheck stop = rules::CanStopOn(cell.type, OthersOnCell(cell, &seat));
  canBackHomeCount = stop.captureCount;
  return stop.allowed;
}

bool HasBackHomeMarker(const CellCom& cell, IngameVariables::BoardArea checkArea) {
  if (!rules::IsCaptureCell(cell.type)) return false;
  for (const auto& h : cell.enterMarkerList) {
    const MarkerCom* m = h.Get();
    if (m && m->OwnArea() != checkArea) return true;
  }
  return false;
}

// Uses the cell's prepared spots if there are enough, centres a lone marker, and otherwise spreads
// a row across the cell. Dead handles are dropped first because the loops below use each handle
// unchecked.
void ArrangeMarkers(CellCom& cell) {
  std::erase_if(cell.enterMarkerList, [](const eng::Handle<MarkerCom>& h) { return !h; });
  const int n = static_cast<int>(cell.enterMarkerList.size());
  if (n == 0) return;
  const Vec2 centre = cell.position();
  if (static_cast<int>(cell.enterCellPos.size()) >= n) {
    for (int i = 0; i < n; ++i) {
      MarkerCom* m = cell.enterMarkerList[static_cast<std::size_t>(i)].Get();
      m->SetTransformData(centre + cell.enterCellPos[static_cast<std::size_t>(i)], m->defaultScale);
    }
  } else if (n == 1) {
    MarkerCom* m = cell.enterMarkerList.front().Get();
    m->SetTransformData(centre, m->defaultScale);
    m->SetDepth(IngameVariables::MarkerDepth);
  } else {
    // From the third marker on, each one takes 0.085 off the scale. With a cell 100 wide and
    // markers 60 wide, three give a scale of 0.915 and b = 100 - 54 = 46, so the offsets are +23,
    // 0 and -23: the first to enter stands rightmost.
    const float s = n == 2 ? 1.0f : 1.0f - 0.085f * static_cast<float>(n - 2);
    const float w = cell.spriteWidth > 0.0f ? cell.spriteWidth : CellCom::kDefaultSpriteWidth;
    const MarkerCom* first = cell.enterMarkerList.front().Get();
    const float b = w - static_cast<float>(static_cast<int>(s * first->bgWidth));
    for (int i = 0; i < n; ++i) {
      MarkerCom* m = cell.enterMarkerList[static_cast<std::size_t>(i)].Get();
      const float offset = b / 2.0f - static_cast<float>(i) * b / static_cast<float>(n - 1);
      m->SetTransformData({centre.x + offset, centre.y}, {m->defaultScale.x * s, m->defaultScale.y * s});
      m->SetDepth(i + 2);
    }
  }
  if (n >= 2) {
    // Lower markers draw in front: sort by height (lowest first, ties leftmost first).
    auto order = MarkersOn(cell);
    std::stable_sort(order.begin(), order.end(), [](const MarkerCom* a, const MarkerCom* b) {
      const Vec2 pa = a->gameObject()->localPosition, pb = b->gameObject()->localPosition;
      if (pa.y != pb.y) return pa.y > pb.y;
      return pa.x < pb.x;
    });
    // With three markers the depths are 5, 4 and 3. In a row all heights are equal, so the
    // leftmost gets the highest.
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)]->SetDepth(n + 2 - i);
  }
}

}  // namespace match
