/*
 * Table tests of how a screen of 25 rows and 80 or 40 columns is placed on a terminal of a given
 * size. The cases compare whole layouts, then ask a finished layout for its outer area and for the
 * cells it shows.
 */
#include "platform/real/terminal/layout.h"

#include <gtest/gtest.h>

namespace platform::real {
namespace {

// A border costs two rows and four columns, so 27x84 just frames 80 columns. When rows are short,
// the window follows the cursor: 10 rows with the cursor on 23 start at 23 - 10 + 1 = 14.
TEST(TerminalLayout, FitsTheScreenToTheTerminal) {
  struct Case {
    const char* name;
    TerminalSize size;
    int width;
    int cursor_row;
    TerminalLayout wanted;
  };
  // cell_columns, first_row, shown_rows, shown_cells, top, left, border
  const Case cases[] = {
      {"exact fit", {25, 80}, 80, 1, {1, 1, 25, 80, 1, 1, false}},
      {"one row short, cursor above", {24, 80}, 80, 24, {1, 1, 24, 80, 1, 1, false}},
      {"one row short, cursor on 25", {24, 80}, 80, 25, {1, 2, 24, 80, 1, 1, false}},
      {"small, cursor low", {10, 80}, 80, 23, {1, 14, 10, 80, 1, 1, false}},
      {"small, cursor high", {10, 80}, 80, 4, {1, 1, 10, 80, 1, 1, false}},
      {"narrow", {25, 50}, 80, 1, {1, 1, 25, 50, 1, 1, false}},
      {"room for a border", {27, 84}, 80, 1, {1, 1, 25, 80, 2, 3, true}},
      {"a column short of a border", {27, 83}, 80, 1, {1, 1, 25, 80, 1, 1, false}},
      {"forty columns doubled", {25, 80}, 40, 1, {2, 1, 25, 40, 1, 1, false}},
      {"forty columns with a border", {40, 120}, 40, 1, {2, 1, 25, 40, 2, 3, true}},
      {"forty columns, too narrow to double", {25, 79}, 40, 1, {1, 1, 25, 40, 1, 1, false}},
      {"forty columns, narrower still", {25, 30}, 40, 1, {1, 1, 25, 30, 1, 1, false}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(layout_for(test.size, test.width, test.cursor_row), test.wanted) << test.name;
  }
}

TEST(TerminalLayout, AreaIncludesTheBorder) {
  const TerminalLayout framed = layout_for({40, 120}, 80, 1);
  EXPECT_EQ(framed.area_top(), 1);
  EXPECT_EQ(framed.area_bottom(), 27);
  EXPECT_EQ(framed.area_left(), 1);
  EXPECT_EQ(framed.area_right(), 84);
  // The area counts terminal columns, 40 x 2 = 80, while shows takes screen columns, so 41 is
  // already outside.
  const TerminalLayout doubled = layout_for({25, 80}, 40, 1);
  EXPECT_EQ(doubled.area_right(), 80);
  EXPECT_TRUE(doubled.shows(25, 40));
  EXPECT_FALSE(doubled.shows(25, 41));
  EXPECT_FALSE(layout_for({24, 80}, 80, 1).shows(25, 1));
}

}  // namespace
}  // namespace platform::real
