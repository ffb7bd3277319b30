// Keys typed while music plays: the keyboard takes them, and the music keeps its time, tick for
// tick, as if nothing had been typed.
#include <gtest/gtest.h>

#include "run_helpers.h"

namespace e2e {
namespace {

std::vector<machines::sim::ToneEvent> tones_of(const app::SimOptions& options) {
  app::Simulation simulation = app::simulate(options);
  EXPECT_FALSE(simulation.timed_out);
  return simulation.machine->tones();
}

TEST(TypedKeys, KeysDuringMusicLeaveTheToneTraceAsItWas) {
  app::SimOptions scale;
  scale.whole_run = false;
  scale.ops = {"play MNCDEFGAB", "pause 5"};
  struct Case {
    const char* what;
    app::SimOptions options;
    std::initializer_list<TypedKeys> keys;
  };
  const Case cases[] = {
      {"one key in the first note", scale, {{0.3, "x"}}},
      {"a key on every clock tick of the scale",
       scale,
       {{0, "abcdefghijklmnopqrstuvwxyz0123456789"}}},
      {"a press that makes no character", scale, {{1.2, "{shift}"}}},
      {"ten keys in a December carol", options_on("12-20-2026"), {{5, "abcdefghij"}}},
      {"keys in the anthem", options_on("07-01-2026"), {{2, "xyz"}, {20, "{esc}"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<machines::sim::ToneEvent> quiet = tones_of(c.options);
    ASSERT_GT(quiet.size(), 8u);
    EXPECT_EQ(tones_of(with_keys(c.options, c.keys)), quiet);
  }
}

}  // namespace
}  // namespace e2e
