/*
 * Decodes little-endian values from a borrowed byte span, moving one read position forward. The
 * primitives get their bytes from Take, which either hands out the whole range or fails the
 * reader; texts and lists are built on the primitives. The first failure is kept with its message,
 * and from then on reads give zero or empty results, so callers can test once after a whole body.
 */
#include "net/wire/binary_reader.h"

#include <bit>
#include <limits>

#include "util/utf.h"

namespace {

// Builds the value from the highest byte down, so the host's byte order does not matter: the bytes
// 34 12 give 0x12, then 0x1234. The work is done unsigned and cast to T last, so FE FF read as
// int16_t gives -2.
template <class T>
T LoadLe(const uint8_t* in) {
  using U = std::make_unsigned_t<T>;
  U bits = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) bits = static_cast<U>((bits << 8) | in[i]);
  return static_cast<T>(bits);
}

}  // namespace

// Reached from Take both for a short buffer and for a reader that had failed before; only the
// former records an error. The position stays where it was.
const uint8_t* XBinaryReader::TakeFailed(std::size_t n) {
  if (m_failed) return nullptr;
  Fail("read of " + std::to_string(n) + " bytes at offset " + std::to_string(m_position) +
       " runs past the end at " + std::to_string(m_buffer.size()));
  return nullptr;
}

void XBinaryReader::Fail(std::string error) {
  if (m_failed) return;
  m_failed = true;
  m_error = std::move(error);
}

void XBinaryReader::SetPosition(std::size_t position) {
  if (m_failed) return;
  // A position equal to the size is valid and means the end. Refusing anything larger keeps the
  // subtraction in Remaining() from wrapping.
  if (position > m_buffer.size()) {
    Fail("position " + std::to_string(position) + " lies beyond the end at " +
         std::to_string(m_buffer.size()));
    return;
  }
  m_position = position;
}

uint8_t XBinaryReader::ReadByte() {
  const uint8_t* in = Take(1);
  return in ? *in : 0;
}
int16_t XBinaryReader::ReadInt16() {
  const uint8_t* in = Take(2);
  return in ? LoadLe<int16_t>(in) : 0;
}
uint16_t XBinaryReader::ReadUInt16() {
  const uint8_t* in = Take(2);
  return in ? LoadLe<uint16_t>(in) : 0;
}
int32_t XBinaryReader::ReadInt32() {
  const uint8_t* in = Take(4);
  return in ? LoadLe<int32_t>(in) : 0;
}
uint32_t XBinaryReader::ReadUInt32() {
  const uint8_t* in = Take(4);
  return in ? LoadLe<uint32_t>(in) : 0;
}
int64_t XBinaryReader::ReadInt64() {
  const uint8_t* in = Take(8);
  return in ? LoadLe<int64_t>(in) : 0;
}
double XBinaryReader::ReadDouble() {
  const uint8_t* in = Take(8);
  return in ? std::bit_cast<double>(LoadLe<uint64_t>(in)) : 0.0;
}
double XBinaryReader::ReadDateTime() { return ReadDouble(); }

std::string XBinaryReader::RangeText(const wire::Range& range) {
  if (range.hi == std::numeric_limits<int64_t>::max()) return std::to_string(range.lo) + "..";
  return std::to_string(range.lo) + ".." + std::to_string(range.hi);
}

// Called for the innermost field first; once m_failedField is set, enclosing fields no longer call
// it. Only a view is stored, so the name's characters must outlive the reader.
void XBinaryReader::NameFailedField(std::string_view name) {
  m_failedField = name;
  m_error = std::string(name) + ": " + m_error;
}

std::string XBinaryReader::ReadString() { return ReadString(std::numeric_limits<std::size_t>::max()); }

std::string XBinaryReader::ReadString(std::size_t maxUnits) {
  const std::size_t at = m_position;
  const uint16_t byteCount = ReadUInt16();
  if (m_failed) return {};
  // Rounds up so that an odd last byte counts as a unit: 5 bytes are 3 units.
  const std::size_t units = (static_cast<std::size_t>(byteCount) + 1) / 2;
  if (units > maxUnits) {
    Fail("text of " + std::to_string(units) + " units at offset " + std::to_string(at) + " exceeds " +
         std::to_string(maxUnits));
    return {};
  }
  const uint8_t* in = Take(byteCount);
  if (!in) return {};
  Take(2);  // the terminator, not checked
  if (m_failed) return {};
  const std::size_t count = byteCount / 2;
  // An odd last byte is half a unit: invalid input, which decodes as U+FFFD like any other.
  const bool oddByte = (byteCount % 2) != 0;
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  // Plain ASCII (most texts) needs no conversion: each unit below 0x80 is one byte.
  bool ascii = true;
  // Both bytes of a unit matter: 0x0141 has the low byte 0x41 and would pass for an 'A' if the
  // high byte were ignored. Zero units count as ASCII too and stay in the text.
  for (std::size_t i = 0; i < count && ascii; ++i) ascii = in[2 * i] < 0x80 && in[2 * i + 1] == 0;
  std::string text;
  if (ascii) {
    text.assign(count, '\0');
    for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>(in[2 * i]);
  } else {
    std::u16string utf16(count, u'\0');
    for (std::size_t i = 0; i < utf16.size(); ++i) utf16[i] = static_cast<char16_t>(LoadLe<uint16_t>(in + 2 * i));
    text = Util::Utf16ToUtf8(utf16);
  }
  if (oddByte) text += kReplacement;
  return text;
}

std::vector<uint8_t> XBinaryReader::ReadByteList() { return ReadList<uint8_t>(); }
std::vector<int16_t> XBinaryReader::ReadShortList() { return ReadList<int16_t>(); }
std::vector<int32_t> XBinaryReader::ReadInt32List() { return ReadList<int32_t>(); }
std::vector<uint32_t> XBinaryReader::ReadUInt32List() { return ReadList<uint32_t>(); }
std::vector<int64_t> XBinaryReader::ReadInt64List() { return ReadList<int64_t>(); }

std::vector<int32_t> XBinaryReader::ReadInt32Array(std::size_t count) {
  std::vector<int32_t> values;
  // Dividing what remains avoids the overflow that count * 4 could have: with 10 bytes left, 2
  // values pass and 3 fail. The test precedes reserve, so a huge count allocates nothing.
  if (count > Remaining() / 4) {
    Fail("array of " + std::to_string(count) + " int32 values at offset " +
         std::to_string(m_position) + " runs past the end at " + std::to_string(m_buffer.size()));
    return values;
  }
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(ReadInt32());
  return values;
}
