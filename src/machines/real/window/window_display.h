// Frames in a window on the desktop, through SDL: the rasterized image at the 4:3 shape of the
// original screen, in whole steps as the window is resized and as large as the shape allows when
// it is maximised or full screen (see raster/picture_geometry.h), blinking at the original
// display's rate, and the keys typed into the window put into the keyboard buffer. F11 and
// Alt+Enter switch full screen on and off and are no key press of the program's.
//
// SDL's video belongs to the thread that opened it, which is the program's own: the machine
// waits through wait(), which sleeps in SDL until a window event comes, another thread calls
// wake_up(), or the time is up, so a waiting program uses no processor time. The window is drawn
// only when the frame or the blink phase changes, or the desktop asks for it.
//
// This header names SDL's types and is the window's own; the rest of the machine opens the
// window through window.h.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/raster/image.h"
#include "machines/real/console/display.h"
#include "machines/real/window/keys.h"
#include "machines/real/window/window_settings.h"
#include "platform/keyboard_buffer.h"

namespace machines::real::window {

class WindowDisplay : public console::Display {
  struct Key {};  // only open() makes one

 public:
  // Opens the window on the calling thread; nothing when there is no desktop to open it on (no
  // display server named, or SDL's video does not start on it), with the reason in `why_not`.
  static std::unique_ptr<WindowDisplay> open(platform::KeyboardBuffer& keyboard,
                                             const WindowSettings& settings, std::string& why_not);

  WindowDisplay(Key, platform::KeyboardBuffer& keyboard);
  ~WindowDisplay() override;
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  void show(const platform::Frame& frame, platform::Cycles now) override;
  void update(platform::Cycles now) override;
  platform::Cycles next_update(platform::Cycles now) const override;
  // A child program draws into the screen's cells, not into the window: nothing to hand over,
  // and the picture is drawn afresh when it ends.
  void lend(int, int) override {}
  void take_back(platform::Cycles now) override;
  // Closes the window.
  void finish() override;

  // Sleeps until a window event comes, wake_up() is called, or `until` has come, then handles
  // every event waiting: keys into the keyboard buffer, the picture drawn again for a new size or
  // an uncovered window, a close noted. Once the window is gone, it sleeps as a display without
  // events does.
  void wait(std::optional<console::SteadyTime> until) override;
  void wake_up() override;
  // The window's events come only to the program's thread: while a child program runs, they are
  // looked at about as often as the window is drawn.
  std::optional<std::chrono::milliseconds> event_period() const override;
  // Whether the user has closed the window. It is gone then, and frames are not shown.
  bool closed() const override { return closed_; }

  // The window, for looking at what it shows.
  SDL_Window* window() const { return window_; }

 private:
  [[nodiscard]] bool create(const WindowSettings& settings, std::string& why_not);
  void toggle_full_screen();
  // Sleeps in SDL for `timeout` at the most (without one, until an event comes), then handles
  // the events waiting.
  void wait_for_events(std::optional<std::chrono::milliseconds> timeout);
  void handle(const SDL_Event& event, bool& redraw);
  // Rasterizes the frame in the given blink phase and draws it.
  void render(bool blink_visible);
  void forget_textures();
  void upload_image();
  // Draws the image into its box in the window, the bars around it black.
  void draw();
  // The image enlarged by `factor` into a texture of its own, or nothing when the renderer
  // cannot draw into textures.
  SDL_Texture* enlarged_image(int factor);

  platform::KeyboardBuffer& keyboard_;
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* image_texture_ = nullptr;     // the image as rasterized
  SDL_Texture* enlarged_texture_ = nullptr;  // the image enlarged by the whole prescale factor
  int enlarged_factor_ = 0;
  std::uint32_t wake_event_ = 0;
  std::atomic<bool> open_ = false;
  std::atomic<bool> wake_pending_ = false;
  bool closed_ = false;
  console::WakeSignal closed_wait_;  // where the program's thread waits once the window is gone

  std::optional<platform::Frame> frame_;
  bool frame_blinks_ = false;  // whether the blink phase changes what the frame looks like
  bool blink_visible_ = true;  // the phase the image was rasterized in
  devices::raster::Image image_;
  WindowKeyReader keys_;
};

}  // namespace machines::real::window
