/*
 * Feeds tables of environments, as "NAME=value" strings, through the functions that decide where
 * the machine shows its screen. settings_from_environment yields the display choice,
 * desktop_in_environment says whether a desktop is named, and displays_to_try turns those two
 * answers into an ordered list of displays. The two halves are checked apart first, then joined,
 * and last comes the separate question whether the terminal's type lets it be drawn on. A failing
 * row prints its environment or name and the loop goes on to the next.
 */
#include <gtest/gtest.h>

#include "machines/real/coordinator/real_machine_options.h"

namespace machines::real::coordinator {
namespace {

TEST(WindowChoice, DesktopIsNamedByTheEnvironment) {
  struct Case {
    std::vector<std::string> environment;
    bool wanted;
  };
  const Case cases[] = {
      {{}, false},
      {{"DISPLAY=:0"}, true},
      {{"WAYLAND_DISPLAY=wayland-0"}, true},
      {{"TERM=xterm", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"}, true},
      // Set but empty names nothing, and only the whole name counts.
      {{"DISPLAY="}, false},
      {{"DISPLAY=", "WAYLAND_DISPLAY="}, false},
      {{"XDISPLAY=:0", "DISPLAYS=:0"}, false},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(desktop_in_environment(test.environment), test.wanted)
        << ::testing::PrintToString(test.environment);
  }
}

TEST(WindowChoice, EachChoiceTriesItsDisplaysInOrder) {
  using Kinds = std::vector<DisplayKind>;
  // The desktop is given as a plain flag here, so the order is checked without any environment.
  // Only the automatic choice is shown to depend on it: a window asked for gives window, then
  // terminal, with the flag false or true.
  struct Case {
    const char* name;
    DisplayChoice choice;
    bool desktop;
    Kinds wanted;
  };
  const Case cases[] = {
      {"automatic on a desktop: a terminal first, else a window",
       DisplayChoice::automatic,
       true,
       {DisplayKind::terminal, DisplayKind::window}},
      {"automatic without a desktop", DisplayChoice::automatic, false, {DisplayKind::terminal}},
      {"a window asked for, the terminal if none opens",
       DisplayChoice::window,
       false,
       {DisplayKind::window, DisplayKind::terminal}},
      {"a window asked for on a desktop",
       DisplayChoice::window,
       true,
       {DisplayKind::window, DisplayKind::terminal}},
      {"the terminal asked for, even on a desktop",
       DisplayChoice::terminal,
       true,
       {DisplayKind::terminal}},
      {"nothing asked for", DisplayChoice::none, true, {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(displays_to_try(test.choice, test.desktop), test.wanted) << test.name;
  }
}

TEST(WindowChoice, EnvironmentToChoice) {
  // The whole road from the environment: the display variable and the desktop together.
  struct Case {
    std::vector<std::string> environment;
    std::vector<DisplayKind> wanted;
  };
  // In the last row "windows" is no value the setting takes, so the choice stays automatic;
  // DISPLAY=:0 names a desktop, and the list is terminal, then window, just as in the second row
  // without the setting.
  const Case cases[] = {
      {{"GREETING_DISPLAY=window"}, {DisplayKind::window, DisplayKind::terminal}},
      {{"DISPLAY=:0"}, {DisplayKind::terminal, DisplayKind::window}},
      {{"DISPLAY=:0", "GREETING_DISPLAY=terminal"}, {DisplayKind::terminal}},
      {{"WAYLAND_DISPLAY=w", "GREETING_DISPLAY=none"}, {}},
      {{"GREETING_DISPLAY=windows", "DISPLAY=:0"}, {DisplayKind::terminal, DisplayKind::window}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(displays_to_try(settings_from_environment(test.environment).display,
                              desktop_in_environment(test.environment)),
              test.wanted)
        << ::testing::PrintToString(test.environment);
  }
}

TEST(WindowChoice, ATerminalIsDrawnOnUnlessItsTypeSaysItCannotBe) {
  struct Case {
    std::vector<std::string> environment;
    bool drawn;
  };
  // The type is compared whole: "dumb-emacs" is drawn on although it begins with "dumb".
  const Case cases[] = {
      {{"TERM=xterm-256color"}, true},
      {{"TERM=linux"}, true},
      {{"TERM=dumb-emacs"}, true},
      // No type, an empty one, or the one that says it places no cursor and shows no colours.
      {{}, false},
      {{"TERM="}, false},
      {{"TERM=dumb"}, false},
      {{"TERM=dumb", "DISPLAY=:0"}, false},
      {{"TERM=dumb", "GREETING_DISPLAY=window"}, false},
      // Asked for by name, the terminal is drawn on whatever its type says.
      {{"TERM=dumb", "GREETING_DISPLAY=terminal"}, true},
      {{"GREETING_DISPLAY=terminal"}, true},
  };
  for (const Case& test : cases) {
    // The whole settings go in, because the type alone does not decide: TERM=dumb gives false with
    // a window asked for and true with the terminal asked for.
    EXPECT_EQ(terminal_drawn_on(settings_from_environment(test.environment)), test.drawn)
        << ::testing::PrintToString(test.environment);
  }
}

}  // namespace
}  // namespace machines::real::coordinator
