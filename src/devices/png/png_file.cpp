#include "devices/png/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace devices::png {

std::optional<std::string> write_png(const std::string& path, const raster::Image& image) {
  if (image.width <= 0 || image.height <= 0) return "the image has no pixels";
  if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return "the image's pixel data does not match its size";
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot create " + path + ": " + std::strerror(errno);

  // libpng's simplified interface reports errors through the image record instead of a long
  // jump, which would skip the destructors of this code.
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  std::optional<std::string> error;
  if (png_image_write_to_stdio(&png, file, 0, image.rgba.data(), 0, nullptr) == 0) {
    error = "cannot write " + path + ": " + png.message;
  }
  png_image_free(&png);
  if (std::fclose(file) != 0 && !error) {
    error = "cannot write " + path + ": " + std::strerror(errno);
  }
  // A file left half written would look like a picture to the next reader.
  if (error) std::remove(path.c_str());
  return error;
}

}  // namespace devices::png
