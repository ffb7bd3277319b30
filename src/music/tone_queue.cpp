/*
 * Keeps the entries in a fixed ring: the oldest one's index and the count locate the rest, so no
 * entry moves on append or take.
 */
#include "music/tone_queue.h"

#include "platform/assertion.h"

namespace music {

void ToneQueue::append(const ToneEntry& entry) {
  GREETING_ASSERT(!full(), "an entry is appended only to a tone queue with room");
  entries_[(first_ + size_) % capacity] = entry;
  ++size_;
}

ToneEntry ToneQueue::take() {
  GREETING_ASSERT(!empty(), "an entry is taken only from a tone queue that holds one");
  const ToneEntry entry = entries_[first_];
  // From the last slot, 37, the oldest entry's index wraps to 0.
  first_ = (first_ + 1) % capacity;
  --size_;
  return entry;
}

const ToneEntry& ToneQueue::at(std::size_t index) const {
  GREETING_ASSERT(index < size_, "a tone queue entry is looked at only while it is queued");
  return entries_[(first_ + index) % capacity];
}

void ToneQueue::clear() {
  first_ = 0;
  size_ = 0;
}

}  // namespace music
