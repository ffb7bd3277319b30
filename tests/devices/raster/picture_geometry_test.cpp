#include "devices/raster/picture_geometry.h"

#include <gtest/gtest.h>

namespace devices::raster {
namespace {

TEST(PictureGeometry, StepsKeepTheShapeOfTheOriginalScreen) {
  // The 640x400 picture shown 4:3 makes each row 1.2 pixels tall: 432 rows become 518.4 at the
  // first step, rounded to the nearest pixel.
  struct Case {
    int step;
    PictureBox wanted;
  };
  const Case cases[] = {
      {1, {0, 0, 672, 518}},
      {2, {0, 0, 1344, 1037}},
      {3, {0, 0, 2016, 1555}},
      {5, {0, 0, 3360, 2592}},
  };
  for (const Case& test : cases) EXPECT_EQ(box_at_step(test.step), test.wanted) << test.step;
}

TEST(PictureGeometry, PictureTakesTheLargestStepThatFitsCentredBetweenBars) {
  struct Case {
    const char* name;
    int width, height;
    PictureBox wanted;
  };
  const Case cases[] = {
      {"exactly the first step", 672, 518, {0, 0, 672, 518}},
      {"room around the first step", 800, 600, {64, 41, 672, 518}},
      {"a row short of the second step", 1344, 1036, {336, 259, 672, 518}},
      {"exactly the second step", 1344, 1037, {0, 0, 1344, 1037}},
      {"full-HD screen", 1920, 1080, {288, 21, 1344, 1037}},
      {"wide enough for five, tall enough for four", 3840, 2160, {576, 43, 2688, 2074}},
      {"wide and low: bars at the sides", 2000, 518, {664, 0, 672, 518}},
      // Below the first step the picture shrinks to fit, in the same shape.
      {"narrower than the first step", 336, 600, {0, 170, 336, 259}},
      {"lower than the first step", 672, 300, {142, 0, 388, 299}},
      {"a single pixel", 1, 1, {0, 0, 1, 1}},
      {"nothing to draw on", 0, 500, {0, 0, 0, 0}},
      {"a size that makes no sense", -5, -5, {0, 0, 0, 0}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(picture_box(test.width, test.height), test.wanted) << test.name;
  }
}

TEST(PictureGeometry, AMaximisedOrFullScreenWindowIsFilledInTheSameShape) {
  struct Case {
    const char* name;
    int width, height;
    PictureBox wanted;
  };
  const Case cases[] = {
      // 1080 rows hold a picture 1400 wide: 1400 x 432 x 1.2 / 672 = 1080, bars at the sides.
      {"full-HD screen", 1920, 1080, {260, 0, 1400, 1080}},
      {"4K screen", 3840, 2160, {520, 0, 2800, 2160}},
      {"laptop screen", 1366, 768, {185, 0, 995, 768}},
      {"portrait screen: bars above and below", 1080, 1920, {0, 543, 1080, 833}},
      // Where a whole step fits exactly, it is kept: the shape's rounding would lose a column.
      {"exactly the first step", 672, 518, {0, 0, 672, 518}},
      {"below the first step, as in whole steps", 336, 600, {0, 170, 336, 259}},
      {"nothing to draw on", 0, 500, {0, 0, 0, 0}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(picture_box(test.width, test.height, Sizing::filling), test.wanted) << test.name;
  }
}

TEST(PictureGeometry, ShrunkPictureNeverPassesTheWindow) {
  for (int height = 1; height < 518; height += 7) {
    for (int width = 1; width < 672; width += 13) {
      const PictureBox box = picture_box(width, height);
      ASSERT_GE(box.x, 0) << width << "x" << height;
      ASSERT_GE(box.y, 0) << width << "x" << height;
      ASSERT_LE(box.x + box.width, width) << width << "x" << height;
      ASSERT_LE(box.y + box.height, height) << width << "x" << height;
      // It touches the window on one side at least: nothing larger of that shape would fit.
      ASSERT_TRUE(box.width >= width - 1 || box.height >= height - 1) << width << "x" << height;
    }
  }
}

TEST(PictureGeometry, AFilledWindowHoldsThePictureTouchingTwoSides) {
  for (int height = 1; height < 1700; height += 29) {
    for (int width = 1; width < 2100; width += 37) {
      const PictureBox box = picture_box(width, height, Sizing::filling);
      ASSERT_GE(box.x, 0) << width << "x" << height;
      ASSERT_GE(box.y, 0) << width << "x" << height;
      ASSERT_LE(box.x + box.width, width) << width << "x" << height;
      ASSERT_LE(box.y + box.height, height) << width << "x" << height;
      ASSERT_TRUE(box.width >= width - 1 || box.height >= height - 1) << width << "x" << height;
      // Never smaller than the whole step the window holds.
      ASSERT_GE(box.width, picture_box(width, height).width) << width << "x" << height;
    }
  }
}

TEST(PictureGeometry, ImageIsEnlargedUntilSmoothingOnlyShrinksIt) {
  struct Case {
    PictureBox box;
    int wanted;
  };
  const Case cases[] = {
      {box_at_step(1), 2},  // 518 rows from 432
      {box_at_step(2), 3},  // 1037 rows from 432
      {box_at_step(4), 5},
      {picture_box(336, 600), 1},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(prescale_factor(test.box), test.wanted) << test.box.width << "x" << test.box.height;
  }
}

TEST(PictureGeometry, NewWindowLeavesRoomOnTheScreen) {
  struct Case {
    int width, height;
    int wanted;
  };
  const Case cases[] = {
      {1600, 1200, 2}, {1024, 768, 1},
      {1920, 1080, 1},  // the second step's 1037 rows leave no room for the window's frame
      {2560, 1440, 2}, {3840, 2160, 3},
      {100, 100, 1},  // never below the first step
  };
  for (const Case& test : cases) {
    EXPECT_EQ(starting_step(test.width, test.height), test.wanted)
        << test.width << "x" << test.height;
  }
}

}  // namespace
}  // namespace devices::raster
