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
      sound_lead_(options.sound_lead) {}

void WebMachine::sound(platform::ToneKind, std::uint16_t, std::uint16_t divisor) {
  changes_.push_back({now_, SpeakerChange::Kind::divisor, divisor});
}

void WebMachine::speaker(platform::SpeakerEvent event) {
  changes_.push_back({now_,
                      event == platform::SpeakerEvent::start ? SpeakerChange::Kind::switch_on
                                                             : SpeakerChange::Kind::switch_off,
                      0});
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

void WebMachine::hand_on_sound(platform::Cycles page_now) {
  const bool then_unchanged = !sound_active();
  // The page was told already that the speaker stays as it is.
  if (changes_.empty() && then_unchanged && !sound_flowing_) return;
  page_.speak(changes_, now_, then_unchanged, page_now);
  sounded_ = true;
  changes_.clear();
  sound_flowing_ = !then_unchanged;
  sound_handed_until_ = now_;
}

platform::Cycles WebMachine::wake_time(platform::Cycles deadline, platform::Cycles page_now) const {
  platform::Cycles wake = sound_active() ? next_sound_due() : platform::no_deadline;
  if (deadline != platform::no_deadline) wake = std::min(wake, deadline - lead());
  return std::min(wake, display_.next_update(page_now));
}

void WebMachine::grow_lead_after_stall(platform::Cycles page_now) {
  if (handed_before_sleep_ != platform::no_deadline &&
      page_now + options_.audio_read_ahead >= handed_before_sleep_) {
    sound_lead_ = std::min(2 * sound_lead_, options_.longest_sound_lead);
  }
  handed_before_sleep_ = platform::no_deadline;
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
    // The changes go to the page when the program gives the browser its turn, a few times a
    // second while the music plays.
    if (end) return *end;
    hand_on_sound(page_now);
    handed_before_sleep_ = sound_flowing_ ? sound_handed_until_ : platform::no_deadline;
    page_.sleep_until(wake_time(deadline, page_now));
  }
}

void WebMachine::finish() {
  present_pending();
  follow_line_wanted();
  tick_handler_ = nullptr;
  // The last sound plays on as the speaker stands; the page is done once it has been heard and
  // has rung a little, and the last picture is shown.
  const platform::Cycles done_at = now_ + (sounded_ ? options_.last_sound : 0);
  for (;;) {
    const platform::Cycles page_now = page_.elapsed();
    display_.update(page_now);
    hand_on_sound(page_now);
    if (display_.caught_up() && page_now >= done_at) break;
    page_.sleep_until(std::min(done_at, display_.next_update(page_now)));
  }
  display_.hold_still();
}

}  // namespace machines::web
