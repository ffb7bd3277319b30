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

  const FakePage::Heard heard = page.heard();
  EXPECT_EQ(heard.dry_spells, 0);
  ASSERT_GE(heard.sound.size(), simulated.sound.size());
  for (std::size_t i = 0; i < simulated.sound.size(); ++i) {
    ASSERT_EQ(heard.sound[i], simulated.sound[i]) << "sample " << i;
  }
  // The program hands the changes on a few times a second while the music plays, not at every
  // block of sound.
  const double seconds = static_cast<double>(page.now) / platform::cycles_per_second;
  EXPECT_LT(static_cast<double>(page.spoken.size()) / seconds, 12.0);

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

// How often the page's sound, waking late as `lateness` says, ran out of the changes it needed.
// The machine never runs further ahead of the page's clock than `most_in_hand`.
int times_run_dry(const std::function<platform::Cycles(platform::Cycles)>& lateness,
                  platform::Cycles most_in_hand = lead) {
  FakePage page;
  page.lateness = lateness;
  run_on_page(page, third_of_december);
  for (const FakePage::Spoken& batch : page.spoken) {
    EXPECT_LE(batch.known_until, batch.at + most_in_hand);
  }
  return page.heard().dry_spells;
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
  // Every fourth wake comes 300 ms late, twice the 150 ms the page holds when the program wakes:
  // without a longer lead, each would leave the page without sound.
  const auto busy = [&](platform::Cycles) {
    if (++wakes % 4 != 0) return platform::Cycles{0};
    ++stalls;
    return stall;
  };
  const int dry = times_run_dry(busy, WebMachineOptions{}.longest_sound_lead);
  EXPECT_GT(stalls, 8);
  // The first stall finds 150 ms in hand; the lead doubles after it, to 500 ms, which leaves
  // 400 ms in hand at a wake and outlasts every stall after it.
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
  EXPECT_TRUE(page.spoken.empty());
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
