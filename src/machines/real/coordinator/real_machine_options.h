// How the real machine is set up: the tick source, the display, the keys, and the platform's own
// settings, which are read from the environment once, at start, into one value that is handed
// down: GREETING_DISPLAY=terminal|window|none forces the display, DISPLAY or WAYLAND_DISPLAY name
// a desktop a window can open on and SDL_VIDEODRIVER the driver it opens with, and the terminal's
// settings (its colours, its name, the block symbols asked for) go to the terminal.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machines/real/audio/sound_settings.h"
#include "machines/real/audio/tick_source.h"
#include "machines/real/terminal/terminal_settings.h"
#include "machines/real/window/window_settings.h"
#include "platform/machine.h"

namespace machines::real::coordinator {

enum class DisplayChoice {
  automatic,  // a terminal when one is attached, else a window on a desktop, else none
  terminal,
  window,  // a window, else the terminal when no window opens
  none,
};

// What can show the frames, in the order a choice tries them; the first that opens is used,
// and when none does, nothing is shown.
enum class DisplayKind { terminal, window };
std::vector<DisplayKind> displays_to_try(DisplayChoice choice, bool desktop);

// The platform's settings. An unknown GREETING_DISPLAY value leaves the choice automatic. The
// program's command line may then choose the display, the full-screen window and the sound.
struct PlatformSettings {
  DisplayChoice display = DisplayChoice::automatic;
  terminal::TerminalSettings terminal;
  window::WindowSettings window;
  audio::SoundSettings sound;
  // One line for each GREETING_ setting whose value means nothing, which is left out; said once
  // on standard error when the run starts.
  std::vector<std::string> unknown_values;
};

// The lines that name the GREETING_ settings of `environment` with a value they do not take.
std::vector<std::string> unknown_setting_values(const std::vector<std::string>& environment);

// Whether a terminal the run has is drawn on: unless its type says it cannot be (TERM unset,
// empty or "dumb") and the terminal is not asked for by name. On a terminal not drawn on the run
// shows no screen, nor any other display, and prints its text as into a redirected output.
bool terminal_drawn_on(const PlatformSettings& settings);

// The settings found in an environment of NAME=VALUE entries.
PlatformSettings settings_from_environment(const std::vector<std::string>& environment);

// Whether the environment names a desktop: DISPLAY or WAYLAND_DISPLAY set and not empty.
bool desktop_in_environment(const std::vector<std::string>& environment);

enum class KeyInput {
  automatic,  // the display's terminal, or standard input when it is a terminal
  none,       // no keys from a terminal (a window still takes the keys typed into it)
};

struct RealMachineOptions {
  std::unique_ptr<audio::TickSource> tick_source;  // required
  PlatformSettings settings;
  KeyInput keys = KeyInput::automatic;
  platform::DisplayClass display_class = platform::DisplayClass::vga;
  // Called on the program's thread, from inside a wait, when the user closes the window. It is
  // meant to end the process; should it return, the run goes on with nothing shown.
  std::function<void()> on_close;
};

}  // namespace machines::real::coordinator
