/*
 * Yields no bytes, whatever the frame or the terminal's size.
 */
#include "platform/real/terminal_picture.h"

namespace platform::real {

std::string draw_picture(const GraphicsFrame&, TerminalSize) {
  return {};
}

}  // namespace platform::real
