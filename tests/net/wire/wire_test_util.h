#pragma once

// Helpers shared by the wire tests: writing a value to bytes, parsing hex, and filling every field of
// a record or message with distinct values through its field list.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/wire/binary_reader.h"
#include "net/wire/binary_writer.h"
#include "net/wire/field.h"

namespace wiretest {

using Bytes = std::vector<uint8_t>;

// "03 00 0a" -> {3, 0, 10}
inline Bytes Hex(std::string_view text) {
  Bytes out;
  int nibbles = 0;
  uint8_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) continue;
    value = static_cast<uint8_t>(value * 16 + digit);
    if (++nibbles == 2) {
      out.push_back(value);
      nibbles = 0;
      value = 0;
    }
  }
  return out;
}

template <class T>
Bytes ToBytes(const T& value, std::size_t capacity = 8192) {
  Bytes buffer(capacity);
  XBinaryWriter writer(buffer);
  writer.Write(value);
  buffer.resize(writer.Failed() ? 0 : writer.Position());
  return buffer;
}

// Fills every field with a value that differs from its default and, where its limit leaves room,
// from every other field; every value lies within its field's limit. With zeroInt16 every int16
// becomes 0 instead, which selects the success form of replies whose tail follows only a zero error
// code.
struct Filler {
  int next = 1;
  bool zeroInt16 = false;

  template <class... F>
  void operator()(const F&... fields) {
    (FillField(fields), ...);
  }
  template <class T, class L>
  void FillField(const wire::Field<T, L>& field) {
    Fill(field.value);
    if constexpr (std::is_same_v<L, wire::Range>) {
      const auto value = static_cast<int64_t>(field.value);
      if (value < field.limit.lo || value > field.limit.hi) {
        // Distinct but inside: an offset from the low end, wrapped into the range and the type.
        using V = std::remove_const_t<T>;
        const int64_t lo = std::max<int64_t>(field.limit.lo, std::numeric_limits<V>::min());
        const int64_t hi = std::min<int64_t>(field.limit.hi, std::numeric_limits<V>::max());
        const int64_t offset = (static_cast<int64_t>(next) * 7919) % (hi - lo + 1);
        field.value = static_cast<V>(lo + offset);
      }
    }
    // Texts (a few units) and lists (two elements) lie within every text and list limit.
  }
  void Fill(uint8_t& v) { v = static_cast<uint8_t>(0x80 + next++); }
  void Fill(int16_t& v) { v = zeroInt16 ? 0 : static_cast<int16_t>(-1000 - next++); }
  void Fill(uint16_t& v) { v = static_cast<uint16_t>(0x8000 + next++); }
  void Fill(int32_t& v) { v = -100000 * next++ - 7; }
  void Fill(uint32_t& v) { v = 0xF0000000u + static_cast<uint32_t>(next++); }
  void Fill(std::string& v) { v = "t" + std::to_string(next++) + " \xC3\xA9\xE2\x9C\x93\xF0\x9F\x98\x80"; }
  template <class T>
  void Fill(std::vector<T>& v) {
    v.resize(2);
    for (T& e : v) Fill(e);
  }
  template <class R>
    requires requires(R& r, Filler& f) { r.Fields(f); }
  void Fill(R& r) {
    r.Fields(*this);
  }
};

template <class T>
T Filled(bool zeroInt16 = false) {
  T value;
  Filler filler;
  filler.zeroInt16 = zeroInt16;
  value.Fields(filler);
  return value;
}

}  // namespace wiretest
