// Where the picture goes on the page, in CSS pixels: as large as the 4:3 shape allows in the
// area given, so that on a phone it fills the width held upright and the height on its side;
// but at a whole step of its first size (672 by 518.4) wherever a step fills at least 95% of the
// side that limits it, losing less than a tenth of the space, so that a desktop's picture stays
// crisp. The steps are counted in CSS pixels, whatever the device's pixel ratio.
#pragma once

#include "devices/raster/picture_geometry.h"

namespace machines::web {

devices::raster::PictureBox page_picture_box(int width, int height);

// The whole factor the image is enlarged by before it is smoothed into `box`, drawn at
// `device_pixel_ratio` device pixels to a CSS pixel.
int page_prescale_factor(const devices::raster::PictureBox& box, double device_pixel_ratio);

}  // namespace machines::web
