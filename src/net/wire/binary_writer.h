#pragma once

// XBinaryWriter: writes little-endian primitives, texts and lists into a caller-supplied buffer that
// never grows. A write that does not fit fails: nothing of it is written, the writer stays failed
// (every later write is ignored) and Failed() / Error() tell the caller, who checks once at the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/wire/binary_interfaces.h"
#include "net/wire/field.h"

class XBinaryWriter {
 public:
  explicit XBinaryWriter(std::span<uint8_t> buffer) : m_buffer(buffer) {}

  // Primitives, little-endian.
  void WriteByte(uint8_t value);
  void WriteInt16(int16_t value);
  void WriteUInt16(uint16_t value);
  void WriteInt32(int32_t value);
  void WriteUInt32(uint32_t value);
  void WriteInt64(int64_t value);
  void WriteDouble(double value);
  void WriteBytes(std::span<const uint8_t> bytes);
  // A text: uint16 byte count N, N bytes of UTF-16LE, uint16 0. A text longer than 32767 UTF-16
  // units cannot be counted in 16 bits and fails the writer.
  void WriteString(std::string_view utf8);
  // An OLE Automation date as an 8-byte double.
  void WriteDateTime(double oleDate);

  // Lists of primitives: uint16 count, then the elements. More than 65535 elements fail the writer.
  void WriteByteList(std::span<const uint8_t> values);
  void WriteShortList(std::span<const int16_t> values);
  void WriteInt32List(std::span<const int32_t> values);
  void WriteUInt32List(std::span<const uint32_t> values);
  void WriteInt64List(std::span<const int64_t> values);

  // Overloads used by field lists: one per primitive, texts, records and lists of anything writable.
  void Write(uint8_t value) { WriteByte(value); }
  void Write(int16_t value) { WriteInt16(value); }
  void Write(uint16_t value) { WriteUInt16(value); }
  void Write(int32_t value) { WriteInt32(value); }
  void Write(uint32_t value) { WriteUInt32(value); }
  void Write(int64_t value) { WriteInt64(value); }
  void Write(const std::string& utf8) { WriteString(utf8); }
  template <class R>
    requires requires(const R& r, XBinaryWriter& w) { r.Write(w); }
  void Write(const R& record) {
    record.Write(*this);
  }
  template <class T>
  void Write(const std::vector<T>& list) {
    WriteList(std::span<const T>(list));
  }
  // A named field of a field list: its value (limits are the reader's business).
  template <class T, class L>
  void Write(const wire::Field<T, L>& field) {
    Write(static_cast<const T&>(field.value));
  }
  // Any list: uint16 count, then each element in its own layout.
  template <class T>
  void WriteList(std::span<const T> list) {
    if (!WriteCount(list.size())) return;
    for (const T& element : list) Write(element);
  }

  // Bytes written so far (the writer's position; moving it back does not forget what lies behind).
  std::size_t Position() const { return m_position; }
  // Moves the write position; a position beyond the buffer fails the writer.
  void SetPosition(std::size_t position);
  std::size_t Capacity() const { return m_buffer.size(); }
  std::span<const uint8_t> Written() const { return m_buffer.first(m_high); }

  bool Failed() const { return m_failed; }
  const std::string& Error() const { return m_error; }

 private:
  // Reserves n bytes at the position and returns them, or null (and fails) when they do not fit.
  uint8_t* Reserve(std::size_t n) {
    if (m_failed || n > m_buffer.size() - m_position) return ReserveFailed(n);
    uint8_t* out = m_buffer.data() + m_position;
    m_position += n;
    if (m_position > m_high) m_high = m_position;
    return out;
  }
  uint8_t* ReserveFailed(std::size_t n);
  bool WriteCount(std::size_t count);
  void Fail(std::string error);

  std::span<uint8_t> m_buffer;
  std::size_t m_position = 0;
  std::size_t m_high = 0;  // furthest byte written
  bool m_failed = false;
  std::string m_error;
};
