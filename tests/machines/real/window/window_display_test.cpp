#include "machines/real/window/window_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "devices/raster/blink.h"
#include "devices/raster/picture_geometry.h"
#include "devices/raster/raster.h"
#include "window_test_support.h"

namespace machines::real::window {
namespace {

using namespace std::chrono_literals;

// A text frame with something in every part of the picture: a coloured border, a line of text,
// a blinking character and a cell of every background.
platform::TextFrame sample_frame() {
  platform::TextFrame frame;
  frame.border = 3;
  for (platform::TextCell& cell : frame.cells) cell = {' ', 0x17};
  const std::string line = "Only 5 days left until Christmas!!";
  for (std::size_t i = 0; i < line.size(); ++i) {
    frame.cells[22 * 80 + 4 + i] = {static_cast<std::uint8_t>(line[i]), 0x4F};
  }
  for (int colour = 0; colour < 8; ++colour) frame.cells[colour] = {0xDB, std::uint8_t(colour)};
  frame.cells[10 * 80 + 40] = {'*', 0x9E};  // blinking yellow on blue
  return frame;
}

class WindowDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why_not;
    display_ = WindowDisplay::open(keyboard_, use_offscreen_video(), why_not);
    ASSERT_NE(display_, nullptr) << why_not;
  }

  // Resizes the window as a user would and lets the display see the new size.
  void resize(int width, int height) {
    SDL_SetWindowSize(display_->window(), width, height);
    display_->wait(std::chrono::steady_clock::now());
  }

  platform::KeyboardBuffer keyboard_;
  std::unique_ptr<WindowDisplay> display_;
};

TEST_F(WindowDisplayTest, ShowsEveryPixelOfTheRasterizedFrameInItsBox) {
  const platform::TextFrame frame = sample_frame();
  // Two steps: the 4:3 picture is 1344x1037, each image row 2.4 window rows tall; in a larger
  // window the bars around it are the border colour.
  for (const auto& [width, height] : {std::pair{1344, 1037}, std::pair{1500, 1101}}) {
    resize(width, height);
    display_->show(frame, 0);
    const devices::raster::Image shown = window_pixels(display_->window());
    const devices::raster::PictureBox box = devices::raster::picture_box(shown.width, shown.height);
    ASSERT_EQ(box.width, 1344);
    EXPECT_EQ(image_in_box(shown, box), devices::raster::rasterize(frame, true))
        << width << "x" << height;
    // The bars beside and above the box, when the window has room for them, in the cyan of the
    // frame's border.
    const platform::Rgb border = platform::colour_rgb[frame.border];
    if (box.x > 0) {
      EXPECT_EQ(shown.pixel(box.x - 1, shown.height / 2), border);
      EXPECT_EQ(shown.pixel(box.x + box.width, shown.height / 2), border);
    }
    if (box.y > 0) {
      EXPECT_EQ(shown.pixel(shown.width / 2, box.y - 1), border);
      EXPECT_EQ(shown.pixel(shown.width / 2, box.y + box.height), border);
    }
  }
}

