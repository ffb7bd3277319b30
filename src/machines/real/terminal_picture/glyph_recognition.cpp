/*
 * Reads text back out of a graphics frame by comparing its character cells with a font's glyphs.
 * The constructor packs each glyph into a 64-bit key and sorts the keys; a lookup packs a cell of
 * the frame the same way and searches for an equal key. Both sides must keep the same bit order,
 * top row in the highest byte and leftmost pixel in the highest bit, or nothing matches.
 */
#include "machines/real/terminal_picture/glyph_recognition.h"

#include <algorithm>

namespace machines::real::terminal_picture {

GlyphRecogniser::GlyphRecogniser(std::span<const std::uint8_t, 256 * 8> glyphs) {
  for (int code = first_recognised_code; code <= last_recognised_code; ++code) {
    std::uint64_t rows = 0;
    for (int row = 0; row < text_cell_pixels; ++row) {
      rows = (rows << 8) | glyphs[static_cast<std::size_t>(code) * text_cell_pixels + row];
    }
    // A glyph with no pixel set would match every empty cell.
    if (rows != 0) entries_.push_back({rows, static_cast<std::uint8_t>(code)});
  }
  // Two codes with the same glyph cannot be told apart: the lower one is taken.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.rows < b.rows; });
  // The stable sort left equal glyphs in ascending code order, and unique keeps the first of each
  // run.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.rows == b.rows; }),
                 entries_.end());
}

std::optional<std::uint8_t> GlyphRecogniser::character_at(const platform::GraphicsFrame& frame,
                                                          int row, int column) const {
  if (row < 1 || row > text_grid_rows || column < 1 || column > text_grid_columns) {
    return std::nullopt;
  }
  // A frame with too few pixels gives no character, so the loops below never read past its end.
  if (frame.pixels.size() <
      static_cast<std::size_t>(platform::GraphicsFrame::width) * platform::GraphicsFrame::height) {
    return std::nullopt;
  }
  const int left = (column - 1) * text_cell_pixels;
  const int top = (row - 1) * text_cell_pixels;
  std::uint64_t rows = 0;
  for (int y = top; y < top + text_cell_pixels; ++y) {
    std::uint8_t bits = 0;
    for (int x = left; x < left + text_cell_pixels; ++x) {
      // Only the two attribute bits count, as on the screen.
      const std::uint8_t attribute = frame.pixel(x, y) & 0x03;
      if (attribute == text_ink_attribute) {
        // The cell's first column sets 0x80, its eighth 0x01.
        bits = static_cast<std::uint8_t>(bits | (0x80 >> (x - left)));
      } else if (attribute != text_paper_attribute) {
        // A third attribute in the cell: drawing, not a character.
        return std::nullopt;
      }
    }
    rows = (rows << 8) | bits;
  }
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), rows,
                       [](const Entry& entry, std::uint64_t value) { return entry.rows < value; });
  // The search stops at the first key not below the cell's, so equality is still to be checked. A
  // cell all in paper packs to 0, which no entry has.
  if (found == entries_.end() || found->rows != rows) return std::nullopt;
  return found->code;
}

std::vector<std::uint8_t> GlyphRecogniser::characters(const platform::GraphicsFrame& frame) const {
  // Row by row from the top left; a cell without a match keeps 0.
  std::vector<std::uint8_t> codes(static_cast<std::size_t>(text_grid_rows) * text_grid_columns, 0);
  for (int row = 1; row <= text_grid_rows; ++row) {
    for (int column = 1; column <= text_grid_columns; ++column) {
      if (std::optional<std::uint8_t> code = character_at(frame, row, column)) {
        codes[static_cast<std::size_t>(row - 1) * text_grid_columns + column - 1] = *code;
      }
    }
  }
  return codes;
}

}  // namespace machines::real::terminal_picture
