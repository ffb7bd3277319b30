// The keyboard as the program sees it: a buffer of typed characters, a count of every key press
// (also of presses that make no character), and the mark that Ctrl+Break leaves.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace platform {

// Character codes of the keys that make a control character.
inline constexpr std::uint8_t key_enter = 13;
inline constexpr std::uint8_t key_backspace = 8;
inline constexpr std::uint8_t key_escape = 27;

// What an extended code holds in the buffer for its character: 0, which no typed character
// makes.
inline constexpr std::uint8_t extended_code = 0;

// A key press as a backend hands it on: a key that makes a character; one that puts an
// extended code in the buffer (the arrows, the function keys, Insert, Delete, Home, End, Page Up
// and Page Down, Alt with a key); one that makes nothing at all (Shift, Ctrl, Alt and the lock
// keys by themselves); or Ctrl+Break.
struct KeyPress {
  enum class Kind { character, extended, no_character, break_key };
  Kind kind = Kind::no_character;
  std::uint8_t character = 0;

  static constexpr KeyPress typing(std::uint8_t code) { return {Kind::character, code}; }
  static constexpr KeyPress extended() { return {Kind::extended, extended_code}; }
  static constexpr KeyPress no_character() { return {Kind::no_character, 0}; }
  static constexpr KeyPress break_key() { return {Kind::break_key, 0}; }

  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The buffer is filled by a backend (a reader thread, a window's event loop or the simulator) and
// read by the program's one thread, so every operation takes the buffer's own lock.
class KeyboardBuffer {
 public:
  // The buffer holds as many characters as the PC's keyboard buffer: further keys are dropped,
  // though their presses still count.
  static constexpr std::size_t capacity = 15;

  // A key press. A key that makes a character puts it in the buffer, and one that makes an
  // extended code puts extended_code there; Shift, Ctrl, Alt and the lock keys make none, but
  // they are presses all the same.
  void press(std::optional<std::uint8_t> character);
  // Ctrl+Break: taken by the system, never put in the buffer, but a press like any other.
  void press_break();
  // Either of the above, as the press says.
  void press(const KeyPress& key);

  std::uint64_t press_count() const;
  bool has_key() const;
  std::optional<std::uint8_t> read_key();
  void flush();

  bool break_pending() const;
  void clear_break();
  // Leaves the mark without a press: the program's own mark, put back after a child program
  // had the keyboard.
  void mark_break();

  // Called after every press, outside the lock, so that a waiting machine can wake.
  void on_press(std::function<void()> notify);

  // Whether the program is reading a typed line from the keyboard now (the command processor's
  // line editor, at the DATE and TIME requests): a machine whose users may have no keyboard of
  // their own, such as a phone's web page, brings one up meanwhile.
  void set_line_wanted(bool wanted);
  bool line_wanted() const;

 private:
  void notify_press();

  mutable std::mutex mutex_;
  std::deque<std::uint8_t> characters_;
  std::uint64_t presses_ = 0;
  bool break_pending_ = false;
  bool line_wanted_ = false;
  std::function<void()> notify_;
};

}  // namespace platform
