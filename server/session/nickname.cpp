/*
 * Trims and checks nicknames, folds them for comparison and checks profile texts. Everything works
 * on code points instead of bytes, so the limits count characters. NicknameKey does not check its
 * input and needs valid UTF-8, such as NormalizeNickname returns.
 */
#include "session/nickname.h"

#include "util/utf.h"

namespace server {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// Counts the zero-width U+200B and U+FEFF as spaces, so they are trimmed from the ends too.
bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

char32_t FoldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign; adding 32 would make it the division sign.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;           // Latin-1 capitals
  // Latin Extended-A: capital and small letters alternate, the capital first in each pair.
  if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 0) return c + 1;
  // In these ranges the capitals are odd: 0x139 becomes 0x13A.
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;            // Greek capitals
  if (c >= 0x410 && c <= 0x42F) return c + 32;                          // Cyrillic capitals
  if (c >= 0x400 && c <= 0x40F) return c + 80;                          // Cyrillic capitals with marks
  return c;
}

}  // namespace

std::optional<std::string> NormalizeNickname(std::string_view nickname) {
  if (!Util::IsValidUtf8(nickname)) return std::nullopt;
  std::u32string cps;
  for (std::size_t pos = 0; pos < nickname.size();) cps.push_back(Util::DecodeUtf8(nickname, pos));
  std::size_t begin = 0, end = cps.size();
  while (begin < end && IsSpace(cps[begin])) ++begin;
  while (end > begin && IsSpace(cps[end - 1])) --end;
  // Measured after trimming, so two letters between spaces pass.
  const std::size_t length = end - begin;
  if (length < kNicknameMinLength || length > kNicknameMaxLength) return std::nullopt;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) {
    // A tab or line break at either end is already gone; one inside the name refuses it.
    if (IsControl(cps[i])) return std::nullopt;
    Util::AppendUtf8(out, cps[i]);
  }
  return out;
}

std::string NicknameKey(std::string_view nickname) {
  std::string out;
  for (std::size_t pos = 0; pos < nickname.size();) Util::AppendUtf8(out, FoldCase(Util::DecodeUtf8(nickname, pos)));
  return out;
}

bool IsAcceptableProfileText(std::string_view text, std::size_t maxLength) {
  // Validity comes first, so counting and decoding meet only well-formed text.
  if (!Util::IsValidUtf8(text) || Util::Utf8Length(text) > maxLength) return false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (IsControl(Util::DecodeUtf8(text, pos))) return false;
  }
  return true;
}

}  // namespace server
