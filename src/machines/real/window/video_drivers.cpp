#include "machines/real/window/video_drivers.h"

namespace machines::real::window {

VideoDrivers video_drivers_for(const WindowSettings& settings) {
  if (settings.video_driver && !settings.video_driver->empty()) return {};
  // X11 first where both answer, as SDL itself prefers: XWayland serves the same desktop.
  std::string offered;
  if (settings.x11_desktop) offered = "x11";
  if (settings.wayland_desktop) offered += offered.empty() ? "wayland" : ",wayland";
  if (offered.empty()) {
    return {{}, "no desktop to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)"};
  }
  return {offered, std::nullopt};
}

}  // namespace machines::real::window
