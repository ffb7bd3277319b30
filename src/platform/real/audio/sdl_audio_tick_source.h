// The tick and the speaker's sound from the sound card. SDL's audio callback asks for a buffer of
// samples; within it the tone player's handler runs at the exact sample where each tick falls,
// and the synthesiser renders the speaker between ticks. The tick's time is the sound's own, so
// the notes keep their lengths to the sample, whatever the callback's timing.
//
// Holding the tick off takes the device's lock, the one SDL holds around every callback; it is
// held only for the few instructions of an enqueue or a start or stop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/real/audio/tick_source.h"
#include "platform/sound/speaker_synth.h"

namespace platform::real {

class SdlAudioTickSource : public TickSource {
  struct Key {};  // only open() makes one

 public:
  // Opens the default sound device, the speaker's sound scaled by `gain` (0 to 1); nothing when
  // there is none (a headless machine: SDL starts, but no device opens). The library's own
  // complaints are kept off the terminal.
  static std::unique_ptr<SdlAudioTickSource> open(float gain = 1);

  SdlAudioTickSource(Key, float gain);
  ~SdlAudioTickSource() override;
  SdlAudioTickSource(const SdlAudioTickSource&) = delete;
  SdlAudioTickSource& operator=(const SdlAudioTickSource&) = delete;

  // `wake` runs inside the callback, under the device lock: it may signal, but must not wait for
  // anything the program holds while it holds the tick off.
  void start(TickHandler handler, std::function<void()> wake) override;
  void stop() override;
  void hold() override;
  void release() override;
  void sound(std::uint8_t kind, std::uint16_t ticks, std::uint16_t divisor) override;
  void speaker(SpeakerEvent event) override;
  // Fades what still sounds over a few milliseconds, lets the silence reach the speaker, and
  // closes the device.
  void shut_down() override;

  // What the device granted.
  int sample_rate_hz() const { return sample_rate_hz_; }
  int buffer_frames() const { return static_cast<int>(mono_.size()); }
  int channels() const { return channels_; }

 private:
  struct Ticking {
    TickHandler handler;
    std::function<void()> wake;
  };

  static void fill_callback(void* self, std::uint8_t* stream, int length_bytes);
  bool open_device();
  void fill(float* out, int frames);
  void fade(float* samples, int count);

  std::uint32_t device_ = 0;
  bool audio_started_ = false;
  int sample_rate_hz_ = 0;
  int channels_ = 1;
  float gain_ = 1;
  std::optional<sound::SpeakerSynth> synth_;
  std::vector<float> mono_;

  // Touched by the callback, and by the program only under the device lock.
  bool running_ = false;
  std::shared_ptr<const Ticking> ticking_;
  std::int64_t next_tick_ = 1;
  Cycles event_cycle_ = 0;  // where a change made now lands in the sound
  bool fading_ = false;
  float fade_gain_ = 1;
  float fade_step_ = 0;
  int silent_buffers_ = 0;

  std::mutex faded_mutex_;
  std::condition_variable faded_changed_;
  bool faded_ = false;
};

}  // namespace platform::real
