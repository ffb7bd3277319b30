#include "music/tone_queue.h"

#include <gtest/gtest.h>

#include "platform/assertion.h"

namespace music {
namespace {

ToneEntry numbered(int n) {
  return {n % 2 == 1 ? platform::ToneKind::sounding : platform::ToneKind::silent_remainder,
          static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(1000 + n)};
}

TEST(ToneQueue, FullOnceMoreThan187BytesAreInUse) {
  ToneQueue queue;
  for (int n = 0; n < 37; ++n) queue.append(numbered(n));
  EXPECT_EQ(queue.bytes_in_use(), 185u);
  EXPECT_FALSE(queue.full());  // 185 bytes: one more fits
  queue.append(numbered(37));
  EXPECT_EQ(queue.size(), 38u);
  EXPECT_TRUE(queue.full());
  queue.take();
  EXPECT_FALSE(queue.full());
}

TEST(ToneQueue, FirstInFirstOutAcrossTheRingsEnd) {
  ToneQueue queue;
  int next_in = 0;
  int next_out = 0;
  // Keep the ring three quarters full while many entries pass through, so it wraps often.
  for (int round = 0; round < 200; ++round) {
    while (queue.size() < 30) queue.append(numbered(next_in++));
    for (int k = 0; k < 7; ++k) {
      ASSERT_EQ(queue.at(0), numbered(next_out));
      ASSERT_EQ(queue.take(), numbered(next_out++));
    }
  }
  EXPECT_EQ(queue.at(queue.size() - 1), numbered(next_in - 1));
  queue.clear();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.bytes_in_use(), 0u);
}

// The player asks full() and empty() before it appends or takes; doing either anyway is a broken
// rule that stops the program, and leaves the queue as it was.
TEST(ToneQueue, AppendingToAFullQueueOrTakingFromAnEmptyOneFailsAnAssertion) {
  ToneQueue queue;
  EXPECT_THROW(queue.take(), platform::AssertionFailure);
  EXPECT_THROW(queue.at(0), platform::AssertionFailure);
  for (int n = 0; n < 38; ++n) queue.append(numbered(n));
  EXPECT_THROW(queue.append(numbered(38)), platform::AssertionFailure);
  EXPECT_THROW(queue.at(38), platform::AssertionFailure);
  EXPECT_EQ(queue.size(), 38u);
  EXPECT_EQ(queue.take(), numbered(0));
  EXPECT_EQ(queue.at(36), numbered(37));
}

}  // namespace
}  // namespace music
