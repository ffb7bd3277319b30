// A program console for the tests: a 25-row grid of cells written as a teletype writes them, so
// a test can read back the exact screen text and where the cursor was left.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace dos_shell {

class GridConsole : public platform::ProgramConsole {
 public:
  static constexpr int rows = 25;

  explicit GridConsole(int width = 80, int row = 1, int column = 1)
      : width_(width), row_(row), column_(column), cells_(rows * width) {}

  int width() const override { return width_; }
  int cursor_row() const override { return row_; }
  int cursor_column() const override { return column_; }
  std::uint8_t attribute() const override { return 0x07; }
  void set_cursor(int row, int column) override {
    row_ = row;
    column_ = column;
  }
  platform::TextCell cell(int row, int column) const override { return cells_[index(row, column)]; }
  void set_cell(int row, int column, platform::TextCell cell) override {
    cells_[index(row, column)] = cell;
  }

  void teletype(std::uint8_t byte) override {
    switch (byte) {
      case '\r':
        column_ = 1;
        return;
      case '\n':
        next_row();
        return;
      case '\b':
        if (column_ > 1) --column_;
        return;
      case 7:
        ++bells_;
        return;
      default:
        break;
    }
    cells_[index(row_, column_)].character = byte;
    if (++column_ > width_) {
      column_ = 1;
      next_row();
    }
  }

  // Writes text before a command runs, as the program would have left it on the screen.
  void print(std::string_view text) {
    for (char byte : text) teletype(static_cast<std::uint8_t>(byte));
  }

  // The characters of one row without the blanks at its end.
  std::string row_text(int row) const {
    std::string text;
    for (int column = 1; column <= width_; ++column) {
      text.push_back(static_cast<char>(cells_[index(row, column)].character));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  // Rows `first` to `last` as trimmed lines, for comparing a whole stretch of the screen.
  std::vector<std::string> rows_text(int first, int last) const {
    std::vector<std::string> lines;
    for (int row = first; row <= last; ++row) lines.push_back(row_text(row));
    return lines;
  }

  int bells() const { return bells_; }

 private:
  int index(int row, int column) const { return (row - 1) * width_ + column - 1; }

  void next_row() {
    if (row_ < rows) {
      ++row_;
      return;
    }
    // The whole screen scrolls up one row at the bottom.
    cells_.erase(cells_.begin(), cells_.begin() + width_);
    cells_.resize(rows * width_);
  }

  int width_;
  int row_;
  int column_;
  std::vector<platform::TextCell> cells_;
  int bells_ = 0;
};

}  // namespace dos_shell
