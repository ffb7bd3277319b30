/*
 * Exercises GraphicsScreen from entering mode 1 through colours, points, boxes and text cells to
 * the frame handed to the platform. Most tests start from a screen already in mode 1, make a few
 * calls, then read back pixels, pen, palette or drawing attribute, which the calls share as state.
 * Refused calls are checked twice, for the failure number and for state left as it was. The tables
 * pin the rules for rounding, argument ranges and display classes, so a change to one of those
 * rules shows up as a named case.
 */
#include "screen/graphics_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "graphics_test_helpers.h"
#include "platform/assertion.h"

namespace screen {
namespace {

using platform::DisplayClass;
using testing::failure_of;
using testing::graphics_screen;
using testing::no_failure;
using testing::pixels_of;

constexpr int illegal_function_call = 5;
constexpr int overflow = 6;

// A new screen is not in the mode until enter_mode succeeds, and its true result says that a
// switch took place. The pen starts at the centre, 160,100, and drawing starts in attribute 3.
TEST(GraphicsScreenMode, EnteringResetsTheWholeState) {
  GraphicsScreen screen(DisplayClass::vga);
  EXPECT_FALSE(screen.active());
  EXPECT_TRUE(screen.enter_mode(0, std::nullopt, std::nullopt));
  EXPECT_TRUE(screen.active());
  const platform::GraphicsFrame frame = screen.frame();
  EXPECT_EQ(frame.palette, (std::array<std::uint8_t, 4>{0, 11, 13, 15}));
  EXPECT_EQ(frame.border, 0);
  EXPECT_FALSE(frame.colour_off);
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 100}));
  EXPECT_EQ(screen.pen_fraction(), (PenFraction{128, 128}));
  EXPECT_EQ(screen.drawing_attribute(), 3);
  EXPECT_EQ(screen.viewport(), Viewport{});
  EXPECT_TRUE(pixels_of(screen, 0).size() == 320u * 200u);
  EXPECT_FALSE(screen.figure().angle_set);
  EXPECT_EQ(screen.figure().scale, 0);
}

TEST(GraphicsScreenMode, SwitchingAgainIntoTheSameSettingsChangesNothing) {
  GraphicsScreen screen = graphics_screen();
  screen.plot_point(10, 10, 1);
  screen.set_color(8, 0);
  // False means that the settings already hold, and then nothing is reset. An omitted colour
  // switch counts as 0, which is the current setting here, so the second call is no switch either.
  EXPECT_FALSE(screen.enter_mode(0, std::nullopt, std::nullopt));
  EXPECT_FALSE(screen.enter_mode(std::nullopt, 0, 0));
  EXPECT_EQ(screen.pixel(10, 10), 1);
  EXPECT_EQ(screen.pen(), (PixelPoint{10, 10}));
  EXPECT_EQ(screen.palette().border(), 8);
}

// The omitted switch in the last call does not keep the current setting: it stands for 0, and
// after a 1 that is a change, so the mode is entered anew with colour.
TEST(GraphicsScreenMode, AnotherColourSettingSwitchesAndResets) {
  GraphicsScreen screen = graphics_screen();
  screen.plot_point(10, 10, 1);
  EXPECT_TRUE(screen.enter_mode(1, std::nullopt, std::nullopt));
  EXPECT_TRUE(screen.colour_off());
  EXPECT_EQ(screen.pixel(10, 10), 0);
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 100}));
  // Without a colour switch, mode 1 comes with colour.
  EXPECT_TRUE(screen.enter_mode(std::nullopt, std::nullopt, std::nullopt));
  EXPECT_FALSE(screen.colour_off());
}

TEST(GraphicsScreenMode, ComingBackAfterTheTextScreenStartsAfresh) {
  GraphicsScreen screen = graphics_screen();
  screen.fill_box(0, 0, 5, 5, 2, -1);
  screen.figure().set_angle(90, 0.5);
  screen.figure().scale = 8;
  // The colour setting is the same before and after, but leaving the mode makes the next entry a
  // real switch. Pixels, drawing attribute and the figure's angle and scale must all be back at
  // their starting values.
  screen.leave_mode();
  EXPECT_FALSE(screen.active());
  EXPECT_TRUE(screen.enter_mode(0, std::nullopt, std::nullopt));
  EXPECT_EQ(screen.pixel(0, 0), 0);
  EXPECT_EQ(screen.drawing_attribute(), 3);
  EXPECT_FALSE(screen.figure().angle_set);
  EXPECT_EQ(screen.figure().scale, 0);
}

