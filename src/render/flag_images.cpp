/*
 * Turns a two-letter country code into a decoded flag picture read from a folder of PNG files,
 * giving no image when any step fails.
 */
#include "render/flag_images.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "render/png_io.h"

namespace gfx {

std::string FlagDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("LUDO_FLAGS_DIR"); dir && *dir) return dir;
  return "/usr/share/iso-flags-png-320x240";
}

std::optional<eng::Image> LoadFlagImage(std::string_view code) {
  // Codes come from other players' records: only two letters make a file name.
  if (code.size() != 2) return std::nullopt;
  std::string name;
  for (char c : code) {
    // File names are lower case, so "DE" and "de" both read de.png; digits, dots and slashes are
    // refused below.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return std::nullopt;
    name += c;
  }
  const std::filesystem::path file = std::filesystem::path(FlagDirectory()) / (name + ".png");
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes);
}

}  // namespace gfx
