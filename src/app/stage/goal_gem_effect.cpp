#include "app/stage/goal_gem_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "ui/art/art.h"

namespace stage {

void GoalGemEffect::Play() {
  m_time = 0.0f;
  gameObject()->SetActive(true);
}

bool GoalGemEffect::IsPlaying() const { return gameObject()->activeInHierarchy() && m_time < duration; }

void GoalGemEffect::Update() {
  m_time += eng::Time::deltaTime();
  if (m_time >= duration) gameObject()->SetActive(false);
}

void GoalGemEffect::Draw(ui::Painter& painter) {
  const float t = std::clamp(m_time / std::max(duration, 0.01f), 0.0f, 1.0f);
  const float reach = std::min(size.x, size.y) * 0.5f;
  // Steps of a tenth keep the drawn pictures few.
  const float step = std::round(t * 10.0f) / 10.0f;
  const float out = 1.0f - (1.0f - step) * (1.0f - step);  // ease out
  const float fade = step < 0.6f ? 1.0f : 1.0f - (step - 0.6f) / 0.4f;
  // The glow under the burst.
  painter.FillEllipse({0, 0}, {reach * (0.3f + 0.5f * out), reach * (0.3f + 0.5f * out)},
                      Color{1.0f, 0.85f, 0.3f, 0.35f * fade});
  painter.StrokeEllipse({0, 0}, {reach * (0.2f + 0.8f * out), reach * (0.2f + 0.8f * out)}, 4.0f,
                        Color{1.0f, 1.0f, 1.0f, 0.8f * fade});
  // The crystals fly outward and rise a little.
  const float gemSize = reach * 0.34f * fade;  // they shrink away as the glow fades
  if (gemSize < 1.0f) return;
  for (int i = 0; i < gems; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(gems) + 0.35f;
    const Vec2 at{std::cos(angle) * reach * 0.85f * out, std::sin(angle) * reach * 0.85f * out - reach * 0.25f * step};
    ui::art::DrawCrystal(painter, at, gemSize);
  }
}

}  // namespace stage
