// The real program's sound through real servers, measured: each server is started privately
// with a null sink (tests/e2e/sound_servers), a December run (3 December, 7.7 s) is recorded
// from the sink's monitor and held against the simulator's trace, on an idle machine and under
// `stress-ng --cpu $(nproc)`; the server is killed mid-carol, and killed and started again; the
// program's wake-ups and processor time are counted in the key wait after Ctrl+C and in the DATE
// request after its jingle, with music and muted. A stressed PulseAudio recording and the
// simulator's sound are written as WAV files, and as spectrograms where sox is installed.
//
//   build/bench/sound_servers/bench_sound_servers [--runs N] [--out DIR] [--program PATH]
//                                                 [--part carol|deaths|waits]...
//
// --program measures another build of the program (an older one, say); --part runs only the
// parts named.
// It takes a few minutes, and loads every core for a while: run it by hand, not in CI.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/e2e/sound_servers/child_process.h"
#include "../../tests/e2e/sound_servers/monitor_recording.h"
#include "../../tests/e2e/sound_servers/sound_server.h"
#include "devices/sound/wav_file.h"
#include "machines/real/audio/sound_settings.h"
#include "process_activity.h"
#include "sound_alignment.h"

namespace sound_servers {
namespace {

using namespace std::chrono_literals;

// Sample indexes are turned into time with this one rate, for the simulator's WAV file and for the
// recordings alike, so both have to be at 48 kHz.
constexpr int rate = 48'000;
// A millisecond in nanoseconds: `3'000 * ms` is 3 s, and dividing nanoseconds by it gives whole
// milliseconds, the rest cut off.
constexpr std::int64_t ms = 1'000'000;

// The monotonic clock, so that setting the time of day can't disturb a measurement. align() needs
// the run's start and the recording's first sample on this same clock.
std::int64_t now_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

double seconds(std::int64_t nanoseconds) {
  return static_cast<double>(nanoseconds) / 1e9;
}

// Waits for an instant rather than a duration, so the time taken by earlier steps doesn't push
// back the later ones. An instant already past returns at once.
void sleep_until(std::int64_t instant) {
  const std::int64_t left = instant - now_nanoseconds();
  if (left > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

// PipeWire is listed twice in the table below, since the SDL driver decides which of its two
// interfaces the program plays through.
struct Setup {
  ServerKind server;
  const char* driver;
  const char* name;
};

constexpr Setup setups[] = {
    {ServerKind::pulseaudio, "pulseaudio", "PulseAudio"},
    {ServerKind::pipewire, "pulseaudio", "pipewire-pulse"},
    {ServerKind::pipewire, "pipewire", "PipeWire native"},
};

// The simulator's run of 3 December: its sound, from greeting-sim's WAV file, and its length.
struct SimulatedRun {
  std::vector<float> sound;
  std::int64_t length_nanoseconds = 0;
};

// Runs the simulator through the shell to write `wav`, then reads the samples back. If the
// simulator fails, the run stays empty with length 0.
SimulatedRun simulate_december(const std::filesystem::path& wav) {
  const std::string make_wav = std::string(GREETING_SIM_PROGRAM) +
                               " run --date 12-03-2026 --wav '" + wav.string() + "' > /dev/null";
  SimulatedRun run;
  if (std::system(make_wav.c_str()) != 0) return run;
  std::ifstream in(wav, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(devices::sound::wav_header_bytes));
  // Ends at the first read that can't fill a whole sample. Samples are scaled into -1 to just
  // under 1: 16384 becomes 0.5 and -32768 becomes -1.
  for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    run.sound.push_back(static_cast<float>(sample) / 32768.0F);
  }
  // Multiplied before dividing, to keep the precision in integers: 369,600 samples x 1,000,000,000
  // / 48,000 is 7,700,000,000 ns, or 7.7 s.
  run.length_nanoseconds = static_cast<std::int64_t>(run.sound.size()) * 1'000'000'000LL / rate;
  return run;
}

// The loudest plateau of the simulator's sound (the swing, with the DC blocker's overshoot),
// and of the program's at the loudness it plays at.
double simulated_amplitude(const std::vector<float>& sound) {
  double peak = 0;
  for (float sample : sound) peak = std::max(peak, static_cast<double>(std::abs(sample)));
  return peak;
}

// Holds the simulator's run, made once, as the measure for the parts. Each part starts its own
// private servers and prints a table as it goes, so the parts can run in any combination.
class Bench {
 public:
  // The members are initialized in the order they are declared: the simulator writes into `out_`,
  // and the amplitude is taken from `simulated_`, so the fields must keep that order. The folder
  // has to exist by now.
  Bench(std::string program, std::filesystem::path out, int runs)
      : program_(std::move(program)),
        out_(std::move(out)),
        runs_(runs),
        simulated_(simulate_december(out_ / "simulator.wav")),
        amplitude_(simulated_amplitude(simulated_.sound)) {}

  void underruns();
  void server_deaths();
  void wake_ups();

 private:
  // `ended` is false when the program outlasted its wait; `started` is on the monotonic clock, and
  // `length` is in nanoseconds, the start of the process included.
  struct Run {
    bool ended = false;
    std::int64_t started = 0;
    std::int64_t length = 0;
  };
  Run run_greeting(const SoundServer& server, const char* driver,
                   const std::function<void(std::int64_t)>& during = {}) const;
  // Writes what was recorded from the run's start on, as the simulator's sound begins.
  void write_recording(const Recording& recording, std::int64_t run_started,
                       const std::string& name) const;

  std::string program_;
  std::filesystem::path out_;
  int runs_;
  SimulatedRun simulated_;
  double amplitude_;  // the simulator's; the program plays at its full loudness's gain
  double recorded_amplitude() const { return amplitude_ * machines::real::audio::volume_gain(100); }
};

// Starts the program on the server's environment with the given SDL driver, calls `during` on this
// thread while it plays, then waits for its end.
Bench::Run Bench::run_greeting(const SoundServer& server, const char* driver,
                               const std::function<void(std::int64_t)>& during) const {
  std::vector<std::string> environment = server.environment();
  environment.push_back(std::string("SDL_AUDIODRIVER=") + driver);
  Run run;
  // Taken before the process is created, so lateness measured from here includes the program's own
  // start-up.
  run.started = now_nanoseconds();
  ChildProcess program({program_, "--date", "12-03-2026", "--display", "none"}, environment,
                       (server.folder() / "greeting.log").string());
  // An empty std::function throws when called, so runs with nothing to do meanwhile skip it.
  if (during) during(run.started);
  // The 30 s count from the return of `during`, not from the program's start.
  run.ended = program.wait_for(30s).has_value();
  run.length = now_nanoseconds() - run.started;
  return run;
}

void Bench::write_recording(const Recording& recording, std::int64_t run_started,
                            const std::string& name) const {
  // The number of samples recorded before the run: a recording begun 500 ms earlier gives
  // 500,000,000 x 48,000 / 1,000,000,000 = 24,000 to leave out. Without a first sample's instant
  // it is 0.
  const std::int64_t before_run =
      (run_started - recording.first_sample_nanoseconds.value_or(run_started)) * rate /
      1'000'000'000LL;
  // Held between 0 and the recording's size: a recording begun after the run gives a negative
  // count, and subspan() past the end is undefined.
  const std::span<const float> sound =
      std::span(recording.sound)
          .subspan(std::min(recording.sound.size(),
                            static_cast<std::size_t>(std::max<std::int64_t>(0, before_run))));
  std::ofstream file(out_ / name, std::ios::binary);
  const auto header = devices::sound::wav_header(sound.size(), rate);
  file.write(reinterpret_cast<const char*>(header.data()), header.size());
  std::vector<std::int16_t> samples(sound.size());
  devices::sound::to_pcm16_in_file_order(sound, samples);
  file.write(reinterpret_cast<const char*>(samples.data()),
             static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
}

void Bench::underruns() {
  std::printf("\n## A December carol (sim %.3f s), %d runs each\n\n",
              seconds(simulated_.length_nanoseconds), runs_);
  std::printf(
      "| server | load | holes (ms, longest) | first note short | tune late | drift | run "
      "|\n|---|---|---|---|---|---|---|\n");
  for (const Setup& setup : setups) {
    if (!server_installed(setup.server)) continue;
    for (const bool stressed : {false, true}) {
      for (int run_number = 0; run_number < runs_; ++run_number) {
        // A new server for every run, so that no run plays into the state left by the one before.
        // It is declared first and so outlives the recording and the load.
        SoundServer server(setup.server);
        if (!server.start()) {
          std::printf("| %s | server did not start |\n", setup.name);
          continue;
        }
        MonitorRecording recording(server);
        // The program starts only once the recording has sound, or its first note could be cut
        // short by the recorder. After 2000 waits of 5 ms, about 10 s, the run goes ahead
        // regardless.
        for (int wait = 0; wait < 2000 && !recording.has_sound(); ++wait)
          std::this_thread::sleep_for(5ms);
        std::unique_ptr<ChildProcess> load;
        // One stress-ng worker for each hardware thread, given a second to get going before the
        // program starts.
        if (stressed) {
          load = std::make_unique<ChildProcess>(
              std::vector<std::string>{"stress-ng", "--cpu",
                                       std::to_string(std::thread::hardware_concurrency()),
                                       "--quiet"},
              server.environment(), (server.folder() / "stress.log").string());
          std::this_thread::sleep_for(1s);
        }
        const Run run = run_greeting(server, setup.driver);
        // Sound still on its way through the server gets 200 ms to reach the monitor, with the
        // load kept on, before the recording is closed.
        std::this_thread::sleep_for(200ms);
        if (load) load->kill();
        const Recording recorded = recording.finish();
        // Each sound goes with its own amplitude, since the program's gain makes the recording's
        // plateau differ from the simulator's.
        const std::optional<Alignment> aligned =
            align({recorded.sound, recorded_amplitude()}, {simulated_.sound, amplitude_}, rate,
                  recorded.first_sample_nanoseconds.value_or(0), run.started);
        if (!aligned) {
          std::printf("| %s | %s | nothing to match | | | | %.3f s |\n", setup.name,
                      stressed ? "stress" : "idle", seconds(run.length));
          continue;
        }
        std::printf("| %s | %s | %d (%.1f, %.1f) | %.1f ms | %.1f ms | %.1f ms | %.3f s |\n",
                    setup.name, stressed ? "stress" : "idle", aligned->holes,
                    aligned->hole_milliseconds, aligned->longest_hole_milliseconds,
                    aligned->first_note_short_milliseconds, aligned->tune_late_milliseconds,
                    aligned->drift_milliseconds, seconds(run.length));
        std::fflush(stdout);
        // One example is enough to look at. A first run whose server didn't start, or that
        // couldn't be matched, has already gone on to the next and writes nothing.
        if (stressed && run_number == 0 && setup.server == ServerKind::pulseaudio) {
          write_recording(recorded, run.started, "pulseaudio_stressed.wav");
        }
      }
    }
  }
}

// Kills the server under a playing program, in half the runs for good, and shows whether the
// program still ends, when sound comes back and how late the last note is.
void Bench::server_deaths() {
  std::printf("\n## The server killed at 3 s, and killed then started again at 3.5 s\n\n");
  std::printf(
      "| server | event | run (sim %.3f s) | sound after the restart | last note late |\n"
      "|---|---|---|---|---|\n",
      seconds(simulated_.length_nanoseconds));
  // Where the simulator's last note ends, from the run's start.
  std::int64_t last_end = 0;
  for (std::size_t s = 0; s < simulated_.sound.size(); ++s) {
    // Half the plateau separates notes from the fading level that the DC blocker leaves in the
    // rests, so the last sample above it is the end of the last note.
    if (std::abs(simulated_.sound[s]) > amplitude_ / 2) {
      last_end = static_cast<std::int64_t>(s) * 1'000'000'000LL / rate;
    }
  }
  for (const Setup& setup : setups) {
    if (!server_installed(setup.server)) continue;
    for (const bool restart : {false, true}) {
      SoundServer server(setup.server);
      if (!server.start()) continue;
      // Stays null when the server isn't started again or fails to start, and the last two columns
      // then show "-".
      std::unique_ptr<MonitorRecording> after;
      // Runs while the program plays, with both instants counted from the program's start.
      const Run run = run_greeting(server, setup.driver, [&](std::int64_t started) {
        sleep_until(started + 3'000 * ms);
        server.kill();
        if (!restart) return;
        sleep_until(started + 3'500 * ms);
        // The same SoundServer object is started again, as the program's environment was taken
        // from it. The recording therefore holds only what plays after the restart.
        if (server.start()) after = std::make_unique<MonitorRecording>(server);
      });
      std::string heard = "-";
      std::string late = "-";
      if (after) {
        std::this_thread::sleep_for(200ms);
        const Recording recorded = after->finish();
        std::size_t first = 0;
        std::size_t last = 0;
        for (std::size_t s = 0; s < recorded.sound.size(); ++s) {
          if (std::abs(recorded.sound[s]) > recorded_amplitude() / 2) {
            if (first == 0) first = s;
            last = s;
          }
        }
        // A single loud sample isn't taken for sound: the last one must lie after the first.
        heard = last > first
                    ? "yes, from " +
                          std::to_string((recorded.instant_of(first) - run.started) / ms) + " ms"
                    : "no";
        if (last > first) {
          // Measured against the simulator: a last loud sample 7,200 ms into the run, where the
          // simulator's last note ends at 7,000 ms, gives "200 ms".
          late = std::to_string((recorded.instant_of(last) - run.started - last_end) / ms) + " ms";
        }
      }
      // The temporary string behind c_str() lives until the whole printf call is done.
      std::printf("| %s | %s | %s | %s | %s |\n", setup.name, restart ? "kill, restart" : "kill",
                  run.ended ? (std::to_string(run.length / ms) + " ms").c_str() : "hung",
                  heard.c_str(), late.c_str());
      std::fflush(stdout);
    }
  }
}

// A pseudo-terminal for the program, its output drained as it comes.
class Terminal {
 public:
  Terminal() {
    // O_NOCTTY keeps the terminal from becoming the bench's own controlling terminal, and
    // O_CLOEXEC keeps the master side out of the programs it starts.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    // ptsname() gives a pointer to a buffer that a later call may overwrite, so the name is
    // copied.
    name_ = ::ptsname(master_);
    // Without a reader the terminal's buffer would fill and the program would block in a write,
    // which would spoil the count of its wake-ups.
    reader_ = std::thread([this] {
      char buffer[4096];
      while (::read(master_, buffer, sizeof buffer) > 0) {
      }
    });
  }
  ~Terminal() {
    ::close(master_);
    reader_.join();
  }
  const std::string& name() const { return name_; }
  // Bytes written to the master side arrive at the program as if typed at its keyboard.
  void type(const std::string& bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) < 0) std::perror("type");
  }

 private:
  int master_ = -1;
  std::string name_;
  std::thread reader_;
};

// Counts the program's activity at both ends of a window placed where it should be waiting, and
// prints the difference as rates, once with music and once muted.
void Bench::wake_ups() {
  std::printf(
      "\n## Wake-ups and processor time of the whole program while it waits (PulseAudio)\n\n");
  std::printf("| wait | sound | wakes per second | processor |\n|---|---|---|---|\n");
  if (!server_installed(ServerKind::pulseaudio)) return;
  struct Wait {
    const char* name;
    const char* date;
    bool breaks;                 // Ctrl+C at 2 s: the key wait after "*Break*"
    std::int64_t measured_from;  // from the run's start
    std::int64_t measured_for;
  };
  // The windows, from the run's start: 0.5 to 2 s in the carol, 4 to 9 s after a Ctrl+C at 2 s,
  // and 3.5 to 8.5 s in the DATE request.
  const Wait waits[] = {
      {"while the carol plays", "12-03-2026", false, 500 * ms, 1'500 * ms},
      // After the music has been silent for over a second.
      {"key wait after Ctrl+C", "12-03-2026", true, 4'000 * ms, 5'000 * ms},
      {"DATE request after its jingle", "01-01-1980", false, 3'500 * ms, 5'000 * ms},
  };
  for (const Wait& wait : waits) {
    for (const bool mute : {false, true}) {
      SoundServer server(ServerKind::pulseaudio);
      if (!server.start()) continue;
      // Declared before the program's process object and so destroyed after it: the output is
      // drained for as long as that object exists.
      Terminal terminal;
      std::vector<std::string> environment = server.environment();
      environment.push_back("TERM=dumb");
      std::vector<std::string> argv{program_, "--date", wait.date, "--display", "none"};
      if (mute) argv.push_back("--mute");
      const std::int64_t started = now_nanoseconds();
      ChildProcess program(argv, environment, ChildProcess::OnTerminal{terminal.name()});
      if (wait.breaks) {
        sleep_until(started + 2'000 * ms);
        terminal.type("\x03");
      }
      sleep_until(started + wait.measured_from);
      const auto from = count_activity(program.pid());
      sleep_until(started + wait.measured_from + wait.measured_for);
      const auto to = count_activity(program.pid());
      // A wait of no length only asks whether the program has ended. If it has, the window covered
      // more than the waiting, and the row says so.
      const bool waiting = !program.wait_for(0ms).has_value();
      if (from && to) {
        const Activity activity = activity_between(*from, *to);
        std::printf("| %s | %s | %.1f | %.3f%%%s |\n", wait.name, mute ? "muted" : "music",
                    activity.wakes_per_second, activity.processor_percent,
                    waiting ? "" : " (it had ended)");
      }
      std::fflush(stdout);
    }
  }
}

}  // namespace
}  // namespace sound_servers

// Options are read as pairs of name and value. A repeated --runs, --out or --program takes the
// last value, while each --part adds to the list.
int main(int argc, char** argv) {
  int runs = 2;
  std::filesystem::path out = std::filesystem::current_path();
  std::string program = GREETING_PROGRAM;
  std::vector<std::string> parts;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") runs = std::atoi(argv[i + 1]);
    if (option == "--out") out = argv[i + 1];
    if (option == "--program") program = argv[i + 1];
    if (option == "--part") parts.emplace_back(argv[i + 1]);
  }
  // With no --part given, every part is wanted.
  const auto wanted = [&](const std::string& part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  // Must come before the Bench, whose constructor has the simulator write its WAV file into this
  // folder.
  std::filesystem::create_directories(out);
  sound_servers::Bench bench(program, out, runs);
  if (wanted("carol")) bench.underruns();
  if (wanted("deaths")) bench.server_deaths();
  if (wanted("waits")) bench.wake_ups();
  // The simulator's sound of the same day and the stressed recording, as spectrograms where
  // sox is there.
  const std::string sim_wav = (out / "simulator.wav").string();
  const std::string stressed_wav = (out / "pulseaudio_stressed.wav").string();
  for (const std::string& wav : {sim_wav, stressed_wav}) {
    // The four characters of ".wav" give way to ".png": "simulator.wav" becomes "simulator.png".
    const std::string png = wav.substr(0, wav.size() - 4) + ".png";
    const std::string command = "command -v sox > /dev/null && sox '" + wav +
                                "' -n remix 1 trim 0 7.8 spectrogram -x 1200 -y 513 -z 90 -o '" +
                                png + "' && echo 'spectrogram: " + png + "'";
    // Also reached when sox is there but the WAV file isn't, as after a run without the carol
    // part. It doesn't change the exit status.
    if (std::system(command.c_str()) != 0) std::printf("(no spectrogram of %s)\n", wav.c_str());
  }
  return 0;
}
