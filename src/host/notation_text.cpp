/*
 * Breaks a notation text into characters, signs, digit runs and variable references. All reading
 * goes through one shared cursor: peek() settles it on the next significant character and
 * advance() steps past that, so advance() belongs after a peek() that found something. Malformed
 * input throws and gives no partial result.
 */
#include "host/notation_text.h"

#include <string>
#include <variant>

#include "host/run_end.h"

namespace host {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(char c) {
  return c >= 'A' && c <= 'Z';
}

[[noreturn]] void illegal_function_call() {
  raise_failure(failure::illegal_function_call);
}

}  // namespace

std::optional<char> NotationText::peek() {
  const std::string_view text = cursor_.text;
  while (!cursor_.used_up() && (text[cursor_.position] == ' ' || text[cursor_.position] == '\t')) {
    ++cursor_.position;
  }
  if (cursor_.used_up()) return std::nullopt;
  const char c = text[cursor_.position];
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool NotationText::number_follows() {
  const std::optional<char> next = peek();
  // A digit, a sign or "=" answers true, and so does stray punctuation; the end of the text
  // answers false.
  return next && !is_letter(*next);
}

bool NotationText::digit_follows() {
  const std::optional<char> next = peek();
  return next && is_digit(*next);
}

bool NotationText::read_signs() {
  bool negative = false;
  // Signs may pile up: "--5" is not negated, "-+-" neither, "---5" is.
  for (std::optional<char> sign = peek(); sign == '+' || sign == '-'; sign = peek()) {
    if (sign == '-') negative = !negative;
    advance();
  }
  return negative;
}

DigitRun NotationText::read_digits() {
  DigitRun run;
  for (std::optional<char> next = peek(); next && is_digit(*next); next = peek()) {
    // Counted before the digit is added, so leading zeros use up places too. As peek() skips
    // blanks, "1 2" reads as 12.
    if (++run.digit_count > most_number_digits) illegal_function_call();
    run.value = run.value * 10 + (*next - '0');
    advance();
  }
  if (run.digit_count > 0 && peek() == ';') advance();
  return run;
}

const Variable& NotationText::read_reference() {
  // The host:: prefix is needed, since this member hides the free function of the same name.
  const std::optional<std::string> name = host::read_reference(cursor_.text, cursor_.position);
  if (!name) illegal_function_call();
  const Variable* variable = variables_.find(*name);
  if (variable == nullptr) illegal_function_call();
  return *variable;
}

std::optional<double> NotationText::read_number_reference() {
  if (peek() != '=') return std::nullopt;
  advance();
  const double* number = std::get_if<double>(&read_reference());
  if (number == nullptr) raise_failure(failure::type_mismatch);
  return *number;
}

std::string_view NotationText::read_string_reference() {
  const std::string* text = std::get_if<std::string>(&read_reference());
  if (text == nullptr) raise_failure(failure::type_mismatch);
  // The view points into the registered variable's own string, so that variable must not be
  // changed while the text is being read.
  return *text;
}

}  // namespace host
