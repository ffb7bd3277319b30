#include "machines/real/audio/sound_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace machines::real::audio {
namespace {

double decibels(float gain) {
  return 20 * std::log10(static_cast<double>(gain));
}

TEST(SoundSettings, TheLoudnessFollowsItsCurveFromFaintToFull) {
  struct Case {
    int percent;
    double decibels_below_full;
  };
  const Case cases[] = {
      {100, 0},
      {50, -7.526},
      {25, -15.051},
      {10, -25},
      {2, -42.474},
      {1, -50},
      // Out of range, the nearest end of the scale.
      {150, 0},
  };
  const double full = decibels(volume_gain(100));
  for (const Case& c : cases) {
    EXPECT_NEAR(decibels(volume_gain(c.percent)) - full, c.decibels_below_full, 0.001) << c.percent;
  }
  // Every step up is louder, and nothing but 0 is silent.
  for (int percent = 1; percent < 100; ++percent) {
    EXPECT_LT(volume_gain(percent), volume_gain(percent + 1)) << percent;
  }
  EXPECT_EQ(volume_gain(0), 0.0F);
  EXPECT_EQ(volume_gain(-3), 0.0F);
}

}  // namespace
}  // namespace machines::real::audio
