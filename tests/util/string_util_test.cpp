/*
 * Pins the behaviour of StringUtil's formatter, whose placeholders take an index, an optional
 * alignment and an optional format, as in "{0,5:n0}". Tables of cases feed ExpectFormats, which
 * compares TryFormat and Format with the same expected text. The later tests cover the variadic
 * calls, the shared constants, the separators, which are global state, and malformed input, where
 * the error is checked as well as the text.
 */
#include "util/string_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "util/constants.h"
#include "util/debug_util.h"

namespace {

using StringUtil::FormatArg;

// Suit has registered names and formats as "Spades"; Plain has none, so its value 3 is printed
// instead.
enum class Suit { Hearts, Spades };
LUDO_ENUM_NAMES(Suit, "Hearts", "Spades")
enum class Plain { A = 3 };

struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

// The two entry points must agree on valid input. The format string is added to each message
// because failures from the loop share the same source line.
void ExpectFormats(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    const StringUtil::FormatResult r = StringUtil::TryFormat(c.format, c.args);
    EXPECT_TRUE(r.ok()) << "format \"" << c.format << "\": " << r.error;
    EXPECT_EQ(r.text, c.expected) << "format \"" << c.format << '"';
    EXPECT_EQ(StringUtil::Format(c.format, c.args), c.expected) << "format \"" << c.format << '"';
  }
}

TEST(StringUtilFormat, Placeholders) {
  // Doubled braces are read first: in "{{{0}}}" the outer pairs become literal braces around the
  // 5. A positive width pads on the left and a negative one on the right, and text longer than the
  // width is never cut. The format applies before the padding, so D2 turns 5 into "05" and width 3
  // then gives " 05".
  ExpectFormats({FormatCase{"plain text", {}, "plain text"}, FormatCase{"{0}", {42}, "42"},
                      FormatCase{"{1} before {0}", {"a", "b"}, "b before a"},
                      FormatCase{"{0}{0}", {7}, "77"},
                      FormatCase{"{{0}}", {5}, "{0}"},
                      FormatCase{"{{{0}}}", {5}, "{5}"},
                      FormatCase{"}}{{", {}, "}{"},
                      FormatCase{"[{0,5}]", {42}, "[   42]"},
                      FormatCase{"[{0,-5}]|", {42}, "[42   ]|"},
                      FormatCase{"{0,-5}|", {"ab"}, "ab   |"},
                      FormatCase{"{0,2}", {"long text"}, "long text"},
                      FormatCase{"[{0,4}]", {"\xC3\xA9t\xC3\xA9"}, "[ \xC3\xA9t\xC3\xA9]"},  // pads by code points
                      FormatCase{"{0 , 3 :D2}", {5}, " 05"},
                      FormatCase{"Table/{0}", {"Table_BetMoney"}, "Table/Table_BetMoney"}});
}

