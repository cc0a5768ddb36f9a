#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// A decoded image: width x height pixels, 4 bytes each (R, G, B, A), rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  bool valid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
  }
};

}  // namespace eng
