// The console of the built-in command processor when the program's standard output is not the
// console. A child program shares the handles that are not the console, so what the processor
// writes goes to standard output as well, as an outside processor's text would: on a terminal
// that shows no screen, and in a file the run's output was sent to, the user reads the DATE or
// TIME request and the answer echoed. The screen's cells are written all the same, so the
// cursor, the room left on the row and any screen that is shown stay as they were.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace dos_shell {

class SharedOutputConsole : public platform::ProgramConsole {
 public:
  SharedOutputConsole(platform::Machine& machine, platform::ProgramConsole& screen)
      : machine_(machine), screen_(screen) {}

  int width() const override { return screen_.width(); }
  int cursor_row() const override { return screen_.cursor_row(); }
  int cursor_column() const override { return screen_.cursor_column(); }
  void set_cursor(int row, int column) override { screen_.set_cursor(row, column); }
  std::uint8_t attribute() const override { return screen_.attribute(); }
  platform::TextCell cell(int row, int column) const override { return screen_.cell(row, column); }
  void set_cell(int row, int column, platform::TextCell cell) override {
    screen_.set_cell(row, column, cell);
  }
  void teletype(std::uint8_t byte) override {
    screen_.teletype(byte);
    const char character = static_cast<char>(byte);
    machine_.write_stdout(std::string_view(&character, 1));
  }

 private:
  platform::Machine& machine_;
  platform::ProgramConsole& screen_;
};

}  // namespace dos_shell
