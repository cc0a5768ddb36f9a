#pragma once
// The game's pictures, drawn in code through ui::Painter (so they draw the same headless and in the
// window). Each function draws in the painter's current transform and alpha.
#include <string>
#include <string_view>
#include <vector>

#include "ui/art/board_layout.h"
#include "ui/art/palette.h"
#include "ui/painter.h"

namespace ui::art {

// ---- board -----------------------------------------------------------------------------------------
// The whole board: plate, home bases with their spots, track cells with stars, start marks and
// arrows, home columns and the goal. `highlightArea` (>= 0) gives that area's home base a glow.
void DrawBoard(Painter& p, const BoardDesc& board, int highlightArea = -1);
// The same in two layers: the plate's shadow and rim, then everything on the opaque plate face
// (BoardView keeps the face as a cached picture).
void DrawBoardBase(Painter& p, const BoardDesc& board);
void DrawBoardFace(Painter& p, const BoardDesc& board, int highlightArea = -1);

// ---- seat emblems -----------------------------------------------------------------------------------
// A shape per seat colour, drawn on the markers, their home base and panel pictures, so that seats
// can be told apart without seeing colour: blue circle, red triangle, green square, yellow diamond,
// purple star, orange hexagon.
enum class SeatEmblem { None, Circle, Triangle, Square, Diamond, Star, Hexagon };
SeatEmblem EmblemOfColor(int colorIndex);
// The emblem's outline around `c`, about `r` from the centre to its edge.
std::vector<Vec2> EmblemOutline(SeatEmblem emblem, Vec2 c, float r);
void DrawEmblem(Painter& p, SeatEmblem emblem, Vec2 c, float r, Color fill, Color edge);

// ---- marker characters ------------------------------------------------------------------------------
enum class Pose { Idle, Moving, Victory, Dead };

// Accessory shapes by slot. The economy maps table rows to a shape and a colour.
enum class HeadWear { None, Crown, Cap, TopHat, Bow, Flower, Horns };
enum class FaceWear { None, Glasses, Sunglasses, Mask, Monocle };
enum class NeckWear { None, Scarf, Medal, BowTie, Pearls };

struct Accessories {
  HeadWear head = HeadWear::None;
  Color headColor = Rgb(0xE84A5F);
  FaceWear face = FaceWear::None;
  Color faceColor = Rgb(0x2B2D42);
  NeckWear neck = NeckWear::None;
  Color neckColor = Rgb(0xF2C12E);
};

struct MarkerLook {
  Color body = Rgb(0x2F80ED);
  Pose pose = Pose::Idle;
  Facing facing = Facing::Down;
  float time = 0;         // seconds, drives blinking, breathing and the victory bounce
  float hop = -1;         // 0..1 progress of a hop (arc and squash), < 0 when standing
  float hopHeight = 0.6f; // peak of the hop as a fraction of the size
  bool selectable = false;  // the marker may be chosen: it bobs up and down over a pulsing ring
  int number = 0;         // 1-4 marker number shown on the base ring (0: none)
  SeatEmblem emblem = SeatEmblem::None;  // the seat's shape, on the belly
  Accessories wear;
};

// A character standing with its feet at `feet`, `size` tall (about a cell).
void DrawMarker(Painter& p, Vec2 feet, float size, const MarkerLook& look);

// ---- die --------------------------------------------------------------------------------------------
struct DieLook {
  int face = 6;            // 1..6 (out-of-range values draw 1)
  Color tint = Rgb(0x2F80ED);  // the turn player's colour: rim and glow
  bool rolling = false;
  float rollTime = 0;      // seconds since the throw began (tumbling, changing faces)
  bool glow = false;       // the die may be tapped
};
void DrawDie(Painter& p, Vec2 center, float size, const DieLook& look);
// Pip layout of a face: centres in a unit square (-0.5..0.5).
int DiePips(int face, Vec2 out[6]);

// ---- chrome -----------------------------------------------------------------------------------------
struct PanelLook {
  Color fill = Color::White();
  Color fillBottom = Color::Clear();   // gradient end; clear: flat
  Color border = Color::Clear();
  float borderWidth = 3;
  float radius = 24;
  bool shadow = true;
};
void DrawPanel(Painter& p, const Rect& r, const PanelLook& look);
// A popup frame: panel with a coloured title band (title text drawn when not empty).
void DrawPopupFrame(Painter& p, const Rect& r, std::string_view title, Color header);
// A raised button face: `pressed` sinks it, `enabled` false greys it.
void DrawButtonFace(Painter& p, const Rect& r, Color face, float radius, bool pressed, bool enabled);
// A player panel card: seat colour strip, highlight glow when it is the seat's turn.
void DrawPlayerCard(Painter& p, const Rect& r, Color seat, bool turn, float time);
// Soft full-screen backdrop gradient.
void DrawBackdrop(Painter& p, const Rect& screen);
// Rank badge with the number: gold, silver and bronze medals for 1-3, a steel plaque for later ranks.
void DrawRankBadge(Painter& p, const Rect& r, int rank);
// A round avatar picture for picture number `index`.
void DrawAvatar(Painter& p, const Rect& r, int index);
// A little flag for a country code (colours derived from the code) with the code on it.
void DrawFlag(Painter& p, const Rect& r, std::string_view code);
void DrawCoin(Painter& p, Vec2 c, float radius, float spin = 0);
void DrawCrystal(Painter& p, Vec2 c, float size);
void DrawStar(Painter& p, Vec2 c, float radius, Color fill, Color edge);
// Small glyphs for buttons: "close", "back", "check", "plus", "gear", "play", "chat", "smile".
void DrawGlyph(Painter& p, std::string_view name, const Rect& r, Color c);

}  // namespace ui::art
