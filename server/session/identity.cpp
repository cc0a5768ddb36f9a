/*
 * Derives login keys by hashing sign-in ids, and supplies the random values around them: a lasting
 * secret kept in a file and a number per call. The secret, when given, keys the hash, so the same
 * id yields the same login key only while that file keeps its content; losing or replacing it
 * changes the results for ids already hashed.
 */
#include "session/identity.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace server {

// NONE, PC_ID, GUEST and numbers outside the enum all answer false.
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

LoginKey MakeLoginKey(uint8_t type, std::string_view id, const IdSecret* secret) {
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash_state state;
  // Without a secret the hash is unkeyed, so its result for an id doesn't match the one made with
  // a secret.
  crypto_generichash_init(&state, secret ? secret->data() : nullptr, secret ? secret->size() : 0, digest.size());
  // Hashing the type ahead of the id gives the same id different digests under two login types.
  const unsigned char prefix[2] = {type, 0};
  crypto_generichash_update(&state, prefix, sizeof prefix);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(id.data()), id.size());
  crypto_generichash_final(&state, digest.data(), digest.size());
  // Two hex digits per byte plus the terminating zero that sodium_bin2hex writes: 32 bytes need 65
  // characters.
  std::array<char, crypto_generichash_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return LoginKey{type, std::string(hex.data())};
}

std::filesystem::path IdSecretPath(const std::filesystem::path& database) {
  std::filesystem::path path = database;
  // += extends the file name, where /= would add a path component: game.db becomes game.db.idkey.
  path += ".idkey";
  return path;
}

std::optional<IdSecret> LoadOrCreateIdSecret(const std::filesystem::path& path, std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<IdSecret> {
    if (error) *error = path.string() + ": " + what;
    return std::nullopt;
  };
  IdSecret secret{};
  // Only a missing file leads to creation. Other failures, such as a symbolic link refused by
  // O_NOFOLLOW, are reported below and leave what is there untouched.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) {
    // First start: a fresh secret in a file only the owner can read. It is written whole under a
    // temporary name and linked into place, so a server starting at the same moment (another channel
    // of the game) either wins the link or reads the secret that did, never half a file.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    randombytes_buf(secret.data(), secret.size());
    const std::string temporary = path.string() + ".new." + std::to_string(::getpid());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) return fail(std::string("cannot be created: ") + std::strerror(errno));
    // The fsync comes before the link, so the final name doesn't appear ahead of the secret's
    // bytes on disk.
    const bool written = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    // link fails with EEXIST when the name is taken, where rename would replace a secret already
    // in use.
    const int linked = written ? ::link(temporary.c_str(), path.c_str()) : -1;
    // Saved at once, because the unlink that follows may overwrite errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!written) return fail("cannot be written");
    if (linked == 0) return secret;
    if (linkError != EEXIST) return fail(std::string("cannot be created: ") + std::strerror(linkError));
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // another server made it first
  }
  if (fd < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::fchmod(fd, S_IRUSR | S_IWUSR);  // others had no business reading it
  }
  // One byte larger than the secret, so an overlong file shows: 33 bytes or more give a total of
  // 33 and are refused instead of being cut to 32.
  std::array<unsigned char, sizeof(IdSecret) + 1> buffer{};
  ssize_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - static_cast<std::size_t>(total));
    if (n <= 0) break;
    total += n;
    if (static_cast<std::size_t>(total) == buffer.size()) break;
  }
  ::close(fd);
  if (total != static_cast<ssize_t>(secret.size())) return fail("does not hold a 32-byte secret");
  std::memcpy(secret.data(), buffer.data(), secret.size());
  // sodium_memzero is not optimised away as a plain memset before return could be.
  sodium_memzero(buffer.data(), buffer.size());
  return secret;
}

// Never returns 0: a draw of 0 is repeated, which happens about once in four billion.
uint32_t FreshConnectionKey() {
  uint32_t key = 0;
  while (key == 0) randombytes_buf(&key, sizeof key);
  return key;
}

}  // namespace server
