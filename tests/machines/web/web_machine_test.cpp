#include "machines/web/web_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
const platform::Cycles lead = WebMachineOptions{}.sound_lead;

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

// How often the page, waking late as `lateness` says, ran out of sound that was still to come:
// each piece must arrive before the sound handed on before it has been played. Never more is in
// hand than `most_in_hand` and one sample besides.
int times_run_dry(const std::function<platform::Cycles(platform::Cycles)>& lateness,
                  platform::Cycles most_in_hand = lead) {
  FakePage page;
  page.lateness = lateness;
  run_on_page(page, third_of_december);
  int dry = 0;
  platform::Cycles dry_at = -1;
  bool more_to_come = false;
  double handed_until = 0;
  for (const FakePage::Played& piece : page.played) {
    // The pieces handed on at one wake after running dry count once.
    if (more_to_come && handed_until < static_cast<double>(piece.at) && piece.at != dry_at) {
      ++dry;
      dry_at = piece.at;
    }
    EXPECT_LE(cycle_of_sample(piece.first_sample + static_cast<std::int64_t>(piece.samples.size())),
              static_cast<double>(piece.at + most_in_hand) + cycle_of_sample(1));
    handed_until =
        cycle_of_sample(piece.first_sample + static_cast<std::int64_t>(piece.samples.size()));
    more_to_come = !piece.then_silent;
  }
  return dry;
}

TEST(WebMachine, APageBusyForLessThanTheLeadLosesNoSound) {
  int wakes = 0;
  // Every seventh wake comes 100 ms late.
  const auto late_now_and_then = [&](platform::Cycles) {
    return ++wakes % 7 == 0 ? platform::cycles_per_second / 10 : platform::Cycles{0};
  };
  EXPECT_EQ(times_run_dry([](platform::Cycles) { return platform::Cycles{0}; }), 0);
  EXPECT_EQ(times_run_dry(late_now_and_then), 0);
  EXPECT_GT(wakes, 50);
}

TEST(WebMachine, APageBusyForLongerThanTheLeadRunsDryOnlyUntilTheLeadHasGrown) {
  const platform::Cycles stall = platform::cycles_per_second * 3 / 10;
  int wakes = 0;
  int stalls = 0;
  // Every fifth wake comes 300 ms late, twice the lead: without a longer lead, each would leave
  // the page without sound.
  const auto busy = [&](platform::Cycles) {
    if (++wakes % 5 != 0) return platform::Cycles{0};
    ++stalls;
    return stall;
  };
  const int dry = times_run_dry(busy, WebMachineOptions{}.longest_sound_lead);
  EXPECT_GT(stalls, 10);
  // The first stall finds 150 ms in hand and the second 300, the lead doubling after each; the
  // lead of 600 ms outlasts every stall after them.
  EXPECT_GE(dry, 1);
  EXPECT_LE(dry, 2);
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

TEST(WebMachine, TheRequestForTheDateAsksThePageForALineAfterItsPrompt) {
  FakePage page;
  const platform::Cycles second = platform::cycles_per_second;
  platform::Cycles at = 8 * second;
  for (const char* key : {"1", "2", "-", "2", "4", "-", "2", "0", "2", "6", "Enter"}) {
    page.keys.push_back({at += second / 10, typed(key)});
  }
  run_on_page(page, {1980, 1, 1, 10, 0, 0, 0});
  // One line is asked for, after the prompt the screen shows, and given up when it is entered.
  ASSERT_EQ(page.lines_wanted.size(), 2u);
  EXPECT_EQ(page.lines_wanted[0].prompt, "Enter new date (mm-dd-yy):");
  EXPECT_LT(page.lines_wanted[0].at, 8 * second);
  EXPECT_EQ(page.lines_wanted[1].prompt, std::nullopt);
  EXPECT_GE(page.lines_wanted[1].at, at);

  // The prompt is announced once; the date typed after it is not, key by key.
  std::vector<std::string> announced;
  for (const FakePage::ShownText& shown : page.texts) {
    announced.insert(announced.end(), shown.text.new_rows.begin(), shown.text.new_rows.end());
  }
  EXPECT_EQ(std::count(announced.begin(), announced.end(), "Enter new date (mm-dd-yy):"), 1);
  for (const std::string& row : announced)
    EXPECT_EQ(row.find("Enter new date (mm-dd-yy): 1"), std::string::npos) << row;
  EXPECT_NE(std::find(announced.begin(), announced.end(), "Santa Claus is coming tonight!"),
            announced.end());
}

TEST(WebMachine, CanadaDaysTextIsAnnouncedLineByLineWithThePicturesDescription) {
  FakePage page;
  WebMachineOptions options;
  options.start = {2026, 7, 1, 12, 0, 0, 0};
  options.picture_description = "A flag";
  WebMachine machine(page, options);
  greeting::System system(machine);
  system.run([&] { greeting::run_greeting(system); });
  machine.finish();

  std::vector<std::string> announced;
  for (const FakePage::ShownText& shown : page.texts) {
    announced.insert(announced.end(), shown.text.new_rows.begin(), shown.text.new_rows.end());
  }
  // The flag's screen is described.
  const auto flag = std::find_if(page.texts.begin(), page.texts.end(), [](const auto& shown) {
    const std::vector<std::string>& rows = shown.text.rows;
    return std::any_of(rows.begin(), rows.end(), [](const std::string& row) {
      return row.find("Happy Canada Day") != std::string::npos;
    });
  });
  ASSERT_NE(flag, page.texts.end());
  EXPECT_EQ(flag->text.description, "A flag");
  for (const char* line : {"Happy Canada Day", "O Canada! Our home and native land",
                           "O Canada, we stand on guard for thee!"}) {
    EXPECT_EQ(std::count(announced.begin(), announced.end(), line), 1) << line;
  }
}

}  // namespace
}  // namespace machines::web
