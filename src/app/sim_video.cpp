#include "app/sim_video.h"

#include <algorithm>
#include <cstring>

#include "app/sim_output_file.h"
#include "devices/raster/blink.h"
#include "devices/raster/raster.h"
#include "devices/video/video_file.h"
#include "machines/sim/tone_trace_sound.h"

namespace app {
namespace {

namespace raster = devices::raster;

// The picture inside the border, at 4:3: 640 x 480 a step.
constexpr int shown_picture_height = raster::picture_width * 3 / 4;

// Which of the screen's rows stands in row `y` of the video's frame.
int source_row(int y, int scale) {
  const int top = (video_height(scale) - shown_picture_height * scale) / 2;
  if (y < top) return 0;
  const int in_picture = y - top;
  if (in_picture >= shown_picture_height * scale) return raster::image_height - 1;
  return raster::border_pixels +
         in_picture * raster::picture_height / (shown_picture_height * scale);
}

// The instant of video frame `frame`, as the last cycle at or before it.
platform::Cycles cycle_of_frame(std::int64_t frame, int frames_per_second) {
  return frame * platform::cycles_per_second / frames_per_second;
}

// Which picture a frame shows: the recorded frame (none for the screen the run found), and the
// blink's phase if it blinks.
struct PictureKey {
  std::optional<std::size_t> frame;
  bool blink_visible = true;
  friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

}  // namespace

int video_width(int scale) {
  return raster::image_width * scale;
}

int video_height(int scale) {
  return video_width(scale) * 3 / 4;
}

void enlarge(const raster::IndexedImage& screen, int scale, std::vector<std::uint8_t>& rgb) {
  const int width = video_width(scale);
  const int height = video_height(scale);
  const auto row_bytes = static_cast<std::size_t>(width) * 3;
  rgb.resize(row_bytes * static_cast<std::size_t>(height));
  int made_from = -1;  // the screen row the last row made shows
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = rgb.data() + row_bytes * static_cast<std::size_t>(y);
    const int from = source_row(y, scale);
    if (from == made_from) {
      std::memcpy(row, row - row_bytes, row_bytes);
      continue;
    }
    made_from = from;
    const std::uint8_t* indices = screen.row(from);
    for (int x = 0; x < screen.width; ++x) {
      const platform::Rgb colour = screen.palette[indices[x]];
      for (int copy = 0; copy < scale; ++copy) {
        *row++ = colour.red;
        *row++ = colour.green;
        *row++ = colour.blue;
      }
    }
  }
}

std::optional<std::string> write_video(const VideoRequest& request, const Simulation& simulation) {
  const machines::sim::SimulatedMachine& machine = *simulation.machine;
  OutputFile file(request.path);
  if (file.failed()) return file.finish();
  const devices::video::VideoShape shape{
      devices::video::container_of(request.path).value_or(devices::video::Container::webm),
      video_width(request.scale), video_height(request.scale), request.frames_per_second,
      devices::sound::wav_sample_rate_hz};
  std::string error;
  std::unique_ptr<devices::video::VideoFile> video =
      devices::video::VideoFile::create(file.writing_path(), shape, error);
  if (!video) {
    file.fail_with(error);
    return file.finish();
  }

  // Enough frames to show the whole run: the last one shows its end.
  const platform::Cycles end = machine.cycles();
  const std::int64_t frames = std::max<std::int64_t>(
      1, (end * request.frames_per_second + platform::cycles_per_second - 1) /
             platform::cycles_per_second);
  machines::sim::ToneTraceSound sound(machine.tones(), end, shape.sample_rate_hz);
  const std::vector<machines::sim::RecordedFrame>& recorded = machine.frames();
  std::vector<std::uint8_t> rgb;
  std::vector<float> samples;
  std::optional<PictureKey> shown;
  std::size_t next = 0;  // the first recorded frame not yet on screen
  std::int64_t samples_given = 0;
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    const platform::Cycles at = cycle_of_frame(frame, request.frames_per_second);
    // The frame on screen at that instant: the last one shown by then, or the screen the run
    // found before the first.
    while (next < recorded.size() && recorded[next].cycle <= at) ++next;
    const std::optional<std::size_t> current =
        next == 0 ? std::nullopt : std::optional<std::size_t>(next - 1);
    const platform::Frame& screen = current ? recorded[*current].frame : simulation.start_screen;
    const PictureKey key{current, !raster::frame_blinks(screen) || raster::blink_visible_at(at)};
    const bool same = shown == key;
    if (!same) enlarge(raster::rasterize_indexed(screen, key.blink_visible), request.scale, rgb);
    shown = key;
    // The sound up to the next frame's instant, in step with the pictures; after the run's
    // end, silence.
    const std::int64_t until = (frame + 1) * shape.sample_rate_hz / request.frames_per_second;
    samples.assign(static_cast<std::size_t>(until - samples_given), 0.0F);
    sound.render(samples);
    samples_given = until;
    if (!video->add_frame(rgb, same) || !video->add_sound(samples)) break;
  }
  if (!video->finish()) file.fail_with(video->error());
  video.reset();
  return file.finish();
}

}  // namespace app
