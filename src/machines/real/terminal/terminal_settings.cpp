/*
 * Settles the terminal's settings in layers, each overriding the one before: the terminfo
 * description, then COLORTERM, then NO_COLOR. Beside the depth it keeps a flag for a depth that
 * came from a description of few colours. Only with that flag set does the later step, which takes
 * the probe's finding, raise the depth.
 */
#include "machines/real/terminal/terminal_settings.h"

#include <optional>
#include <string_view>

#include "machines/real/posix/environment.h"
#include "machines/real/terminal/terminal_abilities.h"

namespace machines::real::terminal {
namespace {

// Counts between two steps fall to the lower one: 88 colours give palette16, and fewer than 8 give
// none.
ColourDepth depth_for(const TerminalAbilities& abilities) {
  if (abilities.direct_colour) return ColourDepth::truecolor;
  if (abilities.colours >= 256) return ColourDepth::palette256;
  if (abilities.colours >= 16) return ColourDepth::palette16;
  if (abilities.colours >= 8) return ColourDepth::palette8;
  return ColourDepth::none;
}

}  // namespace

TerminalSettings terminal_settings_from(const std::vector<std::string>& environment) {
  TerminalSettings settings;
  const std::optional<std::string_view> name = posix::environment_value(environment, "TERM");
  settings.draws = name && !name->empty() && *name != "dumb";
  // A terminal the database does not know is taken to have the 256 colours of the usual ones.
  if (std::optional<TerminalAbilities> abilities =
          terminfo_abilities(std::string(name.value_or("")))) {
    settings.erases_in_colour = abilities->erases_in_colour;
    settings.colour_depth = depth_for(*abilities);
    settings.colours_from_description = settings.colour_depth == ColourDepth::palette8 ||
                                        settings.colour_depth == ColourDepth::palette16;
  }
  if (std::optional<std::string_view> colours =
          posix::environment_value(environment, "COLORTERM")) {
    if (*colours == "truecolor" || *colours == "24bit") {
      settings.colour_depth = ColourDepth::truecolor;
      settings.colours_from_description = false;
    }
  }
  // Unset and empty count alike. Clearing the flag as well keeps the probe's answer from bringing
  // colours back.
  if (!posix::environment_value(environment, "NO_COLOR").value_or("").empty()) {
    settings.colour_depth = ColourDepth::none;
    settings.colours_from_description = false;
  }
  settings.character_set = character_set_from(environment);
  settings.environment = terminal_environment_from(environment);
  // Set after the environment is assigned, which would overwrite it, and after COLORTERM and
  // NO_COLOR have settled the flag.
  settings.environment.asks_colour_table = settings.colours_from_description;
  settings.environment.block_symbols =
      settings.environment.block_symbols && settings.character_set == CharacterSet::utf8;
  return settings;
}

ColourDepth probed_colour_depth(const TerminalSettings& settings, bool colour_table) {
  if (settings.colours_from_description && colour_table) return ColourDepth::palette256;
  return settings.colour_depth;
}

}  // namespace machines::real::terminal
