// Writing with a bounded wait: a reader that takes nothing costs no more than the wait, one that
// has gone is told at once, and one that reads gets every byte.
#include "machines/real/posix/bounded_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace machines::real::posix {
namespace {

struct Pipe {
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    read_end = ends[0];
    write_end = ends[1];
  }
  ~Pipe() {
    if (read_end >= 0) close(read_end);
    if (write_end >= 0) close(write_end);
  }
  int read_end = -1;
  int write_end = -1;
};

const std::string megabyte(1 << 20, 'x');

TEST(BoundedWrite, AReaderThatTakesNothingGetsWhatFitsAndTheWriteGivesUp) {
  Pipe pipe;
  const WriteOutcome outcome = write_before(pipe.write_end, megabyte, deadline_in(50));
  EXPECT_FALSE(outcome.failed);
  EXPECT_GT(outcome.written, 0u);
  EXPECT_LT(outcome.written, megabyte.size());
  // What went out is in the pipe, whole.
  std::string got(outcome.written + 1, '\0');
  EXPECT_EQ(read(pipe.read_end, got.data(), got.size()), static_cast<ssize_t>(outcome.written));
}

TEST(BoundedWrite, AReaderThatHasGoneFailsTheWrite) {
  Pipe pipe;
  close(pipe.read_end);
  pipe.read_end = -1;
  // The program ignores the broken pipe's signal, so the write fails instead.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  sigaction(SIGPIPE, &ignore, &previous);
  const WriteOutcome outcome = write_before(pipe.write_end, "bytes", deadline_in(1000));
  sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.written, 0u);
}

TEST(BoundedWrite, AReaderThatReadsGetsEveryByteWithinTheWait) {
  Pipe pipe;
  std::string got;
  std::thread reader([&] {
    char bytes[65536];
    while (got.size() < megabyte.size()) {
      const ssize_t count = read(pipe.read_end, bytes, sizeof bytes);
      if (count > 0) got.append(bytes, static_cast<std::size_t>(count));
      if (count < 0) std::this_thread::yield();
    }
  });
  const WriteOutcome outcome = write_before(pipe.write_end, megabyte, deadline_in(20'000));
  reader.join();
  EXPECT_FALSE(outcome.failed);
  EXPECT_EQ(outcome.written, megabyte.size());
  EXPECT_EQ(got, megabyte);
}

}  // namespace
}  // namespace machines::real::posix
