// The encrypted settings store. File layout: "LSS1" | nonce (24 bytes) | secretbox(JSON) (16-byte tag
// first). A fresh random nonce is drawn for every write. The key file holds the 32 raw key bytes.

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/atomic_file.h"
#include "engine/settings_store.h"
#include "util/debug_util.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char kMagic[4] = {'L', 'S', 'S', '1'};
// 4 magic bytes plus a 24-byte nonce put the box at offset 28.
constexpr std::size_t kHeader = sizeof kMagic + crypto_secretbox_NONCEBYTES;
// CreateKeyFile() and the fresh key buffer use a literal 32, which must match the library's key
// size.
static_assert(crypto_secretbox_KEYBYTES == 32);

bool SodiumReady() {
  // sodium_init() returns 1 when the library was already initialised, so only a negative result is
  // a failure. The static keeps the first outcome for the life of the process.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Creates the key file without ever replacing one: the key is written to a private temporary file,
// synced, and linked into place; if another process got there first, its key is used.
bool CreateKeyFile(const fs::path& keyPath, const unsigned char* key, std::string* error) {
  // The process id keeps two processes that start together from writing the same temporary file.
  const fs::path temp = keyPath.parent_path() / (keyPath.filename().string() + ".new." + std::to_string(::getpid()));
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  // A short write counts as a failure. The sync comes before the link, so the final name does not
  // appear until the key's bytes have been flushed.
  bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, key, 32) == 32 && ::fsync(fd) == 0;
  const int writeErr = errno;
  // close() stands first so that the descriptor is released even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    *error = "cannot write " + temp.string() + ": " + std::strerror(writeErr);
    ::unlink(temp.c_str());
    return false;
  }
  const int rc = ::link(temp.c_str(), keyPath.c_str());
  const int linkErr = errno;
  ::unlink(temp.c_str());
  // EEXIST counts as success: another process created the key file first, and the caller reads
  // that one.
  if (rc != 0 && linkErr != EEXIST) {
    *error = "cannot create " + keyPath.string() + ": " + std::strerror(linkErr);
    return false;
  }
  return true;
}

}  // namespace

SecureStore::SecureStore(fs::path path, fs::path keyPath) : m_path(std::move(path)), m_keyPath(std::move(keyPath)) {
  if (!SodiumReady()) {
    DebugUtil::Error("SecureStore: libsodium could not be initialised; settings are kept in memory only");
    return;
  }
  m_keyReady = LoadOrCreateKey();
  if (m_keyReady) Load();
}

SecureStore::~SecureStore() { sodium_memzero(m_key, sizeof m_key); }

bool SecureStore::LoadOrCreateKey() {
  std::error_code ec;
  if (!m_keyPath.parent_path().empty()) fs::create_directories(m_keyPath.parent_path(), ec);
  // symlink_status() does not follow links, so a dangling link counts as present and no new key is
  // made for it.
  if (!fs::exists(fs::symlink_status(m_keyPath, ec))) {
    unsigned char fresh[32];
    randombytes_buf(fresh, sizeof fresh);
    std::string error;
    const bool created = CreateKeyFile(m_keyPath, fresh, &error);
    sodium_memzero(fresh, sizeof fresh);
    if (!created) {
      DebugUtil::Error("SecureStore: " + error + "; settings are kept in memory only");
      return false;
    }
  }
  std::string error;
  // The key is read back even right after creation, because the file may hold another process's
  // key instead of the fresh one.
  auto key = ReadWholeFile(m_keyPath, &error);
  if (!key) {
    DebugUtil::Error("SecureStore: " + error + "; settings are kept in memory only");
    return false;
  }
  if (key->size() != sizeof m_key) {
    sodium_memzero(key->data(), key->size());
    DebugUtil::Error("SecureStore: the key file " + m_keyPath.string() +
                     " is damaged; settings are kept in memory only");
    return false;
  }
  std::memcpy(m_key, key->data(), sizeof m_key);
  sodium_memzero(key->data(), key->size());
  return true;
}

void SecureStore::Load() {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(m_path, ec))) return;  // nothing stored yet
  std::string error;
  const auto data = ReadWholeFile(m_path, &error);
  if (!data) {
    SetAside(m_path, "SecureStore", "could not be read (" + error + ")");
    return;
  }
  // The smallest valid file has 28 + 16 = 44 bytes. This check also keeps the size subtractions
  // below from wrapping around.
  if (data->size() < kHeader + crypto_secretbox_MACBYTES || std::memcmp(data->data(), kMagic, sizeof kMagic) != 0) {
    SetAside(m_path, "SecureStore", "is not a settings file");
    return;
  }
  const unsigned char* nonce = data->data() + sizeof kMagic;
  const unsigned char* box = data->data() + kHeader;
  const std::size_t boxSize = data->size() - kHeader;
  // A 100-byte file has a box of 72 bytes and so 56 bytes of JSON.
  std::string plain(boxSize - crypto_secretbox_MACBYTES, '\0');
  // The tag is verified before anything is decrypted, so a wrong key and altered bytes both end
  // here and cannot be told apart.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, boxSize, nonce, m_key) != 0) {
    SetAside(m_path, "SecureStore", "failed verification (changed or written with another key)");
    return;
  }
  if (!FromJson(plain, &error)) SetAside(m_path, "SecureStore", "holds unreadable settings (" + error + ")");
  sodium_memzero(plain.data(), plain.size());
}

bool SecureStore::Save() {
  if (!m_keyReady) {
    DebugUtil::Error("SecureStore: no usable key; settings were not saved");
    return false;
  }
  if (!MaySave("SecureStore")) return false;
  std::string plain = ToJson();
  // 50 bytes of JSON make a file of 28 + 16 + 50 = 94 bytes.
  std::vector<std::uint8_t> out(kHeader + crypto_secretbox_MACBYTES + plain.size());
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  unsigned char* nonce = out.data() + sizeof kMagic;
  // Two messages under the same key and nonce would reveal relations between their texts. The
  // nonce itself is not secret and is stored in the clear.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out.data() + kHeader, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                        nonce, m_key);
  sodium_memzero(plain.data(), plain.size());

  std::error_code ec;
  if (!m_path.parent_path().empty()) fs::create_directories(m_path.parent_path(), ec);
  AtomicWriteOptions options;
  options.mode = 0600;
  std::string error;
  if (!WriteFileAtomic(m_path, out, options, &error)) {
    DebugUtil::Error("SecureStore: saving failed: " + error);
    return false;
  }
  // Cleared only after the write succeeded, so a failed save leaves the changes marked as unsaved.
  m_dirty = false;
  return true;
}

}  // namespace eng
