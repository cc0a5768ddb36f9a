#include "net/wire/binary_reader.h"

#include <bit>

#include "util/utf.h"

namespace {

template <class T>
T LoadLe(const uint8_t* in) {
  using U = std::make_unsigned_t<T>;
  U bits = 0;
  for (std::size_t i = sizeof(T); i-- > 0;) bits = static_cast<U>((bits << 8) | in[i]);
  return static_cast<T>(bits);
}

}  // namespace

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

std::string XBinaryReader::ReadString() {
  const uint16_t byteCount = ReadUInt16();
  const uint8_t* in = Take(byteCount);
  if (!in) return {};
  Take(2);  // the terminator, not checked
  if (m_failed) return {};
  const std::size_t count = byteCount / 2;
  // Plain ASCII (most texts) needs no conversion: each unit below 0x80 is one byte.
  bool ascii = true;
  for (std::size_t i = 0; i < count && ascii; ++i) ascii = in[2 * i] < 0x80 && in[2 * i + 1] == 0;
  if (ascii) {
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>(in[2 * i]);
    return text;
  }
  std::u16string units(count, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(LoadLe<uint16_t>(in + 2 * i));
  }
  return Util::Utf16ToUtf8(units);
}

std::vector<uint8_t> XBinaryReader::ReadByteList() { return ReadList<uint8_t>(); }
std::vector<int16_t> XBinaryReader::ReadShortList() { return ReadList<int16_t>(); }
std::vector<int32_t> XBinaryReader::ReadInt32List() { return ReadList<int32_t>(); }
std::vector<uint32_t> XBinaryReader::ReadUInt32List() { return ReadList<uint32_t>(); }
std::vector<int64_t> XBinaryReader::ReadInt64List() { return ReadList<int64_t>(); }

std::vector<int32_t> XBinaryReader::ReadInt32Array(std::size_t count) {
  std::vector<int32_t> values;
  if (count > Remaining() / 4) {
    Fail("array of " + std::to_string(count) + " int32 values at offset " +
         std::to_string(m_position) + " runs past the end at " + std::to_string(m_buffer.size()));
    return values;
  }
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) values.push_back(ReadInt32());
  return values;
}
