/*
 * Keeps the markers standing on one board cell and decides how they are placed, scaled, layered
 * and posed. A marker comes in through EnterCell, which can first send other areas' markers home,
 * and goes out through LeaveCell; both end in ArrangeMarkers, which lays out whoever is there.
 * Questions about stopping and capturing are answered by the rules functions from the cell's type
 * and its occupants. The list holds handles, so markers that no longer exist are skipped when
 * reading and dropped at the next arrangement.
 */
#include "match/cell_com.h"

#include <algorithm>

#include "engine/game_object.h"
#include "match/board_manager.h"
#include "match/marker_com.h"
#include "match/player.h"

void CellCom::Bind(const rules::Board& board, rules::CellId id, BoardManager* owner) {
  m_board = &board;
  m_id = id;
  m_owner = eng::HandleOf(owner);
  const rules::CellInfo& info = board.cell(id);
  type = info.type;
  ownArea = IngameVariables::AreaFromNumber(info.area);
  cellIndex = info.index;
  _moveDirType = info.facing;
}

Vec2 CellCom::position() const { return gameObject()->localPosition; }

CellCom* CellCom::GetNextCell(const Player& player) const { return GetNextCell(player.ownArea, true); }

// A bound cell asks the rules for an id and needs its board manager to turn that into an object,
// so the result is null once the manager is gone.
CellCom* CellCom::GetNextCell(IngameVariables::BoardArea area, bool checkCondition) const {
  if (m_board && m_id != rules::kNoCell) {
    BoardManager* owner = m_owner.Get();
    const rules::CellId next = rules::NextCell(*m_board, m_id, IngameVariables::AreaNumber(area), checkCondition);
    return owner ? owner->CellById(next) : nullptr;
  }
  // A cell that was not built from a board description follows its own links, by the same rule.
  if (checkCondition && type == CellType::Arrow && ownArea == area) return conditionNextCell.Get();
  return defaultNextCell.Get();
}

// Compares owners by player, while the capture code below compares areas.
int CellCom::OthersOnCell(const Player* player) const {
  int n = 0;
  for (const auto& h : enterMarkerList) {
    const MarkerCom* m = h.Get();
    if (m && m->ownPlayer != player) ++n;
  }
  return n;
}

match::FixedList<MarkerCom, CellCom::kMaxMarkers> CellCom::Markers() const {
  match::FixedList<MarkerCom, kMaxMarkers> out;
  for (const auto& h : enterMarkerList) {
    if (MarkerCom* m = h.Get()) out.push_back(m);
  }
  return out;
}

// The capture count is written even when stopping is not allowed, so callers should look at the
// return value first.
bool CellCom::CanOnCell(const Player& checkPlayer, int& canBackHomeCount) const {
  const rules::StopCheck stop = rules::CanStopOn(type, OthersOnCell(&checkPlayer));
  canBackHomeCount = stop.captureCount;
  return stop.allowed;
}

bool CellCom::HasBackHomeMarker(IngameVariables::BoardArea checkArea) const {
  if (!rules::IsCaptureCell(type)) return false;
  for (const auto& h : enterMarkerList) {
    const MarkerCom* m = h.Get();
    if (m && m->OwnArea() != checkArea) return true;
  }
  return false;
}

// Captures happen before the newcomer joins the list, so it is never among the markers checked.
// Markers of its own area stay, and hasBackHome becomes true once at least one other was sent
// home.
void CellCom::EnterCell(MarkerCom* marker, bool& hasBackHome) {
  hasBackHome = false;
  if (rules::IsCaptureCell(type) && marker) {
    // Copy first: a captured marker leaves this cell as it starts home.
    const auto standing = Markers();
    for (MarkerCom* other : standing) {
      if (other->OwnArea() == marker->OwnArea()) continue;
      other->BackHome();
      hasBackHome = true;
    }
  }
  EnterCell(marker);
}

