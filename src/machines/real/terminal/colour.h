// The colours a terminal is told: 24-bit values where it takes them, else the nearest entry of
// the 256-colour table's cube and grey ramp, else the nearest of the sixteen (or eight) colours of
// its own table in the PC's order, else none at all, the screen shown with bold and reverse. The
// 256-colour table's first 16 entries are never used where the others are: users theme them, so
// they would not show the PC's colours.
#pragma once

#include <optional>
#include <string>

#include "platform/frames.h"

namespace machines::real::terminal {

enum class ColourDepth { truecolor, palette256, palette16, palette8, none };

// How a cell is drawn: its colours as the terminal's own numbers (a 24-bit value, an entry of its
// table) or -1 for the terminal's own colour, and the attributes a terminal without colours shows
// the screen with.
struct Pen {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// How a pen's colour numbers are written.
enum class PenColours {
  direct,    // 38;2;r;g;b, the numbers 24-bit values
  table256,  // 38;5;n
  table16,   // 30-37 and 90-97, 40-47 and 100-107
  table8,    // 30-37 and 40-47
};
PenColours pen_colours_for(ColourDepth depth);

// The pen that shows `foreground` on `background` at `depth`.
Pen pen_for(platform::Rgb foreground, platform::Rgb background, ColourDepth depth);

// The entry of the 256-colour table (16 to 255) nearest to `colour`.
int palette256_index(platform::Rgb colour);

// The PC colour (0 to 15) nearest to `colour`, and its entry in a terminal's own sixteen.
int nearest_pc_colour(platform::Rgb colour);
int terminal_colour_of_pc_colour(int pc_colour);

// The colour a terminal shows for `colour` at `depth`: itself in 24-bit colour, else the value
// of its entry in the 256-colour table, else the nearest PC colour.
platform::Rgb shown_colour(platform::Rgb colour, ColourDepth depth);

// What sets the Linux console's sixteen colours (ESC ] P n rrggbb) to the PC's, each where the
// PC's colour of that number is drawn, and what puts back the console's own (ESC ] R).
std::string linux_console_palette();
inline constexpr const char* linux_console_palette_reset = "\x1b]R";

// Appends one SGR sequence that sets the foreground, the background, or both (the ones given),
// at 24-bit or 256 colours.
void append_colours(std::string& out, ColourDepth depth, std::optional<platform::Rgb> foreground,
                    std::optional<platform::Rgb> background);

}  // namespace machines::real::terminal
