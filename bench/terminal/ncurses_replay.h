// ncurses drawing given screens of cells, kept in a file of its own: its header declares names at
// the outermost scope that the program's own namespaces take.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace bench {

struct ReplayCell {
  char32_t glyph = U' ';
  int foreground = -1;  // an entry of the 256-colour table, a 24-bit value, or -1 for none
  int background = -1;
};

class NcursesReplay {
 public:
  // An ncurses screen of `rows` x `columns` for xterm with 256 colours or, with `direct`, 24-bit.
  NcursesReplay(int rows, int columns, bool direct);
  ~NcursesReplay();
  NcursesReplay(const NcursesReplay&) = delete;
  NcursesReplay& operator=(const NcursesReplay&) = delete;

  // Draws `cells` (rows x columns, row after row) with the cursor at (`row`, `column`), 1-based,
  // shown or not, and gives the bytes ncurses wrote for it.
  std::size_t draw(const std::vector<ReplayCell>& cells, int row, int column, bool cursor_shown);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bench
