// The real program against real sound servers, each started for its test with a null sink whose
// monitor is recorded: PulseAudio, and PipeWire with its PulseAudio server, through SDL's pulse
// driver and through SDL's own PipeWire driver. A December run (3 December, 7.7 s) is held
// against the simulator's tone trace of the same day: what reaches the sink, and when; the server
// killed under it, and killed and started again; and the stream as a mixer shows it. A device
// without a clock of its own, an ALSA file, needs no server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../../support/recorded_sound.h"
#include "../../support/sound_checks.h"
#include "../run_helpers.h"
#include "child_process.h"
#include "devices/sound/speaker_tuning.h"
#include "machines/real/audio/sound_settings.h"
#include "monitor_recording.h"
#include "sound_server.h"

namespace sound_servers {
namespace {

using namespace std::chrono_literals;
using platform::Cycles;

constexpr int rate = 48'000;
constexpr double samples_per_cycle = static_cast<double>(rate) / platform::cycles_per_second;

// The place of a cycle of the run in a recording whose run began `offset` samples in.
double sample_of(Cycles cycle, double offset) {
  return static_cast<double>(cycle) * samples_per_cycle + offset;
}

std::int64_t nanoseconds_of(Cycles cycle) {
  return cycle * 1'000'000'000LL / platform::cycles_per_second;
}
constexpr std::int64_t ms = 1'000'000;
// The day's run: the countdown line and carol 3, then the second its last note sounds into.
constexpr const char* run_date = "12-03-2026";

// The speaker at the full loudness the program plays at.
double amplitude() {
  return devices::sound::speaker_amplitude * machines::real::audio::volume_gain(100);
}

std::int64_t monotonic_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// The simulator's run of the same day: its tone trace and its length.
struct SimulatedRun {
  std::vector<machines::sim::ToneEvent> trace;
  std::int64_t length_nanoseconds = 0;
};

const SimulatedRun& simulated_run() {
  static const SimulatedRun run = [] {
    const app::Simulation simulation = e2e::run_on(run_date);
    return SimulatedRun{
        simulation.machine->tones(),
        simulation.machine->cycles() * 1'000'000'000LL / platform::cycles_per_second};
  }();
  return run;
}

// Where the trace's last sound ends, in nanoseconds from the run's start.
std::int64_t last_sound_end_nanoseconds(const std::vector<machines::sim::ToneEvent>& trace) {
  Cycles end = 0;
  for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
    if (machines::real::testing::audible(trace[i])) end = trace[i + 1].cycle;
  }
  return nanoseconds_of(end);
}

struct ProgramRun {
  bool ended = false;
  int exit_code = -1;
  std::int64_t started_nanoseconds = 0;
  std::int64_t length_nanoseconds = 0;
};

// The real program's run of the day, shown nowhere, its sound through `driver`, with `during`
// called on the test's thread with the run's start while it plays. A run that has not ended
// after 30 s has hung: it is killed.
ProgramRun run_greeting(const std::vector<std::string>& server_environment,
                        const std::string& driver, const std::string& log,
                        const std::function<void(std::int64_t started)>& during = {}) {
  std::vector<std::string> environment = server_environment;
  environment.push_back("SDL_AUDIODRIVER=" + driver);
  ProgramRun run;
  run.started_nanoseconds = monotonic_nanoseconds();
  ChildProcess program({GREETING_PROGRAM, "--date", run_date, "--display", "none"}, environment,
                       log);
  if (!program.started()) return run;
  if (during) during(run.started_nanoseconds);
  const std::optional<int> status = program.wait_for(30s);
  run.length_nanoseconds = monotonic_nanoseconds() - run.started_nanoseconds;
  run.ended = status.has_value();
  if (status && WIFEXITED(*status)) run.exit_code = WEXITSTATUS(*status);
  return run;
}

void sleep_until(std::int64_t instant) {
  const std::int64_t left = instant - monotonic_nanoseconds();
  if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

// A run ended by itself, in its own time: the simulator's, give or take what starting and ending
// a process take, the phase of the 18.2 Hz clock whose ticks the last pause counts (up to 55 ms
// either way), and the sound the device holds ahead of real time (the ticks run as the sound is
// made: up to the server's queue and a buffer, 51 ms). A dead server's stand-in pacing once
// ended such runs 150 ms early, a stalled one never, a device without a clock 6.5 s early.
void expect_its_own_length(const ProgramRun& run) {
  ASSERT_TRUE(run.ended) << "the run hung";
  EXPECT_EQ(run.exit_code, 0);
  const double late_ms =
      static_cast<double>(run.length_nanoseconds - simulated_run().length_nanoseconds) / ms;
  EXPECT_GT(late_ms, -120.0);
  EXPECT_LT(late_ms, 300.0);
}

struct Setup {
  ServerKind server;
  const char* driver;  // SDL's audio driver
  const char* name;
};

// A setup as a test's name shows it.
void PrintTo(const Setup& setup, std::ostream* out) {
  *out << setup.name;
}

class SoundServerTest : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    if (!server_installed(GetParam().server)) GTEST_SKIP() << "the sound server is not installed";
    server_ = std::make_unique<SoundServer>(GetParam().server);
    ASSERT_TRUE(server_->start()) << "the server did not start; see " << server_->folder();
    log_ = (server_->folder() / "greeting.log").string();
  }

