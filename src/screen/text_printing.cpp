#include "screen/text_printing.h"

#include "host/run_end.h"

namespace screen {

void print_item(CursorPosition& cursor, std::string_view item, PrintTarget& target) {
  if (item.empty()) return;
  const int width = target.width();
  // The room left counts the cursor's own cell; a full line has none.
  const auto room = static_cast<std::size_t>(width - cursor.column + 1);
  if (item.size() > room && cursor.column != 1) print_line_end(cursor, target);
  for (char character : item) {
    if (cursor.column > width) print_line_end(cursor, target);
    target.write_character(cursor, static_cast<std::uint8_t>(character));
    ++cursor.column;
  }
}

void print_line_end(CursorPosition& cursor, PrintTarget& target) {
  target.begin_line_end();
  cursor.column = 1;
  if (cursor.row >= window_bottom_row) {
    // Row 25 never scrolls: a line end there comes back into the window's last row.
    cursor.row = window_bottom_row;
    target.scroll_window();
  } else {
    ++cursor.row;
  }
}

int reported_column(CursorPosition cursor, int width) {
  return cursor.column > width ? 1 : cursor.column;
}

std::string integer_print_text(std::int16_t value) {
  // Widened first, so that -32768 has a magnitude to print.
  const int wide = value;
  std::string text(1, wide < 0 ? '-' : ' ');
  text += std::to_string(wide < 0 ? -wide : wide);
  text += ' ';
  return text;
}

CursorPosition checked_cursor_move(CursorPosition cursor, int width, std::optional<int> row,
                                   std::optional<int> column) {
  if (row && (*row < 1 || *row > screen_rows))
    host::raise_failure(host::failure::illegal_function_call);
  if (column && (*column < 1 || *column > width)) {
    host::raise_failure(host::failure::illegal_function_call);
  }
  if (row) cursor.row = *row;
  if (column) cursor.column = *column;
  return cursor;
}

}  // namespace screen
