/*
 * Renders hand-built text frames to byte strings, feeds those bytes to a model of a terminal, and
 * compares what the model then shows with the frame. The renderer keeps what it last wrote, so a
 * second render on the same object yields just the difference, and a model has to receive the
 * outputs in order to stay in step with it. The cell comparison takes its positions from the
 * renderer's own layout, so the placement itself is pinned by separate checks on layout values,
 * row texts and cursor positions. Byte counts and exact strings hold the output small where little
 * has changed.
 */
#include "machines/real/terminal/renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/fonts/cp437_unicode.h"
#include "terminal_model.h"

namespace machines::real::terminal {
namespace {

using testing::TerminalModel;

// The low four bits are the foreground, 7, and bits 4 to 6 the background, 1. Bit 7 is clear, so
// the cell does not blink.
constexpr std::uint8_t grey_on_blue = 0x17;

// Fills the frame with blanks of one attribute. The palette and the cursor fields keep their
// defaults, so a test that depends on the cursor has to set them itself.
platform::TextFrame filled_frame(std::uint8_t attribute, int width = 80) {
  platform::TextFrame frame;
  frame.width = width;
  frame.cells.assign(platform::TextFrame::rows * width, platform::TextCell{' ', attribute});
  frame.border = 3;
  return frame;
}

// Row and column count from 1: row 23, column 5 of an 80-column frame is cell 22 * 80 + 4 = 1764.
// Each byte of the text is one character code for one cell, not UTF-8. Nothing is clipped: text
// past the right edge runs on into the next row, and past the last row it would write outside the
// cells, so callers must keep it inside.
void print(platform::TextFrame& frame, int row, int column, std::string_view text,
           std::uint8_t attribute) {
  for (char character : text) {
    frame.cells[(row - 1) * frame.width + column - 1] =
        platform::TextCell{static_cast<std::uint8_t>(character), attribute};
    ++column;
  }
}

// The glyph a character code should appear as. Codes 0, 0x20 and 0xFF are all blanks and become a
// plain space; for the others the first code point of the table's entry counts.
char32_t glyph_of(std::uint8_t code) {
  if (code == 0 || code == ' ' || code == 0xFF) return U' ';
  return devices::fonts::cp437_unicode[code].code_points[0];
}

// Goes through the frame's own palette, so the expected colour follows a palette change instead of
// assuming a fixed table.
platform::Rgb colour(const platform::TextFrame& frame, int number) {
  return platform::palette_value_rgb(frame.palette[number]);
}

// Every shown cell of `frame` as the model shows it, at the renderer's layout.
void expect_shows(const TerminalModel& model, const platform::TextFrame& frame,
                  const TerminalLayout& layout, bool blink_visible = true) {
  // A terminal with fewer rows than the frame shows a window of it, so frame rows start at
  // first_row while terminal rows start at top. With first_row 2 and top 1, frame row 25 is looked
  // for on terminal row 24.
  for (int row = layout.first_row; row < layout.first_row + layout.shown_rows; ++row) {
    for (int column = 1; column <= layout.shown_cells; ++column) {
      const platform::TextCell& cell = frame.cell(row, column);
      // Bit 7 of the attribute marks a blinking cell. In the hidden phase its glyph must be a
      // blank, while its background is still checked below.
      const bool hidden = (cell.attribute & 0x80) != 0 && !blink_visible;
      const int terminal_row = layout.top + row - layout.first_row;
      // With two terminal columns to a cell, cell 5 is looked for at left + 8. The second column
      // of a wide cell is not looked at here, so a test that cares about it must check it
      // separately.
      const int terminal_column = layout.left + (column - 1) * layout.cell_columns;
      const testing::ModelCell& shown = model.cell(terminal_row, terminal_column);
      const char32_t glyph = hidden ? U' ' : glyph_of(cell.character);
      // A failed ASSERT returns from this helper alone: the first wrong cell ends the comparison
      // instead of reporting up to a screenful, and the calling test goes on.
      ASSERT_EQ(shown.glyph, glyph) << "row " << row << " column " << column;
      // A blank shows no foreground, so none need be set for it.
      if (glyph != U' ') {
        ASSERT_EQ(shown.foreground.rgb, colour(frame, cell.attribute & 0x0F));
      }
      // Three bits, not four: the top bit of the attribute is the blink flag and must not be taken
      // as part of the background number.
      ASSERT_EQ(shown.background.rgb, colour(frame, (cell.attribute >> 4) & 0x07));
    }
  }
}

int count_of(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The number of SGR sequences in `bytes`.
int colour_sequences(std::string_view bytes) {
  int count = 0;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    // A control sequence runs to its first byte from 0x40 to 0x7E, and that byte tells its kind.
    // So "\x1b[18C" is passed over, a colour sequence counts once however many parameters it has,
    // and one cut off at the end of the bytes is not counted.
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end < bytes.size() && bytes[end] == 'm') ++count;
  }
  return count;
}

TEST(TerminalRenderer, FirstFrameErasesOnceAndDrawsEveryCell) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  print(frame, 23, 5, "  Only 5 days left until Christmas!!", 0x4F);
  // Codes beyond ASCII and a control code, 0x01, which must come out as glyphs from the table and
  // not reach the terminal as raw bytes.
  print(frame, 1, 1, "\xDB\xB0\xC9\xCD\x01", 0x1E);
  const std::string bytes = renderer.render(frame, {25, 80}, true);

