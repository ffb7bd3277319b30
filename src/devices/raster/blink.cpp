#include "devices/raster/blink.h"

#include <algorithm>

#include "platform/calendar.h"

namespace devices::raster {
namespace {

// A phase lasts 16/60 s, which is no whole number of cycles: phase k begins at the first cycle
// at or after k * 16 * 1,193,180 / 60, kept exact in integers so the phases never drift.
constexpr platform::Cycles phase_numerator = blink_frames_per_phase * platform::cycles_per_second;
constexpr platform::Cycles phase_denominator = display_frames_per_second;

platform::Cycles phase_at(platform::Cycles at) {
  return platform::floor_divide(at * phase_denominator, phase_numerator);
}

}  // namespace

bool frame_blinks(const platform::Frame& frame) {
  const platform::TextFrame* text = std::get_if<platform::TextFrame>(&frame);
  if (text == nullptr) return false;
  if (text->cursor_visible) return true;
  return std::any_of(text->cells.begin(), text->cells.end(),
                     [](const platform::TextCell& cell) { return (cell.attribute & 0x80) != 0; });
}

bool blink_visible_at(platform::Cycles at) {
  return phase_at(at) % 2 == 0;
}

platform::Cycles next_blink_change(platform::Cycles after) {
  const platform::Cycles next_phase = phase_at(after) + 1;
  // The smallest cycle c with c * denominator >= next_phase * numerator.
  return -platform::floor_divide(-next_phase * phase_numerator, phase_denominator);
}

}  // namespace devices::raster
