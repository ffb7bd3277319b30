// The simulator's record in the formats people and tests read: a frame as JSON or as text, and
// the tone trace as CSV.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "machines/sim/simulated_machine.h"
#include "platform/frames.h"

namespace machines::sim {

nlohmann::ordered_json frame_json(const platform::Frame& frame);
// The rows of characters (or pixels), a blank line, the rows of attributes, and a last line with
// the border and the cursor (or the palette).
std::string frame_text(const platform::Frame& frame);
// cycle,event,kind,ticks,divisor
std::string tone_trace_csv(const std::vector<ToneEvent>& tones);

}  // namespace machines::sim
