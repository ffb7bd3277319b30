// The character set the terminal's locale writes in, read from the locale the environment names
// (LC_ALL, else LC_CTYPE, else LANG), and the writing of a glyph in it: UTF-8 as it is, else the
// character itself where the set has it and the nearest it has where it does not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace machines::real::terminal {

enum class CharacterSet { utf8, latin1, ascii };

// The character set of the locale `entries` name; ASCII for the C locale or one not installed.
CharacterSet character_set_from(const std::vector<std::string>& entries);
// The character set a locale's CODESET name stands for.
CharacterSet character_set_named(std::string_view codeset);

// Writes `glyph` in UTF-8, in ISO 8859-1, or in ASCII.
void append_utf8_glyph(std::string& out, char32_t glyph);
void append_latin1_glyph(std::string& out, char32_t glyph);
void append_ascii_glyph(std::string& out, char32_t glyph);

// The nearest ASCII character to `glyph`, for a character set that lacks it.
char nearest_ascii(char32_t glyph);

}  // namespace machines::real::terminal
