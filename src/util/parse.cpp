/*
 * Converts text to numbers with two levels of strictness. The integer parsers accept any character
 * and wrap on overflow, while the float parser returns NaN for characters it does not accept.
 */
#include "util/parse.h"

#include <limits>

namespace Util {
namespace {

// Unsigned arithmetic gives the wrap-around the rule asks for without signed overflow.
template <class U>
U AccumulateDigits(std::string_view value, bool& negative) {
  U acc = 0;
  negative = false;
  for (const char c : value) {
    // A minus counts wherever it stands, and repeats change nothing: "1-2" gives -12.
    if (c == '-') {
      negative = true;
      continue;
    }
    // Characters are not checked: 'A' counts as 17, so "1A" gives 27.
    const int digit = static_cast<int>(static_cast<unsigned char>(c)) - '0';
    acc = static_cast<U>(acc * 10u + static_cast<U>(digit));  // digit may be "negative": wraps too
  }
  return negative ? static_cast<U>(U{0} - acc) : acc;
}

}  // namespace

std::int32_t FastParseInt(std::string_view value) {
  bool negative = false;
  return static_cast<std::int32_t>(AccumulateDigits<std::uint32_t>(value, negative));
}

std::int64_t FastParseLong(std::string_view value) {
  bool negative = false;
  return static_cast<std::int64_t>(AccumulateDigits<std::uint64_t>(value, negative));
}

float FastParseFloat(std::string_view value) {
  if (value.empty()) return 0.0f;
  bool negative = false;
  bool seenPoint = false;
  bool first = true;
  int decimals = 0;
  float acc = 0.0f;
  for (const char c : value) {
    // Skipped before `first` is cleared, so " -5" still gives -5.
    if (c == ' ') continue;
    if (first && c == '-') {
      negative = true;
      first = false;
      continue;
    }
    first = false;
    if (c == '.') {
      if (seenPoint) return std::numeric_limits<float>::quiet_NaN();
      seenPoint = true;
      continue;
    }
    if (c < '0' || c > '9') return std::numeric_limits<float>::quiet_NaN();
    acc = acc * 10.0f + static_cast<float>(c - '0');
    if (seenPoint) ++decimals;
  }
  // "1.25" arrives as 125 with 2 decimals and is divided by 100.
  const float result = acc / CustomPow(10.0f, decimals);
  return negative ? -result : result;
}

float CustomPow(float num, int exp) {
  float result = 1.0f;
  float base = num;
  // A negative exponent is treated as 0, giving 1.
  unsigned e = exp > 0 ? static_cast<unsigned>(exp) : 0u;
  while (e > 0) {
    // Squaring per bit: exponent 5 (binary 101) multiplies in num and num^4.
    if (e & 1u) result *= base;
    base *= base;
    e >>= 1u;
  }
  return result;
}

}  // namespace Util
