// A program console for the tests: a grid of 25 rows that writes printable bytes in its own
// current attribute, scrolls all 25 rows at the foot, and counts what it is told.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/frames.h"
#include "platform/machine.h"

namespace machines::real::child {

class GridConsole : public platform::ProgramConsole, public platform::FrameSource {
 public:
  explicit GridConsole(int width = 80, std::uint8_t attribute = 0x07)
      : width_(width),
        attribute_(attribute),
        cells_(platform::TextFrame::rows * width, {' ', attribute}) {}

  // Set directly, so a test can place the cursor where set_cursor() cannot: a full line.
  int row = 1;
  int column = 1;
  int cursor_moves = 0;

  std::uint8_t attribute() const override { return attribute_; }

  int width() const override { return width_; }
  int cursor_row() const override { return row; }
  int cursor_column() const override { return column; }
  void set_cursor(int new_row, int new_column) override {
    row = std::clamp(new_row, 1, platform::TextFrame::rows);
    column = std::clamp(new_column, 1, width_);
    ++cursor_moves;
    changed_ = true;
  }
  platform::TextCell cell(int cell_row, int cell_column) const override {
    return cells_[index(cell_row, cell_column)];
  }
  void set_cell(int cell_row, int cell_column, platform::TextCell cell) override {
    cells_[index(cell_row, cell_column)] = cell;
    changed_ = true;
  }
  void teletype(std::uint8_t byte) override {
    if (byte == '\r') {
      column = 1;
    } else if (byte == '\n') {
      line_feed();
    } else {
      if (column > width_) {
        column = 1;
        line_feed();
      }
      set_cell(row, column++, {byte, attribute_});
    }
    changed_ = true;
  }

  bool frame_changed() const override { return changed_; }
  platform::Frame take_frame() override {
    changed_ = false;
    ++frames_taken;
    platform::TextFrame frame;
    frame.width = width_;
    frame.cells = cells_;
    frame.cursor_row = row;
    frame.cursor_column = column;
    return frame;
  }
  int frames_taken = 0;

  // The characters of a row, blanks at its end left out.
  std::string row_text(int text_row) const {
    std::string text;
    for (int at = 1; at <= width_; ++at)
      text.push_back(static_cast<char>(cell(text_row, at).character));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

 private:
  std::size_t index(int cell_row, int cell_column) const {
    return static_cast<std::size_t>((cell_row - 1) * width_ + cell_column - 1);
  }
  void line_feed() {
    if (row < platform::TextFrame::rows) {
      ++row;
      return;
    }
    std::rotate(cells_.begin(), cells_.begin() + width_, cells_.end());
    std::fill(cells_.end() - width_, cells_.end(), platform::TextCell{' ', attribute_});
  }

  int width_;
  std::uint8_t attribute_;
  std::vector<platform::TextCell> cells_;
  bool changed_ = false;
};

}  // namespace machines::real::child
