// Text frames as pixels: border, cell colours through the palette, glyphs, blink, the
// 40-column screen and the cursor mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "devices/fonts/fonts.h"
#include "devices/raster/raster.h"

namespace devices::raster {
namespace {

platform::TextFrame frame_of_width(int width) {
  platform::TextFrame frame;
  frame.width = width;
  frame.cells.assign(platform::TextFrame::rows * width, platform::TextCell{' ', 0x07});
  return frame;
}

void put(platform::TextFrame& frame, int row, int column, char character, std::uint8_t attribute) {
  frame.cells[(row - 1) * frame.width + column - 1] =
      platform::TextCell{static_cast<std::uint8_t>(character), attribute};
}

// The top-left image pixel of a cell.
int cell_left(int column, int cell_width) {
  return border_pixels + (column - 1) * cell_width;
}
int cell_top(int row) {
  return border_pixels + (row - 1) * cell_height;
}

bool glyph_bit(std::uint8_t character, int glyph_row, int glyph_column) {
  return (fonts::glyph_8x16(character)[glyph_row] & (0x80 >> glyph_column)) != 0;
}

// Checks every pixel of one cell against the glyph drawn in `foreground` on `background`.
void expect_cell(const Image& image, const platform::TextFrame& frame, int row, int column,
                 platform::Rgb foreground, platform::Rgb background) {
  const int scale = frame.width == 40 ? 2 : 1;
  const std::uint8_t character = frame.cell(row, column).character;
  int mismatches = 0;
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < 8 * scale; ++x) {
      const platform::Rgb expected = glyph_bit(character, y, x / scale) ? foreground : background;
      if (image.pixel(cell_left(column, 8 * scale) + x, cell_top(row) + y) != expected) {
        ++mismatches;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "cell " << row << "," << column;
}

TEST(TextPicture, ImageIsTheScreenInsideItsBorder) {
  for (int width : {80, 40}) {
    platform::TextFrame frame = frame_of_width(width);
    frame.border = 3;
    const Image image = rasterize(frame, true);
    ASSERT_EQ(image.width, 672);
    ASSERT_EQ(image.height, 432);
    ASSERT_EQ(image.rgba.size(), 672u * 432u * 4u);
    int border_mismatches = 0;
    int inside_mismatches = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        EXPECT_EQ(image.alpha(x, y), 255);
        const bool inside = x >= 16 && x < 656 && y >= 16 && y < 416;
        // Blank light-grey-on-black cells are black throughout.
        const platform::Rgb expected = inside ? platform::colour_rgb[0] : platform::colour_rgb[3];
        (inside ? inside_mismatches : border_mismatches) += image.pixel(x, y) != expected;
      }
    }
    EXPECT_EQ(border_mismatches, 0) << width << " columns";
    EXPECT_EQ(inside_mismatches, 0) << width << " columns";
  }
}

TEST(TextPicture, StandardPaletteShowsTheSixteenColours) {
  // Each cell shows a full block in foreground n on background 7 - n % 8.
  platform::TextFrame frame = frame_of_width(80);
  for (int colour = 0; colour < 16; ++colour) {
    put(frame, 1, colour + 1, static_cast<char>(219),
        static_cast<std::uint8_t>((7 - colour % 8) << 4 | colour));
    put(frame, 2, colour + 1, ' ', static_cast<std::uint8_t>((7 - colour % 8) << 4 | colour));
  }
  const Image image = rasterize(frame, true);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(image.pixel(cell_left(colour + 1, 8) + 3, cell_top(1) + 8),
              platform::colour_rgb[colour])
        << "foreground " << colour;
    EXPECT_EQ(image.pixel(cell_left(colour + 1, 8) + 3, cell_top(2) + 8),
              platform::colour_rgb[7 - colour % 8])
        << "background " << 7 - colour % 8;
  }
}

TEST(TextPicture, GlyphInItsForegroundOnItsBackground) {
  platform::TextFrame frame = frame_of_width(80);
  put(frame, 3, 2, 'A', 0x1E);    // yellow on blue
  put(frame, 25, 80, 'g', 0x4F);  // bright white on red, the last cell of the screen
  const Image image = rasterize(frame, true);
  expect_cell(image, frame, 3, 2, platform::colour_rgb[14], platform::colour_rgb[1]);
  expect_cell(image, frame, 25, 80, platform::colour_rgb[15], platform::colour_rgb[4]);
  // The neighbours stay blank black.
  EXPECT_EQ(image.pixel(cell_left(3, 8), cell_top(3) + 8), platform::colour_rgb[0]);
  EXPECT_EQ(image.pixel(cell_left(2, 8) + 4, cell_top(4)), platform::colour_rgb[0]);
}

TEST(TextPicture, ColoursComeThroughTheFramesPalette) {
  platform::TextFrame frame = frame_of_width(80);
  frame.palette[1] = 0x3F;   // background 1 shown bright white
  frame.palette[14] = 0x04;  // foreground 14 shown as the two-thirds red
  frame.palette[3] = 0x01;   // a changed colour 3 ...
  frame.border = 3;          // ... does not change the border, a colour number of its own
  put(frame, 10, 10, 'H', 0x1E);
  const Image image = rasterize(frame, true);
  expect_cell(image, frame, 10, 10, platform::Rgb{170, 0, 0}, platform::Rgb{255, 255, 255});
  EXPECT_EQ(image.pixel(0, 0), platform::colour_rgb[3]);
}

