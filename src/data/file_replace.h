#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace data {

// Reads a whole file. nullopt when no file exists at the path; an unreadable path (a folder, no
// permission) also gives nullopt and sets *error.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error);

// Writes `bytes` as the file at `path`. An existing file is kept unless isOverwrite; when replaced, the
// new contents go to a temporary file first and are renamed over the old one, so a failed write never
// leaves a half-written or missing file. Returns false (and sets *error when given) when nothing was
// written.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, bool isOverwrite, std::string* error);

}  // namespace data
