#include "machines/web/web_machine.h"

#include <algorithm>
#include <optional>

#include "machines/web/page_keys.h"

namespace machines::web {

WebMachine::WebMachine(Page& page, WebMachineOptions options)
    : page_(page),
      options_(options),
      clock_(options.start),
      display_(page),
      stream_(page.sample_rate_hz()) {}

void WebMachine::sound(platform::ToneKind, std::uint16_t, std::uint16_t divisor) {
  stream_.set_divisor(now_, divisor);
}

void WebMachine::speaker(platform::SpeakerEvent event) {
  if (event == platform::SpeakerEvent::start) {
    stream_.switch_on(now_);
  } else {
    stream_.switch_off(now_);
  }
}

bool WebMachine::take_keys() {
  bool taken = false;
  while (std::optional<PageKey> key = page_.take_key()) {
    keyboard_.press(key_press_of(*key));
    taken = true;
  }
  return taken;
}

std::optional<platform::WaitEnd> WebMachine::run_time_to(platform::Cycles reach,
                                                         platform::Cycles deadline) {
  while (now_ < reach) {
    const platform::Cycles tick_at =
        tick_handler_ ? clock_.next_fast_tick(now_) : platform::no_deadline;
    const platform::Cycles next = std::min({tick_at, deadline, reach});
    now_ = next;
    if (next == tick_at) {
      // The handler may stop the ticks itself, so it runs from a copy.
      const platform::TickHandler handler = tick_handler_;
      if (handler()) return platform::WaitEnd::tick;
    } else if (next == deadline) {
      return platform::WaitEnd::deadline;
    }
  }
  return std::nullopt;
}

void WebMachine::hand_on_sound(bool last) {
  stream_.render_to(now_);
  std::vector<SpeakerStream::Piece> pieces = stream_.take_pieces();
  if (last && !pieces.empty()) pieces.back().then_silent = true;
  for (const SpeakerStream::Piece& piece : pieces) {
    page_.play(piece.first_sample, piece.samples, piece.then_silent);
  }
}

platform::Cycles WebMachine::wake_time(platform::Cycles deadline, platform::Cycles page_now) const {
  platform::Cycles wake = sound_active() ? next_sound_due() : platform::no_deadline;
  if (deadline != platform::no_deadline) wake = std::min(wake, deadline - lead());
  return std::min(wake, display_.next_update(page_now));
}

platform::WaitEnd WebMachine::wait_for_event(platform::Cycles deadline) {
  for (;;) {
    const bool key_taken = take_keys();
    const platform::Cycles page_now = page_.elapsed();
    // Without ticks to run, the program's time catches up with the page's at once.
    if (!tick_handler_) now_ = std::max(now_, std::min(page_now, deadline));
    display_.update(page_now);
    std::optional<platform::WaitEnd> end;
    if (key_taken) {
      end = platform::WaitEnd::key_press;
    } else if (now_ >= deadline) {
      end = platform::WaitEnd::deadline;
    } else {
      end = run_time_to(page_now + lead(), deadline);
    }
    hand_on_sound();
    if (end) return *end;
    page_.sleep_until(wake_time(deadline, page_now));
  }
}

void WebMachine::finish() {
  present_pending();
  tick_handler_ = nullptr;
  const platform::Cycles ring_out = now_ + options_.last_sound;
  for (;;) {
    const platform::Cycles page_now = page_.elapsed();
    display_.update(page_now);
    const bool sound_done = stream_.settled() || now_ >= ring_out;
    if (!sound_done) {
      now_ = std::clamp(page_now + lead(), now_, ring_out);
      hand_on_sound(now_ >= ring_out);
    }
    if (sound_done && display_.caught_up() && page_now >= now_) break;
    // The last sound made, the page waits for it to be heard.
    const platform::Cycles sound_due = sound_done ? now_ : next_sound_due();
    page_.sleep_until(std::min(sound_due, display_.next_update(page_now)));
  }
  display_.hold_still();
}

}  // namespace machines::web
