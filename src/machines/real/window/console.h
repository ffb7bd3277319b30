// Whether standard input belongs to the console when the window is the screen.
//
// On a terminal, the console is the terminal. A window started from a desktop has no terminal:
// its standard input leads to /dev/null or to a terminal it was started from, and nobody has
// redirected it, so the keys are typed into the window. A standard input that leads to a file or
// a pipe has been redirected, and DATE and TIME read their answers from it. Standard output
// always belongs to the window: a desktop's log is a file too, and the text printed into it would
// never be seen.
#pragma once

#include <sys/types.h>

namespace machines::real::window {

// Whether a handle of file type `mode` (st_mode) counts as the window's console.
bool counts_as_window_console(mode_t mode);

// Whether the open handle `fd` counts as the window's console; a closed one does not.
bool is_window_console(int fd);

}  // namespace machines::real::window
