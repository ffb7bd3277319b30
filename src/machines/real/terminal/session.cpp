#include "machines/real/terminal/session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "machines/real/posix/bounded_write.h"
#include "machines/real/terminal/sequences.h"

namespace machines::real::terminal {
namespace {

// The longest wait for each round of the terminal's answers at start. A terminal answers in a
// few milliseconds; one that never does costs only this once.
constexpr std::chrono::milliseconds probe_time_out{150};
// What gives the user's screen back while only the questions have been written.
constexpr std::string_view alternate_screen_leave_sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";
// How long a frame may wait for the terminal to take it. A terminal that reads takes a frame in
// far less; one that has stopped reading holds the program up no longer than this per frame.
constexpr std::int64_t frame_wait_milliseconds = 100;

termios raw_modes(termios modes) {
  // No line editing, no echo, and Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as bytes; output is
  // processed as before, so stray messages on the terminal still start on a fresh line.
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

console::KeyDecoder::Milliseconds steady_now() {
  return std::chrono::duration_cast<console::KeyDecoder::Milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

int reopen_terminal(int fd) {
  char path[128];
  if (!isatty(fd) || ttyname_r(fd, path, sizeof path) != 0) return -1;
  return open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
}

int open_display_terminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  return reopen_terminal(STDOUT_FILENO);
}

TerminalSession::TerminalSession(int fd) : fd_(fd) {}

TerminalSession::~TerminalSession() {
  finish();
  if (fd_ >= 0) close(fd_);
}

bool TerminalSession::start() {
  if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) return false;
  // The descriptor is the program's own (see open_display_terminal), so no other process sees
  // it made non-blocking.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  raw_ = raw_modes(saved_);
  signals_ = std::make_unique<posix::TerminalSignals>(fd_, saved_, raw_);
  if (tcsetattr(fd_, TCSANOW, &raw_) != 0) {
    signals_.reset();
    return false;
  }
  started_ = true;
  return true;
}

TerminalSize TerminalSession::size() const {
  winsize window{};
  if (ioctl(fd_, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    return {window.ws_row, window.ws_col};
  }
  // A terminal that does not say is taken to be the usual 80x24.
  return {};
}

ProbeAnswer TerminalSession::probe(console::KeyDecoder& decoder,
                                   const TerminalEnvironment& environment) {
  ProbeAnswer answer;
  ProbeListener listener;
  // The questions go to the alternate screen, where nothing a terminal makes of them reaches the
  // user's screen; whatever way the run ends from here, the user's screen comes back.
  write_frame(sequences::enter_alternate_screen, alternate_screen_leave_sequence);
  // The Linux console takes the mode query's intermediate byte for the end of the sequence and
  // shows the rest; it has no synchronized output and no pictures anyway.
  if (!environment.linux_console) {
    posix::write_before(fd_, first_probe_questions(environment),
                        posix::deadline_in(frame_wait_milliseconds));
    const bool answered = read_probe_round(fd_, listener, decoder, answer.keys, probe_time_out);
    if (answered && asks_kitty(environment, listener)) {
      posix::write_before(fd_, kitty_probe_query, posix::deadline_in(frame_wait_milliseconds));
      read_probe_round(fd_, listener, decoder, answer.keys, probe_time_out);
    }
    for (console::KeyEvent& key : listener.finish(decoder, steady_now())) {
      answer.keys.push_back(std::move(key));
    }
  }
  answer.synchronized_output = listener.synchronized_output();
  answer.colour_table = listener.colour_table();
  answer.keyboard_enhancement = listener.keyboard_enhancement();
  answer.pictures = picture_support_for(environment, listener);
  pictures_ = answer.pictures;
  return answer;
}

bool TerminalSession::write_frame(std::string_view bytes, std::string_view leave_sequence) {
  if (!started_ || finished_) return true;
  const std::int64_t deadline = posix::deadline_in(frame_wait_milliseconds);
  pending_ = send(pending_, deadline);
  const bool taken = pending_.empty();
  if (taken) {
    pending_ = send(bytes, deadline);
    signals_->set_leave_sequence(leave_sequence);
  }
  signals_->set_output_cut(!pending_.empty());
  return taken;
}

bool TerminalSession::flush() {
  if (!started_ || finished_) return true;
  pending_ = send(pending_, posix::deadline_in(0));
  signals_->set_output_cut(!pending_.empty());
  return pending_.empty();
}

std::string TerminalSession::send(std::string_view bytes, std::int64_t deadline) {
  signals_->set_writing_frame(true);
  const unsigned stops_before = signals_->stops();
  while (!bytes.empty()) {
    posix::WriteOutcome outcome;
    {
      // A stop that gives the terminal back in the middle of a frame ends the frame: its bytes
      // would land on the user's screen. The picture is drawn afresh when the program goes on.
      const posix::StopBlock no_stop_meanwhile;
      if (signals_->stops() != stops_before) break;
      outcome = posix::write_before(fd_, bytes, posix::deadline_in(0));
    }
    bytes.remove_prefix(outcome.written);
    // A terminal gone takes nothing more; the keyboard reader sees its end and ends the run.
    if (outcome.failed) break;
    if (outcome.written == 0 && !wait_for_room(deadline)) {
      signals_->set_writing_frame(false);
      return std::string(bytes);
    }
  }
  signals_->set_writing_frame(false);
  return {};
}

bool TerminalSession::wait_for_room(std::int64_t deadline) const {
  const std::int64_t left = deadline - posix::deadline_in(0);
  if (left <= 0) return false;
  pollfd watched{fd_, POLLOUT, 0};
  return poll(&watched, 1, static_cast<int>((left + 999'999) / 1'000'000)) != 0;
}

void TerminalSession::set_parting_text(std::string_view bytes) {
  if (!started_ || finished_) return;
  signals_->set_parting_text(bytes);
}

void TerminalSession::set_held_output(std::string_view bytes) {
  if (!started_ || finished_) return;
  signals_->set_held_output(bytes);
}

void TerminalSession::lend() {
  if (!started_ || finished_) return;
  signals_->set_lent(true);
  tcsetattr(fd_, TCSANOW, &saved_);
}

void TerminalSession::take_back() {
  if (!started_ || finished_) return;
  tcsetattr(fd_, TCSANOW, &raw_);
  signals_->set_lent(false);
}

void TerminalSession::finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  signals_->restore();
  signals_.reset();
}

}  // namespace machines::real::terminal
