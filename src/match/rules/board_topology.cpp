#include "match/rules/board_topology.h"

#include <algorithm>
#include <cmath>
#include <numbers>


namespace rules {

namespace {

using IngameVariables::ColorCellStartIndex;
using IngameVariables::GoalCellIndex;
using IngameVariables::LastTrackCellIndex;

// One area of the board, in arm coordinates: u runs across the arm (+1 is the column a marker walks
// outwards on, -1 the column it walks inwards on), v along it from the row nearest the centre.
struct ArmCell {
  int index;
  CellType type;
  float u;
  float v;
};

// The cells of one area in cell-index order. Track: out along the right column (1-6), across the
// arm's end (7, the arrow), back in along the left column (8-13, start cell 9). Home column: up the
// middle (14-18) to the goal (19) next to the centre.
constexpr ArmCell kArm[] = {
    {1, CellType::Normal, +1, 0},   {2, CellType::Normal, +1, 1},     {3, CellType::Normal, +1, 2},
    {4, CellType::Star, +1, 3},     {5, CellType::Normal, +1, 4},     {6, CellType::Normal, +1, 5},
    {7, CellType::Arrow, 0, 5},     {8, CellType::Normal, -1, 5},     {9, CellType::StartPoint, -1, 4},
    {10, CellType::Normal, -1, 3},  {11, CellType::Normal, -1, 2},    {12, CellType::Normal, -1, 1},
    {13, CellType::Normal, -1, 0},  {14, CellType::Color, 0, 4},      {15, CellType::Color, 0, 3},
    {16, CellType::Color, 0, 2},    {17, CellType::Color, 0, 1},      {18, CellType::Color, 0, 0},
    {19, CellType::Goal, 0, -1},
};
constexpr int kArmCells = static_cast<int>(std::size(kArm));
static_assert(kArmCells == GoalCellIndex, "one entry per cell index 1..19");

// Links of the description: the track runs through indices 1..13 of each area and into the next
// area's 1; the arrow branches to 14; the home column runs 14..19 and stops at the goal.
constexpr int kSpawnCount = IngameVariables::PlayerMarkerCount;
constexpr int kCellsPerArea = kSpawnCount + kArmCells;  // home spots first, then indices 1..19

constexpr float kArmHalfWidth = 1.5f;  // three columns of one unit
constexpr float kSpawnSpread = 0.9f;   // home spots sit on a 2 x 2 grid around the yard centre

CellId IdOf(int areaNumber, int slotInArea) {
  return static_cast<CellId>((areaNumber - 1) * kCellsPerArea + slotInArea);
}
CellId TrackId(int areaNumber, int cellIndex) { return IdOf(areaNumber, kSpawnCount + cellIndex - 1); }

// Rotation clockwise on screen (y down) by `degrees`.
void Rotate(float degrees, float x, float y, float& outX, float& outY) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  outX = static_cast<float>(x * c - y * s);
  outY = static_cast<float>(x * s + y * c);
}

MoveDirType FacingOf(float dx, float dy) {
  if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? MoveDirType::RIGHT : MoveDirType::LEFT;
  return dy > 0 ? MoveDirType::DOWN : MoveDirType::UP;
}

}  // namespace

const Board& Board::ForAreaCount(int areaCount) {
  static const Board four(4), five(5), six(6);
  if (areaCount == 5) return five;
  if (areaCount == 6) return six;
  return four;
}

const Board& Board::ForPlayerCount(int playerCount) { return ForAreaCount(AreaCountForPlayers(playerCount)); }

Board::Board(int areaCount) : m_areaCount(areaCount < 4 ? 4 : (areaCount > 6 ? 6 : areaCount)) {
  BuildCells();
  BuildPaths();
}

