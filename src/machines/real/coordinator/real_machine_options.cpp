#include "machines/real/coordinator/real_machine_options.h"

#include <optional>
#include <string_view>

#include "machines/real/posix/environment.h"

namespace machines::real::coordinator {

PlatformSettings settings_from_environment(const std::vector<std::string>& environment) {
  PlatformSettings settings;
  if (std::optional<std::string_view> display =
          posix::environment_value(environment, "GREETING_DISPLAY")) {
    if (*display == "terminal") settings.display = DisplayChoice::terminal;
    if (*display == "window") settings.display = DisplayChoice::window;
    if (*display == "none") settings.display = DisplayChoice::none;
  }
  settings.window = window::window_settings_from(environment);
  settings.terminal = terminal::terminal_settings_from(environment);
  return settings;
}

bool desktop_in_environment(const std::vector<std::string>& environment) {
  return window::window_settings_from(environment).desktop();
}

bool terminal_drawn_on(const PlatformSettings& settings) {
  return settings.terminal.draws || settings.display == DisplayChoice::terminal;
}

std::vector<DisplayKind> displays_to_try(DisplayChoice choice, bool desktop) {
  switch (choice) {
    case DisplayChoice::automatic:
      if (desktop) return {DisplayKind::terminal, DisplayKind::window};
      return {DisplayKind::terminal};
    case DisplayChoice::terminal:
      return {DisplayKind::terminal};
    case DisplayChoice::window:
      return {DisplayKind::window, DisplayKind::terminal};
    case DisplayChoice::none:
      return {};
  }
  return {};
}

}  // namespace machines::real::coordinator
