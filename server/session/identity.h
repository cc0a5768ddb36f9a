#pragma once

// Sign-in ids are secrets of their owners (a guest id is all a guest has), so the server keeps only a
// hash of each: BLAKE2b-256 over the login type and the id, as hex, keyed with the server's own secret
// so that a copy of the database alone does not let anyone test guessed ids against it. The secret is
// a file beside the database, created at the first start and readable by its owner only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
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

using IdSecret = std::array<unsigned char, 32>;

// The hash of a sign-in id; without a secret, the unkeyed form that older databases hold.
LoginKey MakeLoginKey(uint8_t type, std::string_view id, const IdSecret* secret = nullptr);

// Where the secret of a database is kept: beside it, with ".idkey" appended to its name.
std::filesystem::path IdSecretPath(const std::filesystem::path& database);
// Reads the secret, or creates it (mode 0600) when the file does not exist; none with *error set
// when it cannot be read or made, or does not hold exactly one secret.
std::optional<IdSecret> LoadOrCreateIdSecret(const std::filesystem::path& path, std::string* error);

// A fresh 32-bit connection key from libsodium, never 0 (0 means "not scrambled").
uint32_t FreshConnectionKey();

}  // namespace server
