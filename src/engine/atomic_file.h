#pragma once

// Whole-file writes that never leave a half-written file: the data goes to a temporary file in the
// same folder, which is flushed to disk (fsync), renamed over the target, and the folder is synced.
// A crash at any point leaves either the old file or the new one; a leftover temporary file
// ("<name>.tmp.<pid>.<n>") is never read as data.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class AtomicWriteStep { Open, Write, Sync, Rename, SyncFolder };

struct AtomicWriteOptions {
  unsigned mode = 0644;  // permission bits of the new file
  // Test seam: called before each step; returning false stops the write there as a crash would
  // (the temporary file is left behind) and the write reports failure.
  std::function<bool(AtomicWriteStep)> beforeStep;
};

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                     const AtomicWriteOptions& options = {}, std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text,
                     const AtomicWriteOptions& options = {}, std::string* error = nullptr);

// The whole file, or nullopt (with the reason in *error) if it cannot be read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path,
                                                       std::string* error = nullptr);

}  // namespace eng
