/*
 * Draws glyphs into a simulated screen, takes its frame and checks which character codes the
 * recogniser reads back from the pixels. Single cells go through `character_at`, which gives an
 * empty optional where there is no text; whole frames go through `characters`, which gives a flat
 * row-by-row vector with 0 for such cells. The screen is changed first and its frame taken
 * afterwards, since the recogniser sees only the frame. The cases run from exact glyphs and a full
 * picture to damaged cells, short frames and an altered font.
 */
#include "machines/real/terminal_picture/glyph_recognition.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "devices/fonts/fonts.h"
#include "picture_test_support.h"
#include "screen/graphics_screen.h"

namespace machines::real::terminal_picture {
namespace {

screen::GraphicsScreen fresh_screen() {
  screen::GraphicsScreen screen(platform::DisplayClass::vga);
  screen.enter_mode(0, std::nullopt, std::nullopt);
  return screen;
}

// The characters of one grid row as text, a blank where none was recognised.
std::string row_text(const std::vector<std::uint8_t>& characters, int row) {
  std::string text;
  for (int column = 1; column <= text_grid_columns; ++column) {
    // Rows and columns count from 1 and the vector from 0: row 3, column 2 of the 40-column grid
    // is at 2 * 40 + 1 = 81.
    const std::uint8_t code = characters[(row - 1) * text_grid_columns + column - 1];
    text.push_back(code == 0 ? ' ' : static_cast<char>(code));
  }
  return text;
}

// A row of the grid as the screen would hold it after `text` was printed at `column`.
std::string printed_row(std::string_view text, int column) {
  std::string row(text_grid_columns, ' ');
  // As many blanks go as characters come, so the row stays 40 long as long as the text fits; a
  // longer text would lengthen it and fail the comparison.
  row.replace(column - 1, text.size(), text);
  return row;
}

TEST(GlyphRecognition, EveryPrintableCharacterIsReadBackInEveryCorner) {
  const GlyphRecogniser recogniser(devices::fonts::glyphs_8x8());
  struct Place {
    int row, column;
  };
  // The four corners of the 25 by 40 grid and one cell inside it, so that an offset wrong only at
  // an edge shows up.
  constexpr Place places[] = {{1, 1}, {1, 40}, {25, 1}, {25, 40}, {13, 20}};
  for (Place place : places) {
    for (int code = first_recognised_code; code <= last_recognised_code; ++code) {
      // A new screen for each code: a glyph left from the turn before would break the count of
      // exactly one character below.
      screen::GraphicsScreen screen = fresh_screen();
      screen.draw_glyph(place.row, place.column,
                        devices::fonts::glyph_8x8(static_cast<std::uint8_t>(code)));
      const platform::GraphicsFrame frame = screen.frame();
      ASSERT_EQ(recogniser.character_at(frame, place.row, place.column), code)
          << "code " << code << " at " << place.row << "," << place.column;
      // The neighbours hold nothing.
      const std::vector<std::uint8_t> characters = recogniser.characters(frame);
      int found = 0;
      for (std::uint8_t character : characters) found += character != 0;
      ASSERT_EQ(found, 1) << "code " << code;
    }
  }
}

TEST(GlyphRecognition, TheCanadaDayScreenReadsAsItsTextAndTheFlagAsNone) {
  const GlyphRecogniser recogniser(devices::fonts::glyphs_8x8());
  const std::vector<std::uint8_t> characters = recogniser.characters(testing::canada_day_frame());
  EXPECT_EQ(row_text(characters, testing::greeting_row),
            printed_row(testing::greeting_text, testing::greeting_column));
  for (std::size_t line = 0; line < greeting::anthem_table.size(); ++line) {
    const int row = testing::first_lyric_row + static_cast<int>(line);
    // Trailing blanks of a line are paper, as blank as the rest of the row.
    EXPECT_EQ(row_text(characters, row),
              printed_row(greeting::anthem_table[line].lyric, testing::lyric_column))
        << "lyric row " << row;
  }
  // The flag takes rows 4 to 12; no part of it, band edges and leaf included, passes for text.
  for (int row : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 24, 25}) {
    // The rows not listed, 3 and 13 to 23, hold the greeting and the lyrics compared above.
    EXPECT_EQ(row_text(characters, row), std::string(text_grid_columns, ' ')) << "row " << row;
  }
}

TEST(GlyphRecognition, CellsThatAreNotAGlyphInInkOnPaperAreNoText) {
  const GlyphRecogniser recogniser(devices::fonts::glyphs_8x8());
  const auto glyph_a = devices::fonts::glyph_8x8('A');
  struct Case {
    const char* name;
    // Changes the cell at row 2, column 3 (x 16 to 23, y 8 to 15) after 'A' was drawn there.
    void (*change)(screen::GraphicsScreen&);
  };
  const Case cases[] = {
      {"one pixel of the glyph missing",
       [](screen::GraphicsScreen& s) {
         // Goes down each column from the left and returns at the first ink pixel, so the cell
         // differs from the glyph by exactly one pixel.
         for (int x = 16; x < 24; ++x) {
           for (int y = 8; y < 16; ++y) {
             if (s.pixel(x, y) == 3) {
               s.set_pixel(x, y, 0);
               return;
             }
           }
         }
       }},
      {"one pixel too many",
       [](screen::GraphicsScreen& s) { s.set_pixel(16, 8, s.pixel(16, 8) ^ 3); }},
      {"a line through the cell in another attribute",
       [](screen::GraphicsScreen& s) { s.paint_run(15, 16, 23, 2); }},
      {"the glyph drawn in attribute 1",
       [](screen::GraphicsScreen& s) {
         // The shape stays whole and only its attribute goes from 3 to 1, so matching set against
         // unset pixels would not be enough to refuse it.
         for (int x = 16; x < 24; ++x)
           for (int y = 8; y < 16; ++y)
             if (s.pixel(x, y) == 3) s.set_pixel(x, y, 1);
       }},
      {"the glyph inverted, paper on ink",
       [](screen::GraphicsScreen& s) {
         // 3 - 0 is 3 and 3 - 3 is 0, which swaps ink and paper.
         for (int x = 16; x < 24; ++x)
           for (int y = 8; y < 16; ++y) s.set_pixel(x, y, 3 - s.pixel(x, y));
       }},
      {"the glyph one pixel to the right",
       [](screen::GraphicsScreen& s) {
         for (int y = 8; y < 16; ++y) {
           // Runs from right to left so that each pixel copies a neighbour not yet overwritten;
           // the other way, column 16 would be smeared across the row.
           for (int x = 23; x > 16; --x) s.set_pixel(x, y, s.pixel(x - 1, y));
           s.set_pixel(16, y, 0);
         }
       }},
      {"a cell all ink",
       [](screen::GraphicsScreen& s) {
         for (int y = 8; y < 16; ++y) s.paint_run(y, 16, 23, 3);
       }},
      {"a cell all paper, as a blank leaves it",
       [](screen::GraphicsScreen& s) {
         // A blank cell must give no character at all, not the code of a space.
         for (int y = 8; y < 16; ++y) s.paint_run(y, 16, 23, 0);
       }},
  };
  for (const Case& test : cases) {
    screen::GraphicsScreen screen = fresh_screen();
    screen.draw_glyph(2, 3, glyph_a);
    // Shows that the cell read as 'A' before the change, so an empty result afterwards comes from
    // the change alone.
    ASSERT_EQ(recogniser.character_at(screen.frame(), 2, 3), 'A');
    test.change(screen);
    EXPECT_EQ(recogniser.character_at(screen.frame(), 2, 3), std::nullopt) << test.name;
  }
}

TEST(GlyphRecognition, OnlyTheAttributeBitsOfAPixelCount) {
  const GlyphRecogniser recogniser(devices::fonts::glyphs_8x8());
  screen::GraphicsScreen screen = fresh_screen();
  screen.draw_glyph(5, 5, devices::fonts::glyph_8x8('q'));
  platform::GraphicsFrame frame = screen.frame();
  // Higher bits in a pixel are not the screen's; the display shows the low two.
  for (std::uint8_t& pixel : frame.pixels) pixel = static_cast<std::uint8_t>(pixel | 0xF0);
  // Ink 3 has become 0xF3 and paper 0 has become 0xF0, so neither a comparison with 3 nor a test
  // for nonzero would work without masking.
  EXPECT_EQ(recogniser.character_at(frame, 5, 5), 'q');
}

TEST(GlyphRecognition, CellsOutsideTheGridAndShortFramesHoldNoText) {
  const GlyphRecogniser recogniser(devices::fonts::glyphs_8x8());
  screen::GraphicsScreen screen = fresh_screen();
  screen.draw_glyph(1, 1, devices::fonts::glyph_8x8('Z'));
  const platform::GraphicsFrame frame = screen.frame();
  // Each pair lies one step beyond a different edge: above, left, below and right.
  for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {26, 1}, {1, 41}}) {
    EXPECT_EQ(recogniser.character_at(frame, row, column), std::nullopt) << row << "," << column;
  }
  platform::GraphicsFrame short_frame = frame;
  // 100 pixels do not fill even the first line of 320, so cell 1,1 lacks its second line.
  short_frame.pixels.resize(100);
  EXPECT_EQ(recogniser.character_at(short_frame, 1, 1), std::nullopt);
  // The result keeps its full 1000 entries, all 0, so callers can index it whatever the frame's
  // length.
  EXPECT_EQ(recogniser.characters(short_frame),
            std::vector<std::uint8_t>(text_grid_rows * text_grid_columns, 0));
}

