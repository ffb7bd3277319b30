/*
 * Cuts a script into key presses from front to back, taking one plain character or one braced name
 * at a time.
 */
#include "machines/sim/key_script.h"

#include <array>
#include <utility>

namespace machines::sim {

namespace {

struct NamedKey {
  std::string_view name;
  ScriptedKey key;
};

// No name here begins another, so their order does not matter. The last one types a brace:
// "{{enter}" gives the characters "{enter}", not the enter key.
constexpr std::array<NamedKey, 6> named_keys = {{
    {"{enter}", platform::KeyPress::typing(platform::key_enter)},
    {"{bs}", platform::KeyPress::typing(platform::key_backspace)},
    {"{esc}", platform::KeyPress::typing(platform::key_escape)},
    {"{break}", platform::KeyPress::break_key()},
    {"{shift}", platform::KeyPress::no_character()},
    {"{{", platform::KeyPress::typing('{')},
}};

}  // namespace

std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view script) {
  std::vector<ScriptedKey> keys;
  while (!script.empty()) {
    if (script.front() != '{') {
      keys.push_back(platform::KeyPress::typing(static_cast<std::uint8_t>(script.front())));
      script.remove_prefix(1);
      continue;
    }
    bool matched = false;
    for (const NamedKey& named : named_keys) {
      if (script.starts_with(named.name)) {
        keys.push_back(named.key);
        script.remove_prefix(named.name.size());
        matched = true;
        break;
      }
    }
    // A lone "{" fails too, and the keys read so far are dropped.
    if (!matched) return std::nullopt;
  }
  return keys;
}

}  // namespace machines::sim
