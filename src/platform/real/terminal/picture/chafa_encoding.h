// The graphics screen through libchafa: pixels into the sixel and kitty picture protocols.
// Chafa's objects stay inside; callers see plain bytes.
#pragma once

#include <memory>
#include <string>

#include "platform/raster/image.h"

struct ChafaCanvas;
struct ChafaTermInfo;

namespace platform::real {

struct ChafaRelease {
  void operator()(ChafaCanvas* canvas) const;
  void operator()(ChafaTermInfo* info) const;
};

class PixelEncoder {
 public:
  PixelEncoder();

  // A sixel picture of `image` at its own size; the height must be a multiple of six, so
  // nothing is cut off or scaled.
  std::string sixel(const raster::Image& image);
  // A kitty graphics picture of `image` as it stands, which the terminal scales into
  // `columns` x `rows` cells; the image's sides must be whole multiples of them.
  std::string kitty(const raster::Image& image, int columns, int rows);

 private:
  std::string encode(const raster::Image& image, bool sixels, int columns, int rows);

  std::unique_ptr<ChafaTermInfo, ChafaRelease> term_info_;
};

}  // namespace platform::real
