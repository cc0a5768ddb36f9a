/*
 * Expands composite format texts into finished strings. Compose copies literal text and passes
 * each placeholder's argument to FormatValue, which turns a finite number into a Decimal and picks
 * a fixed, scientific, general, hexadecimal or custom writer. Rounding works on decimal digits
 * rather than on the binary value, and it must come before the digits are laid out because a carry
 * can lengthen the number. Failures travel back as false plus an error text. The separators are
 * the only shared state; TryFormat copies them once under a mutex, so one call uses the same pair
 * throughout.
 */
#include "util/string_util.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

#include "util/debug_util.h"
#include "util/utf.h"

namespace StringUtil {
namespace {

// Appears only in the error text; the limit itself is the length check in FormatValue, so the two
// must change together.
constexpr int kMaxPrecision = 99;
// Exclusive, as is kMaxIndex: ParseNumber refuses the limit itself, so the widest field is 99999.
// This also bounds the padding one placeholder can add.
constexpr long kMaxAlignment = 100000;
constexpr long kMaxIndex = 1000000;

std::mutex g_numberFormatMutex;
NumberFormat g_numberFormat;

// A number as decimal digits: value = 0.<digits> * 10^point. No leading zeros; empty digits mean zero.
struct Decimal {
  // Can stay true when the digits are empty, as for -0.0 or -0.004 rounded to two decimals, so
  // writers test IsZero() before they print a sign.
  bool negative = false;
  std::string digits;
  // 1234.5 is digits "12345" with point 4; 0.05 is digits "5" with point -1.
  int point = 0;

  bool IsZero() const { return digits.find_first_not_of('0') == std::string::npos; }

