// A control sequence (ESC [ ...) as its parts, and the forms of one that carry no more
// parameters than the terminal emulator keeps.
#pragma once

#include <string>
#include <string_view>

namespace machines::real::child {

struct ControlSequence {
  std::string_view leader;      // private bytes before the parameters: < = > ?
  std::string_view parameters;  // digits, and ';' or ':' between parameters
  std::string_view intermediates;
  char final_byte = 0;
};

// The value of the first parameter, or `left_out` when it is empty or 0, and never above
// `largest`.
int first_parameter(std::string_view parameters, int left_out, int largest);

// Bytes that do what `sequence` does with at most `most` parameters each. A rendition (colours
// and attributes, final 'm') becomes several renditions that together set the same: a colour
// named by several parameters (38;5;n, 38;2;r;g;b, or one written with ':') stays whole in one
// of them, and one that alone has too many parameters is left out. Any other sequence keeps its
// first `most` parameters.
std::string with_parameters_capped(const ControlSequence& sequence, int most);

}  // namespace machines::real::child
