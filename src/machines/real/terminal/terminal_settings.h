// What the environment says about the terminal, read once at start with the platform's other
// settings and handed to the session, the display and the pictures, which read no environment of
// their own.
#pragma once

#include <string>
#include <vector>

#include "machines/real/terminal/character_set.h"
#include "machines/real/terminal/colour.h"
#include "machines/real/terminal/probe.h"

namespace machines::real::terminal {

struct TerminalSettings {
  // TERM unset, empty or "dumb": the terminal says it can neither place the cursor nor show
  // colours, so nothing is drawn on it.
  bool draws = true;
  // COLORTERM=truecolor or 24bit, or the terminal's description: the colours it takes. NO_COLOR
  // set and not empty: none, whatever the terminal could.
  ColourDepth colour_depth = ColourDepth::palette256;
  // Whether the colours are the description's few, which the probe may find more of.
  bool colours_from_description = false;
  // The description's bce: the terminal erases in the current background colour.
  bool erases_in_colour = false;
  // The locale's character set.
  CharacterSet character_set = CharacterSet::utf8;
  // TERM, TMUX, STY, GREETING_SYMBOLS and GREETING_PICTURE: what the start-up questions and the
  // pictures may expect of the terminal.
  TerminalEnvironment environment;
};

TerminalSettings terminal_settings_from(const std::vector<std::string>& environment);

// The colour depth once the probe has answered: a description of few colours is raised to 256
// when the terminal's table was found to reach that far.
ColourDepth probed_colour_depth(const TerminalSettings& settings, bool colour_table);

}  // namespace machines::real::terminal
