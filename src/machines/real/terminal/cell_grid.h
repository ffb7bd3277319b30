// The terminal as a grid of cells, the way the text renderer and the block art both keep it: a
// shadow of what each cell shows, so that a frame writes only the cells that changed, and the walk
// over the terminal that says which screen cell, if any, each of its cells shows.
#pragma once

#include <cstddef>
#include <vector>

#include "machines/real/terminal/layout.h"

namespace machines::real::terminal {

template <typename Cell>
class CellGrid {
 public:
  // A terminal of `size`, every cell `blank`.
  void reset(TerminalSize size, const Cell& blank) {
    size_ = size;
    cells_.assign(static_cast<std::size_t>(size.rows) * size.columns, blank);
  }

  // The cell at terminal row `row` and column `column`, both counted from 1.
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  TerminalSize size() const { return size_; }

  // Calls `write(row, column, cell)` for each cell of `target`, a grid of the same size, that
  // differs from this one, row after row and left to right, and takes the cell over.
  template <typename Write>
  void take_changes(const CellGrid& target, Write write) {
    for (int row = 1; row <= size_.rows; ++row) {
      for (int column = 1; column <= size_.columns; ++column) {
        const std::size_t cell = index(row, column);
        if (cells_[cell] == target.cells_[cell]) continue;
        write(row, column, target.cells_[cell]);
        cells_[cell] = target.cells_[cell];
      }
    }
  }

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * size_.columns + column - 1;
  }

  TerminalSize size_{0, 0};
  std::vector<Cell> cells_;
};

// A cell of the terminal, and what of the screen it shows.
struct TerminalCell {
  int terminal_row = 1;
  int terminal_column = 1;
  int row = 1;         // the screen row
  int column = 0;      // the screen column; 0 left of the screen
  int offset = 0;      // terminal columns right of the screen's left edge; negative left of it
  bool shows = false;  // whether it shows a screen cell, or else the border colour around it
};

// Calls `visit(cell)` for each cell of a terminal of `size`, row after row, where `layout` places
// the screen: the screen's own cells and, all round them, the border. Nothing is visited when the
// layout shows no screen at all.
template <typename Visit>
void for_each_terminal_cell(const TerminalLayout& layout, TerminalSize size, Visit visit) {
  if (layout.shown_rows == 0 || layout.shown_cells == 0) return;
  for (int terminal_row = 1; terminal_row <= size.rows; ++terminal_row) {
    for (int terminal_column = 1; terminal_column <= size.columns; ++terminal_column) {
      TerminalCell cell;
      cell.terminal_row = terminal_row;
      cell.terminal_column = terminal_column;
      cell.row = layout.first_row + terminal_row - layout.top;
      cell.offset = terminal_column - layout.left;
      cell.column = cell.offset >= 0 ? cell.offset / layout.cell_columns + 1 : 0;
      cell.shows = layout.shows(cell.row, cell.column);
      visit(cell);
    }
  }
}

}  // namespace machines::real::terminal
