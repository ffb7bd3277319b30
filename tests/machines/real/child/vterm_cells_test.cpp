/*
 * Checks the translations between a terminal's colours and characters and the PC's: palette
 * entries to colour numbers and back, RGB values to the nearest colour number, Unicode to code
 * page codes, and attributes to escape sequences. The tests share no state.
 */
#include "machines/real/child/vterm_cells.h"

#include <gtest/gtest.h>

#include "devices/fonts/cp437_unicode.h"
#include "machines/real/child/vterm_palette.h"

namespace machines::real::child {
namespace {

TEST(VtermCells, PaletteEntriesAndColourNumbersShowTheSameColours) {
  // Entry by entry, the terminal's name for a colour and the PC's number for it.
  struct Case {
    std::uint8_t entry;
    std::uint8_t colour_number;
  };
  // The two numberings swap the bits for red and blue: entry 3 (binary 011) is number 6 (110),
  // while 0, 2, 7 and 8 read the same both ways.
  const Case cases[] = {
      {0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {7, 7}, {8, 8}, {9, 12}, {11, 14}, {12, 9}, {15, 15},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(colour_number_of_palette_entry[test.entry], test.colour_number) << int(test.entry);
  }
  // The round trip also covers the numbers that the cases leave out, such as 5 and 13.
  for (std::uint8_t number = 0; number < 16; ++number) {
    EXPECT_EQ(colour_number_of_palette_entry[palette_entry_of_colour_number(number)], number);
  }
}

TEST(VtermCells, NearestColourNumber) {
  for (std::uint8_t number = 0; number < platform::colour_rgb.size(); ++number) {
    EXPECT_EQ(nearest_colour_number(platform::colour_rgb[number]), number);
  }
  struct Case {
    platform::Rgb rgb;
    std::uint8_t wanted;
  };
  const Case cases[] = {
      {{255, 0, 0}, 4},                            // nearer the red than the light red
      {{250, 80, 80}, 12},  {{120, 120, 120}, 8},  // nearer the dark grey than the light grey
      {{130, 130, 130}, 7}, {{170, 90, 10}, 6},   {{255, 255, 0}, 14},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(nearest_colour_number(test.rgb), test.wanted)
        << int(test.rgb.red) << "," << int(test.rgb.green) << "," << int(test.rgb.blue);
  }
}

TEST(VtermCells, EveryCodePageGlyphComesBackAsItsCode) {
  // Starts at 1 because a zero character comes back as a blank, not as code 0.
  for (int code = 1; code < 256; ++code) {
    const char32_t shown = devices::fonts::cp437_unicode[code].code_points[0];
    EXPECT_EQ(code_page_code_of(shown), code) << code;
  }
  EXPECT_EQ(code_page_code_of(0), ' ');
  EXPECT_EQ(code_page_code_of(0x4E2D), '?');
  EXPECT_EQ(code_page_code_of(0x1F600), '?');
}

TEST(VtermCells, RenditionNamesTheColoursByPaletteEntry) {
  struct Case {
    std::uint8_t attribute;
    const char* wanted;
  };
  // In 0x9E the top bit adds ";5", background 1 is palette entry 4 and gives 44, and foreground 14
  // is entry 11, the bright form of 3, and gives 93.
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"},   {0x4F, "\x1b[0;97;41m"}, {0x16, "\x1b[0;33;44m"},
      {0x9E, "\x1b[0;93;44;5m"}, {0x78, "\x1b[0;90;47m"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(rendition_of(test.attribute), test.wanted) << int(test.attribute);
  }
}

}  // namespace
}  // namespace machines::real::child
