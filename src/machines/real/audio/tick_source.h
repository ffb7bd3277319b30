// What drives the tone player on the real machine: the sound card's callback, which also makes
// the speaker's sound, or, when no sound device opens, a timer thread that keeps the same time
// in silence. The real machine forwards its tick and speaker calls here.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace machines::real::audio {

class TickSource {
 public:
  virtual ~TickSource() = default;
  // Runs `handler` every 2048 cycles (1,193,180 Hz) from now on, on the source's own thread,
  // which it makes under a ThreadSignalMask.
  // `wake` is called, on that thread, whenever the handler returns true.
  virtual void start(platform::TickHandler handler, std::function<void()> wake) = 0;
  virtual void stop() = 0;
  // While held, the handler does not run; held only for a few instructions at a time.
  virtual void hold() = 0;
  virtual void release() = 0;
  // Called from the handler or with the tick held off.
  virtual void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) = 0;
  virtual void speaker(platform::SpeakerEvent event) = 0;
  // Lets the last sound fade without a click; called once as the run ends.
  virtual void shut_down() = 0;
};

}  // namespace machines::real::audio
