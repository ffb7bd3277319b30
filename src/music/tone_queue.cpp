#include "music/tone_queue.h"

namespace music {

void ToneQueue::append(const ToneEntry& entry) {
  entries_[(first_ + size_) % capacity] = entry;
  ++size_;
}

ToneEntry ToneQueue::take() {
  const ToneEntry entry = entries_[first_];
  first_ = (first_ + 1) % capacity;
  --size_;
  return entry;
}

void ToneQueue::clear() {
  first_ = 0;
  size_ = 0;
}

}  // namespace music
