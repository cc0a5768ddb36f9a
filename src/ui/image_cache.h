#pragma once
// Decoded images by id, for Painter::DrawImage. An id is either set at run time (Put: downloaded
// pictures) or a resource path, which is made on first use by the engine's registered texture
// painters (eng::Resources::Paint) or, failing that, by the file loader the renderer installs
// (PNG files under the resources folder). Each change bumps the image's version so backends
// re-upload it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/image.h"

namespace ui {

// Images whose id starts so are country flags by two-letter code ("Flags/de"); the renderer's file
// loader finds their pictures.
inline constexpr std::string_view kFlagImagePrefix = "Flags/";

class Images {
 public:
  struct Entry {
    const eng::Image* image = nullptr;
    std::uint64_t version = 0;
  };
  using FileLoader = std::function<std::optional<eng::Image>(std::string_view resourcePath)>;

  // Stores an image under `id` (an invalid image removes the id).
  static void Put(std::string id, eng::Image image);
  static void Remove(std::string_view id);
  // The image of `id`, making it from the resources on first use; image null when there is none.
  // A missing resource is looked up once, not every frame.
  static Entry Get(std::string_view id);
  static void SetFileLoader(FileLoader loader);
  static void Clear();
};

}  // namespace ui
