#include "music/notation_reader.h"

#include <cmath>
#include <variant>

#include "host/run_end.h"

namespace music {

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

// A value far beyond every argument's range stands for any number too large to hold, so that
// the range check rejects it like any other value outside the range.
constexpr double beyond_every_range = 1e9;

}  // namespace

std::optional<char> NotationReader::peek() {
  const std::string_view text = cursor_.text;
  while (cursor_.position < text.size() &&
         (text[cursor_.position] == ' ' || text[cursor_.position] == '\t')) {
    ++cursor_.position;
  }
  if (cursor_.position >= text.size()) return std::nullopt;
  const char c = text[cursor_.position];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

int NotationReader::read_argument(ValueRange range) {
  // Without anything after the command letter, or with a letter (the next command), there is no
  // argument at all; anything else is read as one, even when it holds no digits.
  const std::optional<char> first = peek();
  if (!first || is_letter(*first)) illegal_function_call();
  bool negative = false;
  for (std::optional<char> sign = peek(); sign == '+' || sign == '-'; sign = peek()) {
    if (sign == '-') negative = !negative;
    advance();
  }
  long long value = 0;
  if (peek() == '=') {
    advance();
    value = read_number_reference();
  } else {
    value = read_digits();
  }
  if (negative) value = -value;
  if (!range.holds(value)) illegal_function_call();
  return static_cast<int>(value);
}

std::optional<int> NotationReader::read_note_length() {
  const std::optional<char> next = peek();
  if (next && is_digit(*next)) {
    const long long length = read_digits();
    if (!note_length_range.holds(length)) illegal_function_call();
    if (length == 0) return std::nullopt;
    return static_cast<int>(length);
  }
  // A ";" ends a note that has no length of its own; anything else stays for the next command.
  if (next == ';') advance();
  return std::nullopt;
}

int NotationReader::read_dots() {
  int dots = 0;
  while (peek() == '.') {
    advance();
    ++dots;
  }
  return dots;
}

long long NotationReader::read_digits() {
  long long value = 0;
  int digits = 0;
  for (std::optional<char> next = peek(); next && is_digit(*next); next = peek()) {
    if (++digits > most_number_digits) illegal_function_call();
    value = value * 10 + (*next - '0');
    advance();
  }
  // The character that ended an empty run is left for the next command, ";" included.
  if (digits > 0 && peek() == ';') advance();
  return value;
}

const host::Variable& NotationReader::read_reference() {
  const std::optional<std::string> name = host::read_reference(cursor_.text, cursor_.position);
  if (!name) illegal_function_call();
  const host::Variable* variable = variables_.find(*name);
  if (variable == nullptr) illegal_function_call();
  return *variable;
}

long long NotationReader::read_number_reference() {
  const host::Variable& variable = read_reference();
  const double* number = std::get_if<double>(&variable);
  if (number == nullptr) host::raise_failure(host::failure::type_mismatch);
  if (std::isnan(*number)) illegal_function_call();
  // Made an integer by rounding to the nearest, halves to even.
  const double clamped = std::fmax(-beyond_every_range, std::fmin(*number, beyond_every_range));
  return static_cast<long long>(std::nearbyint(clamped));
}

std::string_view NotationReader::read_string_reference() {
  const host::Variable& variable = read_reference();
  const std::string* text = std::get_if<std::string>(&variable);
  if (text == nullptr) host::raise_failure(host::failure::type_mismatch);
  return *text;
}

}  // namespace music
