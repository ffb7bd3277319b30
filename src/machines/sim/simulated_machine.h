// The simulated machine: virtual time that moves only when the program waits, scripted keys, and
// a record of everything the program showed, sounded, printed and started. No threads, no
// sleeping: the same configuration always gives the same record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machines/sim/key_script.h"
#include "platform/counted_clock.h"
#include "platform/machine.h"

namespace machines::sim {

// Keys typed from a virtual second on, one on each clock tick.
struct KeyScript {
  double from_seconds = 0;
  std::vector<ScriptedKey> keys;
};

struct SimConfig {
  platform::LocalTime start{2026, 12, 20, 10, 0, 0, 0};
  std::vector<KeyScript> keys;
  std::optional<std::string> stdin_text;  // standard input redirected from this text
  bool stdout_redirected = false;
  platform::DisplayClass display = platform::DisplayClass::vga;
  platform::TextModeFound text_mode{};
  std::vector<std::string> environment;
  double max_seconds = 900;
  std::size_t memory_bytes = 60 * 1024;  // the working memory the program may take
  bool programs_lack_memory = false;     // every program start fails for want of memory
};

// The last cycle a run given `max_seconds` can reach: what the outputs of the longest such run
// must hold.
platform::Cycles longest_run_cycles(double max_seconds);

// Thrown when the virtual clock passes the configured limit, or when the program waits for
// something that can never come.
struct Timeout {};

struct RecordedFrame {
  platform::Cycles cycle = 0;
  platform::Frame frame;
};

struct ToneEvent {
  enum class Kind { start, tone, end, cut };
  platform::Cycles cycle = 0;
  Kind event = Kind::tone;
  platform::ToneKind kind = platform::ToneKind::silent_remainder;  // the rest only for Kind::tone
  std::uint16_t ticks = 0;
  std::uint16_t divisor = 0;

  friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
};

struct ProgramRecord {
  std::string path;
  std::string tail;
};

class SimulatedMachine : public platform::Machine {
 public:
  explicit SimulatedMachine(SimConfig config);

  platform::Cycles cycles() const override { return now_; }
  platform::LocalTime local_now() const override;
  void set_local_time(const platform::LocalTime& now) override;
  platform::Cycles next_clock_tick(platform::Cycles after) const override;

  void start_ticks(platform::TickHandler handler) override;
  void stop_ticks() override;
  void hold_ticks() override { ++tick_holds_; }
  void release_ticks() override;
  // The speaker may be touched only from the tick handler or with the tick held off; anything
  // else fails an assertion.
  void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) override;
  void speaker(platform::SpeakerEvent event) override;

  platform::KeyboardBuffer& keyboard() override { return keyboard_; }

  platform::DisplayClass display_class() const override { return config_.display; }
  platform::TextModeFound text_mode_found() const override { return config_.text_mode; }
  void present(const platform::Frame& frame) override;
  void keep_after_run(std::string_view line) override { kept_lines_.emplace_back(line); }

  bool stdin_is_console() const override { return !config_.stdin_text.has_value(); }
  bool stdout_is_console() const override { return !config_.stdout_redirected; }
  void write_stdout(std::string_view bytes) override { stdout_.append(bytes); }
  [[nodiscard]] bool read_stdin_line(std::string& line) override;
  bool stdin_ended() const override { return stdin_ended_; }

  std::vector<std::string> environment() const override { return config_.environment; }
  platform::ProgramStart run_program(const std::string& path, const std::string& tail,
                                     platform::ProgramConsole& console) override;

  // The record.
  const std::vector<RecordedFrame>& frames() const { return frames_; }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  const std::string& stdout_bytes() const { return stdout_; }
  const std::vector<ProgramRecord>& programs() const { return programs_; }
  const std::vector<std::string>& kept_lines() const { return kept_lines_; }
  bool ticks_running() const { return tick_handler_ != nullptr; }
  double virtual_seconds() const { return static_cast<double>(now_) / platform::cycles_per_second; }

 protected:
  platform::WaitEnd wait_for_event(platform::Cycles deadline) override;

 private:
  struct PendingKey {
    platform::Cycles at;
    ScriptedKey key;
  };

  void require_speaker_access() const;

  SimConfig config_;
  platform::Cycles now_ = 0;
  platform::Cycles max_cycles_;
  platform::CountedClock clock_;
  std::vector<PendingKey> pending_keys_;  // in time order
  std::size_t next_key_ = 0;
  platform::TickHandler tick_handler_;
  platform::Cycles ticks_run_to_ = 0;  // the cycle of the last tick run, or where they started
  int tick_holds_ = 0;
  bool in_tick_handler_ = false;
  platform::KeyboardBuffer keyboard_;
  std::size_t stdin_position_ = 0;
  bool stdin_ended_ = false;

  std::vector<RecordedFrame> frames_;
  std::vector<ToneEvent> tones_;
  std::string stdout_;
  std::vector<ProgramRecord> programs_;
  std::vector<std::string> kept_lines_;
};

}  // namespace machines::sim
