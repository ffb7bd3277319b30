#include "screen/region_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "graphics_test_helpers.h"
#include "machines/sim/simulated_machine.h"
#include "platform/assertion.h"
#include "screen/region_fill_queue.h"

namespace screen {
namespace {

using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using testing::failure_of;
using testing::graphics_screen;
using testing::no_failure;
using testing::pixels_of;
using testing::PixelSet;

constexpr int illegal_function_call = 5;
constexpr int out_of_memory = 7;

// Draws a picture given as rows of attribute digits with its top left corner at (left, top).
void draw_picture(GraphicsScreen& screen, int left, int top, const std::vector<std::string>& rows) {
  // Uses set_pixel, which asserts on positions off the screen, so the whole picture has to fit.
  // picture_at reads an area back in the same form.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      screen.set_pixel(left + static_cast<int>(column), top + static_cast<int>(row),
                       rows[row][column] - '0');
    }
  }
}

std::vector<std::string> picture_at(const GraphicsScreen& screen, int left, int top, int width,
                                    int height) {
  std::vector<std::string> rows;
  for (int y = top; y < top + height; ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x) row += static_cast<char>('0' + screen.pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

// Every pixel reachable from the start by steps left, right, up and down through pixels that are
// not of the border attribute: what the fill must paint when border and paint are one.
PixelSet reachable(const GraphicsScreen& screen, int x, int y, int border) {
  PixelSet seen;
  if (screen.pixel(x, y) == border) return seen;
  std::deque<testing::Pixel> waiting{{x, y}};
  seen.insert({x, y});
  while (!waiting.empty()) {
    // The pair is copied before pop_front removes it, since a reference would be left dangling.
    const auto [px, py] = waiting.front();
    waiting.pop_front();
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int nx = px + step[0];
      const int ny = py + step[1];
      if (nx < 0 || nx >= 320 || ny < 0 || ny >= 200) continue;
      if (screen.pixel(nx, ny) == border || seen.count({nx, ny})) continue;
      // Marked when it is queued, not when it is taken out, so that a pixel with several
      // neighbours in the area enters the queue just once.
      seen.insert({nx, ny});
      waiting.push_back({nx, ny});
    }
  }
  return seen;
}

class RegionFill : public ::testing::Test {
 protected:
  SimulatedMachine machine{SimConfig{}};
  GraphicsScreen screen = graphics_screen();
};

// A 7 by 5 area of attribute 0 inside a ring of attribute 3, its middle row of attribute 1.
TEST_F(RegionFill, ARowAlreadyPaintedIsABarrierUnlessTheStartRunIsOnIt) {
  struct Case {
    std::string middle_row;
    int start_y;
    std::vector<std::string> result;
  };
  // The area spans x 11 to 17 and y 11 to 15, with its middle row at y = 13. A run made up wholly
  // of paint stops the fill from above, so the two lower rows stay 0. Starting on that run fills
  // both sides, and a row with unpainted pixels at its ends lets the fill pass.
  const Case cases[] = {
      {"1111111", 11, {"1111111", "1111111", "1111111", "0000000", "0000000"}},
      {"1111111", 13, {"1111111", "1111111", "1111111", "1111111", "1111111"}},
      {"0111110", 11, {"1111111", "1111111", "1111111", "1111111", "1111111"}},
  };
  for (const Case& c : cases) {
    GraphicsScreen area = graphics_screen();
    draw_picture(area, 10, 10,
                 {"333333333", "300000003", "300000003", "3" + c.middle_row + "3", "300000003",
                  "300000003", "333333333"});
    paint_region(area, machine, 13, static_cast<float>(c.start_y), 1, 3);
    EXPECT_EQ(picture_at(area, 11, 11, 7, 5), c.result) << c.middle_row << " from " << c.start_y;
    // The ring and everything outside it are untouched.
    EXPECT_EQ(pixels_of(area, 3).size(), 9u * 2 + 5u * 2);
    std::size_t ones = 0;
    for (const std::string& row : c.result)
      ones += static_cast<std::size_t>(std::count(row.begin(), row.end(), '1'));
    EXPECT_EQ(pixels_of(area, 1).size(), ones);
  }
}

// The row above the start run is already of the paint where it lies over the run, and unpainted
// where it reaches further left: the new pixels beside the old ones carry the fill on upwards,
// with a border other than the paint.
TEST_F(RegionFill, UnpaintedPixelsBesideAPaintedRunCarryTheFillOn) {
  draw_picture(
      screen, 10, 10,
      {"33333333333", "30000000003", "30000000003", "30000011113", "33333300003", "33333333333"});
  paint_region(screen, machine, 17, 14, 1, 3);
  EXPECT_EQ(picture_at(screen, 11, 11, 9, 4),
            (std::vector<std::string>{"111111111", "111111111", "111111111", "333331111"}));
}

// Of the runs the row above finds under the start run, only those that changed are queued to
// look further up: the middle one is of the paint already, so the queue holds the start run's
// way down and the two new runs' ways up, and nothing more.
TEST_F(RegionFill, ARunAlreadyOfThePaintIsNotQueuedAgain) {
  draw_picture(screen, 10, 10, {"3333333333", "3003113003", "3000000003", "3333333333"});
  const FillStatistics statistics = paint_region(screen, machine, 14, 12, 1, 3);
  EXPECT_EQ(picture_at(screen, 11, 11, 8, 2), (std::vector<std::string>{"11311311", "11111111"}));
  EXPECT_EQ(statistics.spans_queued, 3u);
}

TEST_F(RegionFill, FillsTheWholeEmptyScreenWithAShortQueue) {
  const FillStatistics statistics = paint_region(screen, machine, 160, 100, 2, 3);
  EXPECT_EQ(pixels_of(screen, 2).size(), 320u * 200u);
  // Even for 200 rows no more than two spans wait at once, because each painted row replaces the
  // span that led to it.
  EXPECT_LE(statistics.most_waiting, 2u);
  EXPECT_EQ(screen.pen(), (PixelPoint{160, 100}));
  EXPECT_EQ(screen.drawing_attribute(), 2);
}

TEST_F(RegionFill, AScreenAlreadyOfThePaintLooksOnlyAboveAndBelowTheStartRow) {
  screen.fill_box(0, 0, 319, 199, 2, -1);
  const FillStatistics statistics = paint_region(screen, machine, 40, 70, 2, 1);
  EXPECT_EQ(pixels_of(screen, 2).size(), 320u * 200u);
  // Both neighbouring rows turn out to be painted already and lead no further, so the count stays
  // at two however tall the screen is.
  EXPECT_EQ(statistics.spans_examined, 2u);
  EXPECT_EQ(statistics.spans_queued, 1u);
}

TEST_F(RegionFill, SameBorderAndPaintGiveExactlyTheReachablePixels) {
  // Scattered walls of every attribute; the fill in attribute 2 with border 2 must paint just
  // what a plain flood fill reaches.
  for (std::uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
    GraphicsScreen area = graphics_screen();
    std::uint32_t state = seed;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        state = state * 1664525u + 1013904223u;
        const std::uint32_t roll = (state >> 24) % 10;
        // Rolls 0 to 2 become walls of attribute 2. The others give 0, 1 or 3: a 6 would give 6 %
        // 4 = 2 and is turned into 0, so that no wall appears by accident.
        area.set_pixel(x, y, roll < 3 ? 2 : static_cast<int>(roll % 4 == 2 ? 0 : roll % 4));
      }
    }
    int start_x = 160;
    while (area.pixel(start_x, 100) == 2) ++start_x;
    // Both sets are taken before the fill changes the screen. The walls already hold the paint
    // attribute, so they are subtracted below to leave just the newly painted pixels.
    const PixelSet expected = reachable(area, start_x, 100, 2);
    const PixelSet before = pixels_of(area, 2);
    paint_region(area, machine, static_cast<float>(start_x), 100, 2, -1);
    PixelSet painted;
    for (const auto& pixel : pixels_of(area, 2)) {
      if (!before.count(pixel)) painted.insert(pixel);
    }
    EXPECT_EQ(painted, expected) << seed;
  }
}

