#include "machines/sim/simulated_machine.h"

#include <algorithm>
#include <cmath>

#include "machines/sim/program_file.h"
#include "platform/assertion.h"

namespace machines::sim {

namespace {

// Marks the tick handler as running for as long as it lives, however the handler leaves.
class TickHandlerRunning {
 public:
  explicit TickHandlerRunning(bool& running) : running_(running) { running_ = true; }
  ~TickHandlerRunning() { running_ = false; }
  TickHandlerRunning(const TickHandlerRunning&) = delete;
  TickHandlerRunning& operator=(const TickHandlerRunning&) = delete;

 private:
  bool& running_;
};

}  // namespace

platform::Cycles longest_run_cycles(double max_seconds) {
  return static_cast<platform::Cycles>(std::llround(max_seconds * platform::cycles_per_second));
}

SimulatedMachine::SimulatedMachine(SimConfig config)
    : config_(std::move(config)),
      max_cycles_(longest_run_cycles(config_.max_seconds)),
      clock_(config_.start) {
  set_memory_limit(config_.memory_bytes);
  for (const KeyScript& script : config_.keys) {
    platform::Cycles from =
        static_cast<platform::Cycles>(std::ceil(script.from_seconds * platform::cycles_per_second));
    platform::Cycles at = next_clock_tick(from - 1);
    for (const ScriptedKey& key : script.keys) {
      pending_keys_.push_back({at, key});
      at += platform::clock_tick_cycles;
    }
  }
  std::stable_sort(pending_keys_.begin(), pending_keys_.end(),
                   [](const PendingKey& a, const PendingKey& b) { return a.at < b.at; });
}

platform::LocalTime SimulatedMachine::local_now() const {
  return clock_.local_now(now_);
}

void SimulatedMachine::set_local_time(const platform::LocalTime& now) {
  clock_.set_local_time(now_, now);
}

platform::Cycles SimulatedMachine::next_clock_tick(platform::Cycles after) const {
  return clock_.next_clock_tick(after);
}

void SimulatedMachine::start_ticks(platform::TickHandler handler) {
  // The first tick is the first one after this moment; a handler given while the ticks run
  // takes the ticks on from where they stand.
  if (!tick_handler_) ticks_run_to_ = now_;
  tick_handler_ = std::move(handler);
}

void SimulatedMachine::stop_ticks() {
  tick_handler_ = nullptr;
}

void SimulatedMachine::release_ticks() {
  GREETING_ASSERT(tick_holds_ > 0, "the tick is released only after it was held off");
  --tick_holds_;
}

// On the real machine the tick runs on a thread of its own, so a speaker change made anywhere
// else could meet the tick half way; here nothing could go wrong, and that is why the rule is
// checked here, where every test runs.
void SimulatedMachine::require_speaker_access() const {
  GREETING_ASSERT(in_tick_handler_ || tick_holds_ > 0,
                  "the speaker is touched only from the tick handler or with the tick held off");
}

void SimulatedMachine::sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) {
  require_speaker_access();
  tones_.push_back({now_, ToneEvent::Kind::tone, kind, ticks, divisor});
}

void SimulatedMachine::speaker(platform::SpeakerEvent event) {
  require_speaker_access();
  static constexpr ToneEvent::Kind kinds[] = {ToneEvent::Kind::start, ToneEvent::Kind::end,
                                              ToneEvent::Kind::cut};
  tones_.push_back(
      {now_, kinds[static_cast<int>(event)], platform::ToneKind::silent_remainder, 0, 0});
}

void SimulatedMachine::present(const platform::Frame& frame) {
  if (!frames_.empty() && frames_.back().frame == frame) return;
  frames_.push_back({now_, frame});
}

bool SimulatedMachine::read_stdin_line(std::string& line) {
  if (!config_.stdin_text) return false;
  if (stdin_position_ >= config_.stdin_text->size()) {
    stdin_ended_ = true;
    return false;
  }
  const std::string& text = *config_.stdin_text;
  std::size_t end = text.find('\n', stdin_position_);
  if (end == std::string::npos) end = text.size();
  line = text.substr(stdin_position_, end - stdin_position_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  stdin_position_ = end + 1;
  return true;
}

platform::ProgramStart SimulatedMachine::run_program(const std::string& path,
                                                     const std::string& tail,
                                                     platform::ProgramConsole&) {
  programs_.push_back({path, tail});
  if (config_.programs_lack_memory) return platform::ProgramStart::not_enough_memory;
  // An external program is not run here: the answer is the one its start would get.
  const platform::ProgramStart start = program_start_answer(path);
  // A child reads the standard input it shares with the program: when nothing is left of it,
  // the child's first read meets its end.
  if (start == platform::ProgramStart::started && config_.stdin_text &&
      stdin_position_ >= config_.stdin_text->size()) {
    stdin_ended_ = true;
  }
  return start;
}

platform::WaitEnd SimulatedMachine::wait_for_event(platform::Cycles deadline) {
  for (;;) {
    platform::Cycles key_at =
        next_key_ < pending_keys_.size() ? pending_keys_[next_key_].at : platform::no_deadline;
    // The next tick counts from the last one that ran, not from now: a key or a deadline that
    // falls on a tick's cycle moves the clock there without running it.
    platform::Cycles tick_at =
        tick_handler_ ? clock_.next_fast_tick(ticks_run_to_) : platform::no_deadline;
    platform::Cycles next = std::min({key_at, tick_at, deadline});
    if (next == platform::no_deadline || next > max_cycles_) {
      now_ = std::max(now_, max_cycles_);
      throw Timeout{};
    }
    now_ = std::max(now_, next);
    // What falls on one cycle comes in a fixed order: the tick first, as the timer's interrupt
    // comes before the keyboard's, then the keys; the key is not lost either way, it is met on
    // the next turn, or by the next wait, at this same cycle.
    if (next == tick_at) {
      ticks_run_to_ = tick_at;
      // The handler may stop the ticks itself, so it runs from a copy.
      platform::TickHandler handler = tick_handler_;
      bool look_again = false;
      {
        TickHandlerRunning running(in_tick_handler_);
        look_again = handler().wake;
      }
      if (look_again) return platform::WaitEnd::tick;
      continue;
    }
    if (next == key_at) {
      // Every key due by now arrives together.
      while (next_key_ < pending_keys_.size() && pending_keys_[next_key_].at <= now_) {
        keyboard_.press(pending_keys_[next_key_++].key);
      }
      return platform::WaitEnd::key_press;
    }
    return platform::WaitEnd::deadline;
  }
}

}  // namespace machines::sim
