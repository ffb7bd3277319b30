#include "machines/real/terminal/session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "machines/real/posix/owned_file.h"
#include "machines/real/terminal/sequences.h"

namespace machines::real::terminal {
namespace {

// The longest wait for each round of the terminal's answers at start. A terminal answers in a
// few milliseconds; one that never does costs only this once.
constexpr std::chrono::milliseconds probe_time_out{150};
// What gives the user's screen back while only the questions have been written.
constexpr std::string_view alternate_screen_leave_sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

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

int open_display_terminal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (isatty(STDOUT_FILENO)) return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  return -1;
}

TerminalSession::TerminalSession(int fd) : fd_(fd) {}

TerminalSession::~TerminalSession() {
  finish();
  if (fd_ >= 0) close(fd_);
}

bool TerminalSession::start() {
  if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) return false;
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
    posix::write_all(fd_, first_probe_questions(environment));
    const bool answered = read_probe_round(fd_, listener, decoder, answer.keys, probe_time_out);
    if (answered && asks_kitty(environment, listener)) {
      posix::write_all(fd_, kitty_probe_query);
      read_probe_round(fd_, listener, decoder, answer.keys, probe_time_out);
    }
    for (console::KeyEvent& key : listener.finish(decoder, steady_now())) {
      answer.keys.push_back(std::move(key));
    }
  }
  answer.synchronized_output = listener.synchronized_output();
  answer.colour_table = listener.colour_table();
  answer.pictures = picture_support_for(environment, listener);
  pictures_ = answer.pictures;
  return answer;
}

void TerminalSession::write_frame(std::string_view bytes, std::string_view leave_sequence) {
  if (!started_ || finished_) return;
  posix::SignalBlock block;
  signals_->set_writing_frame(true);
  posix::write_all(fd_, bytes);
  signals_->set_leave_sequence(leave_sequence);
  signals_->set_writing_frame(false);
}

void TerminalSession::set_parting_text(std::string_view bytes) {
  if (!started_ || finished_) return;
  posix::SignalBlock block;
  signals_->set_parting_text(bytes);
}

void TerminalSession::set_held_output(std::string_view bytes) {
  if (!started_ || finished_) return;
  posix::SignalBlock block;
  signals_->set_held_output(bytes);
}

void TerminalSession::lend() {
  if (!started_ || finished_) return;
  posix::SignalBlock block;
  signals_->set_lent(true);
  tcsetattr(fd_, TCSADRAIN, &saved_);
}

void TerminalSession::take_back() {
  if (!started_ || finished_) return;
  posix::SignalBlock block;
  tcsetattr(fd_, TCSADRAIN, &raw_);
  signals_->set_lent(false);
}

void TerminalSession::finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  signals_->restore();
  signals_.reset();
}

}  // namespace machines::real::terminal
