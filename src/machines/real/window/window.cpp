#include "machines/real/window/window.h"

#include "machines/real/window/display.h"

namespace machines::real {

WindowOpening open_window(platform::KeyboardBuffer& keyboard, const WindowSettings& settings) {
  WindowOpening opening;
  opening.display = WindowDisplay::open(keyboard, settings, opening.why_not);
  return opening;
}

}  // namespace machines::real
