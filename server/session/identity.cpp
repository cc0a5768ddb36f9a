/*
 * Turns a sign-in id into the hashed key that storage looks accounts up by, sorts the login types
 * and draws connection keys. Login, registration and linking all go through MakeLoginKey, so a
 * change to its hash input leaves the stored keys unmatched.
 */
#include "session/identity.h"

#include <sodium.h>

#include <array>

namespace server {

bool IsPlatformLoginType(uint8_t type) {
  switch (static_cast<LoginType>(type)) {
    case LoginType::FACEBOOK:
    case LoginType::GOOGLE:
    case LoginType::GAMECENTER:
    case LoginType::APPLE_LOGIN:
      return true;
    default:
      return false;
  }
}

const char* LoginTypeName(uint8_t type) {
  switch (static_cast<LoginType>(type)) {
    case LoginType::NONE: return "NONE";
    case LoginType::PC_ID: return "PC_ID";
    case LoginType::GUEST: return "GUEST";
    case LoginType::FACEBOOK: return "FACEBOOK";
    case LoginType::GOOGLE: return "GOOGLE";
    case LoginType::GAMECENTER: return "GAMECENTER";
    case LoginType::APPLE_LOGIN: return "APPLE_LOGIN";
  }
  return "unknown";
}

LoginKey MakeLoginKey(uint8_t type, std::string_view id) {
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, digest.size());
  // The type goes in ahead of the id, so the same text under types 2 and 4 gives two different
  // keys.
  const unsigned char prefix[2] = {type, 0};
  crypto_generichash_update(&state, prefix, sizeof prefix);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(id.data()), id.size());
  crypto_generichash_final(&state, digest.data(), digest.size());
  // Two digits for each of the 32 bytes and the closing zero make 65 characters.
  std::array<char, crypto_generichash_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return LoginKey{type, std::string(hex.data())};
}

uint32_t FreshConnectionKey() {
  uint32_t key = 0;
  while (key == 0) randombytes_buf(&key, sizeof key);
  return key;
}

}  // namespace server
