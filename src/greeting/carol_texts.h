// The texts that name the carols: the list a user picks a number from, and the line a carol
// played on its own is shown under.
#pragma once

#include <string>

namespace greeting {

// The fifteen carols, one line each: the number right-aligned in two columns, two blanks, the
// title, a line feed.
std::string carol_list();

// The title line of carol `number` (1 to 15), with the two leading blanks of the countdown line
// it stands in for: "  Carol 12: Deck the Halls".
std::string carol_title_line(int number);

}  // namespace greeting
