#include "machines/real/audio/stream_identity.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "machines/real/audio/device_request.h"

namespace machines::real::audio {

namespace {

constexpr Setting hints[] = {
    {SDL_HINT_APP_NAME, "Greeting"},
    {SDL_HINT_AUDIO_DEVICE_APP_NAME, "Greeting"},
    {SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Music"},
    {SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "music"},
};

}  // namespace

std::span<const Setting> stream_hints() {
  return hints;
}

std::vector<std::pair<std::string, std::string>> stream_environment() {
  return {
      // PulseAudio's client library (and PipeWire's server for it): the icon and the role, for
      // which SDL's pulse driver has no hint, and the target latency of the stream, which that
      // driver would otherwise make a single callback's buffer, too short for a busy machine.
      {"PULSE_PROP_application.icon_name", "greeting"},
      {"PULSE_PROP_media.role", "music"},
      {"PULSE_LATENCY_MSEC", std::to_string(target_latency_milliseconds)},
      // PipeWire's own client library: the icon.
      {"PIPEWIRE_PROPS", "{ application.icon-name = greeting }"},
  };
}

void give_stream_hints() {
  for (const Setting& hint : hints) {
    SDL_SetHint(std::string(hint.name).c_str(), std::string(hint.value).c_str());
  }
}

void set_stream_environment() {
  for (const auto& [name, value] : stream_environment()) ::setenv(name.c_str(), value.c_str(), 0);
}

}  // namespace machines::real::audio
