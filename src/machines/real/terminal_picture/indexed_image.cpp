/*
 * Turns RGBA pixels into palette indices and works on pictures in that form. Colours get their
 * indices in order of first appearance, after any the caller puts in front, and a picture with too
 * many colours gives nothing. Padding and cutting keep existing indices valid because the palette
 * is copied whole and only ever extended at its end. Comparing looks at indices alone, so both
 * pictures must have the same size and palette.
 */
#include "machines/real/terminal_picture/indexed_image.h"

#include <algorithm>

namespace machines::real::terminal_picture {
namespace {

// The index of `colour` in `palette`, added at its end when it is new.
std::optional<std::uint8_t> index_of(std::vector<platform::Rgb>& palette, platform::Rgb colour,
                                     int most_colours) {
  const auto found = std::find(palette.begin(), palette.end(), colour);
  if (found != palette.end()) return static_cast<std::uint8_t>(found - palette.begin());
  // The limit is tested only after the search, so a full palette still resolves the colours it
  // holds.
  if (static_cast<int>(palette.size()) >= most_colours) return std::nullopt;
  palette.push_back(colour);
  return static_cast<std::uint8_t>(palette.size() - 1);
}

}  // namespace

std::optional<IndexedImage> indexed_image(const devices::raster::Image& image, int most_colours,
                                          const std::vector<platform::Rgb>& first_colours) {
  most_colours = std::clamp(most_colours, 1, most_indexed_colours);
  IndexedImage indexed;
  for (const platform::Rgb& colour : first_colours) {
    // A repeated colour finds its earlier entry, so the palette can end up shorter than this list.
    if (!index_of(indexed.palette, colour, most_colours)) return std::nullopt;
  }
  indexed.width = image.width;
  indexed.height = image.height;
  indexed.indices.resize(static_cast<std::size_t>(image.width) * image.height);
  // Neighbouring pixels mostly share a colour, so the last one found is tried first.
  platform::Rgb last{0, 0, 0};
  std::uint8_t last_index = 0;
  // Until a pixel has been looked up, last_index belongs to no colour: a black first pixel would
  // match the initial `last` and take index 0, whatever colour stands there.
  bool any = false;
  for (std::size_t pixel = 0; pixel < indexed.indices.size(); ++pixel) {
    // Four bytes a pixel; the fourth is not read, so pixels differing only there share an index.
    const std::size_t at = pixel * 4;
    const platform::Rgb colour{image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    if (!any || !(colour == last)) {
      const std::optional<std::uint8_t> index = index_of(indexed.palette, colour, most_colours);
      if (!index) return std::nullopt;
      last = colour;
      last_index = *index;
      any = true;
    }
    indexed.indices[pixel] = last_index;
  }
  return indexed;
}

IndexedImage padded_image(const IndexedImage& image, int width, int height, platform::Rgb fill) {
  IndexedImage padded;
  padded.width = std::max(width, image.width);
  padded.height = std::max(height, image.height);
  padded.palette = image.palette;
  const auto found = std::find(padded.palette.begin(), padded.palette.end(), fill);
  // Taken before the push, which may invalidate `found`. For a new fill this is the old palette
  // size, the very place it is added at: 4 after four colours, and at most 255 after a full 255.
  const auto fill_index = static_cast<std::uint8_t>(found - padded.palette.begin());
  if (found == padded.palette.end()) padded.palette.push_back(fill);
  padded.indices.assign(static_cast<std::size_t>(padded.width) * padded.height, fill_index);
  for (int y = 0; y < image.height; ++y) {
    // The rows have different strides: from 320 wide to 330, row 2 moves from offset 640 to 660,
    // and the last 10 pixels stay fill.
    std::copy_n(image.indices.begin() + static_cast<std::ptrdiff_t>(y) * image.width, image.width,
                padded.indices.begin() + static_cast<std::ptrdiff_t>(y) * padded.width);
  }
  return padded;
}

// The rectangle must lie inside the image; nothing here clips it.
IndexedImage image_part(const IndexedImage& image, int left, int top, int width, int height) {
  IndexedImage part;
  part.width = width;
  part.height = height;
  part.palette = image.palette;
  part.indices.reserve(static_cast<std::size_t>(width) * height);
  for (int y = top; y < top + height; ++y) {
    const auto row = image.indices.begin() + static_cast<std::ptrdiff_t>(y) * image.width + left;
    part.indices.insert(part.indices.end(), row, row + width);
  }
  return part;
}

std::optional<devices::raster::PictureBox> changed_rectangle(const IndexedImage& before,
                                                             const IndexedImage& after) {
  // The bounds start inside out, so the first difference sets all four, and `right` stays -1 when
  // there is none.
  int left = after.width;
  int right = -1;
  int top = after.height;
  int bottom = -1;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      if (before.at(x, y) == after.at(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  // Both edges are inclusive, hence the 1: changes at columns 3 and 7 give a width of 5.
  return devices::raster::PictureBox{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace machines::real::terminal_picture
