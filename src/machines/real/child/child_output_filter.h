// What a child program writes, made safe for the terminal emulator before it gets there. The
// emulator trusts its input: a control sequence with more parameters than it keeps, a repeat of a
// wide character at the line's end, a repeat with nothing to repeat, a control character spelled
// as a UTF-8 character, or the answer to a device-control query makes it write outside its own
// memory or loop for ever. The filter reads the child's bytes as the emulator would and passes on
// only whole units the emulator handles safely: characters as valid UTF-8, control characters,
// escape and control sequences with a bounded length and at most `most_parameters` parameters.
// What none of our screen can show (strings: device control, operating system commands, private
// messages) is dropped whole. Between two units the emulator's reader is always at rest, so a
// unit cut off at the end of one read is held until the rest arrives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machines::real::child {

class ChildOutputFilter {
 public:
  // The most parameters (those joined by ':' counted one by one) a control sequence may carry.
  static constexpr int most_parameters = 16;
  // The most bytes of an escape or control sequence, from its ESC to its final byte; a longer
  // one is dropped whole.
  static constexpr std::size_t longest_sequence = 512;

  // `line_width` is the child's terminal's width, the most a repeat sequence repeats.
  explicit ChildOutputFilter(int line_width);

  // The bytes of `output` that may go to the emulator now, after those held from before.
  std::string filter(std::string_view output);

 private:
  enum class State {
    ground,
    escape,            // after ESC, with its intermediate bytes
    control_sequence,  // after ESC [
    string,            // inside a string that is dropped
    string_escape,     // an ESC inside a dropped string: its terminator, or a new sequence
  };

  void ground_byte(std::uint8_t byte, std::string& out);
  void escape_byte(std::uint8_t byte, std::string& out);
  void control_sequence_byte(std::uint8_t byte, std::string& out);
  void string_byte(std::uint8_t byte);
  // A byte that acts wherever it comes: a control character, ESC, or one that cancels the
  // sequence. True when it has been dealt with.
  bool control_byte(std::uint8_t byte, std::string& out);
  // Passes on the control sequence held, its final byte last, as the emulator may take it.
  void finish_control_sequence(std::string& out);
  void text_byte(std::uint8_t byte, std::string& out);
  void emit_character(std::string& out);
  void emit_replacement(std::string& out);
  // Begins an escape sequence, or a control sequence with its ESC [.
  void start_sequence(State state);
  void hold(std::uint8_t byte);

  int line_width_;
  State state_ = State::ground;
  // The sequence read so far, from its ESC; its length stays within longest_sequence, and once
  // it would pass it the sequence is marked too long and dropped at its end.
  std::string sequence_;
  bool too_long_ = false;
  // Inside a control sequence: where its parameters start (after the private leader bytes), and
  // where its intermediate bytes start once they have begun (after which no parameter byte may
  // follow).
  std::size_t parameters_start_ = 0;
  std::optional<std::size_t> intermediates_start_;
  // The UTF-8 character read so far and how many bytes it takes. The emulator keeps a character
  // begun before a control character or a sequence and ends it after, so this does too.
  std::string character_;
  std::size_t character_length_ = 0;
  // The last character passed on, which a repeat sequence repeats.
  std::string last_character_;
};

}  // namespace machines::real::child
