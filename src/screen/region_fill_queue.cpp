/*
 * A ring over one fixed block of entries: the constructor borrows the block from the machine, push
 * writes behind the newest entry, pop reads at the front, and the destructor gives the block back.
 */
#include "screen/region_fill_queue.h"

#include <algorithm>

#include "host/run_end.h"
#include "platform/assertion.h"

namespace screen {

namespace {

std::size_t entries_that_fit(std::size_t free_bytes) {
  const std::size_t whole_entries = free_bytes / SpanQueue::entry_bytes;
  // With 9 bytes an entry, 27 free bytes give 2 entries, and 9 to 17 bytes give none.
  return whole_entries == 0 ? 0 : std::min(whole_entries - 1, SpanQueue::most_entries);
}

}  // namespace

SpanQueue::SpanQueue(platform::Machine& machine) : machine_(machine) {
  const std::size_t capacity = entries_that_fit(machine.free_memory());
  if (capacity == 0) host::raise_failure(host::failure::out_of_memory);
  const std::size_t bytes = capacity * entry_bytes;
  if (!machine.acquire_memory(bytes)) host::raise_failure(host::failure::out_of_memory);
  block_bytes_ = bytes;
  entries_.resize(capacity);
}

SpanQueue::~SpanQueue() {
  machine_.release_memory(block_bytes_);
}

void SpanQueue::push(const FillSpan& span) {
  if (size_ == entries_.size()) host::raise_failure(host::failure::out_of_memory);
  // With 4 entries, front_ 3 and size_ 2, the span goes to (3 + 2) % 4 = 1.
  entries_[(front_ + size_) % entries_.size()] = span;
  ++size_;
}

FillSpan SpanQueue::pop() {
  GREETING_ASSERT(!empty(), "a span is taken only from a fill queue that holds one");
  const FillSpan span = entries_[front_];
  front_ = (front_ + 1) % entries_.size();
  --size_;
  return span;
}

}  // namespace screen
