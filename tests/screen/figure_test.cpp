/*
 * Tests of the small drawing language that draw_figure reads: letter commands that move a pen,
 * draw, scale, rotate, fill, and take numbers or further texts from variables. The fixture holds
 * the screen, a simulated machine and the variables; a test draws a text and compares the pen, its
 * fraction and the pixels set. Pen, attribute, scale and angle stay in the screen from one figure
 * to the next, so the table tests begin each case on a new screen.
 */
#include "screen/figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics_test_helpers.h"
#include "machines/sim/simulated_machine.h"
#include "screen/figure_tables.h"

namespace screen {
namespace {

using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using testing::failure_of;
using testing::graphics_screen;
using testing::no_failure;
using testing::pixels_of;
using testing::PixelSet;
using testing::raises_stack_failure;

// The error numbers expected from failure_of when a figure stops.
constexpr int illegal_function_call = 5;
constexpr int overflow = 6;
constexpr int out_of_memory = 7;
constexpr int type_mismatch = 13;

class Figure : public ::testing::Test {
 protected:
  // Lets a failure out to the caller, so a text that should succeed fails the test if it does not;
  // failure below turns it into a number instead.
  void draw(std::string_view text) { draw_figure(screen, machine, variables, text); }
  std::optional<std::uint16_t> failure(std::string_view text) {
    return failure_of([&] { draw(text); });
  }
  // Attribute 0 is the background and is not counted, so a stroke drawn in 0 would not show up
  // here.
  PixelSet drawn() const {
    PixelSet all;
    for (int attribute = 1; attribute <= 3; ++attribute) all.merge(pixels_of(screen, attribute));
    return all;
  }

  SimulatedMachine machine{SimConfig{}};
  host::Variables variables;
  GraphicsScreen screen = graphics_screen();
};

// Each text from the centre (160, 100) in attribute 3.
TEST_F(Figure, MovesFromThePen) {
  struct Case {
    std::string_view text;
    PixelPoint pen;
    std::size_t pixels_drawn;
  };
  // A stroke sets both its ends, so D5 makes 6 pixels. Scale counts in quarters and drops the rest
  // towards zero: S1R10 moves 10 x 1 / 4 = 2, and S1L10 moves 2 the other way. A missing number
  // means 1, but before a semicolon it means 0. A sign on the first number of M makes both
  // relative, while a sign on the second alone does not: BM5,-3 goes to (5, -3). U65535 wraps to
  // -1 and so goes one down.
  const Case cases[] = {
      {"", {160, 100}, 0},
      {" \t  ", {160, 100}, 0},
      {"U", {160, 99}, 2},
      {"U0", {160, 100}, 1},
      {"U;", {160, 100}, 1},
      {"D5", {160, 105}, 6},
      {"L3", {157, 100}, 4},
      {"R3", {163, 100}, 4},
      {"E2", {162, 98}, 3},
      {"F2", {162, 102}, 3},
      {"G2", {158, 102}, 3},
      {"H2", {158, 98}, 3},
      {"NR2", {160, 100}, 3},
      {"BR2", {162, 100}, 0},
      {"BC2U5", {160, 95}, 0},
      {"BNR5", {160, 100}, 0},
      {"NBR5", {160, 100}, 0},
      {"B", {160, 100}, 0},
      {"M10,20", {10, 20}, 151},
      {"BM10,20", {10, 20}, 0},
      {"BM+10,20", {170, 120}, 0},
      {"BM-10,20", {150, 120}, 0},
      {"BM-0,4", {160, 104}, 0},
      {"BM5,-3", {5, -3}, 0},
      {"BM 1 0 , 2 0", {10, 20}, 0},
      {"BM,5", {0, 5}, 0},
      {"S8U5", {160, 90}, 11},
      {"S1R10", {162, 100}, 3},
      {"S1L10", {158, 100}, 3},
      {"S4R7", {167, 100}, 8},
      {"S2R3", {161, 100}, 2},
      {"S1L5", {159, 100}, 2},
      {"S8BM10,10", {10, 10}, 0},
      {"U;R5", {165, 100}, 6},
      {"U65535", {160, 101}, 2},
      {"U-5", {160, 105}, 6},
      {"U--5", {160, 95}, 6},
      {"U+-+5", {160, 105}, 6},
      {"B U 1 0", {160, 90}, 0},
      {"bu10", {160, 90}, 0},
      {"BR00005", {165, 100}, 0},
      {"R5Z", {165, 100}, 6},
      // 16-bit arithmetic: two moves of 32767 come back round to 98.
      {"BD32767BD32767", {160, 98}, 0},
      {"A0R10", {170, 100}, 11},
      {"TA360R10", {170, 100}, 11},
  };
  for (const Case& c : cases) {
    screen = graphics_screen();
    // Some of these texts fail part way, as R5Z does at the Z. The failure is caught and dropped
    // here because the case is about what was drawn up to then.
    failure_of([&] { draw(c.text); });
    EXPECT_EQ(screen.pen(), c.pen) << c.text;
    EXPECT_EQ(drawn().size(), c.pixels_drawn) << c.text;
  }
}

// The pen's fraction is compared along with the pen: two texts could stop on the same pixel with
// different fractions and drift apart at the next rotated move.
TEST_F(Figure, TextsThatDrawTheSame) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"R5R5", "R10"},     {"u10", "U10"},           {"U 1 0", "U10"},     {"U+10", "U10"},
      {"U-5", "D5"},       {"M+10,+0", "R10"},       {"S4U7", "U7"},       {"E3", "M+3,-3"},
      {"U;R5", "U0R5"},    {"TA-90R7", "TA270R7"},   {"A1U10", "TA90U10"}, {"R\t5", "R5"},
      {"M+3,4", "M+3,+4"}, {"F2G2", "M+2,+2M-2,+2"},
  };
  for (const auto& [text, same] : cases) {
    screen = graphics_screen();
    draw(text);
    // The results are kept before the second text gets a new screen.
    const PixelSet first = drawn();
    const PixelPoint first_pen = screen.pen();
    const PenFraction first_fraction = screen.pen_fraction();
    screen = graphics_screen();
    draw(same);
    EXPECT_EQ(drawn(), first) << text << " / " << same;
    EXPECT_EQ(screen.pen(), first_pen) << text << " / " << same;
    EXPECT_EQ(screen.pen_fraction(), first_fraction) << text << " / " << same;
  }
}

