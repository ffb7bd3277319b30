// Which standard handles belong to the console when the window is the screen.
//
// On a terminal, the console is the terminal. A window started from a desktop has no terminal:
// its standard handles lead to /dev/null or to the desktop's log, and nobody has redirected
// them, so the window is their console, where the text is printed and the keys are typed. A
// handle that leads to a file or a pipe has been redirected, and stays apart from the console.
#pragma once

#include <sys/types.h>

namespace platform::real {

// Whether a handle of file type `mode` (st_mode) counts as the window's console.
bool counts_as_window_console(mode_t mode);

// Whether the open handle `fd` counts as the window's console; a closed one does not.
bool is_window_console(int fd);

}  // namespace platform::real
