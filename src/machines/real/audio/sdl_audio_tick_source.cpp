#include "machines/real/audio/sdl_audio_tick_source.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "machines/real/audio/device_request.h"
#include "machines/real/audio/music_time.h"
#include "machines/real/audio/stream_identity.h"
#include "machines/real/posix/signals.h"

namespace machines::real::audio {

namespace {

constexpr double fade_seconds = 0.010;
// A device that stops asking for sound does not keep the program from ending.
constexpr auto longest_shut_down = std::chrono::milliseconds(500);

// libasound reports a missing sound card on stderr, where it would land in the middle of the
// drawn screen; the failure itself is seen by SDL and handled.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// Done before every opening, as it costs nothing twice. What the library shares with a window is
// changed only while no window uses it.
void prepare_library() {
  ::snd_lib_error_set_handler(&ignore_alsa_message);
  // The program handles its own signals: the terminal must be put back before it ends. SDL
  // installs its handlers, or not, as its events start; a window has started them already, with
  // the same hint.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  give_stream_hints();
}

}  // namespace

SdlAudioTickSource::SdlAudioTickSource(Key, std::shared_ptr<TickLock> tick_lock, float gain)
    : tick_lock_(std::move(tick_lock)), tick_mutex_(*tick_lock_), gain_(gain) {}

std::unique_ptr<SdlAudioTickSource> SdlAudioTickSource::open(std::shared_ptr<TickLock> tick_lock,
                                                             float gain) {
  prepare_library();
  auto source = std::make_unique<SdlAudioTickSource>(Key{}, std::move(tick_lock), gain);
  if (!source->open_device()) return nullptr;
  return source;
}

bool SdlAudioTickSource::open_device() {
  // The library's threads, the callback's among them, leave the program's signals to its main
  // thread.
  const posix::ThreadSignalMask mask;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audio_started_ = true;

  SDL_AudioSpec wanted{};
  wanted.freq = wanted_rate_hz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  const char* driver = SDL_GetCurrentAudioDriver();
  wanted.samples = static_cast<Uint16>(frames_for_driver(driver != nullptr ? driver : ""));
  writes_a_file_ = driver != nullptr && std::string_view(driver) == "disk";
  wanted.callback = &SdlAudioTickSource::fill_callback;
  wanted.userdata = this;
  SDL_AudioSpec granted{};
  // Whatever rate, buffer size and channels the device prefers are taken as they are: any change
  // SDL had to make itself would put a converting stream, and its buffering, in between.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &granted,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE |
                                    SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) return false;
  if (granted.freq < 8'000 || granted.channels < 1) return false;

  sample_rate_hz_ = granted.freq;
  channels_ = granted.channels;
  synth_.emplace(sample_rate_hz_);
  mono_.resize(granted.samples > 0 ? granted.samples : wanted.samples);
  fade_step_ = static_cast<float>(1.0 / (fade_seconds * sample_rate_hz_));
  // The sound may run ahead of real time by what the server queues and the buffer being made,
  // and fall behind by the buffer and a margin (a stall), before its pace is corrected.
  const platform::Cycles buffer_cycles =
      platform::cycles_per_second * buffer_frames() / sample_rate_hz_;
  pace_ = DevicePace(
      {.ahead = platform::cycles_per_second * target_latency_milliseconds / 1000 + buffer_cycles,
       .behind = buffer_cycles * (1 + stall_margin_buffers)});
  // The device opens paused; from now on the sound's clock runs.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudioTickSource::~SdlAudioTickSource() {
  close_device();
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioTickSource::close_device() {
  if (device_ == 0) return;
  {
    // The callback waits for real time with the library's own lock held, which the closing
    // needs: from now on it makes silence at once, and lets the closing in.
    const std::lock_guard hold(tick_mutex_);
    detach();
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

bool SdlAudioTickSource::close_leaving_the_library() {
  close_device();
  return std::exchange(audio_started_, false);
}

// The lock is recursive, and the callback runs the handler with it held, so the handler itself
// may hold the tick off.
void SdlAudioTickSource::start(platform::TickHandler handler, std::function<void()> wake) {
  auto ticking = std::make_shared<const Ticking>(Ticking{std::move(handler), std::move(wake)});
  const std::lock_guard hold(tick_mutex_);
  ticking_ = std::move(ticking);
  running_ = true;
  next_tick_cycle_ = event_cycle_ + platform::fast_tick_cycles;
}

void SdlAudioTickSource::stop() {
  const std::lock_guard hold(tick_mutex_);
  running_ = false;
}

void SdlAudioTickSource::sound(platform::ToneKind, std::uint16_t, std::uint16_t divisor) {
  const std::lock_guard hold(tick_mutex_);
  // The program's word comes after every change taken over: those not reached yet are dropped.
  changes_.clear();
  next_change_ = 0;
  apply({state_.on, divisor});
}

void SdlAudioTickSource::speaker(platform::SpeakerEvent event) {
  const std::lock_guard hold(tick_mutex_);
  changes_.clear();
  next_change_ = 0;
  apply({event == platform::SpeakerEvent::start, 0});
}

void SdlAudioTickSource::apply(SpeakerState state) {
  const bool was_sounding = synth_->sounding();
  if (state.on && !state_.on) synth_->switch_on(event_cycle_);
  if (!state.on && state_.on) synth_->switch_off(event_cycle_);
  // A divisor given anew, even the same one, is given to the timer anew, as the program does.
  if (state.on && state.divisor != 0) synth_->set_divisor(event_cycle_, state.divisor);
  state_ = state;
  note_silence_from(was_sounding);
}

void SdlAudioTickSource::note_silence_from(bool was_sounding) {
  if (!was_sounding || synth_->sounding()) return;
  // The last edge is band-limited: it reaches its level a kernel's width after its sample.
  silent_from_sample_ =
      synth_->clock().samples_complete_at(event_cycle_) + devices::sound::StepKernel::taps + 1;
}

bool SdlAudioTickSource::quiet() const {
  return closing_ && synth_->samples_rendered() >= silent_from_sample_ + buffer_frames();
}

void SdlAudioTickSource::attach(Call call) {
  call_ = std::move(call);
  owning_ = false;
  running_ = false;
}

void SdlAudioTickSource::detach() {
  call_ = nullptr;
  detached_ = true;
  owning_ = false;
  running_ = false;
  // A callback waiting for real time goes on at once.
  pace_waiting_.notify_all();
}

void SdlAudioTickSource::take_over(const TakeOver& ticks) {
  const platform::Cycles here = event_cycle_;
  const auto place = [&](std::int64_t instant) {
    return here + cycles_in(instant - ticks.sound_from_nanoseconds);
  };
  apply(ticks.first_state);
  changes_.clear();
  next_change_ = 0;
  for (const SpeakerChange& change : ticks.changes) {
    changes_.push_back({std::max(here, place(change.at_nanoseconds)), change.state});
  }
  next_tick_cycle_ = std::max(here, place(ticks.next_tick_nanoseconds));
  running_ = ticks.running;
  if (ticks.running) {
    ticking_ = std::make_shared<const Ticking>(Ticking{ticks.handler, ticks.wake});
  }
  owning_ = true;
  pace_.anchor(ticks.now_nanoseconds, here);
  paced_ = true;
}

std::int64_t SdlAudioTickSource::give_back() {
  owning_ = false;
  running_ = false;
  changes_.clear();
  next_change_ = 0;
  return pace_.instant_of(next_tick_cycle_);
}

std::optional<std::int64_t> SdlAudioTickSource::last_call_nanoseconds() const {
  const std::int64_t last = last_call_.load();
  if (last < 0) return std::nullopt;
  return last;
}

bool SdlAudioTickSource::reported_lost() const {
  return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlAudioTickSource::shut_down() {
  if (device_ == 0) return;
  fade_out();
  close_device();
}

void SdlAudioTickSource::fade_out() {
  if (device_ == 0) return;
  {
    const std::lock_guard hold(tick_mutex_);
    running_ = false;
    closing_ = true;
    if (synth_->sounding()) {
      // A tone cut off here would click: it fades, and the silence begins where the fade ends.
      fading_ = true;
      silent_from_sample_ = std::numeric_limits<std::int64_t>::max() - buffer_frames();
    }
    std::lock_guard lock(quiet_mutex_);
    quiet_ = quiet();
  }
  std::unique_lock lock(quiet_mutex_);
  quiet_changed_.wait_for(lock, longest_shut_down, [this] { return quiet_; });
}

void SdlAudioTickSource::fill_callback(void* self, std::uint8_t* stream, int length_bytes) {
  auto* source = static_cast<SdlAudioTickSource*>(self);
  const int frames = length_bytes / static_cast<int>(sizeof(float)) / source->channels_;
  source->fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioTickSource::fill(float* out, int frames) {
  std::unique_lock hold(tick_mutex_);
  std::int64_t now = monotonic_nanoseconds();
  last_call_.store(now);
  if (!detached_ && call_) call_(now);
  if (detached_ || !keep_pace(hold, now)) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0F);
    return;
  }
  int done = 0;
  while (done < frames) {
    const int count = std::min(frames - done, static_cast<int>(mono_.size()));
    const platform::Cycles needed =
        synth_->clock().cycles_needed_for(synth_->samples_rendered() + count);
    // Every change taken over and every tick that falls before the end of these samples comes
    // first, each at its own cycle, in the order they fall.
    for (;;) {
      const bool tick_due = owning_ && running_ && next_tick_cycle_ < needed;
      const bool change_due = next_change_ < changes_.size() && changes_[next_change_].at < needed;
      if (change_due && (!tick_due || changes_[next_change_].at <= next_tick_cycle_)) {
        event_cycle_ = changes_[next_change_].at;
        apply(changes_[next_change_++].state);
      } else if (tick_due) {
        run_tick(next_tick_cycle_);
      } else {
        break;
      }
    }
    event_cycle_ = needed;
    render(out, done, count);
    done += count;
  }
  if (closing_ && quiet()) {
    {
      std::lock_guard lock(quiet_mutex_);
      quiet_ = true;
    }
    quiet_changed_.notify_all();
  }
}

bool SdlAudioTickSource::keep_pace(std::unique_lock<TickLock>& hold, std::int64_t& now) {
  if (!owning_) return true;
  if (!paced_) {
    pace_.anchor(now, event_cycle_);
    paced_ = true;
  }
  const PaceVerdict verdict = pace_.judge(now, event_cycle_);
  if (verdict.action == PaceAction::wait) {
    // Without the tick lock, which the program may want meanwhile; a detach ends the wait.
    pace_waiting_.wait_for(hold, std::chrono::nanoseconds(verdict.wait_nanoseconds),
                           [this] { return detached_; });
    now = monotonic_nanoseconds();
    last_call_.store(now);
    return !detached_;
  }
  if (verdict.action == PaceAction::catch_up) catch_up(verdict.skip_cycles);
  return true;
}

void SdlAudioTickSource::catch_up(platform::Cycles skip) {
  // Everything due by where real time stands happens now, at the sound's present place, and the
  // rest of the music comes that much earlier in the sound: the skipped stretch is lost.
  const platform::Cycles reach = event_cycle_ + skip;
  while (next_change_ < changes_.size() && changes_[next_change_].at < reach) {
    apply(changes_[next_change_++].state);
  }
  for (std::size_t i = next_change_; i < changes_.size(); ++i) changes_[i].at -= skip;
  const platform::Cycles here = event_cycle_;
  while (owning_ && running_ && next_tick_cycle_ < reach) run_tick(here);
  next_tick_cycle_ = std::max(here, next_tick_cycle_ - skip);
  pace_.skip(skip);
}

void SdlAudioTickSource::run_tick(platform::Cycles at) {
  event_cycle_ = at;
  next_tick_cycle_ += platform::fast_tick_cycles;
  // A copy keeps the handler alive should it restart the ticks with another.
  const std::shared_ptr<const Ticking> ticking = ticking_;
  if (ticking->handler() && ticking->wake) ticking->wake();
}

void SdlAudioTickSource::render(float* out, int first_frame, int count) {
  const std::span<float> mono(mono_.data(), static_cast<std::size_t>(count));
  synth_->render(mono);
  if (gain_ != 1) {
    for (float& sample : mono) sample *= gain_;
  }
  if (fading_) fade(mono_.data(), count);
  for (int frame = 0; frame < count; ++frame) {
    for (int channel = 0; channel < channels_; ++channel) {
      out[(first_frame + frame) * channels_ + channel] = mono_[static_cast<std::size_t>(frame)];
    }
  }
}

void SdlAudioTickSource::fade(float* samples, int count) {
  const std::int64_t first_sample = synth_->samples_rendered() - count;
  for (int i = 0; i < count; ++i) {
    samples[i] *= fade_gain_;
    if (fade_gain_ == 0) continue;
    fade_gain_ = std::max(0.0F, fade_gain_ - fade_step_);
    if (fade_gain_ == 0) silent_from_sample_ = first_sample + i + 1;
  }
}

}  // namespace machines::real::audio
