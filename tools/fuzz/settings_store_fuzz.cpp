// Fuzzes the loading of stored settings.
//
// The input is read as the plain store's JSON text: whatever reads must write back to text that reads
// as the same keys and values. The same settings are then sealed by the harness itself into an
// encrypted store (a fixed key, files in a temporary folder removed after each input), which must load them
// back unchanged; the sealed file with one byte flipped (which byte and how: from the input) must
// load nothing and be set aside; and the raw input as an encrypted file must load nothing either.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/settings_store.h"
#include "util/debug_util.h"

namespace {

namespace fs = std::filesystem;

// Exposes the JSON reader and writer of the plain store without touching the disk.
class PlainProbe : public eng::PlainStore {
 public:
  PlainProbe() : eng::PlainStore(fs::path()) {}
  bool Read(std::string_view text) {
    std::string error;
    return FromJson(text, &error);
  }
  std::string Write() const { return ToJson(); }
};

// A key holding a text reads the same whatever default is asked for; one holding an integer does not.
bool HoldsText(const eng::KeyValueStore& s, const std::string& key) { return s.GetString(key, "a") == s.GetString(key, "b"); }

bool SameValues(const eng::KeyValueStore& a, const eng::KeyValueStore& b) {
  if (a.Keys() != b.Keys()) return false;
  for (const auto& key : a.Keys()) {
    if (HoldsText(a, key) != HoldsText(b, key)) return false;
    if (HoldsText(a, key) ? a.GetString(key) != b.GetString(key) : a.GetInt(key) != b.GetInt(key)) return false;
  }
  return true;
}

// Names the broken claim before stopping, so a crash report says which one.
#define Check(claim)                                                                \
  do {                                                                              \
    if (!(claim)) {                                                                 \
      std::fprintf(stderr, "store fuzz: claim failed: %s (line %d)\n", #claim, __LINE__); \
      std::abort();                                                                 \
    }                                                                               \
  } while (false)

// A temporary folder holding the fixed key, made for one input and removed with everything in it
// when the input is done (libFuzzer may end the process without running exit handlers).
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "ludo-fuzz-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    m_dir = pattern;
    std::ofstream key(m_dir / "secure.key", std::ios::binary);
    for (int i = 0; i < 32; ++i) key.put(static_cast<char>(0xA5 ^ (i * 7)));
    key.close();
    fs::permissions(m_dir / "secure.key", fs::perms::owner_read | fs::perms::owner_write);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& dir() const { return m_dir; }
  // Removes what one step left: the settings file and any file set aside.
  void Clear() const {
    for (const auto& e : fs::directory_iterator(m_dir)) {
      if (e.path().filename() != "secure.key") fs::remove(e.path());
    }
  }

 private:
  fs::path m_dir;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    DebugUtil::SetErrorSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ScratchFolder scratch;
  const fs::path file = scratch.dir() / "secure.bin";
  const fs::path key = scratch.dir() / "secure.key";

  PlainProbe plain;
  if (plain.Read(text)) {
    PlainProbe again;
    Check(again.Read(plain.Write()) && SameValues(plain, again));

    // Sealed by the harness, read back unchanged.
    {
      eng::SecureStore sealing(file, key);
      Check(sealing.hasKey());
      for (const auto& k : plain.Keys()) {
        if (HoldsText(plain, k)) {
          sealing.SetString(k, plain.GetString(k));
        } else {
          sealing.SetInt(k, plain.GetInt(k));
        }
      }
      Check(sealing.Save());
    }
    {
      eng::SecureStore opened(file, key);
      Check(opened.loadProblem().empty() && SameValues(opened, plain));
    }
    // One byte flipped anywhere: nothing loads, and the file is kept aside.
    std::string sealed = ReadAll(file);
    Check(!sealed.empty());
    const std::size_t at = size == 0 ? 0 : (static_cast<std::size_t>(data[0]) * 131 + size) % sealed.size();
    const auto flip = static_cast<char>(size > 1 && data[1] != 0 ? data[1] : 0x01);
    sealed[at] = static_cast<char>(sealed[at] ^ flip);
    WriteAll(file, sealed);
    {
      eng::SecureStore tampered(file, key);
      Check(tampered.Keys().empty() && !tampered.loadProblem().empty());
      Check(ReadAll(tampered.unreadablePath()) == sealed);
    }
    scratch.Clear();
  }

  // The raw input as an encrypted file: it was not sealed with the key, so nothing loads.
  WriteAll(file, text);
  {
    eng::SecureStore raw(file, key);
    Check(raw.Keys().empty());
    Check(!raw.loadProblem().empty());
  }
  return 0;
}
