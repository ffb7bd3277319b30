// Palette PNGs, read back through libpng, the reader the rest of the desktop uses.
#include "devices/png/palette_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <optional>

#include "devices/raster/raster.h"

namespace devices::png {
namespace {

using raster::IndexedImage;

struct ReadBack {
  int bit_depth = 0;
  int colour_type = 0;
  raster::Image image;
};

// The file's header fields, and its pixels as RGBA.
std::optional<ReadBack> read_back(const std::vector<std::uint8_t>& bytes) {
  ReadBack read;
  if (bytes.size() < 33) return std::nullopt;
  read.bit_depth = bytes[24];
  read.colour_type = bytes[25];
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  read.image = raster::Image(static_cast<int>(png.width), static_cast<int>(png.height));
  if (png_image_finish_read(&png, nullptr, read.image.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return read;
}

// An image of `colours` colours whose pixels run through them in a pattern that no filter
// flattens: every row differs from the one above and each pixel from its left neighbour.
IndexedImage pattern(int width, int height, int colours) {
  IndexedImage image(width, height);
  for (int index = 0; index < colours; ++index) {
    image.palette.push_back({static_cast<std::uint8_t>(index * 37),
                             static_cast<std::uint8_t>(255 - index),
                             static_cast<std::uint8_t>(index * 11 % 256)});
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.row(y)[x] = static_cast<std::uint8_t>((x * 7 + y * 3 + x * y) % colours);
  }
  return image;
}

TEST(PalettePng, ReadsBackPixelForPixelAtTheFewestBitsItsPaletteAllows) {
  struct Case {
    int width, height, colours, bit_depth;
  };
  // Widths that fill their last byte and widths that leave part of it over.
  const Case cases[] = {
      {1, 1, 1, 1}, {9, 3, 2, 1},      {8, 2, 2, 1},  {5, 4, 3, 2},   {4, 4, 4, 2},
      {7, 5, 5, 4}, {672, 432, 16, 4}, {3, 3, 16, 4}, {33, 9, 17, 8}, {17, 2, 256, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ", " << c.colours);
    const IndexedImage image = pattern(c.width, c.height, c.colours);
    for (RowFilter filter : {RowFilter::none, RowFilter::sub, RowFilter::up}) {
      for (int level : {0, 1, 6, 9}) {
        const std::optional<ReadBack> read = read_back(palette_png(image, {filter, level}));
        ASSERT_TRUE(read.has_value()) << static_cast<int>(filter) << " " << level;
        EXPECT_EQ(read->bit_depth, c.bit_depth);
        EXPECT_EQ(read->colour_type, 3);
        EXPECT_EQ(read->image, raster::to_rgba(image));
      }
    }
  }
}

TEST(PalettePng, AScreenIsAFourBitPictureOfItsSixteenColours) {
  platform::TextFrame frame;
  frame.border = 3;
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    frame.cells[i] = {static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 128)};
  }
  const IndexedImage screen = raster::rasterize_indexed(frame, true);
  EXPECT_EQ(screen.palette.size(), 16u);
  const std::vector<std::uint8_t> bytes = palette_png(screen);
  const std::optional<ReadBack> read = read_back(bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->bit_depth, 4);
  EXPECT_EQ(read->image, raster::rasterize(frame, true));
  // Four bits a pixel before compression: well under half of what the RGBA picture takes.
  EXPECT_LT(bytes.size(), screen.indices.size() / 2);
}

TEST(PalettePng, GivesNothingForWhatNoPngCanHold) {
  IndexedImage empty;
  empty.palette.push_back({0, 0, 0});
  IndexedImage stray = pattern(4, 4, 4);
  stray.row(2)[1] = 4;  // beyond the palette
  IndexedImage no_palette = pattern(4, 4, 4);
  no_palette.palette.clear();
  IndexedImage too_many = pattern(4, 4, 4);
  too_many.palette.resize(257);
  IndexedImage short_of_pixels = pattern(4, 4, 4);
  short_of_pixels.indices.pop_back();
  for (const IndexedImage& image : {empty, stray, no_palette, too_many, short_of_pixels}) {
    EXPECT_TRUE(palette_png(image).empty()) << image.width << "x" << image.height;
  }
}

}  // namespace
}  // namespace devices::png
