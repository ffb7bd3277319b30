// The window on the desktop as the machine sees it: a display that opens on the program's own
// thread, or nothing where there is no desktop to open it on. SDL stays inside the folder.
#pragma once

#include <memory>
#include <string>

#include "machines/real/console/display.h"
#include "machines/real/window/window_settings.h"
#include "platform/keyboard_buffer.h"

namespace machines::real::window {

struct WindowOpening {
  std::unique_ptr<console::Display> display;  // nothing when no window can be shown
  std::string why_not;                        // then, in a few words, why
};

// Opens the window on the calling thread, the keys typed into it going into `keyboard`; nothing
// when there is no desktop to show it on, SDL's video does not start there, or SDL offers only a
// driver that shows nothing.
WindowOpening open_window(platform::KeyboardBuffer& keyboard, const WindowSettings& settings);

}  // namespace machines::real::window
