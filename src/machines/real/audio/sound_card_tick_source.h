// The tick and the speaker's sound from the sound card, which is opened only when music first
// starts, and never in the music's way. The first start runs the ticks on a timer thread at once
// and opens the device on a thread of its own; once it is open, the device's callback takes the
// ticks over, going on from the first tick of its own sound's clock with the tone that sounds
// then. Until then the music keeps its time in silence, and a device that does not open leaves
// the timer in charge for the rest of the run. A run without music never starts the audio
// library at all.
//
// One lock is the tick lock of both: the timer's thread runs the handler with it held, the
// callback makes its buffers with it held, and the hand-over happens with it held, so every tick
// runs exactly once, on one of the two.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "machines/real/audio/sdl_audio_tick_source.h"
#include "machines/real/audio/tick_source.h"
#include "machines/real/audio/timer_tick_source.h"

namespace machines::real::audio {

class SoundCardTickSource : public TickSource {
 public:
  // SDL's default device, the speaker's sound scaled by `gain` (0 to 1).
  explicit SoundCardTickSource(float gain = 1);
  // Opens the device when the ticks first start: open_device is called once, on a thread of its
  // own, with the tick lock that the device must share.
  using OpenDevice = std::function<std::unique_ptr<SdlAudioTickSource>(std::recursive_mutex&)>;
  explicit SoundCardTickSource(OpenDevice open_device);
  ~SoundCardTickSource() override;
  SoundCardTickSource(const SoundCardTickSource&) = delete;
  SoundCardTickSource& operator=(const SoundCardTickSource&) = delete;

  void start(platform::TickHandler handler, std::function<void()> wake) override;
  void stop() override;
  void hold() override { tick_mutex_.lock(); }
  void release() override { tick_mutex_.unlock(); }
  void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) override;
  void speaker(platform::SpeakerEvent event) override;
  // Waits for a device still opening, then shuts down what drives the ticks.
  void shut_down() override;

  // Whether the device has taken the ticks over.
  bool device_open();

 private:
  static int open_and_take_over(void* self);
  void open_and_take_over();
  void wait_for_opener();
  // With the tick lock held: runs the handler for ticks the timer was due to run and had not.
  void run_owed_ticks(std::int64_t owed);

  OpenDevice open_device_;
  std::recursive_mutex tick_mutex_;
  TimerTickSource timer_{tick_mutex_};

  // With the tick lock held.
  std::unique_ptr<SdlAudioTickSource> device_;
  bool opening_started_ = false;
  bool shutting_down_ = false;
  // What the timer's ticks have left, for the device to go on from.
  TicksHandedOver timer_left_;

  std::thread opener_;
};

}  // namespace machines::real::audio
