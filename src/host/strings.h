// The string operations the greeting applies to its texts and to the date and time strings.
// Strings are byte strings of at most 32,767 bytes; positions count from 1.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::size_t longest_string_bytes = 32'767;

// Bytes compared as unsigned numbers from the first; a string that is a leading part of the
// other is the smaller one.
std::strong_ordering compare_strings(std::string_view a, std::string_view b);

// Counts are taken as int so that a request past the string limit is refused with "Out of string
// space" rather than cut short. A negative count, or a start below 1, is an "Illegal function
// call".
std::string left_part(std::string_view text, int count);
std::string right_part(std::string_view text, int count);
std::string middle_part(std::string_view text, int start, int length);
std::string blank_string(int count);

// The decimal number at the start of the text, after blanks, tabs and line feeds: an optional
// sign, digits, a decimal point and an exponent, read as far as they go; 0 when there is none.
// A number beyond the range of a double is an "Overflow".
double numeric_value(std::string_view text);

}  // namespace host
