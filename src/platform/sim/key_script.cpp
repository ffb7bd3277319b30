/*
 * Turns a script into key presses by eating the text from the front. A character other than an
 * opening brace stands for itself; a brace must begin one of the table's names, compared exactly,
 * case included.
 */
#include "platform/sim/key_script.h"

#include <array>
#include <utility>

#include "platform/keyboard_buffer.h"

namespace platform::sim {

namespace {

struct NamedKey {
  std::string_view name;
  ScriptedKey key;
};

constexpr std::array<NamedKey, 6> named_keys = {{
    {"{enter}", {ScriptedKey::Kind::character, key_enter}},
    {"{bs}", {ScriptedKey::Kind::character, key_backspace}},
    {"{esc}", {ScriptedKey::Kind::character, key_escape}},
    {"{break}", {ScriptedKey::Kind::break_key, 0}},
    {"{shift}", {ScriptedKey::Kind::no_character, 0}},
    {"{{", {ScriptedKey::Kind::character, '{'}},
}};

}  // namespace

std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view script) {
  std::vector<ScriptedKey> keys;
  while (!script.empty()) {
    if (script.front() != '{') {
      keys.push_back({ScriptedKey::Kind::character, static_cast<std::uint8_t>(script.front())});
      script.remove_prefix(1);
      continue;
    }
    bool matched = false;
    for (const NamedKey& named : named_keys) {
      if (script.starts_with(named.name)) {
        // Only the matched name is removed, so "{{enter}" gives a brace and then the letters of
        // "enter}" one by one.
        keys.push_back(named.key);
        script.remove_prefix(named.name.size());
        matched = true;
        break;
      }
    }
    // The keys read so far are dropped too; an empty script, by contrast, gives an empty list.
    if (!matched) return std::nullopt;
  }
  return keys;
}

}  // namespace platform::sim