  TerminalModel model(25, 80);
  model.feed(bytes);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(model.unexpected().empty()) << model.unexpected().front();
  EXPECT_EQ(model.erases(), 1);
  EXPECT_FALSE(model.cursor_visible());
  expect_shows(model, frame, renderer.layout());
  // A whole screen of one background with a line of another stays a few kilobytes.
  EXPECT_LT(bytes.size(), 4096u);
}

TEST(TerminalRenderer, UnchangedFrameWritesNothing) {
  for (bool cursor_visible : {false, true}) {
    // Synchronized output is on here, so the empty result below also shows that an unchanged frame
    // does not get the pair of wrapping sequences.
    TerminalRenderer renderer({ColourDepth::palette256, true});
    platform::TextFrame frame = filled_frame(grey_on_blue);
    frame.cursor_visible = cursor_visible;
    frame.cursor_row = 12;
    // The first render has to have written something, or the empty second one would prove nothing.
    ASSERT_FALSE(renderer.render(frame, {24, 80}, true).empty());
    EXPECT_EQ(renderer.render(frame, {24, 80}, true), "") << "cursor visible " << cursor_visible;
  }
}

TEST(TerminalRenderer, OneChangedCellWritesAFewBytes) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  TerminalModel model(25, 80);
  model.feed(renderer.render(frame, {25, 80}, true));

  struct Case {
    const char* name;
    int row, column;
    platform::TextCell cell;
    int colour_sequences;
  };
  // The cases build on one another: frame, renderer and model are kept from case to case, so each
  // expected count depends on the colours the case before it left set. Reordering them changes the
  // counts.
  const Case cases[] = {
      // A screen of blanks never needed a foreground: the first letter sets it.
      {"first letter", 10, 40, {'A', grey_on_blue}, 1},
      {"same colours", 10, 44, {'D', grey_on_blue}, 0},
      {"new foreground", 11, 3, {'B', 0x1E}, 1},
      {"new colours", 25, 80, {'C', 0x4F}, 1},
  };
  for (const Case& change : cases) {
    frame.cells[(change.row - 1) * 80 + change.column - 1] = change.cell;
    const std::string bytes = renderer.render(frame, {25, 80}, true);
    model.feed(bytes);
    EXPECT_LT(bytes.size(), 64u) << change.name;
    EXPECT_EQ(colour_sequences(bytes), change.colour_sequences) << change.name;
    EXPECT_EQ(model.cell(change.row, change.column).glyph,
              static_cast<char32_t>(change.cell.character));
  }
  EXPECT_TRUE(model.unexpected().empty());
  // The one erase is from the first frame; the changes must not cause another.
  EXPECT_EQ(model.erases(), 1);
  expect_shows(model, frame, renderer.layout());
}

