/*
 * Checks the colour values given and merges them with the current ones into a new state, which the
 * caller stores.
 */
#include "screen/text_colours.h"

#include "host/run_end.h"

namespace screen {

namespace {

// A value left out is never outside, so it gets as far as value_or.
bool outside(std::optional<int> value, int highest) {
  return value && (*value < 0 || *value > highest);
}

}  // namespace

TextColours checked_text_colours(const TextColours& current, std::optional<int> foreground,
                                 std::optional<int> background, std::optional<int> border,
                                 std::optional<int> fourth) {
  const bool no_value = !foreground && !background && !border && !fourth;
  if (no_value || fourth || outside(foreground, highest_text_foreground) ||
      outside(background, highest_colour_number) || outside(border, highest_colour_number)) {
    host::raise_failure(host::failure::illegal_function_call);
  }
  TextColours next = current;
  next.foreground = foreground.value_or(current.foreground);
  next.background = background.value_or(current.background);
  next.border = border.value_or(current.border);
  // Foreground 20 on background 9 gives 0x80 | 0x10 | 0x04 = 0x94, while the fields keep 20 and 9.
  next.attribute = text_attribute(next.foreground, next.background);
  return next;
}

}  // namespace screen
