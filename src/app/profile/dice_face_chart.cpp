/*
 * Draws six bars for how often each die face was thrown and keeps handles to the parts that
 * change. Build lays the chart out with every bar at its minimum height; SetCounts then resizes
 * the bars and moves the count labels, and ShowAccount feeds it the counts stored for one account.
 * Y grows downwards here, so a taller bar reaches towards smaller y while its bottom stays at
 * kBaseY.
 */
#include "app/profile/dice_face_chart.h"

#include <algorithm>
#include <string>

#include "app/stage/dice_face_stats.h"
#include "app/view/view_kit.h"
#include "data/localize_manager.h"
#include "engine/game_object.h"
#include "ui/art/palette.h"
#include "ui/controls.h"
#include "ui/label.h"
#include "util/string_util.h"

namespace {

namespace palette = ui::art::palette;

constexpr float kBarWidth = 50.0f;
constexpr float kBarGap = 80.0f;    // centre to centre
constexpr float kBaseY = 60.0f;     // bottom of the bars, from the chart's centre
constexpr float kMinHeight = 4.0f;  // an empty face still shows a sliver

}  // namespace

DiceFaceChart* DiceFaceChart::Build(eng::GameObject* parent, Vec2 position) {
  eng::GameObject* root = AppView::Child(parent, "DiceFaceChart", position, 1);
  auto* chart = root->AddComponent<DiceFaceChart>();
  const LocalizeManager* texts = LocalizeManager::Get();
  AppView::AddBox(root, "Card", {0.0f, 0.0f}, {540.0f, 230.0f}, ui::Rgb(0xF4F6FB), 22.0f);
  ui::Label* title = AppView::AddLabel(root, "Title", {-60.0f, -88.0f}, {380.0f, 34.0f},
                                       texts ? texts->GetTXT("Profile_DiceFaces") : "", 24.0f, palette::kInk, true,
                                       ui::HAlign::Left);
  title->gameObject()->depth = 1;
  ui::Label* total = AppView::AddLabel(root, "Total", {200.0f, -88.0f}, {120.0f, 34.0f}, "0", 22.0f, palette::kInkSoft,
                                       false, ui::HAlign::Right);
  total->gameObject()->depth = 1;
  chart->total = eng::HandleOf(total);
  for (int f = 0; f < 6; ++f) {
    // Centres the six bars on the chart: face 1 stands at (0 - 2.5) * 80 = -200 and face 6 at
    // +200.
    const float x = (static_cast<float>(f) - 2.5f) * kBarGap;
    ui::Box* bar = AppView::AddBox(root, "Bar_" + std::to_string(f + 1), {x, kBaseY - kMinHeight * 0.5f},
                                   {kBarWidth, kMinHeight}, f == 5 ? ui::Rgb(0xF2A516) : ui::Rgb(0x5B6CFF), 6.0f);
    bar->gameObject()->depth = 1;
    chart->bars[static_cast<std::size_t>(f)] = eng::HandleOf(bar);
    ui::Label* count = AppView::AddLabel(root, "Count_" + std::to_string(f + 1), {x, kBaseY - kMinHeight - 16.0f},
                                         {76.0f, 26.0f}, "0", 18.0f, palette::kInkSoft, false);
    count->gameObject()->depth = 2;
    chart->counts[static_cast<std::size_t>(f)] = eng::HandleOf(count);
    AppView::AddLabel(root, "Face_" + std::to_string(f + 1), {x, kBaseY + 24.0f}, {60.0f, 30.0f},
                      std::to_string(f + 1), 24.0f, palette::kInk, true)
        ->gameObject()
        ->depth = 1;
  }
  return chart;
}

void DiceFaceChart::SetCounts(const std::array<int, 6>& faces) {
  m_shown = faces;
  // At least 1, so that six zero counts do not divide by zero below.
  const int most = std::max(1, *std::max_element(faces.begin(), faces.end()));
  int sum = 0;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    sum += faces[f];
    // With the counts 3, 0, 0, 0, 0, 12 the first bar is 90 * 3 / 12 = 22.5 high, the last one 90,
    // and the zero faces get the 4 of kMinHeight.
    const float height = std::max(kMinHeight, kBarHeight * static_cast<float>(faces[f]) / static_cast<float>(most));
    if (ui::Box* bar = bars[f].Get()) {
      bar->size = {kBarWidth, height};
      // A box is placed by its centre: at height 90 it goes to y = 60 - 45 = 15, which keeps its
      // bottom at 60.
      bar->gameObject()->localPosition.y = kBaseY - height * 0.5f;
    }
    if (ui::Label* count = counts[f].Get()) {
      count->SetText(std::to_string(faces[f]));
      count->gameObject()->localPosition.y = kBaseY - height - 16.0f;
    }
  }
  if (ui::Label* t = total.Get()) t->SetText(std::to_string(sum));
}

void DiceFaceChart::ShowAccount(std::int64_t uid) { SetCounts(DiceFaceStats::Load(uid)); }
