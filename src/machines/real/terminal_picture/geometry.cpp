#include "machines/real/terminal_picture/geometry.h"

#include <algorithm>
#include <cstring>

#include "devices/raster/raster.h"

namespace machines::real::terminal_picture {
namespace {

constexpr int largest_sixel_scale = 2;
// A kitty block narrower than this shows too little; block art does better.
constexpr int narrowest_kitty_columns = 16;

// A block of `rows` x `columns` cells in the middle of the terminal, above its last row.
CellBlock centred_block(terminal::TerminalSize size, int rows, int columns) {
  CellBlock block;
  block.rows = rows;
  block.columns = columns;
  block.top = std::min(1 + (size.rows - rows) / 2, size.rows - rows);
  block.left = 1 + (size.columns - columns) / 2;
  return block;
}

// Pixels of the rasterized frame (672x432: the picture doubled with a border of 16), every
// `step`-th from (`left`, `top`) on, `width` x `height` of them.
devices::raster::Image sample_image(const devices::raster::Image& rasterized, int left, int top,
                                    int width, int height, int step_x, int step_y) {
  devices::raster::Image image(width, height);
  for (int y = 0; y < height; ++y) {
    const int source_y = top + y * step_y;
    for (int x = 0; x < width; ++x) {
      const int source_x = left + x * step_x;
      if (source_x < 0 || source_y < 0 || source_x >= rasterized.width ||
          source_y >= rasterized.height) {
        continue;
      }
      std::memcpy(&image.rgba[image.offset(x, y)],
                  &rasterized.rgba[rasterized.offset(source_x, source_y)], 4);
    }
  }
  return image;
}

}  // namespace

std::optional<SixelGeometry> sixel_geometry(terminal::TerminalSize size,
                                            std::optional<terminal::CellPixels> cell) {
  const terminal::CellPixels known = cell.value_or(smallest_assumed_cell);
  for (int scale = largest_sixel_scale; scale >= 1; --scale) {
    const int columns = (shaped_picture_width * scale + known.width - 1) / known.width;
    const int rows = (shaped_picture_height * scale + known.height - 1) / known.height;
    if (columns <= size.columns && rows <= size.rows - 1) {
      return SixelGeometry{scale, centred_block(size, rows, columns)};
    }
  }
  return std::nullopt;
}

std::optional<KittyGeometry> kitty_geometry(terminal::TerminalSize size,
                                            std::optional<terminal::CellPixels> cell) {
  const terminal::CellPixels known = cell.value_or(usual_cell);
  const int tallest = largest_sixel_scale * shaped_picture_height;
  int rows = std::min(size.rows - 1, (tallest + known.height / 2) / known.height);
  for (; rows >= 1; --rows) {
    // The columns that make the block 4:3 on these cells, to the nearest.
    const int columns = (rows * known.height * 8 + known.width * 3) / (known.width * 6);
    if (columns < narrowest_kitty_columns) break;
    if (columns <= size.columns) return KittyGeometry{centred_block(size, rows, columns)};
  }
  return std::nullopt;
}

devices::raster::Image shaped_image(const devices::raster::Image& rasterized, int scale) {
  const int width = shaped_picture_width * scale;
  const int height = shaped_picture_height * scale;
  devices::raster::Image image(width, height);
  for (int y = 0; y < height; ++y) {
    // The rasterized picture has two rows for each of the screen's 200.
    const int source_y =
        devices::raster::border_pixels + 2 * (y * platform::GraphicsFrame::height / height);
    for (int x = 0; x < width; ++x) {
      const int source_x =
          devices::raster::border_pixels + 2 * (x * platform::GraphicsFrame::width / width);
      std::memcpy(&image.rgba[image.offset(x, y)],
                  &rasterized.rgba[rasterized.offset(source_x, source_y)], 4);
    }
  }
  return image;
}

devices::raster::Image symbol_image(const devices::raster::Image& rasterized,
                                    const terminal::TerminalLayout& layout) {
  // A terminal column is half a screen cell on the 80-column terminal and a whole one on a
  // narrower one; the rasterized picture has two pixels for each of the screen's.
  const int terminal_columns = layout.shown_cells * layout.cell_columns;
  const int step_x = 2 / layout.cell_columns;
  const int top = devices::raster::border_pixels + (layout.first_row - 1) * screen_cell_pixels * 2;
  return sample_image(rasterized, devices::raster::border_pixels, top,
                      terminal_columns * symbol_cell_pixels, layout.shown_rows * symbol_cell_pixels,
                      step_x, 2);
}

}  // namespace machines::real::terminal_picture
