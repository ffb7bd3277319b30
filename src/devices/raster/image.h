// A picture as the window, the terminal's pixel mode and the simulator's files receive it: RGBA,
// eight bits a channel, rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/frames.h"

namespace devices::raster {

struct Image {
  int width = 0;
  int height = 0;
  // width * height pixels of four bytes (red, green, blue, alpha), row after row.
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int width_pixels, int height_pixels)
      : width(width_pixels),
        height(height_pixels),
        rgba(static_cast<std::size_t>(width_pixels) * height_pixels * 4, 0) {}

  std::size_t offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 4; }
  platform::Rgb pixel(int x, int y) const {
    const std::size_t at = offset(x, y);
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
  }
  std::uint8_t alpha(int x, int y) const { return rgba[offset(x, y) + 3]; }

  friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace devices::raster
