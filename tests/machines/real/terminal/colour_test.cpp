/*
 * Checks how a colour becomes bytes for the terminal: first the choice of an entry in the
 * 256-colour table, against a search of the model terminal's table, then the escape sequence that
 * carries the colours.
 */
#include "machines/real/terminal/colour.h"

#include <gtest/gtest.h>

#include "terminal_model.h"

namespace machines::real::terminal {
namespace {

// Left squared, since only the order of distances matters; the channels are subtracted as int, so
// a difference may be negative.
int squared_distance(platform::Rgb a, platform::Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

TEST(TerminalColour, Palette256PicksTheNearestUnthemedEntry) {
  std::vector<platform::Rgb> colours(platform::colour_rgb.begin(), platform::colour_rgb.end());
  colours.push_back({1, 2, 3});
  colours.push_back({128, 64, 200});
  colours.push_back({250, 250, 250});
  for (platform::Rgb colour : colours) {
    const int chosen = palette256_index(colour);
    // Entries 0 to 15 are the ones a user's theme changes, so they are never a match to rely on.
    ASSERT_GE(chosen, 16);
    ASSERT_LE(chosen, 255);
    int best = 16;
    for (int index = 16; index < 256; ++index) {
      if (squared_distance(testing::palette256_rgb(index), colour) <
          squared_distance(testing::palette256_rgb(best), colour)) {
        best = index;
      }
    }
    // Two entries can be equally near, so the distances are compared and not the indexes.
    EXPECT_EQ(squared_distance(testing::palette256_rgb(chosen), colour),
              squared_distance(testing::palette256_rgb(best), colour))
        << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue};
  }
}

TEST(TerminalColour, OneSequenceForWhatChanges) {
  struct Case {
    ColourDepth depth;
    std::optional<platform::Rgb> foreground;
    std::optional<platform::Rgb> background;
    const char* wanted;
  };
  // White is 231, the last corner of the colour cube: 16 + 36*5 + 6*5 + 5. With neither colour
  // given, not even an empty sequence is written.
  const Case cases[] = {
      {ColourDepth::truecolor, platform::Rgb{255, 255, 85}, platform::Rgb{0, 0, 170},
       "\x1b[38;2;255;255;85;48;2;0;0;170m"},
      {ColourDepth::truecolor, std::nullopt, platform::Rgb{170, 0, 0}, "\x1b[48;2;170;0;0m"},
      {ColourDepth::palette256, platform::Rgb{255, 255, 255}, std::nullopt, "\x1b[38;5;231m"},
      {ColourDepth::palette256, std::nullopt, std::nullopt, ""},
  };
  for (const Case& test : cases) {
    std::string out;
    append_colours(out, test.depth, test.foreground, test.background);
    EXPECT_EQ(out, test.wanted);
  }
}

}  // namespace
}  // namespace machines::real::terminal
