// Where the 25 rows of the text screen go on a terminal of any size.
//
// A terminal with room to spare shows the screen in its middle and every other cell in the
// border colour, as an old monitor showed its overscan around the picture. A terminal with fewer
// than 25 rows shows as many rows as it has, following the cursor: the top rows while the cursor
// is among them, else the rows up to the cursor's, so on the usual 80x24 terminal row 25 appears
// only while the cursor stands there. A terminal too narrow for the screen shows its left part.
// The 40-column screen draws each cell two terminal columns wide when the terminal has the 80
// columns for it, else one.
#pragma once

namespace machines::real::terminal {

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

  bool shows(int row, int column) const {
    return row >= first_row && row < first_row + shown_rows && column >= 1 && column <= shown_cells;
  }
  // The last terminal row the screen takes.
  int bottom() const { return top + shown_rows - 1; }
  friend bool operator==(const TerminalLayout&, const TerminalLayout&) = default;
};

inline constexpr int screen_rows = 25;

// The layout of a screen `screen_width` cells wide whose cursor stands on `cursor_row`.
TerminalLayout layout_for(TerminalSize size, int screen_width, int cursor_row);

}  // namespace machines::real::terminal
