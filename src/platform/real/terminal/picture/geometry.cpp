#include "platform/real/terminal/picture/geometry.h"

#include <array>
#include <cstring>

#include "platform/raster/raster.h"

namespace platform::real {
namespace {

// The blocks a kitty picture may fill, the largest first: 84x27 is the text screen with its
// border, 80x25 without.
constexpr std::array<KittyGeometry, 7> kitty_blocks = {{
    {84, 27, true},
    {80, 25, false},
    {64, 20, false},
    {56, 18, true},
    {32, 10, false},
    {28, 9, true},
    {16, 5, false},
}};

constexpr int largest_sixel_scale = 2;

}  // namespace

std::optional<SixelGeometry> sixel_geometry(TerminalSize size, std::optional<CellPixels> cell) {
  const CellPixels known = cell.value_or(smallest_assumed_cell);
  const int free_rows = size.rows - 1;
  for (int scale = largest_sixel_scale; scale >= 1; --scale) {
    const int width = bordered_picture_width * scale;
    const int height = bordered_picture_height * scale;
    if (width <= size.columns * known.width && height <= free_rows * known.height) {
      return SixelGeometry{scale, (height + known.height - 1) / known.height};
    }
  }
  return std::nullopt;
}

std::optional<KittyGeometry> kitty_geometry(TerminalSize size) {
  for (const KittyGeometry& block : kitty_blocks) {
    if (block.columns <= size.columns && block.rows <= size.rows - 1) return block;
  }
  return std::nullopt;
}

raster::Image sample_image(const raster::Image& rasterized, int left, int top, int width,
                           int height, int step_x, int step_y) {
  raster::Image image(width, height);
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

raster::Image sixel_image(const raster::Image& rasterized, const SixelGeometry& geometry) {
  // The rasterized frame is the bordered picture at twice its size.
  const int step = 2 / geometry.scale;
  return sample_image(rasterized, 0, 0, bordered_picture_width * geometry.scale,
                      bordered_picture_height * geometry.scale, step, step);
}

raster::Image kitty_image(const raster::Image& rasterized, const KittyGeometry& geometry) {
  if (geometry.bordered) {
    return sample_image(rasterized, 0, 0, bordered_picture_width, bordered_picture_height, 2, 2);
  }
  return sample_image(rasterized, raster::border_pixels, raster::border_pixels,
                      GraphicsFrame::width, GraphicsFrame::height, 2, 2);
}

raster::Image symbol_image(const raster::Image& rasterized, const TerminalLayout& layout) {
  // A terminal column is half a screen cell on the 80-column terminal and a whole one on a
  // narrower one; the rasterized picture has two pixels for each of the screen's.
  const int terminal_columns = layout.shown_cells * layout.cell_columns;
  const int step_x = 2 / layout.cell_columns;
  const int top = raster::border_pixels + (layout.first_row - 1) * screen_cell_pixels * 2;
  return sample_image(rasterized, raster::border_pixels, top, terminal_columns * symbol_cell_pixels,
                      layout.shown_rows * symbol_cell_pixels, step_x, 2);
}

}  // namespace platform::real
