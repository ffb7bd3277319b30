// Starting a child program the way the command processor is started: the path, then "/C" and
// the command text as one argument, and nothing in between that could parse the text (no shell).
// The child gets the environment unchanged and this process's standard handles and terminal.
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform::real {

// The argument list for a command tail: the path alone for an empty tail; the path, "/C" and
// the text for "/C text"; any other tail as one argument after the path. The carriage return
// that closes a tail is not part of any argument.
std::vector<std::string> program_arguments(const std::string& path, const std::string& tail);

// What a failed start means to the program: wanting memory, or a file that cannot be run.
ProgramStart start_failure_of(int error_number);

// Starts the program and waits for it to end. While it runs, Ctrl+C and Ctrl+\ on the terminal
// belong to the child: this process ignores SIGINT and SIGQUIT meanwhile, as the standard
// system() does, and the child starts with them in their default state.
ProgramStart run_and_wait(const std::string& path, const std::string& tail);

}  // namespace platform::real
