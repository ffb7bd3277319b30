/*
 * Hands the result's own why_not to WindowDisplay::open, so display and reason come back together.
 */
#include "platform/real/window/window.h"

#include "platform/real/window/display.h"

namespace platform::real {

WindowOpening open_window(KeyboardBuffer& keyboard, const WindowSettings& settings) {
  WindowOpening opening;
  opening.display = WindowDisplay::open(keyboard, settings, opening.why_not);
  return opening;
}

}  // namespace platform::real
