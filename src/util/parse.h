#pragma once

#include <cstdint>
#include <string_view>

// Fast number parsers for table cells and wire texts. They never fail: see each rule.
namespace Util {

// Empty text gives 0. A '-' anywhere marks the result negative and is otherwise skipped. Every other byte
// c updates value = value * 10 + (c - '0') without checking that c is a digit, in 32-bit arithmetic
// with wrap-around ("1a" gives 59). The result is the value, negated if marked.
std::int32_t FastParseInt(std::string_view value);
inline std::int32_t FastParseInt(const char* value) {
  return FastParseInt(value ? std::string_view(value) : std::string_view());
}

// The same rule in 64-bit arithmetic.
std::int64_t FastParseLong(std::string_view value);
inline std::int64_t FastParseLong(const char* value) {
  return FastParseLong(value ? std::string_view(value) : std::string_view());
}

// Empty text gives 0. All spaces are removed first. A '-' as the first remaining character marks the
// result negative. The other characters must be decimal digits with at most one '.'; anything else
// (a comma, a second '.', a letter) gives NaN. The digits are accumulated in single precision and the
// result is value / 10^k, k being the number of characters after the '.'.
float FastParseFloat(std::string_view value);
inline float FastParseFloat(const char* value) {
  return FastParseFloat(value ? std::string_view(value) : std::string_view());
}

// num raised to exp by repeated squaring; exp 0 or less gives 1.
float CustomPow(float num, int exp);

}  // namespace Util