TEST_F(WindowDisplayTest, TheScreenInsideItsBorderDecidesTheStep) {
  // 1280x1005, a maximised window on a 1280x1024 desktop: the 640x480 screen fits twice over,
  // its border running past the edges into the surround of the same colour.
  resize(1280, 1005);
  const platform::TextFrame frame = sample_frame();
  display_->show(frame, 0);
  const devices::raster::Image shown = window_pixels(display_->window());
  ASSERT_EQ(shown.width, 1280);
  const devices::raster::Image wanted = devices::raster::rasterize(frame, true);
  const devices::raster::PictureBox step = devices::raster::box_at_step(2);
  const int left = (shown.width - step.width) / 2;
  const int top = (shown.height - step.height) / 2;
  for (int y = devices::raster::border_pixels; y < wanted.height - devices::raster::border_pixels;
       y += 7) {
    for (int x = devices::raster::border_pixels; x < wanted.width - devices::raster::border_pixels;
         x += 7) {
      const int window_x = left + 2 * x + 1;
      const int window_y = top + (2 * y + 1) * step.height / (2 * wanted.height);
      ASSERT_EQ(shown.pixel(window_x, window_y), wanted.pixel(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(shown.pixel(0, 0), platform::colour_rgb[frame.border]);
  EXPECT_EQ(shown.pixel(1279, shown.height - 1), platform::colour_rgb[frame.border]);
}

TEST_F(WindowDisplayTest, GraphicsFrameIsShownAsRasterized) {
  resize(1344, 1037);
  platform::GraphicsFrame frame;
  frame.palette = {8, 2, 4, 7};
  frame.border = 8;
  for (int y = 30; y <= 90; ++y) {
    for (int x = 98; x <= 218; ++x) frame.pixels[y * 320 + x] = x < 129 || x > 188 ? 2 : 3;
  }
  display_->show(frame, 0);
  const devices::raster::Image shown = window_pixels(display_->window());
  EXPECT_EQ(image_in_box(shown, devices::raster::picture_box(shown.width, shown.height)),
            devices::raster::rasterize(frame, true));
}

TEST_F(WindowDisplayTest, BlinkingFrameIsDrawnAgainAsThePhaseTurns) {
  resize(1344, 1037);
  const platform::TextFrame frame = sample_frame();
  display_->show(frame, 0);
  const platform::Cycles turn = devices::raster::next_blink_change(0);
  EXPECT_EQ(display_->next_update(0), turn);

  display_->update(turn - 1);  // still the shown phase: nothing to draw
  const devices::raster::Image before = window_pixels(display_->window());
  display_->update(turn);
  const devices::raster::Image after = window_pixels(display_->window());
  const devices::raster::PictureBox box = devices::raster::picture_box(after.width, after.height);
  EXPECT_EQ(image_in_box(before, box), devices::raster::rasterize(frame, true));
  EXPECT_EQ(image_in_box(after, box), devices::raster::rasterize(frame, false));
  EXPECT_NE(image_in_box(before, box), image_in_box(after, box));
}

TEST_F(WindowDisplayTest, FrameWithoutBlinkingNeedsNoRedrawing) {
  platform::TextFrame frame = sample_frame();
  frame.cells[10 * 80 + 40].attribute = 0x1E;
  display_->show(frame, 0);
  EXPECT_EQ(display_->next_update(0), platform::no_deadline);
  // The cursor mark blinks too.
  frame.cursor_visible = true;
  display_->show(frame, 0);
  EXPECT_EQ(display_->next_update(0), devices::raster::next_blink_change(0));
  display_->show(platform::GraphicsFrame{}, 0);
  EXPECT_EQ(display_->next_update(0), platform::no_deadline);
}

TEST_F(WindowDisplayTest, KeysTypedIntoTheWindowReachTheKeyboardBuffer) {
  push_key(SDLK_h);
  push_text("h");
  push_key(SDLK_LSHIFT);
  push_key(SDLK_i, KMOD_LSHIFT);
  push_text("I");
  push_key(SDLK_RETURN);
  display_->wait(std::chrono::steady_clock::now());
  EXPECT_EQ(keyboard_.press_count(), 4U);
  EXPECT_EQ(keyboard_.read_key(), 'h');
  EXPECT_EQ(keyboard_.read_key(), 'I');
  EXPECT_EQ(keyboard_.read_key(), 13);
  EXPECT_FALSE(keyboard_.has_key());
  EXPECT_FALSE(keyboard_.break_pending());

  push_key(SDLK_PAUSE, KMOD_LCTRL, SDL_SCANCODE_PAUSE);
  display_->wait(std::chrono::steady_clock::now());
  EXPECT_TRUE(keyboard_.break_pending());
  EXPECT_FALSE(keyboard_.has_key());
}

TEST_F(WindowDisplayTest, F11AndAltWithEnterSwitchFullScreenInWholeStepsAndTheBorderColour) {
  const platform::TextFrame frame = sample_frame();
  const auto full_screen = [this] {
    return (SDL_GetWindowFlags(display_->window()) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  push_key(SDLK_F11);
  display_->wait(std::chrono::steady_clock::now());
  ASSERT_TRUE(full_screen());
  display_->show(frame, 0);
  // The screen's size is no whole step: the picture takes the largest that fits, every pixel of
  // it the same size, and the border colour fills the rest.
  const devices::raster::Image shown = window_pixels(display_->window());
  const devices::raster::PictureBox box = devices::raster::picture_box(shown.width, shown.height);
  const devices::raster::Image wanted = devices::raster::rasterize(frame, true);
  const devices::raster::PictureBox step =
      devices::raster::box_at_step(box.width / devices::raster::box_at_step(1).width);
  EXPECT_EQ(box.width, step.width) << "no whole step";
  EXPECT_EQ(box.height, step.height) << "no whole step";
  // Below twice the image's size a window pixel where two image pixels meet shows a mix of them,
  // and the middle of an image pixel may fall on one: all but a few of its colours are exact.
  const devices::raster::Image in_box = image_in_box(shown, box);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < in_box.rgba.size(); ++i)
    differing += in_box.rgba[i] != wanted.rgba[i];
  EXPECT_LT(differing, in_box.rgba.size() / 500);
  const platform::Rgb border = wanted.pixel(0, 0);
  for (const auto& [x, y] : {std::pair{0, 0},
                             {shown.width - 1, shown.height - 1},
                             {shown.width / 2, 0},
                             {0, shown.height / 2}}) {
    EXPECT_EQ(shown.pixel(x, y), border) << x << "," << y;
  }

  push_key(SDLK_RETURN, KMOD_LALT);
  display_->wait(std::chrono::steady_clock::now());
  EXPECT_FALSE(full_screen());
  // Neither key was a key press of the program's.
  EXPECT_EQ(keyboard_.press_count(), 0U);
}

TEST(WindowDisplay, OpensFullScreenWhenAskedTo) {
  platform::KeyboardBuffer keyboard;
  WindowSettings settings = use_offscreen_video();
  settings.fullscreen = true;
  std::string why_not;
  std::unique_ptr<WindowDisplay> display = WindowDisplay::open(keyboard, settings, why_not);
  ASSERT_NE(display, nullptr) << why_not;
  EXPECT_NE(SDL_GetWindowFlags(display->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(WindowDisplayTest, WaitEndsWhenAnotherThreadWakesIt) {
  std::thread waker([this] {
    std::this_thread::sleep_for(5ms);
    display_->wake_up();
  });
  // Without the wake-up this wait would last a minute.
  display_->wait(std::chrono::steady_clock::now() + 60s);
  waker.join();
  EXPECT_FALSE(display_->closed());
}

TEST_F(WindowDisplayTest, ClosingTheWindowEndsIt) {
  display_->show(sample_frame(), 0);
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  push_key(SDLK_a);  // after the close, nothing is taken any more
  push_text("a");
  display_->wait(std::chrono::steady_clock::now());
  EXPECT_TRUE(display_->closed());
  EXPECT_EQ(display_->window(), nullptr);
  EXPECT_EQ(keyboard_.press_count(), 0U);
  EXPECT_EQ(display_->next_update(0), platform::no_deadline);
  EXPECT_EQ(display_->event_period(), std::nullopt);
  // Frames that still come are dropped, and a wait sleeps as a display without events does,
  // until its time or a wake-up.
  display_->show(sample_frame(), 0);
  const auto before = std::chrono::steady_clock::now();
  display_->wait(before + 20ms);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
  std::thread waker([this] {
    std::this_thread::sleep_for(5ms);
    display_->wake_up();
  });
  display_->wait(std::nullopt);
  waker.join();
}

}  // namespace
}  // namespace machines::real::window
