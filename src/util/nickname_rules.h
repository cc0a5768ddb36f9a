#pragma once

// The nickname and profile-text rules, shared by the profile popup (checked before sending) and the
// server (checked on arrival), so a name the popup lets through is one the server accepts: surrounding
// white space (Unicode spaces too) is dropped, then a nickname is 2 to 16 characters (characters, not
// bytes) of valid UTF-8 with no control characters, unique without regard to case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace NicknameRules {

inline constexpr std::size_t kMinLength = 2;
inline constexpr std::size_t kMaxLength = 16;

// The name without its leading and trailing white space; text that is not valid UTF-8 comes back as
// it is (Check and Normalize refuse it).
std::string Trim(std::string_view name);

// The localization key of the reason a (trimmed) name is refused, or nullopt when it is accepted:
// "NickName_Empty" for an empty name, "NickName_Invalid" for any other fault.
std::optional<std::string_view> Check(std::string_view trimmedName);

// The trimmed nickname, or none when it breaks a rule.
std::optional<std::string> Normalize(std::string_view nickname);

// The nickname folded for the uniqueness check: letters of the Latin, Greek and Cyrillic alphabets in
// lower case, everything else as it is.
std::string Key(std::string_view nickname);

// A stored profile text (country code, picture address): at most maxLength characters, valid UTF-8,
// no control characters.
bool IsAcceptableProfileText(std::string_view text, std::size_t maxLength);

}  // namespace NicknameRules
