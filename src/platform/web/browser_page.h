// The page as the browser runs it: every call goes to the page's script through the functions of
// page_library.js, and the sleep suspends the program (emscripten's Asyncify unwinds its stack)
// until the script resumes it from the browser's event loop.
#pragma once

#include "platform/machine.h"
#include "platform/web/page.h"

namespace platform::web {

class BrowserPage : public Page {
 public:
  Cycles elapsed() override;
  void sleep_until(Cycles until) override;
  std::optional<PageKey> take_key() override;
  void show_image(const devices::raster::Image& image, Rgb border) override;
  int sample_rate_hz() const override;
  void play(std::int64_t first_sample, std::span<const float> samples, bool then_silent) override;

  // The browser's local date and time now.
  LocalTime local_time() const;
};

}  // namespace platform::web
