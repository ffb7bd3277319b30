// The sound of a simulated run, made from its tone trace: the same synthesiser as the real
// speaker, driven at the exact cycles the trace records.
#pragma once

#include <span>
#include <vector>

#include "devices/sound/wav_file.h"
#include "machines/sim/simulated_machine.h"

namespace machines::sim {

// One sample for every instant m / rate seconds before `end_cycle`, sample m being the sound at
// that instant: the synthesiser's own delay is taken out. Events after `end_cycle` are not heard.
std::vector<float> render_tone_trace(std::span<const ToneEvent> events, platform::Cycles end_cycle,
                                     int sample_rate_hz = devices::sound::wav_sample_rate_hz);

}  // namespace machines::sim
