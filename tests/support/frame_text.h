// Reading the characters of a presented text frame, for the tests that look at what was shown.
#pragma once

#include <string>

#include "platform/frames.h"

namespace support {

// The characters of one row of `frame`, every column of it.
inline std::string row_text(const platform::TextFrame& frame, int row) {
  std::string characters;
  for (int column = 1; column <= frame.width; ++column) {
    characters += static_cast<char>(frame.cell(row, column).character);
  }
  return characters;
}

}  // namespace support
