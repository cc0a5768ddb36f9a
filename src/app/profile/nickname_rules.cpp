#include "app/profile/nickname_rules.h"

#include "util/utf.h"

namespace {

// The same character classes the server's nickname check uses, so a name the popup lets through is
// one the server accepts.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace

namespace NicknameRules {

std::string Trim(std::string_view name) {
  if (!Util::IsValidUtf8(name)) return std::string(name);  // refused by Check as it stands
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
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < trimmedName.size(); ++characters) {
    if (IsControl(Util::DecodeUtf8(trimmedName, pos))) return "NickName_Invalid";
  }
  if (characters < kMinLength || characters > kMaxLength) return "NickName_Invalid";
  return std::nullopt;
}

}  // namespace NicknameRules
