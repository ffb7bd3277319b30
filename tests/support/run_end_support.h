// Catching the end of a run in tests. A service that cannot do its work throws a RunEnd carrying
// its failure's number; these helpers turn that into a value a test can compare.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "host/run_end.h"

namespace support {

// What `action` did to the run: nothing when it returned, else the RunEnd it threw.
template <typename Action>
std::optional<host::RunEnd> run_end_of(Action&& action) {
  try {
    action();
  } catch (const host::RunEnd& end) {
    return end;
  }
  return std::nullopt;
}

// What failure_of gives for an action that returned.
inline constexpr std::optional<std::uint16_t> no_failure = std::nullopt;

// The number of the failure `action` raised; nothing when it returned. A run that ended in any
// other way, "Out of stack space" (which has no number) included, fails the test, so that it can
// never pass for an action that returned.
template <typename Action>
std::optional<std::uint16_t> failure_of(Action&& action) {
  const std::optional<host::RunEnd> end = run_end_of(action);
  if (!end) return no_failure;
  if (end->kind != host::RunEnd::Kind::failure) {
    ADD_FAILURE() << "the run ended without a failure";
  } else if (!end->number) {
    ADD_FAILURE() << "the run ended with \"Out of stack space\", which has no number";
  }
  return end->number;
}

// Whether `action` ended the run with "Out of stack space", the one failure without a number.
template <typename Action>
bool raises_stack_failure(Action&& action) {
  const std::optional<host::RunEnd> end = run_end_of(action);
  return end && end->kind == host::RunEnd::Kind::failure && !end->number;
}

}  // namespace support