TEST(TerminalRenderer, ChangedRunsOnOneRowMoveAcrossTheGap) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  TerminalModel model(25, 80);
  model.feed(renderer.render(frame, {25, 80}, true));
  print(frame, 5, 10, "ab", grey_on_blue);
  print(frame, 5, 30, "cd", grey_on_blue);
  const std::string bytes = renderer.render(frame, {25, 80}, true);
  model.feed(bytes);
  EXPECT_EQ(count_of(bytes, "\x1b[18C"), 1);  // from column 12 to column 30
  // Index 9 is column 10, and the 22 characters are the two pairs with the 18 blanks between them,
  // which the move must leave as they were.
  EXPECT_EQ(model.row_text(5).substr(9, 22), "ab" + std::string(18, ' ') + "cd");
}

TEST(TerminalRenderer, ColourDepthsUseTheirOwnSequences) {
  platform::TextFrame frame = filled_frame(0x07);
  // Every foreground on every background.
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      // Row background + 1, column foreground + 1. The largest value is 7 << 4 | 15 = 0x7F, so the
      // blink bit stays clear in each combination.
      frame.cells[background * 80 + foreground] =
          platform::TextCell{'#', static_cast<std::uint8_t>(background << 4 | foreground)};
    }
  }
  for (ColourDepth depth : {ColourDepth::truecolor, ColourDepth::palette256}) {
    TerminalRenderer renderer({depth, false});
    const std::string bytes = renderer.render(frame, {25, 80}, true);
    TerminalModel model(25, 80);
    model.feed(bytes);
    EXPECT_TRUE(model.unexpected().empty()) << model.unexpected().front();
    const bool truecolor = depth == ColourDepth::truecolor;
    // Each depth must use its own form of foreground sequence and none of the other's, so the
    // result of each search is compared with the depth instead of being tested by itself.
    EXPECT_EQ(bytes.find("38;5;") == std::string::npos, truecolor);
    EXPECT_EQ(bytes.find("38;2;") == std::string::npos, !truecolor);
    for (int background = 0; background < 8; ++background) {
      for (int foreground = 0; foreground < 16; ++foreground) {
        const testing::ModelCell& shown = model.cell(background + 1, foreground + 1);
        const platform::Rgb wanted = platform::colour_rgb[foreground];
        if (truecolor) {
          EXPECT_EQ(shown.foreground.rgb, wanted);
          EXPECT_EQ(shown.background.rgb, platform::colour_rgb[background]);
        } else {
          // The nearest table entry is within a step of the cube or the grey ramp.
          EXPECT_TRUE(shown.foreground.indexed);
          EXPECT_LE(std::abs(shown.foreground.rgb.red - wanted.red), 12) << foreground;
          EXPECT_LE(std::abs(shown.foreground.rgb.green - wanted.green), 12) << foreground;
          EXPECT_LE(std::abs(shown.foreground.rgb.blue - wanted.blue), 12) << foreground;
        }
      }
    }
  }
}

TEST(TerminalRenderer, BlinkingCellsFollowThePhaseAndOnlyTheyAreRedrawn) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  print(frame, 3, 10, "Noel", 0x80 | 0x1E);  // blinking yellow on blue
  print(frame, 4, 10, "Steady", 0x1E);
  TerminalModel model(25, 80);
  model.feed(renderer.render(frame, {25, 80}, true));
  EXPECT_TRUE(renderer.shows_blinking_cells());
  expect_shows(model, frame, renderer.layout(), true);

  // The same frame in the other phase: the four blinking letters are all that differs, which the
  // size limit below holds the renderer to.
  const std::string hidden = renderer.render(frame, {25, 80}, false);
  model.feed(hidden);
  expect_shows(model, frame, renderer.layout(), false);
  EXPECT_EQ(model.row_text(4).substr(9, 6), "Steady");
  EXPECT_LT(hidden.size(), 64u);
  model.feed(renderer.render(frame, {25, 80}, true));
  expect_shows(model, frame, renderer.layout(), true);

  // Without blinking cells the phase changes nothing.
  print(frame, 3, 10, "Noel", 0x1E);
  // These bytes are not needed. The call makes the renderer take in the steady cells, so that the
  // next one differs from it in the phase alone.
  renderer.render(frame, {25, 80}, true);
  EXPECT_FALSE(renderer.shows_blinking_cells());
  EXPECT_EQ(renderer.render(frame, {25, 80}, false), "");
}

