#pragma once

// Sign-in ids are secrets of their owners (a guest id is all a guest has), so the server keeps only a
// hash of each: BLAKE2b-256 over the login type and the id, as hex.

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/storage.h"

namespace server {

// The PLATFORM_LOGINTYPE values of the login messages.
enum class LoginType : uint8_t {
  NONE = 0,
  PC_ID = 1,
  GUEST = 2,
  FACEBOOK = 3,
  GOOGLE = 4,
  GAMECENTER = 5,
  APPLE_LOGIN = 6,
};

// Game-service and social types: ids the server cannot verify itself.
bool IsPlatformLoginType(uint8_t type);
const char* LoginTypeName(uint8_t type);

LoginKey MakeLoginKey(uint8_t type, std::string_view id);

// A fresh 32-bit connection key from libsodium, never 0 (0 means "not scrambled").
uint32_t FreshConnectionKey();

}  // namespace server
