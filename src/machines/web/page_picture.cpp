#include "machines/web/page_picture.h"

#include <cmath>

namespace machines::web {
namespace {

// A whole step is kept when it is at least this share of the largest box, in hundredths.
constexpr int whole_step_share_percent = 95;

}  // namespace

devices::raster::PictureBox page_picture_box(int width, int height) {
  using devices::raster::Sizing;
  const devices::raster::PictureBox stepped =
      devices::raster::picture_box(width, height, Sizing::whole_steps);
  const devices::raster::PictureBox largest =
      devices::raster::picture_box(width, height, Sizing::filling);
  return stepped.width * 100 >= largest.width * whole_step_share_percent ? stepped : largest;
}

int page_prescale_factor(const devices::raster::PictureBox& box, double device_pixel_ratio) {
  devices::raster::PictureBox drawn = box;
  drawn.width = static_cast<int>(std::lround(box.width * device_pixel_ratio));
  drawn.height = static_cast<int>(std::lround(box.height * device_pixel_ratio));
  return devices::raster::prescale_factor(drawn);
}

}  // namespace machines::web
