// Characters of the PC's code page 437 as the terminal shows them (UTF-8) and as typed keys
// arrive (Unicode code points back to their code).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::real {

// Appends the UTF-8 form of code page character `code`. Code 0 and the no-break space 255 go out
// as a plain blank, which every terminal shows the same way.
void append_code_page_character(std::string& out, std::uint8_t code);

// The code page character that shows `code_point`, if there is one. Only the printable range
// answers: control codes come from the keys that make them, never from a typed glyph.
std::optional<std::uint8_t> code_page_character_of(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace platform::real
