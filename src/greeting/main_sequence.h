// The greeting's one entry point and the whole of its control flow.
#pragma once

#include "greeting/system.h"

namespace greeting {

// One pass: colours and a clear screen, the clock checks, the day's greeting, the end. Every path
// ends the run.
[[noreturn]] void run_greeting(System& system);

}  // namespace greeting
