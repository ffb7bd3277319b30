// The Canada Day picture drawn on the graphics screen alone: the three bands, the leaf outline
// from its three figure texts, and the fill that makes the leaf red.
#include <gtest/gtest.h>

#include <deque>
#include <string_view>

#include "graphics_test_helpers.h"
#include "machines/sim/simulated_machine.h"
#include "screen/figure.h"
#include "screen/region_fill.h"

namespace screen {
namespace {

using machines::sim::SimConfig;
using machines::sim::SimulatedMachine;
using testing::graphics_screen;
using testing::Pixel;
using testing::pixels_of;
using testing::PixelSet;

// The order matters, as each text goes on from where the last left the pen. NR2 draws the foot of
// the stem from (157, 83) to (159, 83), and the closing D15 comes down to (159, 83), which closes
// the outline.
constexpr std::string_view leaf_texts[] = {
    "NR2U15M-14,+4M+3,-5M-10,-8M+4,-2M-2,-6",
    "M+5,+3M+2,-4F6M-3,-12M+6,+1M+4,-8 M+4,+8M+6,-1M-3,+12E6",
    "M+2,+4M+5,-3M-2,+6M+4,+2M-10,+8M+3,+5M-14,-4D15",
};

class CanadaDayPicture : public ::testing::Test {
 protected:
  // The boxes meet without overlapping: columns 98 to 128, 129 to 188 and 189 to 218, on rows 30
  // to 90. The outer two are in attribute 2 and the middle one in 3.
  void draw_bands() {
    screen.set_color(8, 0);
    screen.remap_palette(3, 7);
    const float x = 98;
    const float y = 90;
    screen.fill_box(x, y - 60, x + 30, y, 2, -1);
    screen.fill_box(x + 31, y - 60, x + 90, y, 3, -1);
    screen.fill_box(x + 91, y - 60, x + 120, y, 2, -1);
  }
  // The point does more than mark a pixel: it sets the pen and the drawing attribute that the
  // texts start from, since none of them has a C or an absolute move.
  void draw_leaf() {
    screen.plot_point(157, 83, 2);
    for (std::string_view text : leaf_texts) draw_figure(screen, machine, variables, text);
  }

  SimulatedMachine machine{SimConfig{}};
  host::Variables variables;
  GraphicsScreen screen = graphics_screen();
};

TEST_F(CanadaDayPicture, TheOutlineGoesThroughThePointsOfTheLeaf) {
  draw_bands();
  screen.plot_point(157, 83, 2);
  // The texts command by command, each going on from where the pen stands.
  struct Step {
    std::string_view command;
    PixelPoint pen;
  };
  const Step steps[] = {
      {"NR2", {157, 83}},     {"U15", {157, 68}},     {"M-14,+4", {143, 72}},
      {"M+3,-5", {146, 67}},  {"M-10,-8", {136, 59}}, {"M+4,-2", {140, 57}},
      {"M-2,-6", {138, 51}},  {"M+5,+3", {143, 54}},  {"M+2,-4", {145, 50}},
      {"F6", {151, 56}},      {"M-3,-12", {148, 44}}, {"M+6,+1", {154, 45}},
      {"M+4,-8", {158, 37}},  {"M+4,+8", {162, 45}},  {"M+6,-1", {168, 44}},
      {"M-3,+12", {165, 56}}, {"E6", {171, 50}},      {"M+2,+4", {173, 54}},
      {"M+5,-3", {178, 51}},  {"M-2,+6", {176, 57}},  {"M+4,+2", {180, 59}},
      {"M-10,+8", {170, 67}}, {"M+3,+5", {173, 72}},  {"M-14,-4", {159, 68}},
      {"D15", {159, 83}},
  };
  // A second screen gets the same outline from plain line calls, as the picture to compare with.
  GraphicsScreen lines = graphics_screen();
  lines.set_drawing_attribute(2);
  PixelPoint from{157, 83};
  for (const Step& step : steps) {
    draw_figure(screen, machine, variables, step.command);
    EXPECT_EQ(screen.pen(), step.pen) << step.command;
    // N brings the pen back after the stroke, so the line is drawn but the next one still starts
    // at (157, 83).
    if (step.command == "NR2") {
      lines.draw_line(157, 83, 159, 83);
    } else {
      lines.draw_line(from.x, from.y, step.pen.x, step.pen.y);
      from = step.pen;
    }
  }
  // The outline is exactly the lines between those points.
  PixelSet outline;
  // The side bands are in attribute 2 as well, so only the columns of the middle band are taken.
  for (const Pixel& pixel : pixels_of(screen, 2)) {
    if (pixel.first >= 129 && pixel.first <= 188) outline.insert(pixel);
  }
  EXPECT_EQ(outline, pixels_of(lines, 2));

  // The three whole texts draw the same.
  GraphicsScreen whole = graphics_screen();
  // The finished picture moves to whole and the member becomes a blank screen, because the two
  // helpers draw on the member.
  std::swap(whole, screen);
  draw_bands();
  draw_leaf();
  EXPECT_EQ(pixels_of(screen, 2), pixels_of(whole, 2));
  EXPECT_EQ(screen.pen(), (PixelPoint{159, 83}));
}

TEST_F(CanadaDayPicture, TheOutlineLiesInsideTheMiddleBand) {
  // Without the bands, the outline is all there is in attribute 2.
  draw_leaf();
  const PixelSet outline = pixels_of(screen, 2);
  // Each limit starts past the opposite edge, so the first pixel replaces all four.
  int left = 320, right = -1, top = 200, bottom = -1;
  for (const auto& [x, y] : outline) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  EXPECT_EQ(left, 136);
  EXPECT_EQ(right, 180);
  EXPECT_EQ(top, 37);
  EXPECT_EQ(bottom, 83);
  // The stem's inside meets the leaf's inside.
  EXPECT_FALSE(outline.count({158, 68}));
}

TEST_F(CanadaDayPicture, TheFillMakesExactlyTheInsideOfTheLeafRed) {
  draw_bands();
  draw_leaf();
  const platform::GraphicsFrame before = screen.frame();
  const FillStatistics statistics = paint_region(screen, machine, 158, 60, 2, -1);

  // The inside worked out by a plain flood fill through everything that is not red.
  GraphicsScreen copy = graphics_screen();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) copy.set_pixel(x, y, before.pixel(x, y));
  }
  PixelSet inside;
  std::deque<Pixel> waiting{{158, 60}};
  inside.insert({158, 60});
  while (!waiting.empty()) {
    const auto [x, y] = waiting.front();
    waiting.pop_front();
    for (const Pixel& next : {Pixel{x + 1, y}, Pixel{x - 1, y}, Pixel{x, y + 1}, Pixel{x, y - 1}}) {
      // Pixels are marked when they are queued, not when they are taken out, so none is queued
      // twice. There is no test for the screen's edges: the search relies on the red outline being
      // closed around its start.
      if (copy.pixel(next.first, next.second) == 2 || inside.count(next)) continue;
      inside.insert(next);
      waiting.push_back(next);
    }
  }

