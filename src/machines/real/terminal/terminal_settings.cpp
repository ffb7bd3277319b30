#include "machines/real/terminal/terminal_settings.h"

#include <optional>
#include <string_view>

#include "machines/real/posix/environment.h"

namespace machines::real::terminal {

TerminalSettings terminal_settings_from(const std::vector<std::string>& environment) {
  TerminalSettings settings;
  const std::optional<std::string_view> name = posix::environment_value(environment, "TERM");
  settings.draws = name && !name->empty() && *name != "dumb";
  if (std::optional<std::string_view> colours =
          posix::environment_value(environment, "COLORTERM")) {
    if (*colours == "truecolor" || *colours == "24bit") {
      settings.colour_depth = ColourDepth::truecolor;
    }
  }
  settings.environment = terminal_environment_from(environment);
  settings.entries = environment;
  return settings;
}

}  // namespace machines::real::terminal
