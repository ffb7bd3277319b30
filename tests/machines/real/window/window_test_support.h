// What the window tests share: SDL's video without a desktop, events pushed as a user would
// cause them, and the pixels a window shows.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "devices/raster/image.h"
#include "devices/raster/picture_geometry.h"
#include "devices/raster/raster.h"
#include "machines/real/window/window_settings.h"

namespace machines::real::window {

// Windows open in memory, drawn by SDL's own renderer, whatever desktop the tests run on: the
// offscreen driver named as a user names it, which the window then takes.
inline WindowSettings use_offscreen_video() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  WindowSettings settings;
  settings.video_driver = "offscreen";
  return settings;
}

inline void push_key(SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                     SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym = SDL_Keysym{scancode, sym, mod, 0};
  SDL_PushEvent(&event);
}

inline void push_text(const std::string& text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  text.copy(event.text.text, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

inline void push_window_event(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  SDL_PushEvent(&event);
}

// What the window shows now, read back from its renderer.
inline devices::raster::Image window_pixels(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  devices::raster::Image image(width, height);
  EXPECT_EQ(
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4),
      0)
      << SDL_GetError();
  return image;
}

// The image of the frame as the window shows it in `box`, scaled back: each image pixel taken
// from the middle of the window area it covers.
inline devices::raster::Image image_in_box(const devices::raster::Image& shown,
                                           const devices::raster::PictureBox& box) {
  devices::raster::Image image(devices::raster::image_width, devices::raster::image_height);
  for (int y = 0; y < image.height; ++y) {
    const int shown_y = box.y + static_cast<int>((2LL * y + 1) * box.height / (2 * image.height));
    for (int x = 0; x < image.width; ++x) {
      const int shown_x = box.x + static_cast<int>((2LL * x + 1) * box.width / (2 * image.width));
      const std::size_t from = shown.offset(shown_x, shown_y);
      const std::size_t to = image.offset(x, y);
      for (int channel = 0; channel < 3; ++channel)
        image.rgba[to + channel] = shown.rgba[from + channel];
      image.rgba[to + 3] = 255;
    }
  }
  return image;
}

}  // namespace machines::real::window
