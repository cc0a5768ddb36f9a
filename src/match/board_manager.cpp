#include "match/board_manager.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "engine/input.h"
#include "match/board_area.h"
#include "match/cell_com.h"
#include "match/ingame_manager.h"
#include "match/marker_com.h"
#include "match/player.h"
#include "util/debug_util.h"

void BoardManager::RegisterCell(rules::CellId id, CellCom* cell) {
  if (id < 0) return;
  if (static_cast<std::size_t>(id) >= m_cells.size()) m_cells.resize(static_cast<std::size_t>(id) + 1);
  m_cells[static_cast<std::size_t>(id)] = eng::HandleOf(cell);
}

CellCom* BoardManager::CellById(rules::CellId id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= m_cells.size()) return nullptr;
  return m_cells[static_cast<std::size_t>(id)].Get();
}

BoardArea* BoardManager::Area(IngameVariables::BoardArea area) const {
  const int n = IngameVariables::AreaNumber(area);
  if (n < 1 || n > static_cast<int>(areaList.size())) return nullptr;
  return areaList[static_cast<std::size_t>(n - 1)].Get();
}

void BoardManager::Init(IngameManager& match) {
  m_match = eng::HandleOf(&match);
  match.SetBoard(eng::HandleOf(this));
  IngameManager* manager = &match;
  SetColor();
  CreateMarkers();
  if (manager && !manager->isLocalPlay()) SetAreaMapping();
  m_totalGoalScore = IngameVariables::FirstGoalScore;
}

void BoardManager::SetColor() {
  IngameManager* manager = m_match.Get();
  if (!manager || !manager->playerController || manager->playerController->playerList.empty()) return;
  int c = manager->playerController->playerList.front()->colorIndex;
  const int areas = static_cast<int>(areaList.size());
  for (const auto& h : areaList) {
    if (BoardArea* area = h.Get()) {
      area->colorIndex = c;
    }
    c = areas > 0 ? (c + 1) % areas : c;
  }
}

void BoardManager::CreateMarkers() {
  IngameManager* manager = m_match.Get();
  if (!manager || !manager->playerController) return;
  eng::GameObject* parent = markerParent.Get() ? markerParent.Get() : gameObject();
  auto& players = manager->playerController->playerList;
  for (std::size_t i = 0; i < players.size(); ++i) {
    Player& player = *players[i];
    player.SetRoutineHost(this);
    if (player.isEmpty() || i >= areaList.size()) continue;
    BoardArea* area = areaList[i].Get();
    if (!area) continue;
    for (int k = 0; k < IngameVariables::PlayerMarkerCount; ++k) {
      eng::Handle<eng::GameObject> object = eng::GameObject::Create("Marker", parent);
      MarkerCom* marker = object->AddComponent<MarkerCom>();
      marker->match = m_match;
      if (markerTapTargets) {
        auto* tap = object->AddComponent<eng::TapTarget>(
            eng::Rect{-markerTapSize / 2, -markerTapSize / 2, markerTapSize, markerTapSize});
        eng::Handle<MarkerCom> target = eng::HandleOf(marker);
        tap->onTap = [target] {
          if (MarkerCom* m = target.Get()) m->OnClick();
        };
        marker->tapTarget = eng::HandleOf(static_cast<eng::Component*>(tap));
      }
      if (markerDecorator) markerDecorator(*object, *marker);
      CellCom* spawn = static_cast<std::size_t>(k) < area->spawnPoint.size()
                           ? area->spawnPoint[static_cast<std::size_t>(k)].Get()
                           : nullptr;
      marker->SetData(&player, k, spawn);
      player.markerList.push_back(eng::HandleOf(marker));
    }
  }
}

void BoardManager::SetAreaMapping() {
  IngameManager* manager = m_match.Get();
  areaMap = {};
  if (!manager || !manager->playerController || manager->playerController->playerList.empty()) return;
  const auto& players = manager->playerController->playerList;
  areaMap = rules::BuildAreaMapping(players.front()->serverZoneIndex, static_cast<int>(players.size()));
}

CellCom* BoardManager::GetMoveOnCell(const CellCom* onCell, const Player& player) const {
  const IngameManager* manager = m_match.Get();
  if (!onCell || !manager) return nullptr;
  const int die = manager->diceValue;
  if (onCell->cellId() != rules::kNoCell) {
    return CellById(rules::MoveDestination(*m_board, onCell->cellId(), IngameVariables::AreaNumber(player.ownArea), die));
  }
  // A cell that was not built from a board description: walk its own links by the same rules.
  if (onCell->type == CellType::Spawn) {
    const BoardArea* area = Area(player.ownArea);
    return die == IngameVariables::StartableDiceValue && area ? area->startCell.Get() : nullptr;
  }
  const CellCom* at = onCell;
  for (int i = 0; i < die && at; ++i) at = at->GetNextCell(player);
  return const_cast<CellCom*>(at);
}

CellCom* BoardManager::GetCell(IngameVariables::BoardArea area, int cellIndex, const MarkerCom* marker) const {
  const CellCom* spawn = marker ? marker->spawnCell.Get() : nullptr;
  bool unknown = false;
  const rules::CellId id = rules::FindCell(*m_board, IngameVariables::AreaNumber(area), cellIndex,
                                           spawn ? spawn->cellId() : rules::kNoCell, &unknown);
  if (unknown) DebugUtil::Log("UnknownCell");
  return CellById(id);
}

void BoardManager::PlayerEscape(const Player& player) {
  if (BoardArea* area = Area(player.ownArea)) area->ShowEscape();
}

void BoardManager::PlayGoalInGemEffect() {
  ++goalInGemShown;
  if (eng::GameObject* gem = goalInGemEffect.Get()) gem->SetActive(true);
  if (IngameManager* manager = m_match.Get()) {
    if (match::IngameView* view = manager->view.Get()) view->PlayGoalInGemEffect();
  }
}

namespace match {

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
    manager->areaList.push_back(eng::HandleOf(area));
    for (const rules::CellInfo& info : board.cells()) {
      if (info.area != a) continue;
      const std::string name = info.type == CellType::Spawn ? "Spawn" + std::to_string(info.spawnSlot)
                                                              : "Cell" + std::to_string(info.index);
      eng::Handle<eng::GameObject> object = eng::GameObject::Create(name, areaObject.Get());
      object->localPosition = {info.x * cellSize, info.y * cellSize};
      CellCom* cell = object->AddComponent<CellCom>();
      cell->Bind(board, info.id, manager);
      cell->spriteWidth = cellSize;
      manager->RegisterCell(info.id, cell);
      cells[static_cast<std::size_t>(info.id)] = cell;
    }
  }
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