TEST(GraphicsScreenMode, RefusedArgumentsAndDisplays) {
  struct Case {
    DisplayClass display;
    std::optional<int> colour_switch, active_page, visual_page;
    std::optional<std::uint16_t> failure;
  };
  // The colour switch may be 0 to 255, with 255 as good as any other value, while both pages
  // accept nothing but 0. A mono display refuses the mode even when every argument is omitted.
  const Case cases[] = {
      {DisplayClass::vga, 256, std::nullopt, std::nullopt, illegal_function_call},
      {DisplayClass::vga, -1, std::nullopt, std::nullopt, illegal_function_call},
      {DisplayClass::vga, 0, 1, std::nullopt, illegal_function_call},
      {DisplayClass::vga, 0, std::nullopt, 1, illegal_function_call},
      {DisplayClass::vga, 0, 0, 256, illegal_function_call},
      {DisplayClass::mono, 0, std::nullopt, std::nullopt, illegal_function_call},
      {DisplayClass::mono, std::nullopt, std::nullopt, std::nullopt, illegal_function_call},
      {DisplayClass::vga, 255, 0, 0, no_failure},
      {DisplayClass::ega, 0, std::nullopt, std::nullopt, no_failure},
      {DisplayClass::mcga, 0, std::nullopt, std::nullopt, no_failure},
      {DisplayClass::cga, 0, std::nullopt, std::nullopt, no_failure},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen(c.display);
    EXPECT_EQ(failure_of([&] { screen.enter_mode(c.colour_switch, c.active_page, c.visual_page); }),
              c.failure)
        << static_cast<int>(c.display) << " " << c.colour_switch.value_or(-99);
    // Each case has its own new screen, so a refused call must leave it inactive and an accepted
    // one must have made it active.
    EXPECT_EQ(screen.active(), c.failure == no_failure);
  }
}

TEST(GraphicsScreenMode, APageAboveZeroLeavesModeOneUntouched) {
  GraphicsScreen screen = graphics_screen();
  screen.plot_point(3, 4, 2);
  // The colour switch of 1 alone would be valid and would clear the screen. The page has to be
  // checked before any of the switch is carried out, or the colour setting and the pixel at 3,4
  // would be lost.
  EXPECT_EQ(failure_of([&] { screen.enter_mode(1, 1, std::nullopt); }), illegal_function_call);
  EXPECT_TRUE(screen.active());
  EXPECT_FALSE(screen.colour_off());
  EXPECT_EQ(screen.pixel(3, 4), 2);
}

TEST(GraphicsScreenMode, DrawingOutsideModeOneIsRefused) {
  GraphicsScreen screen(DisplayClass::vga);
  EXPECT_EQ(failure_of([&] { screen.plot_point(1, 1, 1); }), illegal_function_call);
  EXPECT_EQ(failure_of([&] { screen.fill_box(1, 1, 5, 5, 1, -1); }), illegal_function_call);
  EXPECT_EQ(failure_of([&] { screen.draw_line(1, 1, 5, 5); }), illegal_function_call);
  // Entering and leaving again shows that the refusal depends on the mode being active now, not on
  // its having been active once. The pen still at 160,100 shows that the refused plot did not move
  // it.
  screen.enter_mode(0, std::nullopt, std::nullopt);
  screen.leave_mode();
  EXPECT_EQ(failure_of([&] { screen.plot_point(1, 1, 1); }), illegal_function_call);
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 100}));
}

