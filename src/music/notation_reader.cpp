#include "music/notation_reader.h"

#include <cmath>

#include "host/run_end.h"

namespace music {

namespace {

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

// A value far beyond every argument's range stands for any number too large to hold, so that
// the range check rejects it like any other value outside the range.
constexpr double beyond_every_range = 1e9;

// A variable's value made an integer by rounding to the nearest, halves to even.
long long integer_of(double number) {
  if (std::isnan(number)) illegal_function_call();
  const double clamped = std::fmax(-beyond_every_range, std::fmin(number, beyond_every_range));
  return static_cast<long long>(std::nearbyint(clamped));
}

}  // namespace

int NotationReader::read_argument(ValueRange range) {
  // Without anything after the command letter, or with a letter (the next command), there is no
  // argument at all.
  if (!text_.number_follows()) illegal_function_call();
  const bool negative = text_.read_signs();
  // An empty run of digits gives 0 and leaves the character that ended it, ";" included.
  const std::optional<double> referenced = text_.read_number_reference();
  long long value = referenced ? integer_of(*referenced) : text_.read_digits().value;
  if (negative) value = -value;
  if (!range.holds(value)) illegal_function_call();
  return static_cast<int>(value);
}

std::optional<int> NotationReader::read_note_length() {
  if (text_.digit_follows()) {
    const long long length = text_.read_digits().value;
    if (!note_length_range.holds(length)) illegal_function_call();
    if (length == 0) return std::nullopt;
    return static_cast<int>(length);
  }
  // A ";" ends a note that has no length of its own; anything else stays for the next command.
  if (text_.peek() == ';') text_.advance();
  return std::nullopt;
}

int NotationReader::read_dots() {
  int dots = 0;
  while (text_.peek() == '.') {
    text_.advance();
    ++dots;
  }
  return dots;
}

}  // namespace music
