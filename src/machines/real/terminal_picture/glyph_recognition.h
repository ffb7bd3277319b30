// Reading the characters back out of the graphics screen's pixels. The screen service draws each
// character into an 8x8 cell of the 40x25 grid, its glyph's pixels in attribute 3 and the rest of
// the cell in attribute 0, and hands the display only pixels. A cell that holds exactly such a
// glyph of the display's 8x8 font is taken for that character, so a terminal can show it as real
// text, sharp in any font, instead of a blur of block symbols.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/frames.h"

namespace machines::real::terminal_picture {

inline constexpr int text_grid_columns = 40;
inline constexpr int text_grid_rows = 25;
inline constexpr int text_cell_pixels = 8;
// The attributes a character is drawn in: its glyph's pixels, and the rest of its cell.
inline constexpr std::uint8_t text_ink_attribute = 3;
inline constexpr std::uint8_t text_paper_attribute = 0;
// The characters looked for. The blank is left out: a cell of paper alone looks the same
// whether it was printed or never drawn.
inline constexpr std::uint8_t first_recognised_code = 33;
inline constexpr std::uint8_t last_recognised_code = 126;

class GlyphRecogniser {
 public:
  // `glyphs` is the 8x8 font in code page order, one byte a row, leftmost pixel highest.
  explicit GlyphRecogniser(std::span<const std::uint8_t, 256 * 8> glyphs);

  // The character drawn in cell (row, column), both from 1, if the cell holds one.
  std::optional<std::uint8_t> character_at(const platform::GraphicsFrame& frame, int row,
                                           int column) const;

  // The character of every cell, row after row, 0 where a cell holds none.
  std::vector<std::uint8_t> characters(const platform::GraphicsFrame& frame) const;

 private:
  struct Entry {
    std::uint64_t rows;  // the glyph's eight rows, the top one in the highest byte
    std::uint8_t code;
  };
  std::vector<Entry> entries_;  // sorted by rows; one entry for each distinct glyph
};

}  // namespace machines::real::terminal_picture
