// The requests to set the clock: each looks at the clock and, while it looks unset, asks the user
// to set it through the command processor's own DATE or TIME command.
#pragma once

#include "greeting/system.h"

namespace greeting {

// Returns once the year is 1989 or later.
void check_date(System& system);
// Returns once the time no longer reads from 00:00:00 to 00:00:54.
void check_time(System& system);

}  // namespace greeting
