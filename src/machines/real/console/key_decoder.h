// Turns the bytes a terminal sends for typed keys into key presses as the PC's keyboard makes
// them: characters in code page 437, Enter as 13, Backspace as 8, Escape as 27, and presses
// without a character for keys that make none there (arrows, function keys, Alt combinations).
// Ctrl+C is the Break key, and Ctrl+Z asks for the program to be suspended. The terminal's
// answers to the program's own queries come through the same bytes and are told apart.
//
// A lone Escape byte is the start of every sequence, so Escape by itself is known only once no
// further byte has come for a short time: the caller gives the time with every call, which also
// lets tests move time as they like.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard_buffer.h"

namespace machines::real::console {

struct KeyEvent {
  enum class Kind {
    press,    // a key press, Ctrl+Break (Ctrl+C on a terminal) among them: `press`
    suspend,  // Ctrl+Z: the user wants the shell back for a while
    report,   // the terminal answering a query; `report` holds the bytes after ESC [
  };
  Kind kind = Kind::press;
  platform::KeyPress press = platform::KeyPress::no_character();
  std::string report;

  static KeyEvent typing(std::uint8_t code) {
    return {Kind::press, platform::KeyPress::typing(code), {}};
  }
  static KeyEvent no_character() { return {Kind::press, platform::KeyPress::no_character(), {}}; }
  static KeyEvent break_key() { return {Kind::press, platform::KeyPress::break_key(), {}}; }
  static KeyEvent suspend() { return {Kind::suspend, {}, {}}; }
  static KeyEvent reporting(std::string bytes) { return {Kind::report, {}, std::move(bytes)}; }

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Puts the presses among `events` into `keyboard`, in order. A suspend calls `suspend`, when
// given, at its place among them; a report is no key at all.
void deliver_keys(const std::vector<KeyEvent>& events, platform::KeyboardBuffer& keyboard,
                  const std::function<void()>& suspend = {});

class KeyDecoder {
 public:
  using Milliseconds = std::chrono::milliseconds;
  // How long a sequence may pause between its bytes before what came is taken as it stands.
  static constexpr Milliseconds sequence_time_out{50};

  // Decodes `bytes`, which arrived at time `now`.
  std::vector<KeyEvent> feed(std::string_view bytes, Milliseconds now);
  // Ends a sequence that has waited out its time by `now`.
  std::vector<KeyEvent> expire(Milliseconds now);
  // When the sequence now waiting times out, if one is waiting.
  std::optional<Milliseconds> deadline() const;
  // Drops any part of a sequence (the terminal was lent to another program).
  void reset();

 private:
  enum class State { ground, escape, control_sequence, linux_function_key, single_shift, utf8 };

  void take(std::uint8_t byte, std::vector<KeyEvent>& events);
  void take_utf8(std::uint8_t byte, std::vector<KeyEvent>& events);
  void end_control_sequence(std::vector<KeyEvent>& events);
  void abandon(std::vector<KeyEvent>& events);

  State state_ = State::ground;
  std::string sequence_;     // the bytes of a control sequence after ESC [
  char32_t code_point_ = 0;  // the UTF-8 character being read
  int continuations_left_ = 0;
  int continuation_count_ = 0;
  bool alt_held_ = false;  // the character follows an Escape: an Alt combination
  Milliseconds last_byte_{0};
};

}  // namespace machines::real::console
