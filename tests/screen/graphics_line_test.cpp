/*
 * Checks which pixels a line covers, how its ends are clipped, and how both work together on a
 * screen. A callback collects the pixels of the stepping code, which are held against hand-written
 * lists and an independent formula. Clipping is tested on bare end points against the default
 * viewport, whose edges are 0 to 319 and 0 to 199. The last tests draw on a GraphicsScreen and
 * look at the pixels, the pen and what an overflow leaves behind.
 */
#include "screen/graphics_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics_test_helpers.h"

namespace screen {
namespace {

using testing::failure_of;
using testing::Pixel;
using testing::PixelSet;

constexpr int overflow = 6;

// Keeps the pixels in the order trace_line reports them, so comparing two results checks the
// drawing order as well as the positions.
std::vector<Pixel> traced(const LineEnds& line) {
  std::vector<Pixel> pixels;
  trace_line(line, [&](int x, int y) { pixels.emplace_back(x, y); });
  return pixels;
}

// The closed form of the line's pixels, worked out apart from the stepping code.
std::vector<Pixel> by_formula(const LineEnds& line) {
  // The walk goes from the left end to the right one. When both x are equal the given order
  // stands, so 2,9 to 2,6 runs from y = 9 to y = 6.
  const bool first = line.x1 <= line.x2;
  const int xs = first ? line.x1 : line.x2;
  const int ys = first ? line.y1 : line.y2;
  const int ye = first ? line.y2 : line.y1;
  const int dx = std::abs(line.x2 - line.x1);
  const int dy = std::abs(ye - ys);
  const int sy = ye < ys ? -1 : 1;
  std::vector<Pixel> pixels;
  // The division is floor(k * dy / dx + 3/4), so the shorter axis moves on once the exact line is
  // at least a quarter past a pixel. For 0,0 to 4,1, k = 1 gives (4 + 12) / 16 = 1, the pixel 1,1.
  // Exact diagonals take the steep branch, and dx = 0 needs its own, which also yields the single
  // pixel of a line without length.
  if (dy < dx) {
    for (int k = 0; k <= dx; ++k)
      pixels.emplace_back(xs + k, ys + sy * ((4 * k * dy + 3 * dx) / (4 * dx)));
  } else if (dx != 0) {
    for (int k = 0; k <= dy; ++k)
      pixels.emplace_back(xs + (4 * k * dx + 3 * dy) / (4 * dy), ys + sy * k);
  } else {
    for (int k = 0; k <= dy; ++k) pixels.emplace_back(xs, ys + sy * k);
  }
  return pixels;
}

TEST(GraphicsLinePixels, ExamplesEitherWayRound) {
  struct Case {
    LineEnds line;
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {{0, 0, 4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{4, 1, 0, 0}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {{0, 0, 1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{5, 5, 5, 5}, {{5, 5}}},
      {{2, 9, 2, 6}, {{2, 9}, {2, 8}, {2, 7}, {2, 6}}},
      {{0, 4, 4, 3}, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(traced(c.line), c.pixels)
        << c.line.x1 << "," << c.line.y1 << " " << c.line.x2 << "," << c.line.y2;
  }
}

TEST(GraphicsLinePixels, SteppingAgreesWithTheClosedFormInEveryDirection) {
  for (int x2 = -12; x2 <= 12; ++x2) {
    for (int y2 = -12; y2 <= 12; ++y2) {
      const LineEnds line{100, 100, 100 + x2, 100 + y2};
      const std::vector<Pixel> pixels = traced(line);
      ASSERT_EQ(pixels, by_formula(line)) << x2 << "," << y2;
      const LineEnds reversed{line.x2, line.y2, line.x1, line.y1};
      const std::vector<Pixel> backwards = traced(reversed);
      // Compared as sets because a vertical line is walked from its first given end, so its
      // reverse yields the same pixels in the opposite order.
      ASSERT_EQ(PixelSet(pixels.begin(), pixels.end()),
                PixelSet(backwards.begin(), backwards.end()))
          << x2 << "," << y2;
      const int length = std::max(std::abs(x2), std::abs(y2)) + 1;
      ASSERT_EQ(static_cast<int>(pixels.size()), length);
    }
  }
  // Long shallow and steep lines too.
  for (const LineEnds& line : {LineEnds{0, 0, 319, 7}, LineEnds{0, 199, 13, 0},
                               LineEnds{7, 3, 300, 190}, LineEnds{300, 5, 2, 6}}) {
    EXPECT_EQ(traced(line), by_formula(line));
  }
}

TEST(GraphicsLineClipping, EndsMovedOntoTheEdges) {
  struct Case {
    LineEnds line;
    std::optional<LineEnds> clipped;
  };
  // A moved end gets its other coordinate in proportion: 310,190 to 330,210 reaches x = 319 after
  // 9 of 20 steps, so y = 199. The line from -10,5 to 5,-10 meets y = 0 at x = -5, still left of
  // the screen, so nothing remains.
  const Case cases[] = {
      {{10, 10, 20, 30}, LineEnds{10, 10, 20, 30}},
      {{-10, 50, 10, 50}, LineEnds{0, 50, 10, 50}},
      {{-100, 100, 420, 100}, LineEnds{0, 100, 319, 100}},
      {{50, -100, 50, 300}, LineEnds{50, 0, 50, 199}},
      {{-10, -10, 10, 10}, LineEnds{0, 0, 10, 10}},
      // A half goes away from zero: q = 1/2 gives 1, q = -1/2 gives -1.
      {{-1, 0, 1, 1}, LineEnds{0, 1, 1, 1}},
      {{-1, 1, 1, 0}, LineEnds{0, 0, 1, 0}},
      // A third rounds to 0.
      {{-1, 0, 2, 1}, LineEnds{0, 0, 2, 1}},
      // The second end is moved first when it is outside.
      {{5, 5, -1, 6}, LineEnds{5, 5, 0, 6}},
      {{310, 190, 330, 210}, LineEnds{310, 190, 319, 199}},
      // Both ends on the same outer side: nothing.
      {{-10, -10, -5, 300}, std::nullopt},
      {{400, 0, 330, 100}, std::nullopt},
      {{0, 200, 319, 250}, std::nullopt},
      {{0, -1, 319, -1}, std::nullopt},
      // Ends outside on different sides whose line misses the corner.
      {{-10, 5, 5, -10}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clip_line(c.line, Viewport{}), c.clipped)
        << c.line.x1 << "," << c.line.y1 << " " << c.line.x2 << "," << c.line.y2;
  }
}

TEST(GraphicsLineClipping, FarEndsOverflowOnlyBeyondFourteenBitsOfQuotient) {
  // Moving (-1, y) onto x = 0 divides (100 - y) by 1: 16384 has 15 significant bits, 14 more
  // than the divisor, which still fits; 32768 has one more and does not.
  EXPECT_EQ(clip_line({-1, 100 - 16384, 0, 100}, Viewport{}), (LineEnds{0, 100, 0, 100}));
  EXPECT_EQ(failure_of([] { clip_line({-1, 100 - 32768, 0, 100}, Viewport{}); }), overflow);
  EXPECT_EQ(failure_of([] { clip_line({-1000, -30000, 1000, 30000}, Viewport{}); }), overflow);
  // Far ends whose quotient is small clip without trouble.
  const std::optional<LineEnds> long_line = clip_line({-20000, 100, 20000, 150}, Viewport{});
  ASSERT_TRUE(long_line.has_value());
  EXPECT_EQ(long_line->x1, 0);
  EXPECT_EQ(long_line->x2, 319);
}

TEST(GraphicsLineOnScreen, DrawsClippedInTheDrawingAttributeAndLeavesThePen) {
  GraphicsScreen screen = testing::graphics_screen();
  // plot_point sets the pen and the drawing attribute, so the line, which is given no attribute of
  // its own, comes out in 1.
  screen.plot_point(300, 150, 1);
  screen.draw_line(-10, 50, 10, 50);
  PixelSet row;
  for (int x = 0; x <= 10; ++x) row.insert({x, 50});
  row.insert({300, 150});
  EXPECT_EQ(testing::pixels_of(screen, 1), row);
  EXPECT_EQ(screen.pen(), (PixelPoint{300, 150}));

  GraphicsScreen other = testing::graphics_screen();
  other.set_drawing_attribute(2);
  other.draw_line(319, 0, 0, 199);
  const std::vector<Pixel> diagonal = traced({0, 199, 319, 0});
  EXPECT_EQ(testing::pixels_of(other, 2), PixelSet(diagonal.begin(), diagonal.end()));
}

TEST(GraphicsLineOnScreen, AnOverflowDrawsNothing) {
  GraphicsScreen screen = testing::graphics_screen();
  EXPECT_EQ(failure_of([&] { screen.draw_line(-1000, -30000, 1000, 30000); }), overflow);
  // All 64000 pixels still hold 0, so the failure comes before the first pixel is written.
  EXPECT_EQ(testing::pixels_of(screen, 0).size(), 320u * 200u);
}

}  // namespace
}  // namespace screen
