// The tone queue: the entries `play` has prepared and the tick has not yet taken, first in,
// first out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

namespace music {

struct ToneEntry {
  platform::ToneKind kind = platform::ToneKind::silent_remainder;
  std::uint16_t ticks = 0;
  std::uint16_t divisor = 0;  // the tone sounds at 1,193,180 / divisor hertz

  friend bool operator==(const ToneEntry&, const ToneEntry&) = default;
};

class ToneQueue {
 public:
  // The queue is a ring of 192 bytes in which an entry takes 5; a new entry is refused while
  // more than 187 bytes are in use, which leaves room for 38 entries.
  static constexpr std::size_t ring_bytes = 192;
  static constexpr std::size_t entry_bytes = 5;
  static constexpr std::size_t most_bytes_for_append = 187;
  static constexpr std::size_t capacity = most_bytes_for_append / entry_bytes + 1;
  static_assert(capacity == 38);
  static_assert(capacity * entry_bytes <= ring_bytes);

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  std::size_t bytes_in_use() const { return size_ * entry_bytes; }
  bool full() const { return bytes_in_use() > most_bytes_for_append; }

  // Appending to a full queue, or taking from an empty one, breaks the player's rules and fails
  // an assertion: the player asks full() and empty() first.
  void append(const ToneEntry& entry);
  ToneEntry take();
  // The entry `index` places from the oldest, one of those queued.
  const ToneEntry& at(std::size_t index) const;
  void clear();

 private:
  std::array<ToneEntry, capacity> entries_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace music
