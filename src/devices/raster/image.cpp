/*
 * Looks colours up linearly in an image's palette and appends new ones, so indices already drawn
 * stay valid.
 */
#include "devices/raster/image.h"

#include "platform/assertion.h"

namespace devices::raster {

std::uint8_t IndexedImage::index_of(platform::Rgb colour) {
  for (std::size_t index = 0; index < palette.size(); ++index) {
    if (palette[index] == colour) return static_cast<std::uint8_t>(index);
  }
  // A full palette still answers for colours it holds.
  GREETING_ASSERT(palette.size() < 256, "an indexed image holds at most 256 colours");
  palette.push_back(colour);
  return static_cast<std::uint8_t>(palette.size() - 1);
}

}  // namespace devices::raster
