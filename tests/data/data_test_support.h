#pragma once

// Small helpers for the data tests: a temporary folder, files written into it, and a resource root
// that points at it while a test runs.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/resources.h"
#include "support/temp_dir.h"

namespace datatest {

using TempDir = test_support::TempDir;

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shipped resources folder of the source tree.
inline std::filesystem::path ShippedResources() { return std::filesystem::path(LUDO_SOURCE_DIR) / "resources"; }

// Points the engine's resource lookup at `root` while it lives, then back at the shipped resources.
class ScopedResourceRoot {
 public:
  explicit ScopedResourceRoot(const std::filesystem::path& root) { eng::Resources::SetRoot(root); }
  ~ScopedResourceRoot() { eng::Resources::SetRoot(ShippedResources()); }
  ScopedResourceRoot(const ScopedResourceRoot&) = delete;
  ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;
};

}  // namespace datatest
