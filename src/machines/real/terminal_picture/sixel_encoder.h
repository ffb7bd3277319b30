// A picture of few colours as sixels, written here rather than by a general encoder: each colour
// register is set to the picture's own colour, to the nearest step the protocol's percentages
// have, so the pixels meet the cells around them without a seam, and no colour is dithered or
// merged.
#pragma once

#include <string>

#include "machines/real/terminal_picture/indexed_image.h"

namespace machines::real::terminal_picture {

// The device control string that shows `image` at the cursor, one sixel pixel a picture pixel.
std::string sixel_picture(const IndexedImage& image);

// The percentage (0 to 100) a colour register is given for the channel value `value` (0 to 255).
int sixel_percent(int value);

}  // namespace machines::real::terminal_picture
