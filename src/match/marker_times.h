#pragma once

// The hop times of markers. The define table gives them in milliseconds ("Marker_StartAniTime",
// "Marker_AttackAniTime", "Marker_TotalAniTime", "Marker_AniTime"); the data layer fills the run's
// settings once the tables are loaded, and every marker reads them when it is bound to its owner.
// Until then the defaults below apply.

namespace match {

struct MarkerTimes {
  float startAniTime = 0.5f;           // the hop from home to the start cell
  float backHomeAniTime = 0.85f;       // the capturing final hop
  float moveTotalAniTimeLimit = 0.6f;  // cap on a whole move
  float moveAniTime = 0.15f;           // one hop

  // From the define table's millisecond values.
  static MarkerTimes FromMilliseconds(int start, int attack, int total, int hop) {
    return {start / 1000.0f, attack / 1000.0f, total / 1000.0f, hop / 1000.0f};
  }

  // The run's settings (defaults until the data layer sets them).
  static const MarkerTimes& Current();
  static void SetCurrent(const MarkerTimes& times);
  static void ResetToDefaults();

  bool operator==(const MarkerTimes&) const = default;
};

}  // namespace match
