// Characters of the PC's code page 437 as text in UTF-8: what a terminal shows, and what the
// web page reads out to a screen reader. Typed characters come back to the code page through
// code_page_lookup.h.
#pragma once

#include <cstdint>
#include <string>

namespace devices::fonts {

// Appends the UTF-8 form of code page character `code`. Code 0 and the no-break space 255 go out
// as a plain blank, which every terminal shows the same way.
void append_code_page_character(std::string& out, std::uint8_t code);

// The character code page character `code` shows. Code 0 and the no-break space 255 show as a
// plain blank, which every terminal shows the same way.
char32_t code_page_glyph(std::uint8_t code);

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace devices::fonts
