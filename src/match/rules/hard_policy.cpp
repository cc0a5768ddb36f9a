#include "match/rules/hard_policy.h"

namespace rules {

namespace {

bool OnCaptureCell(const Board& board, CellId cell) { return cell != kNoCell && IsCaptureCell(board.cell(cell).type); }

// Rival markers in play that end on `cell` with some throw of 1-6 (markers at home only ever enter
// on their start cell, which is safe, so they never threaten a capture cell).
int Threats(const Match& match, int seat, CellId cell, int skipSeat = -1, int skipMarker = -1) {
  const Board& board = match.board();
  int n = 0;
  for (int r = 0; r < match.seatCount(); ++r) {
    if (r == seat || match.SeatEmpty(r) || match.SeatFinished(r)) continue;
    const int at = board.StepOf(r + 1, cell);
    if (at <= 0) continue;
    for (int k = 0; k < 4; ++k) {
      if (r == skipSeat && k == skipMarker) continue;
      const MarkerPos& m = match.Marker(r, k);
      if (m.dead || m.goal || m.step < 0) continue;
      const int gap = at - m.step;
      n += gap >= 1 && gap <= 6 ? 1 : 0;
    }
  }
  return n;
}

int PlayableCount(const Match& match, int seat) {
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    const MarkerPos& m = match.Marker(seat, k);
    n += (!m.dead && !m.goal) ? 1 : 0;
  }
  return n;
}

constexpr HardFeatures kWeights2{0.0f, 1.0f, 2.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
constexpr HardFeatures kWeightsMore{1.0f, 1.0f, 3.0f, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, -1.0f, 0.0f, 0.0f};

}  // namespace

HardFeatures HardMoveFeatures(const Match& match, int marker) {
  HardFeatures f{};
  const Board& board = match.board();
  const int seat = match.turn();
  const int area = seat + 1;
  const std::span<const CellId> path = board.Path(area);
  const int length = board.pathLength();
  const MarkerOption& o = match.moves().options[static_cast<std::size_t>(marker)];
  const MarkerPos& me = match.Marker(seat, marker);
  const int from = me.step;
  const int to = from < 0 ? 0 : from + match.die();
  const CellId dest = o.destination;
  const CellId origin = from >= 0 ? path[static_cast<std::size_t>(from)] : kNoCell;
  const int column = length - 5;  // first step of the home column

  const int myScore = match.SeatScore(seat);
  int bestOther = -1;
  for (int r = 0; r < match.seatCount(); ++r) {
    if (r == seat || match.SeatEmpty(r)) continue;
    if (match.SeatScore(r) > bestOther) bestOther = match.SeatScore(r);
  }
  const bool lead = myScore > bestOther;

  f[kFeatNormal] = match.ComputerChoice() >= 0 && match.Marker(seat, match.ComputerChoice()).step == from ? 1.0f : 0.0f;
  f[kFeatGoal] = o.destinationIsGoal ? 1.0f : 0.0f;
  f[kFeatStart] = o.startable ? 1.0f : 0.0f;
  f[kFeatEnterColumn] = !o.destinationIsGoal && to >= column && from < column ? 1.0f : 0.0f;
  f[kFeatProgress] = from < 0 ? 0.0f : static_cast<float>(from) / static_cast<float>(length);

  // The victim of a capture: the rival marker on the destination.
  int victimSeat = -1, victimMarker = -1;
  if (o.stop.captureCount > 0) {
    for (int r = 0; r < match.seatCount() && victimSeat < 0; ++r) {
      if (r == seat || match.SeatEmpty(r)) continue;
      for (int k = 0; k < 4; ++k) {
        const MarkerPos& m = match.Marker(r, k);
        if (!m.dead && !m.goal && m.step >= 0 && match.MarkerCell(r, k) == dest) {
          victimSeat = r;
          victimMarker = k;
          break;
        }
      }
    }
    f[kFeatCapture] = 1.0f;
    if (victimSeat >= 0) {
      f[kFeatCaptureLeader] = match.SeatScore(victimSeat) > myScore ? 1.0f : 0.0f;
      f[kFeatCaptureLast] = PlayableCount(match, victimSeat) == 1 ? 1.0f : 0.0f;
    }
  }

  const bool destOpen = OnCaptureCell(board, dest);
  const bool originOpen = OnCaptureCell(board, origin);
  const float destDanger = destOpen ? static_cast<float>(Threats(match, seat, dest, victimSeat, victimMarker)) : 0.0f;
  const float originDanger = originOpen ? static_cast<float>(Threats(match, seat, origin)) : 0.0f;
  f[kFeatDestDanger] = destDanger;
  f[kFeatOriginDanger] = originDanger;
  f[kFeatDestDangerLead] = lead ? destDanger : 0.0f;
  f[kFeatOriginDangerLead] = lead ? originDanger : 0.0f;
  f[kFeatLastMarker] = PlayableCount(match, seat) == 1 ? destDanger : 0.0f;
  const CellType destType = dest != kNoCell ? board.cell(dest).type : CellType::Goal;
  f[kFeatDestSafeTrack] = destType == CellType::Star || destType == CellType::StartPoint ? 1.0f : 0.0f;

  for (int k = 0; k < 4; ++k) {
    if (k == marker) continue;
    const MarkerPos& m = match.Marker(seat, k);
    if (m.dead || m.goal || m.step < 0) continue;
    const CellId cell = path[static_cast<std::size_t>(m.step)];
    if (destOpen && cell == dest) f[kFeatFormBlock] = 1.0f;
    if (originOpen && cell == origin) f[kFeatBreakBlock] = 1.0f;
  }

  // Rivals a later throw of this marker could capture: alone on a capture cell 1-6 steps ahead.
  if (to < column) {
    int attack = 0;
    for (int r = 0; r < match.seatCount(); ++r) {
      if (r == seat || match.SeatEmpty(r) || match.SeatFinished(r)) continue;
      for (int k = 0; k < 4; ++k) {
        if (r == victimSeat && k == victimMarker) continue;
        const MarkerPos& m = match.Marker(r, k);
        if (m.dead || m.goal || m.step < 0) continue;
        const CellId cell = match.MarkerCell(r, k);
        if (!OnCaptureCell(board, cell)) continue;
        const int at = board.StepOf(area, cell);
        const int gap = at - to;
        attack += at >= 0 && gap >= 1 && gap <= 6 ? 1 : 0;
      }
    }
    f[kFeatAttack] = static_cast<float>(attack);
  }
  return f;
}

const HardFeatures& HardPolicyWeights(int playerCount) { return playerCount <= 2 ? kWeights2 : kWeightsMore; }

int HardPolicyChoice(const Match& match, const HardFeatures& weights) {
  if (match.phase() != Phase::Choose) return -1;
  const int normal = match.ComputerChoice();
  int best = normal;
  float bestScore = 0.0f;
  bool any = false;
  const MoveList& list = match.moves();
  // Normal's move first, so that it keeps every tie (markers on one step score alike).
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 4; ++k) {
      if ((pass == 0) != (k == normal)) continue;
      const MarkerOption& o = list.options[static_cast<std::size_t>(k)];
      if (!o.playable || o.destination == kNoCell || !(o.startable || o.stop.allowed)) continue;
      const HardFeatures f = HardMoveFeatures(match, k);
      float score = 0.0f;
      for (int i = 0; i < kHardFeatureCount; ++i) score += weights[static_cast<std::size_t>(i)] * f[static_cast<std::size_t>(i)];
      if (!any || score > bestScore) {
        best = k;
        bestScore = score;
        any = true;
      }
    }
  }
  return best;
}

}  // namespace rules
