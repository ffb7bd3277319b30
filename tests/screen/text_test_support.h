// Helpers shared by the text screen tests: a catcher that turns a raised failure into its number,
// and the characters and attributes of a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "../support/frame_text.h"
#include "../support/run_end_support.h"
#include "host/run_end.h"
#include "platform/frames.h"
#include "screen/text_screen.h"

namespace screen::testing {

using support::failure_of;

inline constexpr std::optional<std::uint16_t> illegal_function_call =
    host::failure::illegal_function_call;

// The characters of one row, or of columns first to last of it.
inline std::string row_text(const TextScreen& text, int row, int first = 1,
                            std::optional<int> last = std::nullopt) {
  std::string characters;
  for (int column = first; column <= last.value_or(text.width()); ++column) {
    characters += static_cast<char>(text.cell(row, column).character);
  }
  return characters;
}

// And of a row of a presented frame.
using support::row_text;

// Writes a different letter into every cell of each row, so that a moved row can be recognised.
inline void mark_rows(TextScreen& text) {
  for (int row = 1; row <= screen_rows; ++row) {
    for (int column = 1; column <= text.width(); ++column) {
      text.set_cell(row, column, {static_cast<std::uint8_t>('A' + row - 1), 0x1E});
    }
  }
}

inline std::string marked_row(const TextScreen& text, int original_row) {
  return std::string(static_cast<std::size_t>(text.width()),
                     static_cast<char>('A' + original_row - 1));
}

}  // namespace screen::testing