TEST(GraphicsScreenColour, BackgroundAndPaletteByDisplay) {
  using Palette = std::array<std::uint8_t, 4>;
  struct Case {
    DisplayClass display;
    std::optional<int> background, palette;
    Palette colours;
    std::uint8_t border;
  };
  // The background becomes attribute 0 and the border: 24 mod 16 gives 8. An even palette number
  // gives 2, 4, 6 and an odd one 3, 5, 7, so 255 acts as 1. An omitted palette leaves 11, 13, 15
  // in place. On cga and mcga a background of 8 or more adds 8 to the palette's colours, which
  // turns 2, 4, 6 into 10, 12, 14.
  const Case cases[] = {
      {DisplayClass::vga, 8, 0, {8, 2, 4, 6}, 8},
      {DisplayClass::vga, std::nullopt, 1, {0, 3, 5, 7}, 0},
      {DisplayClass::vga, 24, std::nullopt, {8, 11, 13, 15}, 8},  // only b mod 16 counts
      {DisplayClass::vga, 3, 2, {3, 2, 4, 6}, 3},                 // only the lowest bit counts
      {DisplayClass::ega, 15, 255, {15, 3, 5, 7}, 15},
      {DisplayClass::vga, std::nullopt, std::nullopt, {0, 11, 13, 15}, 0},
      // Without a programmable palette a light background lights the other attributes too.
      {DisplayClass::cga, 8, 0, {8, 10, 12, 14}, 8},
      {DisplayClass::cga, 1, 1, {1, 3, 5, 7}, 1},
      {DisplayClass::mcga, 9, std::nullopt, {9, 11, 13, 15}, 9},
      {DisplayClass::mcga, 4, 0, {4, 2, 4, 6}, 4},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen = graphics_screen(c.display);
    screen.set_color(c.background, c.palette);
    EXPECT_EQ(screen.palette().colours(), c.colours)
        << static_cast<int>(c.display) << " " << c.background.value_or(-1);
    EXPECT_EQ(screen.palette().border(), c.border);
  }
}

TEST(GraphicsScreenColour, ChangesNoPixel) {
  GraphicsScreen screen = graphics_screen();
  screen.fill_box(0, 0, 9, 9, 1, -1);
  // A third argument of 0 is accepted and has no effect on the colours. The 10 by 10 box keeps its
  // attribute, since only the colour shown for it changes.
  screen.set_color(8, 1, 0);
  EXPECT_EQ(pixels_of(screen, 1).size(), 100u);
  EXPECT_EQ(screen.palette().colours(), (std::array<std::uint8_t, 4>{8, 3, 5, 7}));
}