TEST(StringUtilFormat, Numbers) {
  // Rounding comes before grouping and sign: 999.96 with n1 becomes 1000.0 and so gains a
  // separator, while -0.4 with n0 becomes 0 and loses its minus. Hex of a negative number uses the
  // width of the argument's own type, so -1 gives eight digits as an int but four as an int16_t.
  // The INT64_MIN case matters because its magnitude does not fit in int64_t.
  ExpectFormats({
        FormatCase{"{0:n0}", {1234567}, "1,234,567"}, FormatCase{"{0:N0}", {-1234567}, "-1,234,567"},
        FormatCase{"{0:n0}", {0}, "0"}, FormatCase{"{0:n0}", {999}, "999"},
        FormatCase{"{0:n0}", {INT64_MIN}, "-9,223,372,036,854,775,808"},
        FormatCase{"{0:n0}", {UINT64_MAX}, "18,446,744,073,709,551,615"},
        FormatCase{"{0:n}", {1234.5}, "1,234.50"}, FormatCase{"{0:n2}", {1234567.891}, "1,234,567.89"},
        FormatCase{"{0:n0}", {2.5}, "3"},  // half away from zero
        FormatCase{"{0:n0}", {-2.5}, "-3"}, FormatCase{"{0:n0}", {-0.4}, "0"},
        FormatCase{"{0:n1}", {999.96}, "1,000.0"}, FormatCase{"{0:F2}", {0.125}, "0.13"},
        FormatCase{"{0:F}", {3}, "3.00"}, FormatCase{"{0:F0}", {1.5f}, "2"},
        FormatCase{"{0:f3}", {-0.0005}, "-0.001"}, FormatCase{"{0:F1}", {1e-10}, "0.0"},
        FormatCase{"{0:D}", {-12}, "-12"}, FormatCase{"{0:D4}", {-12}, "-0012"},
        FormatCase{"{0:d3}", {7u}, "007"}, FormatCase{"{0:X}", {255}, "FF"}, FormatCase{"{0:x4}", {255}, "00ff"},
        FormatCase{"{0:X}", {-1}, "FFFFFFFF"}, FormatCase{"{0:X}", {static_cast<std::int16_t>(-1)}, "FFFF"},
        FormatCase{"{0:X}", {static_cast<std::int64_t>(-2)}, "FFFFFFFFFFFFFFFE"},
        FormatCase{"{0:X2}", {static_cast<std::uint8_t>(10)}, "0A"},
        FormatCase{"{0}", {static_cast<signed char>(-5)}, "-5"},
        FormatCase{"{0}", {static_cast<unsigned short>(65535)}, "65535"},
        FormatCase{"{0}", {0.1}, "0.1"}, FormatCase{"{0}", {0.1f}, "0.1"}, FormatCase{"{0}", {-1.5}, "-1.5"},
        FormatCase{"{0}", {100.0}, "100"}, FormatCase{"{0}", {1e20}, "1E+20"},
        FormatCase{"{0}", {1.5e-7}, "1.5E-07"}, FormatCase{"{0}", {0.0001}, "0.0001"},
        FormatCase{"{0:G3}", {3.14159}, "3.14"}, FormatCase{"{0:R}", {0.3}, "0.3"},
        FormatCase{"{0:E}", {1234.56}, "1.234560E+003"}, FormatCase{"{0:e2}", {-0.000123}, "-1.23e-004"},
        FormatCase{"{0}", {std::numeric_limits<double>::quiet_NaN()}, "NaN"},
        FormatCase{"{0:n0}", {-std::numeric_limits<double>::infinity()}, "-Infinity"}});
}

TEST(StringUtilFormat, CustomFormats) {
  // In "{0,0:00}" the second 0 is an alignment, not part of the format. A comma after the last
  // digit divides by 1000 (12345 gives 12) and a percent sign multiplies by 100. Literals keep
  // their place counted from the right, so 123 in "0-00" is "1-23". Sections run positive,
  // negative, zero, and the negative one supplies its own sign: -4 prints as "(4)".
  ExpectFormats({FormatCase{"{0,0:00}", {5}, "05"}, FormatCase{"{0,0:00}", {123}, "123"},
                      FormatCase{"{0:00}", {-5}, "-05"}, FormatCase{"{0:000}", {0}, "000"},
                      FormatCase{"{0:#}", {0}, ""}, FormatCase{"{0:0.00}", {1234.5}, "1234.50"},
                      FormatCase{"{0:#,##0}", {1234567}, "1,234,567"},
                      FormatCase{"{0:#,##0.0#}", {1234.5}, "1,234.5"},
                      FormatCase{"{0:#,##0.0#}", {1234.567}, "1,234.57"},
                      FormatCase{"{0:0.##}", {2}, "2"}, FormatCase{"{0:.00}", {1.5}, "1.50"},
                      FormatCase{"{0:0%}", {0.25}, "25%"}, FormatCase{"{0:0,}", {12345}, "12"},
                      FormatCase{"{0:0-00}", {123}, "1-23"}, FormatCase{"{0:'#'0}", {7}, "#7"},
                      FormatCase{"{0:\\#0}", {7}, "#7"}, FormatCase{"{0:0 coins}", {3}, "3 coins"},
                      FormatCase{"{0:0;(0);zero}", {-4}, "(4)"}, FormatCase{"{0:0;(0);zero}", {0}, "zero"},
                      FormatCase{"{0:0;(0);zero}", {4}, "4"}});
}

TEST(StringUtilFormat, OtherArguments) {
  // A null C string prints as nothing, a format on a text argument is ignored, and a char16_t
  // comes out as UTF-8, so U+00E9 takes two bytes.
  ExpectFormats({FormatCase{"{0} {1}", {true, false}, "True False"},
                      FormatCase{"{0}", {static_cast<const char*>(nullptr)}, ""},
                      FormatCase{"{0}", {std::string("owned")}, "owned"},
                      FormatCase{"{0:n0}", {"text ignores format"}, "text ignores format"},
                      FormatCase{"{0}{1}", {'x', u'\u00e9'}, "x\xC3\xA9"},
                      FormatCase{"{0} {1}", {Suit::Spades, Plain::A}, "Spades 3"}});
}

