/*
 * Turns a frame into lines of text and picks out the lines worth announcing. The reader's
 * constructor builds a sorted table of glyph patterns, and the graphics rows are then read by
 * packing each cell's pixels the same way and searching that table; text rows come straight from
 * the cells. The rows of two successive frames are then compared by content rather than by
 * position, and the prompt is read separately from the cursor's row.
 */
#include "machines/web/screen_text.h"

#include <algorithm>
#include <map>

#include "devices/fonts/code_page_text.h"
#include "devices/fonts/fonts.h"

namespace machines::web {
namespace {

// The attributes the graphics screen draws a glyph cell in.
constexpr std::uint8_t glyph_ink = 3;
constexpr std::uint8_t glyph_paper = 0;
constexpr int glyph_size = 8;

// The codes that read as text where the graphics screen draws them: the printable ASCII range
// and the code page's letters and signs. Its line drawing, shades and blocks (176-223) could as
// well be part of a figure, and are read as blanks.
bool reads_as_text(int code) {
  return (code > ' ' && code < 0x7F) || (code >= 0x80 && code < 0xB0) ||
         (code >= 0xE0 && code < 0xFF);
}

// The first row ends in the highest byte: a glyph whose only set bit is the top bit of its first
// row gives bit 63. graphics_row() packs pixels from the left and from the top, so both must keep
// this order or nothing matches.
std::uint64_t pattern_of(std::span<const std::uint8_t, glyph_size> glyph) {
  std::uint64_t pattern = 0;
  for (std::uint8_t row : glyph) pattern = pattern << glyph_size | row;
  return pattern;
}

std::string without_trailing_blanks(std::string text) {
  // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

ScreenReader::ScreenReader() {
  for (int code = 0; code < 256; ++code) {
    if (!reads_as_text(code)) continue;
    glyphs_.emplace_back(pattern_of(devices::fonts::glyph_8x8(static_cast<std::uint8_t>(code))),
                         static_cast<std::uint8_t>(code));
  }
  // Where two codes share a glyph, the lower one reads.
  std::stable_sort(glyphs_.begin(), glyphs_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<std::string> ScreenReader::rows(const platform::Frame& frame) const {
  std::vector<std::string> rows;
  // Rows count from 1 here, as cell() takes them, but from 0 in the vector returned.
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    rows.push_back(std::visit(
        [&](const auto& shown) {
          if constexpr (std::is_same_v<std::decay_t<decltype(shown)>, platform::TextFrame>) {
            return text_row(shown, row);
          } else {
            return graphics_row(shown, row);
          }
        },
        frame));
  }
  return rows;
}

std::string ScreenReader::text_row(const platform::TextFrame& frame, int row) const {
  std::string text;
  for (int column = 1; column <= frame.width; ++column) {
    devices::fonts::append_code_page_character(text, frame.cell(row, column).character);
  }
  return without_trailing_blanks(std::move(text));
}

std::string ScreenReader::graphics_row(const platform::GraphicsFrame& frame, int row) const {
  std::string text;
  const int top = (row - 1) * glyph_size;
  for (int left = 0; left < platform::GraphicsFrame::width; left += glyph_size) {
    std::uint64_t pattern = 0;
    bool glyph_cell = true;
    for (int y = top; y < top + glyph_size && glyph_cell; ++y) {
      for (int x = left; x < left + glyph_size; ++x) {
        const std::uint8_t pixel = frame.pixel(x, y);
        // One pixel of another colour rules the cell out and ends both loops, leaving `pattern`
        // half built; that is why `known` below also asks for `glyph_cell`.
        glyph_cell = pixel == glyph_ink || pixel == glyph_paper;
        if (!glyph_cell) break;
        pattern = pattern << 1 | (pixel == glyph_ink ? 1 : 0);
      }
    }
    // The first of equal patterns is found, which the stable sort made the lowest code.
    const auto found = std::lower_bound(
        glyphs_.begin(), glyphs_.end(), pattern,
        [](const auto& entry, std::uint64_t wanted) { return entry.first < wanted; });
    const bool known = glyph_cell && found != glyphs_.end() && found->first == pattern;
    devices::fonts::append_code_page_character(text, known ? found->second : ' ');
  }
  return without_trailing_blanks(std::move(text));
}

std::vector<std::string> new_rows(const std::vector<std::string>& before,
                                  const std::vector<std::string>& now, std::optional<int> editing) {
  // Counted, not just noted: if "OK" stood on one row before and stands on two now, the first uses
  // up the count and the second is announced.
  std::map<std::string, int> shown;
  for (const std::string& row : before) ++shown[row];
  std::vector<std::string> found;
  for (std::size_t index = 0; index < now.size(); ++index) {
    const std::string& row = now[index];
    // Rows come without trailing blanks, so one that is not empty has a character for the search
    // below to find.
    if (row.empty()) continue;
    if (editing && static_cast<std::size_t>(*editing) == index && index < before.size()) {
      const std::string& was = before[index];
      const std::size_t shorter = std::min(was.size(), row.size());
      // Compared over the shorter length, so "A>DI" to "A>DIR" and back are both typing, while a
      // row that was empty before is treated like the others.
      if (!was.empty() && was.compare(0, shorter, row, 0, shorter) == 0) continue;
    }
    auto seen = shown.find(row);
    if (seen != shown.end() && seen->second > 0) {
      --seen->second;
      continue;
    }
    // Spoken, the blanks a row is indented with are nothing.
    found.push_back(row.substr(row.find_first_not_of(' ')));
  }
  return found;
}

std::string prompt_at_cursor(const platform::Frame& frame) {
  const auto* text = std::get_if<platform::TextFrame>(&frame);
  if (text == nullptr || text->cursor_row < 1 || text->cursor_row > platform::TextFrame::rows) {
    return {};
  }
  std::string prompt;
  // The cursor's own column is left out. With a width of 80, a cursor at column 81 or beyond reads
  // all 80 cells and no further.
  const int end = std::min(text->cursor_column, text->width + 1);
  for (int column = 1; column < end; ++column) {
    devices::fonts::append_code_page_character(prompt,
                                               text->cell(text->cursor_row, column).character);
  }
  // When all is blank the search gives npos, and the minimum makes that the whole length.
  prompt.erase(0, std::min(prompt.find_first_not_of(' '), prompt.size()));
  return without_trailing_blanks(std::move(prompt));
}

}  // namespace machines::web
