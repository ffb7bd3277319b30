#include "machines/real/terminal/terminal_abilities.h"

#include <algorithm>

// The terminfo header defines a macro for every capability's name, so it comes last and alone.
#include <term.h>

namespace machines::real::terminal {

std::optional<TerminalAbilities> terminfo_abilities(const std::string& name) {
  if (name.empty()) return std::nullopt;
  int error = 0;
  // The description is read into a terminal of its own, which is let go again at once; the
  // descriptor is only used for the size, which is taken elsewhere.
  TERMINAL* previous = set_curterm(nullptr);
  if (setupterm(name.c_str(), -1, &error) != 0) {
    set_curterm(previous);
    return std::nullopt;
  }
  TerminalAbilities abilities;
  abilities.colours = std::max(0, tigetnum("colors"));
  abilities.direct_colour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
  abilities.erases_in_colour = tigetflag("bce") > 0;
  // A missing string capability is a null pointer, one the name is not a string of is -1.
  const char* move = tigetstr("cup");
  abilities.places_cursor = move != nullptr && move != reinterpret_cast<char*>(-1);
  del_curterm(set_curterm(previous));
  return abilities;
}

}  // namespace machines::real::terminal