TEST_F(Figure, Failures) {
  // Set once for the whole table: a string, a number, and a number far too large for the 16-bit
  // arithmetic of a move.
  variables.set_string("TEXT", "R1");
  variables.set_number("NUMBER", 3);
  variables.set_number("HUGE", 1e12);
  struct Case {
    std::string_view text;
    std::optional<std::uint16_t> failure;
  };
  // The failing cases sit right beside the allowed ranges: S takes 1 to 255, A 0 to 3, and TA -360
  // to 360. A number may have five digits at most, whatever its value, so U99999 passes while
  // U100000 and R0000001 do not. A variable's name needs its closing semicolon, and its kind must
  // suit the command: X wants a string, = a number.
  const Case cases[] = {
      {"S0", illegal_function_call},
      {"S256", illegal_function_call},
      {"S", illegal_function_call},
      {"SR1", illegal_function_call},
      {"A4", illegal_function_call},
      {"A", illegal_function_call},
      {"A-1", illegal_function_call},
      {"AU", illegal_function_call},
      {"C", illegal_function_call},
      {"CL", illegal_function_call},
      {"T", illegal_function_call},
      {"TB", illegal_function_call},
      {"TA", illegal_function_call},
      {"TA361", illegal_function_call},
      {"TA-361", illegal_function_call},
      {"TA-", illegal_function_call},
      {"M", illegal_function_call},
      {"M5", illegal_function_call},
      {"M5;3", illegal_function_call},
      {"M5,", illegal_function_call},
      {"M+", illegal_function_call},
      {"MR", illegal_function_call},
      {"P", illegal_function_call},
      {"P1", illegal_function_call},
      {"P1,", illegal_function_call},
      {"P1;2", illegal_function_call},
      {"Z", illegal_function_call},
      {";", illegal_function_call},
      {",", illegal_function_call},
      {"U5;;", illegal_function_call},
      {"U,", illegal_function_call},
      {"#", illegal_function_call},
      {"\r", illegal_function_call},
      {"U5\n", illegal_function_call},
      {"\x80", illegal_function_call},
      {"\xff", illegal_function_call},
      {"U100000", illegal_function_call},
      {"U123456", illegal_function_call},
      {"R0000001", illegal_function_call},
      {"XNOPE;", illegal_function_call},
      {"X;", illegal_function_call},
      {"XTEXT", illegal_function_call},
      {"X", illegal_function_call},
      {"U=NOPE;", illegal_function_call},
      {"U=", illegal_function_call},
      {"U=TEXT", illegal_function_call},
      {"XNUMBER;", type_mismatch},
      {"U=TEXT;", type_mismatch},
      {"M=NUMBER;,=TEXT;", type_mismatch},
      {"U=HUGE;", overflow},
      // Fine: the edge values.
      {"S1S255A0A3TA360TA-360", no_failure},
      {"U99999", no_failure},
      {"XTEXT;U=NUMBER;", no_failure},
  };
  for (const Case& c : cases) {
    screen = graphics_screen();
    EXPECT_EQ(failure(c.text), c.failure) << c.text;
  }
}

