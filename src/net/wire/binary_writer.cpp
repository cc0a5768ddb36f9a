/*
 * Encodes values in little-endian form into a buffer owned by the caller. Each primitive asks
 * Reserve for its full size and stores only if it gets a pointer, so a primitive is never half
 * written. Texts reserve their count, characters and terminator together, while lists write a
 * count and then their elements one after the other. The first failure is kept and blocks all
 * later writes, so the caller must check Failed() before using the result.
 */
#include "net/wire/binary_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "util/utf.h"

namespace {

// Peels off the lowest byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
// Negative values go through the unsigned type, so an int16_t of -2 becomes 0xFFFE and is stored
// as FE FF.
template <class T>
void StoreLe(uint8_t* out, T value) {
  using U = std::make_unsigned_t<T>;
  auto bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out[i] = static_cast<uint8_t>(bits & 0xFF);
    bits = static_cast<U>(bits >> 8);
  }
}

}  // namespace

uint8_t* XBinaryWriter::ReserveFailed(std::size_t n) {
  if (m_failed) return nullptr;
  Fail("write of " + std::to_string(n) + " bytes at offset " + std::to_string(m_position) +
       " exceeds the buffer of " + std::to_string(m_buffer.size()) + " bytes");
  return nullptr;
}

void XBinaryWriter::Fail(std::string error) {
  if (m_failed) return;
  m_failed = true;
  m_error = std::move(error);
}

void XBinaryWriter::SetPosition(std::size_t position) {
  if (m_failed) return;
  // The end itself is allowed, though a write of one byte or more then fails. This bound also
  // keeps m_buffer.size() - m_position in Reserve from wrapping.
  if (position > m_buffer.size()) {
    Fail("position " + std::to_string(position) + " lies beyond the buffer of " +
         std::to_string(m_buffer.size()) + " bytes");
    return;
  }
  m_position = position;
}

void XBinaryWriter::WriteByte(uint8_t value) {
  if (uint8_t* out = Reserve(1)) *out = value;
}
void XBinaryWriter::WriteInt16(int16_t value) {
  if (uint8_t* out = Reserve(2)) StoreLe(out, value);
}
void XBinaryWriter::WriteUInt16(uint16_t value) {
  if (uint8_t* out = Reserve(2)) StoreLe(out, value);
}
void XBinaryWriter::WriteInt32(int32_t value) {
  if (uint8_t* out = Reserve(4)) StoreLe(out, value);
}
void XBinaryWriter::WriteUInt32(uint32_t value) {
  if (uint8_t* out = Reserve(4)) StoreLe(out, value);
}
void XBinaryWriter::WriteInt64(int64_t value) {
  if (uint8_t* out = Reserve(8)) StoreLe(out, value);
}
void XBinaryWriter::WriteDouble(double value) {
  if (uint8_t* out = Reserve(8)) StoreLe(out, std::bit_cast<uint64_t>(value));
}
void XBinaryWriter::WriteDateTime(double oleDate) { WriteDouble(oleDate); }

void XBinaryWriter::WriteBytes(std::span<const uint8_t> bytes) {
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (bytes.empty()) return;
  if (uint8_t* out = Reserve(bytes.size())) std::memcpy(out, bytes.data(), bytes.size());
}

void XBinaryWriter::WriteString(std::string_view utf8) {
  if (m_failed) return;
  // Plain ASCII (most texts) needs no conversion: each byte is one UTF-16 unit.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    // 32767 characters make 65534 bytes and fit; 32768 make 65536 and do not.
    if (utf8.size() * 2 > std::numeric_limits<uint16_t>::max()) {
      Fail("text of " + std::to_string(utf8.size()) + " UTF-16 units is too long for its 16-bit count");
      return;
    }
    // One reservation for all three parts, so a text that does not fit leaves no stray count
    // behind. "AB" takes 8 bytes: 04 00, 41 00, 42 00, 00 00. An empty text also takes this branch
    // and writes four zero bytes.
    uint8_t* out = Reserve(2 + utf8.size() * 2 + 2);
    if (!out) return;
    StoreLe(out, static_cast<uint16_t>(utf8.size() * 2));
    out += 2;
    for (char c : utf8) {
      *out++ = static_cast<uint8_t>(c);
      *out++ = 0;
    }
    StoreLe(out, static_cast<uint16_t>(0));
    return;
  }
  const std::u16string units = Util::Utf8ToUtf16(utf8);
  // Counted after the conversion, because UTF-8 length says little about UTF-16 length: a two-byte
  // "é" is one unit, a four-byte emoji is two.
  const std::size_t byteCount = units.size() * 2;
  if (byteCount > std::numeric_limits<uint16_t>::max()) {
    Fail("text of " + std::to_string(units.size()) + " UTF-16 units is too long for its 16-bit count");
    return;
  }
  uint8_t* out = Reserve(2 + byteCount + 2);
  if (!out) return;
  StoreLe(out, static_cast<uint16_t>(byteCount));
  out += 2;
  for (char16_t unit : units) {
    StoreLe(out, static_cast<uint16_t>(unit));
    out += 2;
  }
  StoreLe(out, static_cast<uint16_t>(0));
}

// The count is reserved apart from the elements. If the count fits but a later element does not,
// the count and the earlier elements remain in the buffer and the writer is failed.
bool XBinaryWriter::WriteCount(std::size_t count) {
  if (m_failed) return false;
  if (count > std::numeric_limits<uint16_t>::max()) {
    Fail("list of " + std::to_string(count) + " elements is too long for its 16-bit count");
    return false;
  }
  WriteUInt16(static_cast<uint16_t>(count));
  return !m_failed;
}

void XBinaryWriter::WriteByteList(std::span<const uint8_t> values) {
  if (!WriteCount(values.size())) return;
  // Single bytes have no byte order, so they are copied as one block instead of going through
  // WriteList.
  WriteBytes(values);
}
void XBinaryWriter::WriteShortList(std::span<const int16_t> values) { WriteList(values); }
void XBinaryWriter::WriteInt32List(std::span<const int32_t> values) { WriteList(values); }
void XBinaryWriter::WriteUInt32List(std::span<const uint32_t> values) { WriteList(values); }
void XBinaryWriter::WriteInt64List(std::span<const int64_t> values) { WriteList(values); }
