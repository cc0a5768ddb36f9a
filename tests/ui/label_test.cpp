/*
 * Checks how text is split into lines and how a label fits its box, using the recording painter's
 * fixed character width so the results can be worked out by hand. WrapText is tested alone first,
 * then through ComputeLayout and Draw.
 */
#include "ui/label.h"

#include <gtest/gtest.h>

#include "ui/recording_painter.h"

namespace {

// The recording painter measures 0.55 x size per character: at size 20 a character is 11 wide.
TEST(WrapText, BreaksAtSpacesNewlinesAndInsideLongWords) {
  ui::RecordingPainter p;
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  // At width 60 "hello" (55) fits but "hello world" (121) does not. A line exactly as wide as the
  // limit still fits, as four characters at 44 show. Empty text gives one empty line, not none.
  const Case cases[] = {
      {"hello world", 200, {"hello world"}},
      {"hello world", 60, {"hello", "world"}},
      {"one\ntwo three", 200, {"one", "two three"}},
      {"abcdefghij", 44, {"abcd", "efgh", "ij"}},
      {"", 100, {""}},
      {"a b", 0, {"a b"}},  // no width limit
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 22, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},  // UTF-8 kept whole
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::WrapText(p, c.text, 20, false, c.width), c.lines) << c.text;
  }
}

TEST(Label, ShrinksToFitAndWrapsWhenAsked) {
  ui::RecordingPainter p;
  ui::Label l;
  l.text = "A rather long caption";  // 21 characters: 21 * 0.55 * 30 = 346.5 at size 30
  l.style.size = 30;
  l.size = {200, 40};
  // The caption fills 200 at about size 17.3, between the floor of 15 and the full 30.
  auto shrunk = l.ComputeLayout(p);
  EXPECT_EQ(shrunk.lines.size(), 1u);
  EXPECT_LT(shrunk.fontSize, 30);
  EXPECT_GE(shrunk.fontSize, 15);  // never below minShrink

  l.overflow = ui::Label::Overflow::Wrap;
  l.size = {200, 200};
  auto wrapped = l.ComputeLayout(p);
  EXPECT_GT(wrapped.lines.size(), 1u);
  EXPECT_FLOAT_EQ(wrapped.fontSize, 30);

  l.overflow = ui::Label::Overflow::Free;
  l.size = {10, 10};
  // Free ignores the box, so even 10 x 10 leaves the size alone.
  EXPECT_FLOAT_EQ(l.ComputeLayout(p).fontSize, 30);
}

TEST(Label, DrawsEachLineWithItsColour) {
  ui::RecordingPainter p;
  ui::Label l;
  l.text = "one\ntwo";
  l.style.color = ui::Rgb(0xFF0000);
  l.size = {300, 100};
  l.Draw(p);
  ASSERT_EQ(p.Texts(), (std::vector<std::string>{"one", "two"}));
  EXPECT_LT(p.FindText("one")->bounds.y, p.FindText("two")->bounds.y);
  EXPECT_FLOAT_EQ(p.FindText("one")->color.r, 1.0f);
  EXPECT_FLOAT_EQ(p.FindText("one")->color.g, 0.0f);
}

}  // namespace
