// A private sound server for one test, as a desktop would run it, with a null sink named "test"
// as its default, whose monitor the test records: PulseAudio, or PipeWire with its session
// manager and its PulseAudio server. Each has a runtime folder and a home of its own, so it
// never meets another copy of the tests, nor the user's own server; it is ended by its pids.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace sound_servers {

enum class ServerKind { pulseaudio, pipewire };

// Whether the server's programs are installed (scripts/setup installs them).
bool server_installed(ServerKind kind);

class SoundServer {
 public:
  explicit SoundServer(ServerKind kind);
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // Starts the server and waits until its null sink is the default; false if it does not come.
  bool start();
  // Kills every process of the server at once, as a crash would.
  void kill();

  // The environment a client of this server runs in: the test's own, with the desktop's
  // session and sound settings replaced by the server's.
  const std::vector<std::string>& environment() const { return environment_; }
  ServerKind kind() const { return kind_; }
  const std::filesystem::path& folder() const { return folder_; }
  // `pactl` with these arguments against this server: what it printed, and whether it ended
  // well.
  bool pactl(const std::vector<std::string>& arguments, std::string* printed = nullptr) const;

 private:
  bool start_pipewire();
  void write_session_settings() const;
  bool wait_until(const std::function<bool()>& ready) const;

  ServerKind kind_;
  std::filesystem::path folder_;
  std::vector<std::string> environment_;
  std::vector<std::unique_ptr<ChildProcess>> processes_;
};

}  // namespace sound_servers
