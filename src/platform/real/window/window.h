// The window on the desktop as the machine sees it: a display that opens on the program's own
// thread, or nothing where there is no desktop to open it on. SDL stays inside the folder.
#pragma once

#include <memory>

#include "platform/keyboard_buffer.h"
#include "platform/real/display.h"

namespace platform::real {

// Opens the window on the calling thread, the keys typed into it going into `keyboard`; nothing
// when there is no display server or SDL's video does not start.
std::unique_ptr<Display> open_window(KeyboardBuffer& keyboard);

}  // namespace platform::real
