#pragma once
// The game's colours. Seat colours follow the player colour numbering (0 blue, 1 red, 2 green,
// 3 yellow) and extend it for five- and six-seat boards (4 purple, 5 orange); 6 is the neutral body
// of the accessory preview.
#include <vector>

#include "ui/color.h"

namespace ui::art {

inline constexpr int kSeatColorCount = 7;
Color SeatColor(int colorIndex);
// Replaces the first seat colours (the game's colour table sets them); the rest keep the built-in
// ones. ResetSeatColors goes back to the built-in colours.
void SetSeatColors(const std::vector<Color>& colors);
void ResetSeatColors();

// Shades derived from a seat colour for the board and panels.
struct AreaShades {
  Color base;    // markers, home base, start cell
  Color light;   // home column cells
  Color pale;    // home base inner field
  Color dark;    // outlines, shadows
};
AreaShades ShadesOf(Color base);

namespace palette {
inline constexpr Color kInk = Rgb(0x2B2D42);         // main text on light backgrounds
inline constexpr Color kInkSoft = Rgb(0x6B7080);     // secondary text
inline constexpr Color kPaper = Rgb(0xFFFFFF);       // cells, cards
inline constexpr Color kBoardPlate = Rgb(0xFFF8EC);  // board background
inline constexpr Color kBoardEdge = Rgb(0xE3D3B8);
inline constexpr Color kCellEdge = Rgb(0xD8DCE3);
inline constexpr Color kSafeCell = Rgb(0xF1F3F7);
inline constexpr Color kStar = Rgb(0xFFC83D);
inline constexpr Color kPopup = Rgb(0xFFFFFF);
inline constexpr Color kPopupHeader = Rgb(0x5B6CFF);
inline constexpr Color kBackdropTop = Rgb(0x4F7CF7);
inline constexpr Color kBackdropBottom = Rgb(0x7B4FE0);
inline constexpr Color kShadow{0.0f, 0.0f, 0.12f, 0.28f};
inline constexpr Color kGold = Rgb(0xFFC83D);
inline constexpr Color kSilver = Rgb(0xC9D1DC);
inline constexpr Color kBronze = Rgb(0xD98C4A);
inline constexpr Color kCoin = Rgb(0xFFC21A);
inline constexpr Color kCrystal = Rgb(0x35C8F0);
}  // namespace palette

}  // namespace ui::art
