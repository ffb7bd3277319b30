// A picture of at most 256 colours as the bytes of a palette PNG file, packed to the fewest bits a
// pixel its colours need: a few kilobytes for a screen of the program, where RGBA is hundreds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/frames.h"

namespace devices::png {

// The PNG file of a `width` x `height` picture whose pixels are `indices` (row after row) into
// `palette` (1 to 256 colours); empty when the sizes do not fit together.
std::vector<std::uint8_t> palette_png(int width, int height, std::span<const platform::Rgb> palette,
                                      std::span<const std::uint8_t> indices);

}  // namespace devices::png
