#include "machines/real/child/child_output_filter.h"

#include "machines/real/child/control_sequence.h"

namespace machines::real::child {

namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t cancel = 0x18;
constexpr std::uint8_t substitute = 0x1A;
constexpr std::uint8_t delete_byte = 0x7F;

// What the emulator shows for bytes that are no UTF-8 character: U+FFFD.
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool is_intermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool is_final(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool is_leader(std::uint8_t byte) {
  return byte >= 0x3C && byte <= 0x3F;
}
bool is_parameter(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3B;
}
bool is_continuation(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// How many bytes a character that starts with `lead` takes, or 0 when no character starts so
// (a continuation byte, an overlong lead, or one beyond U+10FFFF).
std::size_t character_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `second` may follow `lead`: the second byte is where an overlong form, a surrogate
// or a character beyond U+10FFFF shows.
bool fits_lead(std::uint8_t lead, std::uint8_t second) {
  if (!is_continuation(second)) return false;
  if (lead == 0xE0) return second >= 0xA0;
  if (lead == 0xED) return second <= 0x9F;
  if (lead == 0xF0) return second >= 0x90;
  if (lead == 0xF4) return second <= 0x8F;
  return true;
}

}  // namespace

ChildOutputFilter::ChildOutputFilter(int line_width) : line_width_(line_width) {}

std::string ChildOutputFilter::filter(std::string_view output) {
  std::string out;
  out.reserve(output.size());
  for (const char character : output) {
    const auto byte = static_cast<std::uint8_t>(character);
    switch (state_) {
      case State::ground:
        ground_byte(byte, out);
        break;
      case State::escape:
        escape_byte(byte, out);
        break;
      case State::control_sequence:
        control_sequence_byte(byte, out);
        break;
      case State::string:
        string_byte(byte);
        break;
      case State::string_escape:
        if (byte == '\\') {
          state_ = State::ground;
        } else {
          // An ESC that does not end the string ends it all the same and begins a sequence.
          start_sequence(State::escape);
          escape_byte(byte, out);
        }
        break;
    }
  }
  return out;
}

bool ChildOutputFilter::control_byte(std::uint8_t byte, std::string& out) {
  if (byte == escape) {
    start_sequence(State::escape);
    return true;
  }
  if (byte == cancel || byte == substitute) {
    // Either one cancels a sequence begun, and on its own does nothing but pass.
    state_ = State::ground;
    out.push_back(static_cast<char>(byte));
    return true;
  }
  if (byte < 0x20) {
    // A control character inside a sequence acts at once and the sequence goes on.
    out.push_back(static_cast<char>(byte));
    return true;
  }
  return byte == delete_byte;  // ignored everywhere
}

void ChildOutputFilter::ground_byte(std::uint8_t byte, std::string& out) {
  if (control_byte(byte, out)) return;
  text_byte(byte, out);
}

void ChildOutputFilter::escape_byte(std::uint8_t byte, std::string& out) {
  if (control_byte(byte, out)) return;
  if (is_intermediate(byte)) {
    hold(byte);
    return;
  }
  // The emulator reads these finals as the controls they stand for whatever intermediate bytes
  // came before, so they begin a control sequence or a string even then.
  if (byte == '[') {
    start_sequence(State::control_sequence);
    parameters_start_ = sequence_.size();
    intermediates_start_.reset();
    return;
  }
  if (byte == 'P' || byte == ']' || byte == 'X' || byte == '^' || byte == '_') {
    // Device control, operating system commands, and the three private strings: the emulator
    // shows none of them on our screen, and answers a device-control query wrongly.
    state_ = State::string;
    return;
  }
  state_ = State::ground;
  if (byte >= 0x30 && byte <= 0x7E) {
    // A string terminator with no string to end does nothing.
    if (byte == '\\') return;
    hold(byte);
    if (!too_long_) out += sequence_;
    return;
  }
  // No escape sequence goes on with this byte: the ESC is dropped and the byte read afresh.
  ground_byte(byte, out);
}

void ChildOutputFilter::control_sequence_byte(std::uint8_t byte, std::string& out) {
  if (control_byte(byte, out)) return;
  const bool at_start = sequence_.size() == parameters_start_;
  if (!intermediates_start_ && is_leader(byte) && at_start) {
    hold(byte);
    parameters_start_ = sequence_.size();
    return;
  }
  if (!intermediates_start_ && is_parameter(byte)) {
    hold(byte);
    return;
  }
  if (is_intermediate(byte)) {
    // No parameter may follow.
    if (!intermediates_start_) intermediates_start_ = sequence_.size();
    hold(byte);
    return;
  }
  state_ = State::ground;
  // Anything but a final byte makes the sequence one the emulator ignores: it is dropped.
  if (!is_final(byte)) return;
  hold(byte);
  if (!too_long_) finish_control_sequence(out);
}

void ChildOutputFilter::finish_control_sequence(std::string& out) {
  const std::string_view held = std::string_view(sequence_).substr(0, sequence_.size() - 1);
  const auto final_byte = static_cast<std::uint8_t>(sequence_.back());
  // The leader bytes, the parameters and the intermediate bytes come in that order, each only
  // where the one before has ended.
  const std::size_t parameters_end = intermediates_start_.value_or(held.size());
  ControlSequence sequence;
  sequence.leader = held.substr(2, parameters_start_ - 2);
  sequence.parameters = held.substr(parameters_start_, parameters_end - parameters_start_);
  sequence.intermediates = held.substr(parameters_end);
  sequence.final_byte = static_cast<char>(final_byte);

  if (final_byte == 'b' && sequence.leader.empty() && sequence.intermediates.empty()) {
    // A repeat is written out as the characters it repeats, which the emulator places as it
    // places any character: wrapping one that does not fit before the line's end. More than a
    // line's worth is no repeat a program means.
    const int count = first_parameter(sequence.parameters, 1, line_width_);
    for (int repeat = 0; repeat < count; ++repeat) out += last_character_;
    return;
  }
  out += with_parameters_capped(sequence, most_parameters);
}

void ChildOutputFilter::string_byte(std::uint8_t byte) {
  if (byte == escape) {
    state_ = State::string_escape;
  } else if (byte == bell || byte == cancel || byte == substitute) {
    state_ = State::ground;
  }
}

void ChildOutputFilter::text_byte(std::uint8_t byte, std::string& out) {
  if (!character_.empty()) {
    const auto lead = static_cast<std::uint8_t>(character_[0]);
    const bool fits = character_.size() == 1 ? fits_lead(lead, byte) : is_continuation(byte);
    if (fits) {
      character_.push_back(static_cast<char>(byte));
      if (character_.size() == character_length_) emit_character(out);
      return;
    }
    // A character cut short shows as the replacement; the byte that cut it is read afresh.
    emit_replacement(out);
  }
  if (byte < 0x80) {
    character_.assign(1, static_cast<char>(byte));
    emit_character(out);
    return;
  }
  character_length_ = character_length(byte);
  if (character_length_ == 0) {
    emit_replacement(out);
    return;
  }
  character_.assign(1, static_cast<char>(byte));
}

void ChildOutputFilter::emit_character(std::string& out) {
  // U+0080 to U+009F are control characters; the emulator steps the cursor back one column
  // for each, off the line's start and outside the screen: they show nothing.
  const bool control = character_.size() == 2 && static_cast<std::uint8_t>(character_[0]) == 0xC2 &&
                       static_cast<std::uint8_t>(character_[1]) <= 0x9F;
  if (!control) {
    out += character_;
    last_character_ = character_;
  }
  character_.clear();
}

void ChildOutputFilter::emit_replacement(std::string& out) {
  out += replacement_character;
  last_character_ = replacement_character;
  character_.clear();
}

void ChildOutputFilter::start_sequence(State state) {
  state_ = state;
  sequence_.assign(1, static_cast<char>(escape));
  if (state == State::control_sequence) sequence_.push_back('[');
  too_long_ = false;
}

void ChildOutputFilter::hold(std::uint8_t byte) {
  if (sequence_.size() >= longest_sequence) {
    too_long_ = true;
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
}

}  // namespace machines::real::child
