#include "machines/real/terminal/keyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "machines/real/posix/signals.h"

namespace machines::real::terminal {
namespace {

console::KeyDecoder::Milliseconds steady_now() {
  return std::chrono::duration_cast<console::KeyDecoder::Milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, posix::TerminalSignals* signals,
                                   platform::KeyboardBuffer& keyboard, console::KeyDecoder decoder,
                                   Hooks hooks)
    : fd_(fd), signals_(signals), keyboard_(keyboard), decoder_(decoder), hooks_(std::move(hooks)) {
  int pipe_ends[2];
  // Without the pipe the reader could never be told to stop: the run cannot start.
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "no pipe for the keyboard reader");
  }
  control_read_ = posix::OwnedFile(pipe_ends[0]);
  control_write_ = posix::OwnedFile(pipe_ends[1]);
  // The reader never takes the program's signals: they go to the main thread, which holds them
  // off while it writes a frame.
  posix::ThreadSignalMask mask;
  thread_ = std::thread([this] { run(); });
}

TerminalKeyboard::~TerminalKeyboard() {
  {
    std::lock_guard lock(mutex_);
    request_ = Request::stop;
  }
  changed_.notify_all();
  poke();
  thread_.join();
}

void TerminalKeyboard::poke() {
  const char byte = 1;
  [[maybe_unused]] ssize_t ignored = write(control_write_.get(), &byte, 1);
}

void TerminalKeyboard::pause() {
  std::unique_lock lock(mutex_);
  request_ = Request::pause;
  poke();
  changed_.wait(lock, [this] { return paused_; });
}

void TerminalKeyboard::resume() {
  {
    std::lock_guard lock(mutex_);
    request_ = Request::run;
  }
  changed_.notify_all();
}

void TerminalKeyboard::run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (request_ == Request::pause) {
        // Half a sequence read before the child ran is no key of ours.
        decoder_.reset();
        paused_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return request_ != Request::pause; });
        paused_ = false;
      }
      if (request_ == Request::stop) return;
    }

    pollfd watched[3] = {{control_read_.get(), POLLIN, 0},
                         {input_ended_ ? -1 : fd_, POLLIN, 0},
                         {signals_ != nullptr ? signals_->wake_fd() : -1, POLLIN, 0}};
    int time_out = -1;
    if (std::optional<console::KeyDecoder::Milliseconds> deadline = decoder_.deadline()) {
      const auto left = *deadline - steady_now();
      time_out = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    const int ready = poll(watched, 3, time_out);
    if (ready < 0 && errno != EINTR) return;

    if (ready > 0 && (watched[0].revents & POLLIN) != 0) {
      char bytes[64];
      while (read(control_read_.get(), bytes, sizeof bytes) > 0) {
      }
    }
    if (ready > 0 && (watched[2].revents & POLLIN) != 0) {
      signals_->drain_wake();
      if (hooks_.signal_events) hooks_.signal_events();
    }
    if (ready > 0 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char bytes[256];
      const ssize_t count = read(fd_, bytes, sizeof bytes);
      if (count > 0) {
        // A report among the keys is a late answer to the start-up queries.
        console::deliver_keys(decoder_.feed({bytes, static_cast<std::size_t>(count)}, steady_now()),
                              keyboard_, hooks_.suspend);
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal has gone (hung up, or its input ended): no more keys will come, and
        // nothing more can be shown.
        input_ended_ = true;
        if (hooks_.terminal_gone) hooks_.terminal_gone();
      }
    }
    console::deliver_keys(decoder_.expire(steady_now()), keyboard_, hooks_.suspend);
  }
}

}  // namespace machines::real::terminal
