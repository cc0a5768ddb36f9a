#pragma once

// The error codes of the server's answers. 0 and 1 keep the meanings the client gives them (success;
// on login "no account yet", on registration and edit "nickname taken"); the others are ours and the
// client shows them as numbers.

#include <cstdint>

namespace server::codes {

inline constexpr int16_t kOk = 0;
inline constexpr int16_t kNoAccount = 1;          // login: unknown id, registration follows
inline constexpr int16_t kNicknameTaken = 1;      // registration and edit
inline constexpr int16_t kNicknameInvalid = 2;    // registration: breaks the nickname rules
inline constexpr int16_t kLoginRefused = 3;       // login type not allowed by this server
inline constexpr int16_t kBadId = 4;              // empty or overlong sign-in id
inline constexpr int16_t kNotYourAccount = 5;     // edit or registration for another account or id
inline constexpr int16_t kProfileInvalid = 6;     // country code or picture address not acceptable
inline constexpr int16_t kAlreadyLinked = 7;      // the platform id belongs to another account
inline constexpr int16_t kStorageFailed = 9;      // the database refused; nothing changed
inline constexpr int16_t kPacketVersion = 1103;   // key exchange: the client speaks another version

}  // namespace server::codes
