#include "machines/web/web_machine.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

#include "machines/web/page_keys.h"
#include "machines/web/screen_text.h"

namespace machines::web {

WebMachine::WebMachine(Page& page, WebMachineOptions options)
    : page_(page),
      options_(options),
      clock_(options.start),
      display_(page, options.picture_description),
      stream_(page.sample_rate_hz()),
      sound_lead_(options.sound_lead) {}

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
  if (!pieces.empty()) {
    sound_flowing_ = !pieces.back().then_silent;
    sound_handed_until_ = now_;
  }
}

platform::Cycles WebMachine::wake_time(platform::Cycles deadline, platform::Cycles page_now) const {
  platform::Cycles wake = sound_active() ? next_sound_due() : platform::no_deadline;
  if (deadline != platform::no_deadline) wake = std::min(wake, deadline - lead());
  return std::min(wake, display_.next_update(page_now));
}

void WebMachine::grow_lead_after_stall(platform::Cycles page_now) {
  if (sound_flowing_ && page_now + options_.sound_batch / 2 >= sound_handed_until_) {
    sound_lead_ = std::min(2 * sound_lead_, options_.longest_sound_lead);
  }
}

void WebMachine::follow_line_wanted() {
  const bool wanted = keyboard_.line_wanted();
  if (wanted == line_wanted_) return;
  line_wanted_ = wanted;
  const platform::Frame* frame = display_.latest();
  const auto* text = frame != nullptr ? std::get_if<platform::TextFrame>(frame) : nullptr;
  display_.set_editing_row(wanted && text != nullptr ? std::optional<int>(text->cursor_row - 1)
                                                     : std::nullopt);
  page_.want_line(wanted
                      ? std::optional<std::string>(frame != nullptr ? prompt_at_cursor(*frame) : "")
                      : std::nullopt);
}

platform::WaitEnd WebMachine::wait_for_event(platform::Cycles deadline) {
  follow_line_wanted();
  for (;;) {
    const bool key_taken = take_keys();
    const platform::Cycles page_now = page_.elapsed();
    grow_lead_after_stall(page_now);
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
  follow_line_wanted();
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
