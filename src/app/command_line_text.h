// What the two programs' command lines share: numbers read as decimal, and the one line that
// names what is wrong.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace app {

// A number on the command line is decimal, leading zeros and all: "010" is ten, "08" is eight,
// and "0x10" or "+5" is no number. Put before an option's other checks, it hands them the digits
// without the leading zeros, which they would otherwise read as octal.
CLI::Validator decimal_number();

// `text` as one line a terminal shows as it stands: every control character (a line end, an
// escape sequence's start, the 8-bit controls) and every byte that is no UTF-8 is written as
// "\xHH" (a backslash as "\\"), so that nothing quoted in a message can break it or act on the
// terminal.
std::string printable_line(std::string_view text);

}  // namespace app
