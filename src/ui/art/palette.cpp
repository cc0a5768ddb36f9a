/*
 * Holds one table of seat colours shared by all callers and derives lighter and darker shades from
 * a base colour. The table starts with the built-in colours, and lookups read it afresh, so
 * replaced colours show at the next call.
 */
#include "ui/art/palette.h"

#include <iterator>

namespace ui::art {

namespace {
constexpr Color kBuiltInSeats[kSeatColorCount] = {
    Rgb(0x2F80ED),  // blue
    Rgb(0xEB4D4B),  // red
    Rgb(0x27AE60),  // green
    Rgb(0xF2B705),  // yellow
    Rgb(0x9B51E0),  // purple
    Rgb(0xF2711C),  // orange
    Rgb(0xA9B4C6),  // neutral (accessory preview)
};

std::vector<Color>& Seats() {
  static std::vector<Color> seats(std::begin(kBuiltInSeats), std::end(kBuiltInSeats));
  return seats;
}
}  // namespace

Color SeatColor(int colorIndex) {
  const std::vector<Color>& seats = Seats();
  // Any number outside the table yields the neutral colour, its last entry.
  if (colorIndex < 0 || colorIndex >= kSeatColorCount) return seats[kSeatColorCount - 1];
  return seats[static_cast<std::size_t>(colorIndex)];
}

void SetSeatColors(const std::vector<Color>& colors) {
  ResetSeatColors();
  // Stopping one short of the end protects the neutral colour; surplus input colours are ignored.
  for (std::size_t i = 0; i < colors.size() && i + 1 < Seats().size(); ++i) Seats()[i] = colors[i];
}

void ResetSeatColors() { Seats().assign(std::begin(kBuiltInSeats), std::end(kBuiltInSeats)); }

AreaShades ShadesOf(Color base) {
  return {base, Lighter(base, 0.45f), Lighter(base, 0.82f), Darker(base, 0.3f)};
}

}  // namespace ui::art
