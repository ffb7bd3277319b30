// The three standard handles as the program needs them to be at start.
#pragma once

namespace machines::real::posix {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that nothing the program
// opens later (its own terminal, say) lands on one and is taken for standard input or output. A
// closed standard input then reads as an empty file, a closed output takes what is written and
// keeps none of it. False when /dev/null cannot be opened.
bool open_closed_standard_handles();

}  // namespace machines::real::posix