TEST(TerminalRenderer, FortyColumnCellsAreTwoTerminalColumnsWide) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(0x07, 40);
  print(frame, 1, 1, "A\xDB\xC4\xB3", 0x1F);
  frame.cursor_visible = true;
  frame.cursor_row = 3;
  frame.cursor_column = 5;
  TerminalModel model(25, 80);
  model.feed(renderer.render(frame, {25, 80}, true));
  EXPECT_TRUE(model.unexpected().empty());
  EXPECT_EQ(renderer.layout().cell_columns, 2);
  // Four cells over eight columns. The full block and the horizontal line are repeated to stay
  // unbroken, while the letter and the vertical line are followed by a blank.
  const std::u32string wanted = U"A \u2588\u2588\u2500\u2500\u2502 ";
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    EXPECT_EQ(model.cell(1, static_cast<int>(i) + 1).glyph, wanted[i]) << "column " << i + 1;
    // Both columns of a cell need its background, the added blank included, or stripes would show
    // between the cells.
    EXPECT_EQ(model.cell(1, static_cast<int>(i) + 1).background.rgb, platform::colour_rgb[1]);
  }
  expect_shows(model, frame, renderer.layout());
  EXPECT_EQ(model.cursor_row(), 3);
  // Cell 5 starts at column 1 + (5 - 1) * 2 = 9.
  EXPECT_EQ(model.cursor_column(), 9);
  EXPECT_TRUE(model.cursor_visible());

  // A terminal narrower than 80 columns shows the 40 cells one column each.
  TerminalRenderer narrow({ColourDepth::truecolor, false});
  // Forty cells of two columns need 80, and 60 are there.
  TerminalModel narrow_model(25, 60);
  narrow_model.feed(narrow.render(frame, {25, 60}, true));
  EXPECT_EQ(narrow.layout().cell_columns, 1);
  expect_shows(narrow_model, frame, narrow.layout());
}

TEST(TerminalRenderer, ShortTerminalFollowsTheCursor) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  for (int row = 1; row <= 25; ++row) print(frame, row, 1, "row " + std::to_string(row), 0x1F);
  TerminalModel model(24, 80);

  frame.cursor_row = 10;
  model.feed(renderer.render(frame, {24, 80}, true));
  // The blank after the number matters: without it "row 1" would also match rows 10 to 19.
  EXPECT_EQ(model.row_text(1).substr(0, 6), "row 1 ");
  EXPECT_EQ(model.row_text(24).substr(0, 6), "row 24");

  frame.cursor_row = 25;
  model.feed(renderer.render(frame, {24, 80}, true));
  // With the cursor on row 25, the 24 rows shown are 2 to 25. The shift is drawn over the old
  // picture, without another erase.
  EXPECT_EQ(model.row_text(1).substr(0, 6), "row 2 ");
  EXPECT_EQ(model.row_text(24).substr(0, 6), "row 25");
  EXPECT_EQ(model.erases(), 1);
  EXPECT_TRUE(model.unexpected().empty());
}

