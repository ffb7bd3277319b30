// Readers of the two picture protocols for the tests, so that a test can compare what a
// terminal would show with the picture that was meant: sixel data back into pixels, and a kitty
// picture's chunks back into its header and RGBA bytes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/raster/image.h"

namespace machines::real::testing {

struct DecodedSixel {
  int declared_width = 0;  // from the raster attributes
  int declared_height = 0;
  devices::raster::Image image;  // the declared size; pixels never painted keep alpha 0
  std::string problem;           // empty when the data read cleanly
};
// Reads the first sixel picture (DCS ... q ... ST) in `bytes`.
DecodedSixel decode_sixel(std::string_view bytes);

struct DecodedKitty {
  std::map<std::string, std::string> keys;  // the first chunk's control keys
  std::vector<std::uint8_t> data;           // every chunk's payload, base64-decoded
  int chunks = 0;
  std::string problem;
};
// Reads the kitty graphics commands in `bytes` that transmit a picture.
DecodedKitty decode_kitty(std::string_view bytes);

// A PNG file's pixels as RGBA; an empty image when it does not read.
devices::raster::Image decode_png(const std::vector<std::uint8_t>& file);

}  // namespace machines::real::testing
