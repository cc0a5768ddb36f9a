/*
 * Turns raw bytes in one of five encodings into UTF-8 strings. DecodeText looks for a byte-order
 * mark, cuts it off and passes the rest to the decoder for that encoding. UTF8ByteArrayToString
 * goes straight to the UTF-8 decoder, which is why a mark survives there. The decoders replace bad
 * input with U+FFFD and carry on, so callers get no error signal.
 */
#include "data/string_helpers.h"

#include "util/utf.h"

namespace {

enum class Encoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

bool StartsWith(std::string_view bytes, std::initializer_list<unsigned char> prefix) {
  if (bytes.size() < prefix.size()) return false;
  std::size_t i = 0;
  for (unsigned char b : prefix) {
    // The cast matters where char is signed: the byte 0xFF would otherwise compare as -1 and never
    // equal 255.
    if (static_cast<unsigned char>(bytes[i++]) != b) return false;
  }
  return true;
}

// Detects the byte-order mark the same way text readers do: the four-byte UTF-32 marks are tested
// before the two-byte UTF-16 mark they begin with.
Encoding DetectEncoding(std::string_view bytes, std::size_t& bomLength) {
  if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) {
    bomLength = 4;
    return Encoding::Utf32LE;
  }
  if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) {
    bomLength = 4;
    return Encoding::Utf32BE;
  }
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
    bomLength = 3;
    return Encoding::Utf8;
  }
  if (StartsWith(bytes, {0xFF, 0xFE})) {
    bomLength = 2;
    return Encoding::Utf16LE;
  }
  if (StartsWith(bytes, {0xFE, 0xFF})) {
    bomLength = 2;
    return Encoding::Utf16BE;
  }
  // No mark was found, so nothing is cut off and the bytes count as UTF-8.
  bomLength = 0;
  return Encoding::Utf8;
}

std::string DecodeUtf8(std::string_view bytes) {
  // Valid text is copied whole; only damaged text pays for the rebuild below, one code point at a
  // time. That loop has no step of its own and ends because Util::DecodeUtf8 moves pos forward.
  if (Util::IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t pos = 0;
  while (pos < bytes.size()) Util::AppendUtf8(out, Util::DecodeUtf8(bytes, pos));
  return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 give 0x0041 in little endian and 0x4100 in big endian.
    units.push_back(static_cast<char16_t>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  std::string out = Util::Utf16ToUtf8(units);
  if (bytes.size() % 2 != 0) Util::AppendUtf8(out, Util::kReplacementChar);  // a dangling half unit
  return out;
}

std::string DecodeUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  // Testing i + 3 rather than size() - 3 keeps inputs under three bytes from wrapping the unsigned
  // size. With 10 bytes the loop stops at i = 8, and the two bytes left over yield a single U+FFFD
  // below.
  for (; i + 3 < bytes.size(); i += 4) {
    std::uint32_t cp = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k]));
      // Little endian 00 F6 01 00 becomes 0xF600 | 0x10000 = 0x1F600.
      cp |= bigEndian ? b << (8 * (3 - k)) : b << (8 * k);
    }
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they are replaced to keep
    // the output valid.
    const bool valid = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    Util::AppendUtf8(out, valid ? static_cast<char32_t>(cp) : Util::kReplacementChar);
  }
  if (i < bytes.size()) Util::AppendUtf8(out, Util::kReplacementChar);  // a truncated last unit
  return out;
}

}  // namespace

std::vector<std::uint8_t> StringHelpers::StringToUTF8ByteArray(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string StringHelpers::UTF8ByteArrayToString(std::span<const std::uint8_t> bytes) {
  return DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string StringHelpers::GetTextWithoutBOM(const data::TextAsset& textAsset) {
  return DecodeText(textAsset.bytes);
}

std::string StringHelpers::DecodeText(std::string_view bytes) {
  std::size_t bomLength = 0;
  const Encoding encoding = DetectEncoding(bytes, bomLength);
  const std::string_view body = bytes.substr(bomLength);
  switch (encoding) {
    case Encoding::Utf8:
      return DecodeUtf8(body);
    case Encoding::Utf16LE:
      return DecodeUtf16(body, false);
    case Encoding::Utf16BE:
      return DecodeUtf16(body, true);
    case Encoding::Utf32LE:
      return DecodeUtf32(body, false);
    case Encoding::Utf32BE:
      return DecodeUtf32(body, true);
  }
  return DecodeUtf8(body);
}