TEST_F(Figure, WhatCameBeforeAFailureStays) {
  // The last command lacks its number, but the ones before it have taken effect: R5 has drawn 6
  // pixels in attribute 1, and S8 and A1 are kept. A1 is stored as 90 degrees.
  EXPECT_EQ(failure("C1R5S8A1TA"), illegal_function_call);
  EXPECT_EQ(pixels_of(screen, 1).size(), 6u);
  EXPECT_EQ(screen.pen(), (PixelPoint{165, 100}));
  EXPECT_EQ(screen.figure().scale, 8);
  EXPECT_TRUE(screen.figure().angle_set);
  EXPECT_EQ(screen.figure().angle_degrees, 90);
}

TEST_F(Figure, RefusedInTextMode) {
  GraphicsScreen text_mode(platform::DisplayClass::vga);
  EXPECT_EQ(failure_of([&] { draw_figure(text_mode, machine, variables, "R5"); }),
            illegal_function_call);
  // Even an empty text is refused, so the mode has to be checked before the text is looked at.
  EXPECT_EQ(failure_of([&] { draw_figure(text_mode, machine, variables, ""); }),
            illegal_function_call);
}

TEST_F(Figure, TheDrawingAttribute) {
  // Attribute 7 is accepted and draws as 3.
  draw("C7U5");
  EXPECT_EQ(pixels_of(screen, 3).size(), 6u);
  draw("C1");
  EXPECT_EQ(screen.drawing_attribute(), 1);
  // C1 outlives its figure and applies to plain lines too: 10 pixels here and 10 from R9 make the
  // 20 below.
  screen.draw_line(0, 0, 9, 0);
  draw("BM0,5R9");
  EXPECT_EQ(pixels_of(screen, 1).size(), 20u);
  // Plotting a point sets both the pen and the attribute for the next figure, so R4 draws 5 pixels
  // in attribute 2 from (50, 50).
  screen.plot_point(50, 50, 2);
  draw("R4");
  EXPECT_EQ(pixels_of(screen, 2).size(), 5u);
}

TEST_F(Figure, FlagsLastUntilTheNextMoveButNotIntoTheNextFigure) {
  // B waits through the commands that do not move and is used up by R5, which therefore draws
  // nothing.
  draw("BS4A0TA0C2R5");
  EXPECT_EQ(drawn().size(), 0u);
  EXPECT_EQ(screen.pen(), (PixelPoint{165, 100}));
  // An N or B left over at the end of a text is forgotten, so the next R5 moves and draws as
  // usual.
  draw("N");
  draw("R5");
  EXPECT_EQ(screen.pen(), (PixelPoint{170, 100}));
  EXPECT_EQ(pixels_of(screen, 2).size(), 6u);
  draw("B");
  draw("R5");
  // The second stroke starts on the last pixel of the first, so 6 and 6 make 11.
  EXPECT_EQ(pixels_of(screen, 2).size(), 11u);
}

TEST_F(Figure, OffTheScreenOnlyTheVisiblePartIsDrawn) {
  screen.move_pen({10, 10});
  // The pen keeps its place off the screen, at column -10, while only columns 0 to 10 are drawn.
  // The way back covers the same pixels.
  draw("L20");
  EXPECT_EQ(screen.pen(), (PixelPoint{-10, 10}));
  PixelSet row;
  for (int x = 0; x <= 10; ++x) row.insert({x, 10});
  EXPECT_EQ(drawn(), row);
  draw("R20");
  EXPECT_EQ(screen.pen(), (PixelPoint{10, 10}));
  EXPECT_EQ(drawn(), row);

  // A figure after a point off screen starts there.
  GraphicsScreen expected = graphics_screen();
  expected.set_drawing_attribute(2);
  // The whole line is drawn here from its off-screen start, so the figure must cut it at the edge
  // in the same way and not begin a new line there.
  expected.draw_line(400, -3, 150, 47);
  screen = graphics_screen();
  screen.plot_point(400, -3, 2);
  draw("M-250,+50");
  EXPECT_EQ(screen.pen(), (PixelPoint{150, 47}));
  EXPECT_EQ(pixels_of(screen, 2), pixels_of(expected, 2));
  EXPECT_FALSE(pixels_of(screen, 2).empty());
}

