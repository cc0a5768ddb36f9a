#pragma once

// Composite formatting: StringUtil::Format("{0} has {1:n0} coins", name, 1234567)
//   -> "Ann has 1,234,567 coins".
//
// Placeholders are {index[,alignment][:format]}; "{{" and "}}" are literal braces. A positive alignment
// right-aligns the value in that many characters (code points), a negative one left-aligns it.
// Formats for numbers:
//   (none), G, Gn  general: integers as they are, floating values shortest round-trip ("0.1"), or n
//                  significant digits; scientific ("1E+20") for very large or small values
//   N, Nn / n, nn  thousands grouping with n decimals (default 2): "{0:n0}" 1234567 -> "1,234,567"
//   F, Fn          fixed with n decimals (default 2), no grouping
//   E, En          scientific with n decimals (default 6): "1.234560E+003"
//   D, Dn          integers only: at least n digits, "-0012"
//   X, Xn / x, xn  integers only: hexadecimal (two's complement of the argument's width), upper/lower
//   R              floating values: shortest round-trip
//   custom         '0' digit or zero, '#' digit if any, '.' decimal point, ',' grouping (between digit
//                  placeholders) or scale by 1000 (just before the point or the end), '%' percent,
//                  '\x' and quoted 'text' literals, up to three sections "pos;neg;zero"
//                  e.g. "{0,0:00}" 5 -> "05", "{0:#,##0.0#}" 1234.5 -> "1,234.5".
// Rounding is half away from zero on the value's shortest decimal form (2.5 -> "3", 0.125 -> "0.13").
// Text, bool ("True"/"False") and char arguments ignore the format; enumerations with declared names
// (util/enum_util.h) print their member name, others their number.
//
// Errors: a malformed format text (an unclosed or unmatched brace, a missing or out-of-range index, a bad
// alignment, a format that does not apply to the argument such as "D" for a floating value, a precision
// above 99) never throws. TryFormat reports it; Format logs it with DebugUtil::Error and returns the
// format text unchanged, so the fault shows as visible braces.
//
// Each call builds its result in its own local buffer, so formatting is re-entrant and thread-safe;
// only SetNumberFormat (call it at start-up) changes shared state.

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "util/enum_util.h"

namespace StringUtil {

// One argument of Format: an integer of any width, a floating value, text, bool, char or enumeration.
// Text is copied, so an argument list may be built from temporaries.
struct FormatArg {
  enum class Kind : std::uint8_t { Signed, Unsigned, Float, Double, Bool, Char, Text };

  Kind kind = Kind::Text;
  int bits = 0;  // width of an integer argument, for hexadecimal output
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0.0;
  char32_t ch = 0;
  std::string text;

  template <class T>
    requires std::is_integral_v<T>
  FormatArg(T v) : bits(static_cast<int>(sizeof(T) * 8)) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_same_v<T, bool>) {
      kind = Kind::Bool;
      u = v ? 1 : 0;
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
                         std::is_same_v<T, char32_t> || std::is_same_v<T, wchar_t>) {
      kind = Kind::Char;
      ch = static_cast<char32_t>(static_cast<std::make_unsigned_t<T>>(v));
    } else if constexpr (std::is_signed_v<T>) {
      kind = Kind::Signed;
      i = v;
    } else {
      kind = Kind::Unsigned;
      u = v;
    }
  }
  template <class E>
    requires std::is_enum_v<E>
  FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {  // NOLINT
    if constexpr (EnumUtil::HasNames<E>()) {
      const std::string_view name = EnumUtil::Name(v);
      if (!name.empty()) {
        kind = Kind::Text;
        text = std::string(name);
      }
    }
  }
  FormatArg(float v) : kind(Kind::Float), d(v) {}                               // NOLINT
  FormatArg(double v) : kind(Kind::Double), d(v) {}                             // NOLINT
  FormatArg(long double v) : kind(Kind::Double), d(static_cast<double>(v)) {}   // NOLINT
  FormatArg(std::string_view v) : kind(Kind::Text), text(v) {}                  // NOLINT
  FormatArg(const std::string& v) : kind(Kind::Text), text(v) {}                // NOLINT
  FormatArg(std::string&& v) : kind(Kind::Text), text(std::move(v)) {}          // NOLINT
  FormatArg(const char* v) : kind(Kind::Text), text(v ? v : "") {}              // NOLINT (null -> "")
  FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}                // NOLINT
};

struct FormatResult {
  std::string text;   // the formatted text, or the format text unchanged on error
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// Formats with an argument array.
FormatResult TryFormat(std::string_view format, std::span<const FormatArg> args);
std::string Format(std::string_view format, std::span<const FormatArg> args);
inline std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()));
}

template <class... Args>
  requires(std::constructible_from<FormatArg, const Args&> && ...)
FormatResult TryFormat(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return TryFormat(format, std::span<const FormatArg>(list.data(), list.size()));
}

template <class... Args>
  requires(std::constructible_from<FormatArg, const Args&> && ...)
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return Format(format, std::span<const FormatArg>(list.data(), list.size()));
}

// Separators of the current locale for N, F, E, G and custom formats. Defaults to English: "," and ".".
struct NumberFormat {
  std::string groupSeparator = ",";
  std::string decimalSeparator = ".";
};
void SetNumberFormat(NumberFormat format);
NumberFormat CurrentNumberFormat();

}  // namespace StringUtil
