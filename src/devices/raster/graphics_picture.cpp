// The graphics screen: each pixel's attribute through the four-entry palette of colour numbers,
// every pixel drawn as a 2x2 block.
#include <array>
#include <cstddef>

#include "devices/raster/picture_drawing.h"
#include "devices/raster/raster.h"

namespace devices::raster {

void draw_graphics_picture(Image& image, const platform::GraphicsFrame& frame) {
  static_assert(picture_width == 2 * platform::GraphicsFrame::width);
  static_assert(picture_height == 2 * platform::GraphicsFrame::height);
  std::array<platform::Rgb, 4> colours{};
  for (std::size_t attribute = 0; attribute < colours.size(); ++attribute) {
    colours[attribute] = platform::colour_rgb[frame.palette[attribute] & 0x0F];
  }
  for (int y = 0; y < platform::GraphicsFrame::height; ++y) {
    for (int x = 0; x < platform::GraphicsFrame::width; ++x) {
      // Only the two attribute bits count; a frame short of pixels shows attribute 0 there.
      const std::size_t index = static_cast<std::size_t>(y) * platform::GraphicsFrame::width + x;
      const int attribute = index < frame.pixels.size() ? frame.pixels[index] & 0x03 : 0;
      const platform::Rgb colour = colours[attribute];
      const int left = border_pixels + 2 * x;
      const int top = border_pixels + 2 * y;
      put_pixel(image, left, top, colour);
      put_pixel(image, left + 1, top, colour);
      put_pixel(image, left, top + 1, colour);
      put_pixel(image, left + 1, top + 1, colour);
    }
  }
}

}  // namespace devices::raster
