#pragma once

// XBinaryReader: reads little-endian primitives, texts and lists from a caller-supplied buffer. Every
// read is bounds-checked. A read that runs past the end yields zero values (empty texts and lists),
// consumes nothing, and makes the reader failed for good: all later reads yield zero values too, so a
// caller reads a whole body and checks Failed() once at the end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/wire/binary_interfaces.h"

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
  // without being checked. Invalid UTF-16 becomes U+FFFD; an odd last byte is dropped.
  std::string ReadString();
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
    list.clear();
    const uint16_t count = ReadUInt16();
    // Every element takes at least one byte, which bounds what a hostile count can allocate.
    list.reserve(std::min<std::size_t>(count, Remaining()));
    for (uint16_t i = 0; i < count && !m_failed; ++i) {
      T element{};
      Read(element);
      if (m_failed) break;
      list.push_back(std::move(element));
    }
    if (m_failed) list.clear();
  }

  std::size_t Position() const { return m_position; }
  // Moves the read position; a position beyond the end fails the reader.
  void SetPosition(std::size_t position);
  std::size_t Size() const { return m_buffer.size(); }
  std::size_t Remaining() const { return m_buffer.size() - m_position; }
  bool AtEnd() const { return m_position == m_buffer.size(); }

  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }

 private:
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
};
