// The program's conversions of numbers: down to a whole number, and to the nearest 16-bit or 32-bit
// integer, ties to the even one, as every count, coordinate and day the program reads is turned
// into an integer.
#pragma once

#include <cstdint>

namespace host {

// The largest whole number not above x.
double floor_value(double x);
// The nearest whole number, ties to the even one, as a signed 16-bit integer; a value outside that
// range fails with "Overflow".
std::int16_t round_to_integer(double x);
// The same as a signed 32-bit integer: the conversion of the few values that are 32-bit (a pause's
// seconds, a palette colour, a pixel coordinate before it keeps its low 16 bits, a figure's
// number read from a variable).
std::int32_t round_to_long_integer(double x);

}  // namespace host
