// The picture on the page. A frame is shown when the page's clock reaches the moment of the
// program's time it was presented at, so the picture keeps step with the sound, which the page
// hears a little behind the program; blinking cells take the phase of the moment they are shown
// at, at the window's rate. The page is drawn only when the picture changes.
#pragma once

#include <deque>
#include <optional>
#include <utility>

#include "platform/frames.h"
#include "platform/machine.h"
#include "platform/web/page.h"

namespace platform::web {

class PageDisplay {
 public:
  explicit PageDisplay(Page& page) : page_(page) {}

  // The frame the program presented at cycle `at`.
  void add(Cycles at, const Frame& frame);
  // Shows what is due at `now` on the page's clock: the last frame due, in the blink phase of now.
  void update(Cycles now);
  // When update() next has something to show: a frame falling due or a change of the blink
  // phase; no_deadline when nothing will change by itself.
  Cycles next_update(Cycles now) const;
  // Whether every frame presented has been shown.
  bool caught_up() const { return waiting_.empty(); }
  // Once the run is over: the last frame stays on the page as it is when shown, and blinks no
  // more.
  void hold_still();

 private:
  void draw(bool blink_visible);

  Page& page_;
  std::deque<std::pair<Cycles, Frame>> waiting_;
  std::optional<Frame> shown_;
  bool shown_blinks_ = false;
  bool blink_visible_ = true;
};

}  // namespace platform::web
