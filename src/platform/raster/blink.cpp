#include "platform/raster/blink.h"

#include <algorithm>

#include "platform/calendar.h"

namespace platform::raster {
namespace {

// A phase lasts 16/60 s, which is no whole number of cycles: phase k begins at the first cycle
// at or after k * 16 * 1,193,180 / 60, kept exact in integers so the phases never drift.
constexpr Cycles phase_numerator = blink_frames_per_phase * cycles_per_second;
constexpr Cycles phase_denominator = display_frames_per_second;

Cycles phase_at(Cycles at) {
  return floor_divide(at * phase_denominator, phase_numerator);
}

}  // namespace

bool frame_blinks(const Frame& frame) {
  const TextFrame* text = std::get_if<TextFrame>(&frame);
  if (text == nullptr) return false;
  if (text->cursor_visible) return true;
  return std::any_of(text->cells.begin(), text->cells.end(),
                     [](const TextCell& cell) { return (cell.attribute & 0x80) != 0; });
}

bool blink_visible_at(Cycles at) {
  return phase_at(at) % 2 == 0;
}

Cycles next_blink_change(Cycles after) {
  const Cycles next_phase = phase_at(after) + 1;
  // The smallest cycle c with c * denominator >= next_phase * numerator.
  return -floor_divide(-next_phase * phase_numerator, phase_denominator);
}

}  // namespace platform::raster
