// A small terminal for the tests: it takes the bytes the renderer writes (cursor moves, SGR
// colours, erase, UTF-8 characters, cursor and synchronized-output modes) and keeps the grid
// they make, so a test can compare what a terminal would show with the frame. Any byte or
// sequence outside that set is recorded as unexpected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frames.h"

namespace platform::real::testing {

struct ModelColour {
  bool is_default = true;
  bool indexed = false;  // set by a 256-colour index rather than 24-bit values
  int index = -1;
  Rgb rgb{0, 0, 0};
  friend bool operator==(const ModelColour&, const ModelColour&) = default;
};

struct ModelCell {
  char32_t glyph = U' ';
  ModelColour foreground;
  ModelColour background;
};

// The colour of a 256-colour table entry from 16 up, by the table's usual definition.
Rgb palette256_rgb(int index);

class TerminalModel {
 public:
  TerminalModel(int rows, int columns);

  void feed(std::string_view bytes);

  const ModelCell& cell(int row, int column) const;  // 1-based
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  bool synchronized() const { return synchronized_; }
  int erases() const { return erases_; }
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  // The glyphs of one row as UTF-8.
  std::string row_text(int row) const;

 private:
  void control_sequence(std::string_view parameters, char final_byte);
  void put(char32_t glyph);

  int rows_;
  int columns_;
  std::vector<ModelCell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  ModelColour foreground_;
  ModelColour background_;
  bool cursor_visible_ = true;
  bool synchronized_ = false;
  int erases_ = 0;
  std::vector<std::string> unexpected_;
  std::string pending_;  // an unfinished UTF-8 character or sequence
};

}  // namespace platform::real::testing
