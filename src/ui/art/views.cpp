/*
 * Setters and Update keep the board and the `look` structs current, and Draw hands them to the art
 * module's drawing functions. Draw tints a copy of `look`, so the widget colour never builds up
 * from frame to frame. The board has no Update; its version must change with whatever its cached
 * picture shows.
 */
#include "ui/art/views.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

namespace ui::art {

// ---- BoardView -----------------------------------------------------------------------------------

void BoardView::SetBoard(BoardDesc board) {
  Vec2 shift = board.center * -1.0f;
  for (auto& c : board.cells) c.pos = c.pos + shift;
  for (auto& a : board.areas) {
    for (auto& q : a.homeBase) q = q + shift;
    a.homeCenter = a.homeCenter + shift;
  }
  for (auto& q : board.plate) q = q + shift;
  board.center = {0, 0};
  m_board = std::move(board);
  Rect b = m_board.Bounds();
  size = b.Size();
  // The pivot is where the origin, now the board centre, lies as a fraction of the bounds: x =
  // -200 with w = 800 gives 0.25. Empty bounds get the middle instead of a division by zero.
  pivot = {b.w > 0 ? -b.x / b.w : 0.5f, b.h > 0 ? -b.y / b.h : 0.5f};
  m_version = NextCacheVersion();
}

void BoardView::SetHighlightArea(int area) {
  if (area == m_highlight) return;
  m_highlight = area;
  m_version = NextCacheVersion();
}

void BoardView::Draw(Painter& painter) {
  // The board is static: drawn once into a picture and reused while the board and highlight stay.
  Rect bounds = m_board.Bounds().Inset(-m_board.cellSize * 0.35f);
  painter.DrawCached(this, m_version, bounds, [this](Painter& p) {
    DrawBoardBase(p, m_board);
    DrawBoardFace(p, m_board, m_highlight);
  });
}

// ---- MarkerBody ----------------------------------------------------------------------------------

MarkerBody::MarkerBody() {
  size = {52, 60};
  pivot = {0.5f, 1.0f};
  // Spread blinks and breathing so a row of markers does not move in lockstep.
  static unsigned counter = 0;
  // Counter 1 gives 0.919 * 3.4 = 3.12 s and counter 2 gives 2.85 s, so neighbours land far from
  // each other's start.
  m_phase = static_cast<float>((counter++ * 7919u) % 1000u) / 1000.0f * 3.4f;
}

void MarkerBody::StartHop(float seconds, float heightFraction) {
  // The floor keeps Update from dividing by zero.
  m_hopTotal = std::max(seconds, 0.01f);
  m_hopLeft = m_hopTotal;
  look.hopHeight = heightFraction;
  look.hop = 0;
}

void MarkerBody::Update() {
  look.time = eng::Time::time() + m_phase;
  if (m_hopLeft > 0) {
    m_hopLeft = std::max(0.0f, m_hopLeft - eng::Time::deltaTime());
    // Progress runs from 0 to 1: 0.2 s left of 0.5 s gives 0.6.
    look.hop = 1.0f - m_hopLeft / m_hopTotal;
    if (m_hopLeft <= 0) look.hop = -1;
  }
}

void MarkerBody::Draw(Painter& painter) {
  MarkerLook l = look;
  l.body = look.body * color;
  DrawMarker(painter, {0, 0}, height, l);
}

// ---- DiceView ------------------------------------------------------------------------------------

DiceView::DiceView() { size = {110, 110}; }

void DiceView::Roll(int value) {
  // `look.face` keeps the old value until Update ends the throw; another Roll before that restarts
  // the clock with the new target.
  m_target = std::clamp(value, 1, 6);
  look.rolling = true;
  look.rollTime = 0;
}

void DiceView::SetFace(int value) {
  m_target = std::clamp(value, 1, 6);
  look.face = m_target;
  look.rolling = false;
}

void DiceView::Update() {
  if (!look.rolling) return;
  look.rollTime += eng::Time::deltaTime();
  if (look.rollTime >= rollSeconds) {
    look.rolling = false;
    look.face = m_target;
  }
}

void DiceView::Draw(Painter& painter) {
  DieLook l = look;
  l.tint = look.tint * color;
  DrawDie(painter, {0, 0}, std::min(size.x, size.y) * 0.82f, l);
}

}  // namespace ui::art
