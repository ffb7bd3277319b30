// The check stays in a build that turns the standard assertions off.
#ifndef NDEBUG
#define NDEBUG
#endif

#include "platform/assertion.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Assertion, AFailedCheckThrowsItsRuleAndWhereItStands) {
  // The expected line is counted from here to the GREETING_ASSERT two lines down, so a line added
  // between them breaks the comparison.
  const int line = __LINE__ + 2;
  try {
    GREETING_ASSERT(1 + 1 == 3, "sums add up");
    FAIL() << "the check did not fail";
  } catch (const AssertionFailure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "assertion failed: sums add up (tests/platform/assertion_test.cpp:" +
                  std::to_string(line) + ")");
  }
}

TEST(Assertion, TheBuildNamesEveryFileFromTheTreesTopWhereverTheTreeIs) {
  // Not as the folder holding the checkout names it (~/src/greeting/tests/..., say).
  EXPECT_EQ(std::string(__FILE__), "tests/platform/assertion_test.cpp");
}

TEST(Assertion, AConditionThatHoldsIsEvaluatedOnceAndPasses) {
  int evaluated = 0;
  // The increment sits inside the condition on purpose: a check compiled out would leave the
  // counter at 0, and a second evaluation would bring it to 2.
  EXPECT_NO_THROW(GREETING_ASSERT(++evaluated == 1, "evaluated once"));
  EXPECT_EQ(evaluated, 1);
}

}  // namespace
}  // namespace platform
