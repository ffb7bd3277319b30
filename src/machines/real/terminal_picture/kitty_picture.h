// The kitty graphics protocol's picture: RGBA pixels in base64, sent in chunks, which the
// terminal stretches over a block of cells at the cursor.
#pragma once

#include <string>

#include "devices/raster/image.h"

namespace machines::real::terminal_picture {

// The commands that show `image` over `columns` x `rows` cells from the cursor. No answer is
// asked for: it would come back among the keys.
std::string kitty_picture(const devices::raster::Image& image, int columns, int rows);

}  // namespace machines::real::terminal_picture
