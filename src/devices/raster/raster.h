// The one rasterizer: turns the frame the screen service presents into the pixels that every
// display of the program shows, so a window, a terminal picture and a saved file all agree.
//
// Text: 25 rows of 8x16 cells, 80 columns filling 640x400, 40 columns drawn at double width to
// the same size. Graphics: the 320x200 picture doubled both ways to 640x400. Around either, a
// border of 16 pixels on every side in the border colour, so every image is 672x432.
#pragma once

#include "devices/raster/image.h"
#include "platform/frames.h"

namespace devices::raster {

inline constexpr int border_pixels = 16;
inline constexpr int picture_width = 640;
inline constexpr int picture_height = 400;
inline constexpr int image_width = picture_width + 2 * border_pixels;
inline constexpr int image_height = picture_height + 2 * border_pixels;

inline constexpr int cell_height = 16;
// The cursor mark is the usual underline: the two bottom rows of the cell.
inline constexpr int cursor_first_row = 14;
inline constexpr int cursor_last_row = 15;

// `blink_visible` is the display's blink phase: in the hidden phase blinking characters are
// drawn in their background colour and the cursor mark is not drawn.
//
// The picture in indices: its palette holds each colour the frame can show once, the border's
// first, so a standard text frame has 16 colours and a graphics frame at most 5.
IndexedImage rasterize_indexed(const platform::Frame& frame, bool blink_visible);
// The same picture in RGBA, fully opaque.
Image rasterize(const platform::Frame& frame, bool blink_visible);
Image to_rgba(const IndexedImage& indexed);

}  // namespace devices::raster
