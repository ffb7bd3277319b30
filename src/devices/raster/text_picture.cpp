// The text screen: each cell's glyph from the 8x16 font in its foreground colour on its
// background colour, both looked up through the frame's palette.
#include <array>
#include <cstddef>

#include "devices/fonts/fonts.h"
#include "devices/raster/picture_drawing.h"
#include "devices/raster/raster.h"

namespace devices::raster {
namespace {

constexpr std::uint8_t blink_bit = 0x80;

// The cell to draw, or a blank one where the frame holds fewer cells than its width says, so a
// malformed frame shows as empty cells instead of reading beyond its storage.
platform::TextCell cell_at(const platform::TextFrame& frame, int row, int column) {
  if (column > frame.width) return platform::TextCell{' ', 0x00};
  const std::size_t index = static_cast<std::size_t>(row - 1) * frame.width + (column - 1);
  return index < frame.cells.size() ? frame.cells[index] : platform::TextCell{' ', 0x00};
}

struct CellColours {
  std::uint8_t foreground;
  std::uint8_t background;
};

CellColours colours_of(std::uint8_t attribute, const std::array<std::uint8_t, 16>& palette,
                       bool blink_visible) {
  // Only background bits 6-4 choose the background: bit 7 is the blink, not a bright background.
  const std::uint8_t background = palette[(attribute >> 4) & 0x07];
  const bool hidden = (attribute & blink_bit) != 0 && !blink_visible;
  return {hidden ? background : palette[attribute & 0x0F], background};
}

// Where the cursor mark stands, or column 0 when there is none to draw. On a full line the
// cursor column is one past the width; the mark then stays in the last column.
int cursor_column_shown(const platform::TextFrame& frame, int columns, bool blink_visible) {
  if (!frame.cursor_visible || !blink_visible) return 0;
  if (frame.cursor_row < 1 || frame.cursor_row > platform::TextFrame::rows) return 0;
  if (frame.cursor_column < 1 || frame.cursor_column > columns + 1) return 0;
  return frame.cursor_column > columns ? columns : frame.cursor_column;
}

}  // namespace

void draw_text_picture(IndexedImage& image, const platform::TextFrame& frame, bool blink_visible) {
  // 40 columns keep the 80-column picture's size: every glyph pixel is drawn twice as wide.
  const int columns = frame.width == 40 ? 40 : 80;
  const int scale = picture_width / (columns * 8);
  const int cell_width = 8 * scale;

  // Each of the sixteen colour numbers as its index in the image's palette.
  std::array<std::uint8_t, 16> palette{};
  for (std::size_t number = 0; number < palette.size(); ++number) {
    palette[number] = image.index_of(platform::palette_value_rgb(frame.palette[number] & 0x3F));
  }
  const int cursor_column = cursor_column_shown(frame, columns, blink_visible);

  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    const int top = border_pixels + (row - 1) * cell_height;
    for (int column = 1; column <= columns; ++column) {
      const int left = border_pixels + (column - 1) * cell_width;
      const platform::TextCell cell = cell_at(frame, row, column);
      const CellColours colours = colours_of(cell.attribute, palette, blink_visible);
      const auto glyph = fonts::glyph_8x16(cell.character);
      const bool has_cursor = row == frame.cursor_row && column == cursor_column;
      for (int glyph_row = 0; glyph_row < cell_height; ++glyph_row) {
        const bool cursor_row =
            has_cursor && glyph_row >= cursor_first_row && glyph_row <= cursor_last_row;
        const std::uint8_t bits = cursor_row ? 0xFF : glyph[glyph_row];
        std::uint8_t* pixels = image.row(top + glyph_row) + left;
        for (int x = 0; x < cell_width; ++x) {
          const bool set = (bits & (0x80 >> (x / scale))) != 0;
          pixels[x] = set ? colours.foreground : colours.background;
        }
      }
    }
  }
}

}  // namespace devices::raster
