#pragma once

// Key/value settings kept across runs: texts and 32-bit integers.
//
// PlainStore: a JSON object in one file ({"key": "text", "other": 12}).
// SecureStore: the same JSON, encrypted and authenticated with libsodium's secretbox
//   (file: "LSS1", a fresh 24-byte nonce per write, then the box). The 32-byte key lives in its own
//   file, created on first run readable by the user only (0600).
// Both load when constructed and write only on Save(), atomically (atomic_file.h). A file that is
// missing reads as empty. One that is unreadable, malformed or tampered with reads as empty, is
// reported with DebugUtil::Error and through loadProblem(), and is never overwritten: it is moved
// aside to "<file>.unreadable" (or "<file>.unreadable-2", ... when that exists), so the next Save()
// starts a fresh file beside it. If it cannot be moved, Save() refuses to replace it.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class KeyValueStore {
 public:
  using Value = std::variant<std::string, int>;

  virtual ~KeyValueStore() = default;

  // A key holding the other type reads as the default.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string value);
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::vector<std::string> Keys() const;
  bool dirty() const { return m_dirty; }

  // Empty while the stored file read fine (or there was none yet); otherwise what was wrong with it.
  const std::string& loadProblem() const { return m_loadProblem; }
  // Where the unreadable file was moved; empty when it was not moved.
  const std::filesystem::path& unreadablePath() const { return m_unreadablePath; }

  // Writes the settings to disk; false (and an error log) if that failed, the old file staying intact.
  virtual bool Save() = 0;

 protected:
  // The settings as JSON text, and back (false for malformed text; nothing is changed then).
  std::string ToJson() const;
  bool FromJson(std::string_view text, std::string* error);
  // The stored file could not be read: keeps `problem`, logs it and moves the file aside (never over
  // another file). When it cannot be moved, saving is refused from then on.
  void SetAside(const std::filesystem::path& file, const std::string& what, std::string problem);
  // False (with an error log) when saving would overwrite an unreadable file that could not be moved.
  bool MaySave(const char* what) const;

  std::map<std::string, Value, std::less<>> m_values;
  bool m_dirty = false;
  std::string m_loadProblem;
  std::filesystem::path m_unreadablePath;
  bool m_saveBlocked = false;
};

class PlainStore : public KeyValueStore {
 public:
  explicit PlainStore(std::filesystem::path path);
  bool Save() override;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

class SecureStore : public KeyValueStore {
 public:
  SecureStore(std::filesystem::path path, std::filesystem::path keyPath);
  ~SecureStore() override;
  bool Save() override;
  const std::filesystem::path& path() const { return m_path; }
  // False when the key file could not be read or created; the store then works in memory only.
  bool hasKey() const { return m_keyReady; }

 private:
  bool LoadOrCreateKey();
  void Load();

  std::filesystem::path m_path;
  std::filesystem::path m_keyPath;
  unsigned char m_key[32] = {};
  bool m_keyReady = false;
};

// The application's stores, created on first use under DataDir():
// "settings.json" (plain), "secure_settings.bin" with its key "secure_settings.key".
class Stores {
 public:
  // env LUDO_DATA_DIR, else $XDG_DATA_HOME/ludo, else ~/.local/share/ludo (created if missing).
  static std::filesystem::path DataDir();
  static PlainStore& Plain();
  static SecureStore& Secure();
  // Saves the stores that exist and have unsaved changes; false if one failed.
  static bool SaveAll();
  // Forgets the stores (unsaved changes are dropped); the next use reopens them, e.g. after the
  // data folder changed. For tests.
  static void Reset();
};

}  // namespace eng
