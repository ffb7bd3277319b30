/*
 * Checks how a run ends: the text for a failure number, the RunEnd thrown by a failure or a break,
 * and the printed form of a location. The kind field tells the ends apart, and a failure also
 * carries its number and origin.
 */
#include "host/run_end.h"

#include <gtest/gtest.h>

#include "platform/keyboard_buffer.h"

namespace host {
namespace {

TEST(RunEnd, MessagesOfTheTable) {
  struct Case {
    std::optional<std::uint16_t> number;
    std::string_view text;
  };
  const Case cases[] = {
      {5, "Illegal function call"}, {6, "Overflow"},
      {7, "Out of memory"},         {13, "Type mismatch"},
      {14, "Out of string space"},  {16, "String formula too complex"},
      {62, "Input past end"},       {std::nullopt, "Out of stack space"},
      {1, "Unprintable error"},     {255, "Unprintable error"},
  };
  for (const Case& c : cases) EXPECT_EQ(failure_message(c.number), c.text);
}

TEST(RunEnd, RaisedFailureCarriesItsNumberAndWhereItCameFrom) {
  // The location's offset is the source line of the raise_failure call, so that call must stay
  // exactly two lines below this one.
  const int raised_on = __LINE__ + 2;
  try {
    raise_failure(failure::overflow);
    FAIL() << "raise_failure returned";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.kind, RunEnd::Kind::failure);
    EXPECT_EQ(end.number, std::optional<std::uint16_t>(6));
    EXPECT_EQ(end.location.offset, raised_on);
  }
}

TEST(RunEnd, LocationIsTwoGroupsOfFourUpperCaseHexDigits) {
  EXPECT_EQ(location_text({0x0a3f, 0x127}), "0A3F:0127");
  EXPECT_EQ(module_name.size(), 8u);
}

TEST(RunEnd, BreakCheckPointActsOnlyOnTheMark) {
  platform::KeyboardBuffer keyboard;
  keyboard.press('x');
  EXPECT_NO_THROW(check_break(keyboard));
  // Only this mark makes check_break throw; the ordinary key before it does not.
  keyboard.press_break();
  try {
    check_break(keyboard);
    FAIL() << "no break";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.kind, RunEnd::Kind::break_key);
  }
}

}  // namespace
}  // namespace host
