#include "machines/web/page_display.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "devices/raster/blink.h"
#include "devices/raster/raster.h"
#include "fake_page.h"

namespace machines::web {
namespace {

using testing::FakePage;

platform::TextFrame text_frame(std::uint8_t character, bool cursor) {
  platform::TextFrame frame;
  frame.cells[0].character = character;
  frame.cursor_visible = cursor;
  return frame;
}

TEST(PageDisplay, AFrameShowsWhenThePagesClockReachesItsMoment) {
  FakePage page;
  PageDisplay display(page);
  display.add(1'000, text_frame('a', false));
  display.add(5'000, text_frame('b', false));
  display.add(5'000, text_frame('c', false));
  display.update(999);
  EXPECT_TRUE(page.shown.empty());
  EXPECT_EQ(display.next_update(999), 1'000);
  display.update(1'000);
  ASSERT_EQ(page.shown.size(), 1u);
  EXPECT_EQ(page.shown[0].image, devices::raster::rasterize(text_frame('a', false), true));
  EXPECT_FALSE(display.caught_up());
  // Two frames due together: only the later is drawn.
  display.update(6'000);
  ASSERT_EQ(page.shown.size(), 2u);
  EXPECT_EQ(page.shown[1].image, devices::raster::rasterize(text_frame('c', false), true));
  EXPECT_TRUE(display.caught_up());
  // Nothing blinks: nothing more to draw, and the same frame again changes nothing.
  EXPECT_EQ(display.next_update(6'000), platform::no_deadline);
  display.add(7'000, text_frame('c', false));
  display.update(8'000);
  EXPECT_EQ(page.shown.size(), 2u);
}

TEST(PageDisplay, ACursorBlinksAtTheWindowsRateUntilTheRunIsOver) {
  FakePage page;
  PageDisplay display(page);
  display.add(0, text_frame('a', true));
  display.update(0);
  platform::Cycles now = 0;
  for (int change = 0; change < 3; ++change) {
    now = display.next_update(now);
    EXPECT_EQ(now, devices::raster::next_blink_change(now - 1));
    display.update(now);
  }
  ASSERT_EQ(page.shown.size(), 4u);
  const devices::raster::Image visible = devices::raster::rasterize(text_frame('a', true), true);
  const devices::raster::Image hidden = devices::raster::rasterize(text_frame('a', true), false);
  EXPECT_EQ(page.shown[1].image, hidden);
  EXPECT_EQ(page.shown[2].image, visible);
  EXPECT_EQ(page.shown[3].image, hidden);
  // The first image is new all over; each blink changes the cursor's cell alone, and says so:
  // the area is where the pixels differ, and nothing differs outside it.
  EXPECT_EQ(page.shown[0].changed, (ImageArea{0, 0, visible.width, visible.height}));
  for (std::size_t i = 1; i < page.shown.size(); ++i) {
    const devices::raster::Image& before = page.shown[i - 1].image;
    const devices::raster::Image& after = page.shown[i].image;
    int left = after.width, top = after.height, right = 0, bottom = 0;
    for (int y = 0; y < after.height; ++y) {
      for (int x = 0; x < after.width; ++x) {
        if (before.pixel(x, y) == after.pixel(x, y)) continue;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
    EXPECT_EQ(page.shown[i].changed, (ImageArea{left, top, right - left, bottom - top})) << i;
    // Within the first cell of 8 by 16 pixels, inside the border.
    EXPECT_GE(left, 16);
    EXPECT_LE(right, 16 + 8);
    EXPECT_GE(top, 16);
    EXPECT_LE(bottom, 16 + 16);
  }
  // Still: the cursor shown, and no more changes.
  display.hold_still();
  ASSERT_EQ(page.shown.size(), 5u);
  EXPECT_EQ(page.shown.back().image, visible);
  EXPECT_EQ(display.next_update(now), platform::no_deadline);
}

}  // namespace
}  // namespace machines::web
