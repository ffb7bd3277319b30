#include "platform/real/audio/sdl_audio_tick_source.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <span>

#include "platform/sound/tick_times.h"

namespace platform::real {

namespace {

constexpr int wanted_rate_hz = 48'000;
// 256 frames are 5.3 ms at 48 kHz: a new note is heard well within 30 ms of its queueing.
constexpr int wanted_frames = 256;
constexpr double fade_seconds = 0.010;
// Whole buffers of silence made after the fade before the device closes, so the fade has left the
// card's own buffers and closing cuts nothing off.
constexpr int silent_buffers_before_closing = 3;
constexpr auto longest_shut_down = std::chrono::milliseconds(500);

// libasound reports a missing sound card on stderr, where it would land in the middle of the
// drawn screen; the failure itself is seen by SDL and handled.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// Blocks every signal in the calling thread while it lives, so that the threads SDL starts
// meanwhile (the audio thread above all) inherit that and leave the program's signals to its
// main thread.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all{};
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_{};
};

}  // namespace

SdlAudioTickSource::SdlAudioTickSource(Key, float gain) : gain_(gain) {}

std::unique_ptr<SdlAudioTickSource> SdlAudioTickSource::open(float gain) {
  ::snd_lib_error_set_handler(&ignore_alsa_message);
  auto source = std::make_unique<SdlAudioTickSource>(Key{}, gain);
  if (!source->open_device()) return nullptr;
  return source;
}

bool SdlAudioTickSource::open_device() {
  const SignalsBlocked blocked;
  // The program handles its own signals: the terminal must be put back before it ends.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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

void SdlAudioTickSource::start(TickHandler handler, std::function<void()> wake) {
  auto ticking = std::make_shared<const Ticking>(Ticking{std::move(handler), std::move(wake)});
  hold();
  ticking_ = std::move(ticking);
  running_ = true;
  next_tick_ = sound::first_tick_after(event_cycle_);
  release();
}

void SdlAudioTickSource::stop() {
  hold();
  running_ = false;
  release();
}

// SDL's device lock may be taken again by the thread that holds it, and the callback runs with
// it held, so the handler itself may hold the tick off.
void SdlAudioTickSource::hold() {
  SDL_LockAudioDevice(device_);
}
void SdlAudioTickSource::release() {
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioTickSource::sound(std::uint8_t, std::uint16_t, std::uint16_t divisor) {
  hold();
  synth_->set_divisor(event_cycle_, divisor);
  release();
}

void SdlAudioTickSource::speaker(SpeakerEvent event) {
  hold();
  if (event == SpeakerEvent::start) {
    synth_->switch_on(event_cycle_);
  } else {
    synth_->switch_off(event_cycle_);
  }
  release();
}

void SdlAudioTickSource::shut_down() {
  if (device_ == 0) return;
  hold();
  running_ = false;
  fading_ = true;
  release();
  {
    std::unique_lock lock(faded_mutex_);
    faded_changed_.wait_for(lock, longest_shut_down, [this] { return faded_; });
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
  int done = 0;
  while (done < frames) {
    const int count = std::min(frames - done, static_cast<int>(mono_.size()));
    const Cycles needed = synth_->clock().cycles_needed_for(synth_->samples_rendered() + count);
    // Every tick that falls before the end of these samples runs first, at its own cycle.
    while (running_ && sound::tick_cycle(next_tick_) < needed) {
      event_cycle_ = sound::tick_cycle(next_tick_++);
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
}

void SdlAudioTickSource::fade(float* samples, int count) {
  if (fade_gain_ == 0) {
    // A whole buffer of silence after the fade.
    std::fill(samples, samples + count, 0.0F);
    if (++silent_buffers_ != silent_buffers_before_closing) return;
    {
      std::lock_guard lock(faded_mutex_);
      faded_ = true;
    }
    faded_changed_.notify_all();
    return;
  }
  for (int i = 0; i < count; ++i) {
    samples[i] *= fade_gain_;
    fade_gain_ = std::max(0.0F, fade_gain_ - fade_step_);
  }
}

}  // namespace platform::real
