// The picture in indices: the colours a frame can show, each once in the palette, the border's
// first, and the RGBA picture the same pixels looked up.
#include <gtest/gtest.h>

#include "devices/raster/raster.h"
#include "platform/assertion.h"

namespace devices::raster {
namespace {

TEST(IndexedPicture, ThePaletteHoldsEachColourOnceWithTheBorderFirst) {
  platform::TextFrame standard;
  standard.border = 3;
  platform::TextFrame remapped = standard;
  // Two colour numbers shown alike, the border in black as number 0 shows it.
  remapped.palette[1] = remapped.palette[2];
  remapped.border = 0;
  platform::TextFrame apart = standard;
  apart.palette[3] = 0x15;  // cyan no longer among the sixteen: the border's own colour
  platform::GraphicsFrame graphics;
  graphics.border = 1;
  platform::GraphicsFrame border_in_palette = graphics;
  border_in_palette.palette = {1, 2, 1, 15};
  struct Case {
    const char* what;
    platform::Frame frame;
    std::size_t colours;
  };
  const Case cases[] = {
      {"the standard text palette", standard, 16},
      {"two numbers in one colour", remapped, 15},
      {"a border apart from the sixteen", apart, 17},
      {"a graphics screen", graphics, 5},
      {"a graphics screen in the border's colours", border_in_palette, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IndexedImage image = rasterize_indexed(c.frame, true);
    EXPECT_EQ(image.palette.size(), c.colours);
    const std::uint8_t border = std::visit([](const auto& f) { return f.border; }, c.frame);
    EXPECT_EQ(image.palette[0], platform::colour_rgb[border]);
    EXPECT_EQ(image.row(0)[0], 0);
    EXPECT_EQ(image.row(image_height - 1)[image_width - 1], 0);
    EXPECT_EQ(to_rgba(image), rasterize(c.frame, true));
  }
}

TEST(IndexedPicture, APaletteFullAtTwoHundredAndFiftySixColoursTakesNoMore) {
  IndexedImage image(1, 1);
  for (int colour = 0; colour < 256; ++colour) {
    EXPECT_EQ(image.index_of({static_cast<std::uint8_t>(colour), 0, 0}), colour);
  }
  EXPECT_EQ(image.index_of({17, 0, 0}), 17);
  EXPECT_THROW(image.index_of({0, 1, 0}), platform::AssertionFailure);
}

}  // namespace
}  // namespace devices::raster
