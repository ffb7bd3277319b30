#include "machines/real/console/key_decoder.h"

#include "devices/fonts/code_page_lookup.h"
#include "machines/real/console/kitty_keys.h"

namespace machines::real::console {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t control_c = 0x03;
constexpr std::uint8_t control_z = 0x1A;
constexpr std::uint8_t delete_code = 0x7F;
// CAN and SUB cancel a sequence in the middle; SUB is Ctrl+Z anywhere else.
constexpr std::uint8_t cancel = 0x18;
constexpr std::uint8_t substitute = 0x1A;
// The string terminator in its 8-bit form.
constexpr std::uint8_t string_terminator = 0x9C;

// The final bytes of the control sequences that are keys: the arrows and the keypad's middle
// (A to E), End and Home (F, H), F1 to F4 (P to S), Shift+Tab (Z), the numbered keys (~), and
// the keys of the kitty keyboard protocol (u).
constexpr std::string_view key_finals = "ABCDEFHPQRSZ~u";
// What a control sequence that is an answer begins with: a private marker.
constexpr std::string_view private_markers = "<=>?";

bool is_final(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool is_parameter(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

// The 7-bit introducer (the byte after ESC) of an 8-bit C1 control that begins a sequence, or 0.
std::uint8_t introducer_of_c1(std::uint8_t control) {
  switch (control) {
    case 0x9B:
      return '[';  // CSI
    case 0x8F:
      return 'O';  // SS3
    case 0x90:
      return 'P';  // DCS
    case 0x9D:
      return ']';  // OSC
    case 0x9F:
      return '_';  // APC
    case 0x9E:
      return '^';  // PM
    case 0x98:
      return 'X';  // SOS
    default:
      return 0;
  }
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
  switch (state_) {
    case State::ground:
      return std::nullopt;
    case State::escape:
    case State::utf8:
      return last_byte_ + escape_time_out;
    default:
      // Right after ESC and its letter, the letter may still be Alt with a key.
      return last_byte_ +
             (introducer_ != 0 && nothing_after_introducer_ ? escape_time_out : sequence_time_out);
  }
}

std::vector<KeyEvent> KeyDecoder::expire(Milliseconds now) {
  std::vector<KeyEvent> events;
  const std::optional<Milliseconds> due = deadline();
  if (!due || now < *due) return events;
  if (state_ == State::escape) {
    // Nothing followed: the Escape key itself.
    events.push_back(KeyEvent::typing(platform::key_escape));
    reset();
  } else if (state_ == State::command_string_escape) {
    // The string ended, and the Escape after it stood alone: the Escape key.
    events.push_back(KeyEvent::typing(platform::key_escape));
    reset();
  } else if (state_ == State::utf8) {
    // A character cut short is still a key someone pressed, though it makes no character.
    events.push_back(KeyEvent::no_character());
    reset();
  } else {
    give_up(events);
  }
  return events;
}

void KeyDecoder::reset() {
  state_ = State::ground;
  sequence_.clear();
  sequence_dropped_ = false;
  introducer_ = 0;
  nothing_after_introducer_ = true;
  alt_held_ = false;
}

void KeyDecoder::give_up(std::vector<KeyEvent>& events) {
  if (introducer_ != 0 && nothing_after_introducer_) events.push_back(KeyEvent::extended());
  reset();
}

bool KeyDecoder::begin_sequence(std::uint8_t introducer, bool after_escape) {
  switch (introducer) {
    case '[':
      state_ = State::control_sequence;
      break;
    case 'O':
      state_ = State::single_shift;
      break;
    case 'P':
    case ']':
    case '_':
    case '^':
    case 'X':
      state_ = State::command_string;
      break;
    default:
      return false;
  }
  sequence_.clear();
  sequence_dropped_ = false;
  introducer_ = after_escape ? introducer : 0;
  nothing_after_introducer_ = true;
  return true;
}

void KeyDecoder::end_control_sequence(std::vector<KeyEvent>& events) {
  if (sequence_dropped_) {
    reset();
    return;
  }
  const char final_byte = sequence_.back();
  const bool answer = private_markers.find(sequence_.front()) != std::string_view::npos;
  bool intermediate = false;
  for (char byte : sequence_) intermediate = intermediate || is_intermediate(byte);
  // A cursor position report ends as Shift with F3 does; only the key has a first number of 1.
  const bool position_report =
      final_byte == 'R' && sequence_.size() > 1 && !sequence_.starts_with("1;");
  if (!answer && !intermediate && !position_report &&
      key_finals.find(final_byte) != std::string_view::npos) {
    if (final_byte == 'u') {
      for (KeyEvent& event :
           kitty_key_events(std::string_view(sequence_).substr(0, sequence_.size() - 1))) {
        events.push_back(std::move(event));
      }
    } else {
      events.push_back(KeyEvent::extended());
    }
  } else {
    events.push_back(KeyEvent::reporting(sequence_));
  }
  reset();
}

void KeyDecoder::take(std::uint8_t byte, std::vector<KeyEvent>& events) {
  switch (state_) {
    case State::ground:
      take_ground(byte, events);
      return;
    case State::escape:
      take_escape(byte, events);
      return;
    case State::control_sequence:
      take_control_sequence(byte, events);
      return;
    case State::command_string:
    case State::command_string_escape:
      take_command_string(byte, events);
      return;
    case State::linux_function_key:
    case State::single_shift:
      // The function keys of the Linux console (ESC [ [ A) and of keypad mode (ESC O P).
      if (is_final(byte)) {
        events.push_back(KeyEvent::extended());
        reset();
      } else if (byte == cancel || byte == substitute) {
        reset();
      } else {
        give_up(events);
        take(byte, events);
      }
      return;
    case State::utf8:
      take_utf8(byte, events);
      return;
  }
}

void KeyDecoder::take_ground(std::uint8_t byte, std::vector<KeyEvent>& events) {
  // One byte, one key, apart from Escape, the C1 controls and the start of a UTF-8 character.
  if (byte == escape) {
    state_ = State::escape;
    introducer_ = 0;
  } else if (byte >= 0x80 && byte <= 0x9F) {
    take_c1(byte, events);
  } else if (byte == control_c) {
    events.push_back(KeyEvent::break_key());
  } else if (byte == control_z) {
    events.push_back(KeyEvent::suspend());
  } else if (byte == delete_code || byte == platform::key_backspace) {
    events.push_back(KeyEvent::typing(platform::key_backspace));
  } else if (byte == 0) {
    // Ctrl+Space and Ctrl+@ send a zero byte, as Ctrl+2 puts an extended code on the PC.
    events.push_back(KeyEvent::extended());
  } else if (byte < 0x80) {
    events.push_back(KeyEvent::typing(byte));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    state_ = State::utf8;
    continuations_left_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    continuation_count_ = continuations_left_;
    code_point_ = byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07);
  } else {
    // A byte that cannot begin a UTF-8 character.
    events.push_back(KeyEvent::no_character());
  }
}

void KeyDecoder::take_escape(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if (begin_sequence(byte, true)) return;
  if (byte == escape) {
    // Escape pressed twice: the first is a key of its own, the second may begin a sequence.
    events.push_back(KeyEvent::typing(platform::key_escape));
  } else if (byte == '\\') {
    // A string's end with no string before it: what it ended was dropped already.
    reset();
  } else if (byte < 0x20 || (byte >= 0x80 && byte < 0xC0)) {
    // A control key right after Escape, or a byte no key makes after it: two things apart.
    events.push_back(KeyEvent::typing(platform::key_escape));
    reset();
    take(byte, events);
  } else if (byte >= 0xC0) {
    reset();
    alt_held_ = true;
    take(byte, events);
  } else {
    // Alt with a key: the PC's keyboard puts an extended code in the buffer.
    events.push_back(KeyEvent::extended());
    reset();
  }
}

void KeyDecoder::take_control_sequence(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if (byte == cancel || byte == substitute) {
    reset();
    return;
  }
  if (byte == escape) {
    give_up(events);
    state_ = State::escape;
    return;
  }
  if (byte < 0x20) {
    // A control byte in the middle of a sequence is acted on as the terminal would, and the
    // sequence goes on: a key typed just then is still a key.
    take_ground(byte, events);
    return;
  }
  if (byte == delete_code) return;
  if (byte >= 0x80) {
    // No byte of a control sequence: it was none, and the byte starts afresh.
    give_up(events);
    take(byte, events);
    return;
  }
  if (sequence_.empty() && byte == '[' && introducer_ == '[') {
    state_ = State::linux_function_key;
    nothing_after_introducer_ = false;
    return;
  }
  nothing_after_introducer_ = false;
  if (is_final(byte)) {
    if (sequence_.size() < longest_kept) sequence_.push_back(static_cast<char>(byte));
    end_control_sequence(events);
    return;
  }
  // A parameter after an intermediate byte breaks the sequence's form: it is read on and dropped.
  const bool after_intermediate = !sequence_.empty() && is_intermediate(sequence_.back());
  if (is_parameter(byte) && after_intermediate) sequence_dropped_ = true;
  if (sequence_.size() + 1 < longest_kept) {
    sequence_.push_back(static_cast<char>(byte));
  } else {
    sequence_dropped_ = true;
  }
}

void KeyDecoder::take_command_string(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if (state_ == State::command_string_escape) {
    // ESC \ ends the string; any other byte ends it too, and the Escape begins something new.
    reset();
    if (byte != '\\') {
      state_ = State::escape;
      take(byte, events);
    }
    return;
  }
  if (byte == escape) {
    state_ = State::command_string_escape;
    nothing_after_introducer_ = false;
  } else if (byte == bell || byte == cancel || byte == substitute) {
    reset();
  } else if (byte == string_terminator && introducer_ == 0) {
    // A string begun in the 8-bit form may end in it; in one begun with ESC the byte is part of
    // a UTF-8 character.
    reset();
  } else {
    nothing_after_introducer_ = false;
  }
}

void KeyDecoder::take_c1(std::uint8_t control, std::vector<KeyEvent>&) {
  // Any other C1 control from the terminal is no key, and does nothing here.
  if (!begin_sequence(introducer_of_c1(control), false)) reset();
}

void KeyDecoder::take_utf8(std::uint8_t byte, std::vector<KeyEvent>& events) {
  if ((byte & 0xC0) != 0x80) {
    events.push_back(KeyEvent::no_character());
    reset();
    take(byte, events);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--continuations_left_ > 0) return;

  // Overlong forms and surrogates are not characters.
  constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  const bool valid = code_point_ >= smallest[continuation_count_] && code_point_ <= 0x10FFFF &&
                     !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
  const bool alt = alt_held_;
  reset();
  if (valid && code_point_ >= 0x80 && code_point_ <= 0x9F) {
    // A C1 control written as a UTF-8 character.
    take_c1(static_cast<std::uint8_t>(code_point_), events);
    return;
  }
  const std::optional<std::uint8_t> code =
      valid ? devices::fonts::code_page_character_of(code_point_) : std::nullopt;
  if (!code) {
    events.push_back(KeyEvent::no_character());
  } else {
    events.push_back(alt ? KeyEvent::extended() : KeyEvent::typing(*code));
  }
}

}  // namespace machines::real::console