void Board::BuildCells() {
  const int n = m_areaCount;
  const float step = 360.0f / static_cast<float>(n);
  // Arms start far enough from the centre that neighbouring arms do not overlap.
  const float minInner = kArmHalfWidth / static_cast<float>(std::tan(std::numbers::pi / n));
  const float vStart = 2.0f + std::max(0.0f, minInner - kArmHalfWidth) + (n > 4 ? 0.1f : 0.0f);
  const float halfStep = step / 2.0f;
  const float yardRadius =
      (vStart + 2.5f) / static_cast<float>(std::cos(halfStep * std::numbers::pi / 180.0));

  m_cells.assign(static_cast<std::size_t>(n * kCellsPerArea), CellInfo{});
  m_areas.assign(static_cast<std::size_t>(n), AreaInfo{});
  m_radius = 0.0f;

  for (int a = 1; a <= n; ++a) {
    const float angle = step * static_cast<float>(a - 1);
    float dx, dy, ex, ey;
    Rotate(angle, 0.0f, 1.0f, dx, dy);  // along the arm, outwards
    ex = dy;                            // across the arm: +u
    ey = -dx;

    AreaInfo& info = m_areas[static_cast<std::size_t>(a - 1)];
    info.area = static_cast<std::uint8_t>(a);
    info.colorSlot = a - 1;
    info.axisX = dx;
    info.axisY = dy;

    for (const ArmCell& arm : kArm) {
      CellInfo& c = m_cells[static_cast<std::size_t>(TrackId(a, arm.index))];
      c.id = TrackId(a, arm.index);
      c.type = arm.type;
      c.area = static_cast<std::uint8_t>(a);
      c.index = static_cast<std::uint8_t>(arm.index);
      const float v = vStart + arm.v;
      c.x = dx * v + ex * arm.u;
      c.y = dy * v + ey * arm.u;
      c.rotation = angle;
      if (arm.index < LastTrackCellIndex) {
        c.defaultNext = TrackId(a, arm.index + 1);
      } else if (arm.index == LastTrackCellIndex) {
        c.defaultNext = TrackId(a % n + 1, 1);
      } else if (arm.index < GoalCellIndex) {
        c.defaultNext = TrackId(a, arm.index + 1);
      }
      if (arm.type == CellType::Arrow) c.conditionNext = TrackId(a, ColorCellStartIndex);
    }

    // Home yard between this arm and the next one (clockwise).
    float bx, by;
    Rotate(angle + halfStep, 0.0f, 1.0f, bx, by);
    info.yardX = bx * yardRadius;
    info.yardY = by * yardRadius;
    const float px = by, py = -bx;
    static constexpr float kSlot[4][2] = {{-1, -1}, {+1, -1}, {-1, +1}, {+1, +1}};
    for (int s = 0; s < kSpawnCount; ++s) {
      CellInfo& c = m_cells[static_cast<std::size_t>(IdOf(a, s))];
      c.id = IdOf(a, s);
      c.type = CellType::Spawn;
      c.area = static_cast<std::uint8_t>(a);
      c.index = 0;
      c.spawnSlot = static_cast<std::uint8_t>(s);
      c.facing = MoveDirType::DOWN;
      c.x = info.yardX + kSpawnSpread * (kSlot[s][0] * px + kSlot[s][1] * bx);
      c.y = info.yardY + kSpawnSpread * (kSlot[s][0] * py + kSlot[s][1] * by);
      c.rotation = angle;
      info.spawn[static_cast<std::size_t>(s)] = c.id;
    }

    info.firstCell = TrackId(a, 1);
    info.startCell = TrackId(a, IngameVariables::StartCellIndex);
    info.arrowCell = TrackId(a, IngameVariables::ArrowCellIndex);
    info.starCell = TrackId(a, IngameVariables::StarCellIndex);
    info.goalCell = TrackId(a, GoalCellIndex);
    for (int i = ColorCellStartIndex; i <= GoalCellIndex; ++i) {
      info.goalRoad[static_cast<std::size_t>(i - ColorCellStartIndex)] = TrackId(a, i);
    }
  }

  // Facings: towards the cell's next cell; the goal keeps the direction it is entered in.
  for (CellInfo& c : m_cells) {
    if (c.type == CellType::Spawn) continue;
    CellId towards = c.defaultNext;
    if (towards == kNoCell) {
      const CellInfo& prev = m_cells[static_cast<std::size_t>(c.id - 1)];
      c.facing = FacingOf(c.x - prev.x, c.y - prev.y);
      continue;
    }
    const CellInfo& next = m_cells[static_cast<std::size_t>(towards)];
    c.facing = FacingOf(next.x - c.x, next.y - c.y);
  }

  for (const CellInfo& c : m_cells) {
    m_radius = std::max(m_radius, std::max(std::fabs(c.x), std::fabs(c.y)) + 0.5f);
  }
}

void Board::BuildPaths() {
  const int n = m_areaCount;
  m_pathLength = 13 * n + 4;
  m_paths.assign(static_cast<std::size_t>(n * (m_pathLength + 1)), kNoCell);
  m_steps.assign(static_cast<std::size_t>(n * cellCount()), -1);
  for (int a = 1; a <= n; ++a) {
    CellId* path = &m_paths[static_cast<std::size_t>((a - 1) * (m_pathLength + 1))];
    std::int16_t* steps = &m_steps[static_cast<std::size_t>((a - 1) * cellCount())];
    CellId c = area(a).startCell;
    for (int s = 0; s <= m_pathLength; ++s) {
      path[s] = c;
      if (c != kNoCell) steps[c] = static_cast<std::int16_t>(s);
      c = c == kNoCell ? kNoCell : NextCell(*this, c, a);
    }
  }
}

CellId Board::CellAt(int areaNumber, int cellIndex) const {
  if (!HasArea(areaNumber) || cellIndex < 1 || cellIndex > GoalCellIndex) return kNoCell;
  return TrackId(areaNumber, cellIndex);
}

CellId Board::SpawnCell(int areaNumber, int slot) const {
  if (!HasArea(areaNumber) || slot < 0 || slot >= kSpawnCount) return kNoCell;
  return IdOf(areaNumber, slot);
}

std::span<const CellId> Board::Path(int areaNumber) const {
  if (!HasArea(areaNumber)) return {};
  return {&m_paths[static_cast<std::size_t>((areaNumber - 1) * (m_pathLength + 1))],
          static_cast<std::size_t>(m_pathLength + 1)};
}

int Board::StepOf(int areaNumber, CellId cell) const {
  if (!HasArea(areaNumber) || !IsValid(cell)) return -1;
  return m_steps[static_cast<std::size_t>((areaNumber - 1) * cellCount() + cell)];
}

}  // namespace rules
