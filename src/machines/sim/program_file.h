// Whether a file can be started as a program, found without starting it, so that the simulated
// machine gives the answer the real one would.
#pragma once

#include <string>

#include "platform/machine.h"

namespace machines::sim {

// The answer the system gives when asked to start the file at `path`: started for a regular
// file the user may execute that is an ELF image, or a script whose "#!" line names an
// interpreter that can itself be started; not startable for anything else, a script without a
// "#!" line among them.
platform::ProgramStart program_start_answer(const std::string& path);

}  // namespace machines::sim
