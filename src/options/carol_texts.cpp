/*
 * Builds the numbered list and the title line from one table, in which carol n sits at index n -
 * 1.
 */
#include "options/carol_texts.h"

#include "options/carol_titles.h"
#include "platform/assertion.h"

namespace options {

std::string carol_list() {
  std::string list;
  for (int number = 1; number <= greeting::carol_count; ++number) {
    if (number < 10) list += ' ';
    list += std::to_string(number);
    list += "  ";
    list += carol_titles[static_cast<std::size_t>(number - 1)];
    list += '\n';
  }
  return list;
}

std::string carol_title_line(int number) {
  // This must come before the lookup: for 0, number - 1 is -1, which the cast makes a huge index.
  GREETING_ASSERT(number >= 1 && number <= greeting::carol_count, "a carol number is 1 to 15");
  return "  Carol " + std::to_string(number) + ": " +
         std::string(carol_titles[static_cast<std::size_t>(number - 1)]);
}

}  // namespace options
