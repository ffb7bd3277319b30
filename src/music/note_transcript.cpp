#include "music/note_transcript.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <span>

#include "music/note_values.h"
#include "music/tone_player.h"

namespace music {

namespace {

constexpr int most_dots = 3;

// The lengths a note is read as, group by group, so that where two give the same duration units
// the plainer one is written: the whole note and its halvings first, then the triplet lengths,
// then every other length up to the notation's longest, 64.
constexpr std::array<int, 7> halvings = {1, 2, 4, 8, 16, 32, 64};
constexpr std::array<int, 5> triplets = {3, 6, 12, 24, 48};
constexpr std::array<int, 64 - halvings.size() - triplets.size()> other_lengths = [] {
  std::array<int, 64 - halvings.size() - triplets.size()> lengths{};
  std::size_t next = 0;
  for (int length = 1; length <= 64; ++length) {
    bool listed = false;
    for (int value : halvings) listed = listed || value == length;
    for (int value : triplets) listed = listed || value == length;
    if (!listed) lengths[next++] = length;
  }
  return lengths;
}();

constexpr Articulation articulations[] = {Articulation::legato, Articulation::normal,
                                          Articulation::staccato};

// Whether a note of `length` and `dots` at `tempo` queues exactly these parts in one of the
// articulations; a remainder of 0 is one the notation leaves out.
bool gives_parts(int tempo, int length, int dots, std::uint16_t sounding_units,
                 std::uint16_t remainder_units) {
  const std::uint16_t units = duration_units(tempo, length, dots);
  for (Articulation articulation : articulations) {
    const NoteParts parts = split_note(units, articulation);
    if (parts.sounding_units == sounding_units && parts.remainder_units == remainder_units) {
      return true;
    }
  }
  return false;
}

// A length with dots in quarter notes: a quarter is length 4, and each dot adds half of what
// the one before it added.
double quarters_of(int length, int dots) {
  return 4.0 / length * (2.0 - std::ldexp(1.0, -dots));
}

constexpr char semitone_names[12][3] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
constexpr int a4_key = 69;  // counting keys from C of octave -1, twelve to an octave
constexpr double a4_hz = 440.0;

}  // namespace

std::string pitch_name(std::uint16_t divisor) {
  const double hz = static_cast<double>(timer_clock_hz) / divisor;
  const long key = std::lround(a4_key + 12 * std::log2(hz / a4_hz));
  return std::string(semitone_names[key % 12]) + std::to_string(key / 12 - 1);
}

double note_quarters(std::uint16_t sounding_units, std::optional<std::uint16_t> remainder_units,
                     int tempo) {
  const std::uint16_t remainder = remainder_units.value_or(0);
  const std::span<const int> groups[] = {halvings, triplets, other_lengths};
  for (std::span<const int> lengths : groups) {
    for (int dots = 0; dots <= most_dots; ++dots) {
      for (int length : lengths) {
        if (gives_parts(tempo, length, dots, sounding_units, remainder)) {
          return quarters_of(length, dots);
        }
      }
    }
  }
  return static_cast<double>(sounding_units + remainder) / duration_units(tempo, 4, 0);
}

std::string quarters_text(double quarters) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.4f", quarters);
  std::string text = digits;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text.starts_with("0.")) text.erase(0, 1);
  return text;
}

void NoteTranscript::play_begins() {
  calls_.emplace_back();
}

void NoteTranscript::tone_queued(platform::ToneKind kind, std::uint16_t frequency,
                                 std::uint16_t units, std::uint8_t tempo) {
  if (calls_.empty()) calls_.emplace_back();
  std::vector<QueuedNote>& notes = calls_.back();
  if (kind == platform::ToneKind::sounding) {
    notes.push_back({divisor_for_frequency(frequency), units, std::nullopt, tempo});
  } else if (!notes.empty()) {
    notes.back().remainder_units = units;
  }
}

std::string NoteTranscript::text() const {
  std::string text;
  for (const std::vector<QueuedNote>& notes : calls_) {
    // The sound being written: its pitch (or a rest), its length so far, and whether it may
    // still run on into the next request.
    std::optional<std::uint16_t> divisor;
    double quarters = 0;
    bool runs_on = false;
    std::string line;
    auto write = [&] {
      if (!divisor) return;
      if (!line.empty()) line += ' ';
      line += *divisor == silence_divisor ? std::string("r") : pitch_name(*divisor);
      line += '/' + quarters_text(quarters);
    };
    for (const QueuedNote& note : notes) {
      const bool rest = note.divisor == silence_divisor;
      const double length = note_quarters(note.sounding_units, note.remainder_units, note.tempo);
      if (divisor == note.divisor && runs_on) {
        quarters += length;
      } else {
        write();
        divisor = note.divisor;
        quarters = length;
      }
      // A rest runs on into a rest after it; a note into the same pitch when nothing silent
      // comes between them.
      runs_on = rest || !note.remainder_units;
    }
    write();
    text += line + '\n';
  }
  return text;
}

}  // namespace music
