// The small module the page's audio worklet runs (speaker.wasm): the speaker's playback behind
// a few plain functions. The worklet writes the changes it is sent into the room
// speaker_change_room gives, hands them over with speaker_give, and takes each block it plays
// with speaker_fill, whose samples are at speaker_block; speaker_parts says where in the block
// the machine's time line lies, for the page's tests.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machines/web/speaker_change.h"
#include "machines/web/speaker_playback.h"

namespace {

// The audio thread's block: 128 frames in every engine today; room for more.
constexpr int longest_block_frames = 1024;

// What speaker_fill returns: the late frames, and this bit when the sound has fallen silent.
constexpr int fell_silent_flag = 1 << 30;

// A part of the block as three numbers: its offset, its count and its first sample.
constexpr int numbers_per_part = 3;

struct WorkletSpeaker {
  explicit WorkletSpeaker(int sample_rate_hz) : playback(sample_rate_hz) {}

  machines::web::SpeakerPlayback playback;
  std::vector<double> change_room;
  std::vector<machines::web::SpeakerChange> changes;
  std::array<float, longest_block_frames> block{};
  std::vector<double> parts;
};

}  // namespace

extern "C" {

// The module's one speaker, which the worklet keeps for as long as it runs.
__attribute__((used)) WorkletSpeaker* speaker_start(int sample_rate_hz) {
  return std::make_unique<WorkletSpeaker>(sample_rate_hz).release();
}

// Takes the speaker back from the worklet, which ends with it.
__attribute__((used)) void speaker_end(WorkletSpeaker* speaker) {
  const std::unique_ptr<WorkletSpeaker> ended(speaker);
}

// Room for `count` changes, numbers_per_change numbers each.
__attribute__((used)) double* speaker_change_room(WorkletSpeaker* speaker, int count) {
  speaker->change_room.resize(static_cast<std::size_t>(count) * machines::web::numbers_per_change);
  return speaker->change_room.data();
}

__attribute__((used)) void speaker_give(WorkletSpeaker* speaker, int count, double known_until,
                                        int then_unchanged, double page_now) {
  using machines::web::numbers_per_change;
  speaker->changes.clear();
  for (int i = 0; i < count; ++i) {
    speaker->changes.push_back(
        machines::web::read_change(std::span<const double, numbers_per_change>(
            speaker->change_room.data() + static_cast<std::size_t>(i) * numbers_per_change,
            numbers_per_change)));
  }
  speaker->playback.give(speaker->changes, static_cast<platform::Cycles>(known_until),
                         then_unchanged != 0, static_cast<platform::Cycles>(page_now));
}

__attribute__((used)) float* speaker_block(WorkletSpeaker* speaker) {
  return speaker->block.data();
}

// Fills the first `frames` of the block; returns its late frames, with fell_silent_flag added
// when the sound has fallen silent.
__attribute__((used)) int speaker_fill(WorkletSpeaker* speaker, int frames) {
  const machines::web::SpeakerPlayback::Filled filled = speaker->playback.fill(std::span<float>(
      speaker->block.data(), static_cast<std::size_t>(std::min(frames, longest_block_frames))));
  speaker->parts.clear();
  for (const machines::web::SpeakerPlayback::Part& part : filled.parts) {
    speaker->parts.insert(speaker->parts.end(),
                          {static_cast<double>(part.offset), static_cast<double>(part.count),
                           static_cast<double>(part.first_sample)});
  }
  return filled.late_frames + (filled.fell_silent ? fell_silent_flag : 0);
}

// The parts of the block filled last, numbers_per_part numbers each.
__attribute__((used)) int speaker_part_count(WorkletSpeaker* speaker) {
  return static_cast<int>(speaker->parts.size()) / numbers_per_part;
}

__attribute__((used)) const double* speaker_parts(WorkletSpeaker* speaker) {
  return speaker->parts.data();
}

}  // extern "C"
