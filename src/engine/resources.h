#pragma once

// Shipped data by resource path ("Table/Table_BetMoney"), rooted at the resources folder:
// env LUDO_RESOURCES, else ./resources, else the nearest "resources" folder (holding "Table") in or
// above the executable's folder. A path is relative, uses '/', and may not contain "..", so nothing
// outside the root can be reached; a bad path logs an error and reads as absent.
//
// Textures by path come from registered painters (procedural art) or from files that the renderer
// decodes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.h"

namespace eng {

class Resources {
 public:
  // Extensions tried in this order after the path itself has none that matches.
  static constexpr const char* kExtensions[] = {".csv", ".txt", ".json", ".xml", ".bytes", ""};

  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // The file of a resource path: path + each of kExtensions until one is a regular file.
  static std::optional<std::filesystem::path> ResolvePath(std::string_view resourcePath);
  static std::optional<std::string> LoadText(std::string_view resourcePath);
  static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view resourcePath);

  // A painter makes the texture of every path that starts with its prefix; the longest prefix wins.
  using Painter = std::function<std::optional<Image>(std::string_view resourcePath)>;
  static void RegisterPainter(std::string prefix, Painter painter);
  static void ClearPainters();
  static bool HasPainter(std::string_view resourcePath);
  // The painted texture, or nullopt when no painter covers the path or the painter has none.
  static std::optional<Image> Paint(std::string_view resourcePath);

  // True for a relative path without "..", empty or "." segments, or backslashes.
  static bool IsSafePath(std::string_view resourcePath);
};

}  // namespace eng
