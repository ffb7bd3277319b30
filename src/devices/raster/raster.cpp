#include "devices/raster/raster.h"

#include <variant>

#include "devices/raster/picture_drawing.h"

namespace devices::raster {
namespace {

// The border is a colour number of its own: it is not looked up through the text palette, whose
// changes leave the border alone.
void fill_border(Image& image, std::uint8_t border) {
  const platform::Rgb colour = platform::colour_rgb[border & 0x0F];
  for (int y = 0; y < image.height; ++y) {
    const bool border_row = y < border_pixels || y >= border_pixels + picture_height;
    for (int x = 0; x < image.width; ++x) {
      if (border_row || x < border_pixels || x >= border_pixels + picture_width) {
        put_pixel(image, x, y, colour);
      }
    }
  }
}

}  // namespace

Image rasterize(const platform::Frame& frame, bool blink_visible) {
  Image image(image_width, image_height);
  std::visit(
      [&](const auto& picture) {
        fill_border(image, picture.border);
        using Picture = std::decay_t<decltype(picture)>;
        if constexpr (std::is_same_v<Picture, platform::TextFrame>) {
          draw_text_picture(image, picture, blink_visible);
        } else {
          draw_graphics_picture(image, picture);
        }
      },
      frame);
  return image;
}

}  // namespace devices::raster
