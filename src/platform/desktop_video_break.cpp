/*
 * Plays the part of an advertising SDK with a countdown panel built in code. Load marks a break as
 * ready and raises loaded before it returns; Show uses up that load, builds the object tree and
 * gives the UIVideoBreak component its own copy of the events. From then on the component works
 * alone: its updates count down, and both the timeout and the close button end in Finish, which
 * raises the events and destroys the tree.
 */
#include "platform/desktop_video_break.h"

#include <cmath>

#include "data/localize_manager.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/widget.h"
#include "util/string_util.h"

namespace {

constexpr float kScreenW = 720.0f;
constexpr float kScreenH = 1280.0f;
constexpr int kBreakDepth = 940000;  // over popups and message boxes, under the loading overlays

eng::GameObject* Child(eng::GameObject* parent, std::string name, Vec2 position, int depth = 0) {
  eng::GameObject* object = eng::GameObject::Create(std::move(name), parent).Get();
  object->localPosition = position;
  object->depth = depth;
  return object;
}

ui::Label* AddLabel(eng::GameObject* parent, std::string name, Vec2 position, Vec2 size, std::string text, float font,
                    Color color) {
  auto* label = Child(parent, std::move(name), position, 2)->AddComponent<ui::Label>();
  label->size = size;
  label->text = std::move(text);
  label->style.size = font;
  label->style.color = color;
  label->style.bold = true;
  return label;
}

// Gives an empty text while no LocalizeManager exists, so the break can still be built, only
// without its captions.
std::string Text(std::string_view key) {
  const LocalizeManager* texts = LocalizeManager::Get();
  return texts ? texts->GetTXT(key) : std::string();
}

}  // namespace

// Returned by reference so that callers can change the length. Show reads it once, so a change
// affects the next break and not the one on screen.
float& DesktopVideoBreak::BreakSeconds() {
  static float seconds = 5.0f;
  return seconds;
}

void DesktopVideoBreak::Load(const std::string&, bool) {
  // Set before the event, so a handler that asks IsLoaded at once gets true.
  m_loaded = true;
  if (m_events.loaded) m_events.loaded();
}

void DesktopVideoBreak::Show() {
  if (!m_loaded) return;
  m_loaded = false;  // one break per load
  eng::GameObject* root = eng::GameObject::Create("UIVideoBreak").Get();
  root->localPosition = {kScreenW * 0.5f, kScreenH * 0.5f};
  root->depth = kBreakDepth;
  auto* dim = Child(root, "Dim", {})->AddComponent<ui::Box>();
  dim->size = {kScreenW, kScreenH};
  dim->radius = 0.0f;
  dim->color = Color{0.02f, 0.02f, 0.08f, 0.92f};
  dim->gameObject()->AddComponent<eng::TapTarget>()->rect = eng::Rect::Centered(kScreenW, kScreenH);
  auto* panel = Child(root, "Panel", {}, 1)->AddComponent<ui::Box>();
  panel->size = {560.0f, 460.0f};
  panel->radius = 36.0f;
  panel->color = Color{0.23f, 0.20f, 0.55f, 1.0f};
  panel->bottomColor = Color{0.12f, 0.10f, 0.33f, 1.0f};
  panel->borderColor = Color::White();
  panel->borderWidth = 4.0f;
  eng::GameObject* p = panel->gameObject();
  AddLabel(p, "Title", {0.0f, -150.0f}, {500.0f, 60.0f}, Text("Video_Break"), 44.0f, Color::White());
  AddLabel(p, "Body", {0.0f, -80.0f}, {500.0f, 50.0f}, Text("Video_BreakBody"), 26.0f, Color{0.85f, 0.85f, 1.0f, 1.0f});
  ui::Label* count = AddLabel(p, "Count", {0.0f, 30.0f}, {300.0f, 140.0f}, "", 120.0f, Color{1.0f, 0.83f, 0.25f, 1.0f});
  auto* close = Child(p, "Btn_CloseBreak", {0.0f, 170.0f}, 2)->AddComponent<ui::Button>();
  close->size = {300.0f, 80.0f};
  close->text = Text("Video_BreakClose");
  close->style = ui::ButtonStyle::Red;
  auto* view = root->AddComponent<UIVideoBreak>();
  view->m_remain = BreakSeconds();
  view->m_countLabel = eng::HandleOf(count);
  view->m_events = m_events;
  // Filled in here so that the label has its number before the first update.
  count->text = std::to_string(static_cast<int>(std::ceil(view->m_remain)));
  close->Bind(view, &UIVideoBreak::OnClick_Close);
}

void UIVideoBreak::Update() {
  if (m_done) return;
  // Unscaled time keeps the countdown independent of any slowing or pausing of game time.
  m_remain -= eng::Time::unscaledDeltaTime();
  if (ui::Label* label = m_countLabel.Get()) {
    // Rounded up, 4.2 seconds left show as 5 and 0.3 as 1, so 0 appears only when the time has run
    // out. The lower bound keeps a long last frame from showing a negative number.
    label->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, m_remain))));
  }
  if (m_remain <= 0.0f) Finish(true);
}

void UIVideoBreak::OnClick_Close() { Finish(false); }

void UIVideoBreak::Finish(bool rewarded) {
  // The break ends once: a close tap after the timeout, or an update after a tap, raises no second
  // closed event.
  if (m_done) return;
  m_done = true;
  // Watched to the end: the reward event comes before the close, as an advertising SDK raises them.
  if (rewarded && m_events.rewarded) m_events.rewarded("break", 1.0);
  if (m_events.closed) m_events.closed();
  // This component sits on the root object, so the whole break goes with it.
  eng::GameObject::Destroy(gameObject());
}
