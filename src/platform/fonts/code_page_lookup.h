// Typed characters back to the PC's code page 437: what a terminal, a window or a web page
// receives as Unicode, as the character the program reads.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/fonts/cp437_unicode.h"

namespace platform::fonts {

// The code page character that shows `code_point`, if there is one. Only the printable range
// answers: control codes come from the keys that make them, never from a typed glyph.
constexpr std::optional<std::uint8_t> code_page_character_of(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  // The upper half holds the letters, signs and drawing characters a keyboard can type; the
  // glyphs of codes 1 to 31 and 127 would arrive as control codes and are not looked up.
  for (int code = 0x80; code <= 0xFF; ++code) {
    for (char32_t shown : cp437_unicode[code].code_points) {
      if (shown != 0 && shown == code_point) return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

}  // namespace platform::fonts
