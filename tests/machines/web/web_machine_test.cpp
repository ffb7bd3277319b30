#include "machines/web/web_machine.h"

#include <gtest/gtest.h>

#include "devices/raster/raster.h"
#include "fake_page.h"
#include "greeting/main_sequence.h"
#include "greeting/system.h"
#include "machines/sim/simulated_machine.h"
#include "machines/sim/tone_trace_sound.h"

namespace machines::web {
namespace {

using testing::FakePage;
using testing::typed;

constexpr platform::LocalTime third_of_december{2026, 12, 3, 10, 0, 0, 0};
constexpr platform::Cycles lead = WebMachineOptions{}.sound_lead;

// The cycle at which a sample of the time line falls.
double cycle_of_sample(std::int64_t sample) {
  return static_cast<double>(sample) * platform::cycles_per_second / 48'000;
}

struct PageRun {
  greeting::RunOutcome outcome;
  platform::LocalTime clock_at_end;
};

PageRun run_on_page(FakePage& page, const platform::LocalTime& start) {
  WebMachine machine(page, {start});
  greeting::System system(machine);
  PageRun run{system.run([&] { greeting::run_greeting(system); }), {}};
  machine.finish();
  run.clock_at_end = machine.local_now();
  return run;
}

struct SimulatedRun {
  std::vector<sim::RecordedFrame> frames;
  std::vector<float> sound;
};

SimulatedRun run_simulated(const platform::LocalTime& start) {
  sim::SimConfig config;
  config.start = start;
  sim::SimulatedMachine machine(config);
  greeting::System system(machine);
  system.run([&] { greeting::run_greeting(system); });
  return {machine.frames(), sim::render_tone_trace(machine.tones(), machine.cycles())};
}

TEST(WebMachine, AWholeRunSoundsAndShowsWhatTheSimulatorRecords) {
  FakePage page;
  run_on_page(page, third_of_december);
  const SimulatedRun simulated = run_simulated(third_of_december);

  const std::vector<float> heard = page.sound();
  ASSERT_GE(heard.size(), simulated.sound.size());
  for (std::size_t i = 0; i < simulated.sound.size(); ++i) {
    ASSERT_EQ(heard[i], simulated.sound[i]) << "sample " << i;
  }

  // Each frame appears when the page's clock reaches the moment the program presented it at,
  // which is the simulator's moment for it; the last stays in its shown phase.
  ASSERT_EQ(simulated.frames.size(), 2u);
  ASSERT_GE(page.shown.size(), 2u);
  EXPECT_EQ(page.shown.front().at, simulated.frames[0].cycle);
  EXPECT_EQ(page.shown.front().image, devices::raster::rasterize(simulated.frames[0].frame, true));
  EXPECT_EQ(page.shown[1].at, simulated.frames[1].cycle);
  EXPECT_EQ(page.shown.back().image, devices::raster::rasterize(simulated.frames[1].frame, true));
  // The page around the picture is the border's colour, cyan.
  EXPECT_EQ(page.shown.front().border, platform::colour_rgb[3]);
}

// Whether the page, waking late as `lateness` says, ever ran out of sound that was still to come:
// each piece must arrive before the sound handed on before it has been played.
bool ran_out(const std::function<platform::Cycles(platform::Cycles)>& lateness) {
  FakePage page;
  page.lateness = lateness;
  run_on_page(page, third_of_december);
  bool more_to_come = false;
  double handed_until = 0;
  for (const FakePage::Played& piece : page.played) {
    if (more_to_come && handed_until < static_cast<double>(piece.at)) return true;
    // Never more in hand than the lead and one batch besides.
    EXPECT_LE(cycle_of_sample(piece.first_sample + static_cast<std::int64_t>(piece.samples.size())),
              static_cast<double>(piece.at + lead) + cycle_of_sample(1));
    handed_until =
        cycle_of_sample(piece.first_sample + static_cast<std::int64_t>(piece.samples.size()));
    more_to_come = !piece.then_silent;
  }
  return false;
}

TEST(WebMachine, APageBusyForLessThanTheLeadLosesNoSound) {
  int wakes = 0;
  // Every seventh wake comes 100 ms late.
  const auto late_now_and_then = [&](platform::Cycles) {
    return ++wakes % 7 == 0 ? platform::cycles_per_second / 10 : platform::Cycles{0};
  };
  EXPECT_FALSE(ran_out([](platform::Cycles) { return platform::Cycles{0}; }));
  EXPECT_FALSE(ran_out(late_now_and_then));
  EXPECT_GT(wakes, 50);
  // Busier than the lead allows, the sound runs out: the check above can tell.
  EXPECT_TRUE(ran_out([](platform::Cycles) { return platform::cycles_per_second * 3 / 10; }));
}

TEST(WebMachine, TheDateTypedIntoThePageSetsTheClock) {
  FakePage page;
  const platform::Cycles second = platform::cycles_per_second;
  // The request, its jingle and the command's prompt take a few seconds; a shift pressed on the
  // way is a press without a character, and the keys then type the date.
  page.keys.push_back({2 * second, typed("Shift", "ShiftLeft")});
  platform::Cycles at = 8 * second;
  for (const char* key : {"1", "2", "-", "2", "4", "-", "2", "0", "2", "6", "Enter"}) {
    page.keys.push_back({at += second / 10, typed(key)});
  }
  const PageRun run = run_on_page(page, {1980, 1, 1, 10, 0, 0, 0});
  EXPECT_EQ(page.taken.size(), 12u);
  EXPECT_EQ(run.outcome.end.kind, host::RunEnd::Kind::normal);
  EXPECT_EQ(run.clock_at_end.year, 2026);
  EXPECT_EQ(run.clock_at_end.month, 12);
  EXPECT_EQ(run.clock_at_end.day, 24);
}

TEST(WebMachine, CtrlCDuringACarolBreaksTheRunAndAKeyEndsIt) {
  FakePage page;
  PageKey ctrl_c = typed("c", "KeyC");
  ctrl_c.ctrl = true;
  page.keys.push_back({2 * platform::cycles_per_second, ctrl_c});
  page.keys.push_back({3 * platform::cycles_per_second, typed("x", "KeyX")});
  const PageRun run = run_on_page(page, third_of_december);
  EXPECT_EQ(run.outcome.end.kind, host::RunEnd::Kind::break_key);
  EXPECT_TRUE(page.keys.empty());
  // The key ended the wait at once: the run is over a moment after it, once its picture shows.
  EXPECT_LT(page.now, 3 * platform::cycles_per_second + platform::cycles_per_second / 2);
}

TEST(WebMachine, WithoutSoundTheProgramKeepsThePagesTime) {
  // 2 December shows nothing and plays nothing: the run ends at once, and the page's time is
  // the program's.
  FakePage page;
  const PageRun run = run_on_page(page, {2026, 12, 2, 10, 0, 0, 0});
  EXPECT_EQ(run.outcome.end.kind, host::RunEnd::Kind::normal);
  EXPECT_TRUE(page.played.empty());
  EXPECT_EQ(page.now, 0);
}

}  // namespace
}  // namespace machines::web
