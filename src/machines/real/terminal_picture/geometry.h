// Where and how large the graphics screen is drawn on a terminal, for each way of drawing it,
// and the pixels each way is given, all taken from the one rasterized picture.
//
// The pixel protocols show the picture in the 4:3 shape of the window and of the old monitor,
// whose pixels were taller than wide: its 320x200 pixels become 320x240, every fifth row drawn
// twice, whose height divides by six, so a sixel picture keeps every row. Sixels come at twice
// that size when the terminal has the room, else at that size. A kitty picture is always sent at
// that size and the terminal stretches it over a block of cells of the same shape, no taller
// than the larger sixels. Either stands in the middle of the terminal, every other cell in the
// border colour, and leaves the terminal's last row free, so showing it never scrolls.
#pragma once

#include <optional>

#include "devices/raster/image.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal/probe.h"

namespace machines::real::terminal_picture {

// A screen cell is 8x8 of the picture's pixels; block art takes each cell's symbol from 8x8
// pixels too.
inline constexpr int screen_cell_pixels = 8;
inline constexpr int symbol_cell_pixels = 8;
// The picture as the pixel protocols show it at its first size.
inline constexpr int shaped_picture_width = 320;
inline constexpr int shaped_picture_height = 240;

// The character cell a terminal that does not say its cell size is taken to have: for sixels
// the smallest likely, so that a picture sized by it fits whatever the real size; for a kitty
// picture, which the terminal stretches over whole cells, the usual shape.
inline constexpr terminal::CellPixels smallest_assumed_cell{5, 10};
inline constexpr terminal::CellPixels usual_cell{8, 16};

// A block of terminal cells: its top left cell (1-based) and its size.
struct CellBlock {
  int top = 1;
  int left = 1;
  int rows = 0;
  int columns = 0;
  friend bool operator==(const CellBlock&, const CellBlock&) = default;
};

struct SixelGeometry {
  int scale = 1;    // 1 or 2 times the shaped picture
  CellBlock block;  // the cells it covers, the last ones perhaps in part
  friend bool operator==(const SixelGeometry&, const SixelGeometry&) = default;
};
std::optional<SixelGeometry> sixel_geometry(terminal::TerminalSize size,
                                            std::optional<terminal::CellPixels> cell);

struct KittyGeometry {
  CellBlock block;  // the cells the terminal stretches the picture over
  friend bool operator==(const KittyGeometry&, const KittyGeometry&) = default;
};
std::optional<KittyGeometry> kitty_geometry(terminal::TerminalSize size,
                                            std::optional<terminal::CellPixels> cell);

// The picture in its 4:3 shape, `scale` times 320x240, each pixel the nearest of the screen's.
devices::raster::Image shaped_image(const devices::raster::Image& rasterized, int scale);
// The shown part of the picture as block art takes it: eight pixels a terminal row and eight
// a terminal column, for the cells of `layout` (the 40-column screen's).
devices::raster::Image symbol_image(const devices::raster::Image& rasterized,
                                    const terminal::TerminalLayout& layout);

}  // namespace machines::real::terminal_picture
