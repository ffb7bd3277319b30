// The figure notation: one-letter commands that move a pen over the graphics screen and draw a
// line behind it. A figure starts where the pen stands, draws in the drawing attribute and leaves
// the pen where its last move ended; its scale and angle last until the next switch into mode 1.
#pragma once

#include <string_view>

#include "host/variables.h"
#include "platform/machine.h"
#include "screen/graphics_screen.h"

namespace screen {

// Interprets one figure text on the screen. The machine lends the working memory that the P
// command's fill needs; the variables are what X and the "=" form of a number refer to. Every
// error of the notation ends the run; what was drawn before it stays.
void draw_figure(GraphicsScreen& screen, platform::Machine& machine,
                 const host::Variables& variables, std::string_view text);

}  // namespace screen
