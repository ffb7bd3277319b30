/*
 * Turns code page 437 bytes into UTF-8 for output, and typed Unicode code points back into bytes.
 * Both directions read the same table, fonts::cp437_unicode, and plain ASCII skips it either way.
 */
#include "platform/real/code_page_text.h"

#include "platform/fonts/cp437_unicode.h"

namespace platform::real {

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    // Four bits lead, then two groups of six: U+2588 goes out as 0xE2 0x96 0x88.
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

void append_code_page_character(std::string& out, std::uint8_t code) {
  if (code == 0 || code == 0xFF || code == ' ') {
    out.push_back(' ');
    return;
  }
  if (code > ' ' && code < 0x7F) {
    out.push_back(static_cast<char>(code));
    return;
  }
  // Codes 1 to 31 and 127 also end up here, so the terminal gets their glyphs and not raw control
  // bytes.
  append_utf8(out, fonts::cp437_unicode[code].code_points[0]);
}

std::optional<std::uint8_t> code_page_character_of(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7F) return static_cast<std::uint8_t>(code_point);
  // The upper half holds the letters, signs and drawing characters a keyboard can type; the
  // glyphs of codes 1 to 31 and 127 would arrive as control codes and are not looked up.
  for (int code = 0x80; code <= 0xFF; ++code) {
    // An entry can hold several code points, and a match on any of them gives its code, though
    // output uses only the first. Zeros are skipped, so code point 0 finds nothing.
    for (char32_t shown : fonts::cp437_unicode[code].code_points) {
      if (shown != 0 && shown == code_point) return static_cast<std::uint8_t>(code);
    }
  }
  return std::nullopt;
}

}  // namespace platform::real
