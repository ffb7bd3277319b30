// Where and how large the graphics screen is drawn on a terminal, for each way of drawing it,
// and the pixels each way is given, all taken from the one rasterized picture.
//
// The pixel protocols show the picture with a border of 8 of its pixels all round: 336x216,
// whose height divides by six, so a sixel picture keeps every row. Sixels come at twice that
// size when the terminal has the room (the size the window shows), else at the picture's own.
// A kitty picture is always sent at the picture's own size and the terminal scales it into a
// block of cells; the blocks offered keep the picture's shape on cells twice as high as wide.
// Both leave the terminal's last row free, so showing them never scrolls.
#pragma once

#include <optional>

#include "platform/raster/image.h"
#include "platform/real/terminal/layout.h"
#include "platform/real/terminal/probe.h"

namespace platform::real {

// A screen cell is 8x8 of the picture's pixels; chafa picks each symbol from 8x8 pixels too.
inline constexpr int screen_cell_pixels = 8;
inline constexpr int symbol_cell_pixels = 8;
inline constexpr int picture_frame_pixels = 8;  // the border, at the picture's own scale
inline constexpr int bordered_picture_width = 320 + 2 * picture_frame_pixels;
inline constexpr int bordered_picture_height = 200 + 2 * picture_frame_pixels;

// The smallest character cell a terminal that does not say its cell size is taken to have,
// so that a picture sized by it fits whatever the real size.
inline constexpr CellPixels smallest_assumed_cell{5, 10};

struct SixelGeometry {
  int scale = 1;  // 1 or 2 times the bordered picture
  int rows = 0;   // terminal rows it covers from the top, at most
  friend bool operator==(const SixelGeometry&, const SixelGeometry&) = default;
};
std::optional<SixelGeometry> sixel_geometry(TerminalSize size, std::optional<CellPixels> cell);

struct KittyGeometry {
  int columns = 0;
  int rows = 0;
  bool bordered = false;
  friend bool operator==(const KittyGeometry&, const KittyGeometry&) = default;
};
std::optional<KittyGeometry> kitty_geometry(TerminalSize size);

// Pixels of the rasterized frame (672x432: the picture doubled with a border of 16), every
// `step`-th from (`left`, `top`) on, `width` x `height` of them.
raster::Image sample_image(const raster::Image& rasterized, int left, int top, int width,
                           int height, int step_x, int step_y);

// The picture as a sixel picture shows it: bordered, at the geometry's scale.
raster::Image sixel_image(const raster::Image& rasterized, const SixelGeometry& geometry);
// The picture as a kitty picture is sent: the picture's own size, bordered or not.
raster::Image kitty_image(const raster::Image& rasterized, const KittyGeometry& geometry);
// The shown part of the picture as block art takes it: eight pixels a terminal row and eight
// a terminal column, for the cells of `layout` (the 40-column screen's).
raster::Image symbol_image(const raster::Image& rasterized, const TerminalLayout& layout);

}  // namespace platform::real
