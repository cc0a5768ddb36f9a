/*
 * Checks that raw bytes become valid UTF-8 and that a text is split into lines. The decoder picks
 * the encoding from the byte order mark, drops the mark and puts U+FFFD where the input is broken.
 */
#include "data/string_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "data/text_lines.h"

namespace {

TEST(StringHelpers, DecodesByByteOrderMark) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Inputs holding zero bytes need an explicit length, since a plain literal would end at the
  // first zero. The UTF-32 little-endian mark starts with the UTF-16 one, so the longer mark must
  // be tried first. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
  const Case cases[] = {
      {"plain", "plain"},
      {"\xEF\xBB\xBF" "abc", "abc"},
      {std::string("\xFF\xFE\x5C\xD5", 4), "\xED\x95\x9C"},          // U+D55C little endian
      {std::string("\xFE\xFF\xD5\x5C", 4), "\xED\x95\x9C"},          // big endian
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::string("\xFF\xFE\x41", 3), "\xEF\xBF\xBD"},              // a dangling half unit
      {std::string("\xFF\xFE\x00\xD8", 4), "\xEF\xBF\xBD"},          // an unpaired surrogate
      {std::string("\xFF\xFE\0\0\x00\xF6\x01\x00", 8), "\xF0\x9F\x98\x80"},  // UTF-32 LE U+1F600
      {std::string("\0\0\xFE\xFF\x00\x11\0\0", 8), "\xEF\xBF\xBD"},  // UTF-32 above U+10FFFF
      {"a\xC3", "a\xEF\xBF\xBD"},                                   // truncated UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(StringHelpers::DecodeText(c.bytes), c.text) << c.bytes.size();
}

TEST(StringHelpers, ByteArraysAndResources) {
  const std::vector<std::uint8_t> bytes = StringHelpers::StringToUTF8ByteArray("\xED\x95\x9C");
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xED, 0x95, 0x9C}));
  const std::vector<std::uint8_t> bad{'a', 0xFF};
  EXPECT_EQ(StringHelpers::UTF8ByteArrayToString(bad), "a\xEF\xBF\xBD");
  EXPECT_EQ(StringHelpers::GetTextWithoutBOM(data::TextAsset{"r", "\xEF\xBB\xBFx"}), "x");
}

TEST(TextLines, SplitsAtEveryTerminator) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(data::SplitLines("a\nb\r\nc\rd", false), (V{"a", "b", "c", "d"}));
  // A terminator ends a line and does not open another, so "a\n" is one line.
  EXPECT_EQ(data::SplitLines("a\n", false), (V{"a"}));
  EXPECT_EQ(data::SplitLines("\n", false), (V{""}));
  EXPECT_EQ(data::SplitLines("a\n\r\nb", false), (V{"a", "", "b"}));
  // With true, splitting stops at the first empty line and drops the rest.
  EXPECT_EQ(data::SplitLines("a\n\r\nb", true), (V{"a"}));
  EXPECT_EQ(data::SplitLines("", false), V{});
}

}  // namespace