TEST(GraphicsScreenColour, RefusedArguments) {
  struct Case {
    std::optional<int> background, palette, third, fourth;
  };
  // Several cases begin with a valid background and palette. Had 0 and 0 been applied before the
  // later argument was refused, the colours would be 0, 2, 4, 6 instead of the starting palette.
  const Case cases[] = {
      {256, 0, std::nullopt, std::nullopt},
      {-1, std::nullopt, std::nullopt, std::nullopt},
      {0, 256, std::nullopt, std::nullopt},
      {0, 0, 300, std::nullopt},
      {0, 0, 0, 0},  // a fourth argument
      {std::nullopt, std::nullopt, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen = graphics_screen();
    EXPECT_EQ(failure_of([&] { screen.set_color(c.background, c.palette, c.third, c.fourth); }),
              illegal_function_call);
    EXPECT_EQ(screen.palette().colours(), starting_palette);
  }
}

TEST(GraphicsScreenColour, RemapPalette) {
  using Palette = std::array<std::uint8_t, 4>;
  struct Case {
    DisplayClass display;
    int attribute;
    std::int32_t colour;
    std::optional<std::uint16_t> failure;
    Palette colours;
    std::uint8_t border;
  };
  // A colour of -1 changes nothing and is accepted on cga and mcga as well, there even with
  // attribute 9. Any other colour needs vga or ega, an attribute from 0 to 3 and a colour from 0
  // to 15. Attribute 0 is the background, which is why remapping it also moves the border.
  const Case cases[] = {
      {DisplayClass::vga, 3, 7, no_failure, {0, 11, 13, 7}, 0},
      {DisplayClass::ega, 0, 4, no_failure, {4, 11, 13, 15}, 4},  // the border goes with it
      {DisplayClass::vga, 1, 0, no_failure, {0, 0, 13, 15}, 0},
      {DisplayClass::vga, 3, -1, no_failure, {0, 11, 13, 15}, 0},
      {DisplayClass::cga, 3, -1, no_failure, {0, 11, 13, 15}, 0},
      {DisplayClass::mcga, 9, -1, no_failure, {0, 11, 13, 15}, 0},
      {DisplayClass::cga, 3, 7, illegal_function_call, {0, 11, 13, 15}, 0},
      {DisplayClass::mcga, 0, 1, illegal_function_call, {0, 11, 13, 15}, 0},
      {DisplayClass::vga, 4, 1, illegal_function_call, {0, 11, 13, 15}, 0},
      {DisplayClass::vga, 3, 16, illegal_function_call, {0, 11, 13, 15}, 0},
      {DisplayClass::vga, 3, -2, illegal_function_call, {0, 11, 13, 15}, 0},
      {DisplayClass::vga, -1, 2, illegal_function_call, {0, 11, 13, 15}, 0},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen = graphics_screen(c.display);
    EXPECT_EQ(failure_of([&] { screen.remap_palette(c.attribute, c.colour); }), c.failure)
        << c.attribute << " " << c.colour;
    EXPECT_EQ(screen.palette().colours(), c.colours);
    EXPECT_EQ(screen.palette().border(), c.border);
  }
}

TEST(GraphicsScreenColour, TheFlagColours) {
  GraphicsScreen screen = graphics_screen();
  // This call gives 8, 2, 4, 6, and the remap after it replaces just the 6. The order matters
  // because choosing a palette sets attributes 1 to 3 together.
  screen.set_color(8, 0);
  screen.remap_palette(3, 7);
  // Dark grey ground and border, green, red, and light grey in place of palette 0's brown.
  EXPECT_EQ(screen.palette().colours(), (std::array<std::uint8_t, 4>{8, 2, 4, 7}));
  EXPECT_EQ(screen.palette().border(), 8);
}

TEST(GraphicsCoordinates, RoundToNearestHalvesToEven) {
  struct Case {
    float value;
    std::int16_t pixel;
  };
  // The value is rounded first and then cut to its low 16 bits as a signed number, so large
  // coordinates wrap instead of failing: 40000 - 65536 = -25536, and 65536 becomes 0. The lowest
  // 32-bit value, -2147483648, still converts and has 16 zero bits at the bottom.
  const Case cases[] = {
      {2.5f, 2},       {3.5f, 4},       {-2.5f, -2},    {157.0f, 157},
      {0.5f, 0},       {-0.5f, 0},      {1.5f, 2},      {2.4999f, 2},
      {2.5001f, 3},    {-3.5f, -4},     {32767, 32767}, {32768, -32768},
      {40000, -25536}, {-32769, 32767}, {65536, 0},     {-2147483648.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(to_pixel(c.value), c.pixel) << c.value;
}

TEST(GraphicsCoordinates, BeyondTheThirtyTwoBitRangeOverflows) {
  // The first two are the nearest floats outside the range on either side. Floats of this size lie
  // 256 apart, so the next one below -2147483648 is -2147483904. NaN and infinity have no pixel
  // and fail the same way.
  const float cases[] = {2147483648.0f,
                         -2147483904.0f,
                         3e9f,
                         -1e20f,
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
  for (float value : cases) {
    EXPECT_EQ(failure_of([&] { to_pixel(value); }), overflow) << value;
  }
}

TEST(GraphicsCoordinates, DrawingAttributeRule) {
  struct Case {
    int given;
    int drawn;
  };
  // The results follow from taking the low byte and then limiting it to 3. So 258 gives 2 and 256
  // gives 0, while -1 becomes 255 and ends as 3.
  const Case cases[] = {{-1, 3}, {0, 0},   {1, 1},   {2, 2},   {3, 3}, {4, 3},
                        {7, 3},  {255, 3}, {256, 0}, {258, 2}, {-2, 3}};
  for (const Case& c : cases) EXPECT_EQ(drawing_attribute_for(c.given), c.drawn) << c.given;
}

TEST(GraphicsPlotPoint, DrawsAndMovesThePen) {
  struct Case {
    float x, y;
    int attribute;
    PixelPoint pen;
    int drawn_attribute;
    bool drawn;
  };
  // A point off the screen draws nothing but is no failure: the pen and the drawing attribute
  // change just as for a visible one. The pen keeps the rounded position without clamping, as in
  // 400,-3, and halves go to even, so 2.5 and 3.5 give 2 and 4.
  const Case cases[] = {
      {10, 20, -1, {10, 20}, 3, true},  {157, 83, 2, {157, 83}, 2, true},
      {0, 0, 7, {0, 0}, 3, true},       {319, 199, 1, {319, 199}, 1, true},
      {2.5f, 3.5f, 1, {2, 4}, 1, true}, {400, -3, 2, {400, -3}, 2, false},
      {320, 0, 1, {320, 0}, 1, false},  {-1, 50, 1, {-1, 50}, 1, false},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen = graphics_screen();
    // Starts from a fraction unlike the default, so that the check below proves that plotting
    // resets it.
    screen.move_pen({5, 5}, PenFraction{3, 250});
    screen.plot_point(c.x, c.y, c.attribute);
    EXPECT_EQ(screen.pen(), c.pen);
    EXPECT_EQ(screen.pen_fraction(), PenFraction{});
    EXPECT_EQ(screen.drawing_attribute(), c.drawn_attribute);
    const testing::PixelSet drawn = pixels_of(screen, c.drawn_attribute);
    if (c.drawn) {
      EXPECT_EQ(drawn, (testing::PixelSet{{c.pen.x, c.pen.y}})) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(pixels_of(screen, 0).size(), 320u * 200u) << c.x << "," << c.y;
    }
  }
}

TEST(GraphicsFillBox, TheThreeFlagBandsTouchWithoutGapOrOverlap) {
  GraphicsScreen screen = graphics_screen();
  const float x = 98;
  const float y = 90;
  // Both corners belong to the box, so x to x + 30 is 31 columns and y - 60 to y is 61 rows. The
  // next band therefore has to start at x + 31. The three bands cover columns 98 to 128, 129 to
  // 188 and 189 to 218.
  screen.fill_box(x, y - 60, x + 30, y, 2, -1);
  EXPECT_EQ(pixels_of(screen, 2).size(), 31u * 61u);
  screen.fill_box(x + 31, y - 60, x + 90, y, 3, -1);
  EXPECT_EQ(pixels_of(screen, 3).size(), 60u * 61u);
  screen.fill_box(x + 91, y - 60, x + 120, y, 2, -1);
  EXPECT_EQ(pixels_of(screen, 2).size(), (31u + 30u) * 61u);
  for (int row = 0; row < 200; ++row) {
    for (int column = 0; column < 320; ++column) {
      const bool in_flag = row >= 30 && row <= 90 && column >= 98 && column <= 218;
      const bool in_middle = in_flag && column >= 129 && column <= 188;
      const int expected = !in_flag ? 0 : (in_middle ? 3 : 2);
      ASSERT_EQ(screen.pixel(column, row), expected) << column << "," << row;
    }
  }
  EXPECT_EQ(screen.pen(), (PixelPoint{218, 90}));
  EXPECT_EQ(screen.drawing_attribute(), 2);
}

TEST(GraphicsFillBox, CornersEitherWayClampedOrWhollyOff) {
  struct Case {
    float x1, y1, x2, y2;
    int left, top, right, bottom;  // the pixels filled; left > right for none
  };
  // Corners are rounded, put in order and then clamped: 9.5 and 10.5 both go to 10, 11.5 and 12.5
  // both to 12. A box wholly outside is not pulled onto the edge but fills nothing. Its expected
  // bounds of 1, 0, 0, 0 make the inner loop below run zero times.
  const Case cases[] = {
      {10, 20, 30, 40, 10, 20, 30, 40},
      {30, 40, 10, 20, 10, 20, 30, 40},
      {30, 20, 10, 40, 10, 20, 30, 40},
      {-10, -10, 5, 5, 0, 0, 5, 5},
      {300, 190, 400, 250, 300, 190, 319, 199},
      {-50, 100, 500, 100, 0, 100, 319, 100},
      {5, 5, 5, 5, 5, 5, 5, 5},
      {9.5f, 10.5f, 11.5f, 12.5f, 10, 10, 12, 12},
      {400, 10, 500, 20, 1, 0, 0, 0},
      {-5, -5, -1, 50, 1, 0, 0, 0},
      {10, 200, 20, 300, 1, 0, 0, 0},
      {10, -30, 20, -1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen = graphics_screen();
    // The last argument is 0x5555 here and -1 in the other tests of this file, yet the expected
    // box is solid.
    screen.fill_box(c.x1, c.y1, c.x2, c.y2, 1, 0x5555);
    testing::PixelSet expected;
    for (int y = c.top; y <= c.bottom; ++y) {
      for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(pixels_of(screen, 1), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The pen goes to the second corner as it was given, neither swapped nor clamped, so it may
    // lie off the screen.
    EXPECT_EQ(screen.pen(), to_pixel(c.x2, c.y2));
    EXPECT_EQ(screen.pen_fraction(), PenFraction{});
  }
}

TEST(GraphicsFillBox, AttributeRule) {
  GraphicsScreen screen = graphics_screen();
  screen.fill_box(0, 0, 1, 1, 7, -1);
  EXPECT_EQ(pixels_of(screen, 3).size(), 4u);
  screen.fill_box(0, 0, 1, 1, -1, -1);
  EXPECT_EQ(screen.drawing_attribute(), 3);
  // Attribute 0 is painted like any other, which here wipes the four pixels and leaves the whole
  // screen at 0.
  screen.fill_box(0, 0, 1, 1, 0, -1);
  EXPECT_EQ(pixels_of(screen, 0).size(), 320u * 200u);
}

TEST(GraphicsText, AGlyphRewritesItsWholeCell) {
  GraphicsScreen screen = graphics_screen();
  // The fill leaves the drawing attribute at 2, so the check also shows that a glyph uses 3 for
  // its set bits whatever was drawn before. Clear bits are written as 0 and don't let the 2 show
  // through.
  screen.fill_box(0, 0, 319, 199, 2, -1);
  const std::array<std::uint8_t, 8> glyph = {0x80, 0x01, 0xFF, 0x00, 0x3C, 0x00, 0x00, 0x81};
  screen.draw_glyph(3, 13, glyph);
  // Row 3, column 13 covers x 96 to 103 and y 16 to 23.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      int expected = 2;
      if (x >= 96 && x <= 103 && y >= 16 && y <= 23) {
        // The highest bit is the leftmost pixel: 0x80 lights x = 96 and 0x01 lights x = 103.
        expected = ((glyph[y - 16] >> (7 - (x - 96))) & 1) ? 3 : 0;
      }
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST(GraphicsText, TheGreetingLineOccupiesItsCells) {
  GraphicsScreen screen = graphics_screen();
  const std::array<std::uint8_t, 8> solid = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::string_view greeting = "Happy Canada Day";
  // Sixteen characters from column 13 end in column 28, so the solid cells join into one strip
  // from x = 96 to 96 + 16 * 8 - 1 = 223.
  for (std::size_t i = 0; i < greeting.size(); ++i) {
    screen.draw_glyph(3, 13 + static_cast<int>(i), solid);
  }
  testing::PixelSet expected;
  for (int y = 16; y <= 23; ++y) {
    for (int x = 96; x <= 223; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(pixels_of(screen, 3), expected);
  // Cells outside the grid are left alone.
  screen.draw_glyph(26, 1, solid);
  screen.draw_glyph(1, 41, solid);
  screen.draw_glyph(0, 1, solid);
  EXPECT_EQ(pixels_of(screen, 3), expected);
}

TEST(GraphicsText, ClearingAndScrollingCellRows) {
  GraphicsScreen screen = graphics_screen();
  const std::array<std::uint8_t, 8> bar = {0xFF, 0, 0, 0, 0, 0, 0, 0};
  // Each row has its bar in a column of its own number, so after scrolling the x position tells
  // which row a bar came from.
  for (int row = 1; row <= 25; ++row) screen.draw_glyph(row, row, bar);
  screen.scroll_cell_rows(1, 24);
  // Each row's bar moved up one cell row; row 24 is blank and row 25 kept its own.
  for (int row = 1; row <= 23; ++row) {
    // Row r now shows the bar of row r + 1, which was drawn at x = r * 8, on the top pixel line of
    // row r, y = (r - 1) * 8.
    EXPECT_EQ(screen.pixel((row + 1 - 1) * 8, (row - 1) * 8), 3) << row;
  }
  EXPECT_EQ(screen.pixel(0, 0), 0);
  EXPECT_EQ(screen.pixel(24 * 8, 24 * 8), 3);
  for (int x = 0; x < 320; ++x) {
    for (int y = 23 * 8; y < 24 * 8; ++y) ASSERT_EQ(screen.pixel(x, y), 0);
  }
  screen.clear_cell_rows(1, 25);
  EXPECT_EQ(pixels_of(screen, 0).size(), 320u * 200u);
}

// Every drawing operation clips before it writes, so a write past the screen's edge is a broken
// rule, which stops the program before it writes anything.
TEST(GraphicsPixels, AWriteOutsideTheScreenFailsAnAssertion) {
  GraphicsScreen screen = graphics_screen();
  // The accepted calls touch the last column and the first and last rows, and one run is a single
  // pixel. paint_run takes the row first, then the first and last x, both included.
  EXPECT_NO_THROW(screen.set_pixel(319, 199, 1));
  EXPECT_NO_THROW(screen.paint_run(0, 0, 319, 2));
  EXPECT_NO_THROW(screen.paint_run(199, 5, 5, 2));
  struct Case {
    std::string_view name;
    std::function<void(GraphicsScreen&)> write;
  };
  const Case cases[] = {
      {"a pixel right of the screen", [](GraphicsScreen& s) { s.set_pixel(320, 0, 1); }},
      {"a pixel below the screen", [](GraphicsScreen& s) { s.set_pixel(0, 200, 1); }},
      {"a pixel left of the screen", [](GraphicsScreen& s) { s.set_pixel(-1, 5, 1); }},
      {"a run past the right edge", [](GraphicsScreen& s) { s.paint_run(10, 300, 320, 1); }},
      {"a run from left of the screen", [](GraphicsScreen& s) { s.paint_run(10, -1, 5, 1); }},
      {"a run above the screen", [](GraphicsScreen& s) { s.paint_run(-1, 0, 5, 1); }},
      {"a run right to left", [](GraphicsScreen& s) { s.paint_run(10, 6, 5, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.write(screen), platform::AssertionFailure);
    // The single pixel of attribute 1 is the one set at 319,199. Each failing case also writes in
    // 1, so a run that painted its valid part, such as x = 300 to 319, before failing would raise
    // the count.
    EXPECT_EQ(pixels_of(screen, 1).size(), 1u);
  }
}

TEST(GraphicsFrame, CarriesPixelsPaletteBorderAndPen) {
  GraphicsScreen screen = graphics_screen();
  screen.set_color(8, 0);
  screen.remap_palette(3, 7);
  screen.plot_point(157, 83, 2);
  // Palette, border, pen and drawing attribute come from three different calls, and the frame has
  // to show the state after the last of them.
  const platform::GraphicsFrame frame = screen.frame();
  EXPECT_EQ(frame.palette, (std::array<std::uint8_t, 4>{8, 2, 4, 7}));
  EXPECT_EQ(frame.border, 8);
  EXPECT_EQ(frame.pen_x, 157);
  EXPECT_EQ(frame.pen_y, 83);
  EXPECT_EQ(frame.drawing_attribute, 2);
  EXPECT_EQ(frame.pixel(157, 83), 2);
  EXPECT_EQ(frame.pixel(158, 83), 0);
  EXPECT_FALSE(frame.colour_off);
}

}  // namespace
}  // namespace screen
