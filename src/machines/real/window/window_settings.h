// What the environment and the command line say about the window, read once at start with the
// platform's other settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace machines::real::window {

struct WindowSettings {
  // DISPLAY and WAYLAND_DISPLAY set and not empty: the desktops a window can open on.
  bool x11_desktop = false;
  bool wayland_desktop = false;
  // Whether a desktop is there for a window to open on.
  bool desktop() const { return x11_desktop || wayland_desktop; }
  // SDL_VIDEODRIVER, when the user names the video driver SDL is to use.
  std::optional<std::string> video_driver;
  // The window opens filling the screen: the command line's choice, not the environment's.
  bool fullscreen = false;
};

WindowSettings window_settings_from(const std::vector<std::string>& environment);

}  // namespace machines::real::window
