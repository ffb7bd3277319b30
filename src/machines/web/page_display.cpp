#include "machines/web/page_display.h"

#include <algorithm>

#include "devices/raster/blink.h"
#include "devices/raster/raster.h"

namespace machines::web {

void PageDisplay::add(platform::Cycles at, const platform::Frame& frame) {
  // A frame presented again unchanged changes nothing on the page.
  const platform::Frame* last = !waiting_.empty() ? &waiting_.back().second
                                : shown_          ? &*shown_
                                                  : nullptr;
  if (last != nullptr && *last == frame) return;
  waiting_.emplace_back(at, frame);
}

void PageDisplay::update(platform::Cycles now) {
  bool changed = false;
  while (!waiting_.empty() && waiting_.front().first <= now) {
    shown_ = std::move(waiting_.front().second);
    waiting_.pop_front();
    changed = true;
  }
  if (!shown_) return;
  if (changed) {
    shown_blinks_ = devices::raster::frame_blinks(*shown_);
    hand_on_text();
  }
  const bool visible = devices::raster::blink_visible_at(now);
  if (changed || (shown_blinks_ && visible != blink_visible_)) draw(visible);
}

platform::Cycles PageDisplay::next_update(platform::Cycles now) const {
  platform::Cycles next =
      waiting_.empty() ? platform::no_deadline : std::max(waiting_.front().first, now);
  if (shown_blinks_) next = std::min(next, devices::raster::next_blink_change(now));
  return next;
}

const platform::Frame* PageDisplay::latest() const {
  if (!waiting_.empty()) return &waiting_.back().second;
  return shown_ ? &*shown_ : nullptr;
}

void PageDisplay::hand_on_text() {
  ScreenText text;
  text.rows = reader_.rows(*shown_);
  text.new_rows = new_rows(rows_shown_, text.rows, editing_row_);
  if (std::holds_alternative<platform::GraphicsFrame>(*shown_)) {
    text.description = picture_description_;
  }
  rows_shown_ = text.rows;
  page_.show_text(text);
}

void PageDisplay::hold_still() {
  if (shown_ && shown_blinks_ && !blink_visible_) draw(true);
  shown_blinks_ = false;
}

void PageDisplay::draw(bool blink_visible) {
  blink_visible_ = blink_visible;
  const devices::raster::Image image = devices::raster::rasterize(*shown_, blink_visible);
  // The page around the picture takes the colour its border is drawn in.
  page_.show_image(image, image.pixel(0, 0));
}

}  // namespace machines::web
