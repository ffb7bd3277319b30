// How the sound stream presents itself to the desktop: in a mixer as the application
// "Greeting" playing "Music", with the role "music" (so that its saved volume is its own, not
// every game's) and the icon of its desktop entry; and with a queue long enough to ride out a
// busy machine. SDL passes its hints on to the server; what SDL has no hint for, the servers'
// client libraries read from the environment.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace machines::real::audio {

struct Setting {
  std::string_view name;
  std::string_view value;
};

// SDL's hints, given before every opening.
std::span<const Setting> stream_hints();
// What the sound servers' client libraries read from the environment. Set once, before the
// program makes any thread, and each only where the user has not set it.
std::vector<std::pair<std::string, std::string>> stream_environment();

void give_stream_hints();
void set_stream_environment();

}  // namespace machines::real::audio
