// The graphics screen: each pixel's attribute through the four-entry palette of colour numbers,
// every pixel drawn as a 2x2 block.
#include <algorithm>
#include <array>
#include <cstddef>

#include "devices/raster/picture_drawing.h"
#include "devices/raster/raster.h"

namespace devices::raster {

void draw_graphics_picture(IndexedImage& image, const platform::GraphicsFrame& frame) {
  static_assert(picture_width == 2 * platform::GraphicsFrame::width);
  static_assert(picture_height == 2 * platform::GraphicsFrame::height);
  std::array<std::uint8_t, 4> colours{};
  for (std::size_t attribute = 0; attribute < colours.size(); ++attribute) {
    colours[attribute] = image.index_of(platform::colour_rgb[frame.palette[attribute] & 0x0F]);
  }
  for (int y = 0; y < platform::GraphicsFrame::height; ++y) {
    std::uint8_t* top = image.row(border_pixels + 2 * y) + border_pixels;
    for (int x = 0; x < platform::GraphicsFrame::width; ++x) {
      // Only the two attribute bits count; a frame short of pixels shows attribute 0 there.
      const std::size_t index = static_cast<std::size_t>(y) * platform::GraphicsFrame::width + x;
      const int attribute = index < frame.pixels.size() ? frame.pixels[index] & 0x03 : 0;
      top[2 * x] = colours[attribute];
      top[2 * x + 1] = colours[attribute];
    }
    // The second row of each doubled pixel is the first again.
    std::copy_n(top, picture_width, image.row(border_pixels + 2 * y + 1) + border_pixels);
  }
}

}  // namespace devices::raster
