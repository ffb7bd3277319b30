// The catcher the tests use for failures: it must tell a failure's number, a failure without
// one, and a return apart, and never let another way of ending pass for a return.
#include "../support/run_end_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "host/run_end.h"

namespace support {
namespace {

TEST(RunEndSupport, FailureOfGivesTheRaisedNumber) {
  EXPECT_EQ(failure_of([] { host::raise_failure(host::failure::type_mismatch); }),
            std::optional<std::uint16_t>(host::failure::type_mismatch));
  EXPECT_EQ(failure_of([] {}), no_failure);
}

TEST(RunEndSupport, EndsThatAreNoNumberedFailureFailTheTest) {
  EXPECT_NONFATAL_FAILURE(failure_of([] { host::end_run(); }), "without a failure");
  EXPECT_NONFATAL_FAILURE(failure_of([] { host::raise_stack_failure(); }), "Out of stack space");
}

TEST(RunEndSupport, StackFailureIsToldApart) {
  EXPECT_TRUE(raises_stack_failure([] { host::raise_stack_failure(); }));
  EXPECT_FALSE(raises_stack_failure([] {}));
  EXPECT_FALSE(raises_stack_failure([] { host::raise_failure(host::failure::out_of_memory); }));
  EXPECT_FALSE(raises_stack_failure([] { host::end_run(); }));
}

TEST(RunEndSupport, RunEndOfKeepsTheWholeEnd) {
  const std::optional<host::RunEnd> end = run_end_of([] { host::end_run(); });
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->kind, host::RunEnd::Kind::normal);
  EXPECT_FALSE(run_end_of([] {}).has_value());
}

}  // namespace
}  // namespace support
