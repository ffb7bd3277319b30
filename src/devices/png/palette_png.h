// A picture of at most 256 colours as the bytes of a palette PNG file, packed to the fewest bits a
// pixel its colours need: a few kilobytes for a screen of the program, where RGBA is hundreds. The
// simulator's frames and the terminal's kitty pictures are written this way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "devices/raster/image.h"
#include "platform/frames.h"

namespace devices::png {

// How each row is prepared for compression (the PNG row filters that need no row below), and how
// hard zlib tries. The defaults are what bench/raster found best for the program's screens:
// unfiltered rows are the smallest at every level, and level 3 makes a screen in 0.4 ms, a
// tenth larger than level 6 (0.7 ms) and a sixth larger than level 9 (2 ms).
enum class RowFilter { none, sub, up };
struct PngSettings {
  RowFilter filter = RowFilter::none;
  int zlib_level = 3;
};

// The PNG file of a `width` x `height` picture whose pixels are `indices` (row after row) into
// `palette` (1 to 256 colours); empty when the sizes do not fit together or an index names no
// colour of the palette. A screen's 16 colours take 4 bits a pixel.
std::vector<std::uint8_t> palette_png(int width, int height, std::span<const platform::Rgb> palette,
                                      std::span<const std::uint8_t> indices,
                                      const PngSettings& settings = {});
// The rasterizer's picture.
std::vector<std::uint8_t> palette_png(const raster::IndexedImage& image,
                                      const PngSettings& settings = {});

}  // namespace devices::png
