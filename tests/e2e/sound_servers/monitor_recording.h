// What reached a server's null sink, recorded from its monitor with parec as it arrives: the
// samples of its first channel, and when each stretch of them came, so that a sample's instant on
// the monotonic clock is known to within the recorder's own latency.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "child_process.h"
#include "sound_server.h"

namespace sound_servers {

struct Recording {
  int rate = 48'000;
  std::vector<float> sound;
  // The instant of the first sample on the monotonic clock, in nanoseconds; nothing when no
  // sample came.
  std::optional<std::int64_t> first_sample_nanoseconds;

  // The instant of sample `index`.
  std::int64_t instant_of(std::size_t index) const;
};

class MonitorRecording {
 public:
  // Starts recording the server's sink "test" at once.
  explicit MonitorRecording(const SoundServer& server);
  ~MonitorRecording();
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  // Whether anything has come yet: the sink is awake.
  bool has_sound();
  // Ends the recording and answers what it took.
  Recording finish();

 private:
  void read();

  std::unique_ptr<ChildProcess> recorder_;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  // The earliest instant, over all reads, that the first sample can have had.
  std::optional<std::int64_t> first_sample_;
};

}  // namespace sound_servers