TEST(StringUtilFormat, VariadicFormsMatchTheArrayForm) {
  const std::string name = "Ann";
  EXPECT_EQ(StringUtil::Format("{0}", name), "Ann");
  EXPECT_EQ(StringUtil::Format("{0} has {1:n0}", name, 1234567), "Ann has 1,234,567");
  EXPECT_EQ(StringUtil::Format("{0}{1}{2}", 1, 2.5, "x"), "12.5x");
  EXPECT_EQ(StringUtil::Format("no args {{}}"), "no args {}");
  // Arguments in one braced list are still numbered from 0, the same as separate ones.
  EXPECT_EQ(StringUtil::Format("{1}-{0}", {FormatArg(1), FormatArg("b")}), "b-1");
}

TEST(StringUtilFormat, SharedConstants) {
  EXPECT_EQ(StringUtil::Format(StringConst::MONEY_FORMAT, 1234567), "1,234,567");
  EXPECT_EQ(StringUtil::Format(StringConst::TIME_FORMAT, 3, 7), "03 : 07");
  EXPECT_EQ(StringUtil::Format(StringConst::TIME_FORMAT, 12, 45), "12 : 45");
  EXPECT_EQ(StringUtil::Format(StringConst::PATH_COUNTRY_FLAG, "KR"), "Texture/Flags/KR");
}

TEST(StringUtilFormat, GroupSeparatorFollowsTheLocaleSetting) {
  // The setting outlives this test, so it is saved here and put back at the end; otherwise later
  // tests that expect commas would fail. The first string separates groups and the second is the
  // decimal mark.
  const StringUtil::NumberFormat saved = StringUtil::CurrentNumberFormat();
  StringUtil::SetNumberFormat({".", ","});
  EXPECT_EQ(StringUtil::Format("{0:n0}", 1234567), "1.234.567");
  EXPECT_EQ(StringUtil::Format("{0:n2}", 1234.5), "1.234,50");
  StringUtil::SetNumberFormat({"\xC2\xA0", ","});  // no-break space
  // The literal is split because a hex escape takes in every hex digit that follows, so "234"
  // would become part of it.
  EXPECT_EQ(StringUtil::Format("{0:#,##0}", 1234), "1\xC2\xA0" "234");
  StringUtil::SetNumberFormat(saved);
  EXPECT_EQ(StringUtil::Format("{0:n0}", 1234567), "1,234,567");
}

// errorPart is only a fragment of the message, which leaves the rest of the wording free to
// change.
struct MalformedCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* errorPart;
};

TEST(StringUtilFormat, MalformedFormatsAreReportedNotFormatted) {
  // An index that cannot be read, such as "a", "-1" or one with too many digits, is an "index"
  // error. A readable one with no matching argument is "out of range", as with {1} and a single
  // argument.
  const MalformedCase cases[] = {
      {"{0", {1}, "unclosed"},
      {"{0:n0", {1}, "unclosed"},
      {"{", {}, "index"},
      {"{}", {1}, "index"},
      {"{a}", {1}, "index"},
      {"{-1}", {1}, "index"},
      {"{1}", {1}, "out of range"},
      {"{0}", {}, "out of range"},
      {"{99999999999}", {1}, "index"},
      {"x } y", {}, "unmatched"},
      {"{0,}", {1}, "alignment"},
      {"{0,999999999}", {1}, "alignment"},
      {"{0 x}", {1}, "unclosed"},
      {"{0:D}", {1.5}, "integer"},
      {"{0:X}", {1.5f}, "integer"},
      {"{0:Q}", {1}, "unknown format"},
      {"{0:N100}", {1}, "precision"},
      {"{0:a{b}", {1}, "unclosed"},
  };
  for (const auto& c : cases) {
    const StringUtil::FormatResult r = StringUtil::TryFormat(c.format, c.args);
    EXPECT_FALSE(r.ok()) << c.format;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.format << ": " << r.error;
    EXPECT_EQ(r.text, c.format);

    // Created after TryFormat and anew for each case, so the count of 1 belongs to the Format call
    // alone.
    DebugUtil::ScopedErrorCapture capture;
    EXPECT_EQ(StringUtil::Format(c.format, c.args), c.format);  // unchanged, and logged
    EXPECT_EQ(capture.Count(), 1u) << c.format;
    EXPECT_TRUE(capture.Contains(c.format)) << c.format;
  }
}

}  // namespace
