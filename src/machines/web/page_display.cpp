/*
 * Holds frames until the cycle each is due, then shows the newest due one and hands on its text.
 * add queues, update moves what is due into shown_ and draws, and next_update says when update
 * will next have work. The last rows and image are kept, so that the page is told what changed.
 */
#include "machines/web/page_display.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "devices/raster/blink.h"
#include "devices/raster/raster.h"

namespace machines::web {

void PageDisplay::add(platform::Cycles at, const platform::Frame& frame) {
  // A frame presented again unchanged changes nothing on the page.
  const platform::Frame* last = !waiting_.empty() ? &waiting_.back().second
                                : shown_          ? &*shown_
                                                  : nullptr;
  // Compared with the newest frame queued, not the one showing: with A shown and B waiting,
  // another A must be queued or B would stay.
  if (last != nullptr && *last == frame) return;
  waiting_.emplace_back(at, frame);
}

void PageDisplay::update(platform::Cycles now) {
  bool changed = false;
  // Frames overtaken by a later due one are not drawn: with frames at 100, 200 and 300, an update
  // at 250 shows the second and leaves the third. This relies on add being called in time order.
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
  // An overdue frame gives `now`, not a time gone by: due at 100 and asked at 150, the answer is
  // 150.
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
  // Compared before rows_shown_ is replaced below; afterwards no row would be new.
  text.new_rows = new_rows(rows_shown_, text.rows, editing_row_);
  if (std::holds_alternative<platform::GraphicsFrame>(*shown_)) {
    text.description = picture_description_;
  }
  rows_shown_ = text.rows;
  page_.show_text(text);
}

void PageDisplay::hold_still() {
  if (shown_ && shown_blinks_ && !blink_visible_) draw(true);
  // With this cleared, neither update nor next_update acts on the blink until another frame is
  // shown.
  shown_blinks_ = false;
}

void PageDisplay::draw(bool blink_visible) {
  blink_visible_ = blink_visible;
  devices::raster::Image image = devices::raster::rasterize(*shown_, blink_visible);
  // The page around the picture takes the colour its border is drawn in.
  page_.show_image(image, image.pixel(0, 0), changed_area(image));
  // Replaced only after changed_area has compared the new image with the old one.
  image_shown_ = std::move(image);
}

ImageArea PageDisplay::changed_area(const devices::raster::Image& image) const {
  if (image.width != image_shown_.width || image.height != image_shown_.height) {
    return {0, 0, image.width, image.height};
  }
  const auto row_bytes = static_cast<std::size_t>(image.width) * 4;
  const auto row_of = [&](const devices::raster::Image& of, int y) {
    return of.rgba.data() + static_cast<std::size_t>(y) * row_bytes;
  };
  int top = 0;
  while (top < image.height &&
         std::memcmp(row_of(image, top), row_of(image_shown_, top), row_bytes) == 0) {
    ++top;
  }
  // Past this point row `top` differs, so the search up from the bottom stops there at the latest.
  if (top == image.height) return {};
  int bottom = image.height;
  while (std::memcmp(row_of(image, bottom - 1), row_of(image_shown_, bottom - 1), row_bytes) == 0) {
    --bottom;
  }
  int left = image.width;
  int right = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (std::memcmp(row_of(image, y) + x * 4, row_of(image_shown_, y) + x * 4, 4) != 0) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
    }
  }
  // `right` and `bottom` lie one past the last difference: changes at x 3 to 7 in rows 10 to 12
  // give {3, 10, 5, 3}.
  return {left, top, right - left, bottom - top};
}

}  // namespace machines::web
