// Printing when the standard output is not the console: the characters go to the output instead
// of the screen, and a line end is a carriage return and a line feed. The cursor keeps moving as
// it would on the screen, so fitting and wrapping break the lines at the same places.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "screen/text_printing.h"

namespace screen {

class StdoutPrintTarget : public PrintTarget {
 public:
  StdoutPrintTarget(platform::Machine& machine, int width) : machine_(machine), width_(width) {}

  int width() const override { return width_; }
  void write_character(CursorPosition, std::uint8_t character) override {
    const char byte = static_cast<char>(character);
    machine_.write_stdout(std::string_view(&byte, 1));
  }
  void begin_line_end() override { machine_.write_stdout("\r\n"); }
  // The screen's cells were never written, so there is nothing of them to scroll.
  void scroll_window() override {}

 private:
  platform::Machine& machine_;
  int width_;
};

}  // namespace screen
