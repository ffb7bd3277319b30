// The phase of the display's blink, shared by every display so that the window and the terminal
// show blinking characters alike.
//
// The blink follows the colour display's own: 16 frames shown and 16 hidden at 60 frames a second,
// a cycle of 32/60 s (1.875 Hz). It is counted from cycle 0, the machine's start, which begins
// in the shown phase.
#pragma once

#include "platform/frames.h"
#include "platform/machine.h"

namespace devices::raster {

inline constexpr int blink_frames_per_phase = 16;
inline constexpr int display_frames_per_second = 60;

// Whether the blink phase changes what `frame` looks like: blinking characters or the cursor
// mark on the text screen.
bool frame_blinks(const platform::Frame& frame);

// Whether blinking characters (and the cursor mark) are shown at cycle `at`.
bool blink_visible_at(platform::Cycles at);
// The first cycle after `after` at which the phase changes: when a display showing blinking
// cells must draw again.
platform::Cycles next_blink_change(platform::Cycles after);

}  // namespace devices::raster
