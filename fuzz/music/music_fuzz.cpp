// The music interpreter over any text, with string variables that X opens (each other among
// them) and numbers that "=" takes, of every double value. Three readings of each input must
// agree: with a queue that takes everything; with a queue that refuses requests here and there,
// each refused command read again once there is room, as play does; and with blanks, tabs and
// the case of letters changed, which the notation reads alike.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../fuzz_support.h"
#include "host/run_end.h"
#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/music_settings.h"
#include "music/notation.h"
#include "music/tone_consumer.h"

namespace {

struct Request {
  platform::ToneKind kind;
  std::uint16_t frequency;
  std::uint16_t units;
  friend bool operator==(const Request&, const Request&) = default;
};

// Refuses a request where the choices say, but never two in a row: a refused command is read
// again at once here, where play would wait for the queue to drain.
class Queue : public music::ToneConsumer {
 public:
  explicit Queue(std::optional<fuzz::Choices> refusals) : refusals_(refusals) {}
  music::EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                                    std::uint16_t units) override {
    if (refusals_ && !refused_last_ && refusals_->chance(3)) {
      refused_last_ = true;
      return music::EnqueueAnswer::full;
    }
    refused_last_ = false;
    requests.push_back({kind, frequency, units});
    return music::EnqueueAnswer::accepted;
  }
  std::vector<Request> requests;

 private:
  std::optional<fuzz::Choices> refusals_;
  bool refused_last_ = false;
};

struct Reading {
  std::vector<Request> requests;
  music::MusicSettings settings;
  std::optional<host::RunEnd> end;
};

Reading read(std::string_view text, const host::Variables& variables,
             std::optional<fuzz::Choices> refusals) {
  Reading reading;
  Queue queue(refusals);
  music::CursorStack cursors;
  cursors.push(text);
  try {
    while (music::read_music(reading.settings, cursors, queue, variables) ==
           music::ReadEnd::queue_full) {
    }
  } catch (const host::RunEnd& end) {
    reading.end = end;
  }
  reading.requests = queue.requests;
  return reading;
}

void check_requests(const std::vector<Request>& requests) {
  for (const Request& request : requests) {
    fuzz::check(request.kind == platform::ToneKind::sounding ||
                    request.kind == platform::ToneKind::silent_remainder,
                "a request is of a kind a tone has");
    fuzz::check(request.units >= 1, "a request lasts a unit or more");
    fuzz::check(request.kind == platform::ToneKind::sounding || request.frequency == 0,
                "a silent remainder is silent");
    fuzz::check(request.frequency == 0 || (request.frequency >= 65 && request.frequency <= 7902),
                "a pitch lies between octave 0's C and octave 6's B");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t seed = data[0] | (data[1] << 8);
  std::vector<std::string> pieces = fuzz::pieces_of(data + 2, size - 2);
  pieces.resize(6);
  // The text, three strings and two numbers.
  auto variables_of = [&](const std::vector<std::string>& texts) {
    host::Variables variables;
    variables.set_string("A", texts[1]);
    variables.set_string("B", texts[2]);
    variables.set_string("VERSE_2", texts[3]);
    variables.set_number("N", fuzz::raw_double(pieces[4]));
    variables.set_number("SPEED", fuzz::raw_double(pieces[5]));
    return variables;
  };
  const host::Variables variables = variables_of(pieces);

  const Reading whole = read(pieces[0], variables, std::nullopt);
  check_requests(whole.requests);

  const Reading interrupted = read(pieces[0], variables, fuzz::Choices(seed));
  fuzz::check(interrupted.requests == whole.requests, "a full queue changes no request");
  fuzz::check(interrupted.settings == whole.settings, "a full queue changes no setting");
  fuzz::check(interrupted.end == whole.end, "a full queue changes no failure");

  fuzz::Choices choices(seed ^ 0x5A5Au);
  const std::vector<std::string> changed = fuzz::with_blanks_and_case(pieces, 4, choices);
  const host::Variables changed_variables = variables_of(changed);
  const Reading spaced = read(changed[0], changed_variables, std::nullopt);
  fuzz::check(spaced.requests == whole.requests, "blanks and case change no request");
  fuzz::check(spaced.settings == whole.settings, "blanks and case change no setting");
  fuzz::check(spaced.end == whole.end, "blanks and case change no failure");
  return 0;
}
