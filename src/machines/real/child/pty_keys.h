// Keys from the keyboard buffer as the bytes a terminal sends for them.
#pragma once

#include <cstdint>
#include <string>

namespace machines::real::child {

// What a terminal sends for Ctrl+Break: the interrupt character, which makes the child's
// terminal interrupt it unless the child reads its keys raw.
inline constexpr char break_byte = 3;

// The erase character a terminal sends for Backspace when the child's terminal names none.
inline constexpr std::uint8_t default_erase_character = 127;

// The bytes for one typed character of the code page: Enter as a carriage return, Backspace as
// the child terminal's erase character, other control codes and ASCII as themselves, and the
// upper half of the code page in UTF-8, which is what the child reads its text in.
std::string child_input_of_key(std::uint8_t character, std::uint8_t erase_character);

}  // namespace machines::real::child
