// Scripted typing for the simulated machine: "12-20-2026{enter}" as a list of key presses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::sim {

struct ScriptedKey {
  enum class Kind { character, no_character, break_key };
  Kind kind = Kind::character;
  std::uint8_t character = 0;

  friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

// Reads a key script: {enter} {bs} {esc} {break} {shift} and {{ are named keys, any other
// character is typed as itself. An unknown name in braces gives no result.
std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view script);

}  // namespace platform::sim
