// The two kinds of picture the rasterizer draws inside the border.
#pragma once

#include "platform/frames.h"
#include "platform/raster/image.h"

namespace platform::raster {

// Writes one pixel's colour, fully opaque.
inline void put_pixel(Image& image, int x, int y, Rgb colour) {
  const std::size_t at = image.offset(x, y);
  image.rgba[at] = colour.red;
  image.rgba[at + 1] = colour.green;
  image.rgba[at + 2] = colour.blue;
  image.rgba[at + 3] = 255;
}

void draw_text_picture(Image& image, const TextFrame& frame, bool blink_visible);
void draw_graphics_picture(Image& image, const GraphicsFrame& frame);

}  // namespace platform::raster
