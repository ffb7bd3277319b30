/*
 * Turns NAME=VALUE entries into display and colour settings, and a display choice into an ordered
 * list of display kinds. The lookups read only the vector they are given; process_environment
 * alone touches the process's own variables. Whether there is a desktop matters only to the
 * automatic choice.
 */
#include "platform/real/real_machine_options.h"

#include <optional>
#include <string_view>

extern char** environ;

namespace platform::real {
namespace {

// The value of the first entry named `name`, if there is one.
std::optional<std::string_view> value_of(const std::vector<std::string>& environment,
                                         std::string_view name) {
  for (const std::string& entry : environment) {
    std::string_view text = entry;
    // The strict size test keeps the index of '=' in range. For DISPLAY, "DISPLAY=:0" gives ":0",
    // "DISPLAY=" gives an empty value, and "DISPLAYS=1" is passed over. The view returned points
    // into the caller's entry.
    if (text.size() > name.size() && text.substr(0, name.size()) == name &&
        text[name.size()] == '=') {
      return text.substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

EnvironmentSettings settings_from_environment(const std::vector<std::string>& environment) {
  EnvironmentSettings settings;
  if (std::optional<std::string_view> display = value_of(environment, "GREETING_DISPLAY")) {
    // The match is exact, so "Window" changes nothing.
    if (*display == "terminal") settings.display = DisplayChoice::terminal;
    if (*display == "window") settings.display = DisplayChoice::window;
    if (*display == "none") settings.display = DisplayChoice::none;
  }
  if (std::optional<std::string_view> colours = value_of(environment, "COLORTERM")) {
    if (*colours == "truecolor" || *colours == "24bit") {
      settings.colour_depth = ColourDepth::truecolor;
    }
  }
  return settings;
}

bool desktop_in_environment(const std::vector<std::string>& environment) {
  for (std::string_view name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    std::optional<std::string_view> value = value_of(environment, name);
    // A variable set to nothing counts as unset, and the next name is still tried.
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
      return {DisplayKind::window, DisplayKind::terminal};
    case DisplayChoice::none:
      return {};
  }
  return {};
}

std::vector<std::string> process_environment() {
  std::vector<std::string> entries;
  // environ itself can be null, as after clearenv().
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    entries.emplace_back(*entry);
  }
  return entries;
}

}  // namespace platform::real
