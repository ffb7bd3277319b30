/*
 * Turns one typed code page character into the bytes for a child's terminal; Enter and Backspace
 * are settled first, so the ASCII test never sees them.
 */
#include "machines/real/child/pty_keys.h"

#include "devices/fonts/code_page_text.h"
#include "platform/keyboard_buffer.h"

namespace machines::real::child {

std::string child_input_of_key(std::uint8_t character, std::uint8_t erase_character) {
  if (character == platform::key_enter) return "\r";
  if (character == platform::key_backspace)
    return std::string(1, static_cast<char>(erase_character));
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  std::string bytes;
  devices::fonts::append_code_page_character(bytes, character);
  return bytes;
}

}  // namespace machines::real::child
