/*
 * Runs the scene side of one board: it builds the area and cell objects from a pure board
 * description and answers where markers may go. Cells are kept in a table indexed by their rule
 * id, so a move is worked out by the rules on ids and then turned back into a scene object. The
 * match is reached through a handle set in Init, and the queries and effects that need it check
 * that it still exists. Building comes first, since moves and lookups find only registered cells.
 */
#include "match/board_manager.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "engine/input.h"
#include "match/board_area.h"
#include "match/cell_com.h"
#include "match/ingame_view.h"
#include "util/debug_util.h"

// Grows the table to fit the id, so cells may be registered in any order; gaps hold empty handles,
// and a repeated id replaces the earlier cell.
void BoardManager::RegisterCell(rules::CellId id, CellCom* cell) {
  if (id < 0) return;
  if (static_cast<std::size_t>(id) >= m_cells.size()) m_cells.resize(static_cast<std::size_t>(id) + 1);
  m_cells[static_cast<std::size_t>(id)] = eng::HandleOf(cell);
}

CellCom* BoardManager::CellById(rules::CellId id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= m_cells.size()) return nullptr;
  return m_cells[static_cast<std::size_t>(id)].Get();
}

// Area numbers start at 1 while the list starts at 0, so area 1 is entry 0; a number outside the
// list gives null.
BoardArea* BoardManager::Area(IngameVariables::BoardArea area) const {
  const int n = IngameVariables::AreaNumber(area);
  if (n < 1 || n > static_cast<int>(areaList.size())) return nullptr;
  return areaList[static_cast<std::size_t>(n - 1)].Get();
}

// The handle is stored before the match is told, so the board can already reach its match while
// AttachBoard runs.
void BoardManager::Init(match::MatchHost& match) {
  m_match = eng::HandleOf(&match);
  match.AttachBoard(*this);
}

void BoardManager::SetColor(int firstColorIndex) {
  int c = firstColorIndex;
  const int areas = static_cast<int>(areaList.size());
  for (const auto& h : areaList) {
    if (BoardArea* area = h.Get()) {
      area->colorIndex = c;
    }
    // Advances even when an area is gone, so later areas keep their colours; with four areas and a
    // first colour of 2 they get 2, 3, 0, 1.
    c = areas > 0 ? (c + 1) % areas : c;
  }
}

void BoardManager::SetAreaMapping(int firstZone, int playerCount) {
  areaMap = rules::BuildAreaMapping(firstZone, playerCount);
}

CellCom* BoardManager::GetMoveOnCell(const CellCom* onCell, IngameVariables::BoardArea area) const {
  const match::MatchHost* manager = m_match.Get();
  if (!onCell || !manager) return nullptr;
  const int die = manager->diceValue;
  if (onCell->cellId() != rules::kNoCell) {
    return CellById(rules::MoveDestination(*m_board, onCell->cellId(), IngameVariables::AreaNumber(area), die));
  }
  // A cell that was not built from a board description: walk its own links by the same rules.
  if (onCell->type == CellType::Spawn) {
    // A marker at home leaves only on the startable die value, and then lands on its area's start
    // cell whatever the die's size.
    const BoardArea* own = Area(area);
    return die == IngameVariables::StartableDiceValue && own ? own->startCell.Get() : nullptr;
  }
  const CellCom* at = onCell;
  // Takes one link per pip and turns into the home column where the area owns the arrow; running
  // out of links before the die is used up gives null.
  for (int i = 0; i < die && at; ++i) at = at->GetNextCell(area, true);
  return const_cast<CellCom*>(at);
}

CellCom* BoardManager::GetCell(IngameVariables::BoardArea area, int cellIndex, const CellCom* ownSpawn) const {
  bool unknown = false;
  const rules::CellId id = rules::FindCell(*m_board, IngameVariables::AreaNumber(area), cellIndex,
                                           ownSpawn ? ownSpawn->cellId() : rules::kNoCell, &unknown);
  if (unknown) DebugUtil::Log("UnknownCell");
  return CellById(id);
}

