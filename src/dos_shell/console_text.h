// Writing text to the program console a byte at a time, as a teletype does, and the small text
// helpers the command processor needs for what the user typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace dos_shell {

inline constexpr std::string_view line_end = "\r\n";

inline void write_text(platform::ProgramConsole& console, std::string_view text) {
  for (char byte : text) console.teletype(static_cast<std::uint8_t>(byte));
}

inline void write_line(platform::ProgramConsole& console, std::string_view text) {
  write_text(console, text);
  write_text(console, line_end);
}

// The text without the blanks the user left before and after it.
inline std::string_view trim_blanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Command words are matched whatever case they are typed in.
inline std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& character : upper) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  return upper;
}

}  // namespace dos_shell
