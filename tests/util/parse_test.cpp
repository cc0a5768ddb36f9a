/*
 * Pins down the exact results of the fast number parsers, including those for malformed text. The
 * integer parsers skip all validation and wrap on overflow, whereas the float parser answers NaN
 * for text it does not accept. Tables of cases feed most tests, and null text counts as 0
 * throughout.
 */
#include "util/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// One text with both expected results, which part ways once the value leaves the 32-bit range.
struct IntCase {
  const char* text;
  std::int64_t expected32;  // FastParseInt
  std::int64_t expected64;  // FastParseLong
};

TEST(FastParseInt, FollowsTheDigitRule) {
  const IntCase cases[] = {
      {"", 0, 0},
      {"0", 0, 0},
      {"7", 7, 7},
      {"12345", 12345, 12345},
      {"-12", -12, -12},
      {"1-2", -12, -12},   // '-' anywhere marks negative
      {"12-", -12, -12},
      {"--5", -5, -5},
      {"1a", 59, 59},      // 'a' - '0' = 49, no digit check
      {" 1", -159, -159},  // ' ' - '0' = -16: (-16) * 10 + 1
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", INT32_MIN, 2147483648LL},  // 32-bit wrap-around
      {"-2147483648", INT32_MIN, -2147483648LL},
      {"4294967296", 0, 4294967296LL},
      {"9223372036854775807", static_cast<std::int32_t>(static_cast<std::uint32_t>(9223372036854775807ULL)),
       INT64_MAX},
      {"9223372036854775808", 0, INT64_MIN},  // 64-bit wrap-around
  };
  // Each character adds its code minus '0' to ten times the value so far: "1a" gives 10 + 49 = 59.
  // "4294967296" is 2^32, so its low 32 bits are 0.
  for (const auto& c : cases) {
    EXPECT_EQ(Util::FastParseInt(c.text), c.expected32) << '"' << c.text << '"';
    EXPECT_EQ(Util::FastParseLong(c.text), c.expected64) << '"' << c.text << '"';
  }
}

TEST(FastParseInt, AbsentTextIsZero) {
  EXPECT_EQ(Util::FastParseInt(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(Util::FastParseLong(static_cast<const char*>(nullptr)), 0);
}

TEST(FastParseInt, NonAsciiBytesDoNotCrash) {
  // Bytes above 0x7F count by their unsigned value; the result is defined, whatever it is.
  const std::string text = "\xFF\x80\xC3\xA9";
  const std::int64_t v = Util::FastParseLong(text);
  // The digits are 207, 80, 147 and 121, giving 216591. Reading the bytes as signed characters
  // would yield negative digits and another result.
  EXPECT_EQ(v, (((0xFF - '0') * 10 + (0x80 - '0')) * 10 + (0xC3 - '0')) * 10 + (0xA9 - '0'));
}

struct FloatCase {
  const char* text;
  float expected;  // NaN means "must be NaN"
};

TEST(FastParseFloat, FollowsTheDigitRule) {
  const float nan = std::nanf("");
  const FloatCase cases[] = {
      {"", 0.0f},      {"3.25", 3.25f}, {" . 5", 0.5f}, {"1,5", nan},    {"1.2.3", nan},
      {"-3.5", -3.5f}, {"- 2", -2.0f},  {"2-", nan},    {"+1", nan},     {"abc", nan},
      {"10", 10.0f},   {".", 0.0f},     {"007.50", 7.5f}, {"1 000", 1000.0f}, {"1e3", nan},
  };
  // Spaces are ignored, even inside a number, and a lone point is 0. Unlike in the integer
  // parsers, a minus after the digits is an error.
  for (const auto& c : cases) {
    const float got = Util::FastParseFloat(c.text);
    // NaN compares unequal to itself, so it needs its own branch.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
    } else {
      EXPECT_FLOAT_EQ(got, c.expected) << '"' << c.text << '"';
    }
  }
  EXPECT_EQ(Util::FastParseFloat(static_cast<const char*>(nullptr)), 0.0f);
}

TEST(FastParseFloat, ManyDecimalsGiveZeroNotUndefined) {
  // 10^60 overflows a float to infinity; value / infinity is 0, never a crash.
  const std::string text = "0." + std::string(60, '0') + "1";
  EXPECT_EQ(Util::FastParseFloat(text), 0.0f);
}

TEST(CustomPow, RepeatedSquaring) {
  struct Case {
    float num;
    int exp;
    float expected;
  };
  const Case cases[] = {{10, 0, 1},  {10, -3, 1},   {2, 1, 2},        {2, 10, 1024},
                        {10, 5, 1e5f}, {-3, 3, -27}, {0.5f, 2, 0.25f}, {0, 0, 1}};
  // A negative exponent acts like 0 and gives 1, so 10 to the power -3 is not 0.001. A negative
  // base keeps its sign for odd exponents.
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Util::CustomPow(c.num, c.exp), c.expected) << c.num << "^" << c.exp;
  }
}

}  // namespace
