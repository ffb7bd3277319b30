// Turns the bytes a terminal sends for typed keys into key presses as the PC's keyboard makes
// them: characters in code page 437, Enter as 13, Backspace as 8, Escape as 27, an extended code
// for the keys that make one there (arrows, function keys, Insert, Delete, Home, End, Page Up and
// Down, Alt with a key), and presses without a character for Shift, Ctrl and Alt by themselves,
// which only the kitty keyboard protocol reports. Ctrl+C is the Break key, and Ctrl+Z asks for
// the program to be suspended.
//
// The terminal's answers come through the same bytes. Every control sequence is read to its
// end, in its 7-bit and 8-bit forms: a control sequence to its final byte, a device control,
// operating system, application program, privacy message or start-of-string string to its
// terminator, however long (only the first part is kept), so that no byte of an answer is ever
// taken for a key. The control sequences that are keys become presses; the others are reports,
// and a report no one asked for is no key at all. The strings are no keys either: those the
// program asks for are picked out before the decoder (see the terminal's probe).
//
// A lone Escape byte is the start of every sequence, so Escape by itself (or Alt with the key
// after it) is known only once no further byte has come for a short time; a sequence begun may
// pause longer between its bytes, as an answer from a terminal far away does. The caller gives
// the time with every call, which also lets tests move time as they like.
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
  static KeyEvent extended() { return {Kind::press, platform::KeyPress::extended(), {}}; }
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
  // How long an Escape waits for the byte that makes it the start of a sequence.
  static constexpr Milliseconds escape_time_out{100};
  // How long a sequence begun may pause between its bytes before it is given up.
  static constexpr Milliseconds sequence_time_out{1000};
  // The longer of the two: by then whatever waited has been taken.
  static constexpr Milliseconds longest_time_out = sequence_time_out;
  // How much of a control sequence is kept; a longer one is read to its end and dropped.
  static constexpr std::size_t longest_kept = 4096;

  // Decodes `bytes`, which arrived at time `now`.
  std::vector<KeyEvent> feed(std::string_view bytes, Milliseconds now);
  // Ends a sequence that has waited out its time by `now`.
  std::vector<KeyEvent> expire(Milliseconds now);
  // When the sequence now waiting times out, if one is waiting.
  std::optional<Milliseconds> deadline() const;
  // Drops any part of a sequence (the terminal was lent to another program).
  void reset();

 private:
  enum class State {
    ground,
    escape,
    control_sequence,       // after ESC [ or CSI, up to the final byte
    command_string,         // after ESC P, ], _, ^ or X (or their 8-bit forms), up to the end
    command_string_escape,  // an Escape inside a string: ESC \ ends it
    linux_function_key,     // ESC [ [ and a letter
    single_shift,           // ESC O (or SS3) and a letter
    utf8,
  };

  void take(std::uint8_t byte, std::vector<KeyEvent>& events);
  void take_ground(std::uint8_t byte, std::vector<KeyEvent>& events);
  void take_escape(std::uint8_t byte, std::vector<KeyEvent>& events);
  void take_control_sequence(std::uint8_t byte, std::vector<KeyEvent>& events);
  void take_command_string(std::uint8_t byte, std::vector<KeyEvent>& events);
  void take_utf8(std::uint8_t byte, std::vector<KeyEvent>& events);
  // A C1 control (0x80 to 0x9F), as a byte or as a UTF-8 character.
  void take_c1(std::uint8_t control, std::vector<KeyEvent>& events);
  // Begins the sequence that `introducer` (the byte after ESC, or the C1 control's 7-bit form)
  // introduces; false when it introduces none.
  bool begin_sequence(std::uint8_t introducer, bool after_escape);
  void end_control_sequence(std::vector<KeyEvent>& events);
  // A sequence given up before its end: an introducer alone after an Escape was Alt with that
  // key; anything more was an answer cut short, and is dropped.
  void give_up(std::vector<KeyEvent>& events);

  State state_ = State::ground;
  std::string sequence_;           // the bytes of a control sequence after its introducer
  bool sequence_dropped_ = false;  // too long, or not a sequence: read on to its end and drop it
  std::uint8_t introducer_ = 0;    // the byte after ESC that began the sequence, 0 for C1
  bool nothing_after_introducer_ = true;
  char32_t code_point_ = 0;  // the UTF-8 character being read
  int continuations_left_ = 0;
  int continuation_count_ = 0;
  bool alt_held_ = false;  // the character follows an Escape: an Alt combination
  Milliseconds last_byte_{0};
};

}  // namespace machines::real::console
