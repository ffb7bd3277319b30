/*
 * Turns environment entries into terminal settings: TERM decides whether anything is drawn,
 * COLORTERM can select truecolor, and the entries themselves go along with the result.
 */
#include "machines/real/terminal/settings.h"

#include <optional>
#include <string_view>

#include "machines/real/environment.h"

namespace machines::real {

TerminalSettings terminal_settings_from(const std::vector<std::string>& environment) {
  TerminalSettings settings;
  const std::optional<std::string_view> name = environment_value(environment, "TERM");
  settings.draws = name && !name->empty() && *name != "dumb";
  if (std::optional<std::string_view> colours = environment_value(environment, "COLORTERM")) {
    // The match is exact: any other value leaves the depth at the struct's default.
    if (*colours == "truecolor" || *colours == "24bit") {
      settings.colour_depth = ColourDepth::truecolor;
    }
  }
  settings.environment = terminal_environment_from(environment);
  settings.entries = environment;
  return settings;
}

}  // namespace machines::real
