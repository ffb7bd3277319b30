// The two kinds of picture the rasterizer draws inside the border, and the one pixel writer of
// RGBA images.
#pragma once

#include "devices/raster/image.h"
#include "platform/frames.h"

namespace devices::raster {

// Writes one pixel's colour, fully opaque.
inline void put_pixel(Image& image, int x, int y, platform::Rgb colour) {
  const std::size_t at = image.offset(x, y);
  image.rgba[at] = colour.red;
  image.rgba[at + 1] = colour.green;
  image.rgba[at + 2] = colour.blue;
  image.rgba[at + 3] = 255;
}

void draw_text_picture(IndexedImage& image, const platform::TextFrame& frame, bool blink_visible);
void draw_graphics_picture(IndexedImage& image, const platform::GraphicsFrame& frame);

}  // namespace devices::raster
