/*
 * Checks how window settings become the drivers offered to SDL, or a reason why no window is
 * tried. Each desktop flag puts its driver on the list, x11 ahead of wayland. With neither flag
 * set and no driver named, the result carries its reason in why_not.
 */
#include "machines/real/window/video_drivers.h"

#include <gtest/gtest.h>

namespace machines::real::window {
namespace {

WindowSettings settings_of(bool x11, bool wayland, std::optional<std::string> named = {}) {
  WindowSettings settings;
  settings.x11_desktop = x11;
  settings.wayland_desktop = wayland;
  settings.video_driver = std::move(named);
  return settings;
}

TEST(VideoDrivers, SdlIsOfferedTheDesktopsTheEnvironmentNames) {
  const struct {
    const char* name;
    WindowSettings settings;
    std::string offered;
  } cases[] = {
      {"X11", settings_of(true, false), "x11"},
      {"Wayland", settings_of(false, true), "wayland"},
      {"both", settings_of(true, true), "x11,wayland"},
      // Named by the user, the driver is SDL's to take from the environment, desktop or not.
      {"named", settings_of(false, false, "offscreen"), ""},
      {"named on a desktop", settings_of(true, false, "wayland"), ""},
  };
  for (const auto& [name, settings, offered] : cases) {
    const VideoDrivers drivers = video_drivers_for(settings);
    // These checks don't stop the loop, so the name says which row of the table failed.
    EXPECT_EQ(drivers.offered, offered) << name;
    EXPECT_FALSE(drivers.why_not.has_value()) << name;
  }
}

TEST(VideoDrivers, WithoutADesktopNoWindowIsTried) {
  for (const WindowSettings& settings :
       {settings_of(false, false), settings_of(false, false, "")}) {
    const VideoDrivers drivers = video_drivers_for(settings);
    EXPECT_EQ(drivers.offered, "");
    // An assertion and not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(drivers.why_not.has_value());
    EXPECT_NE(drivers.why_not->find("no desktop"), std::string::npos);
  }
}

}  // namespace
}  // namespace machines::real::window
