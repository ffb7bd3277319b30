// greeting-sim's video of a run: at a constant frame rate, each frame the screen as it stood at
// that instant, blinking characters and cursor in their phase, enlarged by a whole step with
// every pixel copied, and the run's sound beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/simulation.h"
#include "devices/raster/image.h"

namespace app {

struct VideoRequest {
  std::string path;
  int scale = 2;  // the whole step: 1344 x 1008 at 2
  int frames_per_second = 30;
};

// The video's size at a step: the picture at its 4:3 shape, 640 x 480 pixels a step, and the
// border round it, so the whole is 4:3 too.
int video_width(int scale);
int video_height(int scale);

// The screen's picture enlarged into the video's frame: every pixel of the picture and the border
// copied as a block, so no colour is mixed with another; the picture's rows are copied as many
// times as its 4:3 shape asks, a row more now and then.
void enlarge(const devices::raster::IndexedImage& screen, int scale,
             std::vector<std::uint8_t>& rgb);

// Writes the video; "cannot write FILE: REASON" when it cannot.
std::optional<std::string> write_video(const VideoRequest& request, const Simulation& simulation);

}  // namespace app
