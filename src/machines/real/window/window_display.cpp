#include "machines/real/window/window_display.h"

#include <algorithm>
#include <climits>

#include "devices/raster/blink.h"
#include "devices/raster/picture_geometry.h"
#include "devices/raster/raster.h"
#include "machines/real/posix/signals.h"
#include "machines/real/window/video_drivers.h"

namespace machines::real::window {
namespace {

constexpr const char* window_title = "Greeting";

}  // namespace

WindowDisplay::WindowDisplay(Key, platform::KeyboardBuffer& keyboard) : keyboard_(keyboard) {}

WindowDisplay::~WindowDisplay() {
  finish();
}

std::unique_ptr<WindowDisplay> WindowDisplay::open(platform::KeyboardBuffer& keyboard,
                                                   const WindowSettings& settings,
                                                   std::string& why_not) {
  auto display = std::make_unique<WindowDisplay>(Key{}, keyboard);
  if (!display->create(settings, why_not)) return nullptr;
  return display;
}

bool WindowDisplay::create(const WindowSettings& settings, std::string& why_not) {
  const VideoDrivers drivers = video_drivers_for(settings);
  if (drivers.why_not) {
    why_not = *drivers.why_not;
    return false;
  }
  {
    // SDL and the graphics driver may start threads of their own: they leave the program's
    // signals to its main thread.
    const posix::ThreadSignalMask threads_leave_signals_alone;
    // The program handles its own signals; a greeting that plays for a minute has no reason to
    // hold off the screen saver or to take the desktop's compositing away.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!drivers.offered.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.offered.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why_not = std::string("the desktop did not answer (") + SDL_GetError() + ")";
      return false;
    }
    video_started_ = true;

    const devices::raster::PictureBox first_step = devices::raster::box_at_step(1);
    SDL_Rect usable{0, 0, first_step.width, first_step.height};
    SDL_GetDisplayUsableBounds(0, &usable);
    const devices::raster::PictureBox size =
        devices::raster::box_at_step(devices::raster::starting_step(usable.w, usable.h));
    // Full screen, the window still has its own size to come back to.
    const std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, flags);
    renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
    if (renderer_ == nullptr) {
      why_not = std::string("the window did not open (") + SDL_GetError() + ")";
      return false;
    }
    // Typed text comes through the desktop's input method, which may start threads of its own.
    SDL_StartTextInput();
  }
  wake_event_ = SDL_RegisterEvents(1);
  if (wake_event_ == static_cast<std::uint32_t>(-1)) wake_event_ = SDL_USEREVENT;
  open_ = true;
  // Black until the first frame comes.
  draw();
  return true;
}

