// Where the 25 rows of the text screen go on a terminal of any size.
//
// The picture sits at the terminal's top left. A terminal with room to spare gets a frame in the
// border colour around it (one row above and below, two columns at each side, which look about
// as thick as each other). A terminal with fewer than 25 rows shows as many rows as it has,
// following the cursor: the top rows while the cursor is among them, else the rows up to the
// cursor's, so on the usual 80x24 terminal row 25 appears only while the cursor stands there.
// A terminal too narrow for the picture shows its left part. The 40-column screen draws each
// cell two terminal columns wide when the terminal has the 80 columns for it, else one.
#pragma once

namespace platform::real {

struct TerminalSize {
  int rows = 24;
  int columns = 80;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

struct TerminalLayout {
  int cell_columns = 1;  // terminal columns per screen cell: 1, or 2 for the 40-column screen
  int first_row = 1;     // the first screen row shown
  int shown_rows = 25;
  int shown_cells = 80;  // cells of each row shown, from column 1
  int top = 1;           // terminal row (1-based) of the first shown screen row
  int left = 1;          // terminal column (1-based) of screen column 1
  bool border = false;

  // The terminal area the picture takes, its border included.
  int area_top() const { return border ? top - 1 : top; }
  int area_bottom() const { return top + shown_rows - 1 + (border ? 1 : 0); }
  int area_left() const { return border ? left - 2 : left; }
  int area_right() const { return left + shown_cells * cell_columns - 1 + (border ? 2 : 0); }
  bool shows(int row, int column) const {
    return row >= first_row && row < first_row + shown_rows && column >= 1 && column <= shown_cells;
  }
  friend bool operator==(const TerminalLayout&, const TerminalLayout&) = default;
};

inline constexpr int screen_rows = 25;
inline constexpr int border_rows = 1;
inline constexpr int border_columns = 2;

// The layout of a screen `screen_width` cells wide whose cursor stands on `cursor_row`.
TerminalLayout layout_for(TerminalSize size, int screen_width, int cursor_row);

}  // namespace platform::real
