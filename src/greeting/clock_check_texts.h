// The texts and the jingle of the requests to set the clock.
#pragma once

#include <string_view>

namespace greeting {

// Normal articulation, length 1/12, octave 2: G G E A, then length 1/6: G E.
inline constexpr std::string_view request_jingle = "MNL12O2GGEAL6GE";

inline constexpr std::string_view date_request_text =
    "I would be extremely grateful if you would set the right date.";
inline constexpr std::string_view date_thanks_first =
    "Thank you. Your files are easier to understand";
inline constexpr std::string_view date_thanks_second = "if you always use the correct date.";

inline constexpr std::string_view time_request_text =
    "Please set the correct time on your computer.";
inline constexpr std::string_view time_thanks_first =
    "Thank you. Setting the correct time is handy in";
inline constexpr std::string_view time_thanks_second =
    "some program applications. Your computer appreciates it.";

// A year before this one means the clock was never set.
inline constexpr int first_plausible_year = 1989;

}  // namespace greeting
