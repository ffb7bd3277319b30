// A value's bits read as another type of the same size, as the standard's bit_cast does. The web
// build's standard library predates it; there the compiler's builtin does the same.
#pragma once

#include <bit>

namespace platform {

#if defined(__cpp_lib_bit_cast)

using std::bit_cast;

#else

template <typename To, typename From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}

#endif

}  // namespace platform
