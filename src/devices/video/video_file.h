// A video file of pictures at a constant frame rate and their sound: WebM with VP9 and Opus, or
// MP4 with H.264 and AAC, made through FFmpeg's libraries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace devices::video {

enum class Container { webm, mp4 };

// The container a file's name asks for by its ending, .webm or .mp4, or nothing.
std::optional<Container> container_of(std::string_view path);

struct VideoShape {
  Container container = Container::webm;
  int width = 0;  // both even
  int height = 0;
  int frames_per_second = 30;
  int sample_rate_hz = 48'000;
};

class VideoFile {
 public:
  // Opens the file at `path` and starts both encoders; nothing, with the reason in `error`, when
  // that cannot be done.
  static std::unique_ptr<VideoFile> create(const std::string& path, const VideoShape& shape,
                                           std::string& error);
  virtual ~VideoFile() = default;

  // The next frame: width x height pixels of three bytes (red, green, blue), row after row. When
  // `same_picture` is set the frame shows the picture of the frame before, which is not
  // converted again and `rgb` is not read.
  virtual bool add_frame(std::span<const std::uint8_t> rgb, bool same_picture) = 0;
  // The next samples of the sound, mono, -1 to +1.
  virtual bool add_sound(std::span<const float> samples) = 0;
  // Ends both streams and closes the file. False if this or any step before it failed.
  virtual bool finish() = 0;
  // What failed first.
  virtual const std::string& error() const = 0;
};

}  // namespace devices::video
