// greeting-sim's videos, read back by FFmpeg's own programs as a player would read them: the
// streams and their lengths, the picture at an instant against the simulator's frame, the blink
// in its phase, and the sound in step with the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/scratch_folder.h"
#include "app/sim_video.h"
#include "devices/raster/blink.h"
#include "devices/raster/raster.h"
#include "run_helpers.h"

namespace e2e {
namespace {

using SimVideo = support::ScratchFolderTest;

// What a command prints on its standard output, or nothing when it fails.
std::optional<std::string> output_of(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[1 << 16];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, read);
  }
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

nlohmann::json probe(const std::string& path) {
  const std::optional<std::string> out = output_of(
      "ffprobe -v error -show_entries stream=codec_name,width,height,r_frame_rate,sample_rate,"
      "channels,nb_read_frames -count_frames -show_entries format=duration -of json '" +
      path + "'");
  return out ? nlohmann::json::parse(*out) : nlohmann::json();
}

// Frames `first` to `first + count - 1` of the video, decoded to RGB in one go.
std::vector<std::vector<std::uint8_t>> decoded_frames(const std::string& path, int first, int count,
                                                      int scale) {
  const std::optional<std::string> out = output_of(
      "ffmpeg -v error -i '" + path + "' -vf 'select=between(n\\," + std::to_string(first) + "\\," +
      std::to_string(first + count - 1) + ")' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 -");
  const auto frame_bytes =
      static_cast<std::size_t>(app::video_width(scale)) * app::video_height(scale) * 3;
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; out && at + frame_bytes <= out->size(); at += frame_bytes) {
    frames.emplace_back(out->begin() + static_cast<std::ptrdiff_t>(at),
                        out->begin() + static_cast<std::ptrdiff_t>(at + frame_bytes));
  }
  return frames;
}

std::vector<std::uint8_t> decoded_frame(const std::string& path, int index, int scale) {
  std::vector<std::vector<std::uint8_t>> frames = decoded_frames(path, index, 1, scale);
  return frames.empty() ? std::vector<std::uint8_t>() : std::move(frames.front());
}

// The sound of the video, decoded to 48 kHz mono floats.
std::vector<float> decoded_sound(const std::string& path) {
  const std::optional<std::string> out =
      output_of("ffmpeg -v error -i '" + path + "' -f f32le -ac 1 -ar 48000 -");
  std::vector<float> samples(out ? out->size() / sizeof(float) : 0);
  if (out) std::memcpy(samples.data(), out->data(), samples.size() * sizeof(float));
  return samples;
}

// The picture the simulator had on screen at that cycle, enlarged as the video shows it.
std::vector<std::uint8_t> expected_picture(const app::Simulation& simulation, platform::Cycles at,
                                           int scale) {
  platform::Frame screen = simulation.start_screen;
  for (const machines::sim::RecordedFrame& recorded : simulation.machine->frames()) {
    if (recorded.cycle <= at) screen = recorded.frame;
  }
  const bool visible =
      !devices::raster::frame_blinks(screen) || devices::raster::blink_visible_at(at);
  std::vector<std::uint8_t> rgb;
  app::enlarge(devices::raster::rasterize_indexed(screen, visible), scale, rgb);
  return rgb;
}

struct Likeness {
  double mean_difference = 0;  // of all channels, 0 to 255
  double share_far_off = 0;    // of pixels with a channel more than 48 off
};

Likeness likeness(const std::vector<std::uint8_t>& decoded, const std::vector<std::uint8_t>& made) {
  Likeness result;
  if (decoded.size() != made.size() || made.empty()) return {255, 1};
  double total = 0;
  std::size_t far = 0;
  for (std::size_t pixel = 0; pixel < made.size(); pixel += 3) {
    int worst = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int difference = std::abs(decoded[pixel + channel] - made[pixel + channel]);
      total += difference;
      worst = std::max(worst, difference);
    }
    if (worst > 48) ++far;
  }
  result.mean_difference = total / static_cast<double>(made.size());
  result.share_far_off = static_cast<double>(far) / static_cast<double>(made.size() / 3);
  return result;
}

