/*
 * Tests the text screen as a whole: cells, colours, cursor, scrolling, clearing and the frame
 * handed out for display. A test builds a screen from a found start state, drives it with colour,
 * locate, print and clear calls, and reads the result back. Rows 1 to 24 form the window that
 * scrolls, while row 25 stays put. Many tests first fill each row with its own letter, so that a
 * row that moved, stayed or was blanked can be told apart.
 */
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "text_test_support.h"

namespace screen {
namespace {

using testing::failure_of;
using testing::illegal_function_call;
using testing::mark_rows;
using testing::marked_row;
using testing::row_text;

// The final true matches the colour setting: selecting text mode with true on such a screen finds
// it already in force.
platform::TextModeFound found(int width = 80, int cursor_row = 1, int cursor_column = 1) {
  return {width, cursor_row, cursor_column, true};
}

// The screen is passed to itself because it is also the target its printing writes to. An empty
// item with line_end set gives a bare line end.
void print(TextScreen& text, std::string_view item, bool line_end = false) {
  text.print(item, text);
  if (line_end) text.line_end(text);
}

// Every cell of the rows holds a blank in the attribute.
void expect_blank_rows(const TextScreen& text, int first_row, int last_row,
                       TextAttribute attribute) {
  for (int row = first_row; row <= last_row; ++row) {
    for (int column = 1; column <= text.width(); ++column) {
      // Stops at the first wrong cell instead of reporting up to 2000 of them; it leaves this
      // helper only, and the calling test goes on.
      ASSERT_EQ(text.cell(row, column), (platform::TextCell{' ', attribute}))
          << "row " << row << " column " << column;
    }
  }
}

// Follows one coloured row piece by piece. From column 5, "  Only" takes 6 columns, " 5 " takes 3
// and the rest of the sentence 27, so the cursor reaches 5 + 36 = 41. Padding of 75 - 41 = 34
// blanks then fills columns 41 to 74 in the second colour, leaving the cleared colour on both
// sides.
TEST(TextScreen, TheCountdownRowEndsInColumn74) {
  TextScreen text(found());
  text.set_color(7, 1, 3, std::nullopt);
  text.clear(std::nullopt);
  text.locate(23, 5, std::nullopt, std::nullopt, std::nullopt);
  text.set_color(15, 4, std::nullopt, std::nullopt);
  print(text, "  Only");
  text.print(integer_print_text(5), text);
  print(text, "days left until Christmas!!");
  // Must hold before going on: the next line uses 75 minus this column as a length, and a negative
  // result would turn into a huge size.
  ASSERT_EQ(text.cursor_column(), 41);
  print(text, std::string(static_cast<std::size_t>(75 - text.cursor_column()), ' '), true);

  EXPECT_EQ(row_text(text, 23, 5, 40), "  Only 5 days left until Christmas!!");
  EXPECT_EQ(row_text(text, 23, 41, 74), std::string(34, ' '));
  for (int column = 1; column <= 80; ++column) {
    const TextAttribute expected = column >= 5 && column <= 74 ? 0x4F : 0x17;
    EXPECT_EQ(text.cell(23, column).attribute, expected) << "column " << column;
  }
  EXPECT_EQ(text.cursor(), (CursorPosition{24, 1}));
  // The second set_color left the border out, so the 3 from the first call still stands.
  EXPECT_EQ(text.colours().border, 3);
}

// The low four bits of the foreground go in the low half of the attribute, the background modulo 8
// goes above them, and a foreground of 16 or more sets the top bit. For 30 on 4: 30 is 16 + 14,
// giving 0x0E, 0x40 and 0x80, together 0xCE.
TEST(TextScreen, ColourValuesMakeTheAttribute) {
  struct Case {
    int foreground, background;
    TextAttribute attribute;
  };
  const Case cases[] = {
      {7, 1, 0x17}, {15, 4, 0x4F}, {14, 4, 0x4E}, {30, 4, 0xCE}, {31, 2, 0xAF},
      {0, 2, 0x20}, {16, 0, 0x80}, {23, 7, 0xF7}, {0, 9, 0x10},  {15, 15, 0x7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.foreground << " on " << c.background);
    TextScreen text(found());
    text.set_color(c.foreground, c.background, std::nullopt, std::nullopt);
    EXPECT_EQ(text.colours().attribute, c.attribute);
    // The values are kept as given, not reduced.
    EXPECT_EQ(text.colours().foreground, c.foreground);
    EXPECT_EQ(text.colours().background, c.background);
  }
}

TEST(TextScreen, BackgroundNineGivesTheSameCellsAsOne) {
  TextScreen nine(found());
  TextScreen one(found());
  nine.set_color(7, 9, std::nullopt, std::nullopt);
  one.set_color(7, 1, std::nullopt, std::nullopt);
  nine.clear(std::nullopt);
  one.clear(std::nullopt);
  print(nine, "Same");
  print(one, "Same");
  // Compares the cells alone, since the stored background values still differ, 9 against 1.
  EXPECT_EQ(nine.take_frame().cells, one.take_frame().cells);
}

// The calls build on one another, so their order matters. The border of 4 outlives two calls that
// omit it, and the last call, giving just background 6, rebuilds the attribute with the kept
// foreground 7 as 0x67.
TEST(TextScreen, LeftOutColourValuesKeepTheirSetting) {
  TextScreen text(found());
  text.set_color(30, 4, 4, std::nullopt);
  text.set_color(15, 4, std::nullopt, std::nullopt);
  EXPECT_EQ(text.colours(), (TextColours{15, 4, 4, 0x4F}));
  text.set_color(7, 1, std::nullopt, std::nullopt);
  EXPECT_EQ(text.colours(), (TextColours{7, 1, 4, 0x17}));
  text.set_color(std::nullopt, std::nullopt, 2, std::nullopt);
  EXPECT_EQ(text.colours(), (TextColours{7, 1, 2, 0x17}));
  text.set_color(std::nullopt, 6, std::nullopt, std::nullopt);
  EXPECT_EQ(text.colours(), (TextColours{7, 6, 2, 0x67}));
}

// A cell takes its attribute when it is written, so a later set_color does not recolour it.
TEST(TextScreen, NewColoursLeaveTheCellsAlreadyShown) {
  TextScreen text(found());
  text.set_color(7, 1, std::nullopt, std::nullopt);
  print(text, "old");
  text.set_color(14, 4, std::nullopt, std::nullopt);
  print(text, "new");
  EXPECT_EQ(text.cell(1, 1).attribute, 0x17);
  EXPECT_EQ(text.cell(1, 4).attribute, 0x4E);
}

TEST(TextScreen, BadColourCallsFailAndChangeNothing) {
  struct Case {
    std::string_view name;
    std::optional<int> foreground, background, border, fourth;
  };
  // 32 and 16 are the first values past the 31 and 15 that the attribute test accepts for
  // foreground and background. A fourth value fails even beside three good ones, and so does a
  // call with every value left out.
  const Case cases[] = {
      {"foreground 32", 32, std::nullopt, std::nullopt, std::nullopt},
      {"background 16", 0, 16, std::nullopt, std::nullopt},
      {"border 16", 0, 0, 16, std::nullopt},
      {"a fourth value", 0, 0, 0, 0},
      {"only a fourth value", std::nullopt, std::nullopt, std::nullopt, 1},
      {"no value at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"negative foreground", -1, std::nullopt, std::nullopt, std::nullopt},
      // The good values of a failing call are not taken either.
      {"good foreground, bad border", 14, 2, 99, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen text(found());
    text.set_color(7, 1, 3, std::nullopt);
    // A copy of 7, 1, 3 and 0x17, nonzero throughout, so that a reset to the defaults would show
    // up as well as a partial change.
    const TextColours before = text.colours();
    EXPECT_EQ(failure_of([&] { text.set_color(c.foreground, c.background, c.border, c.fourth); }),
              illegal_function_call);
    EXPECT_EQ(text.colours(), before);
  }
}

// The marked rows make an unblanked cell visible, and foreground 30 checks that the blanks carry
// the top bit of the attribute too.
TEST(TextScreen, ClearingBlanksInTheWholeAttribute) {
  TextScreen text(found());
  mark_rows(text);
  text.locate(12, 30, std::nullopt, std::nullopt, std::nullopt);
  text.set_color(30, 4, 4, std::nullopt);
  text.clear(std::nullopt);
  expect_blank_rows(text, 1, 25, 0xCE);
  EXPECT_EQ(text.cursor(), (CursorPosition{1, 1}));
  platform::TextFrame frame = text.take_frame();
  EXPECT_EQ(frame.cells.size(), 2000u);
  EXPECT_EQ(frame.border, 4);
}

// No area and area 0 blank all 25 rows, area 2 spares row 25, and area 1 blanks nothing and leaves
// the cursor where it was.
TEST(TextScreen, ClearAreas) {
  struct Case {
    std::optional<int> area;
    int last_blank_row;  // 0: nothing blanked
    bool cursor_home;
  };
  const Case cases[] = {
      {std::nullopt, 25, true},
      {0, 25, true},
      {1, 0, false},
      {2, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area.value_or(-1));
    TextScreen text(found());
    mark_rows(text);
    text.locate(25, 7, std::nullopt, std::nullopt, std::nullopt);
    text.set_color(7, 1, std::nullopt, std::nullopt);
    text.clear(c.area);
    if (c.last_blank_row > 0) expect_blank_rows(text, 1, c.last_blank_row, 0x17);
    // Rows past the blanked ones must still hold their letters: for area 2 that is row 25, for
    // area 1 all of them.
    for (int row = c.last_blank_row + 1; row <= 25; ++row) {
      EXPECT_EQ(row_text(text, row), marked_row(text, row)) << "row " << row;
    }
    EXPECT_EQ(text.cursor(), (c.cursor_home ? CursorPosition{1, 1} : CursorPosition{25, 7}));
    EXPECT_EQ(text.colours().border, 0);
  }
}

TEST(TextScreen, OtherClearAreasFail) {
  for (int area : {3, -1, 255}) {
    TextScreen text(found());
    mark_rows(text);
    EXPECT_EQ(failure_of([&] { text.clear(area); }), illegal_function_call) << area;
    // The area is checked before any blanking, so row 1 keeps its letters.
    EXPECT_EQ(row_text(text, 1), marked_row(text, 1));
  }
}

// Row 25 can be reached by locate without a scroll, and a column given alone keeps the row.
TEST(TextScreen, LocateMovesTheCursorOnly) {
  TextScreen text(found());
  mark_rows(text);
  text.locate(25, 1, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(text.cursor(), (CursorPosition{25, 1}));
  text.locate(std::nullopt, 80, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(text.cursor(), (CursorPosition{25, 80}));
  EXPECT_EQ(row_text(text, 25), marked_row(text, 25));
}

TEST(TextScreen, BadLocateCallsFailAndLeaveTheCursor) {
  struct Case {
    std::string_view name;
    std::optional<int> row, column, shown, start_line, stop_line;
  };
  const std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {"row 0", 0, 1, none, none, none},       {"row 26", 26, 1, none, none, none},
      {"column 0", 1, 0, none, none, none},    {"column 81", 1, 81, none, none, none},
      {"cursor shown 2", 3, 3, 2, none, none}, {"start line 32", 3, 3, 1, 32, none},
      {"stop line 32", 3, 3, 1, 0, 32},        {"stop line without start line", 3, 3, 1, none, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen text(found());
    text.locate(10, 10, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(failure_of([&] { text.locate(c.row, c.column, c.shown, c.start_line, c.stop_line); }),
              illegal_function_call);
    // Several cases give a good row and column, 3 and 3, with a bad later value; the cursor
    // staying at 10, 10 shows that everything is checked before it moves.
    EXPECT_EQ(text.cursor(), (CursorPosition{10, 10}));
    EXPECT_FALSE(text.cursor_visible());
  }
}

// With row and column left out, showing or hiding the mark must not move the cursor.
TEST(TextScreen, LocateCanShowAndHideTheCursorMark) {
  TextScreen text(found());
  text.locate(std::nullopt, std::nullopt, 1, 6, std::nullopt);  // a start line alone is enough
  EXPECT_TRUE(text.cursor_visible());
  text.locate(std::nullopt, std::nullopt, 0, 6, 7);
  EXPECT_FALSE(text.cursor_visible());
  EXPECT_EQ(text.cursor(), (CursorPosition{1, 1}));
}

// Rows 2 to 24 move up by one, row 24 is blanked and row 25 is untouched. The cursor ends on row
// 24 even when it started on row 25.
TEST(TextScreen, ALineEndOnRow24Or25ScrollsTheWindowOnly) {
  for (int row : {24, 25}) {
    SCOPED_TRACE(row);
    TextScreen text(found());
    mark_rows(text);
    text.set_color(15, 2, std::nullopt, std::nullopt);
    text.locate(row, 40, std::nullopt, std::nullopt, std::nullopt);
    print(text, "", true);
    for (int moved = 1; moved <= 23; ++moved) {
      EXPECT_EQ(row_text(text, moved), marked_row(text, moved + 1)) << "row " << moved;
    }
    // The new row takes the colours in force, 15 on 2, which is 0x2F, and not the 0x1E of the
    // marked cells.
    expect_blank_rows(text, 24, 24, 0x2F);
    EXPECT_EQ(row_text(text, 25), marked_row(text, 25));
    EXPECT_EQ(text.cursor(), (CursorPosition{24, 1}));
  }
}

// Ten characters from column 71 end in column 80 and leave the cursor at 81, reported as 1. The
// line end that follows uses up the waiting move, so it reaches row 6 and not row 7.
TEST(TextScreen, TextEndingInTheLastColumnLeavesTheLineFull) {
  TextScreen text(found());
  text.locate(5, 71, std::nullopt, std::nullopt, std::nullopt);
  print(text, "0123456789");
  EXPECT_EQ(text.cursor(), (CursorPosition{5, 81}));
  EXPECT_EQ(text.cursor_column(), 1);
  EXPECT_EQ(row_text(text, 6), std::string(80, ' '));
  print(text, "", true);
  EXPECT_EQ(text.cursor(), (CursorPosition{6, 1}));
}

// Printing "a" leaves the move waiting; "b" makes it before landing on row 6.
TEST(TextScreen, AFullLineGoesOnAtTheNextRow) {
  TextScreen text(found());
  text.locate(5, 80, std::nullopt, std::nullopt, std::nullopt);
  print(text, "a");
  print(text, "b");
  EXPECT_EQ(text.cell(5, 80).character, 'a');
  EXPECT_EQ(text.cell(6, 1).character, 'b');
  EXPECT_EQ(text.cursor(), (CursorPosition{6, 2}));
}

// Columns 70 to 80 hold 11 characters and the item has 12, so it goes whole to row 4. The 11
// columns passed over keep their old cells instead of being blanked.
TEST(TextScreen, AnItemThatDoesNotFitLeavesTheRestOfTheLine) {
  TextScreen text(found());
  mark_rows(text);
  text.locate(3, 70, std::nullopt, std::nullopt, std::nullopt);
  print(text, "twelve chars");
  EXPECT_EQ(row_text(text, 3), marked_row(text, 3));
  // D is the letter mark_rows gave row 4, so column 13 shows that nothing past the item was
  // overwritten.
  EXPECT_EQ(row_text(text, 4, 1, 13), "twelve charsD");
}

// The scroll happens in complete_start, not at construction, which lets the test mark the rows in
// between. Unlike a line end, it keeps the column: 25, 9 becomes 24, 9.
TEST(TextScreen, ACursorFoundOnRow25ScrollsOnceAtTheStart) {
  TextScreen text(found(80, 25, 9));
  mark_rows(text);
  text.complete_start();
  EXPECT_EQ(text.cursor(), (CursorPosition{24, 9}));
  EXPECT_EQ(row_text(text, 1), marked_row(text, 2));
  expect_blank_rows(text, 24, 24, 0x07);
  EXPECT_EQ(row_text(text, 25), marked_row(text, 25));
}

// Row 24 is the last row of the window, so this is the nearest case that must not scroll.
TEST(TextScreen, ACursorFoundInTheWindowStaysAtTheStart) {
  TextScreen text(found(80, 24, 3));
  mark_rows(text);
  text.complete_start();
  EXPECT_EQ(text.cursor(), (CursorPosition{24, 3}));
  EXPECT_EQ(row_text(text, 24), marked_row(text, 24));
}

TEST(TextScreen, SelectingTheTextModeInForceChangesNothing) {
  TextScreen text(found());
  text.set_color(7, 1, 3, std::nullopt);
  text.clear(std::nullopt);
  text.locate(9, 9, std::nullopt, std::nullopt, std::nullopt);
  print(text, "kept");
  // Taking the frame also clears the change mark, so changed() below answers for select_text_mode
  // alone.
  const platform::TextFrame before = text.take_frame();
  EXPECT_FALSE(text.select_text_mode(true));
  EXPECT_FALSE(text.changed());
  EXPECT_EQ(text.take_frame(), before);
  EXPECT_EQ(text.colours(), (TextColours{7, 1, 3, 0x17}));
}

// A different colour setting returns true and drops cells, colours, border and cursor back to
// their starting state, while the width stays 80.
TEST(TextScreen, AnotherColourSettingStartsTheDisplayAfresh) {
  TextScreen text(found());
  text.set_color(7, 1, 3, std::nullopt);
  text.clear(std::nullopt);
  print(text, "gone");
  EXPECT_TRUE(text.select_text_mode(false));
  expect_blank_rows(text, 1, 25, 0x07);
  EXPECT_EQ(text.colours(), TextColours{});
  EXPECT_EQ(text.cursor(), (CursorPosition{1, 1}));
  EXPECT_EQ(text.display_mode(), (TextDisplayMode{80, false}));
  EXPECT_FALSE(text.take_frame().colour);
}

TEST(TextScreen, AFreshStartAtFortyColumns) {
  TextScreen text(found());
  text.set_color(14, 4, 4, std::nullopt);
  text.start_afresh({40, true});
  EXPECT_EQ(text.width(), 40);
  expect_blank_rows(text, 1, 25, 0x07);
  EXPECT_EQ(text.colours().border, 0);
  // Later colours affect later output and the border only.
  text.set_color(7, 1, 4, std::nullopt);
  // The cells still hold 0x07 after set_color, although the border in the frame below already
  // shows the new 4.
  expect_blank_rows(text, 1, 25, 0x07);
  // Column 41 is valid at 80 columns, so this failure shows that locate follows the new width.
  EXPECT_EQ(failure_of([&] { text.locate(1, 41, std::nullopt, std::nullopt, std::nullopt); }),
            illegal_function_call);
  platform::TextFrame frame = text.take_frame();
  EXPECT_EQ(frame.width, 40);
  // 25 rows of 40 columns make 1000 cells, so the grid itself is resized.
  EXPECT_EQ(frame.cells.size(), 1000u);
  EXPECT_EQ(frame.border, 4);
}

// From column 31, ten characters fill the line up to column 40; the full-line column follows the
// width, so 41 plays the part that 81 plays at width 80.
TEST(TextScreen, AFortyColumnLineIsFullAtColumn41) {
  TextScreen text(found(40));
  text.locate(2, 31, std::nullopt, std::nullopt, std::nullopt);
  print(text, "0123456789");
  EXPECT_EQ(text.cursor(), (CursorPosition{2, 41}));
  EXPECT_EQ(text.cursor_column(), 1);
  print(text, "x");
  EXPECT_EQ(text.cell(3, 1).character, 'x');
}

TEST(TextScreen, TheFrameShowsTheStateAndTakingItClearsTheChange) {
  TextScreen text(found());
  text.set_color(7, 1, 3, std::nullopt);
  text.locate(4, 80, std::nullopt, std::nullopt, std::nullopt);
  print(text, "z");
  ASSERT_TRUE(text.changed());
  platform::TextFrame frame = text.take_frame();
  EXPECT_FALSE(text.changed());
  EXPECT_EQ(frame.cell(4, 80), (platform::TextCell{'z', 0x17}));
  EXPECT_EQ(frame.cursor_row, 4);
  // The frame carries the raw column of a full line, 81, where cursor_column() would report 1.
  EXPECT_EQ(frame.cursor_column, 81);
  EXPECT_EQ(frame.border, 3);
  EXPECT_TRUE(frame.colour);
  EXPECT_FALSE(frame.cursor_visible);
  EXPECT_EQ(frame.palette, platform::standard_text_palette);
}

}  // namespace
}  // namespace screen
