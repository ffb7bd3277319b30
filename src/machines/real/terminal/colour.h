// Colours as a terminal is told them: 24-bit values where the terminal takes them, else the
// nearest entry of the 256-colour table's cube and grey ramp. The table's first 16 entries are
// never used: users theme them, so they would not show the PC's colours.
#pragma once

#include <optional>
#include <string>

#include "platform/frames.h"

namespace machines::real::terminal {

enum class ColourDepth { truecolor, palette256 };

// The entry of the 256-colour table (16 to 255) nearest to `colour`.
int palette256_index(platform::Rgb colour);

// The colour a terminal shows for `colour` at `depth`: itself in 24-bit colour, else the value
// of its entry in the 256-colour table.
platform::Rgb shown_colour(platform::Rgb colour, ColourDepth depth);

// Appends one SGR sequence that sets the foreground, the background, or both (the ones given).
void append_colours(std::string& out, ColourDepth depth, std::optional<platform::Rgb> foreground,
                    std::optional<platform::Rgb> background);

}  // namespace machines::real::terminal