void BoardManager::PlayerEscape(IngameVariables::BoardArea area) {
  if (BoardArea* own = Area(area)) own->ShowEscape();
}

void BoardManager::PlayGoalInGemEffect() {
  // Counts each call, even when there is no gem object or view to show it.
  ++goalInGemShown;
  if (eng::GameObject* gem = goalInGemEffect.Get()) gem->SetActive(true);
  if (match::MatchHost* manager = m_match.Get()) {
    if (match::IngameView* view = manager->view.Get()) view->PlayGoalInGemEffect();
  }
}

namespace match {

// The manager and its cells keep the address of the board description, so it must outlive them.
BoardManager* BuildBoardObjects(const rules::Board& board, eng::GameObject* parent, float cellSize) {
  eng::Handle<eng::GameObject> root = eng::GameObject::Create("Board", parent);
  BoardManager* manager = root->AddComponent<BoardManager>();
  manager->SetBoard(board);
  std::vector<CellCom*> cells(static_cast<std::size_t>(board.cellCount()), nullptr);
  for (int a = 1; a <= board.areaCount(); ++a) {
    eng::Handle<eng::GameObject> areaObject = eng::GameObject::Create("Area" + std::to_string(a), root.Get());
    BoardArea* area = areaObject->AddComponent<BoardArea>();
    area->area = IngameVariables::AreaFromNumber(a);
    eng::Handle<eng::GameObject> exit = eng::GameObject::Create("Escape", areaObject.Get());
    exit->SetActive(false);
    area->exitObj = exit;
    eng::Handle<eng::GameObject> rank = eng::GameObject::Create("Rank", areaObject.Get());
    rank->SetActive(false);
    area->rankLabel = rank;
    // Pushed in rising area order, which Area and the last loop below rely on to index by number
    // minus one.
    manager->areaList.push_back(eng::HandleOf(area));
    for (const rules::CellInfo& info : board.cells()) {
      if (info.area != a) continue;
      const std::string name = info.type == CellType::Spawn ? "Spawn" + std::to_string(info.spawnSlot)
                                                              : "Cell" + std::to_string(info.index);
      eng::Handle<eng::GameObject> object = eng::GameObject::Create(name, areaObject.Get());
      object->localPosition = {info.x * cellSize, info.y * cellSize};
      CellCom* cell = object->AddComponent<CellCom>();
      cell->Bind(board, info.id);
      cell->spriteWidth = cellSize;
      manager->RegisterCell(info.id, cell);
      cells[static_cast<std::size_t>(info.id)] = cell;
    }
  }
  // Links need a second pass because a cell may point to one that did not exist yet while the
  // first pass was creating them.
  for (const rules::CellInfo& info : board.cells()) {
    CellCom* cell = cells[static_cast<std::size_t>(info.id)];
    if (info.defaultNext != rules::kNoCell) cell->defaultNextCell = eng::HandleOf(cells[static_cast<std::size_t>(info.defaultNext)]);
    if (info.conditionNext != rules::kNoCell) {
      cell->conditionNextCell = eng::HandleOf(cells[static_cast<std::size_t>(info.conditionNext)]);
    }
  }
  for (int a = 1; a <= board.areaCount(); ++a) {
    BoardArea* area = manager->areaList[static_cast<std::size_t>(a - 1)].Get();
    const rules::AreaInfo& info = board.area(a);
    area->startCell = eng::HandleOf(cells[static_cast<std::size_t>(info.startCell)]);
    area->firstCell = eng::HandleOf(cells[static_cast<std::size_t>(info.firstCell)]);
    for (rules::CellId id : info.spawn) area->spawnPoint.push_back(eng::HandleOf(cells[static_cast<std::size_t>(id)]));
    for (rules::CellId id : info.goalRoad) area->goalRoadCells.push_back(eng::HandleOf(cells[static_cast<std::size_t>(id)]));
  }
  manager->markerParent = eng::GameObject::Create("Markers", root.Get());
  return manager;
}

}  // namespace match
