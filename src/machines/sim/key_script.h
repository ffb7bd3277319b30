// Scripted typing for the simulated machine: "12-20-2026{enter}" as a list of key presses.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keyboard_buffer.h"

namespace machines::sim {

// A scripted key is a press as any backend hands it to the keyboard.
using ScriptedKey = platform::KeyPress;

// Reads a key script: {enter} {bs} {esc} {break} {shift} and {{ are named keys, any other
// character is typed as itself. An unknown name in braces gives no result.
std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view script);

}  // namespace machines::sim
