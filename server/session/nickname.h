#pragma once

// Nickname and profile text rules, the same the profile popup checks before sending: a nickname is
// trimmed, 2 to 16 characters, without control characters, and unique without regard to case.

#include <optional>
#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t kNicknameMinLength = 2;
inline constexpr std::size_t kNicknameMaxLength = 16;

// The trimmed nickname, or none when it breaks a rule (too short or long, a control character,
// text that is not valid UTF-8).
std::optional<std::string> NormalizeNickname(std::string_view nickname);

// The nickname folded for the uniqueness check: letters of the Latin, Greek and Cyrillic alphabets
// in lower case, everything else as it is.
std::string NicknameKey(std::string_view nickname);

// A stored profile text (country code, picture address): at most maxLength characters, valid UTF-8,
// no control characters.
bool IsAcceptableProfileText(std::string_view text, std::size_t maxLength);

}  // namespace server
