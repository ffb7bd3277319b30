/*
 * Reads lines from pipes, files and devices through InputLines and checks where a line is cut and
 * when the input counts as ended. Most tests fill a pipe, close its write end and collect the
 * lines until read_line returns false. The last one reads nothing itself: it announces a child
 * with child_starts() and asks whether any input is left for it.
 */
#include "machines/real/posix/input_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace machines::real::posix {
namespace {

// A pipe whose write end is open until close_writer().
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(ends_), 0); }
  ~Pipe() {
    close(ends_[0]);
    close_writer();
  }
  // Nobody reads while this writes, so the text must fit into the pipe's buffer or the write
  // blocks.
  void write_text(const std::string& text) {
    EXPECT_EQ(write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // May be called twice: the -1 keeps the destructor from closing a number that could by then
  // belong to another descriptor.
  void close_writer() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }
  int reader() const { return ends_[0]; }

 private:
  int ends_[2] = {-1, -1};
};

// Only a false return ends the loop, so empty lines are kept. Input that never ends would keep it
// running for ever.
std::vector<std::string> all_lines(InputLines& input) {
  std::vector<std::string> lines;
  for (std::string line; input.read_line(line);) lines.push_back(line);
  return lines;
}

TEST(InputLines, LinesUpToTheEndThenTheEnd) {
  Pipe pipe;
  pipe.write_text("12-20-2026\r\n\nlast line without end");
  pipe.close_writer();
  InputLines input(pipe.reader());
  EXPECT_EQ(all_lines(input),
            (std::vector<std::string>{"12-20-2026", "", "last line without end"}));
  EXPECT_TRUE(input.ended());
}

TEST(InputLines, ALineLongerThanTheLongestComesInPieces) {
  Pipe pipe;
  const std::size_t longest = InputLines::longest_line;
  // The x's come as longest, longest and 10. The y's fill one piece exactly, and their line end
  // must not add an empty line after it.
  pipe.write_text(std::string(2 * longest + 10, 'x') + "\n" + std::string(longest, 'y') +
                  "\nend\n");
  pipe.close_writer();
  InputLines input(pipe.reader());
  EXPECT_EQ(all_lines(input),
            (std::vector<std::string>{std::string(longest, 'x'), std::string(longest, 'x'),
                                      std::string(10, 'x'), std::string(longest, 'y'), "end"}));
}

TEST(InputLines, InputWithoutLineEndsNeitherFillsMemoryNorEnds) {
  // /dev/zero, read whole, would take all memory before its first line ended.
  const int zeros = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zeros, 0);
  InputLines input(zeros);
  std::string line;
  for (int piece = 0; piece < 100; ++piece) {
    ASSERT_TRUE(input.read_line(line));
    EXPECT_EQ(line, std::string(InputLines::longest_line, '\0'));
  }
  EXPECT_FALSE(input.ended());
  close(zeros);
}

TEST(InputLines, AChildStartedWithNothingLeftMeetsTheEnd) {
  struct Case {
    const char* name;
    int fd;
    bool ended;
  };
  // The third pipe keeps its writer to the end of the test: it is empty but not ended, and
  // child_starts() must not wait on it.
  Pipe with_text, emptied, still_open;
  with_text.write_text("12-20-2026\n");
  with_text.close_writer();
  emptied.close_writer();
  char path[] = "/tmp/input_lines_XXXXXX";
  const int written = mkstemp(path);
  ASSERT_GE(written, 0);
  ASSERT_EQ(write(written, "answer\n", 7), 7);
  close(written);
  // Two opens of the file, each with an offset of its own.
  const int read_through = open(path, O_RDONLY);
  const int from_the_start = open(path, O_RDONLY);
  // Moves only this descriptor to the end; the other still stands before "answer".
  lseek(read_through, 0, SEEK_END);
  const int null_device = open("/dev/null", O_RDONLY);
  const int zeros = open("/dev/zero", O_RDONLY);
  const Case cases[] = {
      {"a pipe with text", with_text.reader(), false},
      {"an emptied pipe", emptied.reader(), true},
      {"a pipe still written to", still_open.reader(), false},
      {"a file read through", read_through, true},
      {"a file from its start", from_the_start, false},
      {"the null device", null_device, true},
      {"the zero device", zeros, false},
  };
  for (const Case& test : cases) {
    InputLines input(test.fd);
    input.child_starts();
    EXPECT_EQ(input.ended(), test.ended) << test.name;
  }
  // Only the plain descriptors are closed here, as the pipes close their own ends.
  for (int fd : {read_through, from_the_start, null_device, zeros}) close(fd);
  unlink(path);
}

}  // namespace
}  // namespace machines::real::posix
