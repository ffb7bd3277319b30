// The machine in a web page. The program runs on the page's one thread and waits through
// Page::sleep_until, which gives the browser its turn (the program is suspended there and
// resumed when the time comes or a key arrives), so a waiting program uses no processor time.
//
// Time is the program's own count of cycles, which moves only while the program waits, and then
// at the pace of the page's clock. The tone player's tick runs inside the wait at the exact cycle
// where each tick falls, counted from midnight as on the simulated machine, and the speaker's
// sound is made from those same cycles: the page sounds the samples the simulator records for the
// same run. While sound is made, the program runs ahead of the page's clock by the sound's lead,
// so the page always holds that much sound in hand, and a page busy elsewhere for less than
// that loses none of it; frames are shown when the page's clock reaches their moment, in step
// with what is heard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machines/web/page.h"
#include "machines/web/page_display.h"
#include "machines/web/speaker_change.h"
#include "platform/counted_clock.h"
#include "platform/machine.h"

namespace machines::web {

struct WebMachineOptions {
  platform::LocalTime start;  // the clock's reading at the start
  // How far ahead of the page's clock the program runs while the music plays: the sound the page
  // holds in hand, more than a busy page ever keeps the program waiting for its turn.
  platform::Cycles sound_lead = platform::cycles_per_second * 250 / 1000;
  // How much of the music is run at a time while it plays: the program wakes this often, and
  // hands the page the speaker's changes made meanwhile.
  platform::Cycles sound_batch = platform::cycles_per_second * 100 / 1000;
  // How far ahead of the page's clock the browser's audio thread takes the sound: the page has
  // all but run dry when its clock comes this near the end of the changes it holds.
  platform::Cycles audio_read_ahead = platform::cycles_per_second * 40 / 1000;
  // After the run, how long its last sound is let ring before the page is said to be done.
  platform::Cycles last_sound = platform::cycles_per_second * 200 / 1000;
  // A page kept from its turn for longer than the lead runs dry; the lead then grows, doubling
  // each time, up to this.
  platform::Cycles longest_sound_lead = platform::cycles_per_second * 1200 / 1000;
  // What the graphics screen shows, for those who do not see it.
  std::string picture_description = {};
};

class WebMachine : public platform::Machine {
 public:
  WebMachine(Page& page, WebMachineOptions options);

  // How far ahead of the page's clock the program runs while sound is made, now.
  platform::Cycles sound_lead() const { return sound_lead_; }

  platform::Cycles cycles() const override { return now_; }
  platform::LocalTime local_now() const override { return clock_.local_now(now_); }
  void set_local_time(const platform::LocalTime& now) override { clock_.set_local_time(now_, now); }
  platform::Cycles next_clock_tick(platform::Cycles after) const override {
    return clock_.next_clock_tick(after);
  }

  void start_ticks(platform::TickHandler handler) override { tick_handler_ = std::move(handler); }
  void stop_ticks() override { tick_handler_ = nullptr; }
  // The tick handler runs only inside the program's own waits, never between two of its
  // instructions: there is nothing to hold off.
  void hold_ticks() override {}
  void release_ticks() override {}
  void sound(platform::ToneKind kind, std::uint16_t ticks, std::uint16_t divisor) override;
  void speaker(platform::SpeakerEvent event) override;

  platform::KeyboardBuffer& keyboard() override { return keyboard_; }

  platform::DisplayClass display_class() const override { return platform::DisplayClass::vga; }
  platform::TextModeFound text_mode_found() const override { return {}; }
  void present(const platform::Frame& frame) override { display_.add(now_, frame); }
  // The page goes on showing the run's last screen, where the line stands already.
  void keep_after_run(std::string_view) override {}

  // The page is the console, and it has no other handles and no environment.
  bool stdin_is_console() const override { return true; }
  bool stdout_is_console() const override { return true; }
  void write_stdout(std::string_view) override {}
  [[nodiscard]] bool read_stdin_line(std::string&) override { return false; }
  bool stdin_ended() const override { return false; }
  std::vector<std::string> environment() const override { return {}; }
  // There are no programs to start in a page.
  platform::ProgramStart run_program(const std::string&, const std::string&,
                                     platform::ProgramConsole&) override {
    return platform::ProgramStart::not_startable;
  }

  // After the run: waits until its last picture is shown and its last sound has been heard.
  void finish();

 protected:
  platform::WaitEnd wait_for_event(platform::Cycles deadline) override;

 private:
  // While the music plays the page's sound needs the changes ahead of its clock; otherwise it
  // plays on as the speaker stands.
  bool sound_active() const { return tick_handler_ != nullptr; }
  platform::Cycles lead() const { return sound_active() ? sound_lead_ : 0; }
  // The sound in hand ran out, or nearly, while the page was busy: more is kept in hand from
  // now on.
  void grow_lead_after_stall(platform::Cycles page_now);
  // Tells the page when the program starts or stops waiting for a typed line.
  void follow_line_wanted();
  // Puts the keys typed into the page into the keyboard buffer; says whether there were any.
  bool take_keys();
  // Moves the program's time on towards `reach`, running every tick on the way; stops early at
  // the deadline or at a tick that asks for the waiter, and says which.
  std::optional<platform::WaitEnd> run_time_to(platform::Cycles reach, platform::Cycles deadline);
  // Hands the page the speaker's changes made up to now.
  void hand_on_sound(platform::Cycles page_now);
  // When the page's clock has played `sound_batch` of the sound in hand, and more is due.
  platform::Cycles next_sound_due() const { return now_ - sound_lead_ + options_.sound_batch; }
  // When the page's clock next calls for the program: more sound due, the deadline, or a change
  // of the picture.
  platform::Cycles wake_time(platform::Cycles deadline, platform::Cycles page_now) const;

  Page& page_;
  WebMachineOptions options_;
  platform::CountedClock clock_;
  platform::Cycles now_ = 0;
  platform::TickHandler tick_handler_;
  platform::KeyboardBuffer keyboard_;
  PageDisplay display_;
  std::vector<SpeakerChange> changes_;  // not yet handed on
  platform::Cycles sound_lead_;
  // The changes handed on last reach to this cycle, and more are to follow them.
  platform::Cycles sound_handed_until_ = 0;
  bool sound_flowing_ = false;
  bool sounded_ = false;  // the page was given the speaker's changes in this run
  // Where the changes in the page's hand reached when the program last gave the browser its
  // turn with the music playing (no_deadline otherwise): the page had run dry if its clock came
  // near there before the program woke.
  platform::Cycles handed_before_sleep_ = platform::no_deadline;
  bool line_wanted_ = false;
};

}  // namespace machines::web
