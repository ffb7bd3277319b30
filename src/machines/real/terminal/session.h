// The program's hold on a terminal: its modes saved at start and put back on every way out, raw
// mode while the program runs, its size, the probe for synchronized output, and the writing of
// frames. The terminal is written without blocking: a frame it does not take in time waits to be
// sent on, and the frames after it are dropped until it has gone, so a terminal that stops
// reading costs the program its pictures, never its ability to go on or to end.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machines/real/console/key_decoder.h"
#include "machines/real/posix/signals.h"
#include "machines/real/terminal/layout.h"
#include "machines/real/terminal/probe.h"

namespace machines::real::terminal {

// The terminal to draw on: /dev/tty, so that a redirected standard output still receives the
// printed text, or standard output's terminal when it is one and /dev/tty cannot be opened.
// -1 when there is none. The descriptor is the program's own, shared with no other process, so
// that its flags can be set.
int open_display_terminal();
// The terminal `fd` (standard input, say) opened again as the program's own, or -1.
int reopen_terminal(int fd);

// What the terminal said to the start-up queries, and the keys typed meanwhile.
struct ProbeAnswer {
  bool synchronized_output = false;
  bool colour_table = false;          // the terminal's colour table reaches entry 255
  bool keyboard_enhancement = false;  // it offers the kitty keyboard protocol
  PictureSupport pictures;
  std::vector<console::KeyEvent> keys;
};

class TerminalSession {
 public:
  // Takes `fd` (closed at the end); start() must succeed before anything else is used.
  explicit TerminalSession(int fd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Saves the modes, takes over the signals and switches to raw mode; false when `fd` is not a
  // terminal.
  [[nodiscard]] bool start();

  int fd() const { return fd_; }
  posix::TerminalSignals& signals() { return *signals_; }

  TerminalSize size() const;
  // Switches to the alternate screen and asks whether the terminal takes synchronized output and
  // pictures, waiting a short time for the answers; `environment` is what the environment says
  // of the terminal.
  ProbeAnswer probe(console::KeyDecoder& decoder, const TerminalEnvironment& environment);
  // What the probe found the terminal's pictures may use.
  PictureSupport pictures() const { return pictures_; }

  // Writes a frame's bytes, and sets the leave sequence that goes with the new picture. What the
  // terminal does not take within a short wait is kept and sent on later (flush); a frame that
  // comes while some of the one before is still waiting is dropped, and then false says so: the
  // next frame must be drawn afresh.
  bool write_frame(std::string_view bytes, std::string_view leave_sequence);
  // Sends on what the terminal has not taken yet, as much as it takes now; true once all is out.
  bool flush();
  bool has_pending_output() const { return !pending_.empty(); }

  // What is written after the leave sequence once the terminal is given back for good, on the
  // normal end and on every other way out, but not when the program only stops.
  void set_parting_text(std::string_view bytes);
  // The printed text kept back for standard output's reader, written there if a signal ends the
  // program before it is written in the ordinary way.
  void set_held_output(std::string_view bytes);

  // Hands the terminal to a child program in the modes found at start, and takes it back.
  void lend();
  void take_back();

  // Puts the terminal back as it was found; the session does nothing after it.
  void finish();

 private:
  // Writes `bytes` until `deadline` and returns what the terminal did not take by then. A stop
  // meanwhile, or a terminal that refuses bytes for good, leaves nothing to send on.
  std::string send(std::string_view bytes, std::int64_t deadline);
  // Waits until the terminal takes bytes again or `deadline` passes; false when it passed.
  bool wait_for_room(std::int64_t deadline) const;

  int fd_;
  bool started_ = false;
  bool finished_ = false;
  termios saved_{};
  termios raw_{};
  PictureSupport pictures_;
  std::string pending_;  // bytes of the last frame the terminal has not taken yet
  std::unique_ptr<posix::TerminalSignals> signals_;
};

}  // namespace machines::real::terminal