TEST(TerminalRenderer, RoomyTerminalShowsTheScreenCentredInTheBorderColour) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  print(frame, 1, 1, "top left", 0x1F);
  print(frame, 25, 73, "corner", 0x1F);
  frame.border = 4;
  TerminalModel model(30, 90);
  model.feed(renderer.render(frame, {30, 90}, true));
  const TerminalLayout& layout = renderer.layout();
  // Of the 5 spare rows 2 go above the screen, so it starts on row 3; of the 10 spare columns 5 go
  // to its left, so it starts on column 6.
  EXPECT_EQ(layout.top, 3);
  EXPECT_EQ(layout.left, 6);
  expect_shows(model, frame, layout);
  EXPECT_EQ(model.row_text(3).substr(5, 8), "top left");
  // Frame column 73 lands on terminal column 6 + 72 = 78, which is index 77, and row 25 on row 27.
  // Of the three blanks, two are the last cells of the screen and the third is already border.
  EXPECT_EQ(model.row_text(27).substr(77, 9), "corner   ");
  // Every terminal cell around the screen, to the terminal's edges, is in the border colour.
  int border_cells = 0;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 90; ++column) {
      const bool in_screen = row >= 3 && row <= 27 && column >= 6 && column <= 85;
      if (in_screen) continue;
      ++border_cells;
      EXPECT_EQ(model.cell(row, column).background.rgb, platform::colour_rgb[4])
          << row << "," << column;
      EXPECT_EQ(model.cell(row, column).glyph, U' ');
    }
  }
  // 2700 - 2000 = 700 cells, which confirms that the bounds above leave out exactly the screen.
  EXPECT_EQ(border_cells, 30 * 90 - 25 * 80);

  // A new border colour repaints the whole surround, and only it.
  frame.border = 2;
  const std::string bytes = renderer.render(frame, {30, 90}, true);
  model.feed(bytes);
  EXPECT_EQ(model.cell(1, 1).background.rgb, platform::colour_rgb[2]);
  EXPECT_EQ(model.cell(30, 90).background.rgb, platform::colour_rgb[2]);
  EXPECT_EQ(model.erases(), 1);
  // Enough for the surround, but a limit that keeps the renderer from sending far more than the
  // changed border calls for.
  EXPECT_LT(bytes.size(), 2048u);
}

TEST(TerminalRenderer, NewSizeOrForgottenContentsStartAfresh) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  // The output is dropped on purpose: the renderer now counts this frame as shown at 25 by 80.
  renderer.render(frame, {25, 80}, true);

  // The new model starts empty, so the comparison can hold only if the whole picture is sent again
  // and not just a difference.
  TerminalModel resized(30, 100);
  resized.feed(renderer.render(frame, {30, 100}, true));
  EXPECT_EQ(resized.erases(), 1);
  expect_shows(resized, frame, renderer.layout());

  // Frame and size are the same as in the render before, which would otherwise write nothing.
  // After forget() the full picture has to come again.
  renderer.forget();
  TerminalModel forgotten(30, 100);
  forgotten.feed(renderer.render(frame, {30, 100}, true));
  EXPECT_EQ(forgotten.erases(), 1);
  expect_shows(forgotten, frame, renderer.layout());
}

TEST(TerminalRenderer, CursorStandsAtItsCellWhenVisible) {
  struct Case {
    int row, column;
    int terminal_row, terminal_column;
  };
  // Column 81 lies past the last cell and is held at column 80. Row 25 makes the 24-row terminal
  // show rows 2 to 25, so the cursor stands on terminal row 24.
  const Case cases[] = {{1, 1, 1, 1}, {12, 40, 12, 40}, {24, 81, 24, 80}, {25, 1, 24, 1}};
  for (const Case& test : cases) {
    TerminalRenderer renderer({ColourDepth::truecolor, false});
    platform::TextFrame frame = filled_frame(grey_on_blue);
    frame.cursor_visible = true;
    frame.cursor_row = test.row;
    frame.cursor_column = test.column;
    TerminalModel model(24, 80);
    model.feed(renderer.render(frame, {24, 80}, true));
    EXPECT_TRUE(model.cursor_visible());
    EXPECT_EQ(model.cursor_row(), test.terminal_row) << test.row << "," << test.column;
    EXPECT_EQ(model.cursor_column(), test.terminal_column) << test.row << "," << test.column;

    // Hidden again, it is hidden with nothing else written.
    frame.cursor_visible = false;
    const std::string bytes = renderer.render(frame, {24, 80}, true);
    model.feed(bytes);
    // An exact match is possible because this renderer does not wrap its output and the cells have
    // not changed.
    EXPECT_EQ(bytes, "\x1b[?25l");
    EXPECT_FALSE(model.cursor_visible());
  }
}

