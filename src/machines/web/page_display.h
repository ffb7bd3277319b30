// The picture on the page. A frame is shown when the page's clock reaches the moment of the
// program's time it was presented at, so the picture keeps step with the sound, which the page
// hears a little behind the program; blinking cells take the phase of the moment they are shown
// at, at the window's rate. The page is drawn only when the picture changes, and its text is
// handed on only when a new frame is shown, so a blink announces nothing.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machines/web/page.h"
#include "machines/web/screen_text.h"
#include "platform/frames.h"
#include "platform/machine.h"

namespace machines::web {

class PageDisplay {
 public:
  // `picture_description` says what a graphics frame shows, for those who do not see it.
  explicit PageDisplay(Page& page, std::string picture_description = {})
      : page_(page), picture_description_(std::move(picture_description)) {}

  // The frame the program presented at cycle `at`.
  void add(platform::Cycles at, const platform::Frame& frame);
  // Shows what is due at `now` on the page's clock: the last frame due, in the blink phase of now.
  void update(platform::Cycles now);
  // When update() next has something to show: a frame falling due or a change of the blink
  // phase; no_deadline when nothing will change by itself.
  platform::Cycles next_update(platform::Cycles now) const;
  // Whether every frame presented has been shown.
  bool caught_up() const { return waiting_.empty(); }
  // Once the run is over: the last frame stays on the page as it is when shown, and blinks no
  // more.
  void hold_still();

  // The frame presented last, shown yet or not; null before the first.
  const platform::Frame* latest() const;
  // The row (0-based) where a line is being typed, whose echo is not announced.
  void set_editing_row(std::optional<int> row) { editing_row_ = row; }

 private:
  void draw(bool blink_visible);
  // Where `image` differs from the image shown last.
  ImageArea changed_area(const devices::raster::Image& image) const;
  void hand_on_text();

  Page& page_;
  std::string picture_description_;
  ScreenReader reader_;
  std::vector<std::string> rows_shown_;
  std::optional<int> editing_row_;
  std::deque<std::pair<platform::Cycles, platform::Frame>> waiting_;
  std::optional<platform::Frame> shown_;
  bool shown_blinks_ = false;
  bool blink_visible_ = true;
  devices::raster::Image image_shown_;
};

}  // namespace machines::web
