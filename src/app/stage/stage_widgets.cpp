#include "app/stage/stage_widgets.h"

#include <cmath>

#include "engine/game_object.h"
#include "ui/art/art.h"

namespace stage {

void Backdrop::Draw(ui::Painter& painter) { ui::art::DrawBackdrop(painter, LocalRect()); }

void PanelCard::Draw(ui::Painter& painter) {
  ui::art::DrawPlayerCard(painter, LocalRect(), seatColor, false, m_time);
}

void PopupFrame::Draw(ui::Painter& painter) { ui::art::DrawPopupFrame(painter, LocalRect(), title, header); }

void CoinPicture::Draw(ui::Painter& painter) {
  const float spin = gameObject()->localRotation * 3.14159265f / 180.0f;
  const float r = std::min(size.x, size.y) * 0.5f;
  ui::art::DrawCoin(painter, {0, 0}, r, spin);
}

void RankBadge::Draw(ui::Painter& painter) { ui::art::DrawRankBadge(painter, LocalRect(), rank); }

}  // namespace stage