TEST(TerminalRenderer, SynchronizedOutputWrapsEachFrame) {
  TerminalRenderer renderer({ColourDepth::truecolor, true});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  const std::string first = renderer.render(frame, {25, 80}, true);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(first.rfind("\x1b[?2026h", 0), 0u);
  // The closing sequence is eight bytes long and has to be the last thing written.
  EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
  print(frame, 1, 1, "x", grey_on_blue);
  const std::string change = renderer.render(frame, {25, 80}, true);
  EXPECT_EQ(count_of(change, "\x1b[?2026h"), 1);
  EXPECT_EQ(count_of(change, "\x1b[?2026l"), 1);
  TerminalRenderer plain({ColourDepth::truecolor, false});
  EXPECT_EQ(plain.render(frame, {25, 80}, true).find("2026"), std::string::npos);
}

TEST(TerminalRenderer, LeaveSequencePutsTheCursorWhereTheShellShouldGoOn) {
  struct Case {
    const char* name;
    TerminalSize size;
    bool cursor_visible;
    int terminal_row;
  };
  // On 30 rows the picture takes rows 3 to 27. A visible cursor on frame row 7 is thus on row 3 +
  // 6 = 9; a hidden one goes to row 28, the first below the picture. With 25 rows there is none
  // below, so the last row is used.
  const Case cases[] = {
      {"visible cursor", {30, 80}, true, 9},
      {"hidden cursor below the picture", {30, 80}, false, 28},
      {"hidden cursor on a full terminal", {25, 80}, false, 25},
  };
  for (const Case& test : cases) {
    TerminalRenderer renderer({ColourDepth::truecolor, true});
    platform::TextFrame frame = filled_frame(grey_on_blue);
    frame.cursor_visible = test.cursor_visible;
    frame.cursor_row = 7;
    frame.cursor_column = 3;
    TerminalModel model(test.size.rows, test.size.columns);
    model.feed(renderer.render(frame, test.size, true));
    // The sequence depends on the layout and cursor of the frame rendered before it, so the render
    // has to come first.
    model.feed(renderer.leave_sequence());
    EXPECT_TRUE(model.unexpected().empty()) << test.name;
    EXPECT_TRUE(model.cursor_visible()) << test.name;
    EXPECT_FALSE(model.synchronized()) << test.name;
    EXPECT_EQ(model.cursor_row(), test.terminal_row) << test.name;
    EXPECT_EQ(model.cursor_column(), test.cursor_visible ? 3 : 1) << test.name;
    // What the shell writes next comes in its own colours.
    model.feed("$");
    const int column = test.cursor_visible ? 3 : 1;
    // The "$" takes the colours in force after leaving; a default background shows that the
    // picture's colours were reset.
    EXPECT_TRUE(model.cell(test.terminal_row, column).background.is_default) << test.name;
  }
}

TEST(TerminalRenderer, HandoverShowsTheCursorAtTheScreenCell) {
  TerminalRenderer renderer({ColourDepth::truecolor, false});
  platform::TextFrame frame = filled_frame(grey_on_blue, 40);
  TerminalModel model(25, 80);
  model.feed(renderer.render(frame, {25, 80}, true));
  // The frame leaves its cursor off; the handover must show it all the same, at a position given
  // in frame cells and not in terminal columns.
  model.feed(renderer.handover_sequence(12, 1));
  EXPECT_TRUE(model.cursor_visible());
  EXPECT_EQ(model.cursor_row(), 12);
  EXPECT_EQ(model.cursor_column(), 1);
  model.feed(renderer.handover_sequence(11, 20));
  // Cell 20 of a 40-column frame starts at column 1 + 19 * 2 = 39.
  EXPECT_EQ(model.cursor_column(), 39);
}

TEST(TerminalRenderer, NarrowTerminalShowsTheLeftPartOnly) {
  TerminalRenderer renderer({ColourDepth::palette256, false});
  platform::TextFrame frame = filled_frame(grey_on_blue);
  print(frame, 2, 55, "edge of the screen", 0x1F);
  TerminalModel model(25, 60);
  model.feed(renderer.render(frame, {25, 60}, true));
  EXPECT_TRUE(model.unexpected().empty()) << model.unexpected().front();
  EXPECT_EQ(renderer.layout().shown_cells, 60);
  // The text starts in column 55, so six of its characters fit before the edge at column 60. The
  // rest must be cut off, not wrapped onto the next row.
  EXPECT_EQ(model.row_text(2).substr(54), "edge o");
}

}  // namespace
}  // namespace machines::real::terminal
