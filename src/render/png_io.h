#pragma once
// PNG files through libpng: writing screenshots and reading picture resources.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/image.h"

namespace gfx {

// Writes an RGBA image; false with a reason in `error` when the image is invalid or the file
// cannot be written.
bool SavePng(const std::string& path, const eng::Image& image, std::string* error = nullptr);
// Decodes PNG bytes to RGBA; nullopt with a reason for anything that is not a readable PNG.
std::optional<eng::Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
// A PNG under the resources folder ("Texture/X" tries "Texture/X.png" too), for ui::Images.
std::optional<eng::Image> LoadPngResource(std::string_view resourcePath);

}  // namespace gfx
