// A small terminal for the tests: it takes the bytes the renderer writes (cursor moves, SGR
// colours and attributes, erasing the screen, a line's end and characters in place, UTF-8
// characters, cursor and synchronized-output modes, the alternate screen, the cancel that ends a
// sequence cut short) and keeps the grid they make, so a test can compare what a terminal would
// show with the frame. It erases in the current background colour, as terminals with bce do. A
// line feed on the last row scrolls the screen up. Any byte or sequence outside that set is
// recorded as unexpected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frames.h"

namespace machines::real::testing {

struct ModelColour {
  bool is_default = true;
  bool indexed = false;  // set by a 256-colour index rather than 24-bit values
  int index = -1;
  platform::Rgb rgb{0, 0, 0};
  friend bool operator==(const ModelColour&, const ModelColour&) = default;
};

struct ModelCell {
  char32_t glyph = U' ';
  ModelColour foreground;
  ModelColour background;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const ModelCell&, const ModelCell&) = default;
};

// The colour of a 256-colour table entry from 16 up, by the table's usual definition.
platform::Rgb palette256_rgb(int index);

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
  // Whether the alternate screen is shown; the user's screen waits behind it, unchanged.
  bool alternate_screen() const { return alternate_screen_; }
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  // The glyphs of one row as UTF-8.
  std::string row_text(int row) const;

 private:
  void control_sequence(std::string_view parameters, char final_byte);
  void put(char32_t glyph);
  void line_feed();
  void switch_screen(bool alternate);
  void move_to(int row, int column, const std::string& sequence);
  void set_attributes(std::string_view parameters);
  // Erases the cells of the cursor's row from `first` to `last` in the background colour.
  void erase_in_row(int first, int last);

  int rows_;
  int columns_;
  std::vector<ModelCell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrap_pending_ = false;
  ModelColour foreground_;
  ModelColour background_;
  bool bold_ = false;
  bool reverse_ = false;
  bool cursor_visible_ = true;
  bool synchronized_ = false;
  int erases_ = 0;
  bool alternate_screen_ = false;
  // While the alternate screen is shown: the user's screen, and its cursor and colours.
  std::vector<ModelCell> saved_cells_;
  int saved_row_ = 1;
  int saved_column_ = 1;
  ModelColour saved_foreground_;
  ModelColour saved_background_;
  std::vector<std::string> unexpected_;
  std::string pending_;  // an unfinished UTF-8 character or sequence
};

}  // namespace machines::real::testing
