// The files greeting-sim writes from a simulation's record: the screen, the frames, the tone
// trace, the notes, standard output, the sound and the video. Each is written whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/sim_options.h"
#include "app/simulation.h"

namespace app {

enum class ScreenFormat { json, text, png };

// The format a screen's file name asks for by its ending: .json, .txt or .png.
std::optional<ScreenFormat> screen_format_of(std::string_view path);

// Writes the files the options ask for, the sound and the video beside the others; gives the
// first failure, "cannot write FILE: REASON", in the order of the options with the sound and the
// video last. After a failure the files of the same kind that come after it are not written; the
// sound and the video are written all the same, as the others are when only they fail.
std::optional<std::string> write_outputs(const SimOptions& options, const Simulation& simulation);

}  // namespace app
