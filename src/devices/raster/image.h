// A picture as the window, the terminal's pixel mode and the simulator's files receive it: RGBA,
// eight bits a channel, rows from the top; and the same picture in indices, as it is drawn.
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

// A picture of few colours as the rasterizer draws it: each pixel an index into the picture's own
// palette. A palette PNG holds it as it stands, and an RGBA image is one lookup away.
struct IndexedImage {
  int width = 0;
  int height = 0;
  // At most 256 colours; each of `indices` is below palette.size().
  std::vector<platform::Rgb> palette;
  // width * height indices, row after row.
  std::vector<std::uint8_t> indices;

  IndexedImage() = default;
  IndexedImage(int width_pixels, int height_pixels)
      : width(width_pixels),
        height(height_pixels),
        indices(static_cast<std::size_t>(width_pixels) * height_pixels, 0) {}

  std::uint8_t* row(int y) { return indices.data() + static_cast<std::size_t>(y) * width; }
  const std::uint8_t* row(int y) const {
    return indices.data() + static_cast<std::size_t>(y) * width;
  }
  platform::Rgb pixel(int x, int y) const { return palette[row(y)[x]]; }

  // The palette's index of `colour`, added at its end when it is not there yet.
  std::uint8_t index_of(platform::Rgb colour);

  friend bool operator==(const IndexedImage&, const IndexedImage&) = default;
};

}  // namespace devices::raster
