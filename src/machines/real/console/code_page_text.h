// Characters of the PC's code page 437 as the terminal shows them, in UTF-8. Typed characters
// come back to the code page through fonts/code_page_lookup.h.
#pragma once

#include <cstdint>
#include <string>

namespace machines::real::console {

// Appends the UTF-8 form of code page character `code`. Code 0 and the no-break space 255 go out
// as a plain blank, which every terminal shows the same way.
void append_code_page_character(std::string& out, std::uint8_t code);

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace machines::real::console
