/*
 * Calls write() on the shrinking remainder; EINTR retries the same bytes, while zero or another
 * error, EAGAIN included, ends the loop.
 */
#include "machines/real/posix/owned_file.h"

#include <cerrno>

namespace machines::real::posix {

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace machines::real::posix