TEST(TextPicture, OnlyBackgroundBitsSixToFourChooseTheBackground) {
  // Bit 7 is the blink: 0xC1 is blinking blue on red, never on light red.
  platform::TextFrame frame = frame_of_width(80);
  put(frame, 5, 5, ' ', 0xC1);
  put(frame, 5, 6, ' ', 0x41);
  const Image image = rasterize(frame, true);
  EXPECT_EQ(image.pixel(cell_left(5, 8), cell_top(5)), platform::colour_rgb[4]);
  EXPECT_EQ(image.pixel(cell_left(6, 8), cell_top(5)), platform::colour_rgb[4]);
}

TEST(TextPicture, BlinkingCharactersHideInTheHiddenPhase) {
  platform::TextFrame frame = frame_of_width(80);
  put(frame, 12, 40, 'W', 0x9E);  // blinking yellow on blue
  put(frame, 12, 41, 'W', 0x1E);  // the same, not blinking
  const Image shown = rasterize(frame, true);
  const Image hidden = rasterize(frame, false);
  expect_cell(shown, frame, 12, 40, platform::colour_rgb[14], platform::colour_rgb[1]);
  expect_cell(hidden, frame, 12, 40, platform::colour_rgb[1], platform::colour_rgb[1]);
  expect_cell(shown, frame, 12, 41, platform::colour_rgb[14], platform::colour_rgb[1]);
  expect_cell(hidden, frame, 12, 41, platform::colour_rgb[14], platform::colour_rgb[1]);
}

TEST(TextPicture, FortyColumnsAreDrawnAtDoubleWidth) {
  platform::TextFrame frame = frame_of_width(40);
  put(frame, 1, 1, 'M', 0x2F);
  put(frame, 13, 40, 'W', 0x70);  // the last column reaches the right edge of the picture
  const Image image = rasterize(frame, true);
  expect_cell(image, frame, 1, 1, platform::colour_rgb[15], platform::colour_rgb[2]);
  expect_cell(image, frame, 13, 40, platform::colour_rgb[0], platform::colour_rgb[7]);
  // Column 40 ends where the border begins: its background reaches x 655.
  EXPECT_EQ(cell_left(40, 16) + 15, 655);
  EXPECT_EQ(image.pixel(655, cell_top(13)), platform::colour_rgb[7]);
  EXPECT_EQ(image.pixel(656, cell_top(13)), platform::colour_rgb[0]);
}

struct CursorCase {
  std::string name;
  int width;
  int row;
  int column;
  int drawn_column;  // 0: no mark
};

class CursorMark : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorMark, IsTheUnderlineInTheCellsForeground) {
  const CursorCase& test_case = GetParam();
  platform::TextFrame frame = frame_of_width(test_case.width);
  const int cell_width = 640 / test_case.width;
  // Every cell shows 'A' in light red on green, so the mark's colour is told from the rest.
  for (platform::TextCell& cell : frame.cells) cell = platform::TextCell{'A', 0x2C};
  frame.cursor_row = test_case.row;
  frame.cursor_column = test_case.column;
  frame.cursor_visible = true;
  const Image with_cursor = rasterize(frame, true);
  frame.cursor_visible = false;
  const Image without_cursor = rasterize(frame, true);

  // The two images differ only in rows 14 and 15 of the marked cell, which are all foreground.
  int differing_outside = 0;
  for (int y = 0; y < with_cursor.height; ++y) {
    for (int x = 0; x < with_cursor.width; ++x) {
      const bool in_mark = test_case.drawn_column != 0 &&
                           x >= cell_left(test_case.drawn_column, cell_width) &&
                           x < cell_left(test_case.drawn_column, cell_width) + cell_width &&
                           y >= cell_top(test_case.row) + cursor_first_row &&
                           y <= cell_top(test_case.row) + cursor_last_row;
      if (in_mark) {
        EXPECT_EQ(with_cursor.pixel(x, y), platform::colour_rgb[12]) << x << "," << y;
      } else {
        differing_outside += with_cursor.pixel(x, y) != without_cursor.pixel(x, y);
      }
    }
  }
  EXPECT_EQ(differing_outside, 0);
  // In the hidden phase of the blink the mark is not drawn.
  frame.cursor_visible = true;
  const Image hidden_phase = rasterize(frame, false);
  frame.cursor_visible = false;
  EXPECT_EQ(hidden_phase, rasterize(frame, false));
}

INSTANTIATE_TEST_SUITE_P(Cursor, CursorMark,
                         testing::Values(CursorCase{"Middle", 80, 12, 33, 33},
                                         CursorCase{"TopLeft", 80, 1, 1, 1},
                                         CursorCase{"BottomRow", 80, 25, 80, 80},
                                         // On a full line the mark stays in the last column.
                                         CursorCase{"FullLine", 80, 7, 81, 80},
                                         CursorCase{"FortyColumns", 40, 24, 17, 17},
                                         CursorCase{"FortyColumnsFullLine", 40, 3, 41, 40},
                                         CursorCase{"ColumnBeyondTheLine", 80, 3, 90, 0},
                                         CursorCase{"RowZero", 80, 0, 5, 0},
                                         CursorCase{"RowBelowTheScreen", 80, 26, 5, 0}),
                         [](const testing::TestParamInfo<CursorCase>& param_info) {
                           return param_info.param.name;
                         });

TEST(TextPicture, FrameShortOfCellsShowsTheRestBlank) {
  platform::TextFrame frame = frame_of_width(80);
  put(frame, 1, 1, 'X', 0x1F);
  frame.cells.resize(10);
  const Image image = rasterize(frame, true);
  expect_cell(image, frame, 1, 1, platform::colour_rgb[15], platform::colour_rgb[1]);
  EXPECT_EQ(image.pixel(cell_left(11, 8) + 4, cell_top(1) + 8), platform::colour_rgb[0]);
  EXPECT_EQ(image.pixel(cell_left(80, 8) + 4, cell_top(25) + 8), platform::colour_rgb[0]);
}

}  // namespace
}  // namespace devices::raster
