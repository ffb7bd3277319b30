// The files greeting-sim writes from a simulation's record: the screen, the frames, the tone
// trace, the notes, standard output and the sound. Each is written whole or not at all.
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

// Writes the files the options ask for; gives the first failure, "cannot write FILE: REASON",
// and writes nothing after it.
std::optional<std::string> write_outputs(const SimOptions& options, const Simulation& simulation);

}  // namespace app
