// The pending work of one region fill: spans of a row that have just been painted, each asking
// for the row above or below it to be examined. A first-in first-out queue of fixed capacity,
// kept in one block of working memory that the machine lends for the length of the fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/machine.h"

namespace screen {

enum class FillDirection : std::uint8_t { up, down };

constexpr FillDirection opposite(FillDirection direction) {
  return direction == FillDirection::up ? FillDirection::down : FillDirection::up;
}

struct FillSpan {
  std::int16_t left_x = 0;
  std::int16_t y = 0;
  std::uint16_t length = 1;  // pixels, 1 or more
  FillDirection direction = FillDirection::down;

  friend bool operator==(const FillSpan&, const FillSpan&) = default;
};

class SpanQueue {
 public:
  // What one entry takes of the working memory.
  static constexpr std::size_t entry_bytes = 9;
  // The queue never takes more than this many entries, however much memory is free; the
  // program's own figures need fewer than ten at a time.
  static constexpr std::size_t most_entries = 4096;

  // Takes the block from the machine: the free memory less one entry, in whole entries. Ends the
  // run with "Out of memory" when not even one entry fits.
  explicit SpanQueue(platform::Machine& machine);
  ~SpanQueue();
  SpanQueue(const SpanQueue&) = delete;
  SpanQueue& operator=(const SpanQueue&) = delete;

  std::size_t capacity() const { return entries_.size(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Ends the run with "Out of memory" when the queue is full.
  void push(const FillSpan& span);
  // The oldest span; the fill asks empty() first.
  FillSpan pop();

 private:
  platform::Machine& machine_;
  std::size_t block_bytes_ = 0;
  std::vector<FillSpan> entries_;
  std::size_t front_ = 0;
  std::size_t size_ = 0;
};

}  // namespace screen
