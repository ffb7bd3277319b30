#include "host/strings.h"

#include <cmath>
#include <cstdlib>

#include "host/run_end.h"

namespace host {

namespace {

// Every string result passes through here: strings longer than the limit cannot be stored.
std::string stored(std::string_view bytes) {
  if (bytes.size() > longest_string_bytes) host::raise_failure(host::failure::out_of_string_space);
  return std::string(bytes);
}

void require_count(int count) {
  if (count < 0) host::raise_failure(host::failure::illegal_function_call);
}

bool is_digit(char character) {
  return character >= '0' && character <= '9';
}

// The length of the run of digits at `position`.
std::size_t digits_at(std::string_view text, std::size_t position) {
  std::size_t end = position;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - position;
}

// The length of the decimal number at the start of `text`: sign, digits with a decimal point,
// and an exponent only when digits follow its letter and sign.
std::size_t number_length(std::string_view text) {
  std::size_t position = 0;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
  std::size_t mantissa_digits = digits_at(text, position);
  position += mantissa_digits;
  if (position < text.size() && text[position] == '.') {
    ++position;
    const std::size_t fraction_digits = digits_at(text, position);
    mantissa_digits += fraction_digits;
    position += fraction_digits;
  }
  if (mantissa_digits == 0) return 0;
  if (position < text.size() && (text[position] == 'E' || text[position] == 'e')) {
    std::size_t exponent = position + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponent_digits = digits_at(text, exponent);
    if (exponent_digits > 0) position = exponent + exponent_digits;
  }
  return position;
}

}  // namespace

std::strong_ordering compare_strings(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto byte_a = static_cast<unsigned char>(a[i]);
    const auto byte_b = static_cast<unsigned char>(b[i]);
    if (byte_a != byte_b) return byte_a <=> byte_b;
  }
  return a.size() <=> b.size();
}

std::string left_part(std::string_view text, int count) {
  require_count(count);
  return stored(text.substr(0, static_cast<std::size_t>(count)));
}

std::string right_part(std::string_view text, int count) {
  require_count(count);
  const auto wanted = static_cast<std::size_t>(count);
  return stored(wanted >= text.size() ? text : text.substr(text.size() - wanted));
}

std::string middle_part(std::string_view text, int start, int length) {
  if (start < 1) host::raise_failure(host::failure::illegal_function_call);
  require_count(length);
  const auto offset = static_cast<std::size_t>(start - 1);
  if (offset >= text.size()) return {};
  return stored(text.substr(offset, static_cast<std::size_t>(length)));
}

std::string blank_string(int count) {
  require_count(count);
  if (static_cast<std::size_t>(count) > longest_string_bytes) {
    host::raise_failure(host::failure::out_of_string_space);
  }
  return std::string(static_cast<std::size_t>(count), ' ');
}

double numeric_value(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  text.remove_prefix(start);
  const std::size_t length = number_length(text);
  if (length == 0) return 0;
  // The number is copied out so that the conversion reads it and nothing after it.
  const std::string number(text.substr(0, length));
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) host::raise_failure(host::failure::overflow);
  return value;
}

}  // namespace host
