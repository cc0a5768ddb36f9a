#include "util/color.h"

#include <string>

namespace Util {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses bare hex digits in one of the forms RGB, RGBA, RRGGBB, RRGGBBAA.
std::optional<Color> ParseHexDigits(std::string_view hex) {
  const std::size_t n = hex.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  int v[8] = {};
  for (std::size_t i = 0; i < n; ++i) {
    v[i] = HexValue(hex[i]);
    if (v[i] < 0) return std::nullopt;
  }
  std::uint8_t ch[4] = {0, 0, 0, 255};
  if (n <= 4) {
    for (std::size_t i = 0; i < n; ++i) ch[i] = static_cast<std::uint8_t>(v[i] * 17);
  } else {
    for (std::size_t i = 0; i < n / 2; ++i) ch[i] = static_cast<std::uint8_t>(v[2 * i] * 16 + v[2 * i + 1]);
  }
  return Color::FromBytes(ch[0], ch[1], ch[2], ch[3]);
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  return ParseHexDigits(text.substr(1));
}

// Table cells hold bare hex digits; opaque alpha is appended before parsing, so six digits read as an
// opaque colour and any other length only parses where the appended "FF" completes a valid form.
Color GetColor(std::string_view text) {
  if (text.empty()) return Color::White();
  std::string html;
  html.reserve(text.size() + 3);
  html.append("#").append(text).append("FF");
  return ParseHtmlColor(html).value_or(Color::White());
}

}  // namespace Util
