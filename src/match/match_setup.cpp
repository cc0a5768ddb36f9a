/*
 * Passes one pending set-up between scenes through a static slot.
 */
#include "match/match_setup.h"

namespace match {

namespace {
std::optional<MatchSetup>& Slot() {
  static std::optional<MatchSetup> slot;
  return slot;
}
}  // namespace

void HandOverMatch(MatchSetup setup) { Slot() = std::move(setup); }

std::optional<MatchSetup> TakeHandedOverMatch() {
  std::optional<MatchSetup> out = std::move(Slot());
  // A moved-from optional stays engaged, so only this reset empties the slot.
  Slot().reset();
  return out;
}

const MatchSetup* HandedOverMatch() { return Slot() ? &*Slot() : nullptr; }

}  // namespace match
