/*
 * Checks that a function found by name in a shared library can be called, and that an unknown name
 * or a library that is not installed gives a null pointer.
 */
#include "machines/real/sdl/on_demand_library.h"

#include <gtest/gtest.h>

namespace machines::real::sdl {
namespace {

TEST(OnDemandLibrary, FindsTheFunctionsOfALibraryThatIsThere) {
  OnDemandLibrary maths("libm.so.6");
  // The cast must match the real signature of sqrt.
  auto* const square_root = reinterpret_cast<double (*)(double)>(maths.function("sqrt"));
  ASSERT_NE(square_root, nullptr);
  EXPECT_EQ(square_root(2.25), 1.5);
  EXPECT_EQ(maths.function("greeting_no_such_function"), nullptr);
}

TEST(OnDemandLibrary, ALibraryThatIsNotInstalledHasNoFunctions) {
  OnDemandLibrary missing("libgreeting-no-such-library.so.0");
  EXPECT_EQ(missing.function("SDL_InitSubSystem"), nullptr);
}

}  // namespace
}  // namespace machines::real::sdl
