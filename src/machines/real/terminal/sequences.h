// The control sequences the terminal display writes, and the cursor moves it makes between the
// cells it draws: shared by the text screen's renderer and the picture's block art.
#pragma once

#include <string>

namespace machines::real::terminal::sequences {

inline constexpr const char* erase_all = "\x1b[0m\x1b[H\x1b[2J";
inline constexpr const char* reset_colours = "\x1b[0m";
inline constexpr const char* hide_cursor = "\x1b[?25l";
inline constexpr const char* show_cursor = "\x1b[?25h";
inline constexpr const char* begin_synchronized = "\x1b[?2026h";
inline constexpr const char* end_synchronized = "\x1b[?2026l";
inline constexpr const char* top_left = "\x1b[1;1H";
// The alternate screen: entering it saves the cursor and shows a blank screen of its own;
// leaving it shows the user's screen and scrollback again as they were, the cursor where it was.
inline constexpr const char* enter_alternate_screen = "\x1b[?1049h";
inline constexpr const char* leave_alternate_screen = "\x1b[?1049l";
// The kitty keyboard protocol's progressive enhancement, on the alternate screen, which keeps its
// own: every key reported as a sequence (Shift, Ctrl and Alt by themselves among them) with the
// text it types, and ambiguous keys told apart (flags 8, 16 and 1). The pop gives the terminal's
// keys back as they were.
inline constexpr const char* push_key_reports = "\x1b[>25u";
inline constexpr const char* pop_key_reports = "\x1b[<u";

inline void append_position(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row);
  out.push_back(';');
  out += std::to_string(column);
  out.push_back('H');
}

// Puts the cursor at the start of the line below `bottom_row` of a terminal `rows` high, where
// the shell goes on after a picture that ends there. A picture that reaches the last row has no
// line below it: a line end on the last row scrolls the screen one line up to make one.
inline void append_line_below(std::string& out, int bottom_row, int rows) {
  if (bottom_row < rows) {
    append_position(out, bottom_row + 1, 1);
  } else {
    append_position(out, rows, 1);
    out += "\r\n";
  }
}

// Where the terminal's cursor stands (0 when not known), and the shortest move to a cell: across
// a gap on the same row a relative move, else an absolute position.
struct TerminalCursor {
  int row = 0;
  int column = 0;

  void move_to(std::string& out, int to_row, int to_column) {
    if (row == to_row && column == to_column) return;
    if (row == to_row && column > 0 && to_column > column) {
      const int distance = to_column - column;
      out += "\x1b[";
      if (distance > 1) out += std::to_string(distance);
      out.push_back('C');
    } else {
      append_position(out, to_row, to_column);
    }
    row = to_row;
    column = to_column;
  }

  // A character was written at `written_column` of a terminal `columns` wide. One in the last
  // column leaves the cursor waiting to wrap, which terminals treat differently: the next move
  // is an absolute one.
  void character_written(int written_column, int columns) {
    if (written_column >= columns) {
      row = 0;
      column = 0;
    } else {
      column = written_column + 1;
    }
  }
};

}  // namespace machines::real::terminal::sequences
