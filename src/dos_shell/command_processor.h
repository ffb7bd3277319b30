// The built-in command processor that stands for "\COMMAND.COM" when COMSPEC names no other.
// It runs in the program's own process on the program console: its output goes to the console
// as a teletype writes it, and to standard output too when that is not the console; its input
// comes from the machine's keyboard buffer, or from standard input when that is not the console.
#pragma once

#include <string>

#include "platform/machine.h"

namespace dos_shell {

// Runs the processor with a command tail (without its carriage return): "/C" and one command
// to carry out and end, or anything else for a session at the "C:\>" prompt until EXIT. It
// knows DATE, TIME and EXIT, whatever their case. It always starts.
platform::ProgramStart run_command_processor(platform::Machine& machine, const std::string& tail,
                                             platform::ProgramConsole& console);

}  // namespace dos_shell
