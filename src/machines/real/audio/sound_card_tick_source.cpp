#include "machines/real/audio/sound_card_tick_source.h"

#include <SDL.h>

#include <chrono>
#include <utility>

#include "devices/sound/tick_times.h"
#include "machines/real/audio/device_request.h"
#include "machines/real/audio/music_time.h"
#include "machines/real/audio/take_over_point.h"
#include "machines/real/posix/signals.h"

namespace machines::real::audio {

SoundCardTickSource::SoundCardTickSource(float gain)
    : SoundCardTickSource([gain](std::shared_ptr<TickLock> tick_lock) {
        return SdlAudioTickSource::open(std::move(tick_lock), gain);
      }) {}

SoundCardTickSource::SoundCardTickSource(OpenDevice open_device)
    : open_device_(std::move(open_device)), log_(late_start_limit_nanoseconds) {}

SoundCardTickSource::~SoundCardTickSource() {
  shut_down();
}

void SoundCardTickSource::start(platform::TickHandler handler, std::function<void()> wake) {
  const std::lock_guard hold(tick_mutex_);
  handler_ = handler;
  wake_ = wake;
  ticks_running_ = true;
  music_expected_ = true;
  ++starts_;
  if (device_owns_) {
    device_->start(std::move(handler), std::move(wake));
  } else {
    timer_.start(std::move(handler), std::move(wake));
  }
  start_keeper();
  look_again();
}

void SoundCardTickSource::stop() {
  const std::lock_guard hold(tick_mutex_);
  ticks_running_ = false;
  if (device_owns_) {
    device_->stop();
  } else {
    timer_.stop();
  }
  look_again();
}

void SoundCardTickSource::sound(platform::ToneKind kind, std::uint16_t ticks,
                                std::uint16_t divisor) {
  const std::lock_guard hold(tick_mutex_);
  change_speaker({speaker_.on, divisor});
  if (device_owns_) device_->sound(kind, ticks, divisor);
}

void SoundCardTickSource::speaker(platform::SpeakerEvent event) {
  const std::lock_guard hold(tick_mutex_);
  change_speaker({event == platform::SpeakerEvent::start, 0});
  if (device_owns_) device_->speaker(event);
}

void SoundCardTickSource::change_speaker(SpeakerState state) {
  const std::int64_t at = instant_now();
  if (sounds(state) != sounds(speaker_)) {
    silent_since_ = sounds(state) ? std::nullopt : std::optional(at);
  }
  speaker_ = state;
  // While the timer keeps the ticks, the device to come learns what sounds from the log.
  if (!device_owns_) log_.record(at, state);
}

std::int64_t SoundCardTickSource::instant_now() const {
  if (owed_tick_instant_) return *owed_tick_instant_;
  if (const std::optional<std::int64_t> tick = timer_.running_tick_nanoseconds()) return *tick;
  return monotonic_nanoseconds();
}

void SoundCardTickSource::shut_down() {
  {
    const std::lock_guard hold(tick_mutex_);
    shutting_down_ = true;
    look_again();
  }
  if (keeper_.joinable()) keeper_.join();
  std::unique_ptr<SdlAudioTickSource> device;
  bool sounding_device = false;
  {
    const std::lock_guard hold(tick_mutex_);
    sounding_device = device_ && device_owns_;
    if (device_ && !device_owns_) device_->detach();
    device = std::move(device_);
    device_owns_ = false;
  }
  timer_.shut_down();
  if (!device) return;
  if (sounding_device) device->fade_out();
  if (device->writes_a_file()) {
    // Its file is whole only once the device has closed: it closes here.
    device.reset();
    return;
  }
  // The thread leaves the program's signals to its main thread. It owns the device, which
  // shares the tick lock, and its own note of the closing, so it may outlive this source; and
  // the process may end before it has closed the device.
  closing_ = std::make_shared<Closing>();
  const posix::ThreadSignalMask mask;
  std::thread([device = std::move(device), closing = closing_] {
    const bool library_started = device->close_leaving_the_library();
    {
      const std::lock_guard lock(closing->mutex);
      closing->closed = true;
      closing->library_left_started = library_started;
    }
    closing->changed.notify_all();
  }).detach();
}

void SoundCardTickSource::wait_for_closing() {
  if (!closing_) return;
  std::unique_lock lock(closing_->mutex);
  closing_->changed.wait(lock, [this] { return closing_->closed; });
  if (std::exchange(closing_->library_left_started, false)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundCardTickSource::device_open() {
  const std::lock_guard hold(tick_mutex_);
  return device_ != nullptr;
}

bool SoundCardTickSource::device_owns_ticks() {
  const std::lock_guard hold(tick_mutex_);
  return device_owns_;
}

int SoundCardTickSource::devices_opened() {
  const std::lock_guard hold(tick_mutex_);
  return devices_opened_;
}

// The keeper.

void SoundCardTickSource::start_keeper() {
  if (keeper_.joinable() || shutting_down_) return;
  // The keeper, and the library's threads made from it, leave the program's signals to its main
  // thread.
  const posix::ThreadSignalMask mask;
  // Loading the audio library takes milliseconds: that happens on this thread, not the
  // program's. The keeping itself runs on one of SDL's threads, which frees what the library
  // keeps for each thread that calls it; without the library there is nothing to keep.
  keeper_ = std::thread([this] {
    SDL_Thread* keeper =
        SDL_CreateThread(&SoundCardTickSource::keeper_main, "greeting sound", this);
    if (keeper != nullptr) SDL_WaitThread(keeper, nullptr);
  });
}

int SoundCardTickSource::keeper_main(void* self) {
  static_cast<SoundCardTickSource*>(self)->keep_device();
  return 0;
}

void SoundCardTickSource::look_again() {
  {
    const std::lock_guard lock(look_mutex_);
    look_again_ = true;
  }
  look_changed_.notify_one();
}

void SoundCardTickSource::wait_to_look_again(std::optional<std::int64_t> at_nanoseconds) {
  std::unique_lock lock(look_mutex_);
  if (at_nanoseconds) {
    // A relative wait, on the same clock the instants come from.
    const std::int64_t left = *at_nanoseconds - monotonic_nanoseconds();
    if (left > 0) {
      look_changed_.wait_for(lock, std::chrono::nanoseconds(left), [this] { return look_again_; });
    }
  } else {
    look_changed_.wait(lock, [this] { return look_again_; });
  }
  look_again_ = false;
}

void SoundCardTickSource::keep_device() {
  for (;;) {
    std::unique_ptr<SdlAudioTickSource> closing;
    KeepingStep step;
    {
      const std::lock_guard hold(tick_mutex_);
      if (shutting_down_) return;
      const std::int64_t now = monotonic_nanoseconds();
      step = next_keeping_step(view(), now, keeping_times());
      switch (step.action) {
        case KeepingAction::take_back:
          take_back();
          continue;
        case KeepingAction::close_lost:
          closing = detach_device(DeviceStage::lost, now);
          break;
        case KeepingAction::close_resting:
          closing = detach_device(DeviceStage::resting, now);
          break;
        case KeepingAction::open:
          device_fresh_ = stage_ != DeviceStage::lost;
          stage_ = DeviceStage::opening;
          break;
        case KeepingAction::wait:
          break;
      }
    }
    // Opening and closing wait on the audio library, and its callback waits on the tick lock:
    // both happen without it.
    if (closing) continue;
    if (step.action == KeepingAction::open) {
      open_device();
      continue;
    }
    wait_to_look_again(step.look_again_nanoseconds);
  }
}

void SoundCardTickSource::open_device() {
  std::unique_ptr<SdlAudioTickSource> device = open_device_(tick_lock_);
  const std::lock_guard hold(tick_mutex_);
  const std::int64_t now = monotonic_nanoseconds();
  stage_since_ = now;
  if (!device) {
    stage_ = devices_opened_ > 0 ? DeviceStage::lost : DeviceStage::failed;
    return;
  }
  ++devices_opened_;
  stage_ = DeviceStage::open;
  // A device that has not called for its buffer and the margin has stalled.
  stall_nanoseconds_ = nanoseconds_per_second * (1 + stall_margin_buffers) *
                       device->buffer_frames() / device->sample_rate_hz();
  device->attach([this](std::int64_t call_instant) { device_calls(call_instant); });
  device_ = std::move(device);
  device_owns_ = false;
}

DeviceView SoundCardTickSource::view() const {
  DeviceView seen;
  seen.stage = stage_;
  seen.stage_since_nanoseconds = stage_since_;
  if (device_) {
    seen.reported_lost = device_->reported_lost();
    seen.owns_ticks = device_owns_;
    seen.last_call_nanoseconds = device_->last_call_nanoseconds();
  }
  seen.music_expected = music_expected_;
  seen.ticks_running = ticks_running_;
  seen.silent_since_nanoseconds = silent_since_;
  return seen;
}

KeepingTimes SoundCardTickSource::keeping_times() const {
  return {.stall_nanoseconds = stall_nanoseconds_,
          .gone_nanoseconds = gone_nanoseconds,
          .first_call_nanoseconds = first_call_nanoseconds,
          .retry_nanoseconds = retry_nanoseconds,
          .rest_nanoseconds = rest_nanoseconds};
}

std::unique_ptr<SdlAudioTickSource> SoundCardTickSource::detach_device(DeviceStage next,
                                                                       std::int64_t now) {
  if (device_owns_) take_back();
  device_->detach();
  stage_ = next;
  stage_since_ = now;
  return std::move(device_);
}

// The hand-overs.

void SoundCardTickSource::device_calls(std::int64_t now) {
  if (!device_owns_ && !shutting_down_) take_over(now);
}

void SoundCardTickSource::take_over(std::int64_t now) {
  const std::optional<std::int64_t> next_tick = run_owed_ticks(now);
  TakeOver ticks;
  ticks.running = ticks_running_;
  ticks.handler = handler_;
  ticks.wake = wake_;
  ticks.now_nanoseconds = now;
  ticks.sound_from_nanoseconds =
      take_over_point(log_, now, device_fresh_, late_start_limit_nanoseconds);
  ticks.next_tick_nanoseconds =
      next_tick.value_or(now + devices::sound::tick_offset_nanoseconds(1));
  // The speaker as it stood at the instant the device begins with, and what changed after.
  ticks.first_state = log_.first_state();
  for (const SpeakerChange& change : log_.changes()) {
    if (change.at_nanoseconds <= ticks.sound_from_nanoseconds) {
      ticks.first_state = change.state;
    } else {
      ticks.changes.push_back(change);
    }
  }
  device_->take_over(ticks);
  device_owns_ = true;
  device_fresh_ = false;
  log_.restart(speaker_);
  // The keeper now watches for a stall.
  look_again();
}

std::optional<std::int64_t> SoundCardTickSource::run_owed_ticks(std::int64_t now) {
  // The timer runs no more, and a tick it was about to run when the lock was taken is dropped.
  // The ticks it owes (quiet ones it was sleeping through) run here, now, each at its own
  // instant, so that the device's first tick is the one due next. Should the handler restart
  // the ticks, the timer is stopped again and its new first tick is the next.
  std::optional<std::int64_t> next_tick;
  for (;;) {
    const TimerTickSource::HandOver left = timer_.hand_over(now);
    if (!left.was_running) break;
    next_tick = left.next_nanoseconds;
    if (left.owed_ticks == 0) break;
    // A copy keeps the handler alive should it restart the ticks with another.
    const platform::TickHandler handler = handler_;
    const std::function<void()> wake = wake_;
    const std::uint64_t starts = starts_;
    bool woken = false;
    for (std::int64_t tick = 0; tick < left.owed_ticks && ticks_running_ && starts_ == starts;
         ++tick) {
      owed_tick_instant_ =
          left.first_owed_nanoseconds + nanoseconds_in(tick * platform::fast_tick_cycles);
      woken = handler().wake || woken;
    }
    owed_tick_instant_.reset();
    if (woken && wake) wake();
    if (starts_ == starts) break;
  }
  return next_tick;
}

void SoundCardTickSource::take_back() {
  const std::int64_t next_tick = device_->give_back();
  device_owns_ = false;
  log_.restart(speaker_);
  if (ticks_running_) timer_.start_at(handler_, wake_, next_tick);
}

}  // namespace machines::real::audio
