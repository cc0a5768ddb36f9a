/*
 * Checks the rules for player names and profile texts. A raw nickname passes through Normalize,
 * which trims it and either returns the cleaned text or nothing, while Key folds case so that two
 * spellings of one name compare equal. Profile texts have a check of their own with a length limit
 * given by the caller.
 */
#include "util/nickname_rules.h"

#include <gtest/gtest.h>

namespace {

using NicknameRules::Key;
using NicknameRules::Normalize;

TEST(ServerNickname, TrimsAndChecksLengthAndCharacters) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  // Limits count characters, not bytes, so two Hangul syllables of three bytes each pass. Some
  // literals are split because a hex escape takes in every hex digit after it: the b following
  // \x7F would otherwise become part of the escape.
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
  for (const Case& c : cases) EXPECT_EQ(Normalize(c.in), c.out) << c.in;
}

// Folding touches case only. Accents stay significant, so bob and bób remain two different names.
TEST(ServerNickname, KeyFoldsCaseAcrossAlphabets) {
  EXPECT_EQ(Key("BoB"), Key("bob"));
  EXPECT_EQ(Key("ZOË ÜNAL"), Key("zoë ünal"));
  EXPECT_EQ(Key("ŁUKASZ"), Key("łukasz"));
  EXPECT_EQ(Key("ΑΘΗΝΑ"), Key("αθηνα"));
  EXPECT_EQ(Key("ИВАН Ёж"), Key("иван ёж"));
  EXPECT_NE(Key("bob"), Key("bób"));
  EXPECT_EQ(Key("123_-"), "123_-");
}

// Unlike a nickname, a profile text may be empty. Nine letters exceed the limit of 8, and control
// characters and broken UTF-8 are refused at any length.
TEST(ServerNickname, ProfileTextsAreBoundedAndPrintable) {
  EXPECT_TRUE(NicknameRules::IsAcceptableProfileText("", 8));
  EXPECT_TRUE(NicknameRules::IsAcceptableProfileText("KR", 8));
  EXPECT_FALSE(NicknameRules::IsAcceptableProfileText("ABCDEFGHI", 8));
  EXPECT_FALSE(NicknameRules::IsAcceptableProfileText("K\nR", 8));
  EXPECT_FALSE(NicknameRules::IsAcceptableProfileText("K\xFFR", 8));
}

}  // namespace
