// The music notation interpreter: reads one command at a time from the top text of a cursor
// stack, changes the settings, and turns notes and rests into tone requests. It does no input
// or output of its own; the requests go to a ToneConsumer.
#pragma once

#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/music_settings.h"
#include "music/tone_consumer.h"

namespace music {

enum class CommandResult {
  end_of_text,  // only blanks or nothing were left in the top text, which is now used up
  done,         // the command was performed and all its tone requests were accepted
  queue_full,   // a request was refused; the top text is set back to the command's first
                // character so that it is read again once the queue has room
};

// Reads and performs the next command of the top text. A faulty command ends the run through
// raise_failure; what the commands before it queued or set stays.
CommandResult run_music_command(MusicSettings& settings, CursorStack& cursors,
                                ToneConsumer& consumer, const host::Variables& variables);

enum class ReadEnd {
  text_done,   // every text on the stack is used up
  queue_full,  // a command was refused and waits to be read again
};

// Runs commands until every text is used up or the queue refuses a request, dropping each text
// as it runs out and going on in the one below.
ReadEnd read_music(MusicSettings& settings, CursorStack& cursors, ToneConsumer& consumer,
                   const host::Variables& variables);

}  // namespace music
