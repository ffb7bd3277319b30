// Frames on a terminal: the renderer's bytes written in one go, blinking cells redrawn as the
// phase turns, and a fresh picture after a resize or a stop. The terminal's keys come through a
// reader of their own (keyboard.h), so the program's thread waits here only to be woken.
//
// The program draws on the terminal's alternate screen, so the user's own screen and scrollback
// come back as they were when the run ends or stops, however it does. The lines that must
// outlive the run are printed once on the user's screen after it is back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "machines/real/console/display.h"
#include "machines/real/terminal/renderer.h"
#include "machines/real/terminal/session.h"
#include "machines/real/terminal/terminal_settings.h"
#include "machines/real/terminal_picture/picture.h"

namespace machines::real::terminal_display {

class TerminalDisplay : public console::Display {
 public:
  // Draws on `session`, which has been probed already and shows the alternate screen; `answer` is
  // what the probe found.
  // With `read_on_terminal`, standard output's reader may draw on the same terminal as it starts:
  // the screen is drawn afresh twice in the first second after the first frame.
  TerminalDisplay(terminal::TerminalSession& session, const terminal::TerminalSettings& settings,
                  const terminal::ProbeAnswer& answer, bool read_on_terminal = false);

  void show(const platform::Frame& frame, platform::Cycles now) override;
  void update(platform::Cycles now) override;
  platform::Cycles next_update(platform::Cycles now) const override;
  void lend(int row, int column) override;
  void take_back(platform::Cycles now) override;
  void keep_after_run(std::string_view line) override;
  void finish() override;
  void wait(std::optional<console::SteadyTime> until) override { wake_signal_.wait(until); }
  void wake_up() override { wake_signal_.wake_up(); }

 private:
  void draw(platform::Cycles now);
  // Hands `bytes` to the session as a frame, and notes a frame the terminal could not take.
  void write(const std::string& bytes);
  // The terminal's contents are no longer known: the next frame, text or graphics, is drawn afresh.
  void forget();
  // Whether a repaint for standard output's reader is due at `now`; the contents are then
  // forgotten, so the drawing writes everything.
  bool repaint_due(platform::Cycles now);
  // Takes the signals' news; true when the picture must be drawn again.
  bool take_events();
  std::string leave_sequence() const;
  // What is set each time the alternate screen is entered: the Linux console's colours, the
  // keyboard's enhancement.
  std::string screen_settings() const;

  terminal::TerminalSession& session_;
  terminal::TerminalRenderer renderer_;
  terminal_picture::TerminalPicture picture_;
  terminal::TerminalSize size_;
  std::optional<platform::Frame> frame_;
  bool blink_visible_ = true;   // the phase the last drawing used
  bool enter_pending_ = false;  // the terminal shows the user's screen: the next drawing enters
  bool dropped_ = false;        // a frame was lost to a terminal that took no bytes
  std::string parting_text_;    // the kept lines, as they are written after the run
  bool linux_console_ = false;
  bool keyboard_enhancement_ = false;  // the kitty keyboard protocol's, asked for
  bool read_on_terminal_ = false;
  std::vector<platform::Cycles> repaints_;  // when the screen is drawn afresh, soonest last
  std::string console_palette_;             // what sets the Linux console's colours, when it is one
  console::WakeSignal wake_signal_;
};

}  // namespace machines::real::terminal_display
