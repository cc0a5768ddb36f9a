#pragma once
// Widgets that show the game's art: the board, a marker character and the die.
#include <string>

#include "ui/art/art.h"
#include "ui/widget.h"

namespace ui::art {

// Draws a BoardDesc. The board is drawn in its own units around the object's position: set the
// desc's centre to (0, 0) (BoardView::SetBoard does) so the object's position is the board centre.
class BoardView : public Widget {
 public:
  // Takes the board, moving its centre to the object's origin.
  void SetBoard(BoardDesc board);
  const BoardDesc& board() const { return m_board; }
  // Centre of a cell in the object's space, or nullptr when absent.
  const BoardCell* Cell(int area, int index) const { return m_board.Find(area, index); }
  // The area whose home base glows (-1: none).
  void SetHighlightArea(int area);
  int highlightArea() const { return m_highlight; }

  void Draw(Painter& painter) override;

 private:
  BoardDesc m_board;
  int m_highlight = -1;
  std::uint64_t m_version = NextCacheVersion();
};

// A marker's character body. Poses: Idle (breathing, blinking), Moving (leaning, hopping when a
// hop is running), Victory (arms up, bouncing), Dead (grey, crossed eyes, halo). The object's
// position is the character's feet.
class MarkerBody : public Widget {
 public:
  MarkerBody();
  MarkerLook look;
  float height = 52;  // drawn height in object units

  void SetPose(Pose pose) { look.pose = pose; }
  // Starts a hop lasting `seconds` (the marker's move code moves the object; this draws the arc).
  void StartHop(float seconds, float heightFraction = 0.6f);
  bool hopping() const { return m_hopLeft > 0; }

  void Update() override;
  void Draw(Painter& painter) override;

 private:
  float m_hopTotal = 0;
  float m_hopLeft = 0;
  float m_phase = 0;  // per-marker offset so markers do not blink in step
};

// The die: a face, a throw animation (tumbling with changing faces for `rollSeconds`), and the turn
// colour. Roll(value) starts a throw that lands on `value`.
class DiceView : public Widget {
 public:
  DiceView();
  DieLook look;
  float rollSeconds = 0.6f;

  void Roll(int value);
  void SetFace(int value);
  bool rolling() const { return look.rolling; }

  void Update() override;
  void Draw(Painter& painter) override;

 private:
  int m_target = 6;
};

}  // namespace ui::art