void CellCom::EnterCell(MarkerCom* marker) {
  if (!marker) return;
  enterMarkerList.push_back(eng::HandleOf(marker));
  ArrangeMarkers();
  SetPose(marker);
}

void CellCom::SetPose(MarkerCom* marker) const {
  if (type == CellType::Spawn) {
    if (marker->_isDie) {
      marker->m_bodyData.SetDie(_moveDirType);
    } else {
      marker->m_bodyData.SetIdle(_moveDirType);
    }
  } else if (type == CellType::Goal) {
    marker->m_bodyData.SetVictory(_moveDirType);
  } else {
    marker->m_bodyData.SetMoveDir(_moveDirType);
  }
}

void CellCom::LeaveCell(MarkerCom* marker) {
  if (!marker) return;
  // Undoes the offset and shrinking that sharing the cell may have caused, so the marker leaves
  // from the centre at its normal size.
  marker->SetTransformData(position(), marker->defaultScale);
  std::erase_if(enterMarkerList, [marker](const eng::Handle<MarkerCom>& h) { return !h || h.Get() == marker; });
  ArrangeMarkers();
}

void CellCom::PlayStampAni() {
  if (hasStampAni) ++stampCount;
}

void CellCom::ArrangeMarkers() {
  // Dropping empty handles first is what allows the code below to use Get() without null checks.
  std::erase_if(enterMarkerList, [](const eng::Handle<MarkerCom>& h) { return !h; });
  const int n = static_cast<int>(enterMarkerList.size());
  if (n == 0) return;
  const Vec2 centre = position();
  // Hand-set places win, but only if there is one for every marker; otherwise the whole group is
  // spread by the formula below.
  if (static_cast<int>(enterCellPos.size()) >= n) {
    for (int i = 0; i < n; ++i) {
      MarkerCom* m = enterMarkerList[static_cast<std::size_t>(i)].Get();
      m->SetTransformData(centre + enterCellPos[static_cast<std::size_t>(i)], m->defaultScale);
    }
  } else if (n == 1) {
    MarkerCom* m = enterMarkerList.front().Get();
    m->SetTransformData(centre, m->defaultScale);
    m->SetDepth(IngameVariables::MarkerDepth);
  } else {
    // Two markers keep full size, and each further one takes off 0.085: three stand at 0.915, four
    // at 0.83.
    const float s = n == 2 ? 1.0f : 1.0f - 0.085f * static_cast<float>(n - 2);
    const float w = spriteWidth > 0.0f ? spriteWidth : kDefaultSpriteWidth;
    const MarkerCom* first = enterMarkerList.front().Get();
    // The width left over beside one scaled marker, shared out as spacing. With a cell 48 wide,
    // bgWidth 40 and three markers, 36.6 is cut to 36, which leaves 12 and gives offsets 6, 0 and
    // -6. The earliest arrival gets the largest x.
    const float b = w - static_cast<float>(static_cast<int>(s * first->bgWidth));
    for (int i = 0; i < n; ++i) {
      MarkerCom* m = enterMarkerList[static_cast<std::size_t>(i)].Get();
      const float offset = b / 2.0f - static_cast<float>(i) * b / static_cast<float>(n - 1);
      m->SetTransformData({centre.x + offset, centre.y}, {m->defaultScale.x * s, m->defaultScale.y * s});
      m->SetDepth(i + 2);
    }
  }
  if (n >= 2) {
    // Lower markers draw in front: sort by height (lowest first, ties leftmost first).
    auto order = Markers();
    std::stable_sort(order.begin(), order.end(), [](const MarkerCom* a, const MarkerCom* b) {
      const Vec2 pa = a->gameObject()->localPosition, pb = b->gameObject()->localPosition;
      // A larger y counts as lower on the board, hence the reversed comparison.
      if (pa.y != pb.y) return pa.y > pb.y;
      return pa.x < pb.x;
    });
    // Three markers in sorted order get depths 5, 4 and 3, so the last one still lies at 3.
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)]->SetDepth(n + 2 - i);
  }
}
