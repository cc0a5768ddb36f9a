#include "match/cell_com.h"

#include "engine/game_object.h"

void CellCom::Bind(const rules::Board& board, rules::CellId id) {
  m_board = &board;
  m_id = id;
  const rules::CellInfo& info = board.cell(id);
  type = info.type;
  ownArea = IngameVariables::AreaFromNumber(info.area);
  cellIndex = info.index;
  _moveDirType = info.facing;
}

Vec2 CellCom::position() const { return gameObject()->localPosition; }

CellCom* CellCom::GetNextCell(IngameVariables::BoardArea area, bool checkCondition) const {
  if (m_board && m_id != rules::kNoCell) {
    // The rules name the next cell; the board linked this cell to both cells it may name.
    const rules::CellId next = rules::NextCell(*m_board, m_id, IngameVariables::AreaNumber(area), checkCondition);
    if (next == rules::kNoCell) return nullptr;
    return next == m_board->cell(m_id).conditionNext ? conditionNextCell.Get() : defaultNextCell.Get();
  }
  // A cell that was not built from a board description follows its own links, by the same rule.
  if (checkCondition && type == CellType::Arrow && ownArea == area) return conditionNextCell.Get();
  return defaultNextCell.Get();
}

void CellCom::PlayStampAni() {
  if (hasStampAni) ++stampCount;
}
