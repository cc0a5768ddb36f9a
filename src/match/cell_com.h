#pragma once

// One cell of the board in the scene. Its rules (next cell, may a marker stop here and how many it
// captures) come from the pure board rules; the component keeps the list of markers standing on it
// (the markers enter and leave it, and arrange themselves on it: marker_com.h).

#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "match/rules/board_rules.h"
#include "util/vec2.h"

class MarkerCom;

class CellCom : public eng::Component {
 public:
  static constexpr float kDefaultSpriteWidth = 50.0f;  // spreads shared markers when there is no picture
  static constexpr const char* kStampAni = "Board_Pingpong_Ani";

  MoveDirType _moveDirType = MoveDirType::LEFT;
  CellType type = CellType::Normal;
  IngameVariables::BoardArea ownArea = IngameVariables::BoardArea::Area1;
  int cellIndex = 0;
  eng::Handle<CellCom> defaultNextCell;    // next cell for everyone; none on a goal cell
  eng::Handle<CellCom> conditionNextCell;  // on an Arrow: the home column, for the area's owner
  std::vector<eng::Handle<MarkerCom>> enterMarkerList;  // in order of arrival
  float spriteWidth = 0.0f;            // width of the cell's picture; 0 when it has none
  bool hasStampAni = false;            // the cell has the stamp animation
  int stampCount = 0;                  // times the stamp animation was played
  std::vector<Vec2> enterCellPos;      // optional fixed places for markers

  // Binds the cell to its entry in the pure board (its links are set by the board that builds it).
  void Bind(const rules::Board& board, rules::CellId id);
  rules::CellId cellId() const { return m_id; }
  const rules::Board* board() const { return m_board; }

  bool isGoal() const { return type == CellType::Goal; }
  // The cell's place, in the frame shared by the board's cells and markers.
  Vec2 position() const;

  // The cell a marker of `area` goes to next (on its own Arrow, with checkCondition, its home column).
  CellCom* GetNextCell(IngameVariables::BoardArea area, bool checkCondition = true) const;

  void PlayStampAni();

  // A cell holds at most every marker of six seats.
  static constexpr std::size_t kMaxMarkers = 24;

 private:
  const rules::Board* m_board = nullptr;
  rules::CellId m_id = rules::kNoCell;
};
