/*
 * Turns a list of environment entries into one settings value, and decides which displays to try
 * and in what order. Reading the settings also gathers a message for each of three settings whose
 * value is not in its table; the messages are stored in the result, not printed here. The
 * functions work only on what they are given and keep no state between calls.
 */
#include "machines/real/coordinator/real_machine_options.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "machines/real/posix/environment.h"

namespace machines::real::coordinator {

PlatformSettings settings_from_environment(const std::vector<std::string>& environment) {
  PlatformSettings settings;
  // The match is exact, so "Window" or an empty value changes nothing here and is reported by
  // unknown_setting_values instead.
  if (std::optional<std::string_view> display =
          posix::environment_value(environment, "GREETING_DISPLAY")) {
    if (*display == "terminal") settings.display = DisplayChoice::terminal;
    if (*display == "window") settings.display = DisplayChoice::window;
    if (*display == "none") settings.display = DisplayChoice::none;
  }
  settings.window = window::window_settings_from(environment);
  settings.terminal = terminal::terminal_settings_from(environment);
  settings.unknown_values = unknown_setting_values(environment);
  return settings;
}

std::vector<std::string> unknown_setting_values(const std::vector<std::string>& environment) {
  struct Setting {
    std::string_view name;
    std::vector<std::string_view> values;
  };
  // The display names must agree with those compared in settings_from_environment: one added only
  // there would take effect and still be reported as left out.
  const Setting settings[] = {
      {"GREETING_DISPLAY", {"terminal", "window", "none"}},
      {"GREETING_SYMBOLS", {"half", "sextant"}},
      {"GREETING_PICTURE", {"sixel", "kitty", "blocks"}},
  };
  std::vector<std::string> lines;
  for (const Setting& setting : settings) {
    const std::optional<std::string_view> value =
        posix::environment_value(environment, setting.name);
    if (!value ||
        std::find(setting.values.begin(), setting.values.end(), *value) != setting.values.end()) {
      continue;
    }
    std::string line = "greeting: " + std::string(setting.name) + "=" + std::string(*value) +
                       " is left out: it takes ";
    for (std::size_t index = 0; index < setting.values.size(); ++index) {
      // Three values read "terminal, window or none", two read "half or sextant".
      if (index > 0) line += index + 1 == setting.values.size() ? " or " : ", ";
      line += setting.values[index];
    }
    lines.push_back(line + "\n");
  }
  return lines;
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
  // Reached only by a value outside the enumerators, which opens no display.
  return {};
}

}  // namespace machines::real::coordinator
