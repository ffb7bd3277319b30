#include "devices/raster/raster.h"

#include <variant>

#include "devices/raster/picture_drawing.h"

namespace devices::raster {

IndexedImage rasterize_indexed(const platform::Frame& frame, bool blink_visible) {
  IndexedImage image(image_width, image_height);
  std::visit(
      [&](const auto& picture) {
        // The border is a colour number of its own: it is not looked up through the text
        // palette, whose changes leave the border alone. It is the palette's first colour, so
        // the image, all index 0 as it is made, stands in the border colour before the picture
        // is drawn over its middle.
        image.index_of(platform::colour_rgb[picture.border & 0x0F]);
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

Image to_rgba(const IndexedImage& indexed) {
  Image image(indexed.width, indexed.height);
  std::uint8_t* out = image.rgba.data();
  for (std::uint8_t index : indexed.indices) {
    const platform::Rgb colour = indexed.palette[index];
    out[0] = colour.red;
    out[1] = colour.green;
    out[2] = colour.blue;
    out[3] = 255;
    out += 4;
  }
  return image;
}

Image rasterize(const platform::Frame& frame, bool blink_visible) {
  return to_rgba(rasterize_indexed(frame, blink_visible));
}

}  // namespace devices::raster
