// The tick and the speaker's sound from the sound card. SDL's audio callback asks for a buffer of
// samples; within it the tone player's handler runs at the exact sample where each tick falls,
// and the synthesiser renders the speaker between ticks. The tick's time is the sound's own, so
// the notes keep their lengths to the sample, whatever the callback's timing.
//
// Holding the tick off takes the tick lock, which the callback holds while it makes a buffer; the
// program holds it only for the few instructions of an enqueue or a start or stop.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "devices/sound/speaker_synth.h"
#include "machines/real/audio/tick_source.h"

namespace machines::real::audio {

// What ticks that ran elsewhere leave for the device to go on from: whether they still run and
// with which handler, and the speaker as it stands.
struct TicksHandedOver {
  bool running = false;
  platform::TickHandler handler;
  std::function<void()> wake;
  bool speaker_on = false;
  std::uint16_t divisor = 0;  // 0: none since the speaker switched on
};

class SdlAudioTickSource : public TickSource {
  struct Key {};  // only open() makes one

 public:
  // Opens the default sound device, the speaker's sound scaled by `gain` (0 to 1); nothing when
  // there is none (a headless machine: SDL starts, but no device opens). The audio library's own
  // complaints are kept off the terminal, and its signal handlers out of the program. May be
  // called on any thread. The callback runs the ticks with `tick_mutex` held, and hold() takes
  // it, so that a source that hands the ticks over to this one keeps both off with one lock.
  static std::unique_ptr<SdlAudioTickSource> open(std::recursive_mutex& tick_mutex, float gain = 1);

  SdlAudioTickSource(Key, std::recursive_mutex& tick_mutex, float gain);
  ~SdlAudioTickSource() override;
  SdlAudioTickSource(const SdlAudioTickSource&) = delete;
  SdlAudioTickSource& operator=(const SdlAudioTickSource&) = delete;

  // `wake` runs inside the callback, with the tick lock held: it may signal, but must not wait
  // for anything the program holds while it holds the tick off. The first tick falls on the
  // first tick of the sound's own clock after the sound made so far.
  void start(platform::TickHandler handler, std::function<void()> wake) override;
  // Goes on from ticks that ran elsewhere, on the first tick of the sound's clock after the
  // sound made so far: the tone sounding then starts there, and so do the ticks.
  void take_over(TicksHandedOver ticks);
  void stop() override;
  void hold() override { tick_mutex_.lock(); }
  void release() override { tick_mutex_.unlock(); }
  void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) override;
  void speaker(platform::SpeakerEvent event) override;
  // Fades a tone that still sounds over a few milliseconds, lets the device take a buffer of the
  // silence after the last sound, and closes the device. When the sound died away earlier, it
  // closes at once.
  void shut_down() override;

  // What the device granted.
  int sample_rate_hz() const { return sample_rate_hz_; }
  int buffer_frames() const { return static_cast<int>(mono_.size()); }
  int channels() const { return channels_; }

 private:
  struct Ticking {
    platform::TickHandler handler;
    std::function<void()> wake;
  };

  static void fill_callback(void* self, std::uint8_t* stream, int length_bytes);
  [[nodiscard]] bool open_device();
  void fill(float* out, int frames);
  void fade(float* samples, int count);
  // After a change to the synthesiser: marks where the sound stopped, if it just did.
  void note_silence_from(bool was_sounding);
  // Whether a whole buffer of silence after the last sound has been made: nothing is left to
  // hear once the device has it.
  bool quiet() const;

  std::recursive_mutex& tick_mutex_;
  std::uint32_t device_ = 0;
  bool audio_started_ = false;
  int sample_rate_hz_ = 0;
  int channels_ = 1;
  float gain_ = 1;
  std::optional<devices::sound::SpeakerSynth> synth_;
  std::vector<float> mono_;

  // Touched by the callback, and by the program only with the tick lock held.
  bool running_ = false;
  std::shared_ptr<const Ticking> ticking_;
  std::int64_t next_tick_ = 1;
  platform::Cycles event_cycle_ = 0;  // where a change made now lands in the sound
  // The first sample from which the sound is silent: the speaker's last sound has died away.
  std::int64_t silent_from_sample_ = 0;
  bool closing_ = false;
  bool fading_ = false;
  float fade_gain_ = 1;
  float fade_step_ = 0;

  std::mutex quiet_mutex_;
  std::condition_variable quiet_changed_;
  bool quiet_ = false;
};

}  // namespace machines::real::audio
