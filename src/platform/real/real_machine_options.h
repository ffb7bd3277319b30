// How the real machine is set up: the tick source, the display, and the keys. The platform's
// own settings come from the environment: GREETING_DISPLAY=terminal|window|none forces the
// display, and COLORTERM=truecolor|24bit lets the terminal take 24-bit colours.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/real/terminal_colour.h"
#include "platform/real/tick_source.h"

namespace platform::real {

enum class DisplayChoice {
  automatic,  // a terminal when one is attached, else none
  terminal,
  window,  // a window is not built yet: it is a terminal for now
  none,
};

enum class KeyInput {
  automatic,  // the display's terminal, or standard input when it is a terminal
  none,       // no keys at all
};

struct RealMachineOptions {
  std::unique_ptr<TickSource> tick_source;  // required
  DisplayChoice display = DisplayChoice::automatic;
  KeyInput keys = KeyInput::automatic;
  ColourDepth colour_depth = ColourDepth::palette256;
  DisplayClass display_class = DisplayClass::vga;
};

// The settings found in an environment of NAME=VALUE entries: the display choice and the
// colour depth. An unknown GREETING_DISPLAY value leaves the choice automatic.
struct EnvironmentSettings {
  DisplayChoice display = DisplayChoice::automatic;
  ColourDepth colour_depth = ColourDepth::palette256;
  friend bool operator==(const EnvironmentSettings&, const EnvironmentSettings&) = default;
};
EnvironmentSettings settings_from_environment(const std::vector<std::string>& environment);

// The process's environment, entries in order.
std::vector<std::string> process_environment();

}  // namespace platform::real
