/*
 * Writes a child program's output straight onto the cells of the shared TextScreen and keeps no
 * state of its own. A byte works on a local copy of the cursor, which is stored back once after
 * the move. Reads off the grid give a default cell, and writes there are dropped.
 */
#include "screen/teletype_console.h"

#include <algorithm>

namespace screen {

namespace {

constexpr std::uint8_t bell = 7;
constexpr std::uint8_t backspace = 8;
constexpr std::uint8_t line_feed_byte = 10;
constexpr std::uint8_t carriage_return = 13;

}  // namespace

void TeletypeConsole::set_cursor(int row, int column) {
  text_.set_cursor({std::clamp(row, 1, screen_rows), std::clamp(column, 1, text_.width() + 1)});
}

platform::TextCell TeletypeConsole::cell(int row, int column) const {
  return inside(row, column) ? text_.cell(row, column) : platform::TextCell{};
}

void TeletypeConsole::set_cell(int row, int column, platform::TextCell cell) {
  if (inside(row, column)) text_.set_cell(row, column, cell);
}

void TeletypeConsole::teletype(std::uint8_t byte) {
  CursorPosition cursor = text_.cursor();
  switch (byte) {
    case bell:
      return;
    case backspace:
      // From the full-line column, 81 on an 80-column screen, this steps to 80, onto the last
      // character.
      cursor.column = std::max(1, cursor.column - 1);
      break;
    case carriage_return:
      cursor.column = 1;
      break;
    case line_feed_byte:
      line_feed(cursor);
      break;
    default:
      // A line the system left full goes on at the start of the next one.
      if (cursor.column > text_.width()) {
        cursor.column = 1;
        line_feed(cursor);
      }
      text_.set_cell(cursor.row, cursor.column, {byte, text_.colours().attribute});
      // Wraps as soon as the last column is written, where print_item would leave the line full. A
      // byte at row 25, column 80 therefore scrolls at once.
      if (++cursor.column > text_.width()) {
        cursor.column = 1;
        line_feed(cursor);
      }
      break;
  }
  text_.set_cursor(cursor);
}

void TeletypeConsole::line_feed(CursorPosition& cursor) {
  if (cursor.row < screen_rows) {
    ++cursor.row;
  } else {
    text_.scroll_whole_screen();
  }
}

}  // namespace screen
