/*
 * Measures ncurses's output by letting it draw into a temporary file and comparing the file's size
 * before and after each screen. One ncurses screen lives as long as the object, so each draw()
 * costs only what changed since the previous one, and the order of the calls matters.
 */
#include "ncurses_replay.h"

#include <curses.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace bench {
namespace {

// How many bytes ncurses has written to `file`, which it writes through its descriptor.
std::size_t file_size(FILE* file) {
  std::fflush(file);
  struct stat status {};
  fstat(fileno(file), &status);
  return static_cast<std::size_t>(status.st_size);
}

}  // namespace

struct NcursesReplay::State {
  int rows = 0;
  int columns = 0;
  std::size_t start = 0;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
};

NcursesReplay::NcursesReplay(int rows, int columns, bool direct)
    : state_(std::make_unique<State>()) {
  state_->rows = rows;
  state_->columns = columns;
  // Set before newterm(), which takes the screen's size from them, as a file has none to ask for.
  setenv("LINES", std::to_string(rows).c_str(), 1);
  setenv("COLUMNS", std::to_string(columns).c_str(), 1);
  state_->out = std::tmpfile();
  state_->in = std::fopen("/dev/null", "r");
  state_->screen = newterm(direct ? "xterm-direct" : "xterm-256color", state_->out, state_->in);
  if (state_->screen == nullptr) {
    std::fprintf(stderr, "ncurses does not know the terminal\n");
    std::exit(1);
  }
  start_color();
  // Lets -1 stand for the terminal's default colour, as ReplayCell uses it.
  use_default_colors();
  // Only the screens are counted, not ncurses's start.
  state_->start = file_size(state_->out);
}

NcursesReplay::~NcursesReplay() {
  endwin();
  delscreen(state_->screen);
  std::fclose(state_->out);
  std::fclose(state_->in);
}

std::size_t NcursesReplay::draw(const std::vector<ReplayCell>& cells, int row, int column,
                                bool cursor_shown) {
  const std::size_t before = file_size(state_->out);
  for (int y = 0; y < state_->rows; ++y) {
    for (int x = 0; x < state_->columns; ++x) {
      const ReplayCell& cell = cells[static_cast<std::size_t>(y) * state_->columns + x];
      const int pair = alloc_pair(cell.foreground, cell.background);
      const wchar_t glyph[] = {static_cast<wchar_t>(cell.glyph), 0};
      cchar_t shown;
      // The pair goes in through the last argument, an int, as its number may not fit the short
      // before it.
      setcchar(&shown, glyph, A_NORMAL, 0, &pair);
      mvadd_wch(y, x, &shown);
    }
  }
  curs_set(cursor_shown ? 1 : 0);
  // Comes after the cells, since writing them moves the cursor too; ncurses counts from 0.
  move(row - 1, column - 1);
  refresh();
  return file_size(state_->out) - before;
}

}  // namespace bench
