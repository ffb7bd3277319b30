// The graphics screen on a terminal. Drawing the 320x200 picture (character symbols, or sixel
// and kitty pictures where the terminal takes them) is a step of its own; until it is done the
// terminal keeps what it showed, and the next text frame is drawn afresh over it.
#pragma once

#include <string>

#include "platform/frames.h"
#include "platform/real/terminal_layout.h"

namespace platform::real {

// The bytes that show `frame` on a terminal of `size`; empty while pictures are not drawn.
std::string draw_picture(const GraphicsFrame& frame, TerminalSize size);

}  // namespace platform::real
