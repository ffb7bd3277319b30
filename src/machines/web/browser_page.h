// The page as the browser runs it: every call goes to the page's script through the functions of
// page_library.js, and the sleep suspends the program (emscripten's Asyncify unwinds its stack)
// until the script resumes it from the browser's event loop.
#pragma once

#include "machines/web/page.h"
#include "platform/machine.h"

namespace machines::web {

class BrowserPage : public Page {
 public:
  platform::Cycles elapsed() override;
  void sleep_until(platform::Cycles until) override;
  std::optional<PageKey> take_key() override;
  void show_image(const devices::raster::Image& image, platform::Rgb border) override;
  int sample_rate_hz() const override;
  void play(std::int64_t first_sample, std::span<const float> samples, bool then_silent) override;
  void show_text(const ScreenText& text) override;
  void want_line(const std::optional<std::string>& prompt) override;

  // The browser's local date and time now.
  platform::LocalTime local_time() const;
};

}  // namespace machines::web
