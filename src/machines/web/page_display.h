// The picture on the page. A frame is shown when the page's clock reaches the moment of the
// program's time it was presented at, so the picture keeps step with the sound, which the page
// hears a little behind the program; blinking cells take the phase of the moment they are shown
// at, at the window's rate. The page is drawn only when the picture changes.
#pragma once

#include <deque>
#include <optional>
#include <utility>

#include "machines/web/page.h"
#include "platform/frames.h"
#include "platform/machine.h"

namespace machines::web {

class PageDisplay {
 public:
  explicit PageDisplay(Page& page) : page_(page) {}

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

 private:
  void draw(bool blink_visible);

  Page& page_;
  std::deque<std::pair<platform::Cycles, platform::Frame>> waiting_;
  std::optional<platform::Frame> shown_;
  bool shown_blinks_ = false;
  bool blink_visible_ = true;
};

}  // namespace machines::web
