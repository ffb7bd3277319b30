// The countdown line's texts, printed from row 23, column 5.
#pragma once

#include <string_view>

namespace greeting {

// Days 3 to 23: the count of days left stands between these two.
inline constexpr std::string_view countdown_before_count = "  Only";
inline constexpr std::string_view countdown_after_count = "days left until Christmas!!";

inline constexpr std::string_view christmas_eve_text = "  Santa Claus is coming tonight!";
inline constexpr std::string_view christmas_day_text = "  M E R R Y    C H R I S T M A S ! !";
inline constexpr std::string_view boxing_day_text =
    "  Enjoy Boxing Day, and have a very Happy New Year!";

// The countdown line's red band ends at this column, whatever the text's length.
inline constexpr int countdown_band_end_column = 74;

}  // namespace greeting
