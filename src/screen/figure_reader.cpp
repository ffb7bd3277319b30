#include "screen/figure_reader.h"

#include "host/rounding.h"
#include "host/run_end.h"
#include "screen/graphics_coordinates.h"

namespace screen {

namespace {

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

}  // namespace

FigureReader::FigureReader(std::string_view text, const host::Variables& variables)
    : variables_(variables) {
  texts_.push(text);
}

std::optional<char> FigureReader::next_command() {
  while (!texts_.empty()) {
    const std::optional<char> next = peek();
    if (next) {
      advance();
      return next;
    }
    texts_.drop_used_up();
  }
  return std::nullopt;
}

std::optional<std::int16_t> FigureReader::read_count() {
  if (!current().number_follows()) return std::nullopt;
  return read_value(false);
}

std::int16_t FigureReader::read_argument() {
  if (!peek()) illegal_function_call();
  return read_value(true);
}

void FigureReader::read_comma() {
  if (peek() != ',') illegal_function_call();
  advance();
}

std::int16_t FigureReader::read_value(bool end_is_error) {
  host::NotationText text = current();
  const bool negative = text.read_signs();
  if (end_is_error && !text.peek()) illegal_function_call();
  long long value = 0;
  if (const std::optional<double> referenced = text.read_number_reference()) {
    // A variable's value is made a 32-bit integer, so that one no integer of the arithmetic can
    // hold is an "Overflow" rather than a silent wrap of garbage; the sign is applied after, in
    // the wider arithmetic.
    value = host::round_to_long_integer(*referenced);
  } else {
    // A ";" ends a number, also one of no digits at all ("U;" is a move of 0); a "," stays.
    const host::DigitRun digits = text.read_digits();
    if (digits.digit_count == 0 && text.peek() == ';') text.advance();
    value = digits.value;
  }
  return wrap_to_16_bits(negative ? -value : value);
}

void FigureReader::open_reference() {
  const std::string_view text = current().read_string_reference();
  if (texts_.full()) host::raise_stack_failure();
  texts_.push(text);
}

}  // namespace screen
