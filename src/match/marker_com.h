#pragma once

// A marker: one of a player's four pieces. It walks a move cell by cell with a hop per cell, captures
// at the end of its move, enters the goal, and is sent home (dead for good) when captured. It enters
// and leaves cells, and the markers sharing a cell arrange themselves on it. Its character body
// (EntityResInfo) keeps the owner's colour, accessories and pose as state that the match screen draws.
// It reads its seat (match::Seat) and its match (match::MatchHost), and tells the match what it did.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "match/cell_com.h"
#include "match/fixed_list.h"
#include "match/match_host.h"
#include "match/marker_times.h"
#include "match/match_restore.h"
#include "match/rules/match_events.h"
#include "match/rules/match_vocabulary.h"
#include "match/seat.h"
#include "net/wire/records.h"
#include "util/vec2.h"

// The character body of a marker: colour, accessories and pose.
struct EntityResInfo {
  enum class Pose { Idle, Moving, Victory, Die };
  static constexpr std::array<const char*, 10> kPoseNames = {"IDLE_DOWN", "IDLE_UP",   "IDLE_LEFT", "IDLE_RIGHT",
                                                             "MOVE_DOWN", "MOVE_UP",   "MOVE_LEFT", "MOVE_RIGHT",
                                                             "VICTORY",   "DIE"};
  static constexpr float kCrossFade = 0.1f;  // idle, victory and death cross-fade; moving switches at once
  static constexpr int kOrderRaise = 100;

  int markerIndex = 0;
  int colorIndex = 0;
  std::array<int, 3> equip{};  // head, face, necklace accessory ids (0: none)
  bool orderRaised = false;    // drawing order of the body's pictures raised by 100
  Pose pose = Pose::Idle;
  MoveDirType facing = MoveDirType::DOWN;
  std::string_view poseName = "IDLE_DOWN";  // the animator state ("Base Layer." + name)
  float crossFade = 0.0f;

  void InitData(const match::Seat& ownPlayer, int colorIndex, int markIndex, bool setOrder);
  void SetIdle(MoveDirType dir);
  void SetMoveDir(MoveDirType dir);
  void SetVictory(MoveDirType dir);
  void SetDie(MoveDirType dir);
  void SetOrderLayer(bool apply) { orderRaised = apply; }
};

class MarkerCom : public eng::Component {
 public:
  static constexpr const char* kClipJump = "Marker_Jump01";     // ordinary hop
  static constexpr const char* kClipCapture = "Marker_Jump02";  // capturing hop
  static constexpr const char* kClipChoose = "Marker_Choose";   // the marker may be chosen
  static constexpr int kCaptureHopDepth = 3;

  MarkerState state = MarkerState::Wait;
  eng::Handle<match::MatchHost> match;  // the match the marker plays in (given by its seats)
  match::Seat* ownPlayer = nullptr;  // owned by the match's PlayerController, which outlives every move
  int markerIndex = 0;          // 1-4
  eng::Handle<CellCom> spawnCell;
  eng::Handle<CellCom> onCell;       // during a move: the cell being hopped to
  eng::Handle<CellCom> moveEndCell;  // where the current or last move ends
  std::vector<eng::Handle<CellCom>> passCellStack;  // newest on top; the bottom is the home spot
  bool _isDie = false;
  bool _backHome = false;
  int m_goalScore = 0;
  std::vector<CATCH_MARKER_INFO> lstCatchMarkers;  // online: the markers the server says this move captures
  bool enableSelect = false;                       // online: the server allows choosing this marker now
  bool playSound = false;
  bool playingAni = false;
  bool playingCellAni = false;
  float startAniTime = 0.5f;
  float backHomeAniTime = 0.85f;
  float moveTotalAniTimeLimit = 0.6f;
  float moveAniTime = 0.15f;
  float time = 0.0f;
  float aniTime = 0.0f;
  float aniValue = 0.0f;
  Vec2 moveStartPos;
  Vec2 defaultScale{1.0f, 1.0f};
  Vec2 savedScale{1.0f, 1.0f};
  EntityResInfo m_bodyData;