  PixelSet changed;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // A changed pixel must have been the band's 3 and become 2; the outline and everything
      // outside it stay as they were.
      if (screen.pixel(x, y) == before.pixel(x, y)) continue;
      EXPECT_EQ(before.pixel(x, y), 3) << x << "," << y;
      EXPECT_EQ(screen.pixel(x, y), 2) << x << "," << y;
      changed.insert({x, y});
    }
  }
  EXPECT_EQ(changed.size(), 697u);
  EXPECT_EQ(changed, inside);
  // The stem's sides stand in columns 157 and 159, so its inside is one pixel wide, down to the
  // row above its foot at 83.
  for (int y = 68; y <= 82; ++y) EXPECT_TRUE(changed.count({158, y})) << y;
  // These two pin how the fill works rather than what it paints: another scanning order could give
  // the same pixels and different counts.
  EXPECT_EQ(statistics.most_waiting, 7u);
  EXPECT_EQ(statistics.spans_queued, 68u);
  EXPECT_EQ(screen.pen(), (PixelPoint{158, 60}));
  EXPECT_EQ(screen.drawing_attribute(), 2);
}

TEST_F(CanadaDayPicture, InTheTextAttributeTheOutlineWouldNotHoldTheFill) {
  draw_bands();
  // The leaf is now in the middle band's own attribute, so a fill that stops at 2 passes straight
  // through it.
  screen.plot_point(157, 83, 3);
  for (std::string_view text : leaf_texts) draw_figure(screen, machine, variables, text);
  paint_region(screen, machine, 158, 60, 2, -1);
  // Red runs out of the leaf over the whole middle band.
  EXPECT_EQ(screen.pixel(130, 31), 2);
  // The two points checked lie one pixel in from opposite corners of the band, which spans (129,
  // 30) to (188, 90).
  EXPECT_EQ(screen.pixel(187, 89), 2);
}

// The colours set before the failing call stay: the border is still 8, and the screen is still all
// attribute 0.
TEST(CanadaDayDisplays, WithoutAProgrammablePaletteTheRemapFailsAfterTheColours) {
  for (platform::DisplayClass display :
       {platform::DisplayClass::cga, platform::DisplayClass::mcga}) {
    GraphicsScreen screen = graphics_screen(display);
    screen.set_color(8, 0);
    EXPECT_EQ(testing::failure_of([&] { screen.remap_palette(3, 7); }), 5);
    EXPECT_EQ(screen.palette().border(), 8);
    EXPECT_EQ(pixels_of(screen, 0).size(), 320u * 200u);
  }
}

}  // namespace
}  // namespace screen
