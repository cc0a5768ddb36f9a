#pragma once

// The policy Hard's look-ahead plays for its own seat in the playouts: a linear score over a few
// facts about each move (into the goal, capture, leaving home, danger at the destination and at the
// origin, blocks, rivals within reach, who leads), the highest-scoring move taken. The weights were
// found offline (tools/fit_hard_policy) by climbing the policy's own share of first places against
// Normal seats, so the playouts play the seat better than Normal's fixed preferences would.
// A choice is a pure function of the position: no randomness, no state.

#include <array>

#include "match/rules/match_state.h"

namespace rules {

enum HardFeature : int {
  kFeatNormal,          // the move Normal would make
  kFeatGoal,            // the move ends in the goal
  kFeatCapture,         // it captures
  kFeatCaptureLeader,   // it captures a marker of a seat scoring more than this one
  kFeatCaptureLast,     // it captures the victim's last marker in play (the victim finishes)
  kFeatStart,           // a marker leaves home
  kFeatEnterColumn,     // the marker reaches its home column (safe for good)
  kFeatDestDanger,      // rival markers that reach the destination with one throw
  kFeatOriginDanger,    // rival markers that reach the marker where it stands now
  kFeatDestSafeTrack,   // the destination is a safe track cell
  kFeatFormBlock,       // it joins another own marker on a capture cell (a block)
  kFeatBreakBlock,      // it leaves a block
  kFeatAttack,          // rival markers alone on a capture cell within one throw ahead of the destination
  kFeatProgress,        // how far along its path the marker already is (0 at home/start .. 1)
  kFeatDestDangerLead,  // destination danger while this seat leads on score
  kFeatOriginDangerLead,
  kFeatLastMarker,      // destination danger of the seat's last marker in play
  kHardFeatureCount
};

using HardFeatures = std::array<float, kHardFeatureCount>;

// The facts of moving `marker` of the seat on turn (the match must be waiting for its choice and the
// move legal).
HardFeatures HardMoveFeatures(const Match& match, int marker);

// The fitted weights: one table for two-player matches, one for more players.
const HardFeatures& HardPolicyWeights(int playerCount);

// The legal move with the highest score under `weights` (ties: Normal's move, then marker order);
// -1 when the seat on turn need not choose.
int HardPolicyChoice(const Match& match, const HardFeatures& weights);
inline int HardPolicyChoice(const Match& match) {
  return HardPolicyChoice(match, HardPolicyWeights(match.playerCount()));
}

}  // namespace rules