TEST_F(Figure, AFarPenOverflowsTheClipping) {
  // The rows are 30000 + 30000 = 60000 apart, more than a signed 16-bit number holds, and the
  // failure comes before a pixel is set.
  EXPECT_EQ(failure("BM-1000,-30000M1000,30000"), overflow);
  EXPECT_EQ(drawn().size(), 0u);
}

TEST_F(Figure, ScaleAndAngleCarryOverUntilTheModeIsEnteredAgain) {
  draw("S8");
  // The scale set by the figure before still holds: 5 x 8 / 4 = 10 up.
  draw("BU5");
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 90}));
  draw("S4TA90");
  // Turned by 90 degrees, a move right goes up by 8 rows, from 90 to 82.
  draw("BR10");
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 82}));
  screen.leave_mode();
  // Entering the mode again puts the pen back in the centre and clears the angle, so the same text
  // now ends at (170, 100).
  screen.enter_mode(0, std::nullopt, std::nullopt);
  draw("BR10");
  EXPECT_EQ(screen.pen(), (PixelPoint{170, 100}));
}

// Rotation with the pixel aspect 213/256. After TA90 a move of 10 right is 10 x 213/256 =
// 8.3203125 pixels up: -2130/256, a step of -9 with 174/256 left over, which with the half
// already in the fraction passes a whole pixel: 8 up, fraction 46. After A1 a move of 10 up is
// 10 x 256/213 = 12.0188 pixels left: -3077/256, a step of -13 and 251 over, so 12 left and
// fraction 123. After TA270 a move right goes 2130/256 down: 8 and 82 over, the fraction 210;
// a second one carries: 9 more and fraction 36.
TEST_F(Figure, RotationAndThePenFraction) {
  struct Case {
    std::string_view text;
    PixelPoint pen;
    PenFraction fraction;
  };
  // The scale is applied before the turn, so S8TA90R5 ends just as TA90R10 does. An absolute move
  // puts the fraction back to a half, 128, and N restores the fraction along with the pen. A
  // relative move of nothing leaves it at 46.
  const Case cases[] = {
      {"TA90R10", {160, 92}, {128, 46}},        {"A1U10", {148, 100}, {123, 128}},
      {"A2R10", {150, 100}, {128, 128}},        {"A3R10", {160, 108}, {128, 210}},
      {"TA270R10R10", {160, 117}, {128, 36}},   {"S8TA90R5", {160, 92}, {128, 46}},
      {"TA90BM10,10", {10, 10}, {128, 128}},    {"TA90NR10", {160, 100}, {128, 128}},
      {"TA90BR10M+0,+0", {160, 92}, {128, 46}},
  };
  for (const Case& c : cases) {
    screen = graphics_screen();
    draw(c.text);
    EXPECT_EQ(screen.pen(), c.pen) << c.text;
    EXPECT_EQ(screen.pen_fraction(), c.fraction) << c.text;
  }
}

TEST_F(Figure, WithoutAnAngleTheFractionIsLeftAlone) {
  // An uneven fraction is set by hand so that a change to it would show. Relative moves without an
  // angle keep it, and the absolute M0,0 resets it.
  screen.move_pen({160, 100}, PenFraction{10, 20});
  draw("R5M+1,+1");
  EXPECT_EQ(screen.pen(), (PixelPoint{166, 101}));
  EXPECT_EQ(screen.pen_fraction(), (PenFraction{10, 20}));
  draw("M0,0");
  EXPECT_EQ(screen.pen_fraction(), PenFraction{});
}

TEST_F(Figure, NumbersFromVariables) {
  variables.set_number("DISTANCE", 10);
  variables.set_number("HALF", 2.5);
  variables.set_number("ODD_HALF", 3.5);
  struct Case {
    std::string_view text;
    PixelPoint pen;
  };
  // Halves round to the even neighbour: 2.5 moves 2 and 3.5 moves 4. A minus before the equals
  // sign turns the move round, names match in either case, and a plus in M=... makes the move
  // relative as it does with digits.
  const Case cases[] = {
      {"BU=DISTANCE;", {160, 90}},
      {"BU-=distance;", {160, 110}},
      {"BR=HALF;", {162, 100}},
      {"BR=ODD_HALF;", {164, 100}},
      {"BM=DISTANCE;,=DISTANCE;", {10, 10}},
      {"BM+=DISTANCE;,0", {170, 100}},
      {"BU = DISTANCE ;", {160, 90}},
  };
  for (const Case& c : cases) {
    screen = graphics_screen();
    draw(c.text);
    EXPECT_EQ(screen.pen(), c.pen) << c.text;
  }
}

