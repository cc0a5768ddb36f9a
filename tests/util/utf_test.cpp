#include "util/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf, RoundTripsValidText) {
  const std::string samples[] = {
      "",
      "plain ASCII",
      "caf\xC3\xA9",                  // U+00E9
      "\xEC\x95\x88\xEB\x85\x95",      // two Hangul syllables
      "\xF0\x9F\x8E\xB2 dice",         // U+1F3B2, a surrogate pair in UTF-16
      "\xEF\xBF\xBD",                  // a real U+FFFD
      std::string("nul\0inside", 10),
  };
  for (const auto& s : samples) {
    const std::u16string wide = Util::Utf8ToUtf16(s);
    EXPECT_EQ(Util::Utf16ToUtf8(wide), s);
    EXPECT_TRUE(Util::IsValidUtf8(s));
  }
  EXPECT_EQ(Util::Utf8ToUtf16("\xF0\x9F\x8E\xB2"), (std::u16string{0xD83C, 0xDFB2}));
  EXPECT_EQ(Util::Utf8ToUtf16("A\xC3\xA9"), (std::u16string{u'A', 0x00E9}));
}

TEST(Utf, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string expected;
  };
  const char16_t R = 0xFFFD;
  const Case cases[] = {
      {"\x80", {R}},                           // lone continuation byte
      {"a\xFF" "b", {u'a', R, u'b'}},          // invalid byte
      {"\xC3", {R}},                           // truncated two-byte form
      {"\xE2\x82", {R}},                       // truncated three-byte form: one replacement
      {"\xE2\x82" "A", {R, u'A'}},
      {"\xC0\xAF", {R, R}},                    // overlong '/'
      {"\xE0\x80\xAF", {R, R, R}},             // overlong three-byte form
      {"\xED\xA0\x80", {R, R, R}},             // encoded surrogate D800
      {"\xF4\x90\x80\x80", {R, R, R, R}},      // above U+10FFFF
      {"\xF5\x80", {R, R}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Util::Utf8ToUtf16(c.bytes), c.expected);
    EXPECT_FALSE(Util::IsValidUtf8(c.bytes));
  }
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  EXPECT_EQ(Util::Utf16ToUtf8(std::u16string{0xD800}), R);
  EXPECT_EQ(Util::Utf16ToUtf8(std::u16string{0xDC00, u'x'}), R + "x");
  EXPECT_EQ(Util::Utf16ToUtf8(std::u16string{0xD800, 0xD800, 0xDC00}), R + "\xF0\x90\x80\x80");
}

TEST(Utf, LengthAndPopBack) {
  std::string text = "a\xC3\xA9\xF0\x9F\x8E\xB2";
  EXPECT_EQ(Util::Utf8Length(text), 3u);
  Util::Utf8PopBack(text);
  EXPECT_EQ(text, "a\xC3\xA9");
  Util::Utf8PopBack(text);
  EXPECT_EQ(text, "a");
  Util::Utf8PopBack(text);
  Util::Utf8PopBack(text);  // empty stays empty
  EXPECT_EQ(text, "");
  std::string bad = "ab\xE2\x82";  // truncated tail is removed as one unit
  Util::Utf8PopBack(bad);
  EXPECT_EQ(bad, "ab");
}

}  // namespace
