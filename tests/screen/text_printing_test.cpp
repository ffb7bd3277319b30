/*
 * Tests the printing functions against a target that only records calls, so cursor arithmetic is
 * checked with no cells involved. The functions change the caller's cursor in place and report
 * characters, line ends and scrolls to the target, and the tests then compare both sides. Columns
 * run from 1 to the width plus one: that extra column means a full line, whose move to the next
 * row waits for more output.
 */
#include "screen/text_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_test_support.h"

namespace screen {
namespace {

using testing::failure_of;
using testing::illegal_function_call;

// A target that records where each character landed and how often the line ended and the
// window scrolled, with no cells behind it.
class RecordingTarget : public PrintTarget {
 public:
  explicit RecordingTarget(int width) : width_(width) {}

  int width() const override { return width_; }
  void write_character(CursorPosition at, std::uint8_t character) override {
    placed.push_back({at, static_cast<char>(character)});
  }
  // Counted for a line end whether or not it scrolls, which is why the line end tests expect one
  // here even where scrolls stays 0.
  void begin_line_end() override { ++line_ends; }
  void scroll_window() override { ++scrolls; }

  struct Placed {
    CursorPosition at;
    char character;
  };
  std::vector<Placed> placed;
  int line_ends = 0;
  int scrolls = 0;