TEST(GlyphRecognition, TwoCodesWithOneGlyphReadAsTheLowerAndEmptyGlyphsAsNothing) {
  std::array<std::uint8_t, 256 * 8> font{};
  const auto real = devices::fonts::glyphs_8x8();
  std::copy(real.begin(), real.end(), font.begin());
  // 'B' made to look like 'A'; '#' left without any pixel.
  std::copy_n(&font['A' * 8], 8, &font['B' * 8]);
  std::fill_n(&font['#' * 8], 8, 0);
  // Built only after both glyphs were altered, so that it starts from the changed font.
  const GlyphRecogniser recogniser{std::span<const std::uint8_t, 256 * 8>(font)};

  screen::GraphicsScreen screen = fresh_screen();
  // Drawn from the altered font, so 'B' puts the pixels of 'A' on the screen.
  screen.draw_glyph(1, 1, std::span<const std::uint8_t, 8>(&font['B' * 8], 8));
  screen.draw_glyph(1, 2, devices::fonts::glyph_8x8('C'));
  screen.draw_glyph(1, 3, std::span<const std::uint8_t, 8>(&font['#' * 8], 8));
  const platform::GraphicsFrame frame = screen.frame();
  EXPECT_EQ(recogniser.character_at(frame, 1, 1), 'A');
  // The glyph shared by two other codes leaves 'C' readable as itself.
  EXPECT_EQ(recogniser.character_at(frame, 1, 2), 'C');
  EXPECT_EQ(recogniser.character_at(frame, 1, 3), std::nullopt);
}

}  // namespace
}  // namespace machines::real::terminal_picture
