// A file descriptor owned by one object and closed when it goes, and the one way bytes are
// written to a descriptor.
#pragma once

#include <unistd.h>

#include <string_view>
#include <utility>

namespace machines::real::posix {

// Writes all of `bytes` to `fd`, going on after a write that a signal cut short or that took only
// part. A closed pipe, a full disk or a terminal gone loses the rest, as the PC's output would be
// lost; nothing else is done about it. Safe in a signal handler: it calls only write().
void write_all(int fd, std::string_view bytes);

class OwnedFile {
 public:
  OwnedFile() = default;
  explicit OwnedFile(int fd) : fd_(fd) {}
  ~OwnedFile() { reset(); }
  OwnedFile(OwnedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedFile& operator=(OwnedFile&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;

  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace machines::real::posix
