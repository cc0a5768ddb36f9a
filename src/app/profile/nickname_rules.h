#pragma once

// The nickname rules the server applies to a registration, checked on the device before sending:
// surrounding white space (Unicode spaces too) is dropped, then the name must be 2 to 16 characters
// (characters, not bytes) of valid UTF-8 with no control characters.

#include <optional>
#include <string>
#include <string_view>

namespace NicknameRules {

inline constexpr std::size_t kMinLength = 2;
inline constexpr std::size_t kMaxLength = 16;

// The name without its leading and trailing white space.
std::string Trim(std::string_view name);
// The localization key of the reason a (trimmed) name is refused, or nullopt when it is accepted:
// "NickName_Empty" for an empty name, "NickName_Invalid" for any other fault.
std::optional<std::string_view> Check(std::string_view trimmedName);

}  // namespace NicknameRules