  // A recording of the sink, once it is awake: an idle sink may take a second or two to wake
  // for its first stream, and that would be the sink's time, not the program's.
  std::unique_ptr<MonitorRecording> record_awake_sink() {
    auto recording = std::make_unique<MonitorRecording>(*server_);
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (!recording->has_sound() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(5ms);
    }
    return recording;
  }

  std::unique_ptr<SoundServer> server_;
  std::string log_;
};

// What a mixer shows of the program's stream, read while it plays.
std::string sink_inputs_during(const SoundServer& server, std::int64_t started) {
  sleep_until(started + 2'000 * ms);
  std::string listed;
  server.pactl({"list", "sink-inputs"}, &listed);
  return listed;
}

TEST_P(SoundServerTest, ACarolReachesTheSinkAsTheSimulatorSoundsIt) {
  std::unique_ptr<MonitorRecording> recording = record_awake_sink();
  std::string mixer;
  const ProgramRun run =
      run_greeting(server_->environment(), GetParam().driver, log_,
                   [&](std::int64_t started) { mixer = sink_inputs_during(*server_, started); });
  sleep_until(monotonic_nanoseconds() + 200 * ms);
  const Recording recorded = recording->finish();
  expect_its_own_length(run);

  // The stream names itself as a desktop player does.
  for (const char* property : {"application.name = \"Greeting\"", "media.name = \"Music\"",
                               "media.role = \"music\"", "application.icon_name = \"greeting\""}) {
    EXPECT_NE(mixer.find(property), std::string::npos) << property << " in\n" << mixer;
  }

  const std::vector<float>& sound = recorded.sound;
  const auto heard = devices::sound::testing::loud_span(sound, 0, sound.size(), amplitude() / 2);
  ASSERT_TRUE(heard.has_value()) << "nothing reached the sink";
  const std::vector<Cycles> trace_onsets =
      machines::real::testing::trace_onsets(simulated_run().trace);
  ASSERT_GT(trace_onsets.size(), 2U);

  // Every note after a rest begins on its sample, all at one offset from the trace, and no
  // other tone begins after a silence: a hole in a note would begin one.
  const std::vector<std::size_t> onsets =
      machines::real::testing::onsets_after_silence(sound, heard->first + 1, rate, amplitude());
  ASSERT_EQ(onsets.size(), trace_onsets.size() - 1)
      << "tones began after a silence at " << ::testing::PrintToString(onsets);
  const double offset = static_cast<double>(onsets[0]) - sample_of(trace_onsets[1], 0);
  for (std::size_t k = 0; k < onsets.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(onsets[k]), sample_of(trace_onsets[k + 1], offset), 1.05)
        << "onset " << k + 1;
  }
  // The first note is heard whole, on a sink that is awake: to within a block of the sink's
  // rendering, which the monitor may have given out before the stream joined (5 ms).
  EXPECT_NEAR(static_cast<double>(heard->first), sample_of(trace_onsets[0], offset), 0.006 * rate);
  // Within every note, no stretch of silence of a millisecond: the server never ran dry.
  const auto& trace = simulated_run().trace;
  for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
    if (!machines::real::testing::audible(trace[i])) continue;
    const auto from = static_cast<std::size_t>(sample_of(trace[i].cycle, offset) + 48);
    const auto to = static_cast<std::size_t>(sample_of(trace[i + 1].cycle, offset) - 48);
    std::size_t quiet = 0;
    std::size_t longest = 0;
    for (std::size_t s = from; s < to && s < sound.size(); ++s) {
      quiet = std::abs(sound[s]) < 0.05 * amplitude() ? quiet + 1 : 0;
      longest = std::max(longest, quiet);
    }
    EXPECT_LT(longest, 48U) << "a hole in tone event " << i;
  }
  // The tune begins soon after the run: the first call of a new stream and the server's queue.
  const double tune_late_ms =
      static_cast<double>(recorded.instant_of(heard->first) - run.started_nanoseconds -
                          nanoseconds_of(trace_onsets[0])) /
      ms;
  EXPECT_LT(tune_late_ms, 250.0);
  RecordProperty("tune_late_ms", std::to_string(tune_late_ms));
}

