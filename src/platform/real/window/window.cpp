#include "platform/real/window/window.h"

#include "platform/real/window/display.h"

namespace platform::real {

std::unique_ptr<Display> open_window(KeyboardBuffer& keyboard) {
  return WindowDisplay::open(keyboard);
}

}  // namespace platform::real
