// Fuzzes the loading of stored settings: the plain store's JSON text, and the encrypted store's file
// (header, nonce, box) read back through a store with a fixed key. Neither may crash or accept a
// tampered box.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/settings_store.h"
#include "util/debug_util.h"

namespace {

// Exposes the JSON reader of the plain store without touching the disk.
class PlainProbe : public eng::PlainStore {
 public:
  PlainProbe() : eng::PlainStore(std::filesystem::path()) {}
  bool Read(std::string_view text) {
    std::string error;
    return FromJson(text, &error);
  }
};

std::filesystem::path ScratchDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("ludo-fuzz-store-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    DebugUtil::SetErrorSink([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  PlainProbe plain;
  if (plain.Read(text)) {
    for (const auto& key : plain.Keys()) {
      (void)plain.GetString(key);
      (void)plain.GetInt(key);
    }
  }

  const auto dir = ScratchDir();
  const auto file = dir / "secure.bin";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  eng::SecureStore secure(file, dir / "secure.key");
  for (const auto& key : secure.Keys()) (void)secure.GetString(key);
  return 0;
}
