/*
 * Turns notation text into tone requests and setting changes, keeping nothing between calls but
 * the text cursors and the settings. The loop takes the top text, a dispatcher matches the command
 * letter, and notes and rests meet in shared helpers that work out a duration and queue it. When
 * the queue is full the cursor goes back to the command, so the caller has to wait for room and
 * call again with the same stack and settings. The command is then parsed afresh, and a flag in
 * the settings keeps a half-queued note from sounding twice.
 */
#include "music/notation.h"

#include <optional>

#include "host/run_end.h"
#include "music/notation_reader.h"
#include "music/notation_tables.h"
#include "music/note_values.h"

namespace music {

namespace {

[[noreturn]] void illegal_function_call() {
  host::raise_failure(host::failure::illegal_function_call);
}

// A rest is one sounding-kind request of silence for its whole length, whatever the
// articulation, so it counts as a note in the queue.
CommandResult queue_rest(ToneConsumer& consumer, std::uint16_t units) {
  // A rest is a single request, so a refused one has queued nothing and can be read again without
  // a flag like pending_remainder.
  if (consumer.enqueue_tone(platform::ToneKind::sounding, 0, units) == EnqueueAnswer::full) {
    return CommandResult::queue_full;
  }
  return CommandResult::done;
}

CommandResult queue_note(MusicSettings& settings, ToneConsumer& consumer, std::uint16_t frequency,
                         std::uint16_t units) {
  const NoteParts parts = split_note(units, settings.articulation);
  // When only the remainder was refused last time, the sounding part is already queued and must
  // not be queued twice.
  if (!settings.pending_remainder &&
      consumer.enqueue_tone(platform::ToneKind::sounding, frequency, parts.sounding_units) ==
          EnqueueAnswer::full) {
    return CommandResult::queue_full;
  }
  // Normal articulation halves the length three times, so a note of 64 units asks for 8 silent
  // ones here. A note without a remainder skips this request.
  if (parts.remainder_units > 0 &&
      consumer.enqueue_tone(platform::ToneKind::silent_remainder, 0, parts.remainder_units) ==
          EnqueueAnswer::full) {
    settings.pending_remainder = true;
    return CommandResult::queue_full;
  }
  // Cleared only when the whole note is in; if it stayed set, the next note would lose its
  // sounding part.
  settings.pending_remainder = false;
  return CommandResult::done;
}

// The length and dots that may follow a note letter or N n, then the note itself; no pitch is
// a rest.
CommandResult finish_note(MusicSettings& settings, NotationReader& reader, ToneConsumer& consumer,
                          std::optional<std::uint16_t> frequency) {
  // A length read as 0 counts as none, so C0 lasts the default length, whereas P0 queues nothing.
  const int length = reader.read_note_length().value_or(settings.default_length);
  const int dots = reader.read_dots();
  const std::uint16_t units = duration_units(settings.tempo, length, dots);
  if (!frequency) return queue_rest(consumer, units);
  return queue_note(settings, consumer, *frequency, units);
}

CommandResult play_letter(char letter, MusicSettings& settings, NotationReader& reader,
                          ToneConsumer& consumer) {
  // The dispatcher passes only A to G, which keeps the index within 0 to 6; C gives 2.
  const LetterSemitones& semitones = letter_semitones[static_cast<std::size_t>(letter - 'A')];
  std::optional<int> semitone = semitones.plain;
  // At most one accidental is taken. In "C##" the second sign is left over, and fails as an
  // unknown command after the C sharp is queued.
  const std::optional<char> accidental = reader.peek();
  if (accidental == '#' || accidental == '+') {
    reader.advance();
    semitone = semitones.sharp;
  } else if (accidental == '-') {
    reader.advance();
    semitone = semitones.flat;
  }
  // Checked before the length is read, so a letter without the accidental asked for queues
  // nothing.
  if (!semitone) illegal_function_call();
  return finish_note(settings, reader, consumer, note_frequency(settings.octave, *semitone));
}

CommandResult play_note_number(MusicSettings& settings, NotationReader& reader,
                               ToneConsumer& consumer) {
  const int number = reader.read_argument(note_number_range);
  std::optional<std::uint16_t> frequency;
  if (number > 0) {
    // Numbers count semitones from 1 at the bottom of octave 0: with twelve to the octave, 13
    // gives 12 / 12 = octave 1 and 12 % 12 = semitone 0.
    frequency =
        note_frequency((number - 1) / semitones_per_octave, (number - 1) % semitones_per_octave);
  }
  return finish_note(settings, reader, consumer, frequency);
}

CommandResult play_rest(MusicSettings& settings, NotationReader& reader, ToneConsumer& consumer) {
  const int length = reader.read_argument(rest_range);
  // Dots are read even for a length of 0, since a dot left behind would be taken for a command and
  // end the run.
  const int dots = reader.read_dots();
  if (length == 0) return CommandResult::done;
  return queue_rest(consumer, duration_units(settings.tempo, length, dots));
}

void set_mode(MusicSettings& settings, NotationReader& reader) {
  const std::optional<char> mode = reader.peek();
  if (!mode) illegal_function_call();
  switch (*mode) {
    case 'N':
      settings.articulation = Articulation::normal;
      break;
    case 'L':
      settings.articulation = Articulation::legato;
      break;
    case 'S':
      settings.articulation = Articulation::staccato;
      break;
    case 'F':
      settings.background = false;
      break;
    case 'B':
      settings.background = true;
      break;
    default:
      illegal_function_call();
  }
  reader.advance();
}

void open_string(CursorStack& cursors, NotationReader& reader) {
  // The text holding the X still counts as open, even when X is its last command, so a string that
  // opens itself ends here instead of looping forever.
  if (cursors.full()) host::raise_failure(host::failure::out_of_memory);
  cursors.push(reader.read_string_reference());
}

CommandResult perform(char command, MusicSettings& settings, CursorStack& cursors,
                      NotationReader& reader, ToneConsumer& consumer) {
  switch (command) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
      return play_letter(command, settings, reader, consumer);
    case 'N':
      return play_note_number(settings, reader, consumer);
    case 'P':
      return play_rest(settings, reader, consumer);
    case 'O':
      settings.octave = static_cast<std::uint8_t>(reader.read_argument(octave_range));
      return CommandResult::done;
    case '<':
      // At the lowest octave the command does nothing and is no error, unlike an O argument out of
      // range.
      if (settings.octave > octave_range.lowest) --settings.octave;
      return CommandResult::done;
    case '>':
      if (settings.octave < octave_range.highest) ++settings.octave;
      return CommandResult::done;
    case 'L':
      settings.default_length = static_cast<std::uint8_t>(reader.read_argument(length_range));
      return CommandResult::done;
    case 'T':
      settings.tempo = static_cast<std::uint8_t>(reader.read_argument(tempo_range));
      return CommandResult::done;
    case 'M':
      set_mode(settings, reader);
      return CommandResult::done;
    case 'X':
      open_string(cursors, reader);
      return CommandResult::done;
    default:
      illegal_function_call();
  }
}

}  // namespace

CommandResult run_music_command(MusicSettings& settings, CursorStack& cursors,
                                ToneConsumer& consumer, const host::Variables& variables) {
  // The stack holds its cursors in place, so this one stays valid when X pushes another.
  MusicCursor& cursor = cursors.top();
  NotationReader reader(cursor, variables);
  const std::optional<char> command = reader.peek();
  if (!command) return CommandResult::end_of_text;
  const std::size_t command_start = cursor.position;
  reader.advance();
  const CommandResult result = perform(*command, settings, cursors, reader, consumer);
  // Only notes and rests can be refused, and they change no setting but pending_remainder, so
  // performing the command again repeats no other effect.
  if (result == CommandResult::queue_full) cursor.position = command_start;
  return result;
}

ReadEnd read_music(MusicSettings& settings, CursorStack& cursors, ToneConsumer& consumer,
                   const host::Variables& variables) {
  for (;;) {
    cursors.drop_used_up();
    if (cursors.empty()) return ReadEnd::text_done;
    // A text with only blanks left is used up by the call, and the next pass drops it.
    if (run_music_command(settings, cursors, consumer, variables) == CommandResult::queue_full) {
      return ReadEnd::queue_full;
    }
  }
}

}  // namespace music
