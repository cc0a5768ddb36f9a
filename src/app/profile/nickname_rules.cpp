#include "app/profile/nickname_rules.h"

#include <cstdint>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Decodes the next UTF-8 character at `i`; false for a malformed sequence.
bool NextCodePoint(std::string_view s, std::size_t& i, std::uint32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  if (b0 < 0x80) {
    cp = b0;
    len = 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    len = 2;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    len = 3;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    len = 4;
  } else {
    return false;
  }
  if (i + len > s.size()) return false;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr std::uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += len;
  return true;
}

bool IsControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

namespace NicknameRules {

std::string Trim(std::string_view name) {
  std::size_t begin = 0;
  std::size_t end = name.size();
  while (begin < end && IsSpace(name[begin])) ++begin;
  while (end > begin && IsSpace(name[end - 1])) --end;
  return std::string(name.substr(begin, end - begin));
}

std::optional<std::string_view> Check(std::string_view trimmedName) {
  if (trimmedName.empty()) return "NickName_Empty";
  std::size_t characters = 0;
  for (std::size_t i = 0; i < trimmedName.size();) {
    std::uint32_t cp = 0;
    if (!NextCodePoint(trimmedName, i, cp) || IsControl(cp)) return "NickName_Invalid";
    ++characters;
  }
  if (characters < kMinLength || characters > kMaxLength) return "NickName_Invalid";
  return std::nullopt;
}

}  // namespace NicknameRules
