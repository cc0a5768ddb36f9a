/*
 * Checks how colours are read from text and converted to and from bytes. GetColor takes bare
 * digits and answers white for anything it cannot read, while ParseHtmlColor wants the leading
 * hash and reports failure as an empty optional.
 */
#include "util/color.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ColorCase {
  const char* text;
  Color expected;
};

TEST(GetColor, ParsesHexFormsAndFallsBackToWhite) {
  const Color white = Color::White();
  const ColorCase cases[] = {
      {"", white},
      {"xyz", white},
      {"FF0000", Color::Red()},
      {"ff0000", Color::Red()},
      {"123456", Color::FromBytes(0x12, 0x34, 0x56, 255)},
      // "FF" is appended before parsing: only lengths that then form #RGBA or #RRGGBBAA parse.
      {"F0", Color::FromBytes(255, 0, 255, 255)},       // #F0FF
      {"F808", Color::FromBytes(0xF8, 0x08, 0xFF, 255)},  // #F808FF
      {"00FF0080", white},  // ten digits once "FF" is appended
      {"F80", white},       // #F80FF
      {"12345", white},
      {"#FF0000", white},   // the cell holds the digits only
      {"GG0000", white},
      {"FF00001", white},
      {"FF0000FF00", white},
  };
  // Example: "F0" becomes #F0FF, whose digits are doubled to FF 00 FF FF. Six digits simply gain
  // an opaque alpha.
  for (const auto& c : cases) {
    EXPECT_EQ(Util::GetColor(c.text), c.expected) << '"' << c.text << '"';
  }
  // The cast makes the argument a typed C string; a null one counts as unreadable.
  EXPECT_EQ(Util::GetColor(static_cast<const char*>(nullptr)), white);
}

TEST(ParseHtmlColor, NeedsHashPrefix) {
  EXPECT_EQ(Util::ParseHtmlColor("#0000FF"), Color::Blue());
  EXPECT_EQ(Util::ParseHtmlColor("#000"), Color::Black());
  EXPECT_EQ(Util::ParseHtmlColor("0000FF"), std::nullopt);
  EXPECT_EQ(Util::ParseHtmlColor("#"), std::nullopt);
  EXPECT_EQ(Util::ParseHtmlColor(""), std::nullopt);
}

TEST(Color, ByteConversionRoundTrips) {
  const Color32 bytes{12, 200, 0, 255};
  EXPECT_EQ(Color::FromColor32(bytes).ToColor32(), bytes);
  // 0.5 * 255 is 127.5 and rounds up to 128. The outer parentheses keep the macro from splitting
  // its arguments at the commas inside the braces.
  EXPECT_EQ((Color{2.0f, -1.0f, 0.5f, 1.0f}.ToColor32()), (Color32{255, 0, 128, 255}));  // clamped, rounded
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_EQ(Color::Red().WithAlpha(0.25f).a, 0.25f);
}

}  // namespace
