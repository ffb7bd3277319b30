// Graphics frames as pixels: attributes through the four-entry palette, every pixel doubled.
#include <gtest/gtest.h>

#include <cstdint>

#include "devices/raster/raster.h"

namespace devices::raster {
namespace {

// Builds frames in memory, rasterizes them and compares the resulting image with the shared colour
// table. The full scan and the recolouring test use one pattern, in which all four attributes
// appear in each row and shift from row to row, so a swapped axis or wrong stride shows up. The
// other tests start from a default frame and set just the pixels they look at.
platform::GraphicsFrame patterned_frame() {
  platform::GraphicsFrame frame;
  frame.palette = {8, 2, 4, 7};  // the Canada Day screen's colours
  frame.border = 8;
  for (int y = 0; y < platform::GraphicsFrame::height; ++y) {
    for (int x = 0; x < platform::GraphicsFrame::width; ++x) {
      frame.pixels[y * platform::GraphicsFrame::width + x] =
          static_cast<std::uint8_t>((x / 3 + y) % 4);
    }
  }
  return frame;
}

TEST(GraphicsPicture, EveryPixelIsA2x2BlockInItsPaletteColour) {
  const platform::GraphicsFrame frame = patterned_frame();
  const Image image = rasterize(frame, true);
  ASSERT_EQ(image.width, 672);
  ASSERT_EQ(image.height, 432);
  int mismatches = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The 640x400 picture starts after a 16-pixel border. Image x 655 maps back to (655 - 16) /
      // 2 = 319, the last frame column, and y 415 to row 199.
      const bool inside = x >= 16 && x < 656 && y >= 16 && y < 416;
      const int colour =
          inside ? frame.palette[frame.pixel((x - 16) / 2, (y - 16) / 2)] : frame.border;
      // Each failed comparison adds 1, so a broken picture gives one total, not a message for each
      // pixel.
      mismatches += image.pixel(x, y) != platform::colour_rgb[colour];
      mismatches += image.alpha(x, y) != 255;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(GraphicsPicture, CornersAndSinglePointsLandOnTheirDoubledPixels) {
  platform::GraphicsFrame frame;  // palette 0, 11, 13, 15 after the switch to graphics
  frame.pixels[0] = 1;
  frame.pixels[199 * 320 + 319] = 2;
  frame.pixels[83 * 320 + 157] = 3;
  const Image image = rasterize(frame, false);
  struct Point {
    int x, y, attribute;
  };
  for (const Point point : {Point{0, 0, 1}, Point{319, 199, 2}, Point{157, 83, 3}}) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) {
        EXPECT_EQ(image.pixel(16 + 2 * point.x + dx, 16 + 2 * point.y + dy),
                  platform::colour_rgb[frame.palette[point.attribute]])
            << point.x << "," << point.y;
      }
    }
  }
  // The picture's neighbours of (157, 83) keep attribute 0.
  EXPECT_EQ(image.pixel(16 + 2 * 156 + 1, 16 + 2 * 83), platform::colour_rgb[0]);
  // Columns 156 and 158 touch the doubled point, which covers image x 330 and 331. These checks
  // read 329 and 332, so a block drawn too wide or shifted fails.
  EXPECT_EQ(image.pixel(16 + 2 * 158, 16 + 2 * 83 + 1), platform::colour_rgb[0]);
}

TEST(GraphicsPicture, PaletteChangesRecolourWithoutTouchingPixels) {
  platform::GraphicsFrame frame = patterned_frame();
  const Image before = rasterize(frame, true);
  frame.palette[2] = 12;
  const Image after = rasterize(frame, true);
  const int x = 16 + 2 * 6, y = 16 + 2 * 0;  // pixel (6, 0) has attribute 2
  ASSERT_EQ(frame.pixel(6, 0), 2);
  EXPECT_EQ(before.pixel(x, y), platform::colour_rgb[4]);
  EXPECT_EQ(after.pixel(x, y), platform::colour_rgb[12]);
  // Pixel (0, 0) has attribute 0, whose palette entry is unchanged.
  EXPECT_EQ(after.pixel(16, 16), before.pixel(16, 16));
}

TEST(GraphicsPicture, OnlyTheTwoAttributeBitsCountAndBlinkDoesNothing) {
  platform::GraphicsFrame frame;
  frame.palette = {0, 1, 2, 14};
  // The low two bits decide: 0xFF & 3 is 3, and 0x05 & 3 is 1.
  frame.pixels[0] = 0xFF;  // shown as attribute 3
  frame.pixels[1] = 0x05;  // shown as attribute 1
  const Image shown = rasterize(frame, true);
  EXPECT_EQ(shown.pixel(16, 16), platform::colour_rgb[14]);
  EXPECT_EQ(shown.pixel(18, 16), platform::colour_rgb[1]);
  EXPECT_EQ(shown, rasterize(frame, false));
}

TEST(GraphicsPicture, FrameShortOfPixelsShowsAttributeZero) {
  platform::GraphicsFrame frame;
  frame.palette = {6, 1, 2, 3};
  // Leaves five stored pixels, all attribute 3. Column 4 is the last one stored; column 5 and the
  // far corner must fall back to palette entry 0, colour 6.
  frame.pixels.assign(5, 3);
  const Image image = rasterize(frame, true);
  EXPECT_EQ(image.pixel(16 + 2 * 4, 16), platform::colour_rgb[3]);
  EXPECT_EQ(image.pixel(16 + 2 * 5, 16), platform::colour_rgb[6]);
  EXPECT_EQ(image.pixel(655, 415), platform::colour_rgb[6]);
}

}  // namespace
}  // namespace devices::raster