TEST_P(SoundServerTest, AServerKilledMidCarolEndsNothingEarlyAndHangsNothing) {
  std::unique_ptr<MonitorRecording> recording = record_awake_sink();
  const ProgramRun run =
      run_greeting(server_->environment(), GetParam().driver, log_, [&](std::int64_t started) {
        sleep_until(started + 3'000 * ms);
        server_->kill();
      });
  const Recording recorded = recording->finish();
  expect_its_own_length(run);
  EXPECT_TRUE(
      devices::sound::testing::loud_span(recorded.sound, 0, recorded.sound.size(), amplitude() / 2)
          .has_value())
      << "nothing was heard before the server died";
}

TEST_P(SoundServerTest, AServerKilledAndStartedAgainHearsTheRestOfTheCarolOnTime) {
  std::unique_ptr<MonitorRecording> recording = record_awake_sink();
  std::unique_ptr<MonitorRecording> after_restart;
  const ProgramRun run =
      run_greeting(server_->environment(), GetParam().driver, log_, [&](std::int64_t started) {
        sleep_until(started + 3'000 * ms);
        server_->kill();
        recording->finish();
        sleep_until(started + 3'500 * ms);
        if (!server_->start()) return;
        after_restart = std::make_unique<MonitorRecording>(*server_);
      });
  expect_its_own_length(run);
  ASSERT_NE(after_restart, nullptr) << "the server did not start again";
  sleep_until(monotonic_nanoseconds() + 200 * ms);
  const Recording recorded = after_restart->finish();
  const auto heard =
      devices::sound::testing::loud_span(recorded.sound, 0, recorded.sound.size(), amplitude() / 2);
  ASSERT_TRUE(heard.has_value()) << "no sound came back";
  // The carol goes on where its time stands: its last note ends when the simulator's does,
  // give or take the server's queue, not later by the time the server was away.
  const double last_late_ms =
      static_cast<double>(recorded.instant_of(heard->second) - run.started_nanoseconds -
                          last_sound_end_nanoseconds(simulated_run().trace)) /
      ms;
  EXPECT_GT(last_late_ms, -50.0);
  EXPECT_LT(last_late_ms, 250.0);
  // A second of the carol's end, at least, was heard again.
  EXPECT_GT(heard->second - heard->first, static_cast<std::size_t>(rate));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SoundServerTest,
    ::testing::Values(Setup{ServerKind::pulseaudio, "pulseaudio", "PulseAudio"},
                      Setup{ServerKind::pipewire, "pulseaudio", "PipeWirePulse"},
                      Setup{ServerKind::pipewire, "pipewire", "PipeWireNative"}),
    [](const ::testing::TestParamInfo<Setup>& setup) { return std::string(setup.param.name); });

// An ALSA device that takes samples as fast as they come: a file plugin writing to /dev/null,
// the default device of a home of the test's own. The run still takes its real length.
TEST(SoundWithoutAClock, AnAlsaFileDeviceRunsInRealTime) {
  SoundServer home(ServerKind::pulseaudio);  // not started: its folder and environment only
  std::ofstream(home.folder() / "home" / ".asoundrc")
      << "pcm.!default { type file slave.pcm null file \"/dev/null\" format raw }\n";
  const ProgramRun run =
      run_greeting(home.environment(), "alsa", (home.folder() / "greeting.log").string());
  expect_its_own_length(run);
}

}  // namespace
}  // namespace sound_servers
