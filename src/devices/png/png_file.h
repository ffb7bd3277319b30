// Saving an image as a PNG file, as the simulator does for the screens it records.
#pragma once

#include <optional>
#include <string>

#include "devices/raster/image.h"

namespace devices::png {

// Writes the image as an 8-bit RGBA PNG. Returns nothing on success, else why the file could not
// be written; no partial file is left behind then.
std::optional<std::string> write_png(const std::string& path, const raster::Image& image);

}  // namespace devices::png
