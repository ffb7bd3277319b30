// What the sound device is asked for, and the times by which its ticks are handed over and it
// is kept: data apart from the logic, so the sound can be retuned in one place.
#pragma once

#include <cstdint>
#include <string_view>

namespace machines::real::audio {

inline constexpr int wanted_rate_hz = 48'000;
// The callback's buffer: 512 frames are 10.7 ms at 48 kHz. The tick's place is counted in
// samples, not in callbacks, so a larger buffer costs latency, never the notes' timing.
inline constexpr int wanted_frames = 512;
// SDL's own PipeWire driver makes the buffer the stream's whole latency (its node.latency), and
// hands the graph one buffer per cycle: a buffer shorter than the graph's cycle leaves holes,
// and a short cycle is missed on a busy machine. 1024 frames, 21.3 ms, is the graph's own
// default cycle.
inline constexpr int pipewire_frames = 1024;

// The buffer to ask for from SDL's driver of that name.
constexpr int frames_for_driver(std::string_view driver) {
  return driver == "pipewire" ? pipewire_frames : wanted_frames;
}
// How much sound the server keeps queued ahead of the speaker: enough to ride out a busy
// machine's scheduling delays without a hole in a note, and still short against a note (the
// square wave tolerates it, and a new note is heard well within 50 ms).
inline constexpr int target_latency_milliseconds = 40;

// The margin a device may be late by, in callbacks of its buffer, before the timer takes the
// ticks back, or its sound skips ahead to real time.
inline constexpr int stall_margin_buffers = 3;
// A device that has not called while music plays for this long has died: it is opened again.
inline constexpr std::int64_t gone_nanoseconds = 1'500'000'000;
// The first call of a newly opened device may take this long (an idle server's sink wakes
// slowly); after it, the device counts as dead.
inline constexpr std::int64_t first_call_nanoseconds = 3'000'000'000;
// How often a device that went away is tried again while music plays.
inline constexpr std::int64_t retry_nanoseconds = 500'000'000;
// Silence this long, with nothing queued, closes the device until the next note.
inline constexpr std::int64_t rest_nanoseconds = 1'000'000'000;
// A device that takes the ticks over while a note has just begun sounds that note from its
// start, so long as that makes the music no later than this: about what a server takes to
// make a new stream's first call, on a busy machine too.
inline constexpr std::int64_t late_start_limit_nanoseconds = 100'000'000;

}  // namespace machines::real::audio