  // Presentation state.
  std::string spriteName;  // "Marker_0{n}"
  std::string bgName;      // "MarkerBG_0{n}"
  float bgWidth = 40.0f;   // width of the marker's background picture (spreads shared cells)
  bool tapEnabled = false;
  eng::Handle<eng::Component> tapTarget;  // the eng::TapTarget that takes the marker's taps, if any
  std::string_view clipName;  // the clip playing, empty when stopped
  float clipSpeed = 1.0f;

  // Derived tests; all read the match's current die value.
  bool isStartable() const;
  bool isMovable() const;
  bool isIdle() const { return state == MarkerState::Idle; }
  bool isMoving() const { return state == MarkerState::Moving; }
  bool isGoalIn() const { return state == MarkerState::Goal; }
  IngameVariables::BoardArea OwnArea() const;

  void SetData(match::Seat* player, int index, CellCom* spawn);
  void OnClick();
  void MoveStart();
  // A local match shows a move the rules made: walk `steps` cells along the track to `end` (from home:
  // the hop to the start cell).
  void PlayMove(CellCom* end, int steps);
  void SetMoveEndCell(CellCom* cell);
  void SetMoveEndCell(CellCom* cell, std::vector<CATCH_MARKER_INFO> catchMarkers);
  void BackHome();
  void SetOnCell(CellCom* cell);
  // Restores a saved marker: its state and index, then placed at once on (area, cell index).
  void PasteData(MarkerState savedState, int savedMarkerIndex, int area, int cellIndex);
  // The same for a saved marker that was captured (it stays home, out of the match) or that took a
  // goal score (kept instead of a fresh one).
  void PasteData(const match::MarkerRestore& saved);

  void SetActiveCollider(bool active);
  void SetSelectable(bool isSelectable);
  void Notify_Movable();
  void SetTransformData(Vec2 position, Vec2 scale);
  void SetDepth(int depth);
  void PlayAnimation(std::string_view clip, bool forceSpeed);
  void StopAnimation();

  // The cell the marker stands on as (area, cell index).
  rules::CellRef CellRefOf(const CellCom* cell) const;

  void Update() override;

 private:
  void CulAniTime();
  void Move();
  void HopEnded();
  void MoveEnd();
  void PlayMoveSound();
  // Standing on cells: entering (capturing every marker of another area there when `captures`; true
  // when one was sent home) and leaving; the markers on the cell are arranged again.
  bool EnterCell(CellCom& cell, bool captures = false);
  void LeaveCell(CellCom& cell);
  void SetPoseOn(const CellCom& cell);

  // The walk this move takes: along the track (true) or the hop out of home; and its length.
  bool WalksTrack() const { return m_walkTrack || isMovable() || isMoving(); }
  int MoveSteps() const;

  rules::CellRef m_moveFrom;     // where the current move started (for the match log)
  rules::MarkerRef m_captured;   // the marker the current move sent home
  bool m_walkTrack = false;      // a move the rules made walks the track
  int m_moveSteps = 0;           // its length (0: the match's die)
};

namespace match {

// The live markers standing on a cell, in order of arrival.
FixedList<MarkerCom, CellCom::kMaxMarkers> MarkersOn(const CellCom& cell);
// Markers of other seats than `seat` standing on the cell.
int OthersOnCell(const CellCom& cell, const Seat* seat);
// May a marker of `seat` stop on the cell, and how many would it capture there.
bool CanOnCell(const CellCom& cell, const Seat& seat, int& canBackHomeCount);
// A marker of another area than `checkArea` stands on a cell where a stop captures.
bool HasBackHomeMarker(const CellCom& cell, IngameVariables::BoardArea checkArea);
// Places the markers standing on a cell: one in the middle, several side by side, lower ones in front.
void ArrangeMarkers(CellCom& cell);

}  // namespace match
