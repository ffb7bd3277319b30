// What the environment says about the terminal, read once at start with the platform's other
// settings and handed to the session, the display and the pictures, which read no environment of
// their own.
#pragma once

#include <string>
#include <vector>

#include "machines/real/terminal/colour.h"
#include "machines/real/terminal/probe.h"

namespace machines::real::terminal {

struct TerminalSettings {
  // TERM unset, empty or "dumb": the terminal says it can neither place the cursor nor show
  // colours, so nothing is drawn on it.
  bool draws = true;
  // COLORTERM=truecolor or 24bit: the terminal takes 24-bit colours.
  ColourDepth colour_depth = ColourDepth::palette256;
  // TERM, TMUX, STY and GREETING_SYMBOLS: what the start-up questions and the block art may expect
  // of the terminal.
  TerminalEnvironment environment;
  // The whole environment, in which the picture encoder looks up the terminal's own sequences.
  std::vector<std::string> entries;
};

TerminalSettings terminal_settings_from(const std::vector<std::string>& environment);

}  // namespace machines::real::terminal
