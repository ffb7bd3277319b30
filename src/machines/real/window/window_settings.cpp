/*
 * Picks the window's settings out of a list of environment strings; full screen keeps its default
 * of off here.
 */
#include "machines/real/window/window_settings.h"

#include "machines/real/posix/environment.h"

namespace machines::real::window {
namespace {

bool set_and_not_empty(const std::vector<std::string>& environment, std::string_view name) {
  const std::optional<std::string_view> value = posix::environment_value(environment, name);
  return value && !value->empty();
}

}  // namespace

WindowSettings window_settings_from(const std::vector<std::string>& environment) {
  WindowSettings settings;
  settings.x11_desktop = set_and_not_empty(environment, "DISPLAY");
  settings.wayland_desktop = set_and_not_empty(environment, "WAYLAND_DISPLAY");
  // Unlike the two desktops, a driver set to an empty string counts as set and is kept as that
  // empty string.
  if (std::optional<std::string_view> driver =
          posix::environment_value(environment, "SDL_VIDEODRIVER")) {
    settings.video_driver = std::string(*driver);
  }
  return settings;
}

}  // namespace machines::real::window
