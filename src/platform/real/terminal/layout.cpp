/*
 * Fits the text screen to a terminal: the cell width is settled first, since the border test needs
 * it, and the border then decides how much room is left for rows and cells.
 */
#include "platform/real/terminal/layout.h"

#include <algorithm>

namespace platform::real {

TerminalLayout layout_for(TerminalSize size, int screen_width, int cursor_row) {
  TerminalLayout layout;
  layout.cell_columns = (screen_width == 40 && size.columns >= 80) ? 2 : 1;
  const int picture_columns = screen_width * layout.cell_columns;
  // Both directions must have room, so an 80-cell screen needs 27 rows and 84 columns.
  layout.border = size.rows >= screen_rows + 2 * border_rows &&
                  size.columns >= picture_columns + 2 * border_columns;
  const int rows_free = size.rows - (layout.border ? 2 * border_rows : 0);
  const int columns_free = size.columns - (layout.border ? 2 * border_columns : 0);
  layout.shown_rows = std::clamp(rows_free, 0, screen_rows);
  layout.shown_cells = std::clamp(columns_free / layout.cell_columns, 0, screen_width);
  // With fewer rows than the screen the view follows the cursor down, and no further.
  const int cursor = std::clamp(cursor_row, 1, screen_rows);
  // With 24 rows shown, cursor row 25 gives 2, cursor row 24 gives 1.
  layout.first_row = std::max(1, cursor - layout.shown_rows + 1);
  layout.top = layout.border ? 1 + border_rows : 1;
  layout.left = layout.border ? 1 + border_columns : 1;
  return layout;
}

}  // namespace platform::real
