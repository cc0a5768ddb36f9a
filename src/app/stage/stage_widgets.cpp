/*
 * Draws the stage's small pictures by passing each widget's local rectangle, or a radius taken
 * from half its shorter side, to the shared art functions. The public fields carry what the owner
 * wants shown and are read afresh at every draw. The round pictures are drawn around the local
 * origin, so their objects are placed by their centre. Animation time advances in Update, and Draw
 * only reads it.
 */
#include "app/stage/stage_widgets.h"

#include <cmath>

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/art/art.h"

namespace stage {

void Backdrop::Draw(ui::Painter& painter) { ui::art::DrawBackdrop(painter, LocalRect()); }

void PanelCard::Draw(ui::Painter& painter) {
  ui::art::DrawPlayerCard(painter, LocalRect(), seatColor, false, m_time);
}

void PopupFrame::Draw(ui::Painter& painter) { ui::art::DrawPopupFrame(painter, LocalRect(), title, header); }

void CoinPicture::Draw(ui::Painter& painter) {
  // The object's rotation is in degrees and the coin's spin in radians: 90 degrees becomes about
  // 1.571.
  const float spin = gameObject()->localRotation * 3.14159265f / 180.0f;
  const float r = std::min(size.x, size.y) * 0.5f;
  ui::art::DrawCoin(painter, {0, 0}, r, spin);
}

void LandingMark::Update() { m_time += eng::Time::deltaTime(); }

void LandingMark::Draw(ui::Painter& painter) {
  const float r = std::min(size.x, size.y) * 0.5f;
  // Pulse in a few steps, so the cached pictures stay few.
  const float pulse = std::round((0.5f + 0.5f * std::sin(m_time * 6.0f)) * 4.0f) / 4.0f;
  // The pulse takes only the values 0, 0.25, 0.5, 0.75 and 1, so with r = 40 the ring radius steps
  // through 33.6, 35.2, 36.8, 38.4 and 40.
  const float rr = r * (0.84f + 0.16f * pulse);
  // Drawn over the markers: a see-through fill, so a marker standing there still shows.
  painter.FillEllipse({0, 0}, {rr, rr}, ui::Faded(seatColor, 0.3f + 0.2f * pulse));
  painter.StrokeEllipse({0, 0}, {rr, rr}, std::max(2.5f, r * 0.2f), Color::White());
  painter.StrokeEllipse({0, 0}, {rr * 0.72f, rr * 0.72f}, std::max(1.5f, r * 0.1f), ui::Darker(seatColor, 0.2f));
  // Sized from r and not rr, so the emblem holds still while the rings pulse. The cast does no
  // range check, so the field must already hold a SeatEmblem value.
  ui::art::DrawEmblem(painter, static_cast<ui::art::SeatEmblem>(emblem), {0, 0}, r * 0.34f, Color::White(),
                      ui::Darker(seatColor, 0.35f));
  // Zero, the default, leaves the mark without a number. Otherwise it sits up and to the right, at
  // (24.8, -24.8) for r = 40.
  if (number > 0) {
    ui::TextStyle ts;
    ts.size = std::max(10.0f, r * 0.55f);
    ts.bold = true;
    ts.color = ui::Darker(seatColor, 0.45f);
    painter.DrawText(std::to_string(number), ui::Rect::Centered({r * 0.62f, -r * 0.62f}, {r, r}), ts);
  }
}

void RankBadge::Draw(ui::Painter& painter) { ui::art::DrawRankBadge(painter, LocalRect(), rank); }

void LevelStar::Draw(ui::Painter& painter) {
  const float r = std::min(size.x, size.y) * 0.5f;
  ui::art::DrawStar(painter, {0, 0}, r, ui::Rgb(0xFFC83D), ui::Rgb(0xC98A00));
  ui::TextStyle ts;
  ts.size = r * 0.62f;
  ts.bold = true;
  ts.color = Color::White();
  ts.outline = ui::Rgb(0xB57200);
  ts.outlineWidth = 3;
  painter.DrawText(std::to_string(level), ui::Rect::Centered({0, r * 0.06f}, {r * 1.2f, r * 0.8f}), ts);
}

}  // namespace stage
