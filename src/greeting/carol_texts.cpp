/*
 * Builds the texts that name the carols, taking each title from the carol table.
 */
#include "greeting/carol_texts.h"

#include "greeting/carol_table.h"
#include "platform/assertion.h"

namespace greeting {

std::string carol_list() {
  std::string list;
  for (int number = 1; number <= carol_count; ++number) {
    // One blank pads numbers below 10, so 9 and 10 both fill two columns and the titles line up.
    if (number < 10) list += ' ';
    list += std::to_string(number);
    list += "  ";
    list += carol(number).title;
    list += '\n';
  }
  return list;
}

std::string carol_title_line(int number) {
  GREETING_ASSERT(number >= 1 && number <= carol_count, "a carol number is 1 to 15");
  return "  Carol " + std::to_string(number) + ": " + std::string(carol(number).title);
}

}  // namespace greeting
