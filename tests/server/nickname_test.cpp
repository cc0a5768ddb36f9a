#include "session/nickname.h"

#include <gtest/gtest.h>

namespace {

using server::NicknameKey;
using server::NormalizeNickname;

TEST(ServerNickname, TrimsAndChecksLengthAndCharacters) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  const Case cases[] = {
      {"Al", "Al"},
      {"  Al  ", "Al"},
      {"\xC2\xA0" "Al\xE3\x80\x80", "Al"},      // no-break and ideographic spaces trimmed too
      {"A", std::nullopt},
      {"", std::nullopt},
      {"     ", std::nullopt},
      {"abcdefghijklmnop", "abcdefghijklmnop"},   // 16
      {"abcdefghijklmnopq", std::nullopt},        // 17
      {"\xED\x95\x9C\xEA\xB8\x80", "\xED\x95\x9C\xEA\xB8\x80"},  // two Hangul syllables: 2 characters
      {"a b", "a b"},
      {"a\tb", std::nullopt},
      {"a\nb", std::nullopt},
      {"a\x7F" "b", std::nullopt},
      {"a\xC2\x85" "b", std::nullopt},            // C1 control
      {"a\xE2\x80\xA8" "b", std::nullopt},        // line separator
      {"ab\xFF", std::nullopt},                   // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeNickname(c.in), c.out) << c.in;
}

TEST(ServerNickname, KeyFoldsCaseAcrossAlphabets) {
  EXPECT_EQ(NicknameKey("BoB"), NicknameKey("bob"));
  EXPECT_EQ(NicknameKey("ZOË ÜNAL"), NicknameKey("zoë ünal"));
  EXPECT_EQ(NicknameKey("ŁUKASZ"), NicknameKey("łukasz"));
  EXPECT_EQ(NicknameKey("ΑΘΗΝΑ"), NicknameKey("αθηνα"));
  EXPECT_EQ(NicknameKey("ИВАН Ёж"), NicknameKey("иван ёж"));
  EXPECT_NE(NicknameKey("bob"), NicknameKey("bób"));
  EXPECT_EQ(NicknameKey("123_-"), "123_-");
}

TEST(ServerNickname, ProfileTextsAreBoundedAndPrintable) {
  EXPECT_TRUE(server::IsAcceptableProfileText("", 8));
  EXPECT_TRUE(server::IsAcceptableProfileText("KR", 8));
  EXPECT_FALSE(server::IsAcceptableProfileText("ABCDEFGHI", 8));
  EXPECT_FALSE(server::IsAcceptableProfileText("K\nR", 8));
  EXPECT_FALSE(server::IsAcceptableProfileText("K\xFFR", 8));
}

}  // namespace
