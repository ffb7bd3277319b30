/*
 * Checks how a screen is turned into text: reading a text or graphics frame into rows of UTF-8,
 * picking out the rows that are new since the last reading, and finding the prompt in front of the
 * cursor. The two helpers build frames by hand from 1-based rows and columns, while the frames'
 * cells and pixels and the editing row count from 0.
 */
#include "machines/web/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/fonts/fonts.h"

namespace machines::web {
namespace {

// A text screen with `text` written from column `column` of `row` (both 1-based).
platform::TextFrame text_screen(int row, int column, const std::string& text) {
  platform::TextFrame frame;
  frame.cells.assign(platform::TextFrame::rows * frame.width, {' ', 0x17});
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Nothing stops the text at the row's end: a longer one runs on into the next row, so it has
    // to fit.
    frame.cells[(row - 1) * frame.width + column - 1 + static_cast<int>(i)].character =
        static_cast<std::uint8_t>(text[i]);
  }
  return frame;
}

// Draws `code`'s glyph into the graphics screen's cell as the screen service does.
void draw_glyph(platform::GraphicsFrame& frame, int row, int column, std::uint8_t code) {
  const auto glyph = devices::fonts::glyph_8x8(code);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 is the leftmost pixel. Clear bits are written as 0, so the whole cell is replaced.
      const bool set = (glyph[y] >> (7 - x) & 1) != 0;
      frame.pixels[((row - 1) * 8 + y) * platform::GraphicsFrame::width + (column - 1) * 8 + x] =
          set ? 3 : 0;
    }
  }
}

TEST(ScreenText, TheTextScreenReadsAsItsCellsInUnicode) {
  platform::TextFrame frame = text_screen(24, 3, "Only 5 days left until Christmas!!");
  frame.cells[0] = {0x0E, 0x1E};  // the double note
  frame.cells[1] = {0x82, 0x1E};  // e acute
  frame.cells[2] = {0xFF, 0x1E};  // the second blank
  const std::vector<std::string> rows = ScreenReader().rows(frame);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "\u266B\u00E9");
  EXPECT_EQ(rows[1], "");
  // Blanks before the text are kept, since they give its column; those after it are dropped, as is
  // the 0xFF blank in row 0.
  EXPECT_EQ(rows[23], "  Only 5 days left until Christmas!!");
}

TEST(ScreenText, TheGraphicsScreenReadsItsGlyphCellsAndNotItsFigures) {
  platform::GraphicsFrame frame;
  const std::string word = "Hi!";
  for (std::size_t i = 0; i < word.size(); ++i) {
    draw_glyph(frame, 2, 5 + static_cast<int>(i), static_cast<std::uint8_t>(word[i]));
  }
  // A glyph in another attribute is a figure's part, and so is a solid cell of the glyph's own.
  draw_glyph(frame, 2, 10, 'x');
  // This puts a stripe of colour 2 at x = 75, inside column 10 (72 to 79), so the 'x' cell no
  // longer has a single colour. The loop after it fills column 12 solid.
  for (int y = 8; y < 16; ++y) frame.pixels[y * platform::GraphicsFrame::width + 9 * 8 + 3] = 2;
  for (int y = 8; y < 16; ++y) {
    for (int x = 88; x < 96; ++x) frame.pixels[y * platform::GraphicsFrame::width + x] = 3;
  }
  // A letter that a figure drew over in part is no letter.
  draw_glyph(frame, 5, 1, 'A');
  frame.pixels[4 * 8 * platform::GraphicsFrame::width + 7] = 1;
  const std::vector<std::string> rows = ScreenReader().rows(frame);
  EXPECT_EQ(rows[1], "    Hi!");
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[0], "");
}

// Rows are matched by content, not by place, and come back without their leading blanks. On the
// editing row, text that only grows or shrinks at its end is typing and is not announced, yet a
// prompt appearing on an empty row is.
TEST(ScreenText, NewRowsAreThoseNotShownBeforeEachOnce) {
  using Rows = std::vector<std::string>;
  struct Case {
    const char* what;
    Rows before;
    Rows now;
    std::optional<int> editing;
    Rows announced;
  };
  const Case cases[] = {
      {"a first line", {"", "", ""}, {"", "  Only 5 days left", ""}, {}, {"Only 5 days left"}},
      {"nothing changed", {"a", "b"}, {"a", "b"}, {}, {}},
      {"the screen scrolled one row", {"a", "b", "c"}, {"b", "c", "d"}, {}, {"d"}},
      {"a line shown twice is new the second time", {"a", ""}, {"a", "a"}, {}, {"a"}},
      {"a changed row", {"x: 1"}, {"x: 2"}, {}, {"x: 2"}},
      {"the prompt, appearing on the editing row", {"", ""}, {"", "Enter:"}, 1, {"Enter:"}},
      {"a key typed at the prompt", {"Enter:"}, {"Enter: 1"}, 0, {}},
      {"a key taken back", {"Enter: 12"}, {"Enter: 1"}, 0, {}},
      {"an answer on the editing row replaced", {"Enter: 12"}, {"Invalid"}, 0, {"Invalid"}},
      {"another row while editing", {"Enter: 1", ""}, {"Enter: 1", "^C"}, 0, {"^C"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(new_rows(test.before, test.now, test.editing), test.announced);
  }
}

TEST(ScreenText, ThePromptIsTheTextBeforeTheCursor) {
  platform::TextFrame frame = text_screen(3, 1, "Enter new date (mm-dd-yy): 12");
  frame.cursor_row = 3;
  // Column 28 is on the "1" of the answer, so columns 1 to 27 are read and the blank in 27 is
  // dropped.
  frame.cursor_column = 28;
  EXPECT_EQ(prompt_at_cursor(frame), "Enter new date (mm-dd-yy):");
  frame.cursor_column = 1;
  EXPECT_EQ(prompt_at_cursor(frame), "");
  frame.cursor_column = 81;  // a full line
  EXPECT_EQ(prompt_at_cursor(frame), "Enter new date (mm-dd-yy): 12");
  EXPECT_EQ(prompt_at_cursor(platform::GraphicsFrame{}), "");
}

}  // namespace
}  // namespace machines::web
