#include "machines/real/console/kitty_keys.h"

#include <cstdint>
#include <optional>

#include "devices/fonts/code_page_lookup.h"
#include "machines/real/console/kitty_key_table.h"

namespace machines::real::console {
namespace {

// The fields of a parameter list: ';' between parameters, ':' between a parameter's parts.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A decimal number, or `otherwise` when the text is empty or no number (or too large for a key).
int number_of(std::string_view text, int otherwise) {
  if (text.empty() || text.size() > 7) return otherwise;
  int value = 0;
  for (char digit : text) {
    if (digit < '0' || digit > '9') return otherwise;
    value = value * 10 + (digit - '0');
  }
  return value;
}

KeyEvent typed_character(char32_t code_point) {
  const std::optional<std::uint8_t> code = devices::fonts::code_page_character_of(code_point);
  return code ? KeyEvent::typing(*code) : KeyEvent::no_character();
}

}  // namespace

std::vector<KeyEvent> kitty_key_events(std::string_view parameters) {
  const std::vector<std::string_view> fields = split(parameters, ';');
  const int code = number_of(split(fields[0], ':')[0], -1);
  int modifiers = 0;
  int event = 1;
  if (fields.size() > 1) {
    const std::vector<std::string_view> parts = split(fields[1], ':');
    modifiers = number_of(parts[0], 1) - 1;
    if (parts.size() > 1) event = number_of(parts[1], 1);
  }
  // A key going up is no press.
  if (code < 0 || event == kitty::release_event) return {};
  const bool ctrl = (modifiers & kitty::ctrl_bit) != 0;
  const bool alt = (modifiers & kitty::alt_bit) != 0;
  const bool shift = (modifiers & kitty::shift_bit) != 0;

  if ((code >= kitty::first_lock && code <= kitty::last_lock) ||
      (code >= kitty::first_modifier && code <= kitty::last_modifier)) {
    return {KeyEvent::no_character()};
  }
  if (ctrl && !alt) {
    if (code == 'c') return {KeyEvent::break_key()};
    if (code == 'z') return {KeyEvent::suspend()};
    if (code >= 'a' && code <= 'z') return {KeyEvent::typing(static_cast<std::uint8_t>(code - 96))};
    return {KeyEvent::extended()};
  }
  if (alt) return {KeyEvent::extended()};
  switch (code) {
    case kitty::enter:
    case kitty::keypad_enter:
      return {KeyEvent::typing(platform::key_enter)};
    case kitty::tab:
      return {KeyEvent::typing('\t')};
    case kitty::backspace:
      return {KeyEvent::typing(platform::key_backspace)};
    case kitty::escape:
      return {KeyEvent::typing(platform::key_escape)};
    default:
      break;
  }
  // The text the key typed, when the terminal says; one press for the key whatever it typed.
  if (fields.size() > 2 && !fields[2].empty()) {
    const int typed = number_of(split(fields[2], ':')[0], -1);
    if (typed > 0) return {typed_character(static_cast<char32_t>(typed))};
  }
  if (code >= ' ' && code < kitty::first_functional) {
    // No text said: the key's own character, Shift making a letter a capital.
    const bool capital = shift && code >= 'a' && code <= 'z';
    return {typed_character(static_cast<char32_t>(capital ? code - 32 : code))};
  }
  // The keypad's keys and the other keys without a character.
  return {KeyEvent::extended()};
}

}  // namespace machines::real::console
