#pragma once

// A small bar chart of the faces 1..6 the signed-in player threw in online matches (the profile's
// statistics): one bar per face, its height by its share of the most frequent face, its count above.

#include <array>
#include <cstdint>

#include "engine/component.h"
#include "engine/handle.h"
#include "util/vec2.h"

namespace ui {
class Box;
class Label;
}  // namespace ui

class DiceFaceChart : public eng::Component {
 public:
  static constexpr float kBarHeight = 90.0f;  // the tallest bar

  std::array<eng::Handle<ui::Box>, 6> bars;
  std::array<eng::Handle<ui::Label>, 6> counts;
  eng::Handle<ui::Label> total;

  // Builds the chart (title, bars, counts, face numbers) under `parent` at `position`.
  static DiceFaceChart* Build(eng::GameObject* parent, Vec2 position);

  void SetCounts(const std::array<int, 6>& faces);
  // Loads the stored counts of this account and shows them.
  void ShowAccount(std::int64_t uid);

  const std::array<int, 6>& shown() const { return m_shown; }

 private:
  std::array<int, 6> m_shown{};
};
