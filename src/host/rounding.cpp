#include "host/rounding.h"

#include <cmath>

#include "host/run_end.h"

namespace host {

double floor_value(double x) {
  return std::floor(x);
}

std::int16_t round_to_integer(double x) {
  double rounded = std::nearbyint(x);  // the default rounding: to nearest, ties to even
  if (!(rounded >= -32'768.0 && rounded <= 32'767.0)) raise_failure(failure::overflow);
  return static_cast<std::int16_t>(rounded);
}

std::int32_t round_to_long_integer(double x) {
  double rounded = std::nearbyint(x);  // to nearest, ties to even, as above
  if (!(rounded >= -2'147'483'648.0 && rounded <= 2'147'483'647.0)) {
    raise_failure(failure::overflow);
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace host
