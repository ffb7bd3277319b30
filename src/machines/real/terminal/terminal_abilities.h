// What the terminal's description in the terminfo database says it can do, read once at start:
// how many colours, whether it takes 24-bit colour, whether erasing fills with the background
// colour, and whether it can place the cursor at all.
#pragma once

#include <optional>
#include <string>

namespace machines::real::terminal {

struct TerminalAbilities {
  int colours = 0;                // 0: no colour at all
  bool direct_colour = false;     // the RGB (or Tc) flag: 24-bit colour values
  bool erases_in_colour = false;  // bce
  bool places_cursor = false;     // cup
  friend bool operator==(const TerminalAbilities&, const TerminalAbilities&) = default;
};

// The abilities the terminfo database gives the terminal type `name`; nothing when the database
// does not know it.
std::optional<TerminalAbilities> terminfo_abilities(const std::string& name);

}  // namespace machines::real::terminal
