#include "machines/real/terminal/layout.h"

#include <algorithm>

namespace machines::real::terminal {

TerminalLayout layout_for(TerminalSize size, int screen_width, int cursor_row) {
  TerminalLayout layout;
  layout.cell_columns = (screen_width == 40 && size.columns >= 80) ? 2 : 1;
  const int picture_columns = screen_width * layout.cell_columns;
  layout.shown_rows = std::clamp(size.rows, 0, screen_rows);
  layout.shown_cells = std::clamp(size.columns / layout.cell_columns, 0, screen_width);
  // With fewer rows than the screen the view follows the cursor down, and no further.
  const int cursor = std::clamp(cursor_row, 1, screen_rows);
  layout.first_row = std::max(1, cursor - layout.shown_rows + 1);
  // Room to spare is shared out evenly; an odd row or column left over goes below or right.
  layout.top = 1 + std::max(0, size.rows - screen_rows) / 2;
  layout.left = 1 + std::max(0, size.columns - picture_columns) / 2;
  return layout;
}

}  // namespace machines::real::terminal
