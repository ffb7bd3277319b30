#include "machines/web/page_keys.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "devices/fonts/code_page_lookup.h"
#include "devices/fonts/utf8.h"

namespace machines::web {
namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t character;
};

// The keys that make a control character whatever the modifiers but Alt.
constexpr std::array<NamedKey, 4> control_keys = {{
    {"Enter", platform::key_enter},
    {"Backspace", platform::key_backspace},
    {"Escape", platform::key_escape},
    {"Tab", 9},
}};

// Pause is Break with Ctrl held (browsers name it Cancel then); Scroll Lock is the PC's other
// Break key; Ctrl+C stands for Ctrl+Break on keyboards without either. The page's script
// (browser/page.js) keeps these keys with Ctrl from the browser's own shortcuts.
constexpr std::array<std::string_view, 2> break_codes = {"Pause", "ScrollLock"};
constexpr std::array<std::string_view, 4> break_keys = {"Cancel", "Pause", "c", "C"};

// The keys that put an extended code in the PC's buffer: the arrows, Home, End, Page Up and Page
// Down, Insert and Delete, and the function keys.
constexpr std::array<std::string_view, 22> extended_keys = {
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End", "PageUp", "PageDown",
    "Insert",  "Delete",    "F1",        "F2",         "F3",   "F4",  "F5",     "F6",
    "F7",      "F8",        "F9",        "F10",        "F11",  "F12",
};

template <typename Table>
bool listed(const Table& table, std::string_view value) {
  for (std::string_view entry : table) {
    if (entry == value) return true;
  }
  return false;
}

// The one character a key types, when its text is exactly one character in UTF-8.
std::optional<char32_t> single_character(std::string_view text) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::size_t at = 0;
  const std::optional<char32_t> code_point = devices::fonts::decode_utf8(bytes, at);
  return at == bytes.size() ? code_point : std::nullopt;
}

}  // namespace

platform::KeyPress key_press_of(const PageKey& key) {
  // Alt Gr arrives as Ctrl and Alt together on some systems: a typing shift, not a command.
  const bool alt_graph = key.alt_graph || (key.ctrl && key.alt);
  const bool ctrl = key.ctrl && !alt_graph;
  const bool alt = (key.alt && !alt_graph) || key.meta;

  if (ctrl && !alt && (listed(break_codes, key.code) || listed(break_keys, key.key))) {
    return platform::KeyPress::break_key();
  }
  for (const NamedKey& control : control_keys) {
    if (control.name == key.key)
      return alt ? platform::KeyPress::extended() : platform::KeyPress::typing(control.character);
  }
  if (listed(extended_keys, key.key)) return platform::KeyPress::extended();
  const std::optional<char32_t> typed = single_character(key.key);
  // Modifiers, locks, dead keys and the keys the PC has no code for.
  if (!typed) return platform::KeyPress::no_character();
  // Alt with a key makes an extended code, as on the PC.
  if (alt) return platform::KeyPress::extended();
  if (ctrl) {
    const char32_t letter = *typed | 0x20;
    if (letter >= U'a' && letter <= U'z') {
      return platform::KeyPress::typing(static_cast<std::uint8_t>(letter - U'a' + 1));
    }
    return platform::KeyPress::no_character();
  }
  const std::optional<std::uint8_t> code = devices::fonts::code_page_character_of(*typed);
  return code ? platform::KeyPress::typing(*code) : platform::KeyPress::no_character();
}

}  // namespace machines::web
