// How printed text moves over a grid of character cells: the cursor with its full-line state,
// fitting an item to the line, wrapping, the line end and the scrolling it causes. The rules are
// the same wherever the characters land (the text screen's cells, the graphics screen's 8 by 8
// glyph cells, or a redirected standard output), so they work through a PrintTarget and never
// touch a cell store themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace screen {

// The screen always has 25 rows; rows 1 to 24 form the window that scrolls, row 25 lies below it.
inline constexpr int screen_rows = 25;
inline constexpr int window_top_row = 1;
inline constexpr int window_bottom_row = 24;
inline constexpr int row_below_window = 25;

// Where the next character goes. After a character in the last column the column is one past
// the width: the line is full, and the next character first moves to the next line.
struct CursorPosition {
  int row = 1;
  int column = 1;

  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// Where the characters of printed items land.
class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  virtual int width() const = 0;
  // One character at a cell inside the grid, in whatever colour the target prints with.
  virtual void write_character(CursorPosition at, std::uint8_t character) = 0;
  // Told of every line end before the cursor moves; a byte stream writes its line end here.
  virtual void begin_line_end() = 0;
  // Rows 2 to 24 move up one row and row 24 becomes blank; row 25 is left alone.
  virtual void scroll_window() = 0;
};

// Prints one item at the cursor: when it does not fit the rest of a line that already holds
// something, it starts on the next line; a longer item than a whole line wraps.
void print_item(CursorPosition& cursor, std::string_view item, PrintTarget& target);
// Column 1 of the next row, scrolling the window from row 24 or 25.
void print_line_end(CursorPosition& cursor, PrintTarget& target);

// The column that is reported to the caller: 1 when the line is full.
int reported_column(CursorPosition cursor, int width);

// The integer print format: a blank or a minus sign, the digits, and a trailing blank.
std::string integer_print_text(std::int16_t value);

// The cursor after a move to the given row and column, either of which may be left out to keep
// its current value; "Illegal function call" for a row outside 1 to 25 or a column outside 1 to
// the width. The cursor passed in is not changed.
CursorPosition checked_cursor_move(CursorPosition cursor, int width, std::optional<int> row,
                                   std::optional<int> column);

}  // namespace screen