void WindowDisplay::finish() {
  open_ = false;
  forget_textures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

void WindowDisplay::show(const platform::Frame& frame, platform::Cycles now) {
  frame_ = frame;
  frame_blinks_ = devices::raster::frame_blinks(frame);
  render(devices::raster::blink_visible_at(now));
}

void WindowDisplay::update(platform::Cycles now) {
  if (frame_blinks_ && devices::raster::blink_visible_at(now) != blink_visible_)
    render(!blink_visible_);
}

platform::Cycles WindowDisplay::next_update(platform::Cycles now) const {
  return open_ && frame_blinks_ ? devices::raster::next_blink_change(now) : platform::no_deadline;
}

void WindowDisplay::take_back(platform::Cycles now) {
  render(devices::raster::blink_visible_at(now));
}

void WindowDisplay::render(bool blink_visible) {
  blink_visible_ = blink_visible;
  if (!open_ || !frame_) return;
  image_ = devices::raster::rasterize(*frame_, blink_visible_);
  upload_image();
  draw();
}

void WindowDisplay::forget_textures() {
  if (enlarged_texture_ != nullptr) SDL_DestroyTexture(enlarged_texture_);
  if (image_texture_ != nullptr) SDL_DestroyTexture(image_texture_);
  enlarged_texture_ = image_texture_ = nullptr;
  enlarged_factor_ = 0;
}

void WindowDisplay::upload_image() {
  if (!open_ || image_.rgba.empty()) return;
  if (image_texture_ == nullptr) {
    image_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STREAMING, image_.width, image_.height);
    if (image_texture_ == nullptr) return;
    // Enlarging by a whole factor copies every pixel; the alpha channel means nothing here.
    SDL_SetTextureScaleMode(image_texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(image_texture_, SDL_BLENDMODE_NONE);
  }
  SDL_UpdateTexture(image_texture_, nullptr, image_.rgba.data(), image_.width * 4);
}

namespace {

// Where the picture goes in a window `width` x `height`: the largest whole step at which the
// screen inside its border fits, since the border shows in the colour all round it and may run
// past the window's edges (so a 1280x1005 window shows the 640x480 screen at twice its size);
// below the first step, the largest box of the picture's shape.
devices::raster::PictureBox screen_box(int width, int height) {
  using namespace devices::raster;
  const int screen_width = image_width - 2 * border_pixels;
  const int screen_height = image_height - 2 * border_pixels;
  const int first_step_height = box_at_step(1).height * screen_height / image_height;
  int step = 0;
  while (screen_width * (step + 1) <= width && first_step_height * (step + 1) <= height) ++step;
  if (step == 0) return picture_box(width, height);
  PictureBox box = box_at_step(step);
  box.x = (width - box.width) / 2;
  box.y = (height - box.height) / 2;
  return box;
}

}  // namespace

void WindowDisplay::draw() {
  if (!open_) return;
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  // At any size, maximised and full screen too, the picture takes the largest whole step of its
  // shape that fits, so every pixel of it is as large as every other; the rest of the window is
  // the border colour, as the space round the picture of an old monitor was.
  const devices::raster::PictureBox box = screen_box(output_width, output_height);
  SDL_SetRenderTarget(renderer_, nullptr);
  const platform::Rgb border = image_.rgba.empty() ? platform::Rgb{0, 0, 0} : image_.pixel(0, 0);
  SDL_SetRenderDrawColor(renderer_, border.red, border.green, border.blue, 255);
  SDL_RenderClear(renderer_);
  if (image_texture_ != nullptr && box.width > 0) {
    // Without a texture to enlarge into, the image goes straight into the box, unsmoothed: the
    // pixels stay solid, some rows a window pixel taller than others.
    SDL_Texture* enlarged = enlarged_image(devices::raster::prescale_factor(box));
    const SDL_Rect place{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, enlarged != nullptr ? enlarged : image_texture_, nullptr, &place);
  }
  SDL_RenderPresent(renderer_);
}

SDL_Texture* WindowDisplay::enlarged_image(int factor) {
  if (factor != enlarged_factor_) {
    if (enlarged_texture_ != nullptr) SDL_DestroyTexture(enlarged_texture_);
    enlarged_texture_ = nullptr;
    enlarged_factor_ = factor;
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    enlarged_texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          image_.width * factor, image_.height * factor);
    if (enlarged_texture_ == nullptr) return nullptr;
    SDL_SetTextureScaleMode(enlarged_texture_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(enlarged_texture_, SDL_BLENDMODE_NONE);
  }
  if (enlarged_texture_ == nullptr || SDL_SetRenderTarget(renderer_, enlarged_texture_) != 0) {
    return nullptr;
  }
  SDL_RenderCopy(renderer_, image_texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return enlarged_texture_;
}

void WindowDisplay::wait(std::optional<console::SteadyTime> until) {
  if (!open_) {
    closed_wait_.wait(until);
    return;
  }
  std::optional<std::chrono::milliseconds> timeout;
  if (until) {
    // Rounded up, so the sleep does not end just short of the time and spin to it.
    timeout = std::chrono::ceil<std::chrono::milliseconds>(
        std::max(*until - std::chrono::steady_clock::now(), console::SteadyTime::duration::zero()));
  }
  wait_for_events(timeout);
}

std::optional<std::chrono::milliseconds> WindowDisplay::event_period() const {
  if (closed_) return std::nullopt;
  return std::chrono::milliseconds(16);
}

void WindowDisplay::wait_for_events(std::optional<std::chrono::milliseconds> timeout) {
  if (!open_) return;
  SDL_Event event;
  int got = 0;
  if (timeout) {
    const auto milliseconds =
        std::clamp<std::chrono::milliseconds::rep>(timeout->count(), 0, INT_MAX);
    got = SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds));
  } else {
    got = SDL_WaitEvent(&event);
  }
  bool redraw = false;
  if (got == 1) {
    handle(event, redraw);
    while (!closed_ && SDL_PollEvent(&event) == 1) handle(event, redraw);
  }
  console::deliver_keys(keys_.events_taken(), keyboard_);
  if (closed_) {
    finish();
  } else if (redraw) {
    draw();
  }
}

void WindowDisplay::handle(const SDL_Event& event, bool& redraw) {
  if (event.type == wake_event_) {
    wake_pending_ = false;
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      if (toggles_full_screen(event.key.keysym)) {
        // Held down, the key repeats: the window switches once.
        if (event.key.repeat == 0) toggle_full_screen();
        break;
      }
      console::deliver_keys(keys_.key_down(event.key.keysym), keyboard_);
      break;
    case SDL_TEXTINPUT:
      console::deliver_keys(keys_.text_input(event.text.text), keyboard_);
      break;
    case SDL_RENDER_TARGETS_RESET:
      redraw = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device: they are made again from the image.
      forget_textures();
      upload_image();
      redraw = true;
      break;
    default:
      break;
  }
}

void WindowDisplay::toggle_full_screen() {
  // A key before it that still waits for its text is a press of its own.
  console::deliver_keys(keys_.events_taken(), keyboard_);
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowDisplay::wake_up() {
  // A wake-up that comes as the window goes still ends the first wait without it.
  closed_wait_.wake_up();
  if (!open_ || wake_pending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wake_event_;
  if (SDL_PushEvent(&event) != 1) wake_pending_ = false;
}

}  // namespace machines::real::window