  // Keeps the first `count` digits, rounding half away from zero.
  void RoundAt(int count) {
    // Nothing is cut, and no padding is needed because DigitAt supplies the missing zeros.
    if (count >= static_cast<int>(digits.size())) return;
    // The first digit lies at least one place below the rounding position, so the value is under
    // half a unit: 0.04 to no decimals gives count -1 and becomes zero. Count 0 goes on, since 0.5
    // must still round up to 1.
    if (count < 0) {
      digits.clear();
      return;
    }
    const bool up = digits[static_cast<std::size_t>(count)] >= '5';
    digits.resize(static_cast<std::size_t>(count));
    if (!up) return;
    int i = count - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    // Every kept digit was a 9, or none was kept. 9.96 to one decimal turns "99" into "00", then
    // "100" with point 2, which is 10.0.
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  // The digits to keep are those before the point plus the decimals: 0.125 to two decimals has
  // point 0, keeps two digits and gives "13".
  void RoundToDecimals(int decimals) { RoundAt(point + decimals); }

  // Digit at position k from the first digit (k may be outside the stored digits: zero).
  char DigitAt(int k) const {
    return k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0';
  }
  // Integer part, "" for zero.
  std::string IntegerDigits() const {
    std::string out;
    if (IsZero()) return out;
    // Runs past the stored digits for large values: digits "1" with point 21 yields a 1 and twenty
    // zeros. A point of 0 or less yields nothing.
    for (int k = 0; k < point; ++k) out.push_back(DigitAt(k));
    const std::size_t nz = out.find_first_not_of('0');
    return nz == std::string::npos ? std::string() : out.substr(nz);
  }
  // Cuts without rounding, so callers round first. For 0.05, positions -1 and 0 give "05".
  std::string FractionDigits(int count) const {
    std::string out;
    for (int j = 0; j < count; ++j) out.push_back(DigitAt(point + j));
    return out;
  }
};

Decimal FromUnsigned(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  // std::to_chars would write "0" here, which would break the rule that zero has no digits.
  if (magnitude == 0) return d;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  d.digits.assign(buf, res.ptr);
  d.point = static_cast<int>(d.digits.size());
  return d;
}

// F matters: the shortest digits of 0.1f are "1", but the same value widened to double needs many
// more. NaN and infinity must be filtered out before the call.
template <class F>
Decimal FromFloating(F value) {
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0) return d;
  char buf[64];
  // Without a precision this gives the shortest text that reads back as the same value: 1234.5
  // becomes "1.2345e+03", hence digits "12345" and exponent 3.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t i = s[0] == '-' ? 1 : 0;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] != '.') d.digits.push_back(s[i]);
  }
  int exponent = 0;
  if (i < s.size()) {
    std::size_t e = i + 1;
    // std::from_chars accepts a minus sign but not a plus sign.
    if (e < s.size() && s[e] == '+') ++e;
    std::from_chars(s.data() + e, s.data() + s.size(), exponent);
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Scientific form has one digit before its point, while Decimal has none, so the exponent moves
  // up by one.
  d.point = exponent + 1;
  return d;
}

bool IsInteger(const FormatArg& a) {
  return a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned;
}

Decimal ToDecimal(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Signed:
      // Negating in unsigned arithmetic keeps the lowest 64-bit value well defined, as its
      // magnitude doesn't fit in a signed integer.
      return FromUnsigned(a.i < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(a.i) : static_cast<std::uint64_t>(a.i),
                          a.i < 0);
    case FormatArg::Kind::Unsigned:
      return FromUnsigned(a.u, false);
    case FormatArg::Kind::Float:
      // The argument was widened from float, so narrowing restores it exactly and the shortest
      // float digits are found.
      return FromFloating(static_cast<float>(a.d));
    default:
      return FromFloating(a.d);
  }
}

std::string Group(const std::string& intDigits, const std::string& separator) {
  std::string out;
  const std::size_t n = intDigits.size();
  for (std::size_t k = 0; k < n; ++k) {
    out.push_back(intDigits[k]);
    const std::size_t left = n - 1 - k;
    // A separator follows a digit when a multiple of three digits remains: in 1234567 that is
    // after the 1 (6 left) and the 4 (3 left).
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

// Fixed notation of an already rounded number.
std::string FixedText(const Decimal& d, int decimals, bool group, const NumberFormat& nf) {
  std::string intDigits = d.IntegerDigits();
  if (intDigits.empty()) intDigits = "0";
  std::string out;
  // A negative value that was rounded to zero prints without a sign: -0.004 with two decimals is
  // "0.00".
  if (d.negative && !d.IsZero()) out.push_back('-');
  out += group ? Group(intDigits, nf.groupSeparator) : intDigits;
  if (decimals > 0) {
    out += nf.decimalSeparator;
    out += d.FractionDigits(decimals);
  }
  return out;
}

std::string ExponentText(int exponent, int minDigits, bool alwaysSign) {
  std::string out;
  if (exponent < 0) {
    out.push_back('-');
  } else if (alwaysSign) {
    out.push_back('+');
  }
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  // Pads but never cuts: 3 with three digits becomes "003", while a longer exponent is kept whole.
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return out + digits;
}

// Scientific notation with `decimals` digits after the point: "1.234560E+003".
std::string ScientificText(Decimal d, int decimals, char e, int minExpDigits, bool trimZeros, const NumberFormat& nf) {
  // One digit stands before the point, so decimals + 1 significant digits are kept.
  d.RoundAt(decimals + 1);
  // Read after rounding, because a carry raises it: 9.996 with two decimals becomes "1000" with
  // point 2 and prints as "1.00E+001".
  const int exponent = d.IsZero() ? 0 : d.point - 1;
  std::string mantissa;
  for (int k = 1; k <= decimals; ++k) mantissa.push_back(d.DigitAt(k));
  if (trimZeros) {
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  }
  std::string out;
  if (d.negative && !d.IsZero()) out.push_back('-');
  out.push_back(d.DigitAt(0));
  if (!mantissa.empty()) out += nf.decimalSeparator + mantissa;
  out.push_back(e);
  out += ExponentText(exponent, minExpDigits, true);
  return out;
}

// General notation: precision significant digits (0 = shortest round-trip digits).
std::string GeneralText(Decimal d, int precision, int threshold, char e, const NumberFormat& nf) {
  if (precision > 0) {
    d.RoundAt(precision);
    // With an explicit precision, a number with more integer digits than that goes scientific:
    // 1234.5 with precision 3 gives "1.23E+03".
    threshold = precision;
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.IsZero()) return "0";
  const int exponent = d.point - 1;
  const int significant = static_cast<int>(d.digits.size());
  // The smallest fixed form is 0.00001 (exponent -5); 0.000001 prints as "1E-06".
  if (exponent >= threshold || exponent < -5) {
    return ScientificText(d, significant - 1, e, 2, true, nf);
  }
  // Just enough decimals to show every remaining digit: 1234.5 has 5 digits and point 4, so one;
  // 0.05 has 1 digit and point -1, so two.
  const int decimals = significant > d.point ? significant - d.point : 0;
  return FixedText(d, decimals, false, nf);
}

std::string HexText(const FormatArg& a, int minDigits, bool upper) {
  std::uint64_t v = a.kind == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(a.i) : a.u;
  // A signed value was sign-extended to 64 bits, so it is cut back to its own width: a 16-bit -1
  // gives FFFF, not sixteen F's. Width 64 is left out because shifting by 64 is undefined.
  if (a.bits > 0 && a.bits < 64) v &= (std::uint64_t{1} << a.bits) - 1;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
  std::string digits(buf, res.ptr);
  if (upper) {
    for (char& c : digits) {
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  return digits;
}

// ---- custom numeric formats ("00", "#,##0.0#", "0%", "pos;neg;zero") ----

std::vector<std::string_view> SplitSections(std::string_view fmt) {
  // The views point into fmt. There is at least one section, which CustomText relies on, and at
  // most three.
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    const char c = fmt[i];
    // Semicolons inside quotes or after a backslash don't split. A backslash inside quotes is
    // plain text, as in WalkSection.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(fmt.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(fmt.substr(start));
  return sections;
}

// What one section asks for, gathered before any output because digits are placed from the right.
// The two index fields are -1 when the section has no such '0'.
struct CustomLayout {
  int intPlaceholders = 0;
  int firstZeroInt = -1;
  bool hasPoint = false;
  int fracPlaceholders = 0;
  int lastZeroFrac = -1;
  bool group = false;
  int scaleCommas = 0;
  int percent = 0;
};

// Calls fn(kind, text) for each element of a section: 'l' literal text, or the format character.
template <class Fn>
void WalkSection(std::string_view s, Fn&& fn) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\') {
      // A lone backslash at the end of the section yields nothing.
      if (i + 1 < s.size()) fn('l', s.substr(++i, 1));
    } else if (c == '\'' || c == '"') {
      const std::size_t end = s.find(c, i + 1);
      // An unclosed quote runs to the end of the section.
      const std::size_t stop = end == std::string_view::npos ? s.size() : end;
      fn('l', s.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '0' || c == '#' || c == '.' || c == ',' || c == '%') {
      fn(c, s.substr(i, 1));
    } else {
      fn('l', s.substr(i, 1));
    }
  }
}

CustomLayout Analyse(std::string_view section) {
  CustomLayout L;
  int commaRun = 0;
  WalkSection(section, [&](char kind, std::string_view) {
    switch (kind) {
      case '0':
      case '#':
        if (!L.hasPoint) {
          // A comma run means grouping only once another integer placeholder follows it: "#,##0"
          // groups, whereas in "0,." the run still stands at the point and scales.
          if (commaRun > 0 && L.intPlaceholders > 0) L.group = true;
          commaRun = 0;
          if (kind == '0' && L.firstZeroInt < 0) L.firstZeroInt = L.intPlaceholders;
          ++L.intPlaceholders;
        } else {
          if (kind == '0') L.lastZeroFrac = L.fracPlaceholders;
          ++L.fracPlaceholders;
        }
        break;
      case ',':
        if (!L.hasPoint && L.intPlaceholders > 0) ++commaRun;
        break;
      case '.':
        if (!L.hasPoint) {
          L.hasPoint = true;
          L.scaleCommas += commaRun;
          commaRun = 0;
        }
        break;
      case '%':
        ++L.percent;
        break;
      default:
        break;
    }
  });
  // A run still open at the end also scales: "0,," shows 1234567 as "1".
  L.scaleCommas += commaRun;
  return L;
}

std::string CustomSection(Decimal d, std::string_view section, bool autoSign, const NumberFormat& nf) {
  const CustomLayout L = Analyse(section);
  // Moving the point scales exactly, without floating arithmetic, and must come before rounding:
  // 0.125 with "0%" becomes 12.5 and then "13%".
  if (!d.IsZero()) d.point += 2 * L.percent - 3 * L.scaleCommas;
  d.RoundToDecimals(L.fracPlaceholders);

  std::string intDigits = d.IntegerDigits();
  // Zeros are forced from the first '0' rightwards: "0#" needs two digits, "#,##0" just one.
  const int minInt = L.firstZeroInt < 0 ? 0 : L.intPlaceholders - L.firstZeroInt;
  if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
  std::string fracDigits = d.FractionDigits(L.fracPlaceholders);
  while (static_cast<int>(fracDigits.size()) > L.lastZeroFrac + 1 && fracDigits.back() == '0') fracDigits.pop_back();

  const int n = static_cast<int>(intDigits.size());
  const int p = L.intPlaceholders;
  std::string out;
  if (autoSign && d.negative && !d.IsZero()) out.push_back('-');
  int emitted = 0;
  // Writes the next count digits. Grouping counts what is left of intDigits, padding zeros
  // included, so separators stay right whichever placeholder the digits come from.
  const auto emitInt = [&](int count) {
    for (int c = 0; c < count; ++c, ++emitted) {
      out.push_back(intDigits[static_cast<std::size_t>(emitted)]);
      const int left = n - 1 - emitted;
      if (L.group && left > 0 && left % 3 == 0) out += nf.groupSeparator;
    }
  };
  int intIndex = 0;
  int fracIndex = 0;
  bool inFraction = false;
  // Walks the same elements as Analyse did, so the placeholder indexes here match the counts in L.
  WalkSection(section, [&](char kind, std::string_view text) {
    switch (kind) {
      case '0':
      case '#':
        if (!inFraction) {
          // Digits fill the placeholders from the right; the first placeholder takes any extra digits.
          if (intIndex == 0) {
            // With 5 digits and 2 placeholders the first takes 4 and the second 1. With 1 digit
            // and 4 placeholders the first three write nothing and the last takes it.
            emitInt(n - p + 1 > 0 ? n - p + 1 : 0);
          } else if (intIndex + (n - p) >= 0) {
            emitInt(1);
          }
          ++intIndex;
        } else {
          if (fracIndex < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[static_cast<std::size_t>(fracIndex)]);
          ++fracIndex;
        }
        break;
      case '.':
        if (!inFraction) {
          inFraction = true;
          // Without integer placeholders the whole integer part goes before the point: 12.5 with
          // ".00" gives "12.50".
          if (p == 0) emitInt(n);
          // The separator disappears with the last optional digit: 3 with "0.#" is "3".
          if (!fracDigits.empty()) out += nf.decimalSeparator;
        }
        break;
      case ',':
        break;
      case '%':
        out.push_back('%');
        break;
      default:
        out += text;
        break;
    }
  });
  return out;
}

// The section is chosen by the value before rounding, so -0.4 with "0;(0)" gives "(0)". The second
// section gets no automatic minus sign and must show the sign itself; an empty second or third
// section falls back to the first.
std::string CustomText(const Decimal& d, std::string_view fmt, const NumberFormat& nf) {
  const std::vector<std::string_view> sections = SplitSections(fmt);
  if (sections.size() >= 3 && d.IsZero() && !sections[2].empty()) return CustomSection(d, sections[2], false, nf);
  if (sections.size() >= 2 && d.negative && !d.IsZero() && !sections[1].empty()) {
    return CustomSection(d, sections[1], false, nf);
  }
  return CustomSection(d, sections[0], true, nf);
}

// ---- one argument ----

bool FormatValue(const FormatArg& a, std::string_view itemFormat, const NumberFormat& nf, std::string& out,
                 std::string& error) {
  switch (a.kind) {
    case FormatArg::Kind::Text:
      out = a.text;
      return true;
    case FormatArg::Kind::Bool:
      out = a.u ? "True" : "False";
      return true;
    case FormatArg::Kind::Char:
      out.clear();
      Util::AppendUtf8(out, a.ch);
      return true;
    default:
      break;
  }
  const bool integer = IsInteger(a);
  // NaN and infinity have no decimal digits, so they must leave before ToDecimal, whatever the
  // format.
  if (!integer && std::isnan(a.d)) {
    out = "NaN";
    return true;
  }
  if (!integer && std::isinf(a.d)) {
    out = a.d < 0 ? "-Infinity" : "Infinity";
    return true;
  }
  const Decimal d = ToDecimal(a);

  // A standard format is a letter optionally followed by a precision; anything else is custom.
  char letter = 'G';
  int precision = -1;
  bool standard = itemFormat.empty();
  if (!itemFormat.empty() && ((itemFormat[0] >= 'A' && itemFormat[0] <= 'Z') || (itemFormat[0] >= 'a' && itemFormat[0] <= 'z'))) {
    standard = true;
    letter = itemFormat[0];
    for (std::size_t k = 1; k < itemFormat.size(); ++k) {
      // A letter followed by anything but digits makes the whole text a custom format.
      if (itemFormat[k] < '0' || itemFormat[k] > '9') {
        standard = false;
        break;
      }
    }
    if (standard && itemFormat.size() > 1) {
      // Counts characters, not the value: more than two digits after the letter are refused,
      // leading zeros included.
      if (itemFormat.size() > 3) {
        error = "precision above " + std::to_string(kMaxPrecision) + " in format \"" + std::string(itemFormat) + "\"";
        return false;
      }
      // "N2" gives 2 * 1 + 0, "N12" gives 1 * 10 + 2. Precision stays -1 when absent, so each
      // format can apply its own default.
      precision = (itemFormat[1] - '0') * (itemFormat.size() == 3 ? 10 : 1) + (itemFormat.size() == 3 ? itemFormat[2] - '0' : 0);
    }
  }
  if (!standard) {
    out = CustomText(d, itemFormat, nf);
    return true;
  }
  const char upper = letter >= 'a' ? static_cast<char>(letter - 'a' + 'A') : letter;
  const bool isFloat = a.kind == FormatArg::Kind::Float;
  switch (upper) {
    case 'N':
    case 'F': {
      const int decimals = precision < 0 ? 2 : precision;
      Decimal r = d;
      r.RoundToDecimals(decimals);
      out = FixedText(r, decimals, upper == 'N', nf);
      return true;
    }
    case 'E': {
      out = ScientificText(d, precision < 0 ? 6 : precision, letter, 3, false, nf);
      return true;
    }
    case 'D': {
      // Leaving the switch leads to the "needs an integer argument" error below it.
      if (!integer) break;
      std::string digits = d.IntegerDigits();
      if (digits.empty()) digits = "0";
      // Padding goes in before the sign, so the sign isn't counted: -12 with D4 is "-0012".
      if (static_cast<int>(digits.size()) < precision) digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
      out = (d.negative && !d.IsZero() ? "-" : "") + digits;
      return true;
    }
    case 'X': {
      if (!integer) break;
      out = HexText(a, precision, letter == 'X');
      return true;
    }
    case 'G':
    case 'R': {
      if (integer) {
        out = FixedText(d, 0, false, nf);
      } else {
        // R and G0 ask for the shortest digits. The thresholds 7 and 15 then decide when to go
        // scientific; GeneralText replaces them when a precision is given.
        out = GeneralText(d, upper == 'G' && precision > 0 ? precision : 0, isFloat ? 7 : 15,
                          letter == 'g' ? 'e' : 'E', nf);
      }
      return true;
    }
    default:
      error = "unknown format \"" + std::string(itemFormat) + "\"";
      return false;
  }
  error = "format \"" + std::string(itemFormat) + "\" needs an integer argument";
  return false;
}

// Parses a decimal number at fmt[pos] (at least one digit), advancing pos. Returns -1 when absent or too big.
long ParseNumber(std::string_view fmt, std::size_t& pos, long limit) {
  if (pos >= fmt.size() || fmt[pos] < '0' || fmt[pos] > '9') return -1;
  long v = 0;
  while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
    v = v * 10 + (fmt[pos] - '0');
    // Checking after each digit stops long before v could overflow. pos is then left inside the
    // number, which is fine as callers give up on -1.
    if (v >= limit) return -1;
    ++pos;
  }
  return v;
}

void SkipSpaces(std::string_view fmt, std::size_t& pos) {
  while (pos < fmt.size() && fmt[pos] == ' ') ++pos;
}

// Appends to out as it goes, so after a failure out holds partial text that the caller must
// discard. Positions in errors are byte offsets into fmt.
bool Compose(std::string_view fmt, std::span<const FormatArg> args, const NumberFormat& nf, std::string& out,
             std::string& error) {
  out.reserve(fmt.size() + 16 * args.size());
  std::string value;
  std::size_t pos = 0;
  while (pos < fmt.size()) {
    const char c = fmt[pos];
    if (c == '}') {
      if (pos + 1 < fmt.size() && fmt[pos + 1] == '}') {
        out.push_back('}');
        pos += 2;
        continue;
      }
      error = "unmatched '}' at " + std::to_string(pos);
      return false;
    }
    if (c != '{') {
      out.push_back(c);
      ++pos;
      continue;
    }
    // Tested before an item is opened, so "{{0}}" prints "{0}".
    if (pos + 1 < fmt.size() && fmt[pos + 1] == '{') {
      out.push_back('{');
      pos += 2;
      continue;
    }
    const std::size_t itemStart = pos;
    ++pos;
    const long index = ParseNumber(fmt, pos, kMaxIndex);
    if (index < 0) {
      error = "missing or bad index at " + std::to_string(itemStart);
      return false;
    }
    SkipSpaces(fmt, pos);
    long alignment = 0;
    if (pos < fmt.size() && fmt[pos] == ',') {
      ++pos;
      SkipSpaces(fmt, pos);
      bool left = false;
      if (pos < fmt.size() && fmt[pos] == '-') {
        left = true;
        ++pos;
      }
      alignment = ParseNumber(fmt, pos, kMaxAlignment);
      if (alignment < 0) {
        error = "bad alignment at " + std::to_string(itemStart);
        return false;
      }
      if (left) alignment = -alignment;
      SkipSpaces(fmt, pos);
    }
    std::string_view itemFormat;
    if (pos < fmt.size() && fmt[pos] == ':') {
      // Stops at either brace, even a quoted one, so an item format can't contain braces; stopping
      // at '{' ends in the "unclosed" error.
      const std::size_t itemFormatStart = ++pos;
      while (pos < fmt.size() && fmt[pos] != '}' && fmt[pos] != '{') ++pos;
      itemFormat = fmt.substr(itemFormatStart, pos - itemFormatStart);
    }
    if (pos >= fmt.size() || fmt[pos] != '}') {
      error = "unclosed '{' at " + std::to_string(itemStart);
      return false;
    }
    ++pos;
    if (static_cast<std::size_t>(index) >= args.size()) {
      error = "index " + std::to_string(index) + " out of range (" + std::to_string(args.size()) + " arguments)";
      return false;
    }
    value.clear();
    if (!FormatValue(args[static_cast<std::size_t>(index)], itemFormat, nf, value, error)) return false;
    const long width = alignment < 0 ? -alignment : alignment;
    // Width counts code points, not bytes, so a two-byte letter takes one column. A value longer
    // than the width is kept whole.
    const long length = static_cast<long>(Util::Utf8Length(value));
    const std::size_t pad = width > length ? static_cast<std::size_t>(width - length) : 0;
    if (alignment > 0) out.append(pad, ' ');
    out += value;
    if (alignment < 0) out.append(pad, ' ');
  }
  return true;
}

}  // namespace

FormatResult TryFormat(std::string_view format, std::span<const FormatArg> args) {
  FormatResult result;
  const NumberFormat nf = CurrentNumberFormat();
  // Replaces the partial output. Each failing path sets a non-empty error, which ok() depends on.
  if (!Compose(format, args, nf, result.text, result.error)) result.text.assign(format);
  return result;
}

std::string Format(std::string_view format, std::span<const FormatArg> args) {
  FormatResult result = TryFormat(format, args);
  if (!result.ok()) {
    DebugUtil::Error("StringUtil::Format: " + result.error + " in \"" + std::string(format) + "\"");
  }
  // A member isn't moved implicitly on return, so without std::move the text would be copied.
  return std::move(result.text);
}

void SetNumberFormat(NumberFormat format) {
  std::lock_guard<std::mutex> lock(g_numberFormatMutex);
  g_numberFormat = std::move(format);
}

// Returns a copy, so the caller can use it without the lock while another thread sets a new
// format.
NumberFormat CurrentNumberFormat() {
  std::lock_guard<std::mutex> lock(g_numberFormatMutex);
  return g_numberFormat;
}

}  // namespace StringUtil
