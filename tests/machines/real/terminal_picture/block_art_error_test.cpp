// Block art against the picture it shows: each cell's symbol and two colours drawn back into the
// pixels they stand for, and compared with the simulator's picture of Canada Day, for each set of
// symbols. The share of pixels that differ is what the choice of symbols keeps down.
#include <gtest/gtest.h>

#include "devices/raster/raster.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal_picture/geometry.h"
#include "machines/real/terminal_picture/symbol_cells.h"
#include "picture_test_support.h"

namespace machines::real::terminal_picture {
namespace {

// The cells drawn back into pixels: each cell `width` x `height`, its parts as the symbols'
// parts lie, the set ones in the foreground.
devices::raster::Image drawn_back(const std::vector<SymbolCell>& cells, int columns, int rows,
                                  int width, int height, terminal::BlockSymbols symbols) {
  const CellParts parts = cell_parts(symbols);
  const unsigned masks = 1u << (parts.columns * parts.rows);
  devices::raster::Image image(columns * width, rows * height);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const SymbolCell& cell = cells[static_cast<std::size_t>(row) * columns + column];
      unsigned mask = 0;
      while (mask < masks && symbol_for(symbols, mask) != cell.glyph) ++mask;
      EXPECT_LT(mask, masks) << "a glyph of no mask at " << row << "," << column;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const int part = (y * parts.rows / height) * parts.columns + x * parts.columns / width;
          const platform::Rgb colour = (mask >> part & 1u) != 0 ? cell.foreground : cell.background;
          const std::size_t at = image.offset(column * width + x, row * height + y);
          image.rgba[at] = colour.red;
          image.rgba[at + 1] = colour.green;
          image.rgba[at + 2] = colour.blue;
          image.rgba[at + 3] = 255;
        }
      }
    }
  }
  return image;
}

// The share of pixels from row `top` to `bottom` (not included) that differ.
double differing_share(const devices::raster::Image& a, const devices::raster::Image& b, int top,
                       int bottom) {
  std::size_t differing = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < a.width; ++x) differing += !(a.pixel(x, y) == b.pixel(x, y));
  }
  return static_cast<double>(differing) / (static_cast<double>(a.width) * (bottom - top));
}

TEST(BlockArt, TheCanadaDayPictureDrawnBackDiffersInFewPixels) {
  const devices::raster::Image rasterized =
      devices::raster::rasterize(testing::canada_day_frame(), true);
  const terminal::TerminalLayout layout = terminal::layout_for({25, 80}, 40, 1);
  const devices::raster::Image picture = symbol_image(rasterized, layout);
  const int columns = picture.width / symbol_cell_pixels;
  const int rows = picture.height / symbol_cell_pixels;
  // The flag's rows of cells, from its top (pixel row 30 of 200) to its bottom (row 91).
  const int flag_top = 3 * symbol_cell_pixels;
  const int flag_bottom = 12 * symbol_cell_pixels;
  struct Case {
    terminal::BlockSymbols symbols;
    const char* name;
    // The largest shares of pixels that may differ, on the whole screen (its words, drawn as
    // real text, among them) and on the flag. Each part's middle alone left 14.2, 12.1 and
    // 8.7 % of the whole screen, and 5.0, 3.0 and 1.3 % of the flag.
    double most_of_all;
    double most_of_the_flag;
  };
  const Case cases[] = {
      {terminal::BlockSymbols::cells, "cells", 0.11, 0.0495},
      {terminal::BlockSymbols::quadrants, "quadrants", 0.088, 0.0295},
      {terminal::BlockSymbols::sextants, "sextants", 0.07, 0.013},
  };
  for (const Case& test : cases) {
    const std::vector<SymbolCell> cells = symbol_cells(picture, columns, rows, test.symbols);
    const devices::raster::Image back =
        drawn_back(cells, columns, rows, symbol_cell_pixels, symbol_cell_pixels, test.symbols);
    EXPECT_LE(differing_share(back, picture, 0, picture.height), test.most_of_all) << test.name;
    EXPECT_LE(differing_share(back, picture, flag_top, flag_bottom), test.most_of_the_flag)
        << test.name;
  }
}

}  // namespace
}  // namespace machines::real::terminal_picture
