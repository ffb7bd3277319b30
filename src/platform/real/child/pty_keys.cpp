/*
 * Turns one typed code page character into the bytes for the child's terminal; Enter and Backspace
 * are tested first, because the ASCII branch would send their codes unchanged.
 */
#include "platform/real/child/pty_keys.h"

#include "platform/keyboard_buffer.h"
#include "platform/real/code_page_text.h"

namespace platform::real {

std::string child_input_of_key(std::uint8_t character, std::uint8_t erase_character) {
  if (character == key_enter) return "\r";
  if (character == key_backspace) return std::string(1, static_cast<char>(erase_character));
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  std::string bytes;
  append_code_page_character(bytes, character);
  return bytes;
}

}  // namespace platform::real