TEST_F(Figure, StringsOpenedByX) {
  variables.set_string("SIDE", "R10");
  variables.set_string("OUTER", "XSIDE;D2");
  variables.set_string("STUB", "U");
  struct Case {
    std::string_view text;
    std::string_view same;
  };
  // An opened text works as if it were written in place of its reference. Flags and scale pass
  // into it: in BXSIDE;R1 the B is used up by the R10 inside, and the R1 after it draws.
  const Case cases[] = {
      {"XSIDE;U5", "R10U5"},    {"xside;", "R10"},       {"X side ;L3", "R10L3"},
      {"XOUTER;L1", "R10D2L1"}, {"BXSIDE;R1", "BR10R1"}, {"S8XSIDE;", "S8R10"},
  };
  for (const Case& c : cases) {
    screen = graphics_screen();
    draw(c.text);
    const PixelSet first = drawn();
    const PixelPoint pen = screen.pen();
    screen = graphics_screen();
    draw(c.same);
    EXPECT_EQ(drawn(), first) << c.text;
    EXPECT_EQ(screen.pen(), pen) << c.text;
  }
  // A command ends with the text it stands in: the U has no number, and the 5 after the
  // reference stands where a command belongs.
  screen = graphics_screen();
  EXPECT_EQ(failure("XSTUB;5"), illegal_function_call);
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 99}));
}

TEST_F(Figure, NestingIsBoundedByTheStack) {
  variables.set_string("LEVEL1", "R1XLEVEL2;");
  variables.set_string("LEVEL2", "R1XLEVEL3;");
  variables.set_string("LEVEL3", "R1XLEVEL4;");
  // The R1 after the reference shows that reading goes on in the outer text once the inner one
  // ends. With it the steps are four from the first levels, one from LEVEL5 and this one: 160 + 6
  // = 166.
  variables.set_string("LEVEL4", "R1XLEVEL5;R1");
  variables.set_string("LEVEL5", "R1");
  EXPECT_EQ(failure("BXLEVEL1;"), no_failure);
  EXPECT_EQ(screen.pen(), (PixelPoint{166, 100}));

  variables.set_string("SELF", "R1XSELF;");
  screen = graphics_screen();
  EXPECT_TRUE(raises_stack_failure([&] { draw("XSELF;"); }));
  // Every open text but the first drew its step before the stack ran out.
  EXPECT_EQ(screen.pen().x, 160 + static_cast<int>(most_open_figure_texts) - 1);
}

TEST_F(Figure, PaintFromThePen) {
  // No pixel has the border attribute 3, so the fill covers the whole screen. It also leaves its
  // paint as the drawing attribute.
  draw("P2,3");
  EXPECT_EQ(pixels_of(screen, 2).size(), 320u * 200u);
  EXPECT_EQ(screen.drawing_attribute(), 2);

  // -1 means nothing special here: paint and border are both 3.
  screen = graphics_screen();
  draw("P-1,-1");
  EXPECT_EQ(pixels_of(screen, 3).size(), 320u * 200u);

  screen = graphics_screen();
  // The box runs from 100 to 120 both ways. Its outline has 4 x 20 = 80 pixels and its inside 19 x
  // 19, and the pen is moved inside before the fill.
  draw("C3BM100,100R20D20L20U20BM+5,+5P2,3");
  EXPECT_EQ(pixels_of(screen, 2).size(), 19u * 19u);
  EXPECT_EQ(pixels_of(screen, 3).size(), 80u);
  EXPECT_EQ(screen.pen(), (PixelPoint{105, 105}));
  EXPECT_EQ(screen.pen_fraction(), PenFraction{});
}

TEST_F(Figure, PaintWithThePenOffScreenDoesNothing) {
  // A machine without memory tells the two cases apart. With the pen off the screen the fill ends
  // before it asks for any, though it still sets the attribute; on the screen the same command
  // runs out.
  SimulatedMachine no_memory{testing::with_memory(0)};
  EXPECT_EQ(failure_of([&] { draw_figure(screen, no_memory, variables, "BM400,10P2,2"); }),
            no_failure);
  EXPECT_EQ(drawn().size(), 0u);
  EXPECT_EQ(screen.pen(), (PixelPoint{400, 10}));
  EXPECT_EQ(screen.drawing_attribute(), 2);
  EXPECT_EQ(failure_of([&] { draw_figure(screen, no_memory, variables, "BM10,10P2,2"); }),
            out_of_memory);
}

TEST_F(Figure, FlagsWaitAcrossPaint) {
  // The fill does not use up the N: R5 still draws its 6 pixels and brings the pen back.
  draw("NP0,3C1R5");
  EXPECT_EQ(pixels_of(screen, 1).size(), 6u);
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 100}));
}

}  // namespace
}  // namespace screen
