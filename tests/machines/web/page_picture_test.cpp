#include "machines/web/page_picture.h"

#include <gtest/gtest.h>

namespace machines::web {
namespace {

TEST(PagePicture, FillsThePhonesWidthAndKeepsAWholeStepOnlyWhereItLosesLittle) {
  struct Case {
    const char* what;
    int width;
    int height;
    int picture_width;
    int picture_height;
  };
  const Case cases[] = {
      // Below the first step the picture fills the side that limits it.
      {"a phone held upright", 390, 780, 390, 301},
      {"a phone on its side", 668, 390, 505, 390},
      {"a small phone upright", 320, 500, 320, 247},
      // The first step fills 96 % of the width: kept, crisp.
      {"a window a little wider than the step", 700, 600, 672, 518},
      // It would fill 93 % only: the picture grows smoothly instead.
      {"a window wider still", 720, 700, 720, 555},
      {"a window twice the step", 1344, 1040, 1344, 1037},
      {"a tall window", 1350, 2000, 1344, 1037},
      {"a window at the second step but short of height", 1400, 1000, 1296, 1000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const devices::raster::PictureBox box = page_picture_box(test.width, test.height);
    EXPECT_EQ(box.width, test.picture_width);
    EXPECT_EQ(box.height, test.picture_height);
    // At least 95 % of the side that limits it.
    EXPECT_TRUE(box.width * 100 >= test.width * 95 || box.height * 100 >= test.height * 95);
    // Centred, and never past the area.
    EXPECT_EQ(box.x, (test.width - box.width) / 2);
    EXPECT_LE(box.width, test.width);
    EXPECT_LE(box.height, test.height);
  }
}

TEST(PagePicture, TheImageIsEnlargedForTheDevicesPixels) {
  const devices::raster::PictureBox box = page_picture_box(390, 780);
  // 390 by 301 CSS pixels at three device pixels each are 1170 by 903: the 432 rows of the image
  // enlarged three times over, so that the smoothing only shrinks them.
  EXPECT_EQ(page_prescale_factor(box, 3.0), 3);
  EXPECT_EQ(page_prescale_factor(box, 1.0), 1);
  EXPECT_EQ(page_prescale_factor(page_picture_box(1344, 1040), 1.0), 3);
  EXPECT_EQ(page_prescale_factor(page_picture_box(1344, 1040), 2.0), 5);
}

}  // namespace
}  // namespace machines::web
