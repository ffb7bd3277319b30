#include "machines/real/audio/sdl_audio_tick_source.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <span>

#include "devices/sound/tick_times.h"
#include "machines/real/posix/signals.h"

namespace machines::real::audio {

namespace {

constexpr int wanted_rate_hz = 48'000;
// 256 frames are 5.3 ms at 48 kHz: a new note is heard well within 30 ms of its queueing.
constexpr int wanted_frames = 256;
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
}

}  // namespace

SdlAudioTickSource::SdlAudioTickSource(Key, std::recursive_mutex& tick_mutex, float gain)
    : tick_mutex_(tick_mutex), gain_(gain) {}

std::unique_ptr<SdlAudioTickSource> SdlAudioTickSource::open(std::recursive_mutex& tick_mutex,
                                                             float gain) {
  prepare_library();
  auto source = std::make_unique<SdlAudioTickSource>(Key{}, tick_mutex, gain);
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
  wanted.samples = wanted_frames;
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
  mono_.resize(granted.samples > 0 ? granted.samples : wanted_frames);
  fade_step_ = static_cast<float>(1.0 / (fade_seconds * sample_rate_hz_));
  // The device opens paused; from now on the sound's clock runs.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

SdlAudioTickSource::~SdlAudioTickSource() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The lock is recursive, and the callback runs the handler with it held, so the handler itself
// may hold the tick off.
void SdlAudioTickSource::start(platform::TickHandler handler, std::function<void()> wake) {
  auto ticking = std::make_shared<const Ticking>(Ticking{std::move(handler), std::move(wake)});
  const std::lock_guard hold(tick_mutex_);
  ticking_ = std::move(ticking);
  running_ = true;
  next_tick_ = devices::sound::first_tick_after(event_cycle_);
}

void SdlAudioTickSource::take_over(TicksHandedOver ticks) {
  const std::lock_guard hold(tick_mutex_);
  next_tick_ = devices::sound::first_tick_after(event_cycle_);
  event_cycle_ = devices::sound::tick_cycle(next_tick_);
  if (ticks.speaker_on) {
    speaker(platform::SpeakerEvent::start);
    if (ticks.divisor != 0) sound(platform::ToneKind::sounding, 0, ticks.divisor);
  }
  if (!ticks.running) return;
  ticking_ =
      std::make_shared<const Ticking>(Ticking{std::move(ticks.handler), std::move(ticks.wake)});
  running_ = true;
}

void SdlAudioTickSource::stop() {
  const std::lock_guard hold(tick_mutex_);
  running_ = false;
}

void SdlAudioTickSource::sound(platform::ToneKind, std::uint16_t, std::uint16_t divisor) {
  const std::lock_guard hold(tick_mutex_);
  const bool was_sounding = synth_->sounding();
  synth_->set_divisor(event_cycle_, divisor);
  note_silence_from(was_sounding);
}

void SdlAudioTickSource::speaker(platform::SpeakerEvent event) {
  const std::lock_guard hold(tick_mutex_);
  const bool was_sounding = synth_->sounding();
  if (event == platform::SpeakerEvent::start) {
    synth_->switch_on(event_cycle_);
  } else {
    synth_->switch_off(event_cycle_);
  }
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

void SdlAudioTickSource::shut_down() {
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
  {
    std::unique_lock lock(quiet_mutex_);
    quiet_changed_.wait_for(lock, longest_shut_down, [this] { return quiet_; });
  }
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudioTickSource::fill_callback(void* self, std::uint8_t* stream, int length_bytes) {
  auto* source = static_cast<SdlAudioTickSource*>(self);
  const int frames = length_bytes / static_cast<int>(sizeof(float)) / source->channels_;
  source->fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioTickSource::fill(float* out, int frames) {
  const std::lock_guard hold(tick_mutex_);
  int done = 0;
  while (done < frames) {
    const int count = std::min(frames - done, static_cast<int>(mono_.size()));
    const platform::Cycles needed =
        synth_->clock().cycles_needed_for(synth_->samples_rendered() + count);
    // Every tick that falls before the end of these samples runs first, at its own cycle.
    while (running_ && devices::sound::tick_cycle(next_tick_) < needed) {
      event_cycle_ = devices::sound::tick_cycle(next_tick_++);
      // A copy keeps the handler alive should it restart the ticks with another.
      const std::shared_ptr<const Ticking> ticking = ticking_;
      if (ticking->handler() && ticking->wake) ticking->wake();
    }
    event_cycle_ = needed;
    const std::span<float> mono(mono_.data(), static_cast<std::size_t>(count));
    synth_->render(mono);
    if (gain_ != 1) {
      for (float& sample : mono) sample *= gain_;
    }
    if (fading_) fade(mono_.data(), count);
    for (int frame = 0; frame < count; ++frame) {
      for (int channel = 0; channel < channels_; ++channel) {
        out[(done + frame) * channels_ + channel] = mono_[static_cast<std::size_t>(frame)];
      }
    }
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
