/*
 * Scores each legal move of the seat on turn as a weighted sum of features and takes the highest.
 * HardPolicyChoice gathers once, in a Context, what the moves share (scores, rival markers,
 * Normal's move), then lets Features fill one array per move and multiplies it with the weights.
 * Features leaves out costly entries whose weights are zero, unless HardMoveFeatures asks for the
 * full set. No state is kept between calls.
 */
#include "match/rules/hard_policy.h"

namespace rules {

namespace {

bool OnCaptureCell(const Board& board, CellId cell) { return cell != kNoCell && IsCaptureCell(board.cell(cell).type); }

// Markers still at home count as playable too.
int PlayableCount(const Match& match, int seat) {
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    const MarkerPos& m = match.Marker(seat, k);
    n += (!m.dead && !m.goal) ? 1 : 0;
  }
  return n;
}

// What every move of one choice shares: the seat, who leads, and the rival markers on the board.
struct Context {
  struct Rival {
    std::int8_t seat;
    std::int8_t marker;
    std::int16_t step;  // on the rival's own path
    CellId cell;
  };
  int seat = 0;
  int length = 0;
  int column = 0;  // first step of the home column
  // Normal's move is held as a step, not a marker number, so markers standing together share it;
  // -2 means Normal has no move.
  int normalStep = -2;
  int myScore = 0;
  int myPlayable = 0;
  bool lead = false;
  std::array<Rival, kMaxSeats * 4> rivals{};
  int rivalCount = 0;
  std::array<std::uint8_t, 6 * 24> exposed{};  // rival markers standing on each capture cell
};

Context MakeContext(const Match& match) {
  Context c;
  const Board& board = match.board();
  c.seat = match.turn();
  c.length = board.pathLength();
  // The column is the last five steps of the path: with 57 steps it would be 52 to 56.
  c.column = c.length - 5;
  const int normal = match.ComputerChoice();
  c.normalStep = normal >= 0 ? match.Marker(c.seat, normal).step : -2;
  c.myScore = match.SeatScore(c.seat);
  c.myPlayable = PlayableCount(match, c.seat);
  int bestOther = -1;
  for (int r = 0; r < match.seatCount(); ++r) {
    if (r == c.seat || match.SeatEmpty(r)) continue;
    // Finished seats still count for the lead, since their score stands, but are skipped below
    // because their markers threaten nobody.
    if (match.SeatScore(r) > bestOther) bestOther = match.SeatScore(r);
    if (match.SeatFinished(r)) continue;
    for (int k = 0; k < 4; ++k) {
      const MarkerPos& m = match.Marker(r, k);
      if (m.dead || m.goal || m.step < 0) continue;
      const CellId cell = match.MarkerCell(r, k);
      // Rivals are appended seat by seat; Threats relies on that order to look up a cell's step
      // once per seat.
      c.rivals[static_cast<std::size_t>(c.rivalCount++)] = {static_cast<std::int8_t>(r), static_cast<std::int8_t>(k), m.step, cell};
      if (OnCaptureCell(board, cell) && static_cast<std::size_t>(cell) < c.exposed.size()) ++c.exposed[static_cast<std::size_t>(cell)];
    }
  }
  // A shared top score is not a lead.
  c.lead = c.myScore > bestOther;
  return c;
}

// Rival markers (but `skip`) that end on `cell` with some throw of 1-6. Markers at home only ever
// enter on their start cell, which is safe, so they never threaten a capture cell.
int Threats(const Board& board, const Context& c, CellId cell, int skip) {
  int n = 0;
  int seat = -1, at = -1;
  for (int i = 0; i < c.rivalCount; ++i) {
    const Context::Rival& r = c.rivals[static_cast<std::size_t>(i)];
    if (r.seat != seat) {
      seat = r.seat;
      // A cell has its own step number on each rival's path, so the target is translated before
      // the gap is taken: a rival on its step 10 threatens a cell at its step 16 but not one at
      // 17.
      at = board.StepOf(seat + 1, cell);
    }
    if (i == skip || at <= 0) continue;
    const int gap = at - r.step;
    n += gap >= 1 && gap <= 6 ? 1 : 0;
  }
  return n;
}

// The features of one move; with `all` false only those `weights` use (the rest stay 0).
HardFeatures Features(const Match& match, const Context& c, int marker, const HardFeatures& weights, bool all) {
  HardFeatures f{};
  // Skipping is harmless to the score, since a zero weight would cancel the feature anyway.
  const auto used = [&](HardFeature a) { return all || weights[static_cast<std::size_t>(a)] != 0.0f; };
  const Board& board = match.board();
  const std::span<const CellId> path = board.Path(c.seat + 1);
  const MarkerOption& o = match.moves().options[static_cast<std::size_t>(marker)];
  const int from = match.Marker(c.seat, marker).step;
  // Leaving home lands on step 0 whatever the die shows.
  const int to = from < 0 ? 0 : from + match.die();
  const CellId dest = o.destination;
  const CellId origin = from >= 0 ? path[static_cast<std::size_t>(from)] : kNoCell;

  f[kFeatNormal] = from == c.normalStep ? 1.0f : 0.0f;
  f[kFeatGoal] = o.destinationIsGoal ? 1.0f : 0.0f;
  f[kFeatStart] = o.startable ? 1.0f : 0.0f;
  f[kFeatEnterColumn] = !o.destinationIsGoal && to >= c.column && from < c.column ? 1.0f : 0.0f;
  f[kFeatProgress] = from < 0 ? 0.0f : static_cast<float>(from) / static_cast<float>(c.length);

  // The victim of a capture: the rival marker on the destination.
  int victim = -1;
  if (o.stop.captureCount > 0) {
    for (int i = 0; i < c.rivalCount && victim < 0; ++i) {
      if (c.rivals[static_cast<std::size_t>(i)].cell == dest) victim = i;
    }
    f[kFeatCapture] = 1.0f;
    if (victim >= 0) {
      const int victimSeat = c.rivals[static_cast<std::size_t>(victim)].seat;
      f[kFeatCaptureLeader] = match.SeatScore(victimSeat) > c.myScore ? 1.0f : 0.0f;
      f[kFeatCaptureLast] = PlayableCount(match, victimSeat) == 1 ? 1.0f : 0.0f;
    }
  }

  const bool destOpen = OnCaptureCell(board, dest);
  const bool originOpen = OnCaptureCell(board, origin);
  if (destOpen && (used(kFeatDestDanger) || used(kFeatDestDangerLead) || used(kFeatLastMarker))) {
    // A captured victim leaves the board, so it is taken out of the count; with no victim, -1
    // matches no index and nobody is skipped.
    const float danger = static_cast<float>(Threats(board, c, dest, victim));
    f[kFeatDestDanger] = danger;
    f[kFeatDestDangerLead] = c.lead ? danger : 0.0f;
    f[kFeatLastMarker] = c.myPlayable == 1 ? danger : 0.0f;
  }
  if (originOpen && (used(kFeatOriginDanger) || used(kFeatOriginDangerLead))) {
    // The origin is judged as things stand before the move, so no rival is left out here, not even
    // a victim.
    const float danger = static_cast<float>(Threats(board, c, origin, -1));
    f[kFeatOriginDanger] = danger;
    f[kFeatOriginDangerLead] = c.lead ? danger : 0.0f;
  }
  const CellType destType = dest != kNoCell ? board.cell(dest).type : CellType::Goal;
  f[kFeatDestSafeTrack] = destType == CellType::Star || destType == CellType::StartPoint ? 1.0f : 0.0f;

  if (used(kFeatFormBlock) || used(kFeatBreakBlock)) {
    for (int k = 0; k < 4; ++k) {
      if (k == marker) continue;
      const MarkerPos& m = match.Marker(c.seat, k);
      if (m.dead || m.goal || m.step < 0) continue;
      const CellId cell = path[static_cast<std::size_t>(m.step)];
      if (destOpen && cell == dest) f[kFeatFormBlock] = 1.0f;
      if (originOpen && cell == origin) f[kFeatBreakBlock] = 1.0f;
    }
  }

  // Rivals a later throw of this marker could capture: alone on a capture cell 1-6 steps ahead.
  if (to < c.column && used(kFeatAttack)) {
    int attack = 0;
    for (int g = 1; g <= 6 && to + g < c.column; ++g) {
      attack += c.exposed[static_cast<std::size_t>(path[static_cast<std::size_t>(to + g)])];
    }
    f[kFeatAttack] = static_cast<float>(attack);
  }
  return f;
}

// Entries follow the order of HardFeature. A capture is worth 2, a goal 1 and each rival within
// attack reach 1; taking a seat's last marker costs 1, so such a capture nets 1. The danger
// weights are all zero, so choosing with this table skips Threats.
constexpr HardFeatures kWeights2{0.0f, 1.0f, 2.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
// Each threat at the destination costs 1, and 1 more while leading: a capture with two rivals in
// reach scores 3 - 2 = 1 from behind but 3 - 4 = -1 in the lead, other features aside.
constexpr HardFeatures kWeightsMore{1.0f, 1.0f, 3.0f, 0.0f, -1.0f, 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, -1.0f, 0.0f, 0.0f};

}  // namespace

HardFeatures HardMoveFeatures(const Match& match, int marker) {
  // With `all` true the zero weights passed here switch nothing off.
  return Features(match, MakeContext(match), marker, HardFeatures{}, true);
}

const HardFeatures& HardPolicyWeights(int playerCount) { return playerCount <= 2 ? kWeights2 : kWeightsMore; }

int HardPolicyChoice(const Match& match, const HardFeatures& weights) {
  if (match.phase() != Phase::Choose) return -1;
  const int normal = match.ComputerChoice();
  const MoveList& list = match.moves();
  int legal = 0;
  for (const MarkerOption& o : list.options) {
    legal += o.playable && o.destination != kNoCell && (o.startable || o.stop.allowed) ? 1 : 0;
  }
  // With one legal move or none there is nothing to compare, so Normal's answer is returned before
  // a Context is built.
  if (legal <= 1) return normal;
  const Context context = MakeContext(match);
  int best = normal;
  float bestScore = 0.0f;
  bool any = false;
  // Normal's move first, so that it keeps every tie (markers on one step score alike).
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 4; ++k) {
      if ((pass == 0) != (k == normal)) continue;
      const MarkerOption& o = list.options[static_cast<std::size_t>(k)];
      if (!o.playable || o.destination == kNoCell || !(o.startable || o.stop.allowed)) continue;
      const HardFeatures f = Features(match, context, k, weights, false);
      float score = 0.0f;
      for (int i = 0; i < kHardFeatureCount; ++i) score += weights[static_cast<std::size_t>(i)] * f[static_cast<std::size_t>(i)];
      // Scores can be negative, so `any` and not a starting 0 marks the first candidate; the
      // strict comparison lets the earlier one keep a tie.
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
