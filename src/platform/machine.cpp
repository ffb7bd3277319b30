/*
 * Shows a changed picture before the backend blocks, and keeps a tally of working memory that
 * allocates nothing itself.
 */
#include "platform/machine.h"

namespace platform {

WaitEnd Machine::wait(Cycles deadline) {
  present_pending();
  return wait_for_event(deadline);
}

void Machine::present_pending() {
  if (frame_source_ != nullptr && frame_source_->frame_changed())
    present(frame_source_->take_frame());
}

bool Machine::acquire_memory(std::size_t bytes) {
  if (bytes > free_memory()) return false;
  memory_in_use_ += bytes;
  return true;
}

void Machine::release_memory(std::size_t bytes) {
  // Releasing more than is in use stops at zero; the unsigned tally would wrap otherwise.
  memory_in_use_ -= bytes < memory_in_use_ ? bytes : memory_in_use_;
}

}  // namespace platform
