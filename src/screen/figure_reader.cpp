#include "screen/figure_reader.h"

#include <cmath>
#include <string>
#include <variant>

#include "host/run_end.h"

namespace screen {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

std::int16_t wrap_to_16_bits(long long value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

FigureReader::FigureReader(std::string_view text, const host::Variables& variables)
    : variables_(variables) {
  cursors_[0] = Cursor{text, 0};
  open_texts_ = 1;
}

std::optional<char> FigureReader::next_command() {
  while (open_texts_ > 0) {
    const std::optional<char> next = peek();
    if (next) {
      advance();
      return next;
    }
    --open_texts_;
  }
  return std::nullopt;
}

std::optional<char> FigureReader::peek() {
  Cursor& cursor = top();
  while (!cursor.used_up() &&
         (cursor.text[cursor.position] == ' ' || cursor.text[cursor.position] == '\t')) {
    ++cursor.position;
  }
  if (cursor.used_up()) return std::nullopt;
  const char c = cursor.text[cursor.position];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::optional<std::int16_t> FigureReader::read_count() {
  const std::optional<char> first = peek();
  if (!first || is_letter(*first)) return std::nullopt;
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
  bool negative = false;
  for (std::optional<char> sign = peek(); sign == '+' || sign == '-'; sign = peek()) {
    if (sign == '-') negative = !negative;
    advance();
  }
  if (end_is_error && !peek()) illegal_function_call();
  long long value = 0;
  if (peek() == '=') {
    advance();
    value = read_number_reference();
  } else {
    value = read_digits();
  }
  return wrap_to_16_bits(negative ? -value : value);
}

long long FigureReader::read_digits() {
  long long value = 0;
  int digits = 0;
  for (std::optional<char> next = peek(); next && is_digit(*next); next = peek()) {
    if (++digits > most_figure_digits) illegal_function_call();
    value = value * 10 + (*next - '0');
    advance();
  }
  // A ";" ends a number, also one of no digits at all ("U;" is a move of 0); a "," stays.
  if (peek() == ';') advance();
  return value;
}

const host::Variable& FigureReader::read_reference() {
  Cursor& cursor = top();
  const std::optional<std::string> name = host::read_reference(cursor.text, cursor.position);
  if (!name) illegal_function_call();
  const host::Variable* variable = variables_.find(*name);
  if (variable == nullptr) illegal_function_call();
  return *variable;
}

long long FigureReader::read_number_reference() {
  const double* number = std::get_if<double>(&read_reference());
  if (number == nullptr) host::raise_failure(host::failure::type_mismatch);
  // Made an integer by rounding to the nearest, halves to even; a value that no integer of the
  // arithmetic can hold is an overflow rather than a silent wrap of garbage.
  const double rounded = std::nearbyint(*number);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    host::raise_failure(host::failure::overflow);
  }
  return static_cast<long long>(rounded);
}

void FigureReader::open_reference() {
  const std::string* text = std::get_if<std::string>(&read_reference());
  if (text == nullptr) host::raise_failure(host::failure::type_mismatch);
  if (open_texts_ == cursors_.size()) host::raise_stack_failure();
  cursors_[open_texts_++] = Cursor{*text, 0};
}

}  // namespace screen
