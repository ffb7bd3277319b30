// A tick source that never ticks, for machines whose tests want no music.
#pragma once

#include "machines/real/audio/tick_source.h"

namespace machines::real::child::testing {

class NoTicks : public audio::TickSource {
 public:
  void start(platform::TickHandler, std::function<void()>) override {}
  void stop() override {}
  void hold() override {}
  void release() override {}
  void sound(platform::ToneKind, std::uint16_t, std::uint16_t) override {}
  void speaker(platform::SpeakerEvent) override {}
  void shut_down() override {}
};

}  // namespace machines::real::child::testing
