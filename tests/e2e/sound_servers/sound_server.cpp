/*
 * Runs a sound server out of a temporary folder that holds its runtime sockets, home and logs, and
 * that goes away with the object. The constructor prepares the folder and the environment; start()
 * then launches the processes and polls with pactl until the server answers and the sink "test"
 * has been made the default. Processes are kept in starting order and killed in reverse. Folder
 * and environment outlast kill(), so start() may follow it and clients find the new server at the
 * same paths.
 */
#include "sound_server.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <thread>

extern char** environ;

namespace sound_servers {

namespace {

bool on_path(const std::string& program) {
  const char* path = ::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    // Takes one entry a turn: "/usr/bin:/bin" gives "/usr/bin", then "/bin", where no colon is
    // left and the rest becomes empty. An empty entry between two colons makes the program's path
    // relative to the current folder.
    const std::size_t colon = rest.find(':');
    const std::filesystem::path folder(std::string(rest.substr(0, colon)));
    if (::access((folder / program).c_str(), X_OK) == 0) return true;
    rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
  }
  return false;
}

// The test's own environment without what would lead a client to the user's desktop or sound.
std::vector<std::string> environment_for(const std::filesystem::path& folder) {
  static constexpr std::string_view replaced[] = {
      "HOME=",    "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=",          "PULSE_",    "PIPEWIRE_",
      "DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "SDL_AUDIO", "AUDIODEV=",
      "ALSA_",
  };
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool keep = true;
    // Matched from the start of the entry: "PULSE_" drops a whole family of variables, while
    // "HOME=" with its equals sign drops that one name alone.
    for (std::string_view prefix : replaced) keep = keep && !text.starts_with(prefix);
    if (keep) environment.emplace_back(text);
  }
  const std::string run = (folder / "run").string();
  environment.push_back("HOME=" + (folder / "home").string());
  environment.push_back("XDG_RUNTIME_DIR=" + run);
  environment.push_back("PULSE_RUNTIME_PATH=" + run + "/pulse");
  // The same socket path that kill() clears, as run/pulse/native; the two must change together.
  environment.push_back("PULSE_SERVER=unix:" + run + "/pulse/native");
  return environment;
}

}  // namespace

bool server_installed(ServerKind kind) {
  if (!on_path("pactl") || !on_path("parec")) return false;
  if (kind == ServerKind::pulseaudio) return on_path("pulseaudio");
  return on_path("pipewire") && on_path("wireplumber") && on_path("pipewire-pulse");
}

SoundServer::SoundServer(ServerKind kind) : kind_(kind) {
  // mkdtemp writes the chosen name over the X's, so it needs a string it can change.
  std::string pattern = (std::filesystem::temp_directory_path() / "greeting-sound-XXXXXX").string();
  folder_ = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(folder_ / "run");
  std::filesystem::permissions(folder_ / "run", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(folder_ / "home");
  environment_ = environment_for(folder_);
  if (kind_ == ServerKind::pipewire) write_session_settings();
}

SoundServer::~SoundServer() {
  // The processes have their logs and sockets in the folder, so they end before it is removed.
  kill();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool SoundServer::pactl(const std::vector<std::string>& arguments, std::string* printed) const {
  std::vector<std::string> argv{"pactl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const std::string log = (folder_ / "pactl.txt").string();
  // The child appends to its log, so without this an earlier call's output would be read back as
  // part of this one's.
  std::filesystem::remove(log);
  const std::optional<int> status = run_to_end(argv, environment_, log);
  if (printed != nullptr) {
    std::ifstream in(log);
    printed->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // An empty status, from a timeout or a death by signal, does not equal 0 and so counts as
  // failure.
  return status == 0;
}

bool SoundServer::wait_until(const std::function<bool()>& ready) const {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The deadline is looked at between attempts and does not cut one short: a pactl call begun just
  // before 15 s may add its own ten.
  while (!ready()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool SoundServer::start() {
  if (kind_ == ServerKind::pipewire) return start_pipewire();
  processes_.push_back(std::make_unique<ChildProcess>(
      std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "-L",
                               "module-null-sink sink_name=test rate=48000 channels=2", "-L",
                               "module-native-protocol-unix"},
      environment_, (folder_ / "pulseaudio.log").string()));
  // The default can be set once the server answers; the sink was loaded from the command line, so
  // it needs no step of its own here.
  return wait_until([&] { return pactl({"info"}); }) && pactl({"set-default-sink", "test"});
}

void SoundServer::write_session_settings() const {
  // Read before the session manager enables its parts (90-enable-all.lua).
  // The session manager's parts that need a desktop session or hardware (its portal, Bluetooth,
  // cameras, sound cards) stay off: without a session bus they would end it at its start.
  const std::filesystem::path settings = folder_ / "home" / ".config" / "wireplumber";
  std::filesystem::create_directories(settings / "main.lua.d");
  std::filesystem::create_directories(settings / "bluetooth.lua.d");
  std::ofstream(settings / "main.lua.d" / "80-greeting-test.lua")
      << "default_access.properties[\"enable-flatpak-portal\"] = false\n"
         "alsa_monitor.enabled = false\n"
         "v4l2_monitor.enabled = false\n"
         "libcamera_monitor.enabled = false\n";
  std::ofstream(settings / "bluetooth.lua.d" / "80-greeting-test.lua")
      << "bluez_monitor.enabled = false\n";
}

bool SoundServer::start_pipewire() {
  const std::filesystem::path socket = folder_ / "run" / "pipewire-0";
  processes_.push_back(std::make_unique<ChildProcess>(
      std::vector<std::string>{"pipewire"}, environment_, (folder_ / "pipewire.log").string()));
  // The next two programs are clients of this socket, so they start after it is there.
  if (!wait_until([&] { return std::filesystem::exists(socket); })) return false;
  processes_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"wireplumber"},
                                                      environment_,
                                                      (folder_ / "wireplumber.log").string()));
  processes_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{"pipewire-pulse"},
                                                      environment_,
                                                      (folder_ / "pipewire-pulse.log").string()));
  if (!wait_until([&] { return pactl({"info"}); })) return false;
  // Tried once, not polled: a repeat after a call that did take effect could load a second sink.
  if (!pactl({"load-module", "module-null-sink", "sink_name=test", "rate=48000", "channels=2"})) {
    return false;
  }
  // An accepted request is not yet a changed default, so the second wait reads back what the
  // server reports before clients may start.
  return wait_until([&] {
           return pactl({"set-default-sink", "test"});
         }) &&
         wait_until([&] {
           std::string info;
           return pactl({"info"}, &info) && info.find("Default Sink: test") != std::string::npos;
         });
}

void SoundServer::kill() {
  // Last started, first killed, so the PipeWire daemon goes after the programs that connect to it.
  // Each kill waits for its process, so none is running when the sockets are removed.
  for (auto process = processes_.rbegin(); process != processes_.rend(); ++process) {
    (*process)->kill();
  }
  processes_.clear();
  // A killed server leaves its sockets behind, for the one that starts next to take over.
  std::error_code ignored;
  // start_pipewire() takes the existence of pipewire-0 as the sign that the daemon is up; a
  // leftover file would end that wait at once. Names that are not there are passed over, so one
  // list serves both kinds of server.
  for (const char* left : {"pipewire-0", "pipewire-0.lock", "pulse/native", "pulse/pid"}) {
    std::filesystem::remove(folder_ / "run" / left, ignored);
  }
}

}  // namespace sound_servers
