// Where the picture goes in a window or a web page.
//
// The original screen's 640x400 picture filled a 4:3 tube, so each of its pixels was 1.2 times
// as tall as it was wide. The window and the page keep that shape: the 672x432 image, border
// included, is shown 672 wide and 518.4 tall at its first whole size, and grows in whole steps of
// that size as the area grows, centred in it. An area smaller than the first step shows the
// picture shrunk to fit, in the same shape. A maximised or full-screen window, whose size the
// desktop decides, shows it as large as the shape allows, between steps too.
//
// The image is first enlarged by a whole factor with every pixel copied (no blur), then smoothed
// into the box: each picture pixel keeps its solid colour, and only the one row or column of
// the window or the page where two pixels meet shows a mix of them.
#pragma once

namespace devices::raster {

struct PictureBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

// The size of the picture at whole step `step` (1 and up), placed at the origin.
PictureBox box_at_step(int step);

enum class Sizing {
  whole_steps,  // a window or a page the user sizes
  filling,      // a maximised or full-screen window
};

// The picture's place in a drawable area that is `output_width` by `output_height`
// pixels, centred: in whole steps, the largest that fits, and below the first step the largest
// box of the same shape; filling, always the largest box of the same shape. Empty when the area
// is.
PictureBox picture_box(int output_width, int output_height, Sizing sizing = Sizing::whole_steps);

// The whole factor the image is enlarged by before it is smoothed into `box`: enough that the
// smoothing only ever shrinks it, so a pixel's colour stays solid inside its area.
int prescale_factor(PictureBox box);

// The step a new window opens at on a screen whose usable area is the given size: the largest
// that leaves a tenth of each side for the window's frame and the rest of the desktop, at least 1.
int starting_step(int usable_width, int usable_height);

}  // namespace devices::raster
