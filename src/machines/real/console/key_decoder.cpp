#include "machines/real/console/key_decoder.h"

#include "devices/fonts/code_page_lookup.h"

namespace machines::real::console {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t control_c = 0x03;
constexpr std::uint8_t control_z = 0x1A;
constexpr std::uint8_t delete_code = 0x7F;
// Longer control sequences are not keys a terminal sends: cut off, they are one odd press.
constexpr std::size_t longest_sequence = 32;

bool is_parameter_or_intermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool is_final(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The answers to the queries the program sends at start: the primary device attributes
// (CSI ? ... c) and a mode report (CSI ? ... $ y).
bool is_report(const std::string& sequence) {
  if (sequence.size() < 2 || sequence.front() != '?') return false;
  const char final_byte = sequence.back();
  if (final_byte == 'c') return true;
  return final_byte == 'y' && sequence[sequence.size() - 2] == '$';
}

}  // namespace

void deliver_keys(const std::vector<KeyEvent>& events, platform::KeyboardBuffer& keyboard,
                  const std::function<void()>& suspend) {
  for (const KeyEvent& event : events) {
    switch (event.kind) {
      case KeyEvent::Kind::press:
        keyboard.press(event.press);
        break;
      case KeyEvent::Kind::suspend:
        if (suspend) suspend();
        break;
      case KeyEvent::Kind::report:
        break;
    }
  }
}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, Milliseconds now) {
  std::vector<KeyEvent> events = expire(now);
  for (char byte : bytes) take(static_cast<std::uint8_t>(byte), events);
  last_byte_ = now;
  return events;
}

std::optional<KeyDecoder::Milliseconds> KeyDecoder::deadline() const {
  if (state_ == State::ground) return std::nullopt;
  return last_byte_ + sequence_time_out;
}

std::vector<KeyEvent> KeyDecoder::expire(Milliseconds now) {
  std::vector<KeyEvent> events;
  if (state_ == State::ground || now < last_byte_ + sequence_time_out) return events;
  if (state_ == State::escape) {
    // Nothing followed: the Escape key itself.
    events.push_back(KeyEvent::typing(platform::key_escape));
    state_ = State::ground;
  } else {
    abandon(events);
  }
  return events;
}

void KeyDecoder::reset() {
  state_ = State::ground;
  sequence_.clear();
  alt_held_ = false;
}

void KeyDecoder::abandon(std::vector<KeyEvent>& events) {
  // A sequence cut short is still a key someone pressed, though no character can be made of it.
  events.push_back(KeyEvent::no_character());
  reset();
}

void KeyDecoder::end_control_sequence(std::vector<KeyEvent>& events) {
  if (is_report(sequence_)) {
    events.push_back(KeyEvent::reporting(sequence_));
  } else {
    events.push_back(KeyEvent::no_character());
  }
  reset();
}

void KeyDecoder::take(std::uint8_t byte, std::vector<KeyEvent>& events) {
  switch (state_) {
    case State::ground:
      break;
    case State::escape:
      if (byte == '[') {
        state_ = State::control_sequence;
        sequence_.clear();
      } else if (byte == 'O') {
        state_ = State::single_shift;
      } else if (byte == escape) {
        // Escape pressed twice: the first is a key of its own, the second may begin a sequence.
        events.push_back(KeyEvent::typing(platform::key_escape));
      } else if (byte < 0x20) {
        // A control key right after Escape: two keys, not an Alt combination.
        events.push_back(KeyEvent::typing(platform::key_escape));
        state_ = State::ground;
        take(byte, events);
      } else if (byte >= 0xC0) {
        alt_held_ = true;
        state_ = State::ground;
        take(byte, events);
      } else {
        // Alt with a key: the PC's keyboard makes no character for it.
        events.push_back(KeyEvent::no_character());
        state_ = State::ground;
      }
      return;
    case State::control_sequence:
      if (sequence_.empty() && byte == '[') {
        state_ = State::linux_function_key;
      } else if (is_final(byte)) {
        sequence_.push_back(static_cast<char>(byte));
        end_control_sequence(events);
      } else if (is_parameter_or_intermediate(byte) && sequence_.size() < longest_sequence) {
        sequence_.push_back(static_cast<char>(byte));
      } else {
        abandon(events);
        take(byte, events);
      }
      return;
    case State::linux_function_key:
    case State::single_shift:
      // The function keys of the Linux console (ESC [ [ A) and of keypad mode (ESC O P).
      if (is_final(byte)) {
        events.push_back(KeyEvent::no_character());
        reset();
      } else {
        abandon(events);
        take(byte, events);
      }
      return;
    case State::utf8:
      take_utf8(byte, events);
      return;
  }

  // The ground state: one byte, one key, apart from Escape and the start of a UTF-8 character.
  if (byte == escape) {
    state_ = State::escape;
  } else if (byte == control_c) {
    events.push_back(KeyEvent::break_key());
  } else if (byte == control_z) {
    events.push_back(KeyEvent::suspend());
  } else if (byte == delete_code || byte == platform::key_backspace) {
    events.push_back(KeyEvent::typing(platform::key_backspace));
  } else if (byte == 0) {
    // Ctrl+Space and Ctrl+@ send a zero byte, which the buffer cannot tell from a key without
    // a character; it is one.
    events.push_back(KeyEvent::no_character());
  } else if (byte < 0x80) {
    events.push_back(alt_held_ ? KeyEvent::no_character() : KeyEvent::typing(byte));
    alt_held_ = false;
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::utf8;
    continuations_left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    continuation_count_ = continuations_left_;
    code_point_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
  } else {
    // A byte that cannot begin a UTF-8 character.
    events.push_back(KeyEvent::no_character());
    alt_held_ = false;
  }
}

void KeyDecoder::take_utf8(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if ((byte & 0xC0) != 0x80) {
    abandon(events);
    take(byte, events);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--continuations_left_ > 0) return;

  // Overlong forms and surrogates are not characters.
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  const bool valid = code_point_ >= smallest[continuation_count_] && code_point_ <= 0x10FFFF &&
                     !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
  std::optional<std::uint8_t> code =
      valid ? devices::fonts::code_page_character_of(code_point_) : std::nullopt;
  events.push_back(code && !alt_held_ ? KeyEvent::typing(*code) : KeyEvent::no_character());
  reset();
}

}  // namespace machines::real::console