TEST(SimVideoPicture, EveryPixelIsCopiedIntoThePictureAtItsFourByThreeShape) {
  namespace raster = devices::raster;
  raster::IndexedImage screen(raster::image_width, raster::image_height);
  for (int colour = 0; colour < 256; ++colour) {
    screen.palette.push_back({static_cast<std::uint8_t>(colour), 0, 0});
  }
  // Neighbouring pixels differ, along a row and down a column, so one out of place shows.
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      screen.row(y)[x] = static_cast<std::uint8_t>((3 * x + 5 * y) % 256);
    }
  }
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    std::vector<std::uint8_t> rgb;
    app::enlarge(screen, scale, rgb);
    const int width = app::video_width(scale);
    const int height = app::video_height(scale);
    EXPECT_EQ(width, 672 * scale);
    EXPECT_EQ(height * 4, width * 3);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(width) * height * 3);
    // The picture's 400 rows fill 480 a step, 4:3 at 640 wide; the border fills the rest, its
    // first row above and its last below.
    const int top = (height - 480 * scale) / 2;
    std::vector<int> copies(raster::image_height, 0);
    for (int y = 0; y < height; ++y) {
      int row = y < top ? 0 : raster::image_height - 1;
      if (y >= top && y < top + 480 * scale) {
        row = raster::border_pixels + (y - top) * 400 / (480 * scale);
        ++copies[static_cast<std::size_t>(row)];
      }
      for (int x = 0; x < width; ++x) {
        const std::uint8_t expected = screen.row(row)[x / scale];
        ASSERT_EQ(rgb[(static_cast<std::size_t>(y) * width + x) * 3], expected) << x << "," << y;
      }
    }
    // Each picture row is shown 1.2 times a step, as whole rows: never fewer than the whole
    // part, never more than one over.
    for (int row = raster::border_pixels; row < raster::border_pixels + raster::picture_height;
         ++row) {
      ASSERT_GE(copies[static_cast<std::size_t>(row)], 6 * scale / 5) << row;
      ASSERT_LE(copies[static_cast<std::size_t>(row)], 6 * scale / 5 + 1) << row;
    }
  }
}

TEST_F(SimVideo, BothContainersHoldTheRunsPicturesAndSoundForItsLength) {
  struct Case {
    std::string name;
    std::string video_codec, sound_codec;
  };
  const Case cases[] = {{"card.webm", "vp9", "opus"}, {"card.mp4", "h264", "aac"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name);
    std::string error;
    const std::optional<app::SimOptions> options =
        parse_arguments({"run", "--date", "12-24-2026", "--max-seconds", "3", "--video", file,
                         "--video-scale", "1", "--video-fps", "25"},
                        error);
    ASSERT_TRUE(options.has_value()) << error;
    const app::Simulation simulation = app::simulate(*options);
    ASSERT_EQ(app::write_outputs(*options, simulation), std::nullopt);
    const nlohmann::json probed = probe(file);
    ASSERT_EQ(probed["streams"].size(), 2u) << probed.dump();
    const nlohmann::json& video = probed["streams"][0];
    const nlohmann::json& sound = probed["streams"][1];
    EXPECT_EQ(video["codec_name"], c.video_codec);
    EXPECT_EQ(video["width"], 672);
    EXPECT_EQ(video["height"], 504);
    EXPECT_EQ(video["r_frame_rate"], "25/1");
    EXPECT_EQ(sound["codec_name"], c.sound_codec);
    EXPECT_EQ(sound["sample_rate"], "48000");
    EXPECT_EQ(sound["channels"], 1);
    // Three seconds at 25 frames a second: 75 frames, and a file as long, give or take the
    // last frame of sound the encoders fill out.
    EXPECT_EQ(video["nb_read_frames"], "75");
    EXPECT_NEAR(std::stod(probed["format"]["duration"].get<std::string>()), 3.0, 0.04);
  }
}

TEST_F(SimVideo, TheFrameAtTwoSecondsIsTheSimulatorsFrameEnlarged) {
  for (const std::string name : {"flag.webm", "flag.mp4"}) {
    SCOPED_TRACE(name);
    const std::string file = path(name);
    std::string error;
    const std::optional<app::SimOptions> options = parse_arguments(
        {"run", "--date", "07-01-2026", "--max-seconds", "3", "--video", file}, error);
    ASSERT_TRUE(options.has_value()) << error;
    const app::Simulation simulation = app::simulate(*options);
    ASSERT_EQ(app::write_outputs(*options, simulation), std::nullopt);
    const std::vector<std::uint8_t> made =
        expected_picture(simulation, 2 * platform::cycles_per_second, 2);
    const Likeness like = likeness(decoded_frame(file, 60, 2), made);
    // Lossy, but close: the flat colours come back nearly exact, and only the edges of the
    // small characters, where the colour is kept at half resolution, stray.
    EXPECT_LT(like.mean_difference, 3.0);
    EXPECT_LT(like.share_far_off, 0.02);
    // Another picture is not alike: the measure tells them apart.
    std::vector<std::uint8_t> start;
    app::enlarge(devices::raster::rasterize_indexed(simulation.start_screen, true), 2, start);
    const Likeness other = likeness(decoded_frame(file, 60, 2), start);
    EXPECT_GT(other.mean_difference, 10 * like.mean_difference + 1);
    EXPECT_GT(other.share_far_off, 0.5);
  }
}

