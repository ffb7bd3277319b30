// Which of SDL's video drivers a window may open on.
//
// Left to itself, SDL tries every driver it has and, where no desktop answers, ends on its
// offscreen one: the window then opens where nobody can see it, and the run shows nothing at all,
// while the drivers tried on the way (Wayland's above all) complain on standard error. So SDL is
// offered only the drivers of the desktops the environment names, and without one no window is
// tried at all. A driver the user names in SDL_VIDEODRIVER is theirs: SDL takes it as named, the
// offscreen one included, which is how a window runs unseen on purpose.
#pragma once

#include <optional>
#include <string>

#include "machines/real/window/window_settings.h"

namespace machines::real::window {

struct VideoDrivers {
  // The drivers SDL may try, in order, as its video driver hint takes them; empty when the user
  // named the driver.
  std::string offered;
  // Why no window can open, when none can.
  std::optional<std::string> why_not;
};

VideoDrivers video_drivers_for(const WindowSettings& settings);

}  // namespace machines::real::window
