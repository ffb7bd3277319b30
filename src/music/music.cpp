#include "music/music.h"

#include "host/run_end.h"
#include "music/notation.h"
#include "platform/assertion.h"

namespace music {

EnqueueAnswer Music::CallConsumer::enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                                                std::uint16_t units) {
  const EnqueueAnswer answer = player_.enqueue_tone(kind, frequency, units);
  if (answer != EnqueueAnswer::accepted) return answer;
  if (kind == platform::ToneKind::sounding) note_queued_ = true;
  if (watcher_) watcher_->tone_queued(kind, frequency, units, settings_.tempo);
  return answer;
}

void Music::play(std::string_view text) {
  cursors_.clear();
  cursors_.push(text);
  if (watcher_) watcher_->play_begins();
  CallConsumer consumer(player_, settings_, watcher_);
  bool start_point_passed = false;
  for (;;) {
    const ReadEnd read = read_music(settings_, cursors_, consumer, variables_);
    host::check_break(machine_.keyboard());
    // The player starts when the queue first fills or when the text is done, whichever comes
    // first, so a short phrase is queued whole before its first note sounds.
    if (!start_point_passed) {
      start_point_passed = true;
      if (consumer.note_queued()) player_.start_tones();
    }
    if (read == ReadEnd::text_done) {
      if (settings_.background) return;
      // Returning while the last note waits to start lets the next phrase join it without a gap.
      // A tick after which the music was down to its last note counts even when the player has
      // gone on since: the ticks may run ahead of their sound, a buffer's worth at a time.
      const std::uint32_t come_down = player_.state().ticks_come_down;
      for (;;) {
        host::check_break(machine_.keyboard());
        if (!player_.tones_busy() || player_.state().ticks_come_down != come_down) return;
        wait_for_tick();
      }
    }
    // The queue was full. A silent remainder only ever follows its own note, so at least 18 of
    // the 38 entries are notes waiting to start and tones_busy() answers true: a full queue never
    // calls for the player to be started here. Wait for it to take an entry; reading again
    // before a tick could only be refused once more, so the wait costs nothing and keeps the
    // loop from spinning.
    GREETING_ASSERT(player_.tones_busy(), "a full tone queue holds notes waiting to start");
    wait_for_tick();
  }
}

// Wakes on a key press (the break key among them) or a tick that changed the player's state.
void Music::wait_for_tick() {
  machine_.wait(platform::no_deadline);
}

void Music::reset_music() {
  player_.stop_tones();
  settings_ = MusicSettings{};
}

void Music::acquire_queue_area() {
  if (area_held_) return;
  if (!machine_.acquire_memory(queue_area_bytes)) host::raise_failure(host::failure::out_of_memory);
  area_held_ = true;
}

void Music::release_queue_area() {
  if (!area_held_) return;
  machine_.release_memory(queue_area_bytes);
  area_held_ = false;
}

}  // namespace music
