// A picture of few colours as its palette and one palette index a pixel: the shape the sixel and
// kitty pictures are sent in, since the screen never shows more than sixteen colours at once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "devices/raster/image.h"
#include "devices/raster/picture_geometry.h"
#include "platform/frames.h"

namespace machines::real::terminal_picture {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<platform::Rgb> palette;  // the colours in the order they are first met
  std::vector<std::uint8_t> indices;   // width * height palette indices, row after row

  std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const IndexedImage&, const IndexedImage&) = default;
};

// The most colours an indexed picture keeps, one short of what an index holds so that padding can
// add its own; a picture with more is no screen of this program.
inline constexpr int most_indexed_colours = 255;

// `image` as palette and indices; nothing when it has more than `most_colours` colours. The
// palette starts with `first_colours` (each once), so that two pictures of the same colours have
// the same palette whatever their pixels.
std::optional<IndexedImage> indexed_image(const devices::raster::Image& image,
                                          int most_colours = most_indexed_colours,
                                          const std::vector<platform::Rgb>& first_colours = {});

// `image` at the top left of a `width` x `height` picture whose other pixels are `fill`, which
// joins the palette when it is not there yet. A side smaller than the image's keeps the image's.
IndexedImage padded_image(const IndexedImage& image, int width, int height, platform::Rgb fill);

// The part of `image` `width` x `height` from (`left`, `top`), with the whole palette.
IndexedImage image_part(const IndexedImage& image, int left, int top, int width, int height);

// The smallest rectangle that holds every pixel in which two pictures of one size and palette
// differ; nothing when they are the same.
std::optional<devices::raster::PictureBox> changed_rectangle(const IndexedImage& before,
                                                             const IndexedImage& after);

}  // namespace machines::real::terminal_picture
