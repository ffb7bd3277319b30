// The graphics screen through libchafa, as a yardstick for the program's own sixels: pixels into
// sixels. Chafa's objects stay inside; callers see plain bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/raster/image.h"

struct ChafaTermInfo;

namespace bench {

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

}  // namespace bench
