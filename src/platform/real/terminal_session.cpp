#include "platform/real/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::real {
namespace {

// The longest wait for the terminal's answers at start. A terminal answers in a few
// milliseconds; one that never does costs only this once.
constexpr std::chrono::milliseconds probe_time_out{150};

// Asks the mode of synchronized output (DECRQM 2026), then the primary device attributes,
// which every terminal answers: that answer ends the wait.
const char* const probe_query = "\x1b[?2026$p\x1b[c";

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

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

// Whether a mode report says synchronized output can be switched: "?2026;1$y" (set) or
// "?2026;2$y" (reset). 0 is an unknown mode, 3 and 4 permanently set or reset.
bool reports_synchronized_output(const std::string& report) {
  return report == "?2026;1$y" || report == "?2026;2$y";
}

KeyDecoder::Milliseconds steady_now() {
  return std::chrono::duration_cast<KeyDecoder::Milliseconds>(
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
  signals_ = std::make_unique<TerminalSignals>(fd_, saved_, raw_);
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

ProbeAnswer TerminalSession::probe(KeyDecoder& decoder) {
  ProbeAnswer answer;
  // The Linux console takes the mode query's intermediate byte for the end of the sequence and
  // shows the rest; it has no synchronized output anyway.
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "linux") == 0) return answer;

  write_all(fd_, probe_query);
  const auto give_up = steady_now() + probe_time_out;
  bool attributes_seen = false;
  while (!attributes_seen) {
    const auto left = give_up - steady_now();
    if (left.count() <= 0) break;
    pollfd watched{fd_, POLLIN, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (watched.revents & POLLIN) == 0) break;
    char bytes[256];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count <= 0) break;
    for (KeyEvent& event : decoder.feed({bytes, static_cast<std::size_t>(count)}, steady_now())) {
      if (event.kind != KeyEvent::Kind::report) {
        answer.keys.push_back(std::move(event));
      } else if (reports_synchronized_output(event.report)) {
        answer.synchronized_output = true;
      } else if (event.report.back() == 'c') {
        attributes_seen = true;
      }
    }
  }
  return answer;
}

void TerminalSession::write_frame(std::string_view bytes, std::string_view leave_sequence) {
  if (!started_ || finished_) return;
  SignalBlock block;
  signals_->set_writing_frame(true);
  write_all(fd_, bytes);
  signals_->set_leave_sequence(leave_sequence);
  signals_->set_writing_frame(false);
}

void TerminalSession::lend() {
  if (!started_ || finished_) return;
  SignalBlock block;
  signals_->set_lent(true);
  tcsetattr(fd_, TCSADRAIN, &saved_);
}

void TerminalSession::take_back() {
  if (!started_ || finished_) return;
  SignalBlock block;
  tcsetattr(fd_, TCSADRAIN, &raw_);
  signals_->set_lent(false);
}

void TerminalSession::finish() {
  if (!started_ || finished_) return;
  finished_ = true;
  signals_->restore();
  signals_.reset();
}

}  // namespace platform::real
