// The text screen as a child program sees it while it runs: cells it may read and write, the
// cursor, and bytes written the way a teletype writes them.
#pragma once

#include <cstdint>

#include "platform/machine.h"
#include "screen/text_screen.h"

namespace screen {

class TeletypeConsole : public platform::ProgramConsole {
 public:
  explicit TeletypeConsole(TextScreen& text) : text_(text) {}

  int width() const override { return text_.width(); }
  int cursor_row() const override { return text_.cursor().row; }
  // Width + 1 when the system's last character filled the line.
  int cursor_column() const override { return text_.cursor().column; }
  // A position off the screen is brought to its nearest cell, or to the full line.
  void set_cursor(int row, int column) override;
  std::uint8_t attribute() const override { return text_.colours().attribute; }
  platform::TextCell cell(int row, int column) const override;
  void set_cell(int row, int column, platform::TextCell cell) override;
  // Printable bytes take the screen's current attribute, which the system sets just before it
  // hands the screen over, so a command's text shows in the colours chosen for it. Carriage
  // return, line feed (scrolling all 25 rows at the foot), backspace (no erasing) and bell (no
  // sound) move the cursor or do nothing; every other byte shows as its character.
  void teletype(std::uint8_t byte) override;

 private:
  bool inside(int row, int column) const {
    return row >= 1 && row <= screen_rows && column >= 1 && column <= text_.width();
  }
  void line_feed(CursorPosition& cursor);

  TextScreen& text_;
};

}  // namespace screen
