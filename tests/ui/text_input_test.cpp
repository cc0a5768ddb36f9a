#include <gtest/gtest.h>

#include "engine/app_runner.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "ui/controls.h"
#include "ui/recording_painter.h"

namespace {

// The callbacks capture the fixture and write into its members, so a test reads the outcome from
// changes and submitted after stepping. The input pointer is borrowed from the game object, not
// owned here.
struct TextInputTest : ::testing::Test {
  eng::AppRunner runner;
  ui::TextInput* input = nullptr;
  std::vector<std::string> changes;
  std::string submitted;
  void SetUp() override {
    auto* go = eng::GameObject::Create("Field").Get();
    go->localPosition = {360, 640};
    input = go->AddComponent<ui::TextInput>();
    input->maxLength = 5;
    input->onChange = [this](const std::string& v) { changes.push_back(v); };
    input->onSubmit = [this](const std::string& v) { submitted = v; };
    // Runs one frame with the limit and the callbacks already in place, before any test body
    // pushes input.
    runner.Step(1);
  }
};

TEST_F(TextInputTest, ATapFocusesAndTypedTextIsAppendedUpToTheLimit) {
  eng::Input::PushText("ignored");  // not focused yet
  runner.Step(1);
  EXPECT_EQ(input->value, "");
  eng::Input::PushTap({360, 640});
  runner.Step(1);
  EXPECT_TRUE(input->focused());
  eng::Input::PushText("h\xC3\xA9llo world");  // "héllo world": 5 characters fit, 6 bytes
  runner.Step(1);
  EXPECT_EQ(input->value, "h\xC3\xA9llo");
  eng::Input::PushKey(eng::Key::Backspace);
  eng::Input::PushKey(eng::Key::Backspace);
  eng::Input::PushKey(eng::Key::Backspace);
  // Four deletions take "héllo" to "h". Removing single bytes instead would leave the first half
  // of the two-byte character behind.
  eng::Input::PushKey(eng::Key::Backspace);
  runner.Step(1);
  EXPECT_EQ(input->value, "h");  // the two-byte character went whole
  eng::Input::PushKey(eng::Key::Enter);
  runner.Step(1);
  EXPECT_EQ(submitted, "h");
  EXPECT_FALSE(input->focused());
  // The first reported change is the cut text, which also shows that the text typed before the tap
  // raised no change.
  EXPECT_EQ(changes.front(), "h\xC3\xA9llo");
}

// A tap into a field that still holds the name it was filled with selects it: typing replaces it.
// A field holding the user's own text keeps it on a tap; Ctrl+A selects it, and Backspace then
// empties the field while a cursor key keeps the text.
TEST_F(TextInputTest, ATapSelectsAPresetValueAndSelectAllLetsTypingReplaceTheText) {
  struct Case {
    const char* name;
    std::string value, placeholder, preset;
    bool selectedByTap;
  };
  const Case cases[] = {
      {"placeholder name", "Anna", "Anna", "", true},
      {"preset date", "Mon 1", "", "Mon 1", true},
      {"own text", "Bob", "Anna", "Anna", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input->Unfocus();
    input->value = c.value;
    input->placeholder = c.placeholder;
    input->presetValue = c.preset;
    eng::Input::PushTap({360, 640});
    runner.Step(1);
    ASSERT_TRUE(input->focused());
    EXPECT_EQ(input->allSelected(), c.selectedByTap);
    eng::Input::PushText("Zed");
    runner.Step(1);
    EXPECT_EQ(input->value, c.selectedByTap ? "Zed" : c.value + "Ze");  // the limit is 5 characters
    EXPECT_FALSE(input->allSelected());
  }
  // Ctrl+A, then Backspace empties the field.
  eng::Input::PushKey(eng::Key::SelectAll);
  runner.Step(1);
  EXPECT_TRUE(input->allSelected());
  eng::Input::PushKey(eng::Key::Backspace);
  runner.Step(1);
  EXPECT_EQ(input->value, "");
  // A cursor key ends the selection and keeps the text; the next typing appends.
  input->OnTextInput("ab");
  input->OnKeyInput(eng::Key::SelectAll);
  input->OnKeyInput(eng::Key::End);
  EXPECT_FALSE(input->allSelected());
  input->OnTextInput("c");
  EXPECT_EQ(input->value, "abc");
  // Leaving the field forgets the selection.
  input->OnKeyInput(eng::Key::SelectAll);
  input->Unfocus();
  EXPECT_FALSE(input->allSelected());
}

TEST_F(TextInputTest, ControlCharactersAreDroppedAndHidingUnfocuses) {
  input->Focus();
  input->OnTextInput("a\nb\tc");
  EXPECT_EQ(input->value, "abc");
  // Focus is lost within the call itself; no frame has to pass.
  input->gameObject()->SetActive(false);
  EXPECT_FALSE(input->focused());
}

TEST_F(TextInputTest, DrawsThePlaceholderWhenEmpty) {
  input->placeholder = "Nickname";
  ui::RecordingPainter p;
  input->Draw(p);
  EXPECT_NE(p.FindText("Nickname"), nullptr);
  input->value = "Ann";
  // Drops the earlier operations, otherwise the placeholder from the first drawing would still be
  // found.
  p.Clear();
  input->Draw(p);
  EXPECT_EQ(p.FindText("Nickname"), nullptr);
  EXPECT_NE(p.FindText("Ann"), nullptr);
}

TEST(ProgressBar, ValueIsClampedAndTheFillIsClipped) {
  ui::ProgressBar bar;
  struct Case {
    float in, out;
  };
  // NaN needs its own handling: comparisons with it are false, so a plain clamp would let it
  // through.
  for (Case c : {Case{0.5f, 0.5f}, Case{-1, 0}, Case{3, 1}, Case{std::nanf(""), 0}}) {
    bar.SetValue(c.in);
    EXPECT_FLOAT_EQ(bar.value, c.out);
  }
  ui::RecordingPainter p;
  bar.SetValue(0);
  bar.Draw(p);
  size_t empty = p.CountShapes();
  p.Clear();
  bar.SetValue(0.5f);
  bar.Draw(p);
  EXPECT_GT(p.CountShapes(), empty);
}

}  // namespace

namespace {

TEST_F(TextInputTest, TextCutAtTheLimitIsReportedAndTextThatFitsIsNot) {
  int cuts = 0;
  input->onLimitReached = [&] { ++cuts; };
  eng::Input::PushTap({360, 640});
  runner.Step(1);
  // Two characters but six bytes: a limit counted in bytes would already cut here.
  eng::Input::PushText("\xEB\xAF\xBC\xEC\x88\x98");  // two Hangul syllables: fit
  runner.Step(1);
  EXPECT_EQ(cuts, 0);
  eng::Input::PushText("abc");  // exactly fills the field
  runner.Step(1);
  EXPECT_EQ(cuts, 0);
  // The literal is split because a, b and c are hex digits and would otherwise be read as part of
  // the \x98 escape.
  EXPECT_EQ(input->value, "\xEB\xAF\xBC\xEC\x88\x98" "abc");
  eng::Input::PushText("d");  // does not fit
  runner.Step(1);
  EXPECT_EQ(cuts, 1);
  EXPECT_EQ(input->value, "\xEB\xAF\xBC\xEC\x88\x98" "abc");
}

}  // namespace
