/*
 * Checks the conversion between enum values and their names. The macros attach a name table to an
 * enum, and Parse, Name, Entries and IsDefined work from it. The enums below cover consecutive and
 * sparse values, a negative one, and enums nested in a class or in another namespace.
 */
#include "util/enum_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

enum class EQUIPTYPE { HEAD, FACE, NECKLACE, __MAX__ };
// Names only, in declaration order, which fits an enum counting up from 0.
LUDO_ENUM_NAMES(EQUIPTYPE, "HEAD", "FACE", "NECKLACE", "__MAX__")

enum Sparse : std::int8_t { Low = -3, High = 40 };
// Gaps between values call for explicit pairs of value and name.
LUDO_ENUM_ENTRIES(Sparse, {Low, "Low"}, {High, "High"})

struct Holder {
  enum class Inner { X, Y };
  LUDO_ENUM_NAMES_IN_CLASS(Inner, "X", "Y")
};

// Deliberately has no name table, so HasNames must be false for it.
enum class Unnamed { A };

}  // namespace

namespace outer {
enum class Mode { Alpha = 1, Beta = 2 };
LUDO_ENUM_ENTRIES(Mode, {Mode::Alpha, "Alpha"}, {Mode::Beta, "Beta"})
}  // namespace outer

namespace {

TEST(EnumUtilParse, ByNameOrDeclaredNumber) {
  struct Case {
    const char* text;
    std::optional<EQUIPTYPE> expected;
  };
  const Case cases[] = {
      {"HEAD", EQUIPTYPE::HEAD}, {"FACE", EQUIPTYPE::FACE}, {"NECKLACE", EQUIPTYPE::NECKLACE},
      {"0", EQUIPTYPE::HEAD},    {"2", EQUIPTYPE::NECKLACE}, {"3", EQUIPTYPE::__MAX__},
      {"face", std::nullopt},    {" HEAD", std::nullopt},   {"HEAD ", std::nullopt},
      {"", std::nullopt},        {"4", std::nullopt},        {"-1", std::nullopt},
      {"-", std::nullopt},       {"1x", std::nullopt},       {"+1", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  // Matching is exact: no trimming, no case folding, no plus sign. A number counts only if a
  // member has it, so "3" parses and "4" does not, and a number too long for any integer is
  // refused.
  for (const auto& c : cases) {
    EXPECT_EQ(EnumUtil::Parse<EQUIPTYPE>(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(EnumUtilParse, ExplicitValuesAndOtherScopes) {
  EXPECT_EQ(EnumUtil::Parse<Sparse>("-3"), Low);
  EXPECT_EQ(EnumUtil::Parse<Sparse>("40"), High);
  EXPECT_EQ(EnumUtil::Parse<Sparse>("0"), std::nullopt);
  // 300 does not fit the 8-bit underlying type and must be refused, not wrapped.
  EXPECT_EQ(EnumUtil::Parse<Sparse>("300"), std::nullopt);
  EXPECT_EQ(EnumUtil::Parse<outer::Mode>("Beta"), outer::Mode::Beta);
  EXPECT_EQ(EnumUtil::Parse<outer::Mode>("1"), outer::Mode::Alpha);
  EXPECT_EQ(EnumUtil::Parse<Holder::Inner>("Y"), Holder::Inner::Y);
}

TEST(EnumUtilName, NamesDeclaredMembersOnly) {
  EXPECT_EQ(EnumUtil::Name(EQUIPTYPE::FACE), "FACE");
  EXPECT_EQ(EnumUtil::Name(High), "High");
  EXPECT_EQ(EnumUtil::Name(static_cast<EQUIPTYPE>(17)), "");
  // The cast is valid because the underlying type is fixed, yet 0 lies between -3 and 40 and names
  // no member.
  EXPECT_FALSE(EnumUtil::IsDefined(static_cast<Sparse>(0)));
  EXPECT_EQ(EnumUtil::Entries<EQUIPTYPE>().size(), 4u);
  // Static assertions prove that the lookup also works at compile time.
  static_assert(EnumUtil::Name(outer::Mode::Alpha) == "Alpha");
  static_assert(EnumUtil::HasNames<EQUIPTYPE>());
  static_assert(!EnumUtil::HasNames<Unnamed>());
}

}  // namespace
