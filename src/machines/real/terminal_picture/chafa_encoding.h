// The graphics screen through libchafa: pixels into sixels. Chafa's objects stay inside;
// callers see plain bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/raster/image.h"

struct ChafaTermInfo;

namespace machines::real::terminal_picture {

struct ChafaRelease {
  void operator()(ChafaTermInfo* info) const;
};

class PixelEncoder {
 public:
  // Looks up the terminal's sequences by what `environment` (NAME=VALUE entries) says of it.
  explicit PixelEncoder(const std::vector<std::string>& environment);

  // A sixel picture of `image` at its own size; the height must be a multiple of six, so
  // nothing is cut off or scaled.
  std::string sixel(const devices::raster::Image& image);

 private:
  std::unique_ptr<ChafaTermInfo, ChafaRelease> term_info_;
};

}  // namespace machines::real::terminal_picture
