/*
 * Moves the new display into a pointer to its base interface, so callers need none of SDL's types.
 */
#include "machines/real/window/window.h"

#include "machines/real/window/window_display.h"

namespace machines::real::window {

WindowOpening open_window(platform::KeyboardBuffer& keyboard, const WindowSettings& settings) {
  WindowOpening opening;
  opening.display = WindowDisplay::open(keyboard, settings, opening.why_not);
  return opening;
}

}  // namespace machines::real::window
