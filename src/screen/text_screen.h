// The character screen of text mode: 25 rows of 80 or 40 cells, each a character and its
// attribute, the colour state, the border, the palette registers, the cursor and the window of
// rows 1 to 24 that scrolls. A plain state machine: it changes its own cells, notes in each
// operation that changes what shows that the picture has changed, and hands out a frame; showing
// it and sending printed text to a redirected output are the screen service's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/frames.h"
#include "platform/machine.h"
#include "screen/text_colours.h"
#include "screen/text_printing.h"

namespace screen {

// The part of the display mode that text mode has: its width and whether it shows colour.
struct TextDisplayMode {
  int width = 80;
  bool colour = true;

  friend bool operator==(const TextDisplayMode&, const TextDisplayMode&) = default;
};

class TextScreen : public PrintTarget {
 public:
  // The screen as the program finds it: its mode and the cursor where the last program left it.
  // Nothing is drawn and nothing is cleared.
  explicit TextScreen(const platform::TextModeFound& found);

  // The start of the run, completed by its first screen operation: a cursor found below the
  // window scrolls the window once and comes up to row 24.
  void complete_start();

  void set_color(std::optional<int> foreground, std::optional<int> background,
                 std::optional<int> border, std::optional<int> fourth);
  // No area or area 0 blanks all 25 rows, area 2 only the window; area 1 concerns the graphics
  // screen and does nothing here. The cursor goes to row 1, column 1.
  void clear(std::optional<int> area);
  void locate(std::optional<int> row, std::optional<int> column, std::optional<int> cursor_shown,
              std::optional<int> start_line, std::optional<int> stop_line);

  // Printing at the cursor onto a target: these cells, or a redirected output that the cursor
  // still keeps track of.
  void print(std::string_view item, PrintTarget& target);
  void line_end(PrintTarget& target);
  int cursor_column() const { return reported_column(cursor_, width_); }

  // Mode 0 chosen while text mode is in force. The same colour setting changes nothing at all;
  // the other one starts the display afresh. Returns whether the display changed.
  bool select_text_mode(bool colour);
  // Text mode installed in a display mode that differs from the one shown: default colours and
  // the standard palette, every cell blank in light grey on black, the cursor at row 1, column 1.
  void start_afresh(TextDisplayMode mode);

  // The palette registers show the standard colours until remapped: attribute colour
  // `attribute` (only its low eight bits are looked at, 0 to 15) takes the six-bit palette value
  // `value` (0 to 63), else "Illegal function call". The border keeps its colour.
  void remap_palette(int attribute, std::int32_t value);

  TextDisplayMode display_mode() const { return {width_, colour_}; }
  const TextColours& colours() const { return colours_; }
  CursorPosition cursor() const { return cursor_; }
  void set_cursor(CursorPosition cursor);
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool visible);

  platform::TextCell cell(int row, int column) const { return cells_[index(row, column)]; }
  void set_cell(int row, int column, platform::TextCell cell);
  // All 25 rows move up one, the last becoming blank in the current attribute, as a line feed
  // at the foot of the screen does for a program writing to the console.
  void scroll_whole_screen();

  // The cells as a print target: characters in the current attribute; the window scrolls.
  int width() const override { return width_; }
  void write_character(CursorPosition at, std::uint8_t character) override;
  void begin_line_end() override {}
  void scroll_window() override;

  // Whether anything that shows has changed since the last frame was taken.
  bool changed() const { return changed_; }
  platform::TextFrame take_frame();

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column - 1);
  }
  void blank_rows(int first_row, int last_row, TextAttribute attribute);
  // Rows first_row + 1 to last_row move up one row; last_row becomes blank.
  void scroll_rows(int first_row, int last_row, TextAttribute attribute);

  int width_;
  bool colour_;
  std::vector<platform::TextCell> cells_;
  TextColours colours_;
  std::array<std::uint8_t, 16> palette_ = platform::standard_text_palette;
  CursorPosition cursor_;
  bool cursor_visible_ = false;
  bool changed_ = false;
};

}  // namespace screen