TEST_F(RegionFill, AnAreaOpenToTheEdgeStopsThere) {
  screen.fill_box(100, 0, 100, 199, 3, -1);
  screen.fill_box(40, 40, 60, 60, 1, -1);  // another attribute inside is painted over
  paint_region(screen, machine, 50, 190, 2, 3);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int expected = x < 100 ? 2 : (x == 100 ? 3 : 0);
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(RegionFill, AttributeRulesOfTheDirectCall) {
  struct Case {
    int paint, border;
    int painted_attribute;
  };
  // -1 paints in 3, 7 acts as 3, and border -1 is the paint itself.
  const Case cases[] = {{-1, -1, 3}, {7, -1, 3}, {1, -1, 1}, {2, 7, 2}, {0, 3, 0}};
  // The start lies in the outer area of attribute 1. With paint 1 and border -1 it is therefore on
  // the border and nothing is painted, but the corner is 1 already and the drawing attribute still
  // changes from the 2 left by the last box.
  for (const Case& c : cases) {
    GraphicsScreen area = graphics_screen();
    area.fill_box(0, 0, 319, 199, 1, -1);
    area.fill_box(100, 50, 200, 150, 3, -1);
    area.fill_box(120, 70, 180, 130, 2, -1);
    paint_region(area, machine, 10, 10, c.paint, c.border);
    EXPECT_EQ(area.drawing_attribute(), c.painted_attribute) << c.paint << " " << c.border;
    EXPECT_EQ(area.pixel(0, 0), c.painted_attribute) << c.paint << " " << c.border;
  }
}

TEST_F(RegionFill, AStartOnTheBorderOrOffScreenPaintsNothing) {
  screen.fill_box(10, 10, 20, 20, 2, -1);
  screen.set_drawing_attribute(1);
  // A start on the border still moves the pen and sets the drawing attribute, though no span is
  // examined.
  const FillStatistics on_border = paint_region(screen, machine, 15, 15, 3, 2);
  EXPECT_EQ(on_border.spans_examined, 0u);
  EXPECT_EQ(pixels_of(screen, 3).size(), 0u);
  EXPECT_EQ(screen.pen(), (PixelPoint{15, 15}));
  EXPECT_EQ(screen.drawing_attribute(), 3);

  screen.set_drawing_attribute(1);
  // A start off the screen is no failure and also moves the pen, but it leaves the drawing
  // attribute alone. The 121 pixels are the 11 by 11 box from before.
  EXPECT_EQ(failure_of([&] { paint_region(screen, machine, -5, 250, 2, -1); }), no_failure);
  EXPECT_EQ(pixels_of(screen, 2).size(), 121u);
  EXPECT_EQ(screen.pen(), (PixelPoint{-5, 250}));
  EXPECT_EQ(screen.drawing_attribute(), 1);
}

TEST_F(RegionFill, RefusedInTextMode) {
  GraphicsScreen text_mode(platform::DisplayClass::vga);
  EXPECT_EQ(failure_of([&] { paint_region(text_mode, machine, 1, 1, 1, -1); }),
            illegal_function_call);
  // The pen has not moved to 1,1, so the mode is checked before anything is changed.
  EXPECT_EQ(text_mode.pen(), (PixelPoint{160, 100}));
}

TEST(RegionFillMemory, TheQueueTakesTheFreeMemoryLessOneEntryAndGivesItBack) {
  struct Case {
    std::size_t memory_bytes;
    std::size_t capacity;
  };
  // An entry takes 9 bytes and one entry's worth is left free: 26 / 9 is 2, less one gives 1, and
  // 27 / 9 gives 2. With 60 KB the division would allow 6825 entries, but the capacity stops at
  // 4096.
  const Case cases[] = {{18, 1}, {26, 1}, {27, 2}, {9 * 101, 100}, {60 * 1024, 4096}};
  for (const Case& c : cases) {
    SimulatedMachine machine{testing::with_memory(c.memory_bytes)};
    {
      // The inner block ends the queue's life, so that the check after it sees the memory
      // returned.
      SpanQueue queue(machine);
      EXPECT_EQ(queue.capacity(), c.capacity) << c.memory_bytes;
      EXPECT_EQ(machine.free_memory(), c.memory_bytes - c.capacity * SpanQueue::entry_bytes);
    }
    EXPECT_EQ(machine.free_memory(), c.memory_bytes);
  }
}

TEST(RegionFillMemory, TheQueueIsFirstInFirstOutAcrossItsEnd) {
  SimulatedMachine machine{testing::with_memory(9 * 4)};
  SpanQueue queue(machine);
  ASSERT_EQ(queue.capacity(), 3u);
  std::int16_t next_in = 0;
  std::int16_t next_out = 0;
  // The first round pushes three spans and later ones two, with two taken out each time, so the
  // positions pass the end of the three-entry store repeatedly. The refused push in each round
  // must not disturb the order of those already waiting.
  for (int round = 0; round < 5; ++round) {
    while (queue.size() < queue.capacity())
      queue.push(FillSpan{next_in++, 1, 2, FillDirection::up});
    EXPECT_EQ(failure_of([&] { queue.push(FillSpan{}); }), out_of_memory);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(queue.pop().left_x, next_out++);
  }
  // The fill asks empty() before it takes; taking from an empty queue is a broken rule.
  while (!queue.empty()) queue.pop();
  EXPECT_THROW(queue.pop(), platform::AssertionFailure);
}

TEST(RegionFillMemory, NoRoomForOneEntryFailsBeforeAnythingIsPainted) {
  // Even 17 bytes hold just one entry, and that one has to stay free, which leaves a capacity of
  // 0. The pen has moved by the time the queue fails.
  for (std::size_t bytes : {0u, 9u, 17u}) {
    SimulatedMachine machine{testing::with_memory(bytes)};
    GraphicsScreen screen = graphics_screen();
    EXPECT_EQ(failure_of([&] { paint_region(screen, machine, 30, 40, 2, -1); }), out_of_memory);
    EXPECT_EQ(screen.pen(), (PixelPoint{30, 40}));
    EXPECT_EQ(pixels_of(screen, 2).size(), 0u);
    // The queue is taken before the start point is looked at.
    EXPECT_EQ(failure_of([&] { paint_region(screen, machine, -30, 40, 2, -1); }), out_of_memory);
  }
}

TEST(RegionFillMemory, AFullQueueFailsAndKeepsWhatWasPainted) {
  SimulatedMachine machine{testing::with_memory(18)};
  GraphicsScreen screen = graphics_screen();
  EXPECT_EQ(failure_of([&] { paint_region(screen, machine, 160, 100, 2, -1); }), out_of_memory);
  // The start row and the row above it were painted before the second span found no room.
  EXPECT_EQ(pixels_of(screen, 2).size(), 2u * 320u);
  EXPECT_EQ(screen.pixel(0, 99), 2);
  // The borrowed memory is returned even when the fill ends in a failure.
  EXPECT_EQ(machine.free_memory(), 18u);

  // One entry more, for a capacity of 2, is enough for the whole empty screen.
  SimulatedMachine roomier{testing::with_memory(27)};
  GraphicsScreen whole = graphics_screen();
  EXPECT_EQ(failure_of([&] { paint_region(whole, roomier, 160, 100, 2, -1); }), no_failure);
  EXPECT_EQ(pixels_of(whole, 2).size(), 320u * 200u);
}

}  // namespace
}  // namespace screen
