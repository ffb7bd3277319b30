/*
 * Maps code page 437 bytes to Unicode through the first code point cp437_unicode lists for each,
 * either returned as a code point or appended to the caller's string as UTF-8.
 */
#include "devices/fonts/code_page_text.h"

#include "devices/fonts/cp437_unicode.h"

namespace devices::fonts {

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2588 becomes E2 96 88.
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

char32_t code_page_glyph(std::uint8_t code) {
  if (code == 0 || code == 0xFF) return U' ';
  return cp437_unicode[code].code_points[0];
}

void append_code_page_character(std::string& out, std::uint8_t code) {
  if (code == 0 || code == 0xFF || code == ' ') {
    out.push_back(' ');
    return;
  }
  // Printable ASCII is its own UTF-8 byte and skips the table; codes 1 to 31 and 127 must not, or
  // they would go out as control bytes instead of their glyphs.
  if (code > ' ' && code < 0x7F) {
    out.push_back(static_cast<char>(code));
    return;
  }
  append_utf8(out, cp437_unicode[code].code_points[0]);
}

}  // namespace devices::fonts
