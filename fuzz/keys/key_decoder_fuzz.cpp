// The terminal's bytes as the keyboard reads them: the key decoder alone and behind the probe
// that picks the terminal's answers out at start, over any bytes cut into any pieces. Cutting
// the bytes differently, at one moment, must give the same keys and the same answers; behind the
// probe the keys must be the decoder's own wherever no application string could be an answer;
// and with time passing between the pieces, every key is still made of bytes that came.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../fuzz_support.h"
#include "machines/real/console/key_decoder.h"
#include "machines/real/terminal/probe.h"

namespace {

using machines::real::console::KeyDecoder;
using machines::real::console::KeyEvent;
using machines::real::terminal::ProbeListener;
using Milliseconds = KeyDecoder::Milliseconds;

void append(std::vector<KeyEvent>& to, std::vector<KeyEvent> events) {
  for (KeyEvent& event : events) to.push_back(std::move(event));
}

// The decoder's keys for the pieces, all at `now`, with what waits timed out at the end.
std::vector<KeyEvent> decode(const std::vector<std::string_view>& pieces, Milliseconds now) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  for (std::string_view piece : pieces) append(events, decoder.feed(piece, now));
  append(events, decoder.expire(now + KeyDecoder::longest_time_out));
  return events;
}

struct Probed {
  std::vector<KeyEvent> keys;
  int attributes_answers = 0;
  bool synchronized_output = false;
  bool sixel = false;
  bool kitty = false;
};

Probed probe(const std::vector<std::string_view>& pieces, Milliseconds now) {
  KeyDecoder decoder;
  ProbeListener listener;
  Probed probed;
  for (std::string_view piece : pieces) append(probed.keys, listener.take(piece, decoder, now));
  append(probed.keys, listener.finish(decoder, now));
  append(probed.keys, decoder.expire(now + KeyDecoder::longest_time_out));
  probed.attributes_answers = listener.attributes_answers();
  probed.synchronized_output = listener.synchronized_output();
  probed.sixel = listener.sixel();
  probed.kitty = listener.kitty();
  return probed;
}

std::vector<KeyEvent> without_reports(std::vector<KeyEvent> events) {
  std::erase_if(events, [](const KeyEvent& event) { return event.kind == KeyEvent::Kind::report; });
  return events;
}

void check_made_of_bytes(const std::vector<KeyEvent>& events, std::size_t bytes) {
  fuzz::check(events.size() <= bytes, "every key is made of at least one byte");
  for (const KeyEvent& event : events) {
    fuzz::check(event.report.size() <= KeyDecoder::longest_kept,
                "a report is no longer than the decoder keeps");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::Choices choices(data[0] | (data[1] << 8));
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const Milliseconds start{1000};

  const std::vector<KeyEvent> whole = decode({bytes}, start);
  check_made_of_bytes(whole, bytes.size());
  const std::vector<std::string_view> pieces = fuzz::cut(bytes, choices, 3);
  fuzz::check(decode(pieces, start) == whole, "the decoder's keys do not depend on the cuts");

  const Probed probed_whole = probe({bytes}, start);
  const Probed probed = probe(pieces, start);
  fuzz::check(probed.keys == probed_whole.keys, "the probe's keys do not depend on the cuts");
  fuzz::check(probed.attributes_answers == probed_whole.attributes_answers &&
                  probed.synchronized_output == probed_whole.synchronized_output &&
                  probed.sixel == probed_whole.sixel && probed.kitty == probed_whole.kitty,
              "the probe's answers do not depend on the cuts");
  // The probe takes its answers from the strings a terminal replies in (the kitty answer in an
  // application string, the terminal's name in a device control string, a colour in an
  // operating system command); with none of them, it passes the decoder's keys on unchanged.
  const bool has_strings = bytes.find("\x1b_") != std::string_view::npos ||
                           bytes.find("\x1bP") != std::string_view::npos ||
                           bytes.find("\x1b]") != std::string_view::npos;
  if (!has_strings) {
    fuzz::check(probed.keys == without_reports(whole),
                "without reply strings the probe passes the decoder's keys");
  }

  // Time passing between the pieces: a lone Escape or a sequence cut short becomes a key.
  KeyDecoder decoder;
  std::vector<KeyEvent> timed;
  Milliseconds now = start;
  for (std::string_view piece : pieces) {
    now += Milliseconds(choices.next() % 120);
    append(timed, decoder.feed(piece, now));
    if (choices.chance(2)) {
      now += Milliseconds(choices.next() % 120);
      append(timed, decoder.expire(now));
    }
  }
  append(timed, decoder.expire(now + KeyDecoder::longest_time_out));
  check_made_of_bytes(timed, bytes.size());
  return 0;
}
