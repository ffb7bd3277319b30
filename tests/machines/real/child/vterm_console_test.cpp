/*
 * Runs a child's output through a VtermConsole and checks what arrives on the console behind it. A
 * test first prepares a GridConsole, its cells and its cursor, then builds the emulator from them,
 * passes bytes to write() and calls copy_back() before it looks at the grid. The cursor has to be
 * set before the emulator is built, because it is handed over as a value at that moment.
 * copy_back() also tells whether there was anything to copy, and answers to the child's queries go
 * to a separate reply function.
 */
#include "machines/real/child/vterm_console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pty_test_console.h"

namespace machines::real::child {
namespace {

constexpr std::uint8_t blink = 0x80;

// The background takes the three bits below the blink bit, so it must stay within 0 to 7:
// attribute_of(7, 1, true) is 0x97, but a background of 8 would set the blink bit instead.
std::uint8_t attribute_of(std::uint8_t foreground, std::uint8_t background, bool blinking = false) {
  return static_cast<std::uint8_t>((blinking ? blink : 0) | background << 4 | foreground);
}

// The default attribute of a test, as the emulator asks for it.
std::function<std::uint8_t()> fixed(std::uint8_t attribute) {
  // The attribute is captured by value, so the function stays usable after fixed() has returned.
  return [attribute] { return attribute; };
}

// The console's cursor as the emulator should start from it.
CursorCell cursor_of(const GridConsole& console) {
  return {console.cursor_row(), console.cursor_column()};
}

TEST(VtermConsole, ColoursTheChildNamesComeBackAsTheirColourNumbers) {
  constexpr std::uint8_t grey_on_red = 0x47;
  constexpr std::uint8_t blinking_grey_on_red = blink | 0x47;
  struct Case {
    const char* output;
    std::uint8_t default_attribute;
    std::uint8_t wanted;
  };
  // Bold brightens the foreground, so the default 7 becomes 15 and green 2 becomes 10. Reverse
  // swaps the two colours, so 7 on 4 becomes 4 on 7. With 95 the foreground is 13, and as a
  // background it loses its bright bit, which leaves 4 on 5.
  const Case cases[] = {
      {"x", grey_on_red, grey_on_red},
      {"\x1b[31mx", grey_on_red, attribute_of(4, 4)},
      {"\x1b[34mx", grey_on_red, attribute_of(1, 4)},
      {"\x1b[33mx", grey_on_red, attribute_of(6, 4)},
      {"\x1b[36mx", grey_on_red, attribute_of(3, 4)},
      {"\x1b[1;32mx", grey_on_red, attribute_of(10, 4)},
      {"\x1b[1mx", grey_on_red, attribute_of(15, 4)},
      {"\x1b[93mx", grey_on_red, attribute_of(14, 4)},
      {"\x1b[0;30;47mx", grey_on_red, attribute_of(0, 7)},
      {"\x1b[44mx", grey_on_red, attribute_of(7, 1)},
      // Backgrounds have only the eight plain colours.
      {"\x1b[104mx", grey_on_red, attribute_of(7, 1)},
      {"\x1b[5mx", grey_on_red, blink | grey_on_red},
      {"\x1b[7mx", grey_on_red, attribute_of(4, 7)},
      {"\x1b[7;95mx", grey_on_red, attribute_of(4, 5)},
      // Colours outside the sixteen: the nearest, the exact one when it is among them.
      {"\x1b[38;5;226mx", grey_on_red, attribute_of(14, 4)},
      {"\x1b[38;2;85;255;255mx", grey_on_red, attribute_of(11, 4)},
      {"\x1b[48;2;160;90;10mx", grey_on_red, attribute_of(7, 6)},
      // The default foreground keeps the blink of the screen's colours; a named colour does not.
      {"x", blinking_grey_on_red, blinking_grey_on_red},
      {"\x1b[44mx", blinking_grey_on_red, attribute_of(7, 1, true)},
      {"\x1b[31mx", blinking_grey_on_red, attribute_of(4, 4)},
      {"\x1b[31;5mx", blinking_grey_on_red, attribute_of(4, 4, true)},
  };
  for (const Case& test : cases) {
    GridConsole console;
    console.row = 12;
    VtermConsole emulator(console, cursor_of(console), fixed(test.default_attribute), nullptr);
    emulator.write(test.output);
    EXPECT_TRUE(emulator.copy_back());
    EXPECT_EQ(console.cell(12, 1), (platform::TextCell{'x', test.wanted})) << test.output;
    EXPECT_EQ(console.cell(12, 2).character, ' ') << test.output;
  }
}

// A console whose every cell differs from its neighbours in character and attribute.
void fill_with_every_code(GridConsole& console) {
  int index = 0;
  for (int row = 1; row <= platform::TextFrame::rows; ++row) {
    for (int column = 1; column <= console.width(); ++column, ++index) {
      // The factor 37 is odd, so the attribute runs through all 256 values before it repeats, just
      // as the character does. Even the 1000 cells of the 40-column grid therefore hold every code
      // and every attribute.
      console.set_cell(row, column,
                       {static_cast<std::uint8_t>(index % 256),
                        static_cast<std::uint8_t>((index * 37 + 11) % 256)});
    }
  }
}

TEST(VtermConsole, CellsTheChildLeavesAloneKeepEveryCodeAndAttribute) {
  for (int width : {80, 40}) {
    GridConsole console(width);
    fill_with_every_code(console);
    console.row = 7;
    console.column = 3;
    const GridConsole before = console;
    VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
    // Resetting the rendition is output that changes no cell and moves no cursor, so there must be
    // nothing to copy. The row and column above were set directly, which leaves cursor_moves at 0
    // unless the emulator calls set_cursor().
    emulator.write("\x1b[0m");
    EXPECT_FALSE(emulator.copy_back()) << width;
    for (int row = 1; row <= platform::TextFrame::rows; ++row) {
      for (int column = 1; column <= width; ++column) {
        ASSERT_EQ(console.cell(row, column), before.cell(row, column)) << row << "," << column;
      }
    }
    EXPECT_EQ(console.cursor_moves, 0);
  }
}

TEST(VtermConsole, TheDefaultAttributeIsAskedForOnceAndOnlyForOutput) {
  GridConsole console;
  int asked = 0;
  VtermConsole emulator(
      console, cursor_of(console),
      [&asked] {
        ++asked;
        return std::uint8_t{0x1E};
      },
      nullptr);
  // Before any output there is nothing to copy, and the attribute must not be asked for either.
  EXPECT_FALSE(emulator.copy_back());
  EXPECT_EQ(asked, 0);
  emulator.write("a");
  EXPECT_TRUE(emulator.copy_back());
  emulator.write("b");
  EXPECT_TRUE(emulator.copy_back());
  // The second write and copy use the 0x1E from the first question, as the cell below shows.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(console.cell(1, 2), (platform::TextCell{'b', 0x1E}));
}

TEST(VtermConsole, TextStartsAtTheCursorAndTheCursorComesBack) {
  GridConsole console(80, 0x1E);
  console.row = 12;
  console.column = 5;
  VtermConsole emulator(console, cursor_of(console), fixed(0x4F), nullptr);
  // The first word starts in column 5, where the cursor was, and the carriage return goes to
  // column 1, not back to column 5. "here" fills columns 30 to 33 of row 20, which leaves the
  // cursor in column 34.
  emulator.write("Current date\r\nnext\x1b[20;30Hhere");
  ASSERT_TRUE(emulator.copy_back());
  EXPECT_EQ(console.row_text(12), "    Current date");
  EXPECT_EQ(console.cell(12, 4), (platform::TextCell{' ', 0x1E}));
  EXPECT_EQ(console.cell(12, 5), (platform::TextCell{'C', 0x4F}));
  EXPECT_EQ(console.row_text(13), "next");
  EXPECT_EQ(console.row_text(20), std::string(29, ' ') + "here");
  EXPECT_EQ(console.row, 20);
  EXPECT_EQ(console.column, 34);
}

TEST(VtermConsole, ALineFeedAtTheFootScrollsTheConsolesOwnLines) {
  GridConsole console;
  for (int row = 1; row <= 24; ++row) {
    const std::string text = "row " + std::to_string(row);
    for (std::size_t at = 0; at < text.size(); ++at) {
      // Each row's attribute is its own number, so after the scroll both text and attribute tell
      // which row a line came from.
      console.set_cell(row, static_cast<int>(at) + 1,
                       {static_cast<std::uint8_t>(text[at]), static_cast<std::uint8_t>(row)});
    }
  }
  console.row = 25;
  constexpr std::uint8_t colours = 0x2F;
  VtermConsole emulator(console, cursor_of(console), fixed(colours), nullptr);
  // "new" is written on row 25 and the line feed then moves everything up by one: "row 1" is lost,
  // "row 2" to "row 24" land on rows 1 to 23, and "new" on row 24. The fresh row 25 takes the
  // default attribute 0x2F, not the console's own 0x07.
  emulator.write("new\r\n");
  ASSERT_TRUE(emulator.copy_back());
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(console.row_text(row), "row " + std::to_string(row + 1));
    EXPECT_EQ(console.cell(row, 1).attribute, row + 1);
  }
  EXPECT_EQ(console.row_text(24), "new");
  EXPECT_EQ(console.cell(24, 1), (platform::TextCell{'n', colours}));
  EXPECT_EQ(console.row_text(25), "");
  EXPECT_EQ(console.cell(25, 1).attribute, colours);
  EXPECT_EQ(console.row, 25);
  EXPECT_EQ(console.column, 1);
}

TEST(VtermConsole, AFullLineWrapsOnlyBeforeTheNextCharacter) {
  struct Case {
    const char* output;
    int row, column;  // where the written X lands
  };
  const Case cases[] = {
      {"X", 6, 1},
      {"\rX", 5, 1},
  };
  for (const Case& test : cases) {
    GridConsole console;
    console.set_cell(5, 80, {'L', 0x1C});
    console.row = 5;
    // Column 81 of an 80-column grid stands for a full line whose wrap is still to come. A plain X
    // wraps to row 6, while a carriage return drops the wrap and X lands in column 1 of row 5.
    // Either way the L in column 80 must survive.
    console.column = 81;
    VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
    emulator.write(test.output);
    emulator.copy_back();
    EXPECT_EQ(console.cell(test.row, test.column).character, 'X') << test.output;
    EXPECT_EQ(console.cell(5, 80), (platform::TextCell{'L', 0x1C})) << test.output;
  }
}

TEST(VtermConsole, TheChildsQueriesAreAnsweredFromOurCursor) {
  GridConsole console;
  console.row = 12;
  console.column = 5;
  std::string replies;
  VtermConsole emulator(console, cursor_of(console), fixed(0x07),
                        [&replies](std::string_view reply) { replies += reply; });
  // This asks for the cursor position. The answer counts rows and columns from 1, as the console
  // does, and must be right although no text has been written yet.
  emulator.write("\x1b[6n");
  EXPECT_EQ(replies, "\x1b[12;5R");
}

TEST(VtermConsole, ACellChangedAndChangedBackIsCopiedBothTimes) {
  GridConsole console;
  console.set_cell(1, 1, {'A', 0x1E});
  VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
  emulator.write("\x1b[1;1HX");
  ASSERT_TRUE(emulator.copy_back());
  EXPECT_EQ(console.cell(1, 1), (platform::TextCell{'X', 0x07}));
  // 93 is palette entry 11, colour number 14, and 44 is entry 4, number 1, so this writes the A in
  // 0x1E, exactly the cell the console started with. Comparing with the starting screen alone
  // would find no difference and leave the X standing.
  emulator.write("\x1b[1;1H\x1b[0;93;44mA");
  ASSERT_TRUE(emulator.copy_back());
  EXPECT_EQ(console.cell(1, 1), (platform::TextCell{'A', 0x1E}));
  EXPECT_FALSE(emulator.copy_back());
}

// The child output below made the emulator write outside its memory, loop for ever, or
// format its answer from a bad argument; through the filter each shows what it means.
TEST(VtermConsole, AColourChangeWithSeventeenParametersSetsThemAll) {
  GridConsole console;
  console.row = 12;
  VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
  // The pure red and blue are nearest to colour numbers 4 and 1. The 7 swaps them to 1 on 4, the 5
  // adds the blink bit, and the bold does not brighten a colour given as RGB.
  emulator.write("\x1b[0;1;3;4;5;7;9;38;2;255;0;0;48;2;0;0;255mX");
  ASSERT_TRUE(emulator.copy_back());
  // Red on blue, reversed and blinking.
  EXPECT_EQ(console.cell(12, 1), (platform::TextCell{'X', attribute_of(1, 4, true)}));
}

TEST(VtermConsole, ARepeatedWideCharacterAtTheLinesEndWrapsAsTextWould) {
  GridConsole console;
  VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
  // The wide character fills columns 78 and 79 and comes back as a "?" in each. Its repeat needs
  // two columns but only column 80 is left, so that one stays blank and the repeat goes to columns
  // 1 and 2 of row 2.
  emulator.write("\x1b[1;78H\xe4\xb8\xad\x1b[b");
  ASSERT_TRUE(emulator.copy_back());
  EXPECT_EQ(console.row_text(1), std::string(77, ' ') + "??");
  EXPECT_EQ(console.row_text(2), "??");
  EXPECT_EQ(console.row, 2);
  EXPECT_EQ(console.column, 3);
}

TEST(VtermConsole, ARepeatOfNothingOrOfAMarkWithNoWidthEnds) {
  struct Case {
    const char* output;
    const char* row_text;
  };
  const Case cases[] = {
      {"\x1b[b", ""},
      // An accent with no letter before it stands alone, and repeated it adds to that cell.
      {"\xcc\x81\x1b[b", "?"},
  };
  for (const Case& test : cases) {
    GridConsole console;
    VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
    emulator.write(test.output);
    emulator.copy_back();
    EXPECT_EQ(console.row_text(1), test.row_text) << test.output;
    // A mark with no width fills a cell without advancing, so the cursor stays put even in the
    // case where the row's text changes.
    EXPECT_EQ(console.cursor_moves, 0) << test.output;
  }
}

TEST(VtermConsole, ADeviceControlQueryIsNotAnswered) {
  GridConsole console;
  std::string replies;
  VtermConsole emulator(console, cursor_of(console), fixed(0x07),
                        [&replies](std::string_view reply) { replies += reply; });
  // The query has to be swallowed up to the escape and backslash that end it; otherwise its bytes
  // would show up in front of "after".
  emulator.write("\x1bP$q\"p\x1b\\after");
  ASSERT_TRUE(emulator.copy_back());
  EXPECT_EQ(replies, "");
  EXPECT_EQ(console.row_text(1), "after");
}

TEST(VtermConsole, ControlCharactersWrittenAsUtf8LeaveTheCursorOnTheLine) {
  // Each stepped the emulator's cursor one column back, off the line's start, where an erase or
  // a tab then reached outside the screen.
  GridConsole console;
  console.set_cell(3, 1, {'L', 0x1E});
  console.row = 3;
  VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
  // The erases clear the L in column 1. The tab then goes from column 1 to 9 and the next one to
  // 17, so the bar lands behind 16 blanks and the cursor in column 18. This only works out if the
  // control characters before them left the cursor in column 1.
  emulator.write("\xc2\r\x9b\xc2\x9b\xc2\x9b\x1b[K\x1b[5X\t\x1b[I|");
  ASSERT_TRUE(emulator.copy_back());
  EXPECT_EQ(console.row_text(3), std::string(16, ' ') + "|");
  EXPECT_EQ(console.row, 3);
  EXPECT_EQ(console.column, 18);
}

TEST(VtermConsole, CharactersComeBackInTheCodePage) {
  struct Case {
    const char* output;
    std::uint8_t wanted;
  };
  const Case cases[] = {
      {"\xc3\xa9", 0x82},      // e acute
      {"\xe2\x96\x88", 0xDB},  // full block
      {"\xe2\x98\xba", 0x01},  // smiling face
      {"\xe4\xb8\xad", '?'},   // a character the code page has no glyph for
  };
  for (const Case& test : cases) {
    GridConsole console;
    // A new console and emulator for each case put its character in the first cell.
    VtermConsole emulator(console, cursor_of(console), fixed(0x07), nullptr);
    emulator.write(test.output);
    emulator.copy_back();
    EXPECT_EQ(console.cell(1, 1).character, test.wanted) << test.output;
  }
}

}  // namespace
}  // namespace machines::real::child
