// How the videos are encoded: the encoders' settings, kept apart from the logic so they can be
// retuned. Chosen for pictures of a few flat colours that seldom change, made faster than real
// time on two cores, and sharp enough to read the smallest characters.
#pragma once

namespace devices::video {

struct EncoderOption {
  const char* name;
  const char* value;
};

// VP9 in its real-time mode at its fastest, at a constant quality: the still screens between
// changes cost next to nothing, and a frame is made as soon as it is given.
inline constexpr EncoderOption vp9_options[] = {
    {"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"crf", "30"}, {"b", "0"},
    {"lag-in-frames", "0"},
};

// H.264 at a fast preset tuned for flat pictures, at a constant quality.
inline constexpr EncoderOption h264_options[] = {
    {"preset", "veryfast"},
    {"tune", "animation"},
    {"crf", "20"},
};

// The video encoder's threads: two cores already make a video many times faster than it plays,
// and each thread more holds pictures of its own.
inline constexpr int encoder_threads = 4;

// A keyframe at least this often, so a player can seek.
inline constexpr int keyframe_seconds = 5;

inline constexpr int opus_bits_per_second = 96'000;
inline constexpr int aac_bits_per_second = 128'000;

}  // namespace devices::video
