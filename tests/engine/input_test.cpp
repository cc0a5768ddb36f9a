/*
 * Feeds synthetic pointer, key and text events into the input queue and steps the runner by one
 * frame to have them dispatched. Tap targets write their name into a shared list, which shows who
 * received a tap and in which order. Nothing is delivered at the moment of pushing, so checks on
 * the outcome come after a step. Depth, parentage, scale and the active state decide between
 * overlapping targets, while text goes to whichever receiver holds the focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"

namespace {

class InputRouting : public ::testing::Test {
 protected:
  // A 100 x 100 target centred at `pos` that logs its name when tapped.
  eng::TapTarget* Target(const std::string& name, eng::Vec2 pos, int depth = 0, eng::GameObject* parent = nullptr) {
    auto o = eng::GameObject::Create(name, parent);
    o->localPosition = pos;
    o->depth = depth;
    // The rectangle is centred on the object's own origin, so an unscaled target at 200 covers 150
    // to 250 on each axis.
    auto* t = o->AddComponent<eng::TapTarget>(eng::Rect::Centered(100.0f, 100.0f));
    t->onTap = [this, name] { taps.push_back(name); };
    return t;
  }
  void Tap(eng::Vec2 p) {
    eng::Input::PushTap(p);
    runner.Step(1);
  }

  std::vector<std::string> taps;  // outlives the world
  eng::AppRunner runner;
};

TEST_F(InputRouting, TheTopmostActiveTargetUnderThePointerGetsTheTap) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing and get
    // both targets as arguments.
    void (*arrange)(eng::TapTarget* low, eng::TapTarget* high);
    const char* expected;  // "" for no tap at all
  };
  // The fourth case expects no tap at all: a target without a handler still takes the tap and does
  // not pass it to the one below. In the fifth, depth 9 puts the older target above depth 1.
  const Case cases[] = {
      {"higher depth wins", [](eng::TapTarget*, eng::TapTarget*) {}, "high"},
      {"inactive top is skipped", [](eng::TapTarget*, eng::TapTarget* h) { h->gameObject()->SetActive(false); }, "low"},
      {"disabled top is skipped", [](eng::TapTarget*, eng::TapTarget* h) { h->SetEnabled(false); }, "low"},
      {"top without handler still swallows", [](eng::TapTarget*, eng::TapTarget* h) { h->onTap = nullptr; }, ""},
      {"depth order decides, not creation", [](eng::TapTarget* l, eng::TapTarget*) { l->gameObject()->depth = 9; },
       "low"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto* o : runner.world().Objects()) eng::GameObject::Destroy(o);
    // Gives the destructions a frame to take effect, so targets of the previous case cannot
    // receive this case's tap.
    runner.Step(1);
    taps.clear();
    auto* low = Target("low", {200.0f, 200.0f}, 0);
    auto* high = Target("high", {240.0f, 240.0f}, 1);
    c.arrange(low, high);
    // The low target covers 150 to 250 and the high one 190 to 290, so 220 lies in their overlap.
    Tap({220.0f, 220.0f});  // inside both
    // An empty expectation stands for an empty list, not for a list holding one empty name.
    EXPECT_EQ(taps, std::string(c.expected).empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.expected});
  }
}

TEST_F(InputRouting, ChildrenAreOnTopOfTheirParentAndTapsOutsideHitNothing) {
  auto* parent = Target("parent", {300.0f, 300.0f});
  parent->gameObject()->localScale = {2.0f, 2.0f};  // 200 x 200 on screen
  // Both have depth 0, so only the parent-child relation puts this one on top.
  Target("child", {0.0f, 0.0f}, 0, parent->gameObject());  // its rect is scaled too
  Tap({300.0f, 300.0f});
  Tap({220.0f, 220.0f});  // inside the parent, inside the scaled child (child spans 200..400)
  // Near a corner of the 200 to 400 square; an unscaled child would end at 350 and miss it.
  Tap({390.0f, 210.0f});
  Tap({500.0f, 500.0f});
  EXPECT_EQ(taps, (std::vector<std::string>{"child", "child", "child"}));
  // Both squares shrink to 250 to 350, so 240 now misses and the count stays at 3.
  parent->gameObject()->localScale = {1.0f, 1.0f};
  Tap({240.0f, 240.0f});  // outside both once unscaled
  EXPECT_EQ(taps.size(), 3u);
}

TEST_F(InputRouting, ADragIsNotATap) {
  auto* t = Target("list", {360.0f, 640.0f});
  eng::Vec2 dragged{};
  t->onDrag = [&](eng::Vec2 d) { dragged += d; };
  eng::Input::PushPointerDown({360.0f, 640.0f});
  eng::Input::PushPointerMove({360.0f, 610.0f});
  eng::Input::PushPointerUp({360.0f, 600.0f});
  runner.Step(1);
  // The move adds -30 and the release another -10, so the distance covered by the release counts
  // as dragging too.
  EXPECT_EQ(dragged, (eng::Vec2{0.0f, -40.0f}));
  EXPECT_TRUE(taps.empty());
  eng::Input::PushPointerDown({360.0f, 640.0f});
  // The pointer moved about 7 units here, against 40 in the drag above.
  eng::Input::PushPointerUp({365.0f, 645.0f});  // within the slop: still a tap
  runner.Step(1);
  EXPECT_EQ(taps, (std::vector<std::string>{"list"}));
}

TEST_F(InputRouting, BackKeyIsDownForExactlyTheFrameThatDispatchedIt) {
  eng::Input::PushKey(eng::Key::Escape);
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::Key::Escape));  // queued, not yet dispatched
  runner.Step(1);
  EXPECT_TRUE(eng::Input::GetKeyDown(eng::Key::Escape));
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::Key::Enter));
  runner.Step(1);
  EXPECT_FALSE(eng::Input::GetKeyDown(eng::Key::Escape));
}

// Collects the text it is given. Backspace removes one byte, which is a whole character in this
// use because the last one pushed is "y".
class Field : public eng::TextReceiver {
 public:
  std::string text;
  void OnTextInput(std::string_view utf8) override { text += utf8; }
  void OnKeyInput(eng::Key key) override {
    if (key == eng::Key::Backspace && !text.empty()) text.pop_back();
  }
};

TEST_F(InputRouting, TextGoesToTheFocusedFieldOnly) {
  auto a = eng::GameObject::Create("a");
  auto* fa = a->AddComponent<Field>();
  auto b = eng::GameObject::Create("b");
  auto* fb = b->AddComponent<Field>();
  // The focus is a handle rather than a pointer, which is why it can test false once the field's
  // object is destroyed.
  eng::Input::focused = eng::HandleOf<eng::TextReceiver>(fa);
  eng::Input::PushText("hé");
  eng::Input::PushText("y");
  eng::Input::PushKey(eng::Key::Backspace);
  runner.Step(1);
  // This result needs the Backspace to arrive after both texts; on an empty field it would have
  // done nothing and left the "y".
  EXPECT_EQ(fa->text, "hé");
  EXPECT_EQ(fb->text, "");

  eng::GameObject::Destroy(a.Get());
  runner.Step(1);
  EXPECT_FALSE(eng::Input::focused);  // the focus does not dangle
  // With no focus the text is dropped; it does not fall to the other field.
  eng::Input::PushText("lost");
  runner.Step(1);
  EXPECT_EQ(fb->text, "");
}

}  // namespace
