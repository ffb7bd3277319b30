/*
 * Reads the display settings out of NAME=VALUE entries and turns a display choice into an ordered
 * list of kinds to try. The machine's constructor walks that list and keeps the first display that
 * opens.
 */
#include "platform/real/options.h"

#include <optional>
#include <string_view>

#include "platform/real/environment.h"

namespace platform::real {

PlatformSettings settings_from_environment(const std::vector<std::string>& environment) {
  PlatformSettings settings;
  if (std::optional<std::string_view> display =
          environment_value(environment, "GREETING_DISPLAY")) {
    // The match is exact, so "Window" or an unset variable leaves the default choice in place.
    if (*display == "terminal") settings.display = DisplayChoice::terminal;
    if (*display == "window") settings.display = DisplayChoice::window;
    if (*display == "none") settings.display = DisplayChoice::none;
  }
  settings.desktop = desktop_in_environment(environment);
  settings.terminal = terminal_settings_from(environment);
  return settings;
}

bool desktop_in_environment(const std::vector<std::string>& environment) {
  for (std::string_view name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    std::optional<std::string_view> value = environment_value(environment, name);
    // A variable that is set but empty counts as no desktop.
    if (value && !value->empty()) return true;
  }
  return false;
}

std::vector<DisplayKind> displays_to_try(DisplayChoice choice, bool desktop) {
  switch (choice) {
    case DisplayChoice::automatic:
      if (desktop) return {DisplayKind::terminal, DisplayKind::window};
      return {DisplayKind::terminal};
    case DisplayChoice::terminal:
      return {DisplayKind::terminal};
    case DisplayChoice::window:
      // The terminal comes second as the fallback when no window opens.
      return {DisplayKind::window, DisplayKind::terminal};
    case DisplayChoice::none:
      // With nothing to try, the machine ends up with NoDisplay.
      return {};
  }
  return {};
}

}  // namespace platform::real
