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
  void show_image(const devices::raster::Image& image, platform::Rgb border,
                  const ImageArea& changed) override;
  void speak(std::span<const SpeakerChange> changes, platform::Cycles known_until,
             bool then_unchanged, platform::Cycles page_now) override;
  void show_text(const ScreenText& text) override;
  void want_line(const std::optional<std::string>& prompt) override;

  // The browser's local date and time now.
  platform::LocalTime local_time() const;
};

}  // namespace machines::web
