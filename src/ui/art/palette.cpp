#include "ui/art/palette.h"

namespace ui::art {

Color SeatColor(int colorIndex) {
  static constexpr Color kSeats[kSeatColorCount] = {
      Rgb(0x2F80ED),  // blue
      Rgb(0xEB4D4B),  // red
      Rgb(0x27AE60),  // green
      Rgb(0xF2B705),  // yellow
      Rgb(0x9B51E0),  // purple
      Rgb(0xF2711C),  // orange
      Rgb(0xA9B4C6),  // neutral (accessory preview)
  };
  if (colorIndex < 0 || colorIndex >= kSeatColorCount) return kSeats[kSeatColorCount - 1];
  return kSeats[colorIndex];
}

AreaShades ShadesOf(Color base) {
  return {base, Lighter(base, 0.45f), Lighter(base, 0.82f), Darker(base, 0.3f)};
}

}  // namespace ui::art
