#include "devices/raster/picture_geometry.h"

#include <algorithm>

#include "devices/raster/raster.h"

namespace devices::raster {
namespace {

// The image's rows are shown 6/5 as tall as its columns are wide: a 640x400 picture on 4:3.
constexpr int row_stretch_numerator = 6;
constexpr int row_stretch_denominator = 5;

// The shown height of `width` pixels of image width, rounded to the nearest pixel.
int shown_height_for(long long width) {
  const long long numerator = width * image_height * row_stretch_numerator;
  const long long denominator = static_cast<long long>(image_width) * row_stretch_denominator;
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

int divide_rounding_up(int value, int divisor) {
  return (value + divisor - 1) / divisor;
}

// The largest whole step whose box fits in `width` by `height`; 0 when not even the first does.
int largest_step_within(int width, int height) {
  int step = 0;
  while (box_at_step(step + 1).width <= width && box_at_step(step + 1).height <= height) ++step;
  return step;
}

// The largest box of the picture's shape within `width` by `height`, both above 0: as wide as
// the area allows without passing its height.
PictureBox largest_box_within(int width, int height) {
  const long long width_for_height = static_cast<long long>(height) * image_width *
                                     row_stretch_denominator /
                                     (image_height * row_stretch_numerator);
  int box_width = static_cast<int>(std::min<long long>(width, width_for_height));
  // The rounding of the height may still pass the area by a pixel.
  while (box_width > 1 && shown_height_for(box_width) > height) --box_width;
  box_width = std::max(box_width, 1);
  return {0, 0, box_width, std::clamp(shown_height_for(box_width), 1, height)};
}

}  // namespace

PictureBox box_at_step(int step) {
  return {0, 0, image_width * step, shown_height_for(static_cast<long long>(image_width) * step)};
}

PictureBox picture_box(int output_width, int output_height, Sizing sizing) {
  if (output_width <= 0 || output_height <= 0) return {};
  const int step = largest_step_within(output_width, output_height);
  PictureBox box = step > 0 ? box_at_step(step) : largest_box_within(output_width, output_height);
  // Filling the window, the picture grows between the steps too.
  if (sizing == Sizing::filling) {
    const PictureBox largest = largest_box_within(output_width, output_height);
    if (largest.width > box.width) box = largest;
  }
  box.x = (output_width - box.width) / 2;
  box.y = (output_height - box.height) / 2;
  return box;
}

int prescale_factor(PictureBox box) {
  return std::max({1, divide_rounding_up(box.width, image_width),
                   divide_rounding_up(box.height, image_height)});
}

int starting_step(int usable_width, int usable_height) {
  return std::max(1, largest_step_within(usable_width / 10 * 9, usable_height / 10 * 9));
}

}  // namespace devices::raster
