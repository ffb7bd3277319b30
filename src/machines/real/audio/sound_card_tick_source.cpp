#include "machines/real/audio/sound_card_tick_source.h"

#include <SDL.h>

#include "machines/real/posix/signals.h"

namespace machines::real::audio {

SoundCardTickSource::SoundCardTickSource(float gain)
    : SoundCardTickSource([gain](std::recursive_mutex& tick_mutex) {
        return SdlAudioTickSource::open(tick_mutex, gain);
      }) {}

SoundCardTickSource::SoundCardTickSource(OpenDevice open_device)
    : open_device_(std::move(open_device)) {}

SoundCardTickSource::~SoundCardTickSource() {
  {
    const std::lock_guard hold(tick_mutex_);
    shutting_down_ = true;
  }
  wait_for_opener();
}

void SoundCardTickSource::wait_for_opener() {
  if (opener_.joinable()) opener_.join();
}

void SoundCardTickSource::start(platform::TickHandler handler, std::function<void()> wake) {
  const std::lock_guard hold(tick_mutex_);
  if (device_) {
    device_->start(std::move(handler), std::move(wake));
    return;
  }
  timer_.start(handler, wake);
  timer_left_.running = true;
  timer_left_.handler = std::move(handler);
  timer_left_.wake = std::move(wake);
  if (opening_started_ || shutting_down_) return;
  opening_started_ = true;
  // The opening thread, and the library's threads made from it, leave the program's signals to
  // its main thread.
  const posix::ThreadSignalMask mask;
  // Loading the audio library takes milliseconds: that happens on this thread, not the
  // program's. The opening itself runs on one of SDL's threads, which frees what the library
  // keeps for each thread that calls it; one that cannot be made leaves the music to the timer.
  opener_ = std::thread([this] {
    SDL_Thread* opening =
        SDL_CreateThread(&SoundCardTickSource::open_and_take_over, "greeting sound", this);
    if (opening != nullptr) SDL_WaitThread(opening, nullptr);
  });
}

int SoundCardTickSource::open_and_take_over(void* self) {
  static_cast<SoundCardTickSource*>(self)->open_and_take_over();
  return 0;
}

void SoundCardTickSource::stop() {
  const std::lock_guard hold(tick_mutex_);
  if (device_) {
    device_->stop();
    return;
  }
  timer_.stop();
  timer_left_.running = false;
}

void SoundCardTickSource::sound(platform::ToneKind kind, std::uint16_t ticks,
                                std::uint16_t divisor) {
  const std::lock_guard hold(tick_mutex_);
  if (device_) {
    device_->sound(kind, ticks, divisor);
    return;
  }
  timer_left_.divisor = divisor;
}

void SoundCardTickSource::speaker(platform::SpeakerEvent event) {
  const std::lock_guard hold(tick_mutex_);
  if (device_) {
    device_->speaker(event);
    return;
  }
  timer_left_.speaker_on = event == platform::SpeakerEvent::start;
  timer_left_.divisor = 0;
}

void SoundCardTickSource::open_and_take_over() {
  std::unique_ptr<SdlAudioTickSource> device = open_device_(tick_mutex_);
  if (!device) return;
  {
    const std::lock_guard hold(tick_mutex_);
    if (shutting_down_) {
      // Opened too late for the run: it closes below, and nothing was heard from it.
    } else {
      // The timer runs no more, and a tick it was about to run when the lock was taken is
      // dropped. The ticks it owes (quiet ones it was sleeping through) run here, now, so that
      // the device's first tick is the one due next.
      if (timer_left_.running) run_owed_ticks(timer_.stop_and_take_due());
      device->take_over(std::move(timer_left_));
      device_ = std::move(device);
    }
  }
  // Without the tick lock, which the callback of a device closing here may be waiting for.
  device.reset();
}

void SoundCardTickSource::run_owed_ticks(std::int64_t owed) {
  bool wake = false;
  // A copy keeps the handler alive should it restart the ticks with another.
  const platform::TickHandler handler = timer_left_.handler;
  for (; owed > 0 && timer_left_.running; --owed) wake = handler().wake || wake;
  if (wake && timer_left_.wake) timer_left_.wake();
}

void SoundCardTickSource::shut_down() {
  {
    const std::lock_guard hold(tick_mutex_);
    shutting_down_ = true;
  }
  wait_for_opener();
  timer_.shut_down();
  if (device_) device_->shut_down();
}

bool SoundCardTickSource::device_open() {
  const std::lock_guard hold(tick_mutex_);
  return device_ != nullptr;
}

}  // namespace machines::real::audio
