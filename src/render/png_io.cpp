/*
 * Moves pictures between RGBA buffers and PNG data using libpng's simplified API. A zeroed
 * png_image carries the state of one call: its version is set first, then the header is read or
 * the size filled in, then the pixels are transferred. LoadPngResource finds the bytes and hands
 * them to DecodePng. Failures come back as false or nullopt, with text for callers that passed an
 * error pointer.
 */
#include "render/png_io.h"

#include <png.h>

#include <cstring>

#include "engine/resources.h"

namespace gfx {

namespace {
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
// Pictures larger than this are refused rather than decoded into a huge buffer.
constexpr png_uint_32 kMaxSide = 8192;
}  // namespace

bool SavePng(const std::string& path, const eng::Image& image, std::string* error) {
  if (!image.valid()) {
    SetError(error, "image is empty or its pixel buffer does not match its size");
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), image.width * 4, nullptr)) {
    SetError(error, std::string("cannot write PNG '") + path + "': " + png.message);
    png_image_free(&png);
    return false;
  }
  return true;
}

std::optional<eng::Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // The length test comes first, so libpng is not called with fewer bytes than the 8-byte PNG
  // signature.
  if (bytes.size() < 8 || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    SetError(error, std::string("not a PNG: ") + (bytes.size() < 8 ? "too short" : png.message));
    png_image_free(&png);
    return std::nullopt;
  }
  // Checked before the resize below, because the header decides how much is allocated: at the 8192
  // limit it is 8192 * 8192 * 4 = 268435456 bytes.
  if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
    SetError(error, "PNG size out of range");
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  eng::Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgba.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4);
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), img.width * 4, nullptr)) {
    SetError(error, std::string("corrupt PNG: ") + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  return img;
}

std::optional<eng::Image> LoadPngResource(std::string_view resourcePath) {
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string withExt = std::string(resourcePath) + ".png";
  // A path that already ends in ".png" is first tried as "X.png.png" and then as given.
  if (auto p = eng::Resources::ResolvePath(withExt)) bytes = eng::Resources::LoadBytes(withExt);
  if (!bytes && resourcePath.ends_with(".png")) bytes = eng::Resources::LoadBytes(resourcePath);
  if (!bytes) return std::nullopt;
  return DecodePng(*bytes);
}

}  // namespace gfx
