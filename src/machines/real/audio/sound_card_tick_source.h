// The tick and the speaker's sound from the sound card, which never stands in the music's way.
// The tick has one owner at a time, the timer thread or the device's callback, and a stall, a
// death or a restart of the sound server costs sound, never time, and never the program:
//
// - The ticks start on the timer at once, and the device opens on a thread of its own (the
//   keeper). The device takes the ticks over at its first callback, on the tick boundary that
//   callback reaches, a note that has just begun sounding from its start (take_over_point.h).
// - A device that stops calling gives the ticks back: the timer goes on from the very next tick,
//   on time, in silence; the device takes them again when it calls again. One that stays silent
//   or is reported lost is closed, and opened again while music plays.
// - With nothing to play for a second the device is closed, so that a waiting program does not
//   wake for it; the next note opens it again.
// The keeper's rule is device_keeping.h; a run without music never starts the audio library.
//
// One lock is the tick lock of both: the timer's thread runs the handler with it held, the
// callback makes its buffers with it held, and every hand-over happens with it held, so every
// tick runs exactly once, on one of the two.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "machines/real/audio/device_keeping.h"
#include "machines/real/audio/sdl_audio_tick_source.h"
#include "machines/real/audio/speaker_log.h"
#include "machines/real/audio/tick_source.h"
#include "machines/real/audio/timer_tick_source.h"

namespace machines::real::audio {

class SoundCardTickSource : public TickSource {
 public:
  // SDL's default device, the speaker's sound scaled by `gain` (0 to 1).
  explicit SoundCardTickSource(float gain = 1);
  // Opens a device whenever the keeper wants one: open_device is called on the keeper's thread,
  // with the tick lock that the device must share, and answers nothing when none opens.
  using OpenDevice = std::function<std::unique_ptr<SdlAudioTickSource>(std::shared_ptr<TickLock>)>;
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
  // Ends the keeper, then lets the device's last sound fade, and closes it on a thread that the
  // run's end does not wait for: a server's stream takes tens of milliseconds to close. A device
  // that writes a file is closed before it returns, so that the file is whole.
  void shut_down() override;
  // Waits for a device closing on its own thread to have closed, and ends the audio library's
  // part that it started: what a test waits for before it opens another.
  void wait_for_closing();

  // Whether a device is open, and whether it owns the ticks.
  bool device_open();
  bool device_owns_ticks();
  // How many devices have opened in this run.
  int devices_opened();

 private:
  static int keeper_main(void* self);
  void keep_device();
  void open_device();
  void wait_to_look_again(std::optional<std::int64_t> at_nanoseconds);
  void look_again();
  void start_keeper();

  // All with the tick lock held.
  DeviceView view() const;
  KeepingTimes keeping_times() const;
  void device_calls(std::int64_t now);
  void take_over(std::int64_t now);
  std::optional<std::int64_t> run_owed_ticks(std::int64_t now);
  void take_back();
  std::unique_ptr<SdlAudioTickSource> detach_device(DeviceStage next, std::int64_t now);
  void change_speaker(SpeakerState state);
  std::int64_t instant_now() const;

  OpenDevice open_device_;
  std::shared_ptr<TickLock> tick_lock_ = std::make_shared<TickLock>();
  TickLock& tick_mutex_ = *tick_lock_;
  TimerTickSource timer_{tick_mutex_};

  // With the tick lock held.
  std::unique_ptr<SdlAudioTickSource> device_;
  DeviceStage stage_ = DeviceStage::unopened;
  std::int64_t stage_since_ = 0;
  int devices_opened_ = 0;
  bool device_owns_ = false;
  bool device_fresh_ = false;  // sounds nothing of the music yet
  std::int64_t stall_nanoseconds_ = 0;
  bool music_expected_ = false;
  bool ticks_running_ = false;
  bool shutting_down_ = false;
  std::uint64_t starts_ = 0;
  platform::TickHandler handler_;
  std::function<void()> wake_;
  SpeakerState speaker_;
  SpeakerLog log_;
  std::optional<std::int64_t> silent_since_;
  std::optional<std::int64_t> owed_tick_instant_;

  // A device closing on its thread of its own, which it shares with this source.
  struct Closing {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    bool library_left_started = false;
  };
  std::shared_ptr<Closing> closing_;

  std::mutex look_mutex_;
  std::condition_variable look_changed_;
  bool look_again_ = false;
  std::thread keeper_;
};

}  // namespace machines::real::audio
