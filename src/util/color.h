#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// An 8-bit-per-channel colour, as textures and the renderer store it.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  constexpr bool operator==(const Color32&) const = default;
};

// A colour with channels from 0 to 1. A default-constructed Color is clear black (all zero).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color FromColor32(Color32 c) { return FromBytes(c.r, c.g, c.b, c.a); }
  // Channels clamped to [0, 1] and rounded to the nearest byte.
  constexpr Color32 ToColor32() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Channel-wise product (tinting).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Linear interpolation, t clamped to [0, 1].
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  constexpr bool operator==(const Color&) const = default;

 private:
  static constexpr std::uint8_t ToByte(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
  }
};

namespace Util {

// Parses an HTML-style hex colour "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex digits in either case).
// The short forms repeat each digit ("#F80" is "#FF8800"); forms without alpha are opaque.
// Anything else gives nullopt.
std::optional<Color> ParseHtmlColor(std::string_view text);

// The colour of a table cell: hex digits without "#", read as "#" + text + "FF", so six digits give an
// opaque colour. Empty text, or text that does not parse that way, gives opaque white.
Color GetColor(std::string_view text);
inline Color GetColor(const char* text) { return GetColor(text ? std::string_view(text) : std::string_view()); }

}  // namespace Util
