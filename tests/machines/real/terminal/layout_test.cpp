/*
 * Checks where the screen's cells land on a terminal of another size. A terminal with room to
 * spare centres the screen, one with too few rows shows the part that holds the cursor, and forty
 * columns are doubled when eighty fit.
 */
#include "machines/real/terminal/layout.h"

#include <gtest/gtest.h>

namespace machines::real::terminal {
namespace {

TEST(TerminalLayout, FitsTheScreenToTheTerminal) {
  struct Case {
    const char* name;
    TerminalSize size;
    int width;
    int cursor_row;
    TerminalLayout wanted;
  };
  // cell_columns, first_row, shown_rows, shown_cells, top, left
  const Case cases[] = {
      {"exact fit", {25, 80}, 80, 1, {1, 1, 25, 80, 1, 1}},
      {"one row short, cursor above", {24, 80}, 80, 24, {1, 1, 24, 80, 1, 1}},
      {"one row short, cursor on 25", {24, 80}, 80, 25, {1, 2, 24, 80, 1, 1}},
      {"small, cursor low", {10, 80}, 80, 23, {1, 14, 10, 80, 1, 1}},
      {"small, cursor high", {10, 80}, 80, 4, {1, 1, 10, 80, 1, 1}},
      {"narrow", {25, 50}, 80, 1, {1, 1, 25, 50, 1, 1}},
      {"centred", {31, 100}, 80, 1, {1, 1, 25, 80, 4, 11}},
      {"odd room: the extra row and column below and right", {28, 83}, 80, 1, {1, 1, 25, 80, 2, 2}},
      {"wider, one row short: centred across, following the cursor down",
       {24, 120},
       80,
       25,
       {1, 2, 24, 80, 1, 21}},
      {"taller, too narrow: centred down, the left part", {40, 60}, 80, 1, {1, 1, 25, 60, 8, 1}},
      {"forty columns doubled", {25, 80}, 40, 1, {2, 1, 25, 40, 1, 1}},
      {"forty columns doubled and centred", {40, 120}, 40, 1, {2, 1, 25, 40, 8, 21}},
      {"forty columns, too narrow to double, centred", {25, 79}, 40, 1, {1, 1, 25, 40, 1, 20}},
      {"forty columns, narrower still", {25, 30}, 40, 1, {1, 1, 25, 30, 1, 1}},
  };
  // Centred in 31 by 100, the screen has 6 rows and 20 columns spare, half of them before it: top
  // 4, left 11. With ten rows and the cursor on 23, the first row shown is 23 - 10 + 1 = 14.
  for (const Case& test : cases) {
    EXPECT_EQ(layout_for(test.size, test.width, test.cursor_row), test.wanted) << test.name;
  }
}

TEST(TerminalLayout, ShowsOnlyTheCellsThatFit) {
  const TerminalLayout doubled = layout_for({25, 80}, 40, 1);
  // Columns are counted in screen cells, not terminal columns: 40 is the last, though doubled it
  // ends at terminal column 80.
  EXPECT_TRUE(doubled.shows(25, 40));
  EXPECT_FALSE(doubled.shows(25, 41));
  EXPECT_EQ(doubled.bottom(), 25);
  const TerminalLayout short_terminal = layout_for({24, 80}, 80, 1);
  EXPECT_FALSE(short_terminal.shows(25, 1));
  EXPECT_EQ(short_terminal.bottom(), 24);
  // The bottom is a terminal row: top 4 and 25 rows end at 28.
  EXPECT_EQ(layout_for({31, 100}, 80, 1).bottom(), 28);
}

}  // namespace
}  // namespace machines::real::terminal