TEST_F(SimVideo, BlinkingCharactersBlinkInTheirPhase) {
  // The request to set the date blinks its prompt; 16 frames of the display are 8 of the video.
  const std::string file = path("request.webm");
  std::string error;
  const std::optional<app::SimOptions> options = parse_arguments(
      {"run", "--date", "01-01-1980", "--max-seconds", "2", "--video", file, "--video-scale", "1"},
      error);
  ASSERT_TRUE(options.has_value()) << error;
  const app::Simulation simulation = app::simulate(*options);
  ASSERT_EQ(app::write_outputs(*options, simulation), std::nullopt);
  int shown = 0, hidden = 0;
  const std::vector<std::vector<std::uint8_t>> frames = decoded_frames(file, 30, 30, 1);
  ASSERT_EQ(frames.size(), 30u);
  for (int frame = 30; frame < 60; ++frame) {
    const platform::Cycles at = frame * platform::cycles_per_second / 30;
    const std::vector<std::uint8_t>& decoded = frames[static_cast<std::size_t>(frame - 30)];
    const Likeness as_made = likeness(decoded, expected_picture(simulation, at, 1));
    // The same instant in the other phase.
    const platform::Cycles other_phase = devices::raster::next_blink_change(at);
    const Likeness as_other = likeness(decoded, expected_picture(simulation, other_phase, 1));
    EXPECT_LT(as_made.mean_difference, as_other.mean_difference) << frame;
    (devices::raster::blink_visible_at(at) ? shown : hidden) += 1;
  }
  EXPECT_GT(shown, 8);
  EXPECT_GT(hidden, 8);
}

TEST_F(SimVideo, TheSoundKeepsStepWithThePicturesFromStartToEnd) {
  // A character shown as a note starts, twice, seconds apart.
  for (const std::string name : {"sync.webm", "sync.mp4"}) {
    SCOPED_TRACE(name);
    const std::string file = path(name);
    std::string error;
    const std::optional<app::SimOptions> options =
        parse_arguments({"ops", "pause 1", "print_text X", "play L4 C", "pause 2", "print_text Y",
                         "play L4 E", "pause 1", "--video", file, "--video-scale", "1"},
                        error);
    ASSERT_TRUE(options.has_value()) << error;
    const app::Simulation simulation = app::simulate(*options);
    ASSERT_EQ(app::write_outputs(*options, simulation), std::nullopt);
    const auto& frames = simulation.machine->frames();
    std::vector<platform::Cycles> notes;
    for (const machines::sim::ToneEvent& tone : simulation.machine->tones()) {
      if (tone.event == machines::sim::ToneEvent::Kind::tone && tone.divisor > 100) {
        notes.push_back(tone.cycle);
      }
    }
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(notes.size(), 2u);
    const std::vector<float> sound = decoded_sound(file);
    for (std::size_t i = 0; i < 2; ++i) {
      // The note is heard where it was played, to a millisecond.
      const double expected = static_cast<double>(notes[i]) / platform::cycles_per_second;
      // The first loud sample from a little before the note on.
      auto onset = static_cast<std::size_t>((expected - 0.3) * 48'000);
      while (onset < sound.size() && std::abs(sound[onset]) < 0.05) ++onset;
      EXPECT_NEAR(static_cast<double>(onset) / 48'000, expected, 0.001) << i;
      // The character is in the first frame whose instant is at or after it was shown, less
      // than a frame after the note.
      const auto first_with = static_cast<int>(
          (frames[i].cycle * 30 + platform::cycles_per_second - 1) / platform::cycles_per_second);
      const std::vector<std::vector<std::uint8_t>> pair =
          decoded_frames(file, first_with - 1, 2, 1);
      ASSERT_EQ(pair.size(), 2u);
      const std::vector<std::uint8_t>& before = pair[0];
      const std::vector<std::uint8_t>& after = pair[1];
      const std::vector<std::uint8_t> made = expected_picture(simulation, frames[i].cycle, 1);
      EXPECT_LT(likeness(after, made).mean_difference, likeness(before, made).mean_difference);
      EXPECT_LT(first_with / 30.0 - expected, 1.0 / 30) << i;
    }
  }
}

}  // namespace
}  // namespace e2e
