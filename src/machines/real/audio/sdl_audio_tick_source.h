// The tick and the speaker's sound from the sound card. SDL's audio callback asks for a buffer of
// samples; within it the tone player's handler runs at the exact sample where each tick falls,
// and the synthesiser renders the speaker between ticks. The tick's place is counted in the
// sound's own samples, so the notes keep their lengths to the sample, however the callbacks
// come; and the sound's pace is held to real time (device_pace.h), so the music keeps its time
// on a device that takes samples too fast or falls behind.
//
// On its own the device runs the ticks from its first callback. A source that hands the ticks
// to it and takes them back (sound_card_tick_source.h) attaches to it instead: the device then
// calls that source at the start of every callback, and runs ticks only between a take_over()
// and a give_back().
//
// Holding the tick off takes the tick lock, which the callback holds while it makes a buffer; the
// program holds it only for the few instructions of an enqueue or a start or stop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "devices/sound/speaker_synth.h"
#include "machines/real/audio/device_pace.h"
#include "machines/real/audio/speaker_log.h"
#include "machines/real/audio/tick_lock.h"
#include "machines/real/audio/tick_source.h"

namespace machines::real::audio {

// What a device taking the ticks over goes on from.
struct TakeOver {
  bool running = false;
  platform::TickHandler handler;
  std::function<void()> wake;
  std::int64_t now_nanoseconds = 0;  // the callback's instant
  // The music's instant that the buffer's first sample sounds; every change and tick lands
  // as far after that sample as its instant lies after this one.
  std::int64_t sound_from_nanoseconds = 0;
  std::int64_t next_tick_nanoseconds = 0;  // the next tick's instant
  SpeakerState first_state;                // as it stands at sound_from
  std::vector<SpeakerChange> changes;      // after sound_from, in order
};

class SdlAudioTickSource : public TickSource {
  struct Key {};  // only open() makes one

 public:
  // Opens the default sound device, the speaker's sound scaled by `gain` (0 to 1); nothing when
  // there is none (a headless machine: SDL starts, but no device opens). The audio library's own
  // complaints are kept off the terminal, and its signal handlers out of the program. May be
  // called on any thread. The callback runs the ticks with `tick_mutex` held, and hold() takes
  // it, so that a source that hands the ticks over to this one keeps both off with one lock.
  // The lock is shared, so that a device closed on a thread of its own may outlive the source
  // that handed it the ticks.
  static std::unique_ptr<SdlAudioTickSource> open(std::shared_ptr<TickLock> tick_lock,
                                                  float gain = 1);

  SdlAudioTickSource(Key, std::shared_ptr<TickLock> tick_lock, float gain);
  ~SdlAudioTickSource() override;
  SdlAudioTickSource(const SdlAudioTickSource&) = delete;
  SdlAudioTickSource& operator=(const SdlAudioTickSource&) = delete;

  // `wake` runs inside the callback, with the tick lock held: it may signal, but must not wait
  // for anything the program holds while it holds the tick off. The first tick falls one tick
  // after the sound made so far.
  void start(platform::TickHandler handler, std::function<void()> wake) override;
  void stop() override;
  void hold() override { tick_mutex_.lock(); }
  void release() override { tick_mutex_.unlock(); }
  void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) override;
  void speaker(platform::SpeakerEvent event) override;
  // Fades a tone that still sounds over a few milliseconds, lets the device take a buffer of the
  // silence after the last sound, and closes the device. When the sound died away earlier, it
  // closes at once.
  void shut_down() override;
  // The first part of shut_down(): the fade and the silence after it, without the closing.
  void fade_out();

  // For a source that hands the ticks to the device and takes them back, all with the tick lock
  // held. `call` runs at the start of every callback, with the callback's instant, until
  // detach(); after detach() the device only makes silence, at once, until it is closed. A
  // device is detached before it is closed: its callback may wait for real time while it holds
  // the audio library's lock, which the closing must take.
  using Call = std::function<void(std::int64_t now_nanoseconds)>;
  void attach(Call call);
  void detach();
  // From inside the call: the device runs the ticks and the speaker from here on.
  void take_over(const TakeOver& ticks);
  // The device runs no more ticks, and answers when the next one is due on the monotonic clock.
  std::int64_t give_back();
  // The device's last call for sound, on the monotonic clock; nothing before its first.
  std::optional<std::int64_t> last_call_nanoseconds() const;
  // Whether the audio library reports the device gone (its server died, it was unplugged).
  bool reported_lost() const;
  // The audio library's number for the device.
  std::uint32_t device_id() const { return device_; }
  // Closes the device, but leaves the audio library started, to be ended on the thread that
  // ends the library's other parts (a window's): a run that ends closes its device on a thread
  // of its own. Answers whether this device had started the library's audio.
  bool close_leaving_the_library();
  // Whether the device writes its sound to a file (SDL's disk driver), whose end is lost unless
  // the device is closed before the process ends.
  bool writes_a_file() const { return writes_a_file_; }
  // What the device granted.
  int sample_rate_hz() const { return sample_rate_hz_; }
  int buffer_frames() const { return static_cast<int>(mono_.size()); }
  int channels() const { return channels_; }

 private:
  struct Ticking {
    platform::TickHandler handler;
    std::function<void()> wake;
  };
  // A change of the speaker taken over from the timer, at its place in the sound.
  struct ChangeAt {
    platform::Cycles at = 0;
    SpeakerState state;
  };

  static void fill_callback(void* self, std::uint8_t* stream, int length_bytes);
  void close_device();
  bool open_device();
  void fill(float* out, int frames);
  // Holds the sound to real time; false when the device was detached meanwhile.
  bool keep_pace(std::unique_lock<TickLock>& hold, std::int64_t& now);
  void catch_up(platform::Cycles skip);
  // Runs the next tick, its changes landing at `at`.
  void run_tick(platform::Cycles at);
  void render(float* out, int first_frame, int count);
  // Sets the synthesiser to `state` at event_cycle_.
  void apply(SpeakerState state);
  void fade(float* samples, int count);
  // After a change to the synthesiser: marks where the sound stopped, if it just did.
  void note_silence_from(bool was_sounding);
  // Whether a whole buffer of silence after the last sound has been made: nothing is left to
  // hear once the device has it.
  bool quiet() const;

  std::shared_ptr<TickLock> tick_lock_;
  TickLock& tick_mutex_;
  std::uint32_t device_ = 0;
  bool audio_started_ = false;  // by this device, which ends it again
  bool writes_a_file_ = false;
  int sample_rate_hz_ = 0;
  int channels_ = 1;
  float gain_ = 1;
  std::optional<devices::sound::SpeakerSynth> synth_;
  std::vector<float> mono_;
  std::atomic<std::int64_t> last_call_ = -1;

  // Touched by the callback, and by the program only with the tick lock held.
  Call call_;
  bool detached_ = false;
  bool owning_ = true;  // runs the ticks: on its own from the start, attached between take-overs
  bool paced_ = false;  // the pace has its anchor
  DevicePace pace_;
  std::condition_variable_any pace_waiting_;
  bool running_ = false;
  std::shared_ptr<const Ticking> ticking_;
  platform::Cycles next_tick_cycle_ = platform::fast_tick_cycles;
  platform::Cycles event_cycle_ = 0;  // where a change made now lands in the sound
  SpeakerState state_;                // as the synthesiser was last set
  std::vector<ChangeAt> changes_;     // taken over and not yet reached
  std::size_t next_change_ = 0;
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
