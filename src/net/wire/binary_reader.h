#pragma once

// XBinaryReader: reads little-endian primitives, texts and lists from a caller-supplied buffer. Every
// read is bounds-checked. A read that runs past the end yields zero values (empty texts and lists),
// consumes nothing, and makes the reader failed for good: all later reads yield zero values too, so a
// caller reads a whole body and checks Failed() once at the end. The fields of a field list are read
// with their limits (net/wire/field.h): a value outside its limit fails the reader like a short body.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/wire/binary_interfaces.h"
#include "net/wire/field.h"

class XBinaryReader {
 public:
  explicit XBinaryReader(std::span<const uint8_t> buffer) : m_buffer(buffer) {}

  uint8_t ReadByte();
  int16_t ReadInt16();
  uint16_t ReadUInt16();
  int32_t ReadInt32();
  uint32_t ReadUInt32();
  int64_t ReadInt64();
  double ReadDouble();
  // The text format: uint16 byte count N, N bytes of UTF-16LE, then two bytes that are skipped
  // without being checked. Invalid UTF-16 becomes U+FFFD, and so does an odd last byte.
  std::string ReadString();
  // The same, failing the reader when the text holds more than maxUnits UTF-16 units (an odd last
  // byte counts as one); the bytes are not decoded then.
  std::string ReadString(std::size_t maxUnits);
  // An OLE Automation date (8-byte double).
  double ReadDateTime();

  // Lists: uint16 count, then the elements.
  std::vector<uint8_t> ReadByteList();
  std::vector<int16_t> ReadShortList();
  std::vector<int32_t> ReadInt32List();
  std::vector<uint32_t> ReadUInt32List();
  std::vector<int64_t> ReadInt64List();
  // count int32 values with no count prefix.
  std::vector<int32_t> ReadInt32Array(std::size_t count);
  // A list of records: uint16 count, then one fresh record per element, each filled by its Read.
  template <class T>
  std::vector<T> ReadList() {
    std::vector<T> list;
    Read(list);
    return list;
  }

  // Overloads used by field lists.
  void Read(uint8_t& value) { value = ReadByte(); }
  void Read(int16_t& value) { value = ReadInt16(); }
  void Read(uint16_t& value) { value = ReadUInt16(); }
  void Read(int32_t& value) { value = ReadInt32(); }
  void Read(uint32_t& value) { value = ReadUInt32(); }
  void Read(int64_t& value) { value = ReadInt64(); }
  void Read(std::string& utf8) { utf8 = ReadString(); }
  template <class R>
    requires requires(R& r, XBinaryReader& reader) { r.Read(reader); }
  void Read(R& record) {
    record.Read(*this);
  }
  template <class T>
  void Read(std::vector<T>& list) {
    ReadListOf(list, std::numeric_limits<std::size_t>::max());
  }
  // A named field of a field list, with its limit. A failure inside the field names it in Error().
  template <class T, class L>
  void Read(const wire::Field<T, L>& field) {
    if constexpr (std::is_same_v<L, wire::MaxUnits>) {
      field.value = ReadString(field.limit.units);
    } else if constexpr (std::is_same_v<L, wire::MaxCount>) {
      ReadListOf(field.value, field.limit.count);
    } else {
      Read(field.value);
    }
    if constexpr (std::is_same_v<L, wire::Range>) {
      const auto value = static_cast<int64_t>(field.value);
      if (!m_failed && (value < field.limit.lo || value > field.limit.hi)) {
        Fail("value " + std::to_string(value) + " lies outside " + RangeText(field.limit));
      }
    }
    if (m_failed && m_failedField.empty()) NameFailedField(field.name);
  }

  // The innermost named field being read when the reader failed (empty when none was).
  std::string_view FailedField() const { return m_failedField; }

  std::size_t Position() const { return m_position; }
  // Moves the read position; a position beyond the end fails the reader.
  void SetPosition(std::size_t position);
  std::size_t Size() const { return m_buffer.size(); }
  std::size_t Remaining() const { return m_buffer.size() - m_position; }
  bool AtEnd() const { return m_position == m_buffer.size(); }

  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }

 private:
  // Reads a list of at most maxCount elements. The count is checked against the bytes that remain
  // before anything is reserved: every element takes at least MinWireSize bytes, so a count the
  // packet cannot hold fails at once and a reservation never exceeds what the packet could carry.
  template <class T>
  void ReadListOf(std::vector<T>& list, std::size_t maxCount) {
    list.clear();
    const std::size_t at = m_position;
    const uint16_t count = ReadUInt16();
    if (m_failed) return;
    if (count > maxCount) {
      Fail("list of " + std::to_string(count) + " elements at offset " + std::to_string(at) + " exceeds " +
           std::to_string(maxCount));
      return;
    }
    const std::size_t elementSize = std::max<std::size_t>(1, wire::MinWireSize<T>());
    if (count > Remaining() / elementSize) {
      Fail("list of " + std::to_string(count) + " elements of at least " + std::to_string(elementSize) +
           " bytes at offset " + std::to_string(at) + " runs past the end at " +
           std::to_string(m_buffer.size()));
      return;
    }
    list.reserve(count);
    for (uint16_t i = 0; i < count && !m_failed; ++i) {
      T element{};
      Read(element);
      if (m_failed) break;
      list.push_back(std::move(element));
    }
    if (m_failed) list.clear();
  }
  static std::string RangeText(const wire::Range& range);
  void NameFailedField(std::string_view name);

  // The next n bytes, consumed, or null (and failed) when fewer remain.
  const uint8_t* Take(std::size_t n) {
    if (m_failed || n > Remaining()) return TakeFailed(n);
    const uint8_t* in = m_buffer.data() + m_position;
    m_position += n;
    return in;
  }
  const uint8_t* TakeFailed(std::size_t n);
  void Fail(std::string error);

  std::span<const uint8_t> m_buffer;
  std::size_t m_position = 0;
  bool m_failed = false;
  std::string m_error;
  std::string_view m_failedField;
};
