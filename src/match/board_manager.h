#pragma once

// The board of one stage scene: its areas and cells (built from the pure board description), where
// the seats' markers stand (the seats create them), the goal-score counter, and the mapping of server
// zones to local areas. Its match (match::MatchHost) sets it up when the board joins it.

#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "match/match_host.h"
#include "match/rules/board_rules.h"
#include "match/rules/match_vocabulary.h"

class BoardArea;
class CellCom;

namespace eng {
class GameObject;
}

class BoardManager : public eng::Component {
 public:
  std::vector<eng::Handle<BoardArea>> areaList;  // in area order
  eng::Handle<eng::GameObject> markerParent;     // markers are placed here (same frame as the cells)
  rules::AreaMapping areaMap;                    // server zone -> local area (online)
  eng::Handle<eng::GameObject> goalInGemEffect;
  int m_totalGoalScore = IngameVariables::FirstGoalScore;
  int goalInGemShown = 0;  // times the goal-in gem effect was shown

  // Called for every marker object the board creates (the match screen adds its pictures and body).
  std::function<void(eng::GameObject& markerObject, MarkerCom& marker)> markerDecorator;
  // Whether created markers take taps through an eng::TapTarget.
  bool markerTapTargets = true;
  float markerTapSize = 48.0f;

  // Joins the match it belongs to, which sets it up: area colours, markers of every seat, zone mapping
  // (online), goal-score counter.
  void Init(match::MatchHost& match);
  // The match this board plays (none before Init or once the match is gone).
  match::MatchHost* match() const { return m_match.Get(); }
  // Where a marker of `area` standing on `onCell` ends a move of the match's die (none when it cannot).
  CellCom* GetMoveOnCell(const CellCom* onCell, IngameVariables::BoardArea area) const;
  // The cell named by (area, cell index); index 0 is `ownSpawn`, a marker's own home spot.
  CellCom* GetCell(IngameVariables::BoardArea area, int cellIndex, const CellCom* ownSpawn = nullptr) const;
  void PlayerEscape(IngameVariables::BoardArea area);
  void PlayGoalInGemEffect();
  // Takes the counter's value for a marker reaching the goal; the counter drops by one.
  int TakeGoalScore() { return m_totalGoalScore--; }

  // Server zone -> area, the first seat's zone being area 1.
  void SetAreaMapping(int firstZone, int playerCount);
  // Area colours, from the first seat's colour on.
  void SetColor(int firstColorIndex);

  // The pure description of this board and the cell objects built from it.
  const rules::Board& board() const { return *m_board; }
  void SetBoard(const rules::Board& board) {
    m_board = &board;
    m_cells.reserve(static_cast<std::size_t>(board.cellCount()));
  }
  void RegisterCell(rules::CellId id, CellCom* cell);
  CellCom* CellById(rules::CellId id) const;
  BoardArea* Area(IngameVariables::BoardArea area) const;

 private:
  const rules::Board* m_board = &rules::Board::ForAreaCount(4);
  eng::Handle<match::MatchHost> m_match;
  std::vector<eng::Handle<CellCom>> m_cells;
};

namespace match {

// Builds a board's objects under `parent` (a root when null): a "Board" object with the BoardManager,
// one object per area with its BoardArea, and one per cell with its CellCom, at the description's
// places scaled by `cellSize`; markers go under the board's "Markers" child. Areas and the marker
// parent sit at the board's origin, so cells and markers share one frame.
BoardManager* BuildBoardObjects(const rules::Board& board, eng::GameObject* parent = nullptr, float cellSize = 48.0f);

}  // namespace match
