/*
 * Checks string comparison, the cutting of parts, blank strings and the reading of numbers from
 * text. Most tests walk a table of cases and name the current one in a trace, so a failed check
 * tells which row broke. Failures are raised as run ends, which failure_of catches and turns into
 * a number to compare. Two limits recur: counts may not be negative, and a result may hold at most
 * 32,767 bytes.
 */
#include "host/strings.h"

#include <gtest/gtest.h>

#include <compare>
#include <functional>
#include <string>

#include "../support/run_end_support.h"
#include "host/run_end.h"

namespace host {
namespace {

using support::failure_of;

// Held as an optional so that it has the type failure_of returns and can stand directly in a case
// table.
constexpr std::optional<std::uint16_t> illegal_function_call = failure::illegal_function_call;

constexpr std::optional<std::uint16_t> out_of_string_space = failure::out_of_string_space;

// Turns an ordering into a word, so the tables can state it as text and a failed check prints
// something readable.
std::string_view order_name(std::strong_ordering order) {
  if (order < 0) return "less";
  if (order > 0) return "greater";
  return "equal";
}

TEST(CompareStrings, OrdersByUnsignedBytesThenByLength) {
  struct Case {
    std::string a, b;
    std::string_view order;
  };
  // The strings with a zero byte are built with an explicit length of 3; from the bare literal
  // they would stop at the zero, and both would be just "a".
  const Case cases[] = {
      {"88", "89", "less"},        {"", "0", "less"},
      {"12", "1", "greater"},      {"07-01", "07-01", "equal"},
      {"", "", "equal"},           {"abc", "abd", "less"},
      {"b", "abc", "greater"},      // the first difference decides, not the length
      {"1", "12", "less"},          // a leading part is the smaller
      {"\x80", "\x7f", "greater"},  // bytes above 127 are large, not negative
      {"A", "a", "less"},          {std::string("a\0b", 3), std::string("a\0c", 3), "less"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " against " + c.b);
    EXPECT_EQ(order_name(compare_strings(c.a, c.b)), c.order);
  }
}

// Positions count from 1, so the day in "12-05-1990" starts at 4 and the year at 7. Asking for
// more than there is gives what there is, and a start beyond the end gives an empty string, not a
// failure.
TEST(StringParts, TakeTheBytesAskedForOrAllThereAre) {
  struct Case {
    std::string_view name;
    // The call is stored, not its result, so it runs inside the loop under the trace that names
    // its case.
    std::function<std::string()> part;
    std::string expected;
  };
  const Case cases[] = {
      {"left 5 of a date", [] { return left_part("07-01-1990", 5); }, "07-01"},
      {"left 2 of a date", [] { return left_part("12-05-1990", 2); }, "12"},
      {"left past the end", [] { return left_part("abc", 7); }, "abc"},
      {"left exactly all", [] { return left_part("abc", 3); }, "abc"},
      {"left none", [] { return left_part("abc", 0); }, ""},
      {"left of empty", [] { return left_part("", 4); }, ""},
      {"right 4 of a date", [] { return right_part("07-01-1990", 4); }, "1990"},
      {"right past the end", [] { return right_part("abc", 9); }, "abc"},
      {"right none", [] { return right_part("abc", 0); }, ""},
      {"middle day of a date", [] { return middle_part("12-05-1990", 4, 2); }, "05"},
      {"middle year of a date", [] { return middle_part("12-05-1990", 7, 4); }, "1990"},
      {"middle from the first", [] { return middle_part("abc", 1, 2); }, "ab"},
      {"middle ending early", [] { return middle_part("abc", 2, 5); }, "bc"},
      {"middle last byte", [] { return middle_part("abc", 3, 1); }, "c"},
      {"middle beyond the end", [] { return middle_part("abc", 4, 1); }, ""},
      {"middle far beyond", [] { return middle_part("abc", 30000, 2); }, ""},
      {"middle length 0", [] { return middle_part("abc", 2, 0); }, ""},
      {"blanks 0", [] { return blank_string(0); }, ""},
      {"blanks 3", [] { return blank_string(3); }, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.part(), c.expected);
  }
}

TEST(StringParts, BadCountsAndTooLongResultsFail) {
  // Longer than a result may be: the source text itself is accepted, and only the length of the
  // part taken from it counts against the limit.
  const std::string long_text(40'000, 'x');
  struct Case {
    std::string_view name;
    std::function<void()> part;
    std::optional<std::uint16_t> failure;
  };
  // The two failures differ in cause: a count or start that makes no sense is an illegal call,
  // while a sensible count whose result would pass 32,767 bytes runs out of string space.
  const Case cases[] = {
      {"left -1", [] { left_part("abc", -1); }, illegal_function_call},
      {"right -1", [] { right_part("abc", -1); }, illegal_function_call},
      {"middle from 0", [] { middle_part("abc", 0, 1); }, illegal_function_call},
      {"middle from -5", [] { middle_part("abc", -5, 1); }, illegal_function_call},
      {"middle length -1", [] { middle_part("abc", 1, -1); }, illegal_function_call},
      // A bad start fails even when the start lies beyond the end anyway.
      {"middle empty from 0", [] { middle_part("", 0, 0); }, illegal_function_call},
      {"blanks -1", [] { blank_string(-1); }, illegal_function_call},
      {"blanks past the limit", [] { blank_string(32'768); }, out_of_string_space},
      {"left past the limit", [&] { left_part(long_text, 40'000); }, out_of_string_space},
      {"right past the limit", [&] { right_part(long_text, 32'768); }, out_of_string_space},
      {"middle past the limit", [&] { middle_part(long_text, 2, 39'000); }, out_of_string_space},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(c.part), c.failure);
  }
}

TEST(StringParts, ResultsUpToTheLimitAreMade) {
  const std::string long_text(40'000, 'x');
  EXPECT_EQ(blank_string(32'767), std::string(32'767, ' '));
  EXPECT_EQ(left_part(long_text, 32'767).size(), 32'767u);
  EXPECT_EQ(right_part(long_text, 10), "xxxxxxxxxx");
  // Only bytes 39,999 and 40,000 are left, so five asked for give two.
  EXPECT_EQ(middle_part(long_text, 39'999, 5), "xx");
}

// Reading stops at the first byte that cannot continue the number, and text without leading digits
// gives 0, not a failure. "1E+2x" is 100, but in "1E+" the exponent has no digits, so only the 1
// counts.
TEST(NumericValue, ReadsTheLeadingDecimalNumber) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {
      {"05", 5},
      {"12", 12},
      {"25", 25},
      {"1990", 1990},
      {"  42", 42},
      {"\t\n 7", 7},
      {"-3.5", -3.5},
      {"+2", 2},
      {".5", 0.5},
      {"5.", 5},
      {"1.5E3", 1500},
      {"2e-2", 0.02},
      {"1E+2x", 100},
      {"1E", 1},  // an exponent letter without
                  // digits is not read
      {"1E+", 1},
      {"12-05-1990", 12},
      {"3 4", 3},  // a blank ends the number
      {"00:00:54", 0},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"E5", 0},
      {"\r5", 0},     // only blanks, tabs and line feeds are skipped
      {"1E-999", 0},  // too small to tell from 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(numeric_value(c.text), c.value);
  }
}

// The two ends of the range differ: a number too large fails with either sign, while one too
// small, such as 1E-999, quietly becomes 0.
TEST(NumericValue, ANumberBeyondTheRangeOfADoubleOverflows) {
  EXPECT_EQ(failure_of([] { numeric_value("1E999"); }),
            std::optional<std::uint16_t>(host::failure::overflow));
  EXPECT_EQ(failure_of([] { numeric_value("-2E400"); }),
            std::optional<std::uint16_t>(host::failure::overflow));
}

}  // namespace
}  // namespace host
