// Pixels into block symbols: where an edge inside a cell goes, the same for every pair of
// colours, what a cell of three colours keeps, and the symbols of each set.
#include "machines/real/terminal_picture/symbol_cells.h"

#include <gtest/gtest.h>

#include <functional>

#include "devices/raster/picture_drawing.h"

namespace machines::real::terminal_picture {
namespace {

constexpr platform::Rgb red = platform::colour_rgb[4];
constexpr platform::Rgb grey = platform::colour_rgb[7];
constexpr platform::Rgb dark_grey = platform::colour_rgb[8];
constexpr platform::Rgb yellow = platform::colour_rgb[14];

// One 8x8 cell, each pixel coloured as `colour_at` says.
devices::raster::Image cell_of(const std::function<platform::Rgb(int x, int y)>& colour_at) {
  devices::raster::Image image(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) devices::raster::put_pixel(image, x, y, colour_at(x, y));
  }
  return image;
}

SymbolCell convert(const devices::raster::Image& image,
                   terminal::BlockSymbols symbols = terminal::BlockSymbols::quadrants) {
  const std::vector<SymbolCell> cells = symbol_cells(image, 1, 1, symbols);
  EXPECT_EQ(cells.size(), 1u);
  return cells.empty() ? SymbolCell{} : cells.front();
}

TEST(SymbolCells, AnEdgeMovesToTheNearestPartLineAndHalfwayOutToTheCellsEdge) {
  struct Case {
    int edge;  // the first pixel row (or column) of the second colour
    char32_t below_or_right_half;
    char32_t one_colour;  // 0 when the cell shows both
  };
  // A cell of 8 pixels has part lines at 0, 4 and 8.
  const Case cases[] = {
      {1, 0, U' '},       // nearest line 0: all the second colour
      {2, 0, U' '},       // halfway between 0 and 4: out to the cell's edge
      {3, U'\u2584', 0},  // nearest line 4
      {4, U'\u2584', 0},  // on the line
      {5, U'\u2584', 0},  // nearest line 4
      {6, 0, U' '},       // halfway between 4 and 8: out to the cell's edge
      {7, 0, U' '},       // nearest line 8: all the first colour
  };
  for (const Case& test : cases) {
    for (const std::pair<platform::Rgb, platform::Rgb>& colours :
         {std::pair{red, grey}, {grey, red}, {dark_grey, yellow}}) {
      const platform::Rgb first = colours.first;
      const platform::Rgb second = colours.second;
      const SymbolCell across =
          convert(cell_of([&](int, int y) { return y < test.edge ? first : second; }));
      const SymbolCell down =
          convert(cell_of([&](int x, int) { return x < test.edge ? first : second; }));
      if (test.one_colour == 0) {
        EXPECT_EQ(across, (SymbolCell{test.below_or_right_half, second, first})) << test.edge;
        EXPECT_EQ(down, (SymbolCell{U'\u2590', second, first})) << test.edge;
      } else {
        // The whole cell is one colour: the one on the far side of the line the edge went to.
        const platform::Rgb only = test.edge <= 2 ? second : first;
        EXPECT_EQ(across, (SymbolCell{U' ', only, only})) << test.edge;
        EXPECT_EQ(down, (SymbolCell{U' ', only, only})) << test.edge;
      }
    }
  }
}

TEST(SymbolCells, BothEdgesOfACornerGoToTheirOwnNearestLines) {
  // A red rectangle from the corner (x, y) on, over grey: each edge goes where it would alone,
  // so the corner stays square whatever share of a part the rectangle covers.
  struct Case {
    int x, y;
    char32_t glyph;
  };
  const Case cases[] = {
      {3, 3, U'\u2597'}, {3, 5, U'\u2597'}, {1, 5, U'\u2584'},
      {2, 3, U'\u2584'}, {5, 1, U'\u2590'}, {6, 5, U' '},
  };
  for (const Case& test : cases) {
    const SymbolCell cell =
        convert(cell_of([&](int x, int y) { return x < test.x || y < test.y ? grey : red; }));
    EXPECT_EQ(cell.glyph, test.glyph) << test.x << "," << test.y;
    EXPECT_EQ(cell.background, grey);
    EXPECT_EQ(cell.foreground, test.glyph == U' ' ? grey : red);
  }
}

TEST(SymbolCells, ACellOfThreeColoursKeepsTheTwoOfMostParts) {
  // Top half grey, bottom left red, bottom right yellow: yellow becomes the nearer of the two.
  const SymbolCell cell = convert(cell_of([](int x, int y) {
    if (y < 4) return grey;
    return x < 4 ? red : yellow;
  }));
  // Yellow (255, 255, 85) is nearer grey (170, 170, 170) than red (170, 0, 0).
  EXPECT_EQ(cell, (SymbolCell{U'\u2596', red, grey}));
}

TEST(SymbolCells, SextantsTakeThirdsOfTheCell) {
  // Rows 0 and 1 red: the top third's middle is in row 1, the middle third's in row 4, so the
  // lower two thirds are grey.
  const SymbolCell top = convert(cell_of([](int, int y) { return y < 2 ? red : grey; }),
                                 terminal::BlockSymbols::sextants);
  EXPECT_EQ(top, (SymbolCell{U'\U0001FB39', grey, red}));
  // The right column set is the right half block; all but the top left, the last sextant.
  EXPECT_EQ(symbol_for(terminal::BlockSymbols::sextants, 0b101010), U'\u2590');
  EXPECT_EQ(symbol_for(terminal::BlockSymbols::sextants, 0b111110), U'\U0001FB3B');
  EXPECT_EQ(symbol_for(terminal::BlockSymbols::sextants, 0b100000), U'\U0001FB1E');
  EXPECT_EQ(symbol_for(terminal::BlockSymbols::sextants, 0b000010), U'\U0001FB01');
  EXPECT_EQ(symbol_for(terminal::BlockSymbols::quadrants, 0b1110), U'\u259F');
}

TEST(SymbolCells, AnImageThatIsNoWholeNumberOfCellsGivesNothing) {
  EXPECT_TRUE(
      symbol_cells(devices::raster::Image(13, 8), 2, 1, terminal::BlockSymbols::quadrants).empty());
  EXPECT_TRUE(
      symbol_cells(devices::raster::Image(8, 8), 0, 1, terminal::BlockSymbols::quadrants).empty());
  EXPECT_EQ(
      symbol_cells(devices::raster::Image(16, 24), 2, 3, terminal::BlockSymbols::sextants).size(),
      6u);
}

}  // namespace
}  // namespace machines::real::terminal_picture
