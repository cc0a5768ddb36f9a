/*
 * Trims, checks and folds nicknames, and checks other profile texts, by code point instead of by
 * byte. Normalize runs Trim and then Check. Key does neither, so pass it a normalized name if
 * spaces at the ends must not make two keys differ. DecodeUtf8 moves pos forward itself, which is
 * why the loops have no step for it.
 */
#include "util/nickname_rules.h"

#include "util/utf.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// The zero-width U+200B and U+FEFF count too, so a name made only of them trims to empty.
bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign, which has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals
  // Latin Extended-A: capital and small letters alternate, the capital first in each pair.
  if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 0) return c + 1;
  // Here the capitals have the odd codes: U+0139 becomes U+013A.
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic capitals
  // These lie 80 below their small letters: U+0401 becomes U+0451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;                // Cyrillic capitals with marks
  return c;
}

}  // namespace

namespace NicknameRules {

std::string Trim(std::string_view name) {
  if (!Util::IsValidUtf8(name)) return std::string(name);
  std::u32string cps;
  for (std::size_t pos = 0; pos < name.size();) cps.push_back(Util::DecodeUtf8(name, pos));
  std::size_t begin = 0;
  std::size_t end = cps.size();
  while (begin < end && IsSpace(cps[begin])) ++begin;
  while (end > begin && IsSpace(cps[end - 1])) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) Util::AppendUtf8(out, cps[i]);
  return out;
}

std::optional<std::string_view> Check(std::string_view trimmedName) {
  if (trimmedName.empty()) return "NickName_Empty";
  if (!Util::IsValidUtf8(trimmedName)) return "NickName_Invalid";
  // Counts code points, so a letter followed by a combining mark counts as two.
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < trimmedName.size(); ++characters) {
    // A tab inside the name is refused here, as Trim only strips the ends.
    if (IsControl(Util::DecodeUtf8(trimmedName, pos))) return "NickName_Invalid";
  }
  if (characters < kMinLength || characters > kMaxLength) return "NickName_Invalid";
  return std::nullopt;
}

std::optional<std::string> Normalize(std::string_view nickname) {
  if (!Util::IsValidUtf8(nickname)) return std::nullopt;
  std::string trimmed = Trim(nickname);
  if (Check(trimmed)) return std::nullopt;
  return trimmed;
}

std::string Key(std::string_view nickname) {
  std::string out;
  for (std::size_t pos = 0; pos < nickname.size();) Util::AppendUtf8(out, FoldCase(Util::DecodeUtf8(nickname, pos)));
  return out;
}

bool IsAcceptableProfileText(std::string_view text, std::size_t maxLength) {
  // Validity is tested first, so the length count and the decoding below see only valid UTF-8.
  if (!Util::IsValidUtf8(text) || Util::Utf8Length(text) > maxLength) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (IsControl(Util::DecodeUtf8(text, pos))) return false;
  }
  return true;
}

}  // namespace NicknameRules
