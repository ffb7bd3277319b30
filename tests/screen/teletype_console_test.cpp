/*
 * Checks the console through which a program types bytes onto a TextScreen. The fixture joins a
 * TeletypeConsole to a text screen, and both work on the same cells, cursor and colours, so a test
 * can set state through one and read it through the other. Unlike the screen's own printing, a
 * line feed at the foot scrolls row 25 as well.
 */
#include "screen/teletype_console.h"

#include <gtest/gtest.h>

#include <string>

#include "text_test_support.h"

namespace screen {
namespace {

using testing::mark_rows;
using testing::marked_row;
using testing::row_text;

struct ConsoleFixture {
  explicit ConsoleFixture(int width = 80) : text({width, 1, 1, true}), console(text) {}

  void type(std::string_view bytes) {
    // The cast keeps bytes above 127 from arriving as negative numbers where char is signed.
    for (char byte : bytes) console.teletype(static_cast<std::uint8_t>(byte));
  }
  CursorPosition cursor() const { return {console.cursor_row(), console.cursor_column()}; }

  // Has to be declared before console: members are built in this order, and console is constructed
  // from text.
  TextScreen text;
  TeletypeConsole console;
};

TEST(TeletypeConsole, CharactersTakeTheCurrentAttributeAndAdvance) {
  ConsoleFixture fixture;
  fixture.text.set_color(0, 2, 2, std::nullopt);
  fixture.console.set_cursor(11, 1);
  fixture.type("12:00");
  EXPECT_EQ(row_text(fixture.text, 11, 1, 5), "12:00");
  EXPECT_EQ(fixture.text.cell(11, 3).attribute, 0x20);
  EXPECT_EQ(fixture.cursor(), (CursorPosition{11, 6}));
}

// Column 81 is a resting place after a full line of 80. A character typed there goes to column 1
// of the next row and leaves the cursor at column 2, while one typed in column 80 moves the cursor
// on to the next row at once.
TEST(TeletypeConsole, ControlBytesMoveTheCursor) {
  struct Case {
    std::string_view name;
    CursorPosition start;
    std::string bytes;
    CursorPosition end;
  };
  const Case cases[] = {
      {"carriage return", {5, 30}, "\r", {5, 1}},
      {"line feed keeps the column", {5, 30}, "\n", {6, 30}},
      {"both", {5, 30}, "\r\n", {6, 1}},
      {"backspace", {5, 30}, "\b", {5, 29}},
      {"backspace at column 1", {5, 1}, "\b", {5, 1}},
      {"bell", {5, 30}, "\a", {5, 30}},
      {"last column wraps at once", {5, 80}, "x", {6, 1}},
      {"a full line goes on below", {5, 81}, "x", {6, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleFixture fixture;
    fixture.text.set_cursor(c.start);
    fixture.type(c.bytes);
    EXPECT_EQ(fixture.cursor(), c.end);
  }
}

// Backspace moves the cursor without erasing, and the bell leaves both the cells and the cursor as
// they are.
TEST(TeletypeConsole, BackspaceAndBellWriteNothing) {
  ConsoleFixture fixture;
  mark_rows(fixture.text);
  fixture.console.set_cursor(3, 10);
  fixture.type("\b\a");
  EXPECT_EQ(row_text(fixture.text, 3), marked_row(fixture.text, 3));
}

TEST(TeletypeConsole, ALineFeedAtTheFootScrollsAll25Rows) {
  ConsoleFixture fixture;
  mark_rows(fixture.text);
  // Set after the rows are marked, so attribute 0x17 on row 25 can come only from the scroll,
  // which fills the new row with the current colours.
  fixture.text.set_color(7, 1, std::nullopt, std::nullopt);
  fixture.console.set_cursor(25, 12);
  fixture.type("\n");
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(row_text(fixture.text, row), marked_row(fixture.text, row + 1)) << "row " << row;
  }
  EXPECT_EQ(row_text(fixture.text, 25), std::string(80, ' '));
  EXPECT_EQ(fixture.text.cell(25, 1).attribute, 0x17);
  // The line feed keeps column 12, and the row stays 25 because the text moved instead.
  EXPECT_EQ(fixture.cursor(), (CursorPosition{25, 12}));
}

// Cursor positions are pulled to the nearest allowed one, with columns up to width + 1, here 41.
// Cells have no such extra column: a write to column 41 is dropped, and a read there gives a
// default cell.
TEST(TeletypeConsole, CellsAndCursorOutsideTheScreenAreKeptInside) {
  ConsoleFixture fixture(40);
  fixture.console.set_cursor(30, 50);
  EXPECT_EQ(fixture.cursor(), (CursorPosition{25, 41}));  // as far as a full line
  fixture.console.set_cursor(3, 41);
  EXPECT_EQ(fixture.cursor(), (CursorPosition{3, 41}));
  EXPECT_EQ(fixture.console.attribute(), fixture.text.colours().attribute);
  fixture.console.set_cursor(0, -4);
  EXPECT_EQ(fixture.cursor(), (CursorPosition{1, 1}));
  fixture.console.set_cell(2, 41, {'x', 0x70});
  fixture.console.set_cell(2, 40, {'y', 0x70});
  EXPECT_EQ(fixture.console.cell(2, 40), (platform::TextCell{'y', 0x70}));
  EXPECT_EQ(fixture.console.cell(2, 41), platform::TextCell{});
  // Row 3 is still blank, so the write to column 41 of row 2 did not spill into the start of the
  // next row.
  EXPECT_EQ(row_text(fixture.text, 3), std::string(40, ' '));
}

}  // namespace
}  // namespace screen
