#include "monitor_recording.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace sound_servers {

namespace {

constexpr int rate = 48'000;

std::int64_t monotonic_nanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// The recorder's latency sets how the sink runs. PulseAudio's null sink then renders ahead in
// blocks that long, and when a new stream joins it renders a block again, so up to a block of
// the stream's start may be missing from what the monitor gave out before: 5 ms. PipeWire's
// graph runs in cycles of the shortest latency any of its streams asks for, and SDL's PipeWire
// driver hands it one 1024-frame buffer a cycle: the recorder asks for no shorter a cycle.
std::string recorder_latency(ServerKind kind) {
  return kind == ServerKind::pulseaudio ? "--latency-msec=5" : "--latency-msec=40";
}

}  // namespace

std::int64_t Recording::instant_of(std::size_t index) const {
  return first_sample_nanoseconds.value_or(0) +
         static_cast<std::int64_t>(index) * 1'000'000'000LL / rate;
}

MonitorRecording::MonitorRecording(const SoundServer& server)
    : recorder_(std::make_unique<ChildProcess>(
          std::vector<std::string>{"parec", "-d", "test.monitor", "--raw", "--format=s16le",
                                   "--rate=48000", "--channels=2", recorder_latency(server.kind())},
          server.environment(), (server.folder() / "parec.log").string(), true)) {
  reader_ = std::thread([this] { read(); });
}

MonitorRecording::~MonitorRecording() {
  recorder_->kill();
  if (reader_.joinable()) reader_.join();
}

void MonitorRecording::read() {
  std::size_t pending_bytes = 0;
  std::uint8_t pending[4];
  for (;;) {
    std::vector<std::uint8_t> bytes(8192);
    const ssize_t got = ::read(recorder_->output(), bytes.data(), bytes.size());
    if (got <= 0) return;
    const std::int64_t arrived = monotonic_nanoseconds();
    const std::lock_guard lock(mutex_);
    // Frames of two channels, of which the first is kept: a server's mix down to one channel
    // could change the level.
    for (ssize_t i = 0; i < got; ++i) {
      pending[pending_bytes++] = bytes[static_cast<std::size_t>(i)];
      if (pending_bytes == 4) {
        samples_.push_back(static_cast<std::int16_t>(pending[0] | (pending[1] << 8)));
        pending_bytes = 0;
      }
    }
    // The samples that have come cannot have begun later than their length before now.
    const std::int64_t first =
        arrived - static_cast<std::int64_t>(samples_.size()) * 1'000'000'000LL / rate;
    first_sample_ = std::min(first_sample_.value_or(first), first);
  }
}

bool MonitorRecording::has_sound() {
  const std::lock_guard lock(mutex_);
  return !samples_.empty();
}

Recording MonitorRecording::finish() {
  recorder_->terminate();
  if (reader_.joinable()) reader_.join();
  Recording recording;
  recording.rate = rate;
  recording.first_sample_nanoseconds = first_sample_;
  recording.sound.reserve(samples_.size());
  for (std::int16_t sample : samples_) recording.sound.push_back(sample / 32768.0F);
  return recording;
}

}  // namespace sound_servers
