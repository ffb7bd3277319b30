// Dates and times as a user writes them for the clock at the start: the simulator's --date and
// --time, and the web page's date= and time= in its address.
#pragma once

#include <string>

#include "platform/machine.h"

namespace app {

// MM-DD-YYYY, a real date. Sets the date of `time` and gives true, or leaves it and gives false.
bool parse_date(const std::string& text, platform::LocalTime& time);

// Sets the day of `clock` as greeting's --date and the page's date= take it: a date as DATE
// takes it (MM-DD-YYYY, or with "/" or "." between, or with a two-digit year), or MM-DD in the
// year `clock` reads; false when the text is neither.
bool set_start_date(const std::string& text, platform::LocalTime& clock);

// HH:MM, HH:MM:SS or HH:MM:SS.hh. Sets the time of day of `time` and gives true, or leaves it
// and gives false.
bool parse_time(const std::string& text, platform::LocalTime& time);

}  // namespace app
