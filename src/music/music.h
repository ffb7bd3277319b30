// The music service: `play` interprets a text of the music notation, queues its tones and has
// the player sound them, keeping the notation settings from one call to the next for the whole
// run.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/variables.h"
#include "music/cursor_stack.h"
#include "music/music_settings.h"
#include "music/play_watcher.h"
#include "music/tone_player.h"
#include "platform/machine.h"

namespace music {

class Music {
 public:
  // The memory the tone queue lives in, taken from the system.
  static constexpr std::size_t queue_area_bytes = 256;

  // A `watcher`, when given, is told what every call of play queued.
  Music(platform::Machine& machine, const host::Variables& variables,
        PlayWatcher* watcher = nullptr)
      : machine_(machine), variables_(variables), watcher_(watcher), player_(machine) {}
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // In foreground mode returns once the text is queued and the music has come down to its last
  // note; in background mode once the last request is queued. Blocks while the queue is full.
  // Ctrl+Break ends the run at the end of the text and during every wait.
  void play(std::string_view text);

  void stop_tones() { player_.stop_tones(); }
  // Stops the player and gives the settings their values for the start of a run.
  void reset_music();
  bool tones_busy() const { return player_.tones_busy(); }

  // "Out of memory" when the system refuses the area.
  void acquire_queue_area();
  void release_queue_area();

  const MusicSettings& settings() const { return settings_; }
  const TonePlayer& player() const { return player_; }

 private:
  // Passes the interpreter's requests on to the player, notes whether a note got in, and tells
  // the watcher of each request the player took.
  class CallConsumer : public ToneConsumer {
   public:
    CallConsumer(TonePlayer& player, const MusicSettings& settings, PlayWatcher* watcher)
        : player_(player), settings_(settings), watcher_(watcher) {}
    EnqueueAnswer enqueue_tone(platform::ToneKind kind, std::uint16_t frequency,
                               std::uint16_t units) override;
    bool note_queued() const { return note_queued_; }

   private:
    TonePlayer& player_;
    const MusicSettings& settings_;
    PlayWatcher* watcher_;
    bool note_queued_ = false;
  };

  void wait_for_tick();

  platform::Machine& machine_;
  const host::Variables& variables_;
  PlayWatcher* watcher_;
  TonePlayer player_;
  MusicSettings settings_;
  CursorStack cursors_;
  bool area_held_ = false;
};

}  // namespace music
