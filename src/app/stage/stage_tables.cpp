/*
 * Carries values from the loaded data tables into the match and art code. Apply pushes the seat
 * colours, a die-colour callback and the marker times into shared settings, while AreaStyle and
 * DiceColor look their colours up at each call. Each path has a fallback for a missing table, row
 * or key.
 */
#include "app/stage/stage_tables.h"

#include <vector>

#include "data/tables/table_define.h"
#include "data/tables/table_ingame_color.h"
#include "match/marker_times.h"
#include "match/player.h"
#include "ui/art/palette.h"

namespace StageTables {

namespace {

// A define-table time in milliseconds, or `fallback` seconds when the key is missing or not positive.
float Seconds(const Table_Define* define, const char* key, float fallback) {
  if (!define) return fallback;
  const auto& values = define->Values();
  const auto it = values.find(key);
  // A stored 250 becomes 0.25 seconds; 0 or a negative value counts as unset.
  return it != values.end() && it->second > 0 ? static_cast<float>(it->second) / 1000.0f : fallback;
}

}  // namespace

void Apply() {
  // Stays empty without a colour table, and the empty list is still passed on.
  std::vector<Color> seats;
  if (const Table_IngameColor* colors = Table_IngameColor::Get()) {
    for (const AreaColorSet& set : colors->GetColorSetList()) seats.push_back(set.homePanel);
  }
  ui::art::SetSeatColors(seats);
  match::SetSeatColorSource(&DiceColor);

  const Table_Define* define = Table_Define::Get();
  // Each key falls back on its own, so one missing entry leaves the other table times in force.
  const match::MarkerTimes defaults;
  match::MarkerTimes times;
  times.startAniTime = Seconds(define, "Marker_StartAniTime", defaults.startAniTime);
  times.backHomeAniTime = Seconds(define, "Marker_AttackAniTime", defaults.backHomeAniTime);
  times.moveTotalAniTimeLimit = Seconds(define, "Marker_TotalAniTime", defaults.moveTotalAniTimeLimit);
  times.moveAniTime = Seconds(define, "Marker_AniTime", defaults.moveAniTime);
  match::MarkerTimes::SetCurrent(times);
}

ui::art::BoardAreaStyle AreaStyle(int colorIndex) {
  const Table_IngameColor* colors = Table_IngameColor::Get();
  const AreaColorSet* set = colors ? colors->GetColorSet(colorIndex) : nullptr;
  if (!set) return ui::art::BoardAreaStyle::FromBase(ui::art::SeatColor(colorIndex));
  return {set->homePanel, set->panel_Inner, set->startPanel, set->arrow, set->block, set->triangle};
}

Color DiceColor(int colorIndex) {
  const Table_IngameColor* colors = Table_IngameColor::Get();
  const AreaColorSet* set = colors ? colors->GetColorSet(colorIndex) : nullptr;
  return set ? set->dice : ui::art::SeatColor(colorIndex);
}

}  // namespace StageTables