 private:
  int width_;
};

// The place of the sign is a blank for zero and above, so 5 gives three characters. -32768 is
// covered because its positive counterpart does not fit in 16 bits.
TEST(IntegerPrintText, SignDigitsAndATrailingBlank) {
  struct Case {
    std::int16_t value;
    std::string text;
  };
  const Case cases[] = {
      {5, " 5 "}, {22, " 22 "}, {0, " 0 "}, {-3, "-3 "}, {-32768, "-32768 "}, {32767, " 32767 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(integer_print_text(c.value), c.text) << c.value;
  }
}

TEST(PrintItem, FitsWrapsAndFillsTheLine) {
  struct Case {
    std::string_view name;
    int width;
    CursorPosition start;
    std::string item;
    CursorPosition first_character;  // where the first character lands
    CursorPosition end;
    int line_ends;
  };
  // An item moves to a new line first when it is longer than what is left, unless the cursor is
  // already in column 1. At column 75 of 80 six columns are left, so "abcdef" stays; at 76 it
  // moves. From column 10, 100 characters cost two line ends: one before the first character, one
  // after 80 of them, leaving 20 on row 7 and the cursor in column 21.
  const Case cases[] = {
      {"fits the rest exactly", 80, {5, 75}, "abcdef", {5, 75}, {5, 81}, 0},
      {"one too long", 80, {5, 76}, "abcdef", {6, 1}, {6, 7}, 1},
      {"a whole line from column 1", 80, {5, 1}, std::string(80, 'x'), {5, 1}, {5, 81}, 0},
      {"longer than a line wraps", 80, {5, 1}, std::string(100, 'x'), {5, 1}, {6, 21}, 1},
      {"longer than a line, mid-line", 80, {5, 10}, std::string(100, 'x'), {6, 1}, {7, 21}, 2},
      {"after a full line", 80, {5, 81}, "a", {6, 1}, {6, 2}, 1},
      {"one character in the last column", 80, {5, 80}, "a", {5, 80}, {5, 81}, 0},
      {"40 columns", 40, {3, 30}, std::string(12, 'y'), {4, 1}, {4, 13}, 1},
      {"from row 25 the window scrolls", 80, {25, 79}, "abc", {24, 1}, {24, 4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingTarget target(c.width);
    CursorPosition cursor = c.start;
    print_item(cursor, c.item, target);
    // Has to stop the case on a mismatch, since front() below is undefined on an empty vector.
    ASSERT_EQ(target.placed.size(), c.item.size());
    EXPECT_EQ(target.placed.front().at, c.first_character);
    EXPECT_EQ(cursor, c.end);
    EXPECT_EQ(target.line_ends, c.line_ends);
    // Every character lands inside the grid.
    for (const RecordingTarget::Placed& placed : target.placed) {
      EXPECT_GE(placed.at.column, 1);
      EXPECT_LE(placed.at.column, c.width);
    }
  }
}

// The waiting move of a full line is made for a character, not for the call, so an empty item must
// leave column 81 as it is.
TEST(PrintItem, AnEmptyItemPrintsNothingEvenOnAFullLine) {
  RecordingTarget target(80);
  CursorPosition cursor{7, 81};
  print_item(cursor, "", target);
  EXPECT_EQ(cursor, (CursorPosition{7, 81}));
  EXPECT_TRUE(target.placed.empty());
  EXPECT_EQ(target.line_ends, 0);
}

// Rows 24 and 25 both scroll once and end on row 24, column 1; a line end from a row above them
// just goes down one.
TEST(PrintLineEnd, MovesDownOrScrollsTheWindow) {
  struct Case {
    CursorPosition start;
    CursorPosition end;
    int scrolls;
  };
  const Case cases[] =
      {
          {{1, 1}, {2, 1}, 0},    {{10, 33}, {11, 1}, 0},
          {{23, 81}, {24, 1}, 0},  // a full line moves down one row, not two
          {{24, 5}, {24, 1}, 1},  {{24, 81}, {24, 1}, 1},
          {{25, 1}, {24, 1}, 1},  {{25, 81}, {24, 1}, 1},
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "from row " << c.start.row << " column " << c.start.column);
    RecordingTarget target(80);
    CursorPosition cursor = c.start;
    print_line_end(cursor, target);
    EXPECT_EQ(cursor, c.end);
    EXPECT_EQ(target.scrolls, c.scrolls);
    EXPECT_EQ(target.line_ends, 1);
  }
}

// Column 41 is a full line at width 40 but an ordinary column at width 80, so the width decides.
TEST(ReportedColumn, IsOneOnAFullLine) {
  EXPECT_EQ(reported_column({3, 81}, 80), 1);
  EXPECT_EQ(reported_column({3, 41}, 40), 1);
  EXPECT_EQ(reported_column({3, 41}, 80), 41);
  EXPECT_EQ(reported_column({3, 80}, 80), 80);
}

// A value left out keeps that part of the starting cursor and is not range checked: column 81
// survives when left out, yet fails when given.
TEST(CheckedCursorMove, RowsOneToTwentyFiveAndColumnsUpToTheWidth) {
  struct Case {
    int width;
    std::optional<int> row, column;
    std::optional<CursorPosition> result;  // none: the move fails
  };
  const CursorPosition from{7, 81};
  const Case cases[] = {
      {80, 25, 1, CursorPosition{25, 1}},
      {80, 24, 80, CursorPosition{24, 80}},
      {80, 1, 1, CursorPosition{1, 1}},
      {80, std::nullopt, 3, CursorPosition{7, 3}},
      {80, 12, std::nullopt, CursorPosition{12, 81}},  // the full line is kept
      {80, std::nullopt, std::nullopt, from},
      {40, 2, 40, CursorPosition{2, 40}},
      {80, 0, 1, std::nullopt},
      {80, 26, 1, std::nullopt},
      {80, 1, 0, std::nullopt},
      {80, 1, 81, std::nullopt},
      {40, 1, 41, std::nullopt},
      {80, -1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " row " << c.row.value_or(-99)
                                      << " column " << c.column.value_or(-99));
    if (c.result) {
      EXPECT_EQ(checked_cursor_move(from, c.width, c.row, c.column), *c.result);
    } else {
      // failure_of gives an empty optional when the call returns, so a move wrongly accepted fails
      // this comparison too.
      EXPECT_EQ(failure_of([&] { checked_cursor_move(from, c.width, c.row, c.column); }),
                illegal_function_call);
    }
  }
}

}  // namespace
}  // namespace screen
