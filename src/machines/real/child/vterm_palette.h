// The terminal's sixteen palette entries and the PC's colour numbers. A terminal numbers its
// colours black, red, green, yellow, blue, magenta, cyan, white and then the bright ones in the
// same order; the PC numbers them black, blue, green, cyan, red, magenta, brown, light grey, with
// the bright ones eight higher. The terminal's yellow is the PC's brown, its white light grey.
#pragma once

#include <array>
#include <cstdint>

namespace machines::real::child {

// The PC colour number that each terminal palette entry shows.
inline constexpr std::array<std::uint8_t, 16> colour_number_of_palette_entry = {
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15,
};

// The terminal palette entry that shows each PC colour number.
constexpr std::uint8_t palette_entry_of_colour_number(std::uint8_t colour_number) {
  for (std::uint8_t entry = 0; entry < colour_number_of_palette_entry.size(); ++entry) {
    if (colour_number_of_palette_entry[entry] == colour_number) return entry;
  }
  return 0;
}

}  // namespace machines::real::child
